// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ControllerRig.h"

#include "activities/model/DeskToy.h"
#include "society/model/DeskBond.h"

#include <QJsonDocument>
#include <QtTest>

// The main cat's bond events, greetings and purr, on a controller with a ready page.
class TestCatBonds : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs these slots in order of declaration, and a slot ending in _data fills the table
    // for its namesake, which then runs once for each row with a fresh rig.
    void events_data();
    void events();
    void welcome_data();
    void welcome();
    void purr_data();
    void purr();
    void strokeAndFeed();
};

namespace {

// Keys a second purr level in purr(). No companion with this id is added to the settings there.
const QUuid companionId = QUuid::fromString(QStringLiteral("abcdef00-0000-4000-8000-000000000001"));

// The default value is a null string, so bondEvent("touch") has no "value" key at all, while an
// empty but non-null string would still be sent.
QJsonObject bondEvent(const QString& event, const QString& value = {})
{
    QJsonObject body{{"type", "bond"}, {"event", event}};
    if (!value.isNull())
        body.insert("value", value);
    return body;
}

// Edits a local list and hands it back through setCats(), so the change reaches the settings as an
// ordinary update. It takes the main cat to be first in a list that is not empty.
void setMainNest(MewlinController& c, DeskNest nest)
{
    DeskCatList cats = c.records().settings()->cats();
    cats.first().nest = nest;
    c.records().settings()->setCats(cats);
}

} // namespace

void TestCatBonds::events_data()
{
    QTest::addColumn<QJsonObject>("first");
    QTest::addColumn<QJsonObject>("second");
    QTest::addColumn<double>("gap");
    QTest::addColumn<int>("toy"); // 0 none, 1 out for both, 2 out for the second only
    // Total over both posts, so 1 in a throttle row means the second was dropped.
    QTest::addColumn<int>("recorded");

    const auto head = bondEvent("touch", "head");
    // The limit is inclusive: 3.9 s is still throttled and 4.0 s is not. The next row posts two
    // kinds of touch with no gap and expects both, so each kind has its own throttle.
    QTest::newRow("a touch within 4 s") << head << head << 3.9 << 0 << 1;
    QTest::newRow("a touch after 4 s") << head << head << 4.0 << 0 << 2;
    QTest::newRow("head and chin apart") << head << bondEvent("touch", "chin") << 0.0 << 0 << 2;
    // The 9 s gap is longer than the touch throttle, so a count of 0 can only come from the events
    // being rejected.
    QTest::newRow("an unknown touch") << bondEvent("touch", "tail") << bondEvent("touch") << 9.0 << 0 << 0;
    QTest::newRow("no event") << QJsonObject{{"type", "bond"}, {"value", "head"}}
                              << QJsonObject{{"type", "bond"}, {"event", 3}} << 9.0 << 0 << 0;
    // The toy comes out between the posts. Had the refused first play started the 20 s throttle,
    // the second, 1 s later, would be dropped too and the count would be 0.
    QTest::newRow("play without a toy leaves the throttle")
        << bondEvent("play", "bat") << bondEvent("play", "bat") << 1.0 << 2 << 1;
    QTest::newRow("play within 20 s") << bondEvent("play") << bondEvent("play") << 19.0 << 1 << 1;
    QTest::newRow("play after 20 s") << bondEvent("play") << bondEvent("play") << 20.0 << 1 << 2;
    QTest::newRow("a catch needs a toy") << bondEvent("catch") << bondEvent("catch") << 5.0 << 0 << 0;
    // events() puts the main cat in the oat nest, so neither value matches it.
    QTest::newRow("rest in another nest")
        << bondEvent("rest", "lavender") << bondEvent("rest", "none") << 0.0 << 0 << 0;
    QTest::newRow("rest within 180 s")
        << bondEvent("rest", "oat") << bondEvent("rest", "oat") << 179.0 << 0 << 1;
    QTest::newRow("rest after 180 s")
        << bondEvent("rest", "oat") << bondEvent("rest", "oat") << 180.0 << 0 << 2;
    QTest::newRow("nudges") << bondEvent("nudge") << bondEvent("nudge") << 4.0 << 0 << 2;
    QTest::newRow("an unknown event") << bondEvent("lick") << bondEvent("lick") << 9.0 << 0 << 0;
}

