// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop loop: the timer's interval, click-through and the pointer target, the cursor hunt and the
// throttled activity reports.
#include "platform/qt/Panel.h"
#include "support/ControllerRig.h"
#include "support/FakeCompanion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QtTest>

// Drives the desktop loop of a real controller through fake screens, clock, input and page, then
// reads the result from the timer, the panel and the calls the page received. Tests with a data
// function run once per row, each on a fresh rig, so no state passes between rows. Most go through
// startReady, which puts the cat at a known place with idle input; after that a test moves the
// pointer or the clock and polls by hand instead of waiting for the timer. Screen points have y
// growing upwards, while points exchanged with the page are measured from the top of the panel.
class TestDesktopLoop : public QObject {
    Q_OBJECT
private slots:
    void interval_data();
    void interval();
    void suspendRemovesTimerAndResumeRecreatesIt();
    void stillPointerSlowsTheTimerUntilInput_data();
    void stillPointerSlowsTheTimerUntilInput();
    void clickThrough_data();
    void clickThrough();
    void cursorZone_data();
    void cursorZone();
    void cursorHuntPoint_data();
    void cursorHuntPoint();
    void cursorGripLetsGoWhenNotReplaceable();
    void activityReports_data();
    void activityReports();
    void companionsPolledInCatOrder();
};

namespace {

// Pointer positions are built from this origin plus a point in the panel. The height of 272 also
// gives the page's y: a panel y of 100 becomes 272 - 100 = 172.
const Rect petFrame(800, 100, 356, 272);
// Head and body ellipses of the cat, in panel points.
const QList<QList<double>> catAreas{{178, 150, 60, 50}, {178, 80, 90, 45}};

// Builds the nested arrays a page message carries as "hit". Four entries of each area are read
// without a length check, so a shorter area, such as the three-number head among the cursorZone
// rows, must not be passed in.
QJsonArray areasJson(const QList<QList<double>>& areas)
{
    QJsonArray list;
    for (const QList<double>& area : areas)
        list.append(QJsonArray{area[0], area[1], area[2], area[3]});
    return list;
}

// A started controller whose page is ready, its panel at `petFrame`, input idle.
MewlinController& startReady(ControllerRig& rig)
{
    MewlinController& c = rig.start();
    // The page has to be ready before it posts the frame with the cat's ellipses.
    rig.ready();
    c.primaryCat().panel()->setFrame(petFrame);
    rig.web()->post({{"type", "frame"}, {"hit", areasJson(catAreas)}});
    // Input that is not idle is enough to make the loop run fast, so without this the "at rest"
    // row of interval would not get its 0.1 s.
    c.loop().setInputIdle(true);
    return c;
}

// The cat catches the pointer held beside it (the page's catch at the pointer); the calls are forgotten.
void catchPointer(ControllerRig& rig, MewlinController& c)
{
    c.primaryCat().panel()->setIgnoresMouseEvents(false);
    // The pointer is a screen point, here (1100, 200), while huntCursor takes the same spot as a
    // point in the panel, (300, 100).
    rig.screens.pointer = petFrame.origin + Point{300, 100};
    c.cursorHunt().huntCursor({300, 100}, true, QStringLiteral("side"));
    // The page reports the catch with y from the top, so panel y 100 is 172 here.
    rig.web()->post({{"type", "cursorHuntCatch"}, {"token", 1}, {"x", 300}, {"y", 172}});
    rig.web()->scripts.clear();
}

// The payload of the last call `name` sent to the page.
std::optional<QJsonValue> lastPayload(const FakeWebView* web, const QString& name)
{
    const QList<QJsonValue> values = web->payloads(name);
    // nullopt means the page never got the call, which a caller can tell from a call whose payload
    // was a JSON null. It also keeps last() away from an empty list.
    if (values.isEmpty())
        return std::nullopt;
    return values.last();
}

} // namespace

