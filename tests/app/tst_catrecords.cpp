// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "pet/model/records/DeskCatRecords.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "settings/views/DeskSettingsModel.h"
#include "support/Fakes.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// Checks how cat profiles, placements, preferences and appearance turn into JSON, are repaired on
// load and survive a save. The first tests call the record types directly; the later ones build a
// CatRecordStore through makeRecords and read back both its state and the stored bytes. Qt Test
// runs init and cleanup around each test function and each data row, so every case starts with an
// empty directory and a new Preferences object. Tests that load stored data write the raw key
// first, then call loadCatProfiles, because the load reads what is stored at that moment.
class TestCatRecords : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void preferencesDecoding_data();
    void preferencesDecoding();
    void profileDecoding_data();
    void profileDecoding();
    void profileEncoding();
    void sizes_data();
    void sizes();
    void displayName_data();
    void displayName();
    void rawValues();

    void loadProfiles_data();
    void loadProfiles();
    void noStoredKeys();
    void mainCatMirrorsIntoPreferences();
    void placementsRoundTrip();
    void unreadableKeptBeforeSave_data();
    void unreadableKeptBeforeSave();
    void encodingFailureSkipsOneKey();

private:
    // The records of a new controller on `defaults`.
    CatRecordStore* makeRecords();

    QTemporaryDir* dir = nullptr;
    Preferences* defaults = nullptr;
    // The clock, the random source and the screens live as long as the fixture and init does not
    // recreate them, so state a case leaves in them is visible to later cases.
    FakeClock clock;
    SystemRandom random{7};
    FakeScreens screens;
    // Created by makeRecords, so it stays null in tests that only use the record types.
    MewlinController* controller = nullptr;
};

namespace {

// Has no tag key, yet profiles built on it are accepted, so tag is optional while cursor is
// required.
const QString lookJson =
    QStringLiteral(R"({"eyes":"amber","fur":"black","accessory":"none","cursor":"system"})");
// The text form of DeskCatProfile::primaryID; profileEncoding checks that the two agree. A profile
// with this id is the main cat.
const QString mainId = QStringLiteral("70C69A6C-E73D-4B38-A903-EA68022557D0");

// Companion ids ABCDEF00-0000-4000-8000-00000000000<n>.
QString catId(int n)
{
    // The number is zero-padded to twelve digits, so the text stays a well-formed UUID whatever
    // small n is used: catId(3) ends in 000000000003.
    return QStringLiteral("ABCDEF00-0000-4000-8000-%1").arg(n, 12, 10, QChar(u'0'));
}

// Builds one profile object as text. The extra argument is pasted after the look value and must
// therefore begin with its own comma, as in ,"voice":"husky". Names go in unescaped, so they must
// not hold quotes or backslashes.
QString cat(const QString& id, const QString& name, const QString& role = QStringLiteral("independent"),
            double percent = 100, const QString& extra = {})
{
    return QStringLiteral(R"({"id":"%1","name":"%2","percent":%3,"role":"%4","nest":"none","look":%5%6})")
        .arg(id, name, QString::number(percent), role, lookJson, extra);
}

QByteArray array(const QStringList& items)
{
    return (u'[' + items.join(u',') + u']').toUtf8();
}

// Leaves out scalePercent, which is optional; the size of 85 then decides the main cat's percent
// in mainCatMirrorsIntoPreferences.
const QByteArray fullPreferences =
    R"({"name":"Mochi","size":85,"volume":0.5,"hideInFullScreen":false,"nest":"oat","focusChime":true})";

} // namespace

void TestCatRecords::init()
{
    dir = new QTemporaryDir;
    defaults = new Preferences(dir->filePath(QStringLiteral("prefs.json")));
}

// The controller holds a pointer to defaults through its services, so it goes first, and the
// directory with the file goes last. Only controller is reset to null: init assigns the other two
// again, but a following test may never call makeRecords, and its cleanup would otherwise delete
// the old pointer twice.
void TestCatRecords::cleanup()
{
    delete controller;
    controller = nullptr;
    delete defaults;
    delete dir;
}

