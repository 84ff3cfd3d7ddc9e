// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/records/DeskAppearance.h"
#include "pet/model/records/DeskCatRecords.h"

#include <QJsonDocument>
#include <QtTest>

using StringMap = DeskStringMap;

// Covers the two forms of an appearance, the record with optional fields and the flat map of
// strings for the page, and the ways between them: payload() and applyValues(), plus JSON, old
// breeds, skins and voices.
class TestAppearance : public QObject {
    Q_OBJECT
private slots:
    void defaultPayload();
    void payloadOfFields_data();
    void payloadOfFields();
    void applyValues_data();
    void applyValues();
    void roundTrip_data();
    void roundTrip();
    void migrateLegacyLook();
    void applySkin();
    void voice_data();
    void voice();
    void decoding_data();
    void decoding();
};

namespace {

// The lookup table shared by the migration, skin and voice tests. It holds one voice and one old
// breed, and the expected values in those tests come from here.
DeskCatOptions breedTable()
{
    DeskCatOptions options;
    // The rate that voice() expects when the customization names husky without a rate of its own.
    options.voices.insert(QStringLiteral("husky"), {0.86f});
    DeskCatOptions::LegacyBreed breed;
    breed.look = {{"fur", "cream"}, {"eyes", "ice"}};
    breed.previousLook = {{"fur", "blue"}};
    breed.light = QStringLiteral("#fff8e8");
    // Comes back in migrateLegacyLook() as both "leftEye" and "rightEye".
    breed.iris = QStringLiteral("#88ccff");
    options.legacyBreeds.insert(QStringLiteral("siamese"), breed);
    return options;
}

} // namespace

void TestAppearance::defaultPayload()
{
    // Absent fields still give an entry: Booleans and the base colour as an empty string, the
    // others as a word such as "none", "normal" or "preset". There is no "breed" entry by default.
    const StringMap expected{
        {"name", "栗糯"},       {"eyes", "amber"},     {"fur", "black"},    {"accessory", "none"},
        {"cursor", "system"},   {"pattern", "preset"}, {"baseColor", ""},   {"whitePaws", ""},
        {"whiteBib", ""},       {"tailTip", "none"},   {"build", "normal"}, {"coatLength", "normal"},
        {"tailLoft", "normal"}, {"collar", "none"},    {"tag", ""},         {"nameplate", ""},
    };
    QCOMPARE(DeskAppearance().payload(QStringLiteral("栗糯")), expected);
    // The old defaults differ from today's in the fur alone, blue instead of black, with an empty
    // name.
    StringMap legacy = DeskAppearance().payload(QString());
    legacy.insert(QStringLiteral("fur"), QStringLiteral("blue"));
    QCOMPARE(DeskAppearance::legacyDefaults(), legacy);
}

void TestAppearance::payloadOfFields_data()
{
    QTest::addColumn<DeskAppearance>("look");
    QTest::addColumn<StringMap>("changed"); // entries that differ from the default payload
    DeskAppearance tagged;
    // One Boolean fills two entries: "tag" carries the cat's name and "nameplate" says "on".
    tagged.tag = true;
    QTest::newRow("name tag") << tagged << StringMap{{"tag", "栗糯"}, {"nameplate", "on"}};
    DeskAppearance customized;
    // "eyes" is left out of the expected changes on purpose: the field's amber wins over the
    // customization's ice, while keys that belong to no field are passed through.
    customized.customization = StringMap{{"eyes", "ice"}, {"voice", "soft"}, {"profession", "chef"}};
    QTest::newRow("customization never replaces a field")
        << customized << StringMap{{"voice", "soft"}, {"profession", "chef"}};
    DeskAppearance bred;
    // An empty breed is not the same as an absent one: it adds a "breed" entry. The false whiteBib
    // gives an empty string like an absent one, so it is not listed as a change.
    bred.breed = QString();
    bred.whitePaws = true;
    bred.whiteBib = false;
    QTest::newRow("empty breed, paws") << bred << StringMap{{"breed", ""}, {"whitePaws", "on"}};
}

