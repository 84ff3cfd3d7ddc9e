// SPDX-License-Identifier: GPL-3.0-or-later
// Cats on the ground: bodies, ground positions with route memory, the per-tick push and the layering.
#include "pet/model/geometry/DeskCatGround.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "support/ControllerRig.h"
#include "support/FakeCompanion.h"

#include <QtTest>

// Each test builds its own ControllerRig, puts cat windows at chosen origins, and then either runs
// updateGround() for a tick or asks groundPosition() for one step. Results are read back from
// window origins, levels and the remembered route. Qt Test calls a slot ending in _data to fill a
// table, then runs the slot of the same name once per row. Screen y grows upwards, so a larger y
// means farther from the viewer.
class TestGroundUpdate : public QObject {
    Q_OBJECT
private slots:
    void mainCatAloneKeepsLevelThree();
    void nearerStaysFartherGivesWay();
    void draggedCatIsNeverMovedAndOnTop_data();
    void draggedCatIsNeverMovedAndOnTop();
    void layering_data();
    void layering();
    void displaysDoNotPushEachOther_data();
    void displaysDoNotPushEachOther();
    void routeSteps_data();
    void routeSteps();
    void dragForgetsTheRoute();
    void placementFindsAFreeSpot();
    void bodies_data();
    void bodies();
};

namespace {

// Shared by all placements that take a Rect from catSize; the companions' literal 356 by 272 has
// to match it, or overlaps and centres would shift.
const Size catSize{356, 272};

// Sets the full frame rather than the origin alone, so tests start from a known size as well as a
// known place, whatever the rig's start left behind.
MewlinController& startAt(ControllerRig& rig, Point origin)
{
    MewlinController& c = rig.start();
    c.primaryCat().panel()->setFrame(Rect(origin, catSize));
    return c;
}

Panel* mainWindow(MewlinController& c)
{
    return c.primaryCat().panel();
}

// The ground distance between two window origins.
double groundDistance(Point a, Point b)
{
    // Both origins go through DeskCatBody::ground() first, because a vertical screen point counts
    // for more on the ground than a horizontal one. Step limits are checked in this measure, not
    // in screen points.
    return distance(DeskCatBody::ground(a), DeskCatBody::ground(b));
}

// Half a point of rounding on each axis, measured on the ground.
const double pixelRounding = std::hypot(0.5, 0.5 / DeskCatBody::depthProjection);

// How deep the first cat's body sits in the discs of the second. The order matters: the first is
// the one expected to give way. Both optionals are dereferenced unchecked, so callers must pass
// cats that have a body at that moment.
double penetration(MewlinController& c, const QUuid& cat, const QUuid& other)
{
    // Held in a named local because the call below receives a pointer and a length into this list,
    // which must stay alive until it returns.
    const DeskCatBody::Discs discs = c.ground().groundBody(other, false)->discs();
    return DeskCatGround::penetration(*c.ground().groundBody(cat, false),
                                      {discs.constData(), size_t(discs.size())});
}

// A left-button mouse event on the cat's input view at a screen point.
void mouse(const DeskCat& cat, QEvent::Type type, Point p)
{
    // Points in the tests have y upwards, so they are converted to Qt's coordinates before the
    // panel's top-left corner is subtracted. Subtracting first would mix two opposite y axes.
    const QPointF global = QtScreens::coordinates().toQt(p);
    const QPointF local = global - QPointF(cat.panel()->geometry().topLeft());
    // The buttons argument is the state after the event, so it is empty for a release while a
    // press or move still reports the left button down.
    QMouseEvent event(type, local, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cat.input(), &event);
}

} // namespace

