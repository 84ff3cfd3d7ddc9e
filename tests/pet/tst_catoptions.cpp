// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/records/DeskCatOptions.h"
#include "platform/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Gesture = DeskCatGesture;
using StringMap = DeskStringMap;
using Gestures = QList<DeskCatGesture>;
using OptionalString = std::optional<QString>;

// QTest stores the values of its columns through the metatype system. With the optional as a
// column type, a row can tell a value that was not given from an empty string.
Q_DECLARE_METATYPE(OptionalString)

class TestCatOptions : public QObject {
    Q_OBJECT
private slots:
    void loading_data();
    void loading();
    void shippedOptions();
    void voice_data();
    void voice();
    void personality_data();
    void personality();
    void migrate_data();
    void migrate();
};

namespace {

// Small fixed tables for the voice, personality and migration tests. The rate 0.6 lies under the
// lowest rate voice() returns, 0.75, and the activity 2.5 over the highest a custom personality
// gets, 1.6, so rows can show where limits apply.
DeskCatOptions tables()
{
    DeskCatOptions options;
    options.voices.insert(QStringLiteral("soft"), {0.94f});
    options.voices.insert(QStringLiteral("slow"), {0.6f});
    options.voices.insert(QStringLiteral("orvo"), {1.0f});
    options.personalities.insert(QStringLiteral("lazy"), {2.5, {Gesture::yawn, Gesture::sit}});
    DeskCatOptions::LegacyBreed breed;
    // The two looks share only fur. pattern is in the old look alone, eyes and baseColor in the
    // new one alone, so rows can show a value being replaced, removed and added.
    breed.look = {{"fur", "cream"}, {"eyes", "ice"}, {"baseColor", "#eee"}};
    breed.previousLook = {{"fur", "white"}, {"pattern", "stripes"}};
    breed.light = QStringLiteral("#fff8e8");
    breed.iris = QStringLiteral("#88ccff");
    breed.fields = {{"coatLength", "long"}, {"build", "slim"}};
    options.legacyBreeds.insert(QStringLiteral("siamese"), breed);
    return options;
}

} // namespace

// Loading is all or nothing: one bad entry leaves all three tables empty. Several faulty files
// therefore also hold a valid voice, and its count of 0 shows that the whole file was refused.
void TestCatOptions::loading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("voices");
    QTest::addColumn<int>("personalities");
    QTest::addColumn<int>("breeds");
    const QByteArray breed = R"({"look":{},"previousLook":{},"light":"#fff","iris":"#000","fields":{}})";
    QTest::newRow("complete")
        << (R"({"voices":{"a":{"rate":1.1}},"personalities":{"p":{"activity":1,"gestures":["sniff","knead"]}},"legacyBreeds":{"b":)" +
            breed + "}}")
        << 1 << 1 << 1;
    QTest::newRow("empty tables") << QByteArray(R"({"voices":{},"personalities":{},"legacyBreeds":{}})") << 0
                                  << 0 << 0;
    // Gesture names must match exactly. Sniff with a capital letter is unknown, and the valid
    // voice beside it is lost as well.
    QTest::newRow("gesture that is no gesture")
        << QByteArray(
               R"({"voices":{"a":{"rate":1}},"personalities":{"p":{"activity":1,"gestures":["Sniff"]}},"legacyBreeds":{}})")
        << 0 << 0 << 0;
    QTest::newRow("rate as text")
        << QByteArray(R"({"voices":{"a":{"rate":"1"}},"personalities":{},"legacyBreeds":{}})") << 0 << 0 << 0;
    // An absent table is an error, not an empty table; otherwise voice a would be counted.
    QTest::newRow("without legacyBreeds")
        << QByteArray(R"({"voices":{"a":{"rate":1}},"personalities":{}})") << 0 << 0 << 0;
    QTest::newRow("breed without iris")
        << QByteArray(
               R"({"voices":{},"personalities":{},"legacyBreeds":{"b":{"look":{},"previousLook":{},"light":"x","fields":{}}}})")
        << 0 << 0 << 0;
    QTest::newRow("not JSON") << QByteArray("{\"voices\":") << 0 << 0 << 0;
    // A null QByteArray, as opposed to an empty one, tells loading() to write no file at all.
    QTest::newRow("no file") << QByteArray() << 0 << 0 << 0;
}

