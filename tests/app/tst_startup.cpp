// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: stored switches and records, first schedules, suspend and resume.
#include "platform/qt/Panel.h"
#include "support/ControllerRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// Checks what a controller holds before and after start-up when preferences are already stored.
// Each test builds its own ControllerRig, writes whatever it needs into the rig's preferences, and
// then asks for the controller: make() returns one that has not started, start() one that has read
// the stored values. Writing first is essential, since start-up is the step under test. Schedules
// are compared with the rig's clock, and messages to the page are read back, in sending order,
// from the scripts the rig's web page recorded.
class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void constructionStartsNothing();
    void defaultsWithoutStoredKeys();
    void storedSwitches_data();
    void storedSwitches();
    void companyHistoryKeepsPairsOfKnownCats();
    void firstVisitAndWalk_data();
    void firstVisitAndWalk();
    void suspendAndResume();
};

void TestStartUp::constructionStartsNothing()
{
    ControllerRig rig;
    // Stored as the opposite of the default, so an unmuted controller below proves the key was not
    // read, not merely that it was missing.
    rig.prefs().set(QStringLiteral("muted"), true);
    MewlinController& c = rig.make();
    QVERIFY(!c.desktopStarted());
    QVERIFY(!c.sounds().isMuted()); // nothing is read before start-up
    QCOMPARE(c.mainCatState().nap().stage(), CatNap::Stage::awake());
    QCOMPARE(c.mainCat().switches().idleSleep(), DeskIdleSleep::thirtySeconds);
    // Infinity stands for no walk planned: no clock time can reach it.
    QCOMPARE(c.mainCatState().nextWalk(), INFINITY);
    QVERIFY(rig.webs.isEmpty());
    QVERIFY(!c.primaryCat().panel());
    QVERIFY(!c.loop().timer());
}

void TestStartUp::defaultsWithoutStoredKeys()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    QVERIFY(c.desktopStarted());
    QVERIFY(c.mainCat().switches().isAutomatic());
    QCOMPARE(c.mainCat().switches().idleSleep(), DeskIdleSleep::thirtySeconds);
    QVERIFY(!c.sounds().isMuted());
    QVERIFY(!c.mainCat().switches().clickThrough());
    QVERIFY(c.planner().showsWorkProps());
    // The control window keeps its own copy of the switch, so both are checked. The stored key has
    // the opposite sense, hideWorkProps, and a missing key means shown.
    QVERIFY(c.centerBindings().controlWindow().showsWorkProps);
    QVERIFY(c.pibbinCorner().pibbinCornerSelection().isEmpty());
    // The lamp has settings of its own even while no corner item is selected.
    QVERIFY(c.pibbinCorner().pibbinCornerLamp().on);
    QCOMPARE(c.pibbinCorner().pibbinCornerLamp().brightness, 85.0);
    QCOMPARE(c.pibbinCorner().pibbinCornerLamp().temperature, 2700.0);
    QVERIFY(!c.keyboard().followsKeyboard());
    QVERIFY(c.tabletPen().followsTablet());
    QVERIFY(c.centerBindings().controlWindow().tabletFollowing);
    QVERIFY(c.visits().automaticVisits());
    QCOMPARE(c.records().settings()->cats().size(), 1); // the main cat
    // The page is loaded into the panel.
    QCOMPARE(rig.web()->loads, QList<QUrl>{QUrl("orvopet://bundle/pet.html")});
}