// The returned pointer belongs to the controller and dies with it. A test that wants a second
// store deletes the first controller itself, since this call just overwrites the field.
CatRecordStore* TestCatRecords::makeRecords()
{
    DesktopServices services;
    services.clock = &clock;
    services.random = &random;
    services.defaults = defaults;
    services.screens = &screens;
    // The fake view gets the parent it is handed, so the usual QObject ownership applies and no
    // real web view is needed.
    services.makeWebView = [](QObject* parent) { return new FakeWebView(parent); };
    controller = new MewlinController(services);
    return &controller->records();
}

void TestCatRecords::preferencesDecoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("every key") << fullPreferences << true;
    QTest::newRow("scalePercent present")
        << QByteArray(
               R"({"name":"M","size":100,"scalePercent":72.5,"volume":1,"hideInFullScreen":true,"nest":"none","focusChime":false})")
        << true;
    // A missing required key rejects the whole record; no default is filled in for it.
    QTest::newRow("without focusChime")
        << QByteArray(R"({"name":"M","size":100,"volume":1,"hideInFullScreen":true,"nest":"none"})") << false;
    // The size must be one of the DeskPetSize presets, while scalePercent takes free values such
    // as 72.5 in the row above.
    QTest::newRow("size not a preset")
        << QByteArray(
               R"({"name":"M","size":90,"volume":1,"hideInFullScreen":true,"nest":"none","focusChime":false})")
        << false;
    QTest::newRow("size as text")
        << QByteArray(
               R"({"name":"M","size":"100","volume":1,"hideInFullScreen":true,"nest":"none","focusChime":false})")
        << false;
    QTest::newRow("nest in another case")
        << QByteArray(
               R"({"name":"M","size":100,"volume":1,"hideInFullScreen":true,"nest":"Oat","focusChime":false})")
        << false;
    // Types are matched strictly: 1 does not count as true, just as "100" does not count as a
    // number.
    QTest::newRow("Boolean as number")
        << QByteArray(
               R"({"name":"M","size":100,"volume":1,"hideInFullScreen":1,"nest":"none","focusChime":false})")
        << false;
    QTest::newRow("not an object") << QByteArray(R"([1])") << false;
}

void TestCatRecords::preferencesDecoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, accepted);
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    // A QJsonDocument holds either an array or an object, and calling object() on an array gives
    // an empty object. Picking the right one lets the decoder see the array itself in the "not an
    // object" row.
    const auto p =
        DeskPreferences::fromJson(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
    QCOMPARE(p.has_value(), accepted);
    if (p) {
        // Each accepted record is also encoded and decoded again, and must come back equal, so a
        // field that one direction forgets shows up here.
        const auto again = DeskPreferences::fromJson(*p->toJson());
        QVERIFY(again);
        QCOMPARE(*again, *p);
    }
}

void TestCatRecords::profileDecoding_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("complete") << cat(catId(1), QStringLiteral("A")) << true;
    QTest::newRow("lower-case id") << cat(catId(1).toLower(), QStringLiteral("A")) << true;
    // QUuid itself can parse an id in braces, so this row holds the decoder to a stricter form
    // than QUuid. Letter case is still free, as the row above shows.
    QTest::newRow("id in braces") << cat(u'{' + catId(1) + u'}', QStringLiteral("A")) << false;
    QTest::newRow("id not a UUID") << cat(QStringLiteral("cat-one"), QStringLiteral("A")) << false;
    QTest::newRow("voice known") << cat(catId(1), QStringLiteral("A"), QStringLiteral("kitten"), 57,
                                        QStringLiteral(R"(,"voice":"husky")"))
                                 << true;
    // A voice may be absent or null, both meaning no voice, but a voice that is present has to
    // match a known name exactly.
    QTest::newRow("voice null") << cat(catId(1), QStringLiteral("A"), QStringLiteral("kitten"), 57,
                                       QStringLiteral(R"(,"voice":null)"))
                                << true;
    QTest::newRow("voice capitalised") << cat(catId(1), QStringLiteral("A"), QStringLiteral("kitten"), 57,
                                              QStringLiteral(R"(,"voice":"Husky")"))
                                       << false;
    QTest::newRow("role unknown") << cat(catId(1), QStringLiteral("A"), QStringLiteral("aunt")) << false;
    QTest::newRow("percent as text")
        << QStringLiteral(
               R"({"id":"%1","name":"A","percent":"100","role":"independent","nest":"none","look":%2})")
               .arg(catId(1), lookJson)
        << false;
    QTest::newRow("without look")
        << QStringLiteral(R"({"id":"%1","name":"A","percent":100,"role":"independent","nest":"none"})")
               .arg(catId(1))
        << false;
    QTest::newRow("look without cursor")
        << QStringLiteral(
               R"({"id":"%1","name":"A","percent":100,"role":"independent","nest":"none","look":{"eyes":"amber","fur":"black","accessory":"none"}})")
               .arg(catId(1))
        << false;
    QTest::newRow("without name")
        << QStringLiteral(R"({"id":"%1","percent":100,"role":"independent","nest":"none","look":%2})")
               .arg(catId(1), lookJson)
        << false;
}