// Each row lists state words that interval() applies from left to right, and the seconds the loop
// should then choose. The words can be combined to show which state wins over another.
void TestDesktopLoop::interval_data()
{
    QTest::addColumn<QStringList>("state");
    QTest::addColumn<double>("expected"); // seconds; 0 = no timer

    // In whole milliseconds this is 33, the interval the timer gets.
    const double fast = 1.0 / 30;
    QTest::newRow("at rest") << QStringList{} << 0.1;
    QTest::newRow("tablet sample remembered") << QStringList{"tablet"} << fast;
    QTest::newRow("input not idle") << QStringList{"inputBusy"} << fast;
    QTest::newRow("press or drag") << QStringList{"interacting"} << fast;
    QTest::newRow("status menu") << QStringList{"statusMenu"} << fast;
    QTest::newRow("toy") << QStringList{"toy"} << fast;
    QTest::newRow("keyboard skin") << QStringList{"keyboard"} << fast;
    QTest::newRow("walk") << QStringList{"patrol"} << fast;
    QTest::newRow("pull pointer") << QStringList{"pullPointer"} << fast;
    QTest::newRow("cursor grip") << QStringList{"grip"} << fast;
    QTest::newRow("corner animation") << QStringList{"cornerAnimation"} << fast;
    QTest::newRow("companion visible") << QStringList{"companionVisible"} << fast;
    // Hiding the cat slows the loop to 0.5 s and outranks the cat's own activity: in the next row
    // a tablet sample, a press and busy input together do not bring the fast rate back.
    QTest::newRow("cat hidden") << QStringList{"catHidden"} << 0.5;
    QTest::newRow("cat hidden while busy")
        << QStringList{"tablet", "catHidden", "interacting", "inputBusy"} << 0.5;
    // What can still be seen or awaited without the main cat keeps the loop fast: a visible
    // companion, a companion watching the corner, or a corner animation.
    QTest::newRow("cat hidden, companion visible") << QStringList{"catHidden", "companionVisible"} << fast;
    QTest::newRow("cat hidden, companion watches the corner")
        << QStringList{"catHidden", "companionWatches"} << fast;
    QTest::newRow("cat hidden, corner animation") << QStringList{"catHidden", "cornerAnimation"} << fast;
    // Suspension outranks every other state in these rows, including a visible companion, which
    // otherwise beats the hidden cat.
    QTest::newRow("suspended") << QStringList{"suspended"} << 0.0;
    QTest::newRow("suspended with everything going")
        << QStringList{"suspended", "companionVisible", "interacting"} << 0.0;
}