void TestAppearance::payloadOfFields()
{
    QFETCH(DeskAppearance, look);
    QFETCH(StringMap, changed);
    // insert() replaces the entries with the same key, so each row lists only what differs from
    // the defaults.
    StringMap expected = DeskAppearance().payload(QStringLiteral("栗糯"));
    expected.insert(changed);
    QCOMPARE(look.payload(QStringLiteral("栗糯")), expected);
}

void TestAppearance::applyValues_data()
{
    QTest::addColumn<StringMap>("values");
    QTest::addColumn<DeskAppearance>("expected");

    // The record left when the values bring nothing of their own. Its cursor and skin are those
    // applyValues() sets beforehand, which shows that they survive.
    DeskAppearance plain;
    plain.cursor = QStringLiteral("paw"); // kept: values never carry the cursor
    plain.skinID = QStringLiteral("0123456789abcdef0123456789abcdef");
    // "nameplate" decides about the tag: it is empty here, so the name in "tag" alone does not set
    // the field. The "big" cursor is ignored.
    QTest::newRow("defaults and empties give absent fields")
        << StringMap{{"pattern", "preset"},  {"collar", "none"},  {"whitePaws", ""},
                     {"tailTip", "none"},    {"build", "normal"}, {"coatLength", "normal"},
                     {"tailLoft", "normal"}, {"baseColor", ""},   {"cursor", "big"},
                     {"nameplate", ""},      {"tag", "栗糯"}}
        << plain;

    // Built on plain, so cursor and skin stay as well. "name", "breed" and "breedRevision" are in
    // the values but expected nowhere, neither in a field nor in the customization.
    DeskAppearance full = plain;
    full.eyes = QStringLiteral("green");
    full.fur = QStringLiteral("white");
    full.accessory = QStringLiteral("bell");
    full.pattern = QStringLiteral("tabby");
    full.baseColor = QStringLiteral("#aabbcc");
    full.whitePaws = true;
    full.whiteBib = true;
    full.collar = QStringLiteral("red");
    full.tag = true;
    full.customization = StringMap{{"profession", "chef"}, {"leftEye", "gold"}};
    QTest::newRow("every field") << StringMap{{"eyes", "green"},        {"fur", "white"},
                                              {"accessory", "bell"},    {"pattern", "tabby"},
                                              {"baseColor", "#aabbcc"}, {"whitePaws", "on"},
                                              {"whiteBib", "on"},       {"collar", "red"},
                                              {"nameplate", "on"},      {"profession", "chef"},
                                              {"leftEye", "gold"},      {"name", "Mochi"},
                                              {"breed", "siamese"},     {"breedRevision", "2"}}
                                 << full;

    // Only "on" sets a Boolean; "yes" leaves it absent. With the profession dropped, no
    // customization remains.
    QTest::newRow("profession none dropped")
        << StringMap{{"profession", "none"}, {"whitePaws", "yes"}} << plain;
}

void TestAppearance::applyValues()
{
    QFETCH(StringMap, values);
    QFETCH(DeskAppearance, expected);
    // Starts with a breed and an old customization that neither expected record has, so a row
    // passes only if applyValues() clears what the values do not bring.
    DeskAppearance look;
    look.cursor = QStringLiteral("paw");
    look.skinID = QStringLiteral("0123456789abcdef0123456789abcdef");
    look.breed = QStringLiteral("siamese");
    look.customization = StringMap{{"old", "entry"}};
    look.applyValues(values);
    QCOMPARE(look, expected);
}

// Page values written back give the same page values; false and absent count the same.
void TestAppearance::roundTrip_data()
{
    QTest::addColumn<DeskAppearance>("look");
    QTest::addColumn<bool>("normalized"); // the record itself survives unchanged
    QTest::newRow("defaults") << DeskAppearance() << true;
    // Three false fields give the same empty strings as absent ones, so they come back absent: the
    // page values match but the record does not.
    DeskAppearance off;
    off.whitePaws = false;
    off.whiteBib = false;
    off.tag = false;
    QTest::newRow("false Booleans") << off << false;
    DeskAppearance on;
    on.whitePaws = true;
    on.tag = true;
    on.pattern = QStringLiteral("tabby");
    on.customization = StringMap{{"voice", "husky"}, {"voiceRate", "1.1"}};
    QTest::newRow("set values") << on << true;
    // Spelled-out defaults are dropped in the same way: "preset", "none" and an empty colour
    // return as absent fields.
    DeskAppearance explicitDefaults;
    explicitDefaults.pattern = QStringLiteral("preset");
    explicitDefaults.collar = QStringLiteral("none");
    explicitDefaults.baseColor = QString();
    QTest::newRow("explicit defaults") << explicitDefaults << false;
}