void TestCatRecords::profileDecoding()
{
    QFETCH(QString, json);
    QFETCH(bool, accepted);
    // Text that does not parse becomes an empty object here and is rejected as well. A new
    // rejecting row should therefore be valid JSON with a single defect, or it passes for the
    // wrong reason.
    const auto profile = DeskCatProfile::fromJson(QJsonDocument::fromJson(json.toUtf8()).object());
    QCOMPARE(profile.has_value(), accepted);
}

void TestCatRecords::profileEncoding()
{
    DeskCatProfile main;
    main.id = DeskCatProfile::primaryID;
    main.name = QStringLiteral("栗糯");
    DeskCatProfile kitten{QUuid(catId(3)),     QStringLiteral("Pip"), 57,
                          DeskCatRole::kitten, DeskNest::lavender,    {},
                          DeskCatVoice::soft};
    kitten.look.tag = true;

    const auto json = DeskCatProfile::listToJson({main, kitten});
    QVERIFY(json);
    const QJsonObject first = json->at(0).toObject();
    // Ids are written in upper case without braces, whereas QUuid::toString gives lower case with
    // braces by default.
    QCOMPARE(first.value(QStringLiteral("id")).toString(), mainId);
    // A cat without a voice gets no key at all rather than a null one.
    QVERIFY(!first.contains(QStringLiteral("voice")));
    QCOMPARE(json->at(1).toObject().value(QStringLiteral("voice")).toString(), QStringLiteral("soft"));

    const auto back = DeskCatProfile::listFromJson(*json);
    QVERIFY(back);
    QCOMPARE(*back, (QList<DeskCatProfile>{main, kitten}));

    // JSON has no NaN, so the encoder gives no result. One such cat fails the whole list, even
    // though the main cat beside it is valid.
    kitten.percent = std::nan("");
    QVERIFY(!DeskCatProfile::listToJson({main, kitten}));
}

void TestCatRecords::sizes_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("clamped");
    QTest::newRow("inside") << 120.0 << 120.0;
    QTest::newRow("below") << 20.0 << 35.0;
    QTest::newRow("above") << 500.0 << 200.0;
    // Values that are not finite go to 100 instead of the nearer limit, so minus infinity gives
    // 100 and not 35.
    QTest::newRow("NaN") << std::nan("") << 100.0;
    QTest::newRow("infinite") << double(INFINITY) << 100.0;
    QTest::newRow("minus infinite") << double(-INFINITY) << 100.0;
}

void TestCatRecords::sizes()
{
    QFETCH(double, percent);
    QFETCH(double, clamped);
    QCOMPARE(DeskCatProfile::clampSize(percent), clamped);

    // The fields keep the raw number and the limits apply when the factor is read: a percent of 20
    // gives 0.35 and 500 gives 2.
    DeskCatProfile profile;
    profile.percent = percent;
    DeskPreferences preferences;
    preferences.scalePercent = percent;
    // A factor of a value that is not finite is 1, like the clamp's 100.
    QCOMPARE(profile.factor(), clamped / 100);
    QCOMPARE(preferences.scaleFactor(), clamped / 100);
}