// A row stores one key and names the getter to read back. The variant's type is part of the case:
// a value of the wrong type leaves the default in place.
void TestStartUp::storedSwitches_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    // 45 is not one of the offered delays, so the default of 30 stays instead of a rounded value.
    QTest::newRow("idle sleep 45 keeps thirty")
        << "idleSleepSeconds" << QVariant(45) << "idleSleep" << QVariant(30);
    // Zero is a real choice, distinct from a missing key, which gives 30.
    QTest::newRow("idle sleep 0 is off") << "idleSleepSeconds" << QVariant(0) << "idleSleep" << QVariant(0);
    QTest::newRow("idle sleep 180") << "idleSleepSeconds" << QVariant(180) << "idleSleep" << QVariant(180);
    // 60 would be valid as an integer; the result of 30 shows that a double is not converted.
    QTest::newRow("idle sleep as a double")
        << "idleSleepSeconds" << QVariant(60.0) << "idleSleep" << QVariant(30);
    QTest::newRow("hideWorkProps as a string")
        << "hideWorkProps" << QVariant("true") << "showsWorkProps" << QVariant(true);
    QTest::newRow("hideWorkProps true")
        << "hideWorkProps" << QVariant(true) << "showsWorkProps" << QVariant(false);
    // Converted to a boolean, 0 would switch automatic off; only a stored boolean counts, so the
    // default true stays.
    QTest::newRow("automatic as an integer") << "automatic" << QVariant(0) << "automatic" << QVariant(true);
    QTest::newRow("automatic false") << "automatic" << QVariant(false) << "automatic" << QVariant(false);
    QTest::newRow("muted") << "muted" << QVariant(true) << "muted" << QVariant(true);
    QTest::newRow("followTablet false")
        << "followTablet" << QVariant(false) << "followsTablet" << QVariant(false);
    QTest::newRow("visits off") << "automaticCatVisits" << QVariant(false) << "automaticVisits"
                                << QVariant(false);
    // The unknown sofa is dropped, and the capitalised Plant adds nothing beside plant, leaving
    // two items.
    QTest::newRow("corner items") << "pibbinCornerSelection"
                                  << QVariant(QStringList{"lamp", "sofa", "Plant", "plant"}) << "corner"
                                  << QVariant(QStringList{"lamp", "plant"});
    QTest::newRow("lamp brightness clamped")
        << "pibbinCornerLampBrightness" << QVariant(400.0) << "brightness" << QVariant(100.0);
    // 40 lies within the range, so it is the string type that sends the brightness back to 85.
    QTest::newRow("lamp brightness as a string")
        << "pibbinCornerLampBrightness" << QVariant(QStringLiteral("40")) << "brightness" << QVariant(85.0);
    // A bare string is not read as a list of one.
    QTest::newRow("corner items as a string")
        << "pibbinCornerSelection" << QVariant(QStringLiteral("lamp")) << "corner" << QVariant(QStringList{});
}

void TestStartUp::storedSwitches()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    ControllerRig rig;
    rig.prefs().set(key, value);
    MewlinController& c = rig.start();
    if (field == u"idleSleep") {
        QCOMPARE(rawValue(c.mainCat().switches().idleSleep()), expected.toInt());
    } else if (field == u"showsWorkProps") {
        QCOMPARE(c.planner().showsWorkProps(), expected.toBool());
        QCOMPARE(c.centerBindings().controlWindow().showsWorkProps, expected.toBool());
    } else if (field == u"automatic") {
        QCOMPARE(c.mainCat().switches().isAutomatic(), expected.toBool());
    } else if (field == u"muted") {
        QCOMPARE(c.sounds().isMuted(), expected.toBool());
    } else if (field == u"followsTablet") {
        QCOMPARE(c.tabletPen().followsTablet(), expected.toBool());
    } else if (field == u"automaticVisits") {
        QCOMPARE(c.visits().automaticVisits(), expected.toBool());
    } else if (field == u"corner") {
        // Compared as sets, because the order of the selection does not matter here.
        QSet<QString> names;
        for (DeskCornerItem item : c.pibbinCorner().pibbinCornerSelection())
            names.insert(rawValue(item));
        const QStringList wanted = expected.toStringList();
        QCOMPARE(names, QSet<QString>(wanted.begin(), wanted.end()));
    } else if (field == u"brightness") {
        QCOMPARE(c.pibbinCorner().pibbinCornerLamp().brightness, expected.toDouble());
    } else {
        // Without this branch a misspelt field in a row would pass with nothing checked.
        QFAIL(qPrintable(QStringLiteral("unknown field ") + field));
    }
}