// Each recorded event is stored, published and answered with the bond summary; a throttled or
// meaningless one changes nothing.
void TestCatBonds::events()
{
    QFETCH(QJsonObject, first);
    QFETCH(QJsonObject, second);
    QFETCH(double, gap);
    QFETCH(int, toy);
    QFETCH(int, recorded);

    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    setMainNest(c, DeskNest::oat);
    if (toy == 1)
        c.toys().pickToy(DeskToy::yarn);
    // Taken before the first post, as the lower bound for lastSeen.
    const QDateTime start = rig.clock.now();
    rig.web()->post(first);
    // Moves the rig's clock, so even the 180 s rows need no real waiting.
    rig.clock.advance(gap);
    if (toy == 2)
        c.toys().pickToy(DeskToy::yarn);
    rig.web()->post(second);

    QCOMPARE(rig.web()->payloads("bond").size(), recorded);
    // With nothing recorded the key may be absent; "[]" then decodes to an empty table, which must
    // equal the one in memory.
    const auto stored = DeskBond::tableFromJson(
        QJsonDocument::fromJson(rig.prefs().data(DeskBond::storageKey).value_or("[]")).array());
    QCOMPARE(stored.value_or(QHash<QUuid, DeskBond>()), c.bonds().bonds());
    QCOMPARE(c.records().settings()->bonds(), c.bonds().bonds());
    // Without a recorded event there is no sighting or summary to check, and last() needs a
    // payload.
    if (!recorded)
        return;
    const DeskBond bond = c.bonds().bonds().value(DeskCatProfile::primaryID);
    QVERIFY(bond.lastSeen && *bond.lastSeen >= start && *bond.lastSeen <= rig.clock.now());
    QCOMPARE(rig.web()->payloads("bond").last().toObject().value("familiarity").toInt(), bond.familiarity());
}

void TestCatBonds::welcome_data()
{
    QTest::addColumn<double>("hoursAway"); // below 0: no record
    QTest::addColumn<int>("touches");
    QTest::addColumn<bool>("menuOpen");
    QTest::addColumn<QJsonValue>("welcome");

    // Four touches make familiarity 2, and that number is the welcome's payload. A null QJsonValue
    // in the other rows means no greeting is sent.
    QTest::newRow("9 h away, familiarity 2") << 9.0 << 4 << false << QJsonValue(2);
    QTest::newRow("7 h away") << 7.0 << 4 << false << QJsonValue();
    QTest::newRow("a new cat") << -1.0 << 0 << false << QJsonValue();
    QTest::newRow("a menu open") << 9.0 << 4 << true << QJsonValue();
}

// A cat is greeted once per launch after a long absence and gets its sighting stamped; while the user is
// busy nothing happens.
void TestCatBonds::welcome()
{
    QFETCH(double, hoursAway);
    QFETCH(int, touches);
    QFETCH(bool, menuOpen);
    QFETCH(QJsonValue, welcome);

    ControllerRig rig;
    // The record has to be stored before start(), which reads the table. For 9 h away lastSeen
    // lies 32400 s before the rig's present time.
    if (hoursAway >= 0) {
        DeskBond bond;
        bond.touches.insert(DeskTouch::head, touches);
        bond.lastSeen = rig.clock.now().addSecs(qint64(-hoursAway * 3600));
        rig.storeJson(DeskBond::storageKey,
                      QJsonDocument(DeskBond::tableToJson({{DeskCatProfile::primaryID, bond}})).toJson());
    }
    MewlinController& c = rig.start();
    rig.ready();
    c.menus().setStatusMenuOpen(menuOpen);
    const auto before = c.bonds().bonds();
    c.bonds().updateBondVisits(rig.clock.uptime());
    // A second visit one second later must not add a second greeting. Only the argument moves on,
    // not the clock, so lastSeen can be compared exactly with now() below.
    c.bonds().updateBondVisits(rig.clock.uptime() + 1);

    const QList<QJsonValue> sent = rig.web()->payloads("welcome");
    QCOMPARE(sent, welcome.isNull() ? QList<QJsonValue>() : QList<QJsonValue>{welcome});
    if (menuOpen) {
        QCOMPARE(c.bonds().bonds(), before);
        return;
    }
    QCOMPARE(c.bonds().bonds().value(DeskCatProfile::primaryID).lastSeen, rig.clock.now());
    // Later in the launch the cat is not greeted again.
    rig.clock.advance(9 * 3600);
    // The stamp is now 9 h old, as long an absence as in the first row, yet no greeting follows,
    // even in the rows that had none before.
    c.bonds().updateBondVisits(rig.clock.uptime());
    QCOMPARE(rig.web()->payloads("welcome").size(), sent.size());
}