void TestCatOptions::loading()
{
    QFETCH(QByteArray, file);
    QFETCH(int, voices);
    QFETCH(int, personalities);
    QFETCH(int, breeds);
    // Each row gets a new directory, removed with its contents at the end, so the row without a
    // file cannot find one left by an earlier row.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orvo-cat-options.json"));
    if (!file.isNull()) {
        // Lives only inside this block, so the file is flushed and closed before load() opens it.
        // Declared outside, its buffered bytes might not be on disk yet.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    const DeskCatOptions options = DeskCatOptions::load(path);
    QCOMPARE(options.voices.size(), voices);
    QCOMPARE(options.personalities.size(), personalities);
    QCOMPARE(options.legacyBreeds.size(), breeds);
}

// The options file shipped with the resources decodes and has the voices the
// cats are given.
void TestCatOptions::shippedOptions()
{
    const DeskCatOptions& options = DeskCatOptions::shared();
    QCOMPARE(DeskCatOptions::resourcePath(),
             Files::webResources() + QStringLiteral("/orvo-cat-options.json"));
    // The voice name is the failure message, because a failure on any pass of the loop reports the
    // same line.
    for (const char* voice : {"orvo", "kitten", "clear", "soft", "husky"})
        QVERIFY2(options.voices.contains(QLatin1String(voice)), voice);
    QVERIFY(!options.personalities.isEmpty());
    QCOMPARE(options.legacyBreeds.size(), 1);
}

// An unknown or absent id gives way to the fallback. A given rate counts if it reads as a finite
// number; if not, the table's rate is used, or 1.0 if the table has none. The result is then held
// between 0.75 and 1.3.
void TestCatOptions::voice_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<OptionalString>("id");
    QTest::addColumn<OptionalString>("rate");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<float>("expectedRate");
    const OptionalString none;
    QTest::newRow("empty tables, nothing given") << true << none << none << "orvo"
                                                 << "orvo" << 1.0f;
    QTest::newRow("known id, table rate") << false << OptionalString("soft") << none << "orvo"
                                          << "soft" << 0.94f;
    // kitten is not in tables() either. The fallback is returned without being looked up for
    // validity, and its rate is 1.0.
    QTest::newRow("unknown id falls back") << false << OptionalString("hiss") << none << "kitten"
                                           << "kitten" << 1.0f;
    QTest::newRow("rate 2 clamped") << false << OptionalString("soft") << OptionalString("2") << "orvo"
                                    << "soft" << 1.3f;
    QTest::newRow("rate 0.5 clamped") << false << OptionalString("soft") << OptionalString("0.5") << "orvo"
                                      << "soft" << 0.75f;
    QTest::newRow("rate inside") << false << none << OptionalString("1.1") << "orvo"
                                 << "orvo" << 1.1f;
    QTest::newRow("rate not a number") << false << OptionalString("soft") << OptionalString("abc") << "orvo"
                                       << "soft" << 0.94f;
    // Infinity is not clamped to 1.3 but treated like unreadable text, so the table's 0.94
    // applies.
    QTest::newRow("rate infinite") << false << OptionalString("soft") << OptionalString("inf") << "orvo"
                                   << "soft" << 0.94f;
    // A float reaches about 3.4e38, so 1e40 would turn infinite and is refused in the same way.
    QTest::newRow("rate beyond a float")
        << false << OptionalString("soft") << OptionalString("1e40") << "orvo"
        << "soft" << 0.94f;
    // The text is not trimmed: the leading blank makes it unreadable, although 1.1 alone would be
    // accepted.
    QTest::newRow("rate with a blank") << false << OptionalString("soft") << OptionalString(" 1.1") << "orvo"
                                       << "soft" << 0.94f;
    // The limits also hold for a rate from the table, here 0.6 raised to 0.75.
    QTest::newRow("table rate 0.6 clamped") << false << OptionalString("slow") << none << "orvo"
                                            << "slow" << 0.75f;
}

void TestCatOptions::voice()
{
    QFETCH(bool, empty);
    QFETCH(OptionalString, id);
    QFETCH(OptionalString, rate);
    QFETCH(QString, fallback);
    QFETCH(QString, sample);
    QFETCH(float, expectedRate);
    const DeskCatOptions options = empty ? DeskCatOptions() : tables();
    const auto choice = options.voice(id, rate, fallback);
    QCOMPARE(choice.sample, sample);
    QCOMPARE(choice.rate, expectedRate);
}