void TestDesktopLoop::interval()
{
    QFETCH(QStringList, state);
    QFETCH(double, expected);
    ControllerRig rig;
    MewlinController& c = startReady(rig);
    DesktopLoop& loop = c.loop();
    // A word without a branch fails the row, so a misspelt state cannot pass as a cat at rest.
    for (const QString& s : state) {
        if (s == u"tablet") {
            // A pen the tablet monitor reports, sent to the page by the loop.
            TabletEvent pen;
            pen.subtype = TabletEvent::Subtype::tabletPoint;
            pen.device = 9;
            pen.pressure = 0.5;
            pen.location = {10, 10};
            rig.globalInput.tablet(pen);
            loop.pollDesktop();
            // Checks that the sample really was remembered; otherwise the row could not show that
            // it is the cause of the fast rate.
            QVERIFY(c.tabletPen().remembersTablet());
            // Set again after the poll, so that the fast interval cannot come from busy input.
            loop.setInputIdle(true);
        } else if (s == u"inputBusy")
            loop.setInputIdle(false);
        else if (s == u"interacting")
            c.primaryCat().input()->pressed(true);
        else if (s == u"statusMenu")
            c.menus().setStatusMenuOpen(true);
        else if (s == u"toy")
            c.toys().pickToy(DeskToy::yarn);
        else if (s == u"keyboard")
            c.keyboard().pickKeyboard(DeskKeyboardSkin::amber);
        else if (s == u"patrol")
            c.mainCatState().beginWalk(QStringLiteral("walk"), {}, {});
        else if (s == u"pullPointer")
            rig.web()->post({{"type", "frame"}, {"hit", areasJson(catAreas)}, {"followsPullPointer", true}});
        else if (s == u"grip") {
            catchPointer(rig, c);
            // Without a grip the row would be testing a cat at rest.
            QVERIFY(c.cursorHunt().cursorGrip());
        } else if (s == u"cornerAnimation")
            c.corner().startCornerAnimation(DeskCatCorner::Motion::exit, DeskCatCorner::Reason::idle,
                                            std::nullopt, std::nullopt);
        else if (s == u"companionVisible")
            addCompanion(c, Rect(100, 100, 356, 272));
        else if (s == u"companionWatches") {
            // The companion's window is taken off the screen, so that watching the corner is the
            // one reason left for the fast rate; a visible companion would give it too.
            FakeCompanion* companion = addCompanion(c, Rect(100, 100, 356, 272));
            companion->window->orderOut();
            companion->watchesCorner = true;
        } else if (s == u"catHidden")
            c.visibility().setHidden(true);
        else if (s == u"suspended")
            loop.suspend();
        else
            QFAIL(qPrintable(s));
    }
    // Choose the interval anew once all the words have been applied.
    loop.refreshDesktopTimer();
    // Zero is stored as written in the rows, so the exact comparison holds. A suspended loop must
    // have neither an interval nor a timer object.
    if (expected == 0) {
        QVERIFY(!loop.desktopInterval());
        QVERIFY(!loop.timer());
        return;
    }
    // With no interval, -1 makes the comparison fail with both values printed instead of reading
    // an empty optional.
    QCOMPARE(loop.desktopInterval().value_or(-1), expected);
    QVERIFY(loop.timer());
    // The timer takes whole milliseconds: 1/30 s becomes 33, 0.1 s becomes 100 and 0.5 s becomes
    // 500.
    QCOMPARE(loop.timer()->interval(), qRound(expected * 1000));
    QCOMPARE(loop.timer()->timerType(), Qt::CoarseTimer);
    QVERIFY(loop.timer()->isActive());
}

void TestDesktopLoop::suspendRemovesTimerAndResumeRecreatesIt()
{
    ControllerRig rig;
    MewlinController& c = startReady(rig);
    DesktopLoop& loop = c.loop();
    loop.refreshDesktopTimer();
    // A QPointer turns null when its timer is deleted, so the checks below can look at the old
    // timer without touching freed memory.
    QPointer<const QTimer> first = loop.timer();
    QVERIFY(first);
    QCOMPARE(first->interval(), 100);

    // The same interval keeps the running timer.
    loop.refreshDesktopTimer();
    QCOMPARE(loop.timer(), first.data());

    c.setWorkspaceActive(false);
    QVERIFY(!loop.timer());
    QVERIFY(loop.isSuspended());
    // The loop may delete the old timer or merely stop it; what matters is that it no longer
    // ticks.
    QVERIFY(!first || !first->isActive());

    // Resuming clears the idle flag, so the loop starts fast.
    c.setWorkspaceActive(true);
    QVERIFY(!loop.isSuspended());
    QVERIFY(!loop.isInputIdle());
    QVERIFY(loop.timer());
    // 1000 / 30 rounded, the fast rate, although the loop was at 100 ms before it was suspended.
    QCOMPARE(loop.timer()->interval(), 33);
    QVERIFY(loop.timer()->isActive());

    // A changed interval replaces the timer.
    QPointer<const QTimer> fast = loop.timer();
    loop.setInputIdle(true);
    loop.refreshDesktopTimer();
    QVERIFY(loop.timer());
    QCOMPARE(loop.timer()->interval(), 100);
    // Compares with the QPointer and not a raw address: a new timer could be allocated where a
    // deleted one was, and the two would look the same. If the old one is gone, data() is null and
    // the new timer, checked above, differs from it.
    QVERIFY(loop.timer() != fast.data());
    QVERIFY(!fast || !fast->isActive());
}

// ruleInterval is the interval the loop picks from the cat's state, before a still pointer slows
// it further: 100 ms at rest, 500 ms when hidden.
void TestDesktopLoop::stillPointerSlowsTheTimerUntilInput_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("ruleInterval");
    QTest::newRow("resting") << false << 100;
    QTest::newRow("hidden") << true << 500;
}