void TestCatBonds::purr_data()
{
    QTest::addColumn<QList<double>>("levels"); // main cat, then the companion
    QTest::addColumn<double>("loudest");       // 0: silent

    // The larger level, 0.7, wins and is cut to 0.4 before the user's volume is applied.
    QTest::newRow("the louder cat, capped") << QList<double>{0.2, 0.7} << 0.4;
    QTest::newRow("one cat") << QList<double>{0.1, 0} << 0.1;
    QTest::newRow("none left") << QList<double>{0, -1} << 0.0;
    QTest::newRow("not finite") << QList<double>{qQNaN(), qInf()} << 0.0;
}

// One looping purr follows the loudest cat at the user's volume, and stops when no cat purrs.
void TestCatBonds::purr()
{
    QFETCH(QList<double>, levels);
    QFETCH(double, loudest);

    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    // Starts a purr in every row, so the silent rows check that it stops. The level posted next
    // replaces this 0.3: in the row "one cat" the result is 0.1.
    c.bonds().setPurr(0.3, DeskCatProfile::primaryID);
    // It starts almost silent and swells.
    QVERIFY(c.sounds().player("purr") && c.sounds().player("purr")->volume() < 0.01f);
    rig.web()->post({{"type", "purr"}, {"level", levels[0]}});
    c.bonds().setPurr(levels[1], companionId);

    SoundPlayer* player = c.sounds().player("purr");
    QVERIFY(player);
    QCOMPARE(player->isPlaying(), loudest > 0);
    // The volume swells over time, so the check retries until it reaches the target.
    if (loudest > 0)
        QTRY_COMPARE(player->volume(), float(loudest * c.records().preferences().volume));
    // Muting stops it; the purr comes back with the sound.
    c.sounds().toggleSound();
    QVERIFY(!player->isPlaying());
    c.sounds().toggleSound();
    // Sound coming back must not start a purr in the rows where no cat purrs.
    QCOMPARE(c.sounds().player("purr")->isPlaying(), loudest > 0);
}

// Petting and feeding the main cat reach its page and hold its idle routine off.
void TestCatBonds::strokeAndFeed()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    c.bonds().pet(DeskCatProfile::primaryID, Point{12, 30});
    // Without a point the page gets the "pet" action instead of a tap, so the checks below find
    // one tap and one "pet".
    c.bonds().pet(DeskCatProfile::primaryID, std::nullopt);
    QCOMPARE(rig.web()->payloads("tap"), (QList<QJsonValue>{QJsonObject{{"x", 12}, {"y", 30}}}));
    QVERIFY(c.mainCatState().nextWalk() >= rig.clock.uptime() + 55);
    c.bonds().feedCat(DeskCatProfile::primaryID);
    QCOMPARE(rig.web()->payloads("action"), (QList<QJsonValue>{"pet", "feed"}));
    // The clock has not moved since the meal, so the 4 s hold can be compared exactly.
    QCOMPARE(c.routine().idleActionEnd(DeskCatProfile::primaryID), rig.clock.uptime() + 4);
}

QTEST_MAIN(TestCatBonds)
#include "tst_catbonds.moc"
