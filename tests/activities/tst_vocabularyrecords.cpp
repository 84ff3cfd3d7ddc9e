// SPDX-License-Identifier: GPL-3.0-or-later
// The study options and the review records in the preference store, read and written by the study model.
#include "activities/model/DeskVocabulary.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "support/FakeSpeech.h"
#include "support/Fakes.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

// Runs DeskVocabulary on a preferences file in a temporary folder and checks what it makes of
// stored options and review records, whole or damaged. The data rows supply raw values for one
// key; each test puts the value in the store, builds a model on it, and then compares what the
// model reports with what the store holds. init() has to run before store(), because it makes the
// folder that holds the file. The models take their clock, random source and speech from the test
// object.
Q_DECLARE_METATYPE(DeskVocabularyOptions)

class TestVocabularyRecords : public QObject {
    Q_OBJECT
private slots:
    void init();
    void readOptions_data();
    void readOptions();
    void saveOptions_data();
    void saveOptions();
    void reviews_data();
    void reviews();
    void reviewKeysIgnoreCase();

private:
    // Each call gives the caller a new Preferences object over the same path. Qt Test runs init()
    // before each data row, so a row starts without the file of the row before.
    std::unique_ptr<Preferences> store();
    QString folder() const { return qEnvironmentVariable("MEWLIN_SOURCE") + "/resources/Vocabulary"; }

    // Held by pointer so that init() can replace it; the assignment destroys the previous
    // QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> temporary;
    // reviews() computes the expected due time from this clock after the grading and compares it
    // exactly, so the clock has to stand still between the two.
    FakeClock clock;
    SystemRandom random{7};
    FakeSpeech speech;
};

namespace {

const QString optionsKey = QStringLiteral("deskVocabularyOptions");
const QString reviewsKey = QStringLiteral("deskVocabularyReviews");

DeskVocabularyOptions makeOptions(int size, DeskVocabularyOptions::Mode mode,
                                  DeskVocabularyOptions::Scope scope, bool speech, bool phonetics)
{
    DeskVocabularyOptions options;
    options.roundSize = size;
    options.mode = mode;
    options.scope = scope;
    options.automaticSpeech = speech;
    options.showPhonetics = phonetics;
    return options;
}

// Reads the counts from the presentation while the library is open with no filter, then closes it
// again, so that the caller can go on with the cards of the round.
QJsonObject library(DeskVocabulary& vocabulary)
{
    vocabulary.showLibrary(DeskVocabulary::LibraryFilter::all);
    const QJsonObject counts = vocabulary.presentation("Mimi").value("counts").toObject();
    vocabulary.closeLibrary();
    return counts;
}

} // namespace

void TestVocabularyRecords::init()
{
    temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(temporary->isValid());
}

std::unique_ptr<Preferences> TestVocabularyRecords::store()
{
    return std::make_unique<Preferences>(temporary->filePath("preferences.json"));
}

void TestVocabularyRecords::readOptions_data()
{
    using Mode = DeskVocabularyOptions::Mode;
    using Scope = DeskVocabularyOptions::Scope;
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<DeskVocabularyOptions>("expected");

    // The first row spells the defaults out field by field and the later rows reuse this
    // default-made value, so a changed default shows up in the first row.
    const DeskVocabularyOptions defaults;
    QTest::newRow("nothing stored: the defaults")
        << QVariant() << makeOptions(5, Mode::reviewFirst, Scope::advanced, false, true);
    QTest::newRow("all five keys")
        << QVariant(QByteArray(
               R"({"roundSize":20,"mode":"reviewOnly","scope":"all","automaticSpeech":true,"showPhonetics":false})"))
        << makeOptions(20, Mode::reviewOnly, Scope::all, true, false);
    // Only the round size is replaced here: 7 becomes 5, while newOnly, all, true and false are
    // kept. In the rows below, a missing key, an unknown mode or a wrong type costs the other
    // fields as well.
    QTest::newRow("a round size outside the list reads 5")
        << QVariant(QByteArray(
               R"({"roundSize":7,"mode":"newOnly","scope":"all","automaticSpeech":true,"showPhonetics":false})"))
        << makeOptions(5, Mode::newOnly, Scope::all, true, false);
    QTest::newRow("a key missing: every field default")
        << QVariant(QByteArray(R"({"roundSize":10,"mode":"newOnly","scope":"all","automaticSpeech":true})"))
        << defaults;
    QTest::newRow("an unknown mode")
        << QVariant(QByteArray(
               R"({"roundSize":10,"mode":"review","scope":"all","automaticSpeech":true,"showPhonetics":false})"))
        << defaults;
    // The text "10" is not converted to the number 10, and the valid mode, scope and switches
    // beside it are dropped too.
    QTest::newRow("a round size as text")
        << QVariant(QByteArray(
               R"({"roundSize":"10","mode":"newOnly","scope":"all","automaticSpeech":true,"showPhonetics":false})"))
        << defaults;
    QTest::newRow("not JSON") << QVariant(QByteArray("{")) << defaults;
    QTest::newRow("an array") << QVariant(QByteArray("[1]")) << defaults;
    QTest::newRow("a string, not data") << QVariant(QStringLiteral("{}")) << defaults;
}