// Follows the loop into its slow state and out again. Slowing needs a poll that finds the pointer
// where an earlier one left it; the loop then ticks once a second and registers a handler for
// input, which brings it back.
void TestDesktopLoop::stillPointerSlowsTheTimerUntilInput()
{
    QFETCH(bool, hidden);
    QFETCH(int, ruleInterval);
    ControllerRig rig;
    // Set before the controller starts, so the loop has input watching available from its first
    // tick.
    rig.globalInput.watchesActivity = true;
    MewlinController& c = startReady(rig);
    DesktopLoop& loop = c.loop();
    if (hidden)
        c.visibility().setHidden(true);
    c.visibility().updateVisibility();
    rig.globalInput.idleSeconds = 600;
    // Well away from the cat, whose panel covers x 800 to 1156 and y 100 to 372.
    rig.screens.pointer = Point(100, 700);
    // The first poll at this position gives the next one something to compare with, so the loop is
    // not slowed yet.
    loop.pollDesktop();
    // Idle is set after the poll, so that the check below sees the interval of the rule and not
    // the fast one.
    loop.setInputIdle(true);
    loop.refreshDesktopTimer();
    QCOMPARE(loop.timer()->interval(), ruleInterval);
    QVERIFY(rig.globalInput.activityHandlers.isEmpty());

    // A second later with the pointer where it was: slow ticks, input watched.
    rig.clock.advance(1.0);
    loop.pollDesktop();
    QCOMPARE(loop.timer()->interval(), 1000);
    // One handler, registered when the slow ticks begin; before that the list was empty.
    QCOMPARE(rig.globalInput.activityHandlers.size(), 1);

    // Input anywhere: a tick at once, which sees the pointer move, and no longer watched.
    rig.clock.advance(0.3);
    rig.screens.pointer = Point(140, 700);
    rig.globalInput.activity();
    // The reaction may come through the event loop and not inside activity() itself, so the check
    // keeps processing events until the handler is gone or the wait times out.
    QTRY_VERIFY(rig.globalInput.activityHandlers.isEmpty());
    if (!hidden)
        QCOMPARE(loop.lastMousePosition(), std::optional<Point>(Point(140, 700)));
    // Just an upper bound: after the wake-up the loop may be at its fast, resting or hidden
    // interval, and each of these is below the slow 1000 ms.
    QVERIFY(loop.timer()->interval() < 1000);

    // A pointer that keeps moving is never slowed.
    for (int i = 0; i < 3; ++i) {
        // The same one-second step that slowed the loop above; the 5 points of movement are the
        // difference.
        rig.clock.advance(1.0);
        rig.screens.pointer.x += 5;
        loop.pollDesktop();
        QVERIFY(loop.timer()->interval() < 1000);
        QVERIFY(rig.globalInput.activityHandlers.isEmpty());
    }
}

// The rows set an order of precedence. The click-through switch makes the panel ignore the mouse
// whatever else is going on, even a drag. Next, a press or drag keeps the panel receiving it.
// After that a companion in front takes the pointer, and only then does it matter whether the
// pointer is on the cat.
void TestDesktopLoop::clickThrough_data()
{
    QTest::addColumn<bool>("clickThrough");
    QTest::addColumn<bool>("interacting");
    QTest::addColumn<bool>("onCat");
    QTest::addColumn<QString>("companion"); // none, front (nearer, over the cat) or behind
    QTest::addColumn<bool>("ignores");
    QTest::addColumn<bool>("companionTarget");

    QTest::newRow("over the cat") << false << false << true << "none" << false << false;
    QTest::newRow("beside the cat") << false << false << false << "none" << true << false;
    QTest::newRow("companion in front steals the pointer")
        << false << false << true << "front" << true << true;
    QTest::newRow("companion behind does not") << false << false << true << "behind" << false << false;
    QTest::newRow("drag beside the cat") << false << true << false << "none" << false << false;
    QTest::newRow("drag under a companion") << false << true << true << "front" << false << false;
    QTest::newRow("click-through over the cat") << true << false << true << "none" << true << false;
    QTest::newRow("click-through during a drag") << true << true << true << "none" << true << false;
    QTest::newRow("click-through, companion not hit") << true << false << true << "front" << true << false;
}

