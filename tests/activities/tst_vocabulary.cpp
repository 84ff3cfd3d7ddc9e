// SPDX-License-Identifier: GPL-3.0-or-later
// The study model on the stand-in word resources: rounds, grading, the library, speech and every
// presentation mode, with a fake speaker and clock and a seeded random source.
#include "activities/model/DeskVocabulary.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "support/FakeSpeech.h"
#include "support/Fakes.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

// Drives DeskVocabulary through the Study helper and judges it by the JSON that presentation()
// returns, the review records left in the preference store and the words that reach the fake
// speaker. A test usually stores records, sets options and then calls start(), because a round
// takes its options when it begins; after that it grades, reveals, searches or speaks and looks at
// the next presentation. The expected ids rest on a word list of 200 cards in which the advanced
// ones have ids divisible by five. Each Study has its own store, clock and random source, so
// rounds do not affect one another.
class TestVocabulary : public QObject {
    Q_OBJECT
private slots:
    void firstRoundOfAdvancedWords();
    void dueWordsFirstOldestFirst();
    void emptyRounds_data();
    void emptyRounds();
    void finishedRoundStaysWhenNothingQualifies();
    void againComesBackAtTheEnd();
    void revealing();
    void outlinesSentOnce();
    void roundOptionsFixedForTheRound();
    void librarySearchText();
    void libraryPages();
    void markForReview();
    void speech();
    void trouble_data();
    void trouble();

private:
    // Shared by the rows of trouble(), which each make a subfolder in it; the directory is deleted
    // together with the test object.
    QTemporaryDir temporary;
};

namespace {

// A cards view over a recursive query without end, as a hostile file holds it.
constexpr const char* endlessCards = "CREATE VIEW cards(id, word, phonetic, hint, meaning, practice) AS "
                                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                     "SELECT i, 'w' || i, '', '', '', 0 FROM n ORDER BY i DESC;";

using Mode = DeskVocabularyOptions::Mode;
using Scope = DeskVocabularyOptions::Scope;
using Filter = DeskVocabulary::LibraryFilter;

// MEWLIN_SOURCE has to be set when the test runs. Without it the path becomes
// /resources/Vocabulary, at the root of the file system.
QString resources()
{
    return qEnvironmentVariable("MEWLIN_SOURCE") + QStringLiteral("/resources/Vocabulary");
}

// A study on its own preference store.
struct Study {
    // The fixed default seed makes a draw repeatable from run to run; firstRoundOfAdvancedWords()
    // passes another one to get a different round.
    explicit Study(const QString& folder = resources(), uint64_t seed = 1) : random(seed), folder(folder) {}

    // Writes the whole table at once and replaces what was there. The tests call it before
    // start().
    void store(const QJsonObject& reviews)
    {
        defaults.set(DeskVocabulary::reviewsKey, QJsonDocument(reviews).toJson(QJsonDocument::Compact));
    }
    // Options not named here keep their defaults. During a round the new values wait for the next
    // one, except that canContinue follows them at once.
    void options(int size, Mode mode, Scope scope = Scope::advanced)
    {
        DeskVocabularyOptions options;
        options.roundSize = size;
        options.mode = mode;
        options.scope = scope;
        vocabulary.setOptions(options);
    }
    // Not a plain read: a card's outlines go out only the first time it is presented, so each call
    // here, also through cards() or current(), can use them up. Without a motion the result has no
    // "motion" member.
    QJsonObject show(const std::optional<QString>& motion = std::nullopt)
    {
        return vocabulary.presentation(QStringLiteral("Mimi"), motion);
    }
    QJsonArray cards() { return show().value("cards").toArray(); }
    // The first card is the one that can be graded. With no cards, the JSON classes fall back to
    // their defaults and this gives 0.
    int current() { return cards().first().toObject().value("id").toInt(); }
    // Grades every card known until the round ends; the ids in the order they came.
    QList<int> knowAll()
    {
        QList<int> ids;
        while (show().value("mode") == "review") {
            ids.append(current());
            // A refused grade leaves the mode at "review", so the loop would never end without
            // this way out. The refused id is already in the list by then.
            if (!vocabulary.grade(ids.last(), true))
                break;
        }
        return ids;
    }
    QJsonObject stored() const
    {
        // No data under the key, or data that is not JSON, gives an empty object; revealing() uses
        // this to see that nothing was recorded.
        return QJsonDocument::fromJson(defaults.data(DeskVocabulary::reviewsKey).value_or("")).object();
    }