void TestGroundUpdate::mainCatAloneKeepsLevelThree()
{
    ControllerRig rig;
    MewlinController& c = startAt(rig, {800, 100});
    // Starts at a level the update does not assign in these tests, so that reading 3 afterwards
    // proves the update wrote it.
    mainWindow(c)->setLevel(9);
    c.ground().updateGround();
    QCOMPARE(mainWindow(c)->level(), 3);
    QCOMPARE(mainWindow(c)->frame().origin, (Point{800, 100}));
    // Nobody to stand aside for: movers place the cat themselves.
    QVERIFY(!c.ground().groundPosition(DeskCatProfile::primaryID, {900, 100}, Rect(0, 0, 1920, 1050),
                                       DeskGroundMotion::placement()));
}

void TestGroundUpdate::nearerStaysFartherGivesWay()
{
    ControllerRig rig;
    MewlinController& c = startAt(rig, {800, 100});
    // Four points higher on the screen: farther from the viewer, overlapping the main cat.
    FakeCompanion* companion = addCompanion(c, Rect(800, 104, 356, 272));
    const QUuid id = companion->profile().id;
    QVERIFY(penetration(c, id, DeskCatProfile::primaryID) > 5);

    int ticks = 0;
    // The tick cap keeps a push that never finishes from hanging the test; the penetration check
    // after the loop then reports the failure.
    while (penetration(c, id, DeskCatProfile::primaryID) > DeskCatGround::acceptance && ticks < 400) {
        const Point before = companion->window->frame().origin;
        c.ground().updateGround();
        ++ticks;
        // Checked on every tick, so a nearer cat that drifted and came back would still fail.
        QCOMPARE(mainWindow(c)->frame().origin, (Point{800, 100}));
        const Point after = companion->window->frame().origin;
        // A tick may move a cat 3.2 ground units. The allowance on top covers window origins
        // landing on whole points, half a point off on each axis.
        QVERIFY2(
            groundDistance(before, after) <= 3.2 + pixelRounding,
            qPrintable(QStringLiteral("tick %1 moved %2").arg(ticks).arg(groundDistance(before, after))));
        QVERIFY(after.y >= before.y); // away, up the screen
    }
    // Shows that the overlap was resolved gradually: a single jump to a free place would end the
    // loop after one tick.
    QVERIFY(ticks > 10);
    QVERIFY(penetration(c, id, DeskCatProfile::primaryID) <= DeskCatGround::acceptance);
    // The nearer cat is drawn in front.
    QCOMPARE(mainWindow(c)->level(), 4);
    QCOMPARE(companion->window->level(), 3);

    // Once free, nothing moves any more.
    const Point settled = companion->window->frame().origin;
    c.ground().updateGround();
    QCOMPARE(companion->window->frame().origin, settled);
}

void TestGroundUpdate::draggedCatIsNeverMovedAndOnTop_data()
{
    QTest::addColumn<bool>("mainDragged");
    QTest::newRow("main cat") << true;
    QTest::newRow("companion") << false;
}

