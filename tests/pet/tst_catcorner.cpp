// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/geometry/DeskCatCorner.h"
#include "platform/Random.h"

#include <QtTest>

#include <cmath>

// Checks a cat that peeks from the right-hand corner of a display: when it next peeks, when a
// pointer approach fires, which drops and drags count as being in the corner, and how long its
// animations run. QtTest pairs each slot ending in _data, which fills a table, with the slot of
// the same name, which runs once per row. Geometry rows give distances from the right edge and
// above the floor, which the tests turn into points on one fixed display. The approach tests send
// a series of calls to one corner object, so the order of those calls matters.
class TestCatCorner : public QObject {
    Q_OBJECT
private slots:
    void nextPeek();
    void approachDwell_data();
    void approachDwell();
    void approachRearms();
    void approachNotAllowed();
    void zones_data();
    void zones();
    void peekReason_data();
    void peekReason();
    void acceptsDrop_data();
    void acceptsDrop();
    void groundDrag_data();
    void groundDrag();
    void areasAndOrigins();
    void durations_data();
    void durations();
    void approachPeekHolds();
    void payload();
    void rawValues();
};

namespace {

// A display 1440 wide with a 25-pt panel at its bottom: the floor is y 25.
const Rect screen(0, 0, 1440, 900);
const Rect workArea(0, 25, 1440, 875);
// Must equal the lower y of workArea. Some calls take the floor and others the work area, and the
// rows use 25 for both.
const double floorY = 25;

// Always answers the same number.
class FixedRandom final : public Random {
public:
    explicit FixedRandom(double value) : value_(value) {}
    // Answers without looking at the range but records it, so a test can check the bounds asked
    // for as well as what is done with the answer. The value is not clamped; pass one that fits
    // the range, as 41 fits 28 to 60.
    double uniform(double low, double high) override
    {
        lows.append(low);
        highs.append(high);
        return value_;
    }
    int uniformInt(int low, int) override { return low; }
    QList<double> lows;
    QList<double> highs;

private:
    double value_;
};

Point inner()
{
    return {screen.maxX() - 50, floorY + 50};
}

// At (1280, 75) a dwell ends, but the approach is not armed again. That difference is why the
// tests need a point between the two zones.
Point between() // outside the inner zone, inside the outer one
{
    return {screen.maxX() - 160, floorY + 50};
}

// 740 left of the right edge, outside both zones. A call with this point is what arms the
// approach.
Point away()
{
    return {700, 600};
}

} // namespace

// The next peek is the given time plus a random wait between 28 and 60: 100 + 41 = 141 from the
// constructor, then 500 + 41 = 541 from the later call.
void TestCatCorner::nextPeek()
{
    FixedRandom random(41);
    DeskCatCorner corner(100, random);
    QCOMPARE(corner.nextPeek, 141.0);
    // A new corner starts disarmed, so a pointer that already rests there does not count as an
    // approach.
    QVERIFY(!corner.approachArmed);
    QVERIFY(!corner.approachSince);
    corner.scheduleNextPeek(500, random);
    QCOMPARE(corner.nextPeek, 541.0);
    QCOMPARE(random.lows, (QList<double>{28, 28}));
    QCOMPARE(random.highs, (QList<double>{60, 60}));
}

// The rows bracket the dwell limit: 0.15 is too short and 0.16 itself is enough. The third row
// rests long enough but is refused because idle is false.
void TestCatCorner::approachDwell_data()
{
    QTest::addColumn<double>("rest");
    QTest::addColumn<bool>("idle");
    QTest::addColumn<bool>("fires");
    QTest::newRow("0.15 s") << 0.15 << true << false;
    QTest::newRow("0.16 s") << 0.16 << true << true;
    QTest::newRow("0.16 s, not idle") << 0.16 << false << false;
}