// A named personality comes from the table. The name custom builds one from two text entries
// instead, with an activity held between 0.45 and 1.6, or 1.0 where the text is absent, unreadable
// or infinite.
void TestCatOptions::personality_data()
{
    QTest::addColumn<std::optional<StringMap>>("customization");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("activity");
    QTest::addColumn<Gestures>("gestures");
    // A null QString leaves its entry out of the map. The rows pass {} for that; an empty but
    // non-null text would be stored as an entry.
    const auto custom = [](const QString& activity, const QString& gestures) {
        StringMap m{{"personality", "custom"}};
        if (!activity.isNull())
            m.insert(QStringLiteral("personalityActivity"), activity);
        if (!gestures.isNull())
            m.insert(QStringLiteral("personalityGestures"), gestures);
        return std::optional<StringMap>(m);
    };
    QTest::newRow("no customization") << std::optional<StringMap>() << false << 0.0 << Gestures{};
    QTest::newRow("no personality entry")
        << std::optional<StringMap>(StringMap{{"voice", "soft"}}) << false << 0.0 << Gestures{};
    // 2.5 comes back unchanged although it is over 1.6: the limits apply to custom activities, not
    // to the table's.
    QTest::newRow("named, as stored") << std::optional<StringMap>(StringMap{{"personality", "lazy"}}) << true
                                      << 2.5 << Gestures{Gesture::yawn, Gesture::sit};
    // The lookup is case-sensitive, so Lazy does not find lazy.
    QTest::newRow("named, unknown") << std::optional<StringMap>(StringMap{{"personality", "Lazy"}}) << false
                                    << 0.0 << Gestures{};
    QTest::newRow("custom, lively") << custom("3", {}) << true << 1.6 << Gestures{};
    QTest::newRow("custom, sleepy") << custom("0.1", {}) << true << 0.45 << Gestures{};
    QTest::newRow("custom, infinite") << custom("inf", {}) << true << 1.0 << Gestures{};
    QTest::newRow("custom, unreadable") << custom("quick", {}) << true << 1.0 << Gestures{};
    // The list is split at commas, and parts that are no gesture are skipped: the empty one,
    // dance, and yawn with its leading blank. The other two keep their order.
    QTest::newRow("custom gestures") << custom({}, "sniff,,tailWag,dance, yawn") << true << 1.0
                                     << Gestures{Gesture::sniff, Gesture::tailWag};
}

void TestCatOptions::personality()
{
    QFETCH(std::optional<StringMap>, customization);
    QFETCH(bool, found);
    QFETCH(double, activity);
    QFETCH(Gestures, gestures);
    const auto p = tables().personality(customization);
    QCOMPARE(p.has_value(), found);
    // Rows that expect nothing to be found carry 0.0 and an empty list only as fillers, since
    // there is no result to compare them with.
    if (p) {
        QCOMPARE(p->activity, activity);
        QCOMPARE(p->gestures, gestures);
    }
}