void TestAppearance::roundTrip()
{
    QFETCH(DeskAppearance, look);
    QFETCH(bool, normalized);
    const StringMap values = look.payload(QStringLiteral("Mochi"));
    // Starts as a copy, because the values do not carry everything; the cursor would otherwise be
    // lost.
    DeskAppearance back = look;
    back.applyValues(values);
    QCOMPARE(back.payload(QStringLiteral("Mochi")), values);
    QCOMPARE(back == look, normalized);
    // These checks expect a record that amounts to the defaults. A new row with normalized false
    // that also sets some other value would fail the last one.
    if (!normalized) {
        QCOMPARE(back.whitePaws, std::nullopt);
        QCOMPARE(back.tag, std::nullopt);
        QCOMPARE(back.pattern, std::nullopt);
        QCOMPARE(values, DeskAppearance().payload(QStringLiteral("Mochi")));
    }
}

// Three cases by breed: absent leaves the record alone, empty only tidies it, and a known one is
// turned into plain fields.
void TestAppearance::migrateLegacyLook()
{
    const DeskCatOptions options = breedTable();

    DeskAppearance none;
    none.whitePaws = false;
    none.migrateLegacyLook(options);
    QCOMPARE(none.whitePaws, std::optional<bool>(false)); // no breed: untouched

    // An empty breed is enough to start the tidying. The false Boolean, the profession "none", the
    // name and the breed itself all go, which leaves a default record.
    DeskAppearance empty;
    empty.breed = QString();
    empty.whitePaws = false;
    empty.customization = StringMap{{"profession", "none"}, {"name", "x"}};
    empty.migrateLegacyLook(options);
    DeskAppearance normalized;
    QCOMPARE(empty, normalized);

    // The fur starts at the table's previous value, blue, and becomes cream; the eyes start at the
    // default amber and become ice.
    DeskAppearance legacy;
    legacy.fur = QStringLiteral("blue");
    legacy.breed = QStringLiteral("siamese");
    legacy.migrateLegacyLook(options);
    QCOMPARE(legacy.fur, QStringLiteral("cream"));
    QCOMPARE(legacy.eyes, QStringLiteral("ice"));
    // The breed is cleared once its look has been taken over, so a second migration would find
    // none and leave the fields alone.
    QCOMPARE(legacy.breed, std::nullopt);
    QCOMPARE(legacy.customization,
             std::optional<StringMap>(StringMap{{"leftEye", "#88ccff"}, {"rightEye", "#88ccff"}}));
}

// A skin replaces the whole look rather than adding to it. The green eyes and the tag, which the
// skin does not mention, fall back to amber and absent; only the cursor stays the user's.
void TestAppearance::applySkin()
{
    DeskAppearance look;
    look.cursor = QStringLiteral("paw");
    look.eyes = QStringLiteral("green");
    look.tag = true;
    DeskCatSkin skin;
    skin.id = QStringLiteral("00112233445566778899aabbccddeeff");
    skin.look = {{"name", "Mochi"}, {"fur", "white"}, {"cursor", "big"}, {"paint", "data:abc"}};
    look.applySkin(skin, breedTable());
    QCOMPARE(look.cursor, QStringLiteral("paw"));
    QCOMPARE(look.skinID, std::optional<QString>(skin.id));
    QCOMPARE(look.fur, QStringLiteral("white"));
    QCOMPARE(look.eyes, QStringLiteral("amber"));
    QCOMPARE(look.tag, std::nullopt);
    // "paint" belongs to no field and is kept as customization. The skin's name and cursor are
    // not.
    QCOMPARE(look.customization, std::optional<StringMap>(StringMap{{"paint", "data:abc"}}));
}