void TestDesktopLoop::clickThrough()
{
    QFETCH(bool, clickThrough);
    QFETCH(bool, interacting);
    QFETCH(bool, onCat);
    QFETCH(QString, companion);
    QFETCH(bool, ignores);
    QFETCH(bool, companionTarget);

    ControllerRig rig;
    // The stored switch is read at start-up.
    rig.prefs().set(QStringLiteral("clickThrough"), clickThrough);
    // Started after the switch is stored, because a value written later would not be seen at
    // start-up.
    MewlinController& c = startReady(rig);
    QCOMPARE(c.mainCat().switches().clickThrough(), clickThrough);
    if (interacting)
        c.primaryCat().input()->pressed(true);
    Panel* panel = c.primaryCat().panel();
    FakeCompanion* other = nullptr;
    if (companion != u"none") {
        // Lower on the screen is nearer, so in front.
        const double y = companion == u"front" ? petFrame.origin.y - 20 : petFrame.origin.y + 20;
        // Same x and size as the cat, moved 20 points down (y 80) or up (y 120), so the two panels
        // overlap and just their depth differs.
        other = addCompanion(c, Rect(petFrame.origin.x, y, 356, 272));
        // The fake answers that it is hit wherever the pointer is, which leaves the decision to
        // the depth, the drag and the switch.
        other->hits = true;
    }
    // The first point is the centre of the head. The second is in the upper left of the panel,
    // outside both ellipses: for the head, 158 across against a radius of 60.
    const Point local = onCat ? Point{178, 150} : Point{20, 250};
    rig.screens.pointer = panel->frame().origin + local;
    // Start from the opposite of the expected value, so a poll that leaves the flag alone fails.
    panel->setIgnoresMouseEvents(!ignores);

    c.loop().pollDesktop();
    QCOMPARE(panel->ignoresMouseEvents(), ignores);
    if (other)
        QCOMPARE(other->pointerTarget, companionTarget);
}

// Points around a cat of two ellipses, the head first and the body second, each given as centre x,
// centre y and the two radii. Pairs of rows sit on either side of a limit, so a changed limit or
// comparison shows up as one failing row.
void TestDesktopLoop::cursorZone_data()
{
    QTest::addColumn<QList<QList<double>>>("areas");
    QTest::addColumn<Point>("local");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<bool>("near");

    // Head centred at (100, 150), 40 x 30; body at (100, 90), 60 x 40.
    const QList<QList<double>> areas{{100, 150, 40, 30}, {100, 90, 60, 40}};
    QTest::newRow("in the head") << areas << Point{100, 160} << 1.0 << "head" << false;
    // Inside the body: (40/60)² + (10/40)² is about 0.51, below 1. Being on either ellipse gives
    // "head", and a pointer on the cat is not near it.
    QTest::newRow("in the body counts as the head") << areas << Point{140, 80} << 1.0 << "head" << false;
    QTest::newRow("above the head") << areas << Point{150, 180} << 1.0 << "above" << true;
    // The limit is 150 + 0.77 × 30 = 173.1, so a y of 173 falls just short. At 50 to the side it
    // is also too close for "side", which leaves "body".
    QTest::newRow("above, not above 0.77 of the head") << areas << Point{150, 173} << 1.0 << "body" << false;
    // High enough for "above", but 208 - 100 = 108 to the side turns it into "side".
    QTest::newRow("above, 108 to the side is the side") << areas << Point{208, 190} << 1.0 << "side" << true;
    QTest::newRow("above but too high") << areas << Point{150, 391} << 1.0 << "above" << false;
    QTest::newRow("side") << areas << Point{170, 100} << 1.0 << "side" << true;
    QTest::newRow("side at 53") << areas << Point{153, 140} << 1.0 << "side" << true;
    QTest::newRow("side at 274") << areas << Point{374, 100} << 1.0 << "side" << true;
    QTest::newRow("side beyond 274") << areas << Point{375, 100} << 1.0 << "side" << false;
    // The drop is measured from the centre of the body: 90 - 110 = -20 is still near, and -21 in
    // the next row is not.
    QTest::newRow("side, 110 below") << areas << Point{200, -20} << 1.0 << "side" << true;
    QTest::newRow("side, more than 110 below") << areas << Point{200, -21} << 1.0 << "side" << false;
    // Outside both ellipses and 40 to the side, less than the 53 that counts as "side" two groups
    // up; "body" is the answer when neither "side" nor "above" applies.
    QTest::newRow("close beside is the body") << areas << Point{140, 140} << 1.0 << "body" << false;
    // Distances grow with the scale: 53 becomes 106 at double size, so 70 to the side is still too
    // close.
    QTest::newRow("double size: 70 beside is the body") << areas << Point{170, 140} << 2.0 << "body" << false;
    // 500 to the side would be too far at normal size, but the limit of 274 becomes 548 here.
    QTest::newRow("double size: far side is near") << areas << Point{600, 100} << 2.0 << "side" << true;
    // Without a usable head and body the answer is "body" and not near. With the full areas this
    // point, 200 to the side, would be "side" and near.
    QTest::newRow("one area") << QList<QList<double>>{{100, 150, 40, 30}} << Point{300, 100} << 1.0 << "body"
                              << false;
    QTest::newRow("head of three numbers") << QList<QList<double>>{{100, 150, 40}, {100, 90, 60, 40}}
                                           << Point{300, 100} << 1.0 << "body" << false;
}

