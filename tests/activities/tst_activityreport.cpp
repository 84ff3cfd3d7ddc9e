// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop-activity report: when input counts as idle, what counts as activity, when the page hears
// about it; and the idle desktop's loop slowing down.
#include "activities/model/DeskActivityReport.h"
#include "support/ControllerRig.h"

#include <QTimer>
#include <QtTest>

using State = DeskActivityReport::State;

// Checks how one desktop report is judged and how a pointer position becomes a direction, both
// through data tables, then sees the same idle rules at work in a controller driven by a rig. Qt
// Test calls a _data slot first and then its test slot once per row, so the tables hold inputs and
// expected values while the slots call and compare. The last test polls by hand with a set
// pointer, idle time and clock, and reads the loop's timer interval to see the idle state take
// effect.
class TestActivityReport : public QObject {
    Q_OBJECT
private slots:
    void report_data();
    void report();
    void pointerDirection_data();
    void pointerDirection();
    void idleInputSlowsTheLoopAndAMoveSpeedsItUp();
};

void TestActivityReport::report_data()
{
    // QFETCH in report() finds a column by name and type, and a row fills the columns in the order
    // added here, so a changed column must be changed in all three places.
    QTest::addColumn<State>("previous");
    QTest::addColumn<Point>("mouse");
    QTest::addColumn<double>("idle"); // system idle seconds
    QTest::addColumn<bool>("hunting");
    QTest::addColumn<bool>("awake");
    QTest::addColumn<QString>("expected"); // moved, active, inputIdle, send, refreshTimer as 0/1

    const Point here{500, 300};
    // The fields are last mouse position, input idle, pointer hunting and time of the last
    // interaction. That time is 10 and the report comes at 20, so report() can tell a kept time
    // from a new one.
    const State resting{here, false, false, 10};
    const State idle{here, true, false, 10};
    // at 20 s throughout
    QTest::newRow("first report counts as a move") << State{} << here << 9.0 << false << true << "11010";
    // refreshTimer is 1 just where input idle differs from the previous state. Here the missing
    // position makes a move, which ends idle despite 9 s without input.
    QTest::newRow("first report ends idle")
        << State{std::nullopt, true, false, 0} << here << 9.0 << false << true << "11011";
    // The distance counts, not the single axes: sqrt(0.75² + 1²) = 1.25 is a move although neither
    // axis reaches 1.2.
    QTest::newRow("move of 1.25 pt") << resting << here + Point{0.75, 1.0} << 9.0 << false << true << "11010";
    QTest::newRow("move of 1.2 pt is none")
        << resting << here + Point{1.2, 0} << 1.0 << false << true << "00000";
    QTest::newRow("still, 2.9 s without input") << resting << here << 2.9 << false << true << "00000";
    QTest::newRow("still, 3 s without input: idle") << resting << here << 3.0 << false << true << "00101";
    QTest::newRow("idle stays idle") << idle << here << 60.0 << false << true << "00100";
    // Fresh input without a move ends idle, but the page is not told while the cat is awake; the
    // next row has it asleep.
    QTest::newRow("key press while idle") << idle << here << 0.1 << false << true << "01001";
    QTest::newRow("key press, cat asleep: page hears") << resting << here << 0.1 << false << false << "01010";
    QTest::newRow("quiet, cat asleep: nothing") << resting << here << 1.0 << false << false << "00000";
    // A change of hunting is sent both when it starts and when it ends, though nothing moved; the
    // timer is left alone.
    QTest::newRow("hunt starts") << resting << here << 1.0 << true << true << "00010";
    QTest::newRow("hunt ends") << State{here, false, true, 10} << here << 1.0 << false << true << "00010";
    // A move outweighs the idle time: a still pointer with the same 60 s stays idle.
    QTest::newRow("move ends idle") << idle << here + Point{-40, 0} << 60.0 << false << true << "11011";
}