// Migration replaces a stored breed by plain entries and drops breed and breedRevision. Before
// revision 2, entries that still equal the old look move to the new one. Then fields, light and
// iris fill gaps without overwriting what is set. Each row gives the whole expected map, so an
// entry left behind or added by mistake fails as well.
void TestCatOptions::migrate_data()
{
    QTest::addColumn<StringMap>("values");
    QTest::addColumn<StringMap>("expected");
    QTest::newRow("no breed") << StringMap{{"fur", "white"}} << StringMap{{"fur", "white"}};
    // An empty breed counts as none, and the map comes back untouched, with the empty entry still
    // in it.
    QTest::newRow("empty breed") << StringMap{{"breed", ""}, {"fur", "white"}}
                                 << StringMap{{"breed", ""}, {"fur", "white"}};
    // With no table entry there is nothing to convert, but both breed entries are still removed
    // and the rest is kept.
    QTest::newRow("breed the table lacks")
        << StringMap{{"breed", "sphynx"}, {"breedRevision", "1"}, {"fur", "white"}}
        << StringMap{{"fur", "white"}};
    // fur still has the old breed value and takes the new one; the user changed
    // pattern, so it stays; eyes and baseColor are missing and read as the
    // defaults, which match the old breed, so they take the new values.
    QTest::newRow("old revision") << StringMap{{"breed", "siamese"}, {"fur", "white"}, {"pattern", "spots"}}
                                  << StringMap{{"fur", "cream"},          {"pattern", "spots"},
                                               {"eyes", "ice"},           {"baseColor", "#eee"},
                                               {"coatLength", "long"},    {"build", "slim"},
                                               {"lightColor", "#fff8e8"}, {"leftEye", "#88ccff"},
                                               {"rightEye", "#88ccff"}};
    // pattern still has the old look's stripes and the new look has none, so it is removed. fur,
    // eyes and baseColor differ from the old values and stay. As eyes is not ice and baseColor not
    // #eee, no eye or light colours are added.
    QTest::newRow("old value the new look lacks")
        << StringMap{{"breed", "siamese"}, {"breedRevision", "1"}, {"pattern", "stripes"},
                     {"fur", "black"},     {"eyes", "green"},      {"baseColor", "#123"}}
        << StringMap{{"fur", "black"},
                     {"eyes", "green"},
                     {"baseColor", "#123"},
                     {"coatLength", "long"},
                     {"build", "slim"}};
    // White fur stays although it equals the old look, because revision 2 skips that comparison.
    // Gaps are still filled: coatLength is added, while build stays big. Both eye colours come
    // from iris because eyes is ice.
    QTest::newRow("revision 2 keeps the look")
        << StringMap{{"breed", "siamese"},
                     {"breedRevision", "2"},
                     {"fur", "white"},
                     {"build", "big"},
                     {"eyes", "ice"}}
        << StringMap{{"fur", "white"},       {"build", "big"},       {"eyes", "ice"},
                     {"coatLength", "long"}, {"leftEye", "#88ccff"}, {"rightEye", "#88ccff"}};
    // With odd eyes only the left one takes the iris colour. The lightColor already set is kept
    // even though baseColor is the breed's own #eee.
    QTest::newRow("odd eyes") << StringMap{{"breed", "siamese"},
                                           {"breedRevision", "2"},
                                           {"eyes", "odd"},
                                           {"baseColor", "#eee"},
                                           {"lightColor", "#abc"}}
                              << StringMap{{"eyes", "odd"},        {"baseColor", "#eee"},
                                           {"lightColor", "#abc"}, {"coatLength", "long"},
                                           {"build", "slim"},      {"leftEye", "#88ccff"}};
    // gold is kept, but the empty rightEye counts as unset and takes the iris colour.
    QTest::newRow("eye colours already set") << StringMap{{"breed", "siamese"},
                                                          {"breedRevision", "2"},
                                                          {"eyes", "ice"},
                                                          {"leftEye", "gold"},
                                                          {"rightEye", ""}}
                                             << StringMap{{"eyes", "ice"},
                                                          {"leftEye", "gold"},
                                                          {"rightEye", "#88ccff"},
                                                          {"coatLength", "long"},
                                                          {"build", "slim"}};
}

void TestCatOptions::migrate()
{
    QFETCH(StringMap, values);
    QFETCH(StringMap, expected);
    // Used for entries the values lack. blue and preset differ from the old look's white and
    // stripes, so fur and pattern can match the old look only when a row sets them.
    const StringMap defaults{{"fur", "blue"}, {"eyes", "amber"}, {"pattern", "preset"}, {"baseColor", ""}};
    QCOMPARE(tables().migrate(values, defaults), expected);
    // With empty tables migration only strips the breed.
    StringMap stripped = values;
    // value() returns an empty string for a missing key too, so the rows without a breed and with
    // an empty one both expect an unchanged map.
    if (!values.value(QStringLiteral("breed")).isEmpty()) {
        stripped.remove(QStringLiteral("breed"));
        stripped.remove(QStringLiteral("breedRevision"));
    }
    QCOMPARE(DeskCatOptions().migrate(values, defaults), stripped);
}

// Provides a QCoreApplication while the tests run, but no GUI application.
QTEST_GUILESS_MAIN(TestCatOptions)
#include "tst_catoptions.moc"