void TestDesktopLoop::cursorZone()
{
    QFETCH(QList<QList<double>>, areas);
    QFETCH(Point, local);
    QFETCH(double, scale);
    QFETCH(QString, zone);
    QFETCH(bool, near);
    QCOMPARE(DesktopLoop::cursorZone(local, areas, scale), zone);
    // Gets the row's zone and not the one computed above, so a wrong zone does not also upset this
    // check.
    QCOMPARE(DesktopLoop::cursorNear(local, zone, areas, scale), near);
}

// A point is sent when the pointer has moved at least 0.75, or when the zone or the replaceable
// flag changes, even for a pointer that stands still.
void TestDesktopLoop::cursorHuntPoint_data()
{
    QTest::addColumn<Point>("move");
    QTest::addColumn<bool>("replaceable");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<bool>("sent");

    QTest::newRow("still") << Point{0, 0} << true << "side" << false;
    QTest::newRow("moved 0.74") << Point{0.74, 0} << true << "side" << false;
    // The distance is the straight line, √(0.25 + 0.2401) ≈ 0.70, below 0.75; adding the two parts
    // would give 0.99 and send it.
    QTest::newRow("moved 0.7 across") << Point{0.5, 0.49} << true << "side" << false;
    QTest::newRow("moved 0.75") << Point{0, 0.75} << true << "side" << true;
    QTest::newRow("zone changed") << Point{0, 0} << true << "above" << true;
    QTest::newRow("replaceable changed") << Point{0, 0} << false << "side" << true;
}