// Runs the same checks with either cat held. In both rows depth alone would give the opposite
// result: the held main cat is farther than its companion, and the held companion at y 204 is
// farther than the main cat at y 200.
void TestGroundUpdate::draggedCatIsNeverMovedAndOnTop()
{
    QFETCH(bool, mainDragged);
    ControllerRig rig;
    MewlinController& c = startAt(rig, {800, 200});
    Panel* held = mainWindow(c);
    FakeCompanion* companion = nullptr;
    if (mainDragged) {
        // Lifted by the mouse; the companion stands four points nearer on the ground.
        const Point press = held->frame().origin + Point{190, 200};
        mouse(c.primaryCat(), QEvent::MouseButtonPress, press);
        // The move follows the press 30 points higher, which turns the press into a drag. The
        // events are delivered synchronously, so the body read next already reflects the lift.
        mouse(c.primaryCat(), QEvent::MouseMove, press + Point{0, 30});
        const std::optional<DeskCatBody> body = c.ground().groundBody(DeskCatProfile::primaryID, false);
        QVERIFY(body);
        // Placed from the body's origin and not the window's, since a lifted cat's window need not
        // be where the cat counts as standing. It must therefore come after the mouse events.
        companion = addCompanion(c, Rect(body->origin - Point{0, 4}, catSize));
    } else {
        // The dragged cat is farther, yet the main cat gives way.
        companion = addCompanion(c, Rect(800, 204, 356, 272));
        companion->cat().input()->pressed(false);
        // The fake gets its held position directly, equal to its window origin, instead of going
        // through mouse events as the main cat does.
        companion->heldAt = Point{800, 204};
        held = companion->window;
    }
    Panel* other = held == companion->window ? mainWindow(c) : companion->window;
    const QUuid heldID = mainDragged ? DeskCatProfile::primaryID : companion->profile().id;
    const QUuid otherID = mainDragged ? companion->profile().id : DeskCatProfile::primaryID;
    const Point heldAt = held->frame().origin;
    const double overlap = penetration(c, otherID, heldID);
    // Without an overlap at the start there would be nothing to push, and the loop's demand that
    // the other cat moves on each tick would fail for the wrong reason.
    QVERIFY(overlap > 0);
    for (int i = 0; i < 5; ++i) {
        const Point before = other->frame().origin;
        c.ground().updateGround();
        QCOMPARE(held->frame().origin, heldAt);
        // Five ticks cover at most about 16 ground units, and the overlap has to outlast them for
        // this to hold each time.
        QVERIFY(other->frame().origin != before);
        QVERIFY(groundDistance(before, other->frame().origin) <= 3.2 + pixelRounding);
        QCOMPARE(held->level(), 4);
        QCOMPARE(other->level(), 3);
    }
    // Movement alone could also go deeper into the held cat; a smaller penetration shows that the
    // direction is outwards.
    QVERIFY(penetration(c, otherID, heldID) < overlap);
}

// The level columns are the starting order, which decides between cats in one row. Different rows
// override it: 120 + 34 = 154 falls in row 30 and 110 + 34 = 144 in row 28, so the companion at
// 110 is nearer and comes forward from level 6 against 8.
void TestGroundUpdate::layering_data()
{
    QTest::addColumn<double>("mainY");
    QTest::addColumn<double>("companionY");
    QTest::addColumn<int>("mainLevel");      // before the update
    QTest::addColumn<int>("companionLevel"); // before the update
    QTest::addColumn<bool>("companionInFront");

    // Rows of 5 points on the floor line (y + 34): 101 and 104 share one.
    QTest::newRow("same row keeps the main cat in front") << 101.0 << 104.0 << 8 << 6 << false;
    QTest::newRow("same row keeps the companion in front") << 104.0 << 101.0 << 6 << 8 << true;
    // With equal rows and equal levels neither rule decides, and the main cat ends in front.
    QTest::newRow("same row and level: the list order") << 101.0 << 104.0 << 5 << 5 << false;
    QTest::newRow("companion lower by a row comes forward") << 120.0 << 110.0 << 8 << 6 << true;
    QTest::newRow("main cat lower by a row comes forward") << 100.0 << 200.0 << 3 << 4 << false;
}

void TestGroundUpdate::layering()
{
    QFETCH(double, mainY);
    QFETCH(double, companionY);
    QFETCH(int, mainLevel);
    QFETCH(int, companionLevel);
    QFETCH(bool, companionInFront);

    ControllerRig rig;
    MewlinController& c = startAt(rig, {100, mainY});
    // Far apart: nobody pushes.
    FakeCompanion* companion = addCompanion(c, Rect(1200, companionY, 356, 272));
    // Levels are set after both windows exist and right before the single update, so the update
    // sees exactly the order given by the row.
    mainWindow(c)->setLevel(mainLevel);
    companion->window->setLevel(companionLevel);
    c.ground().updateGround();
    QCOMPARE(companion->window->level(), companionInFront ? 4 : 3);
    QCOMPARE(mainWindow(c)->level(), companionInFront ? 3 : 4);
    // Our windows in back-to-front order follow the levels.
    const QList<Panel*> order = Panel::stackingOrder();
    QCOMPARE(order.indexOf(companion->window) > order.indexOf(mainWindow(c)), companionInFront);
}