void TestCatCorner::approachDwell()
{
    QFETCH(double, rest);
    QFETCH(bool, idle);
    QFETCH(bool, fires);
    FixedRandom random(30);
    DeskCatCorner corner(0, random);
    // Has to come first, since a call from outside the outer zone arms the approach. Without it
    // the later calls would return false however long the rest.
    QVERIFY(!corner.approachReady(9, away(), screen, floorY, 1, true, true));
    QVERIFY(corner.approachArmed);
    QVERIFY(!corner.approachReady(10, inner(), screen, floorY, 1, true, idle));
    // The first call in the inner zone starts the clock even when idle is false, so the third row
    // records 10 too.
    QCOMPARE(corner.approachSince, std::optional<double>(10));
    QCOMPARE(corner.approachReady(10 + rest, inner(), screen, floorY, 1, true, idle), fires);
    // Firing uses up the arming; a refusal leaves it in place.
    QCOMPARE(corner.approachArmed, !fires);
}

// One approach fires once; it fires again only after the pointer has left
// the outer zone.
void TestCatCorner::approachRearms()
{
    FixedRandom random(30);
    DeskCatCorner corner(0, random);
    QVERIFY(!corner.approachReady(0, inner(), screen, floorY, 1, true, true)); // never armed
    QVERIFY(!corner.approachReady(1, inner(), screen, floorY, 1, true, true));
    QVERIFY(!corner.approachReady(2, away(), screen, floorY, 1, true, true));
    QVERIFY(!corner.approachReady(3, inner(), screen, floorY, 1, true, true));
    // The dwell began at 3, so 0.5 has passed, well over the limit of 0.16.
    QVERIFY(corner.approachReady(3.5, inner(), screen, floorY, 1, true, true));
    QVERIFY(!corner.approachReady(4, inner(), screen, floorY, 1, true, true));
    // Still inside the outer zone, so nothing is armed and the return to the inner zone at 6 is
    // ignored.
    QVERIFY(!corner.approachReady(5, between(), screen, floorY, 1, true, true));
    QVERIFY(!corner.approachReady(6, inner(), screen, floorY, 1, true, true));
    QVERIFY(!corner.approachReady(7, away(), screen, floorY, 1, true, true));
    QVERIFY(!corner.approachReady(8, inner(), screen, floorY, 1, true, true));
    QVERIFY(corner.approachReady(8.2, inner(), screen, floorY, 1, true, true));
}

void TestCatCorner::approachNotAllowed()
{
    FixedRandom random(30);
    DeskCatCorner corner(0, random);
    QVERIFY(!corner.approachReady(0, away(), screen, floorY, 1, true, true));
    QVERIFY(!corner.approachReady(1, inner(), screen, floorY, 1, true, true));
    // Leaving the inner zone resets the dwell.
    QVERIFY(!corner.approachReady(1.1, between(), screen, floorY, 1, true, true));
    // Only the clock is cleared. The approach stays armed, which is why it fires at 1.4 without a
    // trip outside the outer zone.
    QVERIFY(!corner.approachSince);
    QVERIFY(!corner.approachReady(1.2, inner(), screen, floorY, 1, true, true));
    // 0.1 after the restart at 1.2. If the dwell still counted from 1, 0.3 would have passed and
    // this call would fire.
    QVERIFY(!corner.approachReady(1.3, inner(), screen, floorY, 1, true, true));
    QVERIFY(corner.approachReady(1.4, inner(), screen, floorY, 1, true, true));
    // Not allowed while in the outer zone disarms until the pointer leaves it.
    QVERIFY(!corner.approachReady(2, away(), screen, floorY, 1, true, true));
    // The sixth argument is the permission. The call at 2 armed the approach, so the disarming
    // checked next comes from this call.
    QVERIFY(!corner.approachReady(3, inner(), screen, floorY, 1, false, true));
    QVERIFY(!corner.approachArmed);
    QVERIFY(!corner.approachReady(4, inner(), screen, floorY, 1, true, true));
}