void TestVocabularyRecords::readOptions()
{
    QFETCH(QVariant, stored);
    QFETCH(DeskVocabularyOptions, expected);
    // Declared before the model and so destroyed after it; the model is given only the raw
    // pointer.
    auto defaults = store();
    defaults->set(optionsKey, stored);
    DeskVocabulary vocabulary(defaults.get(), folder(), {clock, random, &speech});
    QCOMPARE(vocabulary.options(), expected);
}

void TestVocabularyRecords::saveOptions_data()
{
    QTest::addColumn<QVariant>("stored");
    // Whether the old value is expected under the key with ".unreadable" added once new options
    // are saved.
    QTest::addColumn<bool>("keptAside");
    QTest::newRow("nothing stored") << QVariant() << false;
    // A round size of 7 is corrected on reading, so this value still counts as readable and is
    // overwritten without a copy.
    QTest::newRow("readable options are replaced")
        << QVariant(QByteArray(
               R"({"roundSize":7,"mode":"newOnly","scope":"all","automaticSpeech":true,"showPhonetics":false})"))
        << false;
    // Scope, automaticSpeech and showPhonetics are missing, which makes the whole value unreadable
    // although the two keys present are well formed.
    QTest::newRow("unreadable options are kept aside")
        << QVariant(QByteArray(R"({"roundSize":10,"mode":"newOnly"})")) << true;
    QTest::newRow("a string is kept aside") << QVariant(QStringLiteral("fast")) << true;
}

void TestVocabularyRecords::saveOptions()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, keptAside);
    auto defaults = store();
    defaults->set(optionsKey, stored);
    {
        DeskVocabulary vocabulary(defaults.get(), folder(), {clock, random, &speech});
        // All five values differ from the defaults, so a field that was not saved would show in
        // the comparison.
        const auto options = makeOptions(30, DeskVocabularyOptions::Mode::newOnly,
                                         DeskVocabularyOptions::Scope::all, true, false);
        vocabulary.setOptions(options);
        QCOMPARE(vocabulary.options(), options);
    }
    QVERIFY(defaults->flush());
    // A second object over the same path reads what reached the disk, not what the first holds in
    // memory; this is why flush() comes before it.
    Preferences reread(defaults->filePath());
    const QJsonObject written = QJsonDocument::fromJson(reread.data(optionsKey).value_or("")).object();
    QCOMPARE(written, (QJsonObject{{"roundSize", 30},
                                   {"mode", "newOnly"},
                                   {"scope", "all"},
                                   {"automaticSpeech", true},
                                   {"showPhonetics", false}}));
    // An invalid QVariant stands for a key that is absent, so the rows without a copy also check
    // that none was made.
    QCOMPARE(reread.object(optionsKey + ".unreadable"), keptAside ? stored : QVariant());
}

void TestVocabularyRecords::reviews_data()
{
    QTest::addColumn<QByteArray>("stored"); // empty: nothing stored
    QTest::addColumn<QStringList>("good");  // the records read
    // Counts words of the catalog, not records: one record can count for two words, and a record
    // for a word outside the catalog for none.
    QTest::addColumn<int>("known");
    QTest::addColumn<int>("retry");
    QTest::addColumn<bool>("damaged");

    QTest::newRow("nothing stored") << QByteArray() << QStringList{} << 0 << 0 << false;
    // A streak above 0 counts as known, and one of 0 or below as retry: here 3 gives the one known
    // word and -2 the one to retry.
    QTest::newRow("streaks of 3 and -2: known and due")
        << QByteArray(R"({"apple":{"streak":3,"due":10.25},"grape":{"streak":-2,"due":20}})")
        << QStringList{"apple", "grape"} << 1 << 1 << false;
    // Only "map" is dropped. The fraction .125 is an eighth, which a double holds exactly at this
    // size, so the due time of "grape" can be compared without rounding after the rewrite.
    QTest::newRow("a record without due among good ones")
        << QByteArray(
               R"({"apple":{"streak":1,"due":1.5},"map":{"streak":1},"grape":{"streak":0,"due":800000000.125}})")
        << QStringList{"apple", "grape"} << 1 << 1 << true;
    QTest::newRow("due as text") << QByteArray(
                                        R"({"apple":{"streak":1,"due":"soon"},"paper":{"streak":1,"due":3}})")
                                 << QStringList{"paper"} << 1 << 0 << true;
    QTest::newRow("a record that is no object") << QByteArray(R"({"apple":7,"paper":{"streak":0,"due":3}})")
                                                << QStringList{"paper"} << 0 << 1 << true;
    QTest::newRow("a document that is no object") << QByteArray("[1,2]") << QStringList{} << 0 << 0 << true;
    QTest::newRow("not JSON") << QByteArray(R"({"apple":{"streak":1,)") << QStringList{} << 0 << 0 << true;
    // The key with U+FEFF matches no catalog word, so its streak of 1 adds nothing to known. It is
    // still a good record and has to survive the rewrite; stripping the mark would merge it with
    // "apple".
    QTest::newRow("a key with a leading U+FEFF is a word of its own")
        << QByteArray(R"({"\ufeffapple":{"streak":1,"due":2},"apple":{"streak":0,"due":3}})")
        << QStringList{QStringLiteral("\uFEFFapple"), "apple"} << 0 << 1 << false;
    // The catalog holds both spellings and both look up the key "orange", so a single record gives
    // 2 known words.
    QTest::newRow("one record for Orange and orange")
        << QByteArray(R"({"orange":{"streak":1,"due":2}})") << QStringList{"orange"} << 2 << 0 << false;
}