void TestDesktopLoop::cursorHuntPoint()
{
    QFETCH(Point, move);
    QFETCH(bool, replaceable);
    QFETCH(QString, zone);
    QFETCH(bool, sent);

    ControllerRig rig;
    CursorHunt& hunt = startReady(rig).cursorHunt();
    const Point start{100, 100};
    // The first point is sent whatever its position and becomes the reference for the moves that
    // follow.
    hunt.huntCursor(start, true, QStringLiteral("side"));
    const auto first = lastPayload(rig.web(), QStringLiteral("cursorHuntPoint"));
    QVERIFY(first);
    // x as is, y from the top of the panel.
    QCOMPARE(first->toObject(), (QJsonObject{{"x", 100},
                                             {"y", 172},
                                             {"replaceable", true},
                                             {"scale", 1},
                                             {"zone", "side"},
                                             // the cat stands in the middle of the room it could leap into
                                             {"viewportAnchorX", 0.5}}));
    // Forget the first point, or the check after the next move would find that one.
    rig.web()->scripts.clear();

    hunt.huntCursor(start + move, replaceable, zone);
    QCOMPARE(rig.web()->calls().contains(QStringLiteral("cursorHuntPoint")), sent);
    rig.web()->scripts.clear();

    // What was sent is what the next move is measured from: half a point beyond it, away from the point
    // not sent, sends nothing.
    const Point from = sent ? start + move : start;
    const Point other = sent ? start : start + move;
    const double gap = distance(from, other);
    // For the move of 0.74, which is not sent, the probe is (99.5, 100): 0.5 from the start but
    // 1.24 from the unsent point, so a wrong reference would send it. For the move of 0.75, which
    // is sent, it is (100, 101.25), 0.5 beyond the sent point. When nothing moved there is no
    // direction and a division by zero, so a fixed step is taken.
    const Point probe = gap > 0 ? from + (from - other) * (0.5 / gap) : from + Point{0.5, 0};
    hunt.huntCursor(probe, replaceable, zone);
    QVERIFY(!rig.web()->calls().contains(QStringLiteral("cursorHuntPoint")));
}

void TestDesktopLoop::cursorGripLetsGoWhenNotReplaceable()
{
    ControllerRig rig;
    MewlinController& c = startReady(rig);
    CursorHunt& hunt = c.cursorHunt();
    catchPointer(rig, c);
    QVERIFY(hunt.cursorGrip());
    // The pointer is now 200 points from the catch, yet distance alone does not end the grip.
    hunt.huntCursor({100, 100}, true, QStringLiteral("side"));
    QVERIFY(hunt.cursorGrip());
    QVERIFY(!rig.web()->calls().contains(QStringLiteral("cancelCursorHunt")));

    hunt.huntCursor({100, 100}, false, QStringLiteral("side"));
    QVERIFY(!hunt.cursorGrip());
    // The first point comes from the replaceable call above. Losing the flag then cancels the hunt
    // before the new point is sent, and the order matters to this check. catchPointer cleared the
    // earlier calls, so these are all that followed the catch.
    const QStringList expected{"cursorHuntPoint", "cancelCursorHunt", "cursorHuntPoint"};
    QCOMPARE(rig.web()->calls(), expected);
}

// Reports are held back until 0.1 s after the last one, with or without a button held. A hunt that
// has just ended lifts this, so that the report goes out at the next poll, here after 0.01 s.
void TestDesktopLoop::activityReports_data()
{
    QTest::addColumn<QString>("pointer"); // beside the cat, or while a button is held, or on its head
    QTest::addColumn<bool>("wasHunting");
    QTest::addColumn<double>("after");
    QTest::addColumn<bool>("reported");

    QTest::newRow("idle pointer, 0.09 s") << "beside" << false << 0.09 << false;
    QTest::newRow("idle pointer, 0.1 s") << "beside" << false << 0.1 << true;
    QTest::newRow("hunt ended, at once") << "beside" << true << 0.01 << true;
    QTest::newRow("button held, 0.09 s") << "button" << false << 0.09 << false;
    QTest::newRow("button held, 0.1 s") << "button" << false << 0.1 << true;
    QTest::newRow("button held after a hunt, at once") << "button" << true << 0.01 << true;
    QTest::newRow("on the head, 0.05 s") << "head" << false << 0.05 << false;
    QTest::newRow("on the head after a hunt, at once") << "head" << true << 0.01 << true;
}