void TestAppearance::voice_data()
{
    QTest::addColumn<bool>("table");
    QTest::addColumn<std::optional<StringMap>>("customization");
    // Stored as a number so that -1 can stand for no fallback; voice() turns it back into an
    // optional.
    QTest::addColumn<int>("fallback"); // a DeskCatVoice, or -1 for none
    QTest::addColumn<QString>("sample");
    QTest::addColumn<float>("rate");
    // With nothing to choose from, the sample is "orvo" at the normal rate.
    QTest::newRow("no table, no fallback") << false << std::optional<StringMap>() << -1 << "orvo" << 1.0f;
    QTest::newRow("companion fallback")
        << false << std::optional<StringMap>() << int(DeskCatVoice::soft) << "soft" << 1.0f;
    // The cat's own voice wins over the kitten fallback, and the rate 0.86 comes from the table.
    QTest::newRow("own voice from the table")
        << true << std::optional<StringMap>(StringMap{{"voice", "husky"}}) << int(DeskCatVoice::kitten)
        << "husky" << 0.86f;
    // A rate in the customization, given as text, wins over the table: 1.2 instead of 0.86.
    QTest::newRow("own rate") << true
                              << std::optional<StringMap>(StringMap{{"voice", "husky"}, {"voiceRate", "1.2"}})
                              << -1 << "husky" << 1.2f;
}

void TestAppearance::voice()
{
    QFETCH(bool, table);
    QFETCH(std::optional<StringMap>, customization);
    QFETCH(int, fallback);
    QFETCH(QString, sample);
    QFETCH(float, rate);
    DeskAppearance look;
    look.customization = customization;
    // An empty table stands for options without any voices, so only the customization and the
    // fallback can decide.
    const auto choice =
        look.voice(fallback < 0 ? std::nullopt : std::optional<DeskCatVoice>(DeskCatVoice(fallback)),
                   table ? breedTable() : DeskCatOptions());
    QCOMPARE(choice.sample, sample);
    QCOMPARE(choice.rate, rate);
}

void TestAppearance::decoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("required keys only")
        << QByteArray(R"({"eyes":"a","fur":"b","accessory":"c","cursor":"d"})") << true;
    // An optional key with null is accepted, like one that is missing.
    QTest::newRow("optional nulls")
        << QByteArray(R"({"eyes":"a","fur":"b","accessory":"c","cursor":"d","tag":null,"pattern":null})")
        << true;
    QTest::newRow("every key")
        << QByteArray(
               R"({"eyes":"a","fur":"b","accessory":"c","cursor":"d","pattern":"p","baseColor":"#fff","whitePaws":true,"whiteBib":false,"tailTip":"t","build":"b","coatLength":"c","tailLoft":"l","collar":"c","tag":true,"customization":{"k":"v"},"skinID":"s","breed":"b"})")
        << true;
    // All four keys of the first row are required; one missing rejects the whole record instead of
    // filling in a default.
    QTest::newRow("without cursor") << QByteArray(R"({"eyes":"a","fur":"b","accessory":"c"})") << false;
    // A wrong type rejects the record too, even in an optional key. The same goes for a
    // customization value that is not a string.
    QTest::newRow("Boolean as text")
        << QByteArray(R"({"eyes":"a","fur":"b","accessory":"c","cursor":"d","whitePaws":"on"})") << false;
    QTest::newRow("customization with a number")
        << QByteArray(R"({"eyes":"a","fur":"b","accessory":"c","cursor":"d","customization":{"k":1}})")
        << false;
}

void TestAppearance::decoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, accepted);
    const auto look = DeskAppearance::fromJson(QJsonDocument::fromJson(json).object());
    QCOMPARE(look.has_value(), accepted);
    if (look) {
        // Absent fields are left out, so the encoding reads back the same.
        const QJsonObject encoded = look->toJson();
        QCOMPARE(DeskAppearance::fromJson(encoded), look);
        // An absent tag must not be written at all, not even as null.
        QVERIFY(!encoded.contains(QStringLiteral("tag")) || look->tag.has_value());
    }
}

QTEST_GUILESS_MAIN(TestAppearance)
#include "tst_appearance.moc"