    Preferences defaults{QString()};
    FakeClock clock;
    SystemRandom random;
    FakeSpeech speech;
    QString folder;
    // Must stay the last member: it is built from the ones above, and being destroyed first it
    // never outlives the store or the speaker it points to.
    DeskVocabulary vocabulary{&defaults, folder, {clock, random, &speech}};
};

// A record per key.
QJsonObject records(const QStringList& keys, int streak, double due = 1)
{
    // The streak decides how a record counts: 1 or more is a known word even with a due time long
    // past, 0 or less waits for review. Due is in seconds since 2001 and only orders the waiting
    // words, smallest first.
    QJsonObject table;
    for (const QString& key : keys)
        table.insert(key, QJsonObject{{"streak", streak}, {"due", due}});
    return table;
}

// Both ends are included. Review records go by the entry's key and not by its id, so this turns
// the id ranges used in the tests into keys.
QStringList keys(int from, int to)
{
    const auto catalog = DeskWordCatalog::open(resources() + "/words.sqlite3");
    QStringList result;
    const QList<DeskWordCatalog::Entry> entries = catalog->entries().value();
    for (const auto& entry : entries) {
        if (entry.id >= from && entry.id <= to)
            result.append(entry.key);
    }
    return result;
}

// Keeps the order of the page, which some tests rely on. A presentation without results gives an
// empty list.
QList<int> resultIDs(const QJsonObject& presentation)
{
    QList<int> ids;
    for (const QJsonValue& result : presentation.value("results").toArray())
        ids.append(result.toObject().value("id").toInt());
    return ids;
}

} // namespace

void TestVocabulary::firstRoundOfAdvancedWords()
{
    Study study;
    study.vocabulary.start();
    const QJsonObject first = study.show();
    QCOMPARE(first.value("mode"), "review");
    QCOMPARE(first.value("total"), 5);
    QCOMPARE(first.value("finished"), 0);
    QVERIFY(!first.contains("motion"));
    // The total covers the round, but only the current card and the one after it are presented.
    QCOMPARE(study.cards().size(), 2);
    const QList<int> round = study.knowAll();
    QCOMPARE(round.size(), 5);
    QCOMPARE(QSet<int>(round.begin(), round.end()).size(), 5);
    for (int id : round)
        QVERIFY2(id % 5 == 0, "an advanced card"); // the stand-in's advanced range
    const QJsonObject done = study.show(QStringLiteral("known"));
    // The whole object is compared, so a leftover member such as "cards" would fail too.
    // canContinue is true because 35 of the 40 advanced words are still without a record.
    QCOMPARE(done, (QJsonObject{{"name", "Mimi"},
                                {"finished", 5},
                                {"total", 5},
                                {"motion", "known"},
                                {"mode", "done"},
                                {"canContinue", true},
                                {"message", QStringLiteral("本轮记得 5 个词")}}));
    QVERIFY(study.vocabulary.isBetweenRounds());

    // Another seed draws another round from the same 40.
    Study other(resources(), 99);
    other.vocabulary.start();
    // Both seeds are fixed, so this comparison comes out the same on each run and does not depend
    // on luck.
    QVERIFY(other.knowAll() != round);
}