void TestDesktopLoop::activityReports()
{
    QFETCH(QString, pointer);
    QFETCH(bool, wasHunting);
    QFETCH(double, after);
    QFETCH(bool, reported);

    ControllerRig rig;
    DesktopLoop& loop = startReady(rig).loop();
    // On the head this is (978, 250), the centre of its ellipse; otherwise it is (500, 150), 300
    // points left of the panel.
    rig.screens.pointer = petFrame.origin + (pointer == u"head" ? Point{178, 150} : Point{-300, 50});
    loop.pollDesktop();
    // The first poll reports at once, which gives the throttle a known starting time.
    QCOMPARE(loop.lastInputReport(), rig.clock.uptime());

    // Stands for a previous tick that was hunting, so the next poll sees the hunt as ended when
    // the pointer calls for none.
    loop.setPointerHunting(wasHunting);
    rig.globalInput.buttons = pointer == u"button" ? 1 : 0;
    const double last = loop.lastInputReport();
    rig.clock.advance(after);
    loop.pollDesktop();
    // A report moves the time to the present; a held-back one must leave it untouched, or the wait
    // would start over with each poll.
    QCOMPARE(loop.lastInputReport(), reported ? rig.clock.uptime() : last);
}

void TestDesktopLoop::companionsPolledInCatOrder()
{
    // Only the first companion that watches the corner of the pointer's display owns the approach.
    ControllerRig rig;
    // Two displays side by side, meeting at x 1920, so the pointer's x tells which one it is on.
    rig.screens.setScreens({makeScreen(1, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050)),
                            makeScreen(2, Rect(1920, 0, 1920, 1080), Rect(1920, 0, 1920, 1050))});
    MewlinController& c = startReady(rig);
    FakeCompanion* first = addCompanion(c, Rect(100, 100, 356, 272), QStringLiteral("一"));
    FakeCompanion* second = addCompanion(c, Rect(400, 100, 356, 272), QStringLiteral("二"));
    FakeCompanion* third = addCompanion(c, Rect(2400, 100, 356, 272), QStringLiteral("三"));
    for (FakeCompanion* companion : {first, second, third}) {
        companion->watchesCorner = true;
        // The windows are off the screen, as for companions that wait in the corner; ownership
        // must not depend on their being visible.
        companion->window->orderOut();
    }
    first->onScreen = rig.screens.list[0];
    second->onScreen = rig.screens.list[0];
    third->onScreen = rig.screens.list[1];

    // On the second display, where just the third companion watches, although it comes last in the
    // list.
    rig.screens.pointer = {2500, 500};
    c.loop().pollDesktop();
    QVERIFY(!first->ownsApproach);
    QVERIFY(!second->ownsApproach);
    QVERIFY(third->ownsApproach);

    // In the corner of the first display, which two companions watch: the earlier one gets the
    // approach and the third has to give it up.
    rig.screens.pointer = {1900, 20};
    c.loop().pollDesktop();
    QVERIFY(first->ownsApproach);
    QVERIFY(!second->ownsApproach);
    QVERIFY(!third->ownsApproach);

    // Outside every display nobody does.
    rig.screens.pointer = {-50, 20};
    c.loop().pollDesktop();
    QVERIFY(!first->ownsApproach && !second->ownsApproach && !third->ownsApproach);

    // The cat list decides: with the second ahead of the first in it, the second owns the approach.
    DeskSettingsModel* settings = c.records().settings();
    // A copy of the list: swapping entries in it changes nothing until setCats hands it back.
    QList<DeskCatProfile> cats = settings->cats();
    const auto at = [&](const FakeCompanion* companion) {
        // Gives the position of the companion's profile, matched by id. An id not in the list
        // would give cats.size(), which is out of range for swapItemsAt, so both companions have
        // to be in the settings.
        return std::find_if(cats.cbegin(), cats.cend(),
                            [&](const DeskCatProfile& cat) { return cat.id == companion->profile().id; }) -
               cats.cbegin();
    };
    cats.swapItemsAt(at(first), at(second));
    settings->setCats(cats);
    // The same position at which the first companion won, so the changed result comes from the
    // order of the list.
    rig.screens.pointer = {1900, 20};
    c.loop().pollDesktop();
    QVERIFY(!first->ownsApproach);
    QVERIFY(second->ownsApproach);
    QVERIFY(!third->ownsApproach);
}

// The moc output for the class above has to be included in this .cpp, since the class is not
// declared in a header that moc would handle separately.
QTEST_MAIN(TestDesktopLoop)
#include "tst_desktoploop.moc"