// The rows sit on a limit or half a point past it, which shows that the limits belong to the
// zones. The zones do not shrink in step with the scale: the inner one reaches 182 left at scale 2
// but still 124 at 0.5, the outer one 290 and 182.
void TestCatCorner::zones_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("left");  // points left of the right edge
    QTest::addColumn<double>("above"); // points above the floor
    QTest::addColumn<bool>("inner");
    QTest::addColumn<bool>("outer");
    QTest::newRow("scale 2, inner reach") << 2.0 << 182.0 << 242.0 << true << true;
    QTest::newRow("scale 2, beyond the inner width") << 2.0 << 182.5 << 0.0 << false << true;
    QTest::newRow("scale 2, above the inner height") << 2.0 << 1.0 << 242.5 << false << true;
    QTest::newRow("scale 2, outer reach") << 2.0 << 290.0 << 488.0 << false << true;
    QTest::newRow("scale 2, beyond the outer") << 2.0 << 290.5 << 0.0 << false << false;
    QTest::newRow("scale 0.5, inner reach") << 0.5 << 124.0 << 150.0 << true << true;
    QTest::newRow("scale 0.5, beyond the inner") << 0.5 << 124.5 << 150.0 << false << true;
    QTest::newRow("scale 0.5, outer reach") << 0.5 << 182.0 << 254.0 << false << true;
    QTest::newRow("scale 0.5, above the outer") << 0.5 << 1.0 << 254.5 << false << false;
    // The floor is not the lower limit: y 25 - 20 = 5 is below it but still on the display.
    QTest::newRow("below the floor, inside the display") << 1.0 << 10.0 << -20.0 << true << true;
    QTest::newRow("on the right edge: outside the display") << 1.0 << 0.0 << 10.0 << false << false;
    QTest::newRow("past the right edge") << 1.0 << -1.0 << 10.0 << false << false;
}

void TestCatCorner::zones()
{
    QFETCH(double, scale);
    QFETCH(double, left);
    QFETCH(double, above);
    // Hides the helper function inner() within this test. The name must match the column, because
    // QFETCH looks the column up by it.
    QFETCH(bool, inner);
    QFETCH(bool, outer);
    const Point p{screen.maxX() - left, floorY + above};
    QCOMPARE(DeskCatCorner::inInnerZone(p, screen, floorY, scale), inner);
    QCOMPARE(DeskCatCorner::inOuterZone(p, screen, floorY, scale), outer);
    // The last argument picks the zone: false asks for the inner one, true for the outer one.
    QCOMPARE(DeskCatCorner::pointerNearCorner(p, screen, floorY, scale, false), inner);
    QCOMPARE(DeskCatCorner::pointerNearCorner(p, screen, floorY, scale, true), outer);
}

// The horizontal limit lies between 190 and 200. Vertical distance counts both ways: 239 below the
// floor, y -214, is nearby although it is off the display, while 240 above is idle.
void TestCatCorner::peekReason_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("above");
    QTest::addColumn<QString>("reason");
    QTest::newRow("150 left, 100 above") << 150.0 << 100.0 << "nearby";
    QTest::newRow("200 left") << 200.0 << 100.0 << "idle";
    QTest::newRow("190 left, 239 below") << 190.0 << -239.0 << "nearby";
    QTest::newRow("240 above") << 10.0 << 240.0 << "idle";
    QTest::newRow("right of the display") << -5.0 << 0.0 << "idle";
}

void TestCatCorner::peekReason()
{
    QFETCH(double, left);
    QFETCH(double, above);
    QFETCH(QString, reason);
    const Point p{screen.maxX() - left, floorY + above};
    QCOMPARE(DeskCatCorner::rawValue(DeskCatCorner::peekReason(p, screen, floorY)), reason);
}

// Two conditions must hold. The pointer is near the right edge, where 24 is accepted and 30 is
// not, and the window's origin is at most 44 times the scale above the floor: y 25 + 44 = 69 at
// scale 1, y 25 + 88 = 113 at scale 2.
void TestCatCorner::acceptsDrop_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("originY");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("accepts");
    QTest::newRow("20 left, on the floor") << 20.0 << 25.0 << 1.0 << true;
    QTest::newRow("30 left, on the floor") << 30.0 << 25.0 << 1.0 << false;
    QTest::newRow("24 left, 44 above the floor") << 24.0 << 69.0 << 1.0 << true;
    QTest::newRow("45 above the floor") << 10.0 << 70.0 << 1.0 << false;
    QTest::newRow("scale 2: 88 above the floor") << 10.0 << 113.0 << 2.0 << true;
    QTest::newRow("past the right edge") << -1.0 << 25.0 << 1.0 << false;
}

void TestCatCorner::acceptsDrop()
{
    QFETCH(double, left);
    QFETCH(double, originY);
    QFETCH(double, scale);
    QFETCH(bool, accepts);
    const Point mouse{screen.maxX() - left, 120};
    QCOMPARE(DeskCatCorner::acceptsDrop(mouse, {1000, originY}, screen, workArea, scale), accepts);
}