// Names are trimmed first, then cut to sixteen characters as a reader counts them, not UTF-16
// units. An empty result is replaced by a default that differs between the main cat and a
// companion.
void TestCatRecords::displayName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("primary");
    QTest::addColumn<QString>("shown");
    const QString family = QStringLiteral("👨‍👩‍👧"); // one character of five code points
    const QString accented = QStringLiteral("e\u0301");          // e with a combining acute accent
    QTest::newRow("trimmed") << QStringLiteral("  Mochi \n") << false << QStringLiteral("Mochi");
    QTest::newRow("only spaces, main cat") << QStringLiteral("   \n ") << true << QStringLiteral("栗糯");
    QTest::newRow("only spaces, companion") << QStringLiteral("\t ") << false << QStringLiteral("小猫");
    QTest::newRow("twenty letters") << QStringLiteral("abcdefghijklmnopqrst") << false
                                    << QStringLiteral("abcdefghijklmnop");
    QTest::newRow("sixteen family emoji") << family.repeated(16) << false << family.repeated(16);
    // One family takes eight UTF-16 units, so the sixteen that remain are 128 units long. Cutting
    // by units or code points would split an emoji.
    QTest::newRow("seventeen family emoji") << family.repeated(17) << false << family.repeated(16);
    QTest::newRow("combining marks") << accented.repeated(17) << false << accented.repeated(16);
    // A flag is a pair of regional indicators. Eighteen flags are 36 code points, of which 32 must
    // stay, in whole pairs.
    QTest::newRow("flags") << QStringLiteral("🇨🇳").repeated(18) << false << QStringLiteral("🇨🇳").repeated(16);
    QTest::newRow("twenty Chinese characters") << QStringLiteral("一二三四五六七八九十一二三四五六七八九十")
                                               << false << QStringLiteral("一二三四五六七八九十一二三四五六");
}

void TestCatRecords::displayName()
{
    QFETCH(QString, name);
    QFETCH(bool, primary);
    QFETCH(QString, shown);
    // A default profile has to count as a companion, since the rows with primary set to false
    // leave its id alone.
    DeskCatProfile profile;
    profile.name = name;
    if (primary)
        profile.id = DeskCatProfile::primaryID;
    QCOMPARE(profile.displayName(), shown);
}

void TestCatRecords::rawValues()
{
    QCOMPARE(fromRaw<DeskNest>(QStringLiteral("lavender")), DeskNest::lavender);
    // Raw names match in exact case, and unknown or empty text gives nullopt rather than a
    // fallback value. The decoders' rejection of "Oat" and "Husky" follows the same rule.
    QCOMPARE(fromRaw<DeskNest>(QStringLiteral("Lavender")), std::nullopt);
    QCOMPARE(fromRaw<DeskCatRole>(QString()), std::nullopt);
    QCOMPARE(fromRaw<DeskCatVoice>(QStringLiteral("husky")), DeskCatVoice::husky);
    QCOMPARE(fromRaw<DeskCatVoice>(QStringLiteral("orvo")), std::nullopt);
    QCOMPARE(fromRaw<DeskPetSize>(140), DeskPetSize::extraLarge);
    QCOMPARE(fromRaw<DeskPetSize>(90), std::nullopt);
    QCOMPARE(title(DeskPetSize::compact), QStringLiteral("70%"));
    QCOMPARE(factor(DeskPetSize::small), 0.85);
}