void TestVocabulary::dueWordsFirstOldestFirst()
{
    Study study;
    // cat (31), dog (32) and bird (33) graded again at 2, 1 and 3; apple known.
    QJsonObject table = records({"apple"}, 1);
    table.insert("cat", QJsonObject{{"streak", 0}, {"due", 2}});
    table.insert("dog", QJsonObject{{"streak", 0}, {"due", 1}});
    table.insert("bird", QJsonObject{{"streak", -1}, {"due", 3}});
    study.store(table);
    study.vocabulary.start();
    const QList<int> round = study.knowAll();
    QCOMPARE(round.size(), 5);
    // The due times 1, 2 and 3 give dog, cat, bird. None of the three ids is divisible by five, so
    // the advanced scope limits the new words that fill the round and not the due ones.
    QCOMPARE(round.first(3), (QList<int>{32, 31, 33}));
    QVERIFY(round[3] % 5 == 0 && round[4] % 5 == 0);

    // More due words than the round holds: due words only. And in newOnly none of them.
    Study many;
    many.store(records(keys(1, 12), 0));
    many.options(10, Mode::reviewFirst);
    many.vocabulary.start();
    // All twelve records are due at 1, and the tie is settled by id. The round holds 10, so cards
    // 11 and 12 wait.
    QCOMPARE(many.knowAll(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    Study fresh;
    fresh.store(records(keys(1, 12), 0));
    fresh.options(10, Mode::newOnly);
    fresh.vocabulary.start();
    // Cards 5 and 10 are advanced but already have a record, so they are not new and must stay
    // out.
    for (int id : fresh.knowAll())
        QVERIFY(id > 12 && id % 5 == 0);
}

void TestVocabulary::emptyRounds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("scope");
    QTest::addColumn<QJsonObject>("reviews");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("canContinueInAll"); // once the options take every card

    // Apple is known and not due, which leaves reviewOnly with nothing. With every card in scope
    // the other 199 are new, hence true in the last column.
    QTest::newRow("reviewOnly without due words") << int(Mode::reviewOnly) << int(Scope::advanced)
                                                  << records({"apple"}, 1) << "目前没有待复习的单词" << true;
    // All 200 cards have a record with a streak of 1, so even the widest scope offers neither a
    // new nor a due word.
    QTest::newRow("newOnly with every card known")
        << int(Mode::newOnly) << int(Scope::all) << records(keys(1, 200), 1) << "当前范围没有可学的新词"
        << false;
    QTest::newRow("every card known with a streak of 2")
        << int(Mode::reviewFirst) << int(Scope::advanced) << records(keys(1, 200), 2)
        << "当前范围没有可学的新词" << false;
}

void TestVocabulary::emptyRounds()
{
    QFETCH(int, mode);
    QFETCH(int, scope);
    QFETCH(QJsonObject, reviews);
    QFETCH(QString, message);
    QFETCH(bool, canContinueInAll);
    Study study;
    study.store(reviews);
    study.options(5, Mode(mode), Scope(scope));
    study.vocabulary.start();
    // A round without words is shown as done with a total of 0, not as an error; the message tells
    // which kind of word was missing.
    QCOMPARE(study.show(), (QJsonObject{{"name", "Mimi"},
                                        {"finished", 0},
                                        {"total", 0},
                                        {"mode", "done"},
                                        {"canContinue", false},
                                        {"message", message}}));
    // Options that let a word in answer "canContinue" at once.
    study.options(5, Mode::reviewFirst, Scope::all);
    QCOMPARE(study.show().value("canContinue").toBool(), canContinueInAll);
}

void TestVocabulary::finishedRoundStaysWhenNothingQualifies()
{
    Study study;
    study.store(records(keys(1, 5), 0));
    study.options(10, Mode::reviewOnly);
    study.vocabulary.start();
    // Five words are due and the round may hold ten. In reviewOnly the free places stay empty and
    // are not filled with new words.
    QCOMPARE(study.knowAll(), QList<int>({1, 2, 3, 4, 5}));
    const QJsonObject done = study.show();
    QCOMPARE(done.value("message"), QStringLiteral("本轮记得 5 个词"));
    QCOMPARE(done.value("canContinue"), false);
    study.vocabulary.startRound();
    // startRound() finds nothing due and leaves the finished round in place, so its result stays
    // visible. Only a first round without words shows the message checked in emptyRounds().
    QCOMPARE(study.show(), done);
}

void TestVocabulary::againComesBackAtTheEnd()
{
    Study study;
    study.store(records({"map"}, 0)); // card 9
    study.options(3, Mode::reviewOnly);
    study.vocabulary.start();
    QCOMPARE(study.current(), 9);
    QVERIFY(study.vocabulary.grade(9, false, study.clock.now()));
    QCOMPARE(study.show().value("mode"), "review");
    // The round has this one card, so going to the back makes it current again at once. A card
    // graded as not known does not count as finished.
    QCOMPARE(study.current(), 9);
    QCOMPARE(study.show().value("finished"), 0);
    QVERIFY(study.vocabulary.grade(9, true));
    QCOMPARE(study.show().value("mode"), "done");
    QCOMPARE(study.show().value("finished"), 1);

    // Two cards: the one graded again comes after the other.
    Study two;
    two.store(records({"map", "paper"}, 0)); // 9 and 12
    two.options(3, Mode::reviewOnly);
    two.vocabulary.start();
    QVERIFY(two.vocabulary.grade(9, false));
    QCOMPARE(two.current(), 12);
    QCOMPARE(two.cards()[1].toObject().value("id"), 9);
    // Card 9 now waits behind 12. Grades for a card that is not current are refused, so a late one
    // cannot hit the wrong word.
    QVERIFY(!two.vocabulary.grade(9, true)); // not the current card
}

void TestVocabulary::revealing()
{
    Study study;
    study.vocabulary.start();
    const int id = study.current();
    // The ids in this round are all divisible by five, so id + 1 cannot be a card of it.
    QVERIFY(!study.vocabulary.showAnswer(id + 1));
    QCOMPARE(study.show().value("revealed"), false);
    QVERIFY(study.vocabulary.showAnswer(id));
    QCOMPARE(study.show().value("revealed"), true);
    // Returns false the second time, as the answer is already showing.
    QVERIFY(!study.vocabulary.showAnswer(id));

    // The library holds the round as it was; nothing is revealed or graded while it is open.
    study.vocabulary.showLibrary(Filter::all);
    QVERIFY(!study.vocabulary.grade(id, true));
    study.vocabulary.closeLibrary();
    QCOMPARE(study.current(), id);
    QCOMPARE(study.show().value("revealed"), true);
    QCOMPARE(study.show().value("total"), 5);
    // Revealing and visiting the library write no review records; only the grade below does.
    QVERIFY(study.stored().isEmpty());
    // Grading hides the answer again.
    QVERIFY(study.vocabulary.grade(id, true));
    QCOMPARE(study.show().value("revealed"), false);
}

void TestVocabulary::outlinesSentOnce()
{
    Study study;
    study.vocabulary.start();
    // Gives the member names of card i in sorted order, so that a missing or an extra member both
    // show up in the comparison.
    auto members = [](const QJsonArray& cards, int i) {
        QStringList keys = cards[i].toObject().keys();
        keys.sort();
        return keys;
    };
    const QStringList plain{"hint", "id", "meaning", "phonetic", "word"};
    const QStringList outlined{"han", "hint", "id", "latin", "meaning", "phonetic", "word"};
    // This call uses up the outlines of both cards, so the result is kept for the checks that
    // follow.
    QJsonArray cards = study.cards();
    QCOMPARE(members(cards, 0), outlined);
    QCOMPARE(members(cards, 1), outlined);
    const QString word = cards[0].toObject().value("word").toString();
    // One outline for each distinct character: a word such as "apple" needs 4, because the p is
    // shared.
    QCOMPARE(cards[0].toObject().value("latin").toObject().size(),
             QSet<QChar>(word.begin(), word.end()).size());
    QVERIFY(study.vocabulary.showAnswer(study.current()));
    cards = study.cards();
    QCOMPARE(members(cards, 0), plain);
    QCOMPARE(members(cards, 1), plain);
    QVERIFY(study.vocabulary.grade(study.current(), true));
    cards = study.cards();
    QCOMPARE(members(cards, 0), plain);
    // The former second card is now first and has had its outlines; the card that moved in behind
    // it is presented for the first time. current() above ran before the grade and still saw the
    // old pair.
    QCOMPARE(members(cards, 1), outlined);
    // After the library the outlines go out again.
    study.vocabulary.showLibrary(Filter::all);
    QVERIFY(!study.show().value("results").toArray().first().toObject().contains("latin"));
    study.vocabulary.closeLibrary();
    cards = study.cards();
    QCOMPARE(members(cards, 0), outlined);

    // Without fonts the cards carry no outlines, and nothing else changes.
    QTemporaryDir bare;
    QVERIFY(QFile::copy(resources() + "/words.sqlite3", bare.filePath("words.sqlite3")));
    // The folder holds only the word list. It is declared before this study and so is deleted
    // after it.
    Study plainStudy(bare.path());
    plainStudy.vocabulary.start();
    QCOMPARE(members(plainStudy.cards(), 0), plain);
}

void TestVocabulary::roundOptionsFixedForTheRound()
{
    Study study;
    study.vocabulary.start();
    QCOMPARE(study.show().value("showPhonetics"), true);
    QCOMPARE(study.show().value("automaticSpeech"), false);
    DeskVocabularyOptions changed;
    changed.roundSize = 3;
    changed.showPhonetics = false;
    changed.automaticSpeech = true;
    study.vocabulary.setOptions(changed);
    // The change waits: this round keeps its phonetics and its five cards, and startRound() below
    // brings in all three new values together.
    QCOMPARE(study.show().value("showPhonetics"), true);
    QCOMPARE(study.knowAll().size(), 5);
    study.vocabulary.startRound();
    QCOMPARE(study.show().value("total"), 3);
    QCOMPARE(study.show().value("showPhonetics"), false);
    QCOMPARE(study.show().value("automaticSpeech"), true);
}

void TestVocabulary::librarySearchText()
{
    Study study;
    study.vocabulary.start();
    study.vocabulary.search("apple", 0); // closed: nothing
    study.vocabulary.showLibrary(Filter::all);
    study.vocabulary.search(QStringLiteral("  Apple  \n"), 0);
    QJsonObject shown = study.show();
    // The surrounding white space goes, but the case stays as typed; the match itself ignores
    // case.
    QCOMPARE(shown.value("query"), "Apple");
    QCOMPARE(resultIDs(shown), QList<int>{1});
    QCOMPARE(shown.value("results").toArray().first().toObject(),
             (QJsonObject{{"id", 1},
                          {"word", "apple"},
                          {"phonetic", QStringLiteral("ˈæpəl")},
                          {"hint", QStringLiteral("苹果")},
                          {"meaning", "a round fruit with red or green skin"}}));
    // Two letters show which end is cut: the first 80 characters are 20 x and 60 y, while the last
    // 80 would be y only.
    const QString hundred = QString(20, u'x') + QString(80, u'y');
    study.vocabulary.search(hundred, 0);
    QCOMPARE(study.show().value("query").toString(), hundred.left(80));
    // A megabyte of quotes is cut before it reaches the catalog; an emoji counts as one character.
    study.vocabulary.search(QString(1 << 20, u'\''), 0);
    QCOMPARE(study.show().value("query").toString().size(), 80);
    const QString faces = QString(QStringLiteral("😀")).repeated(100);
    study.vocabulary.search(faces, 0);
    // Each emoji takes two UTF-16 units, so 80 characters are 160 units in a QString.
    QCOMPARE(study.show().value("query").toString(), faces.left(160));
    // The filter changes and the search starts again from the first page.
    study.vocabulary.filterLibrary(Filter::known, "ap");
    shown = study.show();
    QCOMPARE(shown.value("filter"), "known");
    QCOMPARE(shown.value("query"), "ap");
    // No review records were stored, so no word is known and the list is empty whatever the query.
    QCOMPARE(resultIDs(shown), QList<int>{});
    study.vocabulary.closeLibrary();
    QCOMPARE(study.show().value("mode"), "review");
}

void TestVocabulary::libraryPages()
{
    Study study;
    study.store(records(keys(1, 40), 1));
    study.vocabulary.start();
    study.vocabulary.showLibrary(Filter::all);
    QJsonObject shown = study.show();
    QCOMPARE(shown.value("mode"), "library");
    QCOMPARE(shown.value("page"), 0);
    QCOMPARE(shown.value("results").toArray().size(), 30);
    QCOMPARE(shown.value("hasNextPage"), true);
    // The counts cover the whole catalog and not just the page shown.
    QCOMPARE(shown.value("counts").toObject(), (QJsonObject{{"all", 200}, {"known", 40}, {"retry", 0}}));
    QCOMPARE(shown.value("results").toArray()[29].toObject().value("status"), "known");
    study.vocabulary.search("", 1);
    shown = study.show();
    QCOMPARE(shown.value("page"), 1);
    // Pages hold 30 cards, so page 1 starts at card 31 and index 9 is card 40, the last one with a
    // record.
    QCOMPARE(shown.value("results").toArray()[9].toObject().value("status"), "known"); // 40
    QVERIFY(!shown.value("results").toArray()[10].toObject().contains("status"));      // 41, no record
    study.vocabulary.search("", 6);
    // Page 6 starts after 6 × 30 = 180 cards and holds the remaining 20.
    QCOMPARE(resultIDs(study.show()), (QList<int>{181, 182, 183, 184, 185, 186, 187, 188, 189, 190,
                                                  191, 192, 193, 194, 195, 196, 197, 198, 199, 200}));
    QCOMPARE(study.show().value("hasNextPage"), false);
    study.vocabulary.search("", 99); // clamped to 200 / 30
    QCOMPARE(study.show().value("page"), 6);

    // 40 known words: page 1 holds ten; page 5 is empty, then 4, and page 0 is shown.
    study.vocabulary.filterLibrary(Filter::known, "");
    study.vocabulary.search("", 1);
    shown = study.show();
    QCOMPARE(shown.value("page"), 1);
    QCOMPARE(resultIDs(shown).size(), 10);
    QCOMPARE(shown.value("hasNextPage"), false);
    // The limit on the page number comes from all 200 cards, not from the 40 matches, so 5 is let
    // through and turns out empty.
    study.vocabulary.search("", 5);
    shown = study.show();
    QCOMPARE(shown.value("page"), 0);
    QCOMPARE(resultIDs(shown).size(), 30);
    // A changed query starts from page 0.
    study.vocabulary.search("a", 1);
    QCOMPARE(study.show().value("page"), 0);
    // Without the catalog's match the page is empty.
    study.vocabulary.filterLibrary(Filter::retry, "");
    QCOMPARE(resultIDs(study.show()), QList<int>{});
}

void TestVocabulary::markForReview()
{
    Study study;
    study.store(records(keys(1, 31), 1));
    study.vocabulary.start();
    // One minute later than the clock, so the check on "due" below shows that the time passed in
    // is stored and not the clock's.
    const QDateTime at = study.clock.now().addSecs(60);
    study.vocabulary.showLibrary(Filter::all);
    study.vocabulary.search("", 1);
    const QJsonObject before = study.stored();
    study.vocabulary.markForReview(35, "", at); // no record: nothing
    QCOMPARE(study.stored(), before);
    study.vocabulary.markForReview(31, "", at);
    QJsonObject shown = study.show();
    // The list is read again after the mark but stays on its page, where card 31 comes first.
    QCOMPARE(shown.value("page"), 1);
    QCOMPARE(shown.value("results").toArray()[0].toObject().value("status"), "retry");
    QCOMPARE(shown.value("counts").toObject(), (QJsonObject{{"all", 200}, {"known", 30}, {"retry", 1}}));
    const double since2001 = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).secsTo(at);
    QCOMPARE(study.stored().value(keys(31, 31).first()).toObject(),
             (QJsonObject{{"streak", 0}, {"due", since2001}}));
    // Marking a word already due changes nothing.
    const QJsonObject stored = study.stored();
    study.vocabulary.markForReview(31, "", at.addSecs(60));
    // A second mark that wrote would have moved "due" 60 seconds later.
    QCOMPARE(study.stored(), stored);

    // In the known list the word leaves; its emptied page falls back to the one before.
    Study known;
    known.store(records(keys(1, 31), 1));
    known.vocabulary.start();
    known.vocabulary.showLibrary(Filter::known);
    known.vocabulary.search("", 1);
    // 31 words are known, so page 1 holds only the last of them.
    QCOMPARE(resultIDs(known.show()), QList<int>{31});
    known.vocabulary.markForReview(31, "", at);
    shown = known.show();
    QCOMPARE(shown.value("page"), 0);
    QCOMPARE(resultIDs(shown).size(), 30);
    // A query other than the current one searches from page 0.
    known.vocabulary.search("", 0);
    known.vocabulary.markForReview(1, "ap", at);
    QCOMPARE(known.show().value("query"), "ap");
    // Card 14 is the word "AP", an exact match, and comes before the others, which follow by id.
    // Card 1 is gone because the mark has just taken it out of the known list.
    QCOMPARE(resultIDs(known.show()), (QList<int>{14, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 22}));
}