void TestGroundUpdate::displaysDoNotPushEachOther_data()
{
    QTest::addColumn<bool>("twoDisplays");
    QTest::addColumn<uint32_t>("number");
    QTest::newRow("two displays side by side") << true << 1u;
    QTest::newRow("one wide display") << false << 1u;
    // A display without a number is no display to the desktop: nothing on it is pushed.
    QTest::newRow("two displays without numbers") << true << 0u;
}

// Both cats stand at the same y with centres 50 points apart. On one wide display the companion is
// the one that moves; with a border between them at x 1920 neither does.
void TestGroundUpdate::displaysDoNotPushEachOther()
{
    QFETCH(bool, twoDisplays);
    QFETCH(uint32_t, number);
    ControllerRig rig;
    // The number column matters only for two displays: 1 gives them the numbers 1 and 2, while 0
    // leaves both at 0. The wide display is number 1 regardless.
    if (twoDisplays)
        rig.screens.setScreens(
            {makeScreen(number, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050)),
             makeScreen(number ? 2 : 0, Rect(1920, 0, 1920, 1080), Rect(1920, 0, 1920, 1050))});
    else
        rig.screens.setScreens({makeScreen(1, Rect(0, 0, 3840, 1080), Rect(0, 0, 3840, 1050))});
    // Centres at x 1878 and 1928: either side of the border, overlapping on the ground.
    MewlinController& c = startAt(rig, {1700, 100});
    FakeCompanion* companion = addCompanion(c, Rect(1750, 100, 356, 272));
    for (int i = 0; i < 3; ++i)
        c.ground().updateGround();
    QCOMPARE(mainWindow(c)->frame().origin, (Point{1700, 100}));
    // One comparison serves all rows: the companion must be unmoved with two displays and must
    // have moved with one.
    QCOMPARE(companion->window->frame().origin == (Point{1750, 100}), twoDisplays);
}

void TestGroundUpdate::routeSteps_data()
{
    QTest::addColumn<bool>("walked");  // a first step of route 1 toward (406, 100.52) came before
    QTest::addColumn<Point>("window"); // where the window stands for the next step
    QTest::addColumn<int>("token");
    QTest::addColumn<Point>("toward");
    QTest::addColumn<Point>("expected"); // the main cat stands at (400, 100)

    // The target is 200 points away and the result 12, so one route step covers at most 12 ground
    // units.
    QTest::newRow("first step from the window")
        << false << Point{400, 100} << 1 << Point{600, 100} << Point{412, 100};
    // The window was put at the rounded step: the route goes on from the unrounded one.
    QTest::newRow("same route continues from the unrounded origin")
        << true << Point{406, 101} << 1 << Point{418, 100.52} << Point{418, 100.52};
    // Moved by something else: the step starts from the window and settles back toward the route line by
    // at most one unit.
    QTest::newRow("same route, window moved by something else")
        << true << Point{406, 103} << 1 << Point{418, 100.52} << Point{418, 102};
    QTest::newRow("another route restarts from the window")
        << true << Point{406, 101} << 2 << Point{418, 101} << Point{418, 101};
}