void TestCatRecords::loadProfiles_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("names"); // in list order
    QTest::addColumn<QStringList>("roles");
    QTest::addColumn<QList<double>>("percents");

    const QString ind = QStringLiteral("independent");
    const QString mother = QStringLiteral("mother");
    // The list holds at most five cats including the main one. Here the missing main cat is put in
    // front of A to E, which makes six, and E is dropped.
    QTest::newRow("without the main cat")
        << array({cat(catId(1), "A"), cat(catId(2), "B"), cat(catId(3), "C"), cat(catId(4), "D"),
                  cat(catId(5), "E")})
        << QStringList{"栗糯", "A", "B", "C", "D"} << QStringList{ind, ind, ind, ind, ind}
        << QList<double>{100, 100, 100, 100, 100};
    // The main cat moves to the front before the list is cut, so it can't be lost however late it
    // was stored. A to D fill the other four places; E and F go.
    QTest::newRow("seven cats, the main cat third")
        << array({cat(catId(1), "A"), cat(catId(2), "B"), cat(mainId, "Main"), cat(catId(3), "C"),
                  cat(catId(4), "D"), cat(catId(5), "E"), cat(catId(6), "F")})
        << QStringList{"Main", "A", "B", "C", "D"} << QStringList{ind, ind, ind, ind, ind}
        << QList<double>{100, 100, 100, 100, 100};
    // Only one mother is kept. The first in list order wins and B becomes independent.
    QTest::newRow("two mothers") << array({cat(mainId, "Main"), cat(catId(1), "A", mother),
                                           cat(catId(2), "B", mother)})
                                 << QStringList{"Main", "A", "B"} << QStringList{ind, mother, ind}
                                 << QList<double>{100, 100, 100};
    // A is stored first, yet the main cat stays the mother, so the mother is chosen after the main
    // cat has moved to the front.
    QTest::newRow("the main cat is the mother")
        << array({cat(catId(1), "A", mother), cat(mainId, "Main", mother)}) << QStringList{"Main", "A"}
        << QStringList{mother, ind} << QList<double>{100, 100};
    // Ids are compared as UUIDs and not as text, so the lower-case third entry is a duplicate too.
    // The first entry wins.
    QTest::newRow("duplicate ids") << array({cat(catId(1), "First"), cat(catId(1), "Second"),
                                             cat(catId(1).toLower(), "Third")})
                                   << QStringList{"栗糯", "First"} << QStringList{ind, ind}
                                   << QList<double>{100, 100};
    QTest::newRow("sizes clamped") << array({cat(mainId, "Main", ind, 500), cat(catId(1), "A", ind, 20)})
                                   << QStringList{"Main", "A"} << QStringList{ind, ind}
                                   << QList<double>{200, 35};
    // Decoding is all or nothing: A is valid but is lost together with B, leaving just the rebuilt
    // main cat.
    QTest::newRow("a bad voice rejects the array")
        << array({cat(catId(1), "A"), cat(catId(2), "B", ind, 100, R"(,"voice":"meow")")})
        << QStringList{"栗糯"} << QStringList{ind} << QList<double>{100};
    QTest::newRow("not JSON") << QByteArray("[{") << QStringList{"栗糯"} << QStringList{ind}
                              << QList<double>{100};
}

void TestCatRecords::loadProfiles()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, names);
    QFETCH(QStringList, roles);
    QFETCH(QList<double>, percents);

    defaults->set(DeskCatProfile::storageKey, stored);
    CatRecordStore* c = makeRecords();
    c->loadCatProfiles();

    const QList<DeskCatProfile> cats = c->settings()->cats();
    QStringList gotNames, gotRoles;
    QList<double> gotPercents;
    for (const DeskCatProfile& p : cats) {
        gotNames.append(p.displayName());
        gotRoles.append(rawValue(p.role));
        // Reads the field and not factor(), which would clamp by itself and hide a load that
        // stored 500 unchanged.
        gotPercents.append(p.percent);
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotRoles, roles);
    QCOMPARE(gotPercents, percents);
    QVERIFY(cats.first().isPrimary());
}

void TestCatRecords::noStoredKeys()
{
    CatRecordStore* c = makeRecords();
    c->loadCatProfiles();
    QCOMPARE(c->settings()->cats().size(), 1);
    const DeskCatProfile main = c->settings()->cats().first();
    QCOMPARE(main.id, DeskCatProfile::primaryID);
    QCOMPARE(main.name, QStringLiteral("栗糯"));
    QCOMPARE(main.percent, 100.0);
    QCOMPARE(main.role, DeskCatRole::independent);
    QCOMPARE(main.nest, DeskNest::none);
    QCOMPARE(main.look, DeskAppearance());
    QCOMPARE(main.voice, std::nullopt);
    // Even with nothing stored, the load writes the main cat's size back into the preferences as
    // scalePercent.
    QCOMPARE(c->preferences().scalePercent, std::optional<double>(100));
    QVERIFY(c->placements().isEmpty());
    // Nothing was stored, so nothing is kept aside.
    c->saveCatProfiles();
    QVERIFY(!defaults->contains(QStringLiteral("deskCatProfiles.unreadable")));
}