void TestVocabularyRecords::reviews()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, good);
    QFETCH(int, known);
    QFETCH(int, retry);
    QFETCH(bool, damaged);
    auto defaults = store();
    // Empty bytes leave the key absent instead of storing an empty value.
    if (!stored.isEmpty())
        defaults->set(reviewsKey, stored);
    DeskVocabulary vocabulary(defaults.get(), folder(), {clock, random, &speech});
    vocabulary.start();
    // Taken before any grading, since a grading changes the counts.
    const QJsonObject counts = library(vocabulary);
    QCOMPARE(counts.value("known").toInt(), known);
    QCOMPARE(counts.value("retry").toInt(), retry);
    // Reading writes nothing.
    QCOMPARE(defaults->data(reviewsKey).value_or(QByteArray()), stored);

    // A grading keeps every good record, adds the new one, and keeps the original aside when it held more.
    const QJsonObject card = vocabulary.presentation("Mimi").value("cards").toArray().first().toObject();
    QVERIFY(vocabulary.grade(card.value("id").toInt(), true));
    // The model picks the first card, so the expected key is derived from it. Records are keyed by
    // the lower-case word: "Orange" is filed under "orange".
    const QString key = card.value("word").toString().toLower();
    const QJsonObject before = QJsonDocument::fromJson(stored).object();
    const QJsonObject after = QJsonDocument::fromJson(defaults->data(reviewsKey).value_or("")).object();
    QStringList keys = good;
    // The graded word may already have a record, which is then replaced and must not be expected
    // twice.
    if (!keys.contains(key))
        keys.append(key);
    keys.sort();
    QStringList written = after.keys();
    written.sort();
    QCOMPARE(written, keys);
    for (const QString& word : good) {
        if (word != key)
            QCOMPARE(after.value(word), before.value(word));
    }
    // Due times are seconds since the start of 2001 in UTC, so one day later is 86400. The same
    // record, streak 1 and due now, is expected in each row, whatever the word had before.
    const double since2001 = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).secsTo(clock.now());
    QCOMPARE(after.value(key).toObject(), (QJsonObject{{"streak", 1}, {"due", since2001}}));
    // Comparing optionals tells an absent copy from an empty one.
    QCOMPARE(defaults->data(reviewsKey + ".unreadable"), damaged ? std::optional(stored) : std::nullopt);

    // The next grading has nothing more to keep aside.
    const QJsonObject next = vocabulary.presentation("Mimi").value("cards").toArray().first().toObject();
    // The first grading left only readable records in the store, so this second write has nothing
    // to set aside under a further name.
    QVERIFY(vocabulary.grade(next.value("id").toInt(), false));
    QVERIFY(!defaults->contains(reviewsKey + ".unreadable.2"));
}

void TestVocabularyRecords::reviewKeysIgnoreCase()
{
    // Orange (15) and orange (16) share the record "orange": both are due, by id.
    auto defaults = store();
    defaults->set(reviewsKey, QByteArray(R"({"orange":{"streak":0,"due":1}})"));
    DeskVocabulary vocabulary(defaults.get(), folder(), {clock, random, &speech});
    vocabulary.start();
    const QJsonArray cards = vocabulary.presentation("Mimi").value("cards").toArray();
    QCOMPARE(cards[0].toObject().value("word").toString(), "Orange");
    QCOMPARE(cards[1].toObject().value("word").toString(), "orange");
    // Only card 15 is graded, but the shared record goes from streak 0 to 1, so card 16 turns
    // known with it. The library filter below therefore finds two cards.
    QVERIFY(vocabulary.grade(15, true));
    const QJsonObject stored = QJsonDocument::fromJson(defaults->data(reviewsKey).value_or("")).object();
    QCOMPARE(stored.keys(), QStringList{"orange"});
    QCOMPARE(stored.value("orange").toObject().value("streak").toInt(), 1);
    vocabulary.showLibrary(DeskVocabulary::LibraryFilter::known);
    const QJsonArray results = vocabulary.presentation("Mimi").value("results").toArray();
    QCOMPARE(results.size(), 2);
    for (const QJsonValue& result : results)
        QCOMPARE(result.toObject().value("status").toString(), "known");
}

QTEST_GUILESS_MAIN(TestVocabularyRecords)
#include "tst_vocabularyrecords.moc"