// In the corner the drag area reaches half a window width past the right edge, 356 / 2 = 178;
// elsewhere it reaches a quarter, 89. A negative offset lowers the target only in the corner, 60 -
// 20 = 40.
void TestCatCorner::groundDrag_data()
{
    QTest::addColumn<Point>("target");
    QTest::addColumn<double>("verticalOffset");
    QTest::addColumn<Point>("mouse");
    QTest::addColumn<bool>("corner");
    QTest::addColumn<Point>("expectedTarget");
    QTest::addColumn<Rect>("area");
    const Rect cornerArea(0, 25, 178 + 1440, 875);
    const Rect plainArea(0, 25, 1440 + 89, 875);
    QTest::newRow("at the right edge, low")
        << Point{1100, 60} << -20.0 << Point{1430, 200} << true << Point{1100, 40} << cornerArea;
    QTest::newRow("a raised offset does not lift the target")
        << Point{1100, 60} << 30.0 << Point{1430, 200} << true << Point{1100, 60} << cornerArea;
    // The floor at 25 plus the window height of 272 gives 297, so 298 is one too high.
    QTest::newRow("pointer above the window height")
        << Point{1100, 60} << 0.0 << Point{1430, 298} << false << Point{1100, 60} << plainArea;
    QTest::newRow("pointer 25 left of the edge")
        << Point{1100, 60} << 0.0 << Point{1415, 200} << false << Point{1100, 60} << plainArea;
    // The target is 65 above the floor, and 45 even with the offset, so it misses the limit of 44
    // either way. Outside the corner the offset is not applied and 90 comes back.
    QTest::newRow("target too high") << Point{1100, 90} << -20.0 << Point{1430, 200} << false
                                     << Point{1100, 90} << plainArea;
}

void TestCatCorner::groundDrag()
{
    QFETCH(Point, target);
    QFETCH(double, verticalOffset);
    QFETCH(Point, mouse);
    QFETCH(bool, corner);
    QFETCH(Point, expectedTarget);
    QFETCH(Rect, area);
    const DeskCatCorner::GroundDrag drag =
        DeskCatCorner::groundDrag(target, verticalOffset, mouse, screen, workArea, {356, 272}, 1);
    QCOMPARE(drag.corner, corner);
    QCOMPARE(drag.target, expectedTarget);
    QCOMPARE(drag.area, area);
}

void TestCatCorner::areasAndOrigins()
{
    QCOMPARE(DeskCatCorner::dragArea(Rect(40, 25, 1000, 700), 356), Rect(40, 25, 1089, 700));
    // The window ends exactly at the right edge, 1440 - 356 = 1084, and stands on the floor.
    QCOMPARE(DeskCatCorner::peekOrigin({356, 272}, screen, workArea), (Point{1084, 25}));
    // Both tolerances at their limit: the window ends at 1083 + 356 = 1439, 1 short of the edge,
    // and stands 44 above the floor. The next two checks go half a point past each.
    QVERIFY(DeskCatCorner::reachedCorner(Rect(1083, 69, 356, 272), screen, workArea, 1));
    QVERIFY(!DeskCatCorner::reachedCorner(Rect(1082.5, 25, 356, 272), screen, workArea, 1));
    QVERIFY(!DeskCatCorner::reachedCorner(Rect(1084, 69.5, 356, 272), screen, workArea, 1));
}

void TestCatCorner::durations_data()
{
    using M = DeskCatCorner::Motion;
    using R = DeskCatCorner::Reason;
    QTest::addColumn<DeskCatCorner::Motion>("motion");
    QTest::addColumn<DeskCatCorner::Reason>("reason");
    QTest::addColumn<double>("duration");
    QTest::newRow("exit, return") << M::exit << R::reminderReturn << 2.65;
    QTest::newRow("exit, farewell") << M::exit << R::farewell << 2.95;
    QTest::newRow("peek, approach") << M::peek << R::approach << 1.46;
    QTest::newRow("peek, countdown") << M::peek << R::countdown << 2.85;
    QTest::newRow("peek, idle") << M::peek << R::idle << 3.7;
    QTest::newRow("peek, focusFinished") << M::peek << R::focusFinished << 3.7;
    QTest::newRow("enter, reminder") << M::enter << R::reminder << 1.05;
    QTest::newRow("enter, click") << M::enter << R::click << 1.8;
}