void TestStartUp::companyHistoryKeepsPairsOfKnownCats()
{
    ControllerRig rig;
    // Two cats: the main cat and one companion.
    DeskCatProfile mainCat;
    mainCat.id = DeskCatProfile::primaryID;
    mainCat.name = QStringLiteral("栗糯");
    DeskCatProfile companion;
    companion.id = QUuid("{5D5D1E4C-8D10-4A2B-9B7A-3A9F1C2B4D11}");
    companion.name = QStringLiteral("团子");
    const auto cats = DeskCatProfile::listToJson({mainCat, companion});
    QVERIFY(cats);
    rig.storeJson(DeskCatProfile::storageKey, QJsonDocument(*cats).toJson(QJsonDocument::Compact));

    const QString main = uuidString(DeskCatProfile::primaryID);
    const QString other = uuidString(companion.id);
    const QString gone = QStringLiteral("0E4F3F4C-1111-4A2B-9B7A-3A9F1C2B4D99");
    const QJsonObject record{{"last", 800000000.0}, {"rounds", 3}};
    // The history is a flat array that alternates a list of cat ids with its record. Of the four
    // entries only the first names exactly two cats, both known; the others have one id, three
    // ids, or an id no stored cat has.
    const QJsonArray history{QJsonArray{main, other},       record, QJsonArray{main},       record,
                             QJsonArray{main, other, gone}, record, QJsonArray{main, gone}, record};
    rig.storeJson(QStringLiteral("deskCatCompanyHistory"),
                  QJsonDocument(history).toJson(QJsonDocument::Compact));

    MewlinController& c = rig.start();
    QCOMPARE(c.records().settings()->cats().size(), 2);
    const auto& pairs = c.visits().companyHistory();
    QCOMPARE(pairs.size(), 1);
    // The companion comes first here although the stored entry begins with the main cat: the order
    // of the two ids does not matter for the lookup. A missing pair would give a default record,
    // which the rounds check rules out.
    const auto kept = pairs.value(CatVisits::catPair(companion.id, DeskCatProfile::primaryID));
    QCOMPARE(kept.rounds, 3);
    // Stored times count seconds from the start of 2001 in UTC, so 978307200 is added to reach
    // Unix time: 800000000 becomes 1778307200.
    QCOMPARE(kept.last, QDateTime::fromSecsSinceEpoch(978307200 + 800000000, QTimeZone::utc()));
}

void TestStartUp::firstVisitAndWalk_data()
{
    QTest::addColumn<quint64>("seed");
    // The times are drawn at random within limits, so several seeds are tried against the same
    // limits.
    for (quint64 seed : {1ull, 2ull, 3ull, 99ull, 12345ull})
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

void TestStartUp::firstVisitAndWalk()
{
    QFETCH(quint64, seed);
    ControllerRig rig(seed);
    MewlinController& c = rig.start();
    const double now = rig.clock.uptime();
    const double visit = c.visits().nextVisit();
    QVERIFY(visit >= now + 22 && visit <= now + 38);
    MainCatState& state = c.mainCatState();
    QVERIFY(state.nextWalk() >= now + 16 && state.nextWalk() <= now + 24);
    QCOMPARE(state.lastInteractionAt(), now);
    // Planning again must replace the first time. The two ranges cannot overlap, since the first
    // ends at now + 24 and this one begins at now + 55, so a time left unchanged would fail.
    state.scheduleWalk(false);
    QVERIFY(state.nextWalk() >= now + 55 && state.nextWalk() <= now + 95);
}

void TestStartUp::suspendAndResume()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    // A pen the tablet monitor reports, sent to the page by the loop.
    TabletEvent near;
    near.subtype = TabletEvent::Subtype::tabletPoint;
    near.device = 9;
    rig.globalInput.tablet(near);
    c.loop().pollDesktop();
    QVERIFY(c.tabletPen().remembersTablet());
    // Set before suspending so that the check after resuming shows the flag was cleared, not that
    // it was never set.
    c.loop().setInputIdle(true);
    c.setWorkspaceActive(false);
    QVERIFY(c.loop().isSuspended());
    QVERIFY(!c.tabletPen().remembersTablet());
    QVERIFY(!c.visibility().showingPet());
    // The pen is let go, then the cat is hidden.
    const QStringList& sent = rig.web()->scripts;
    const qsizetype pen = sent.indexOf(QStringLiteral("window.orvoDesktop?.tablet(null)"));
    // indexOf gives -1 for a script that was never sent. Without this check the order test below
    // would also pass when only the hiding had been sent.
    QVERIFY(pen >= 0);
    QVERIFY(sent.indexOf(QStringLiteral("window.orvoDesktop?.visible(false)")) > pen);
    QVERIFY(!c.primaryCat().panel()->isVisible());
    c.setWorkspaceActive(true);
    QVERIFY(!c.loop().isSuspended());
    QVERIFY(!c.loop().isInputIdle());
    QVERIFY(c.visibility().showingPet());
    // Being last matters: an earlier visible(true) could have been followed by the hiding.
    QCOMPARE(rig.web()->scripts.last(), QStringLiteral("window.orvoDesktop?.visible(true)"));
}

QTEST_MAIN(TestStartUp)
#include "society/CatVisits.h"
#include "tst_startup.moc"