// Without a stored main cat it is rebuilt from the preferences; a stored one
// is mirrored back into them.
void TestCatRecords::mainCatMirrorsIntoPreferences()
{
    CatRecordStore* c = makeRecords();
    // A missing key gives false although the callback would accept any value, so callers can't
    // take false to mean damaged data.
    QVERIFY(c->decodeStored(DeskPreferences::key, [](const QJsonValue&) { return true; }) == false);
    defaults->set(DeskPreferences::key, fullPreferences);
    QVERIFY(c->decodeStored(DeskPreferences::key, [c](const QJsonValue& v) {
        const auto p = DeskPreferences::fromJson(v);
        if (p)
            c->setPreferences(*p);
        return p.has_value();
    }));
    c->loadCatProfiles();
    DeskCatProfile main = c->settings()->cats().first();
    QCOMPARE(main.name, QStringLiteral("Mochi"));
    // These preferences have no scalePercent, so the percent comes from the size preset, 85.
    QCOMPARE(main.percent, 85.0);
    QCOMPARE(main.nest, DeskNest::oat);

    defaults->set(DeskCatProfile::storageKey,
                  array({cat(mainId, QStringLiteral("  A very long cat name indeed "), "independent", 130)}));
    c->loadCatProfiles();
    // Trimming comes before the cut, so the sixteenth character, a space, stays at the end of the
    // stored name.
    QCOMPARE(c->preferences().name, QStringLiteral("A very long cat "));
    QCOMPARE(c->preferences().scalePercent, std::optional<double>(130));
    // The stored cat has nest none, which replaces the oat set from the preferences earlier.
    QCOMPARE(c->preferences().nest, DeskNest::none);
}

void TestCatRecords::placementsRoundTrip()
{
    CatRecordStore* c = makeRecords();
    c->loadCatProfiles();
    // These ids belong to no cat in the list, which holds only the main cat. Their placements are
    // still saved and loaded.
    c->setPlacement(QUuid(catId(1)), DeskCatPlacement{QStringLiteral("DISPLAY-A"), 0.25, 0.5});
    c->setPlacement(QUuid(catId(2)), DeskCatPlacement{QStringLiteral("DISPLAY-B"), 1, 0});
    c->saveCatProfiles();
    // The save reached the file at once.
    const Preferences onDisk(defaults->filePath());
    QVERIFY(onDisk.data(DeskCatPlacement::storageKey).has_value());
    QCOMPARE(onDisk.data(DeskCatPlacement::storageKey), defaults->data(DeskCatPlacement::storageKey));
    QVERIFY(defaults->flush());

    // A fresh store on the same file, as at the next start.
    delete controller;
    // Keeps cleanup from deleting the controller again if the test stops before makeRecords
    // assigns a new one.
    controller = nullptr;
    delete defaults;
    defaults = new Preferences(dir->filePath(QStringLiteral("prefs.json")));
    const QJsonObject stored =
        QJsonDocument::fromJson(*defaults->data(DeskCatPlacement::storageKey)).object();
    // The dictionary's keys are ids in the same form as in the profiles, upper case without
    // braces.
    QVERIFY(stored.contains(catId(1)));

    CatRecordStore* next = makeRecords();
    next->loadCatProfiles();
    QCOMPARE(next->placements().size(), 2);
    QCOMPARE(next->placements().value(QUuid(catId(1))),
             (DeskCatPlacement{QStringLiteral("DISPLAY-A"), 0.25, 0.5}));

    // A malformed dictionary leaves the placements as they were.
    defaults->set(DeskCatPlacement::storageKey, QByteArray(R"({"not-an-id":{"display":"X","x":0,"y":0}})"));
    // Loading again into the same store shows the difference from the cat list: a bad placement
    // record changes nothing, and the two entries in memory remain.
    next->loadCatProfiles();
    QCOMPARE(next->placements().size(), 2);
}

// A stored record that fails to decode gives the defaults, but its bytes
// survive the next save under "<key>.unreadable", also across a restart.
void TestCatRecords::unreadableKeptBeforeSave_data()
{
    // Each row damages one of the four stored records and leaves the other keys absent, so exactly
    // one copy may be set aside.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("bad");
    QTest::newRow("profiles with a bad voice")
        << QStringLiteral("deskCatProfiles")
        << array({cat(mainId, "Main"), cat(catId(1), "A", "kitten", 57, R"(,"voice":"Kitten")")});
    QTest::newRow("placements with a missing coordinate")
        << QStringLiteral("deskCatPlacements")
        << QByteArray(QStringLiteral(R"({"%1":{"display":"D","x":0.5}})").arg(catId(1)).toUtf8());
    QTest::newRow("preferences without focusChime")
        << QStringLiteral("deskPreferences")
        << QByteArray(R"({"name":"Mochi","size":100,"volume":0.4,"hideInFullScreen":true,"nest":"none"})");
    QTest::newRow("appearance without cursor")
        << QStringLiteral("deskAppearance")
        << QByteArray(R"({"eyes":"green","fur":"white","accessory":"bell"})");
}