void TestCatCorner::durations()
{
    QFETCH(DeskCatCorner::Motion, motion);
    QFETCH(DeskCatCorner::Reason, reason);
    QFETCH(double, duration);
    const DeskCatCorner::Animation a(motion, reason, 100);
    QCOMPARE(a.duration, duration);
    // The deadline leaves 0.85 beyond the duration. For the first row that is 100 + 2.65 + 0.85 =
    // 103.5.
    QCOMPARE(a.deadline, 100 + duration + 0.85);
    QVERIFY(!a.withdrawing);
    QCOMPARE(a.watchesPointer(), reason == DeskCatCorner::Reason::approach);
}

// An approach peek holds once drawn and withdraws once; other motions neither
// hold nor withdraw.
void TestCatCorner::approachPeekHolds()
{
    DeskCatCorner::Animation a(DeskCatCorner::Motion::peek, DeskCatCorner::Reason::approach, 10);
    a.receivedFrame();
    // The frame removes the time limit, so the peek no longer runs out by itself and needs
    // withdraw to end it.
    QCOMPARE(a.deadline, INFINITY);
    QVERIFY(a.withdraw(20));
    // Withdrawing sets a fresh deadline, 20 + 1.8 = 21.8.
    QCOMPARE(a.deadline, 21.8);
    QVERIFY(!a.watchesPointer());
    QVERIFY(!a.withdraw(25));
    // A late frame must not bring back the endless deadline, or the withdrawn peek would never run
    // out.
    a.receivedFrame();
    QCOMPARE(a.deadline, 21.8);

    DeskCatCorner::Animation other(DeskCatCorner::Motion::peek, DeskCatCorner::Reason::nearby, 10);
    other.receivedFrame();
    QCOMPARE(other.deadline, 10 + 3.7 + 0.85);
    QVERIFY(!other.withdraw(20));
    QVERIFY(!other.withdrawing);
}

void TestCatCorner::payload()
{
    const DeskCatCorner::Animation a(DeskCatCorner::Motion::exit, DeskCatCorner::Reason::reminderReturn, 5);
    const QJsonObject body = a.payload({1000, 40}, {1084, 25});
    // QJsonObject returns its keys sorted, so this list is alphabetical. Comparing it whole also
    // catches an extra key.
    QCOMPARE(body.keys(), (QStringList{"fromX", "fromY", "id", "kind", "reason", "seconds"}));
    QCOMPARE(body["id"].toString(), a.id);
    QCOMPARE(body["kind"].toString(), "exit");
    // return is a C++ keyword and cannot name an enumerator, so the string differs from
    // reminderReturn.
    QCOMPARE(body["reason"].toString(), "return");
    QCOMPARE(body["seconds"].toDouble(), 2.65);
    // The first point minus the second: 1000 - 1084 = -84 across and 40 - 25 = 15 up.
    QCOMPARE(body["fromX"].toDouble(), -84.0);
    QCOMPARE(body["fromY"].toDouble(), 15.0);
    QCOMPARE(a.id.size(), 36);
    QVERIFY(a.id != DeskCatCorner::Animation(DeskCatCorner::Motion::exit, DeskCatCorner::Reason::idle, 5).id);
}

// The raw values the page reads, in case order.
void TestCatCorner::rawValues()
{
    // The loops cast the list index to the enum, so inserting or moving an enumerator breaks the
    // comparison even if its string is right.
    const QStringList reasons{"idle",          "nearby", "approach", "farewell", "countdown",
                              "focusFinished", "recall", "click",    "reminder", "return"};
    for (int i = 0; i < reasons.size(); ++i)
        QCOMPARE(DeskCatCorner::rawValue(DeskCatCorner::Reason(i)), reasons[i]);
    const QStringList motions{"exit", "peek", "enter"};
    for (int i = 0; i < motions.size(); ++i)
        QCOMPARE(DeskCatCorner::rawValue(DeskCatCorner::Motion(i)), motions[i]);
}

QTEST_APPLESS_MAIN(TestCatCorner)
#include "tst_catcorner.moc"