void TestGroundUpdate::routeSteps()
{
    QFETCH(bool, walked);
    QFETCH(Point, window);
    QFETCH(int, token);
    QFETCH(Point, toward);
    QFETCH(Point, expected);

    ControllerRig rig;
    MewlinController& c = startAt(rig, {400, 100});
    // Needed although it is 1000 points away: with no other cat around, groundPosition() returns
    // nothing. At this distance it does not bend the route.
    addCompanion(c, Rect(1400, 100, 356, 272));
    const QUuid main = DeskCatProfile::primaryID;
    const Rect area(0, 0, 1920, 1050);
    if (walked) {
        // Creates the memory that the walked rows depend on. The step is short enough to reach its
        // target, so the remembered origin is exactly (406, 100.52).
        const auto first = c.ground().groundPosition(main, {406, 100.52}, area, DeskGroundMotion::route(1));
        QVERIFY(first);
        QCOMPARE(first->x, 406.0);
        QCOMPARE(first->y, 100.52);
    }
    mainWindow(c)->setFrameOrigin(window);

    const auto origin = c.ground().groundPosition(main, toward, area, DeskGroundMotion::route(token));
    QVERIFY(origin);
    // Coordinates are compared one by one as doubles, for which QCOMPARE allows a tiny relative
    // difference.
    QCOMPARE(origin->x, expected.x);
    QCOMPARE(origin->y, expected.y);
    const std::optional<GroundLayering::GroundRoute> route = c.ground().route(main);
    QVERIFY(route);
    QCOMPARE(route->token, token);
    QCOMPARE(route->waypoint, toward);
    // The memory holds the unrounded result just returned, which the next step of the same route
    // compares with the window and continues from.
    QCOMPARE(route->origin, *origin);
    QCOMPARE(route->turnSide, 0.0);
    // The window is moved by the caller, not here.
    QCOMPARE(mainWindow(c)->frame().origin, window);
}

// Covers two ways route memory changes: a drag drops it for the dragged cat alone, while a push
// from updateGround() keeps it and moves its origin along.
void TestGroundUpdate::dragForgetsTheRoute()
{
    ControllerRig rig;
    MewlinController& c = startAt(rig, {400, 100});
    FakeCompanion* companion = addCompanion(c, Rect(800, 100, 356, 272));
    const QUuid main = DeskCatProfile::primaryID;
    GroundLayering& ground = c.ground();
    // Both are walking.
    const Rect area(0, 0, 1920, 1050);
    QVERIFY(ground.groundPosition(main, {600, 100}, area, DeskGroundMotion::route(3)));
    QVERIFY(ground.groundPosition(companion->profile().id, {900, 100}, area, DeskGroundMotion::route(4)));
    QVERIFY(ground.route(main));

    // Dragged into the companion: stops short of it.
    const auto origin = c.ground().groundPosition(main, {800, 100}, area, DeskGroundMotion::drag());
    QVERIFY(origin);
    // Strict on both sides: the cat has to make progress from 400, yet may not reach the
    // companion's own place at 800.
    QVERIFY(origin->x > 400 && origin->x < 800);
    QVERIFY(!ground.route(main));
    QVERIFY(ground.route(companion->profile().id));

    // A nudge keeps a companion's route memory on the window's new origin.
    companion->window->setFrame(Rect(450, 104, 356, 272));
    mainWindow(c)->setFrame(Rect(400, 100, 356, 272));
    c.ground().updateGround();
    QVERIFY(ground.route(companion->profile().id));
    // If the memory kept the old origin, the next step would take the push for a move made by
    // something else.
    QCOMPARE(ground.route(companion->profile().id)->origin, companion->window->frame().origin);
    QVERIFY(companion->window->frame().origin != (Point{450, 104}));
}

void TestGroundUpdate::placementFindsAFreeSpot()
{
    ControllerRig rig;
    MewlinController& c = startAt(rig, {800, 100});
    FakeCompanion* companion = addCompanion(c, Rect(100, 100, 356, 272));
    const auto origin = c.ground().groundPosition(companion->profile().id, {810, 100}, Rect(0, 0, 1920, 1050),
                                                  DeskGroundMotion::placement());
    QVERIFY(origin);
    QVERIFY(*origin != (Point{810, 100}));
    // The body is read from the window, so the window has to be moved to the answer before the
    // penetration can be measured.
    companion->window->setFrame(Rect(*origin, catSize));
    QVERIFY(penetration(c, companion->profile().id, DeskCatProfile::primaryID) < DeskCatGround::acceptance);

    // A cat outside the area is no obstacle.
    const auto outside = c.ground().groundPosition(companion->profile().id, {810, 100},
                                                   Rect(1000, 0, 900, 1050), DeskGroundMotion::placement());
    QVERIFY(outside);
    QCOMPARE(*outside, (Point{1000, 100}));
}