void TestCatRecords::unreadableKeptBeforeSave()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, bad);
    defaults->set(key, bad);
    CatRecordStore* c = makeRecords();

    // What start-up does: preferences and look first, then the cat list.
    c->decodeStored(DeskPreferences::key, [c](const QJsonValue& v) {
        const auto p = DeskPreferences::fromJson(v);
        if (p)
            c->setPreferences(*p);
        return p.has_value();
    });
    c->decodeStored(DeskAppearance::key, [c](const QJsonValue& v) {
        const auto a = DeskAppearance::fromJson(v);
        if (a)
            c->setAppearance(*a);
        return a.has_value();
    });
    c->loadCatProfiles();

    // The defaults apply in full. The volume of 0.4 in the damaged preferences is readable by
    // itself but is not picked up, and neither are the green eyes of the damaged appearance.
    QCOMPARE(c->preferences().volume, 0.8);
    QCOMPARE(c->appearance().eyes, QStringLiteral("amber"));
    QCOMPARE(c->settings()->cats().size(), 1);
    QVERIFY(c->placements().isEmpty());

    c->saveCatProfiles();
    // The save must really replace the damaged value under its own key; otherwise the copy below
    // would prove little.
    QVERIFY(defaults->data(key) != bad);
    QCOMPARE(defaults->data(key + QStringLiteral(".unreadable")), std::optional<QByteArray>(bad));
    QVERIFY(defaults->flush());
    // A second Preferences object reads the file anew, so this checks the disk and not the values
    // held in memory.
    Preferences reread(dir->filePath(QStringLiteral("prefs.json")));
    QCOMPARE(reread.data(key + QStringLiteral(".unreadable")), std::optional<QByteArray>(bad));
    // Only the broken key is kept aside.
    int kept = 0;
    for (const char* k : {"deskCatProfiles", "deskCatPlacements", "deskPreferences", "deskAppearance"})
        kept += reread.contains(QLatin1String(k) + QStringLiteral(".unreadable"));
    QCOMPARE(kept, 1);
}

void TestCatRecords::encodingFailureSkipsOneKey()
{
    CatRecordStore* c = makeRecords();
    c->loadCatProfiles();
    c->saveCatProfiles();
    // The first save provides a good record to compare with. Without the check that it exists, two
    // absent values would compare equal at the end and the test would pass without proving
    // anything.
    const auto before = defaults->data(DeskCatProfile::storageKey);
    QVERIFY(before);

    QList<DeskCatProfile> cats = c->settings()->cats();
    // NaN makes the profile list impossible to encode, as in profileEncoding. It goes in through
    // setCats because loading from JSON could never produce it.
    cats.first().percent = std::nan("");
    c->settings()->setCats(cats);
    DeskPreferences preferences = c->preferences();
    preferences.volume = 0.3;
    c->setPreferences(preferences);
    DeskAppearance look = c->appearance();
    look.fur = QStringLiteral("white");
    c->setAppearance(look);
    c->saveCatProfiles();

    // The list that can't be encoded leaves its earlier bytes in place, while the same save still
    // writes the new volume and fur under their own keys.
    QCOMPARE(defaults->data(DeskCatProfile::storageKey), before);
    QCOMPARE(
        DeskPreferences::fromJson(QJsonDocument::fromJson(*defaults->data(DeskPreferences::key)).object())
            ->volume,
        0.3);
    QCOMPARE(
        DeskAppearance::fromJson(QJsonDocument::fromJson(*defaults->data(DeskAppearance::key)).object())->fur,
        QStringLiteral("white"));
}

// Starts a QCoreApplication without any GUI, so the tests run with no display. The moc include
// below is needed because a class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestCatRecords)
#include "tst_catrecords.moc"