void TestActivityReport::report()
{
    QFETCH(State, previous);
    QFETCH(Point, mouse);
    QFETCH(double, idle);
    QFETCH(bool, hunting);
    QFETCH(bool, awake);
    QFETCH(QString, expected);

    const DeskActivityReport::Result r =
        DeskActivityReport::report(previous, 20, mouse, idle, hunting, awake);
    const QString got = QString("%1%2%3%4%5")
                            .arg(int(r.moved))
                            .arg(int(r.active))
                            .arg(int(r.state.inputIdle))
                            .arg(int(r.send))
                            .arg(int(r.refreshTimer));
    QCOMPARE(got, expected);
    QCOMPARE(r.state.pointerHunting, hunting);
    // A move is an interaction and becomes the reference of the next one; anything else keeps both.
    QCOMPARE(r.state.lastInteractionAt, r.moved ? 20.0 : previous.lastInteractionAt);
    QCOMPARE(r.state.lastMousePosition, r.moved ? std::optional(mouse) : previous.lastMousePosition);
}

void TestActivityReport::pointerDirection_data()
{
    QTest::addColumn<Point>("mouse");
    QTest::addColumn<double>("scale");
    QTest::addColumn<Point>("expected");

    // The panel at (1000, 100), 356 x 272 at scale 1; its reference point is (1178, 249.6).
    QTest::newRow("at the reference point") << Point{1178, 249.6} << 1.0 << Point{0, 0};
    // 97.9 pt gives 0.5, so one unit is 195.8 pt across.
    QTest::newRow("half a unit right") << Point{1178 + 97.9, 249.6} << 1.0 << Point{0.5, 0};
    QTest::newRow("far above: one unit up") << Point{1178, 2000} << 1.0 << Point{0, 1};
    // About ten units each way (1958 / 195.8 = 10). The vector is shortened to length 1; limiting
    // each axis by itself would give (1, 1).
    QTest::newRow("diagonal: on the unit circle")
        << Point{1178 + 1958, 249.6 + 1741} << 1.0 << Point{std::sqrt(0.5), std::sqrt(0.5)};
}

void TestActivityReport::pointerDirection()
{
    QFETCH(Point, mouse);
    QFETCH(double, scale);
    QFETCH(Point, expected);
    const Point d = DeskActivityReport::pointerDirection(mouse, Rect(1000, 100, 356, 272), scale);
    QVERIFY2(std::abs(d.x - expected.x) < 1e-3 && std::abs(d.y - expected.y) < 1e-3,
             qPrintable(QString("(%1, %2)").arg(d.x).arg(d.y)));
}

void TestActivityReport::idleInputSlowsTheLoopAndAMoveSpeedsItUp()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    c.primaryCat().panel()->setFrame(Rect(800, 100, 356, 272));
    rig.screens.pointer = {300, 600};
    // Past the 3 s at which a still pointer counts as idle, so only the first poll's move keeps
    // the interval at 33 ms.
    rig.globalInput.idleSeconds = 5;

    c.loop().pollDesktop(); // the first report takes the pointer as a move
    QVERIFY(!c.loop().isInputIdle());
    QCOMPARE(c.loop().timer()->interval(), 33);
    rig.clock.advance(0.1);
    // The pointer is where the last poll saw it, so the 5 s now count and the interval grows to
    // 100 ms.
    c.loop().pollDesktop();
    QVERIFY(c.loop().isInputIdle());
    QCOMPARE(c.loop().timer()->interval(), 100);

    rig.screens.pointer = {340, 600};
    rig.globalInput.idleSeconds = 0;
    rig.clock.advance(0.1);
    c.loop().pollDesktop();
    QVERIFY(!c.loop().isInputIdle());
    QCOMPARE(c.loop().timer()->interval(), 33);
    QCOMPARE(c.mainCatState().lastInteractionAt(), rig.clock.uptime());
}

QTEST_MAIN(TestActivityReport)
#include "tst_activityreport.moc"