// Each cat has two answers: the body it has now, and the one with reservingLanding. They differ
// for a cat in transit, such as the corner animation or an emerging companion, which has no body
// yet but already claims its landing place.
void TestGroundUpdate::bodies_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("mainBody");
    QTest::addColumn<bool>("mainLanding"); // with reservingLanding
    QTest::addColumn<bool>("companionBody");
    QTest::addColumn<bool>("companionLanding");

    QTest::newRow("standing") << "" << true << true << true << true;
    QTest::newRow("study mode") << "study" << false << false << true << true;
    QTest::newRow("corner animation") << "cornerAnimation" << false << true << true << true;
    QTest::newRow("tucked in the corner") << "tucked" << false << false << false << false;
    QTest::newRow("tucked, revealed for a reminder") << "revealed" << true << true << true << true;
    QTest::newRow("companion emerging") << "emerging" << true << true << false << true;
}

void TestGroundUpdate::bodies()
{
    QFETCH(QString, state);
    QFETCH(bool, mainBody);
    QFETCH(bool, mainLanding);
    QFETCH(bool, companionBody);
    QFETCH(bool, companionLanding);

    ControllerRig rig;
    MewlinController& c = startAt(rig, {800, 100});
    FakeCompanion* companion = addCompanion(c, Rect(100, 100, 356, 272));
    if (state == u"study") {
        rig.ready();
        QVERIFY(rig.study());
    }
    if (state == u"cornerAnimation")
        c.corner().startCornerAnimation(DeskCatCorner::Motion::enter, DeskCatCorner::Reason::idle,
                                        std::nullopt, std::nullopt);
    if (state == u"tucked" || state == u"revealed") {
        rig.tuck();
        c.corner().setRevealsReminderCat(state == u"revealed");
        // Puts the window back at the standing place after tucking, since the revealed row goes on
        // to check that the body's origin is (800, 100).
        mainWindow(c)->setFrameOrigin({800, 100});
        companion->tucked = state == u"tucked";
    }
    if (state == u"emerging")
        companion->emerging = true;

    const QUuid id = companion->profile().id;
    QCOMPARE(c.ground().groundBody(DeskCatProfile::primaryID, false).has_value(), mainBody);
    QCOMPARE(c.ground().groundBody(DeskCatProfile::primaryID, true).has_value(), mainLanding);
    QCOMPARE(c.ground().groundBody(id, false).has_value(), companionBody);
    QCOMPARE(c.ground().groundBody(id, true).has_value(), companionLanding);

    // Rows without a main body skip this part, because the optional is dereferenced here without a
    // check.
    if (mainBody) {
        const DeskCatBody body = *c.ground().groundBody(DeskCatProfile::primaryID, false);
        QCOMPARE(body.origin, (Point{800, 100}));
        QCOMPARE(body.size, catSize);
        QVERIFY(!body.nest);
        // The nest counts only while the cat stands still with nothing out.
        rig.ready();
        // Preferences are read, changed and written back as a whole, so the nest is the one
        // setting that differs.
        DeskPreferences preferences = c.records().preferences();
        preferences.nest = DeskNest::oat;
        c.records().setPreferences(preferences);
        QVERIFY(c.ground().groundBody(DeskCatProfile::primaryID, false)->nest);
        c.toys().pickToy(DeskToy::yarn);
        QVERIFY(!c.ground().groundBody(DeskCatProfile::primaryID, false)->nest);
    }
    // Guards the comparison below, which would also pass if both sides were null.
    QVERIFY(mainWindow(c));
    QCOMPARE(c.ground().windowForCat(DeskCatProfile::primaryID), mainWindow(c));
    QCOMPARE(c.ground().windowForCat(id), companion->window);
    QVERIFY(!c.ground().windowForCat(QUuid::createUuid()));
}

// Supplies main() and the application object. The moc output is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestGroundUpdate)
#include "tst_groundupdate.moc"