void TestVocabulary::speech()
{
    Study study;
    study.vocabulary.start();
    const int id = study.current();
    const QString word = study.cards().first().toObject().value("word").toString();
    study.vocabulary.pronounce(std::nullopt, 0);
    study.vocabulary.pronounce(id + 1, 1);
    // Neither a volume of 0 nor the id of another card may even open the speech engine.
    QCOMPARE(study.speech.opened, 0);
    study.vocabulary.pronounce(std::nullopt, 2);
    study.vocabulary.pronounce(id, 0.5);
    // The engine is opened with the first word and kept for the second.
    QCOMPARE(study.speech.opened, 1);
    QCOMPARE(study.speech.said.size(), 2);
    QCOMPARE(study.speech.said[0].text, word);
    QCOMPARE(study.speech.said[0].language, "en-US");
    QCOMPARE(study.speech.said[0].rate, 0.86);
    // The volume of 2 asked for is limited to 1; the 0.5 of the second word passes unchanged.
    QCOMPARE(study.speech.said[0].volume, 1.0);
    QCOMPARE(study.speech.said[1].volume, 0.5);
    QCOMPARE(study.speech.stops, 2); // before each word

    // In the library only a given card speaks.
    study.vocabulary.showLibrary(Filter::all);
    // The library has no current card to fall back on, and no card has the id 9999, so both calls
    // stay silent.
    study.vocabulary.pronounce(std::nullopt, 1);
    study.vocabulary.pronounce(9999, 1);
    QCOMPARE(study.speech.said.size(), 2);
    study.vocabulary.pronounce(14, 1);
    QCOMPARE(study.speech.said.last().text, "AP");

    study.vocabulary.stop();
    QCOMPARE(study.speech.released, 1);
    QCOMPARE(study.speech.speaking, false);
    // stop() drops the round as well as the speaker, so the presentation is the one of a round
    // without words although five cards were waiting.
    QCOMPARE(study.show(), (QJsonObject{{"name", "Mimi"},
                                        {"finished", 0},
                                        {"total", 0},
                                        {"mode", "done"},
                                        {"canContinue", false},
                                        {"message", "当前范围没有可学的新词"}}));

    // No engine: silence, asked once per word.
    Study mute;
    mute.speech.engine = false;
    mute.vocabulary.start();
    mute.vocabulary.pronounce(std::nullopt, 1);
    QCOMPARE(mute.speech.said.size(), 0);
}

void TestVocabulary::trouble_data()
{
    QTest::addColumn<QString>("catalog"); // "-": none
    QTest::addColumn<QString>("message");
    QTest::newRow("no catalog") << "-"
                                << "离线词库无法读取。";
    // This file exists but is not a database, and it gets a different message from a missing one.
    QTest::newRow("a text file") << "text"
                                 << "离线词库没有可用词条。";
    // Sorting makes SQLite collect all rows before it returns the first, so a simple read of this
    // view would never come back. The row passes only if start() gives up by itself.
    QTest::newRow("cards without end") << "endless"
                                       << "离线词库无法读取。";
}

void TestVocabulary::trouble()
{
    QFETCH(QString, catalog);
    QFETCH(QString, message);
    // The row's name serves as the folder name, so no row finds the file of another. For "-" the
    // folder stays empty.
    const QString folder = temporary.filePath(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(folder));
    if (catalog == "text") {
        QFile file(folder + "/words.sqlite3");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("apple,苹果\n");
    } else if (catalog == "endless") {
        sqlite3* db = nullptr;
        // sqlite3_open() creates the file if needed and expects its path in UTF-8.
        QCOMPARE(sqlite3_open((folder + "/words.sqlite3").toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, endlessCards, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    Study study(folder);
    study.vocabulary.start();
    // There are neither cards nor a canContinue member here, which sets an error apart from a
    // round that is done.
    const QJsonObject error{
        {"name", "Mimi"}, {"finished", 0}, {"total", 0}, {"mode", "error"}, {"message", message}};
    QCOMPARE(study.show(), error);
    QVERIFY(!study.vocabulary.isBetweenRounds());
    study.vocabulary.startRound();
    study.vocabulary.showLibrary(Filter::all);
    // Neither a new round nor the library gets past the error; it stays until stop().
    QCOMPARE(study.show(), error);
    study.vocabulary.pronounce(1, 1);
    QCOMPARE(study.speech.opened, 0);
    // Leaving and entering again tries anew.
    study.vocabulary.stop();
    QCOMPARE(study.show().value("mode"), "done");
}

// Outlines leave as JSON and words go to the fake speaker, so a run without a display is enough.
QTEST_GUILESS_MAIN(TestVocabulary)
#include "tst_vocabulary.moc"
