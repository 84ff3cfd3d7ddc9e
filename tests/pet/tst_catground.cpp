// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/geometry/DeskCatGround.h"

#include <QtTest>

#include <array>
#include <cmath>
#include <vector>

using Discs = std::vector<DeskCatBody::Disc>;

// Checks how a cat's window finds room among discs that stand for other cats and nests: clamping
// to an area, measuring overlap, choosing a place, easing apart, and walking with a detour. Two
// coordinate systems meet here. Window origins are screen points, while discs lie on a ground
// plane whose depth shows on screen at 0.36 of its length. Many rows rest on one distance: two
// front discs of radius 34 are in exact contact at 34 + 34 + 2 = 70 ground units.
class TestCatGround : public QObject {
    Q_OBJECT
private slots:
    void bounded_data();
    void bounded();
    void penetration_data();
    void penetration();
    void placementOrder_data();
    void placementOrder();
    void nudge_data();
    void nudge();
    void sweepHeadOn();
    void sweepGrazing();
    void sweepWithoutObstacles();
    void advanceSide_data();
    void advanceSide();
};

namespace {

// Many expected numbers depend on this size: clamping subtracts 356 and 272 from the far edges of
// the area.
const Size catSize{356, 272};
const Rect wide(0, 0, 4000, 3000);

DeskCatBody cat(Point origin, double lift = 0, bool nest = false)
{
    return DeskCatBody{origin, catSize, 1, 0, 0, lift, nest};
}

// Copies the discs into the vector type that the geometry calls take, so a second cat can serve as
// the obstacle.
Discs discsOf(const DeskCatBody& body)
{
    const DeskCatBody::Discs d = body.discs();
    return Discs(d.begin(), d.end());
}

Discs catAt(Point origin)
{
    return discsOf(cat(origin));
}

// Ground length of a screen offset.
double groundLength(Point screenOffset)
{
    // Undoes the foreshortening: 1.152 points straight up the screen are 1.152 / 0.36 = 3.2 units
    // on the ground.
    return std::hypot(screenOffset.x, screenOffset.y / 0.36);
}

bool near(Point a, Point b, double tolerance = 1e-6)
{
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

} // namespace

void TestCatGround::bounded_data()
{
    QTest::addColumn<Point>("origin");
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<Point>("expected");
    const Rect r(100, 50, 1000, 800);
    QTest::newRow("inside") << Point{300, 200} << r << Point{300, 200};
    QTest::newRow("left and below") << Point{-20, 0} << r << Point{100, 50};
    // The far limits leave room for the window: 100 + 1000 - 356 = 744 and 50 + 800 - 272 = 578.
    QTest::newRow("right and above") << Point{900, 700} << r << Point{744, 578};
    // The far limits, 300 - 356 = -56 and 150 - 272 = -122, fall below the near ones, so the order
    // of the two clamps decides the answer.
    QTest::newRow("rect narrower and lower: lower bound wins")
        << Point{500, 500} << Rect(100, 50, 200, 100) << Point{100, 50};
}

void TestCatGround::bounded()
{
    QFETCH(Point, origin);
    QFETCH(Rect, rect);
    QFETCH(Point, expected);
    QCOMPARE(DeskCatGround::bounded(origin, catSize, rect), expected);
}

void TestCatGround::penetration_data()
{
    QTest::addColumn<double>("lift");
    QTest::addColumn<double>("gap"); // ground x from the body's front disc to the obstacle centre
    QTest::addColumn<bool>("obstacleIsNest");
    QTest::addColumn<double>("expected");
    // The obstacle has radius 10 unless it is a nest disc (radius 62, height 0...18).
    QTest::newRow("no overlap") << 0.0 << 60.0 << false << 0.0;
    // The front disc has radius 34, so contact is at 34 + 10 + 2 = 46. Exactly there the depth is
    // 0, and at 43 it is 3.
    QTest::newRow("exact contact, r1 + r2 + 2 apart") << 0.0 << 46.0 << false << 0.0;
    QTest::newRow("3 deep") << 0.0 << 43.0 << false << 3.0;
    // With the centres on top of each other the whole contact distance is the depth: 34 + 62 + 2 =
    // 98.
    QTest::newRow("nest under the body") << 0.0 << 0.0 << true << 98.0;
    // A lift of 1 already clears the nest, although the nest's disc is 18 high.
    QTest::newRow("lifted body over a nest") << 1.0 << 0.0 << true << 0.0;
}

void TestCatGround::penetration()
{
    QFETCH(double, lift);
    QFETCH(double, gap);
    QFETCH(bool, obstacleIsNest);
    QFETCH(double, expected);
    const DeskCatBody body = cat({1000, 1000}, lift);
    // The obstacle is placed from the body's own front disc, so the gap is a ground distance and
    // does not depend on where that disc lies in the window.
    const DeskCatBody::Disc front = body.discs()[0];
    DeskCatBody::Disc obstacle{front.center + Point{gap, 0}, 10, 0, 100};
    if (obstacleIsNest)
        obstacle = DeskCatBody::Disc{front.center + Point{gap, 0}, 62, 0, 18};
    QCOMPARE(DeskCatGround::penetration(body, Discs{obstacle}), expected);
    QCOMPARE(DeskCatGround::penetration(body, Discs{}), 0.0);
}

// The answer of `placement` for a body wanting (1000, 1000) with an identical
// cat standing near it, as the ring distance and the direction index it was
// found at: 0 (0,-1), 1 (0,1), 2 (1,-.75), 3 (-1,-.75), 4 (1,.75), 5 (-1,.75),
// 6 (1,0), 7 (-1,0); ring 0 is the bounded target itself.
void TestCatGround::placementOrder_data()
{
    QTest::addColumn<Point>("other"); // the other cat's window origin
    QTest::addColumn<Rect>("area");
    QTest::addColumn<double>("limit");
    QTest::addColumn<int>("ring");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("free");

    QTest::newRow("no obstacle") << Point{3000, 2000} << wide << 320.0 << 0 << 0 << true;
    // Direction 2 at ring 72 means 72 right and 54 back on the ground. On screen 54 becomes 54 *
    // 0.36 = 19.44 up, so the answer is (1072, 1019.44).
    QTest::newRow("twin on the target") << Point{1000, 1000} << wide << 320.0 << 72 << 2 << true;
    QTest::newRow("twin 20 right") << Point{1020, 1000} << wide << 320.0 << 48 << 3 << true;
    QTest::newRow("twin 20 left") << Point{980, 1000} << wide << 320.0 << 48 << 2 << true;
    QTest::newRow("twin 30 higher") << Point{1000, 1030} << wide << 320.0 << 64 << 4 << true;
    QTest::newRow("twin 30 lower") << Point{1000, 970} << wide << 320.0 << 64 << 2 << true;
    QTest::newRow("twin 60 right, 5 higher") << Point{1060, 1005} << wide << 320.0 << 8 << 5 << true;
    QTest::newRow("twin 60 left, 5 lower") << Point{940, 995} << wide << 320.0 << 8 << 2 << true;
    // x is clamped to 1000 throughout, which leaves diagonal tries only three quarters of the ring
    // as vertical distance. Straight up gets the full 160 and comes before straight down.
    QTest::newRow("area as wide as the window: up before down")
        << Point{1000, 1000} << Rect(1000, 0, 356, 3000) << 320.0 << 160 << 0 << true;
    // y is clamped to 1000, so directions 2, 4 and 6 give the same point at ring 72, (1072, 1000).
    // The row fixes the point, not which of them was tried.
    QTest::newRow("area as high as the window: right before left")
        << Point{1000, 1000} << Rect(0, 1000, 4000, 272) << 320.0 << 72 << 6 << true;
    // No ring up to 16 is free, so the answer is the candidate with the least overlap rather than
    // the target.
    QTest::newRow("limit 16: the least overlapping") << Point{1000, 1000} << wide << 16.0 << 16 << 2 << false;
    QTest::newRow("limit under 8: the target") << Point{1000, 1000} << wide << 7.0 << 0 << 0 << false;
}

void TestCatGround::placementOrder()
{
    QFETCH(Point, other);
    QFETCH(Rect, area);
    QFETCH(double, limit);
    QFETCH(int, ring);
    QFETCH(int, direction);
    QFETCH(bool, free);
    static constexpr std::array<Point, 8> directions{
        {{0, -1}, {0, 1}, {1, -0.75}, {-1, -0.75}, {1, 0.75}, {-1, 0.75}, {1, 0}, {-1, 0}}};
    const Point target{1000, 1000};
    const Discs obstacles = catAt(other);
    // Clamps after adding the ring offset, as the answers do; in the two narrow areas the plain
    // offset would leave the area.
    const Point expected =
        DeskCatGround::bounded(target + DeskCatBody::screen(directions[direction] * ring), catSize, area);
    const Point answer = DeskCatGround::placement(cat({0, 0}), target, obstacles, area, limit);
    QCOMPARE(answer, expected);
    // An overlap under 0.15 counts as free. The last two rows expect false because their limit
    // ends the search too early.
    QCOMPARE(DeskCatGround::penetration(cat(answer), obstacles) < 0.15, free);
}

void TestCatGround::nudge_data()
{
    QTest::addColumn<Point>("other");
    QTest::addColumn<bool>("moves");
    const Point at{1000, 1000};
    QTest::newRow("exact contact is not pushed")
        << at + Point{34 + 34 + 2, 0} << false; // front discs r1 + r2 + 2 apart
    // 70 - 69.9 = 0.1, under the 0.15 that is tolerated.
    QTest::newRow("0.1 deep: under acceptance") << at + Point{69.9, 0} << false;
    QTest::newRow("shallow, from the right") << at + Point{67, 0} << true;
    QTest::newRow("shallow, from below") << at + Point{60, -20} << true;
    QTest::newRow("deep, on top") << at << true;
    QTest::newRow("deep, slightly behind") << at + Point{5, 8} << true;
}

// One call never moves the body more than 3.2 ground units (1.152 pt
// vertically), and a move always lessens the overlap.
void TestCatGround::nudge()
{
    QFETCH(Point, other);
    QFETCH(bool, moves);
    const DeskCatBody body = cat({1000, 1000});
    const Discs obstacles = catAt(other);
    const Point p = DeskCatGround::nudge(body, obstacles, wide, 3.2);
    QCOMPARE(p != body.origin, moves);
    // A move cut to the limit can land on 3.2 itself, so the small margin absorbs rounding from
    // the division by 0.36.
    QVERIFY(groundLength(p - body.origin) <= 3.2 + 1e-9);
    QVERIFY(std::abs(p.y - body.origin.y) <= 1.152 + 1e-9);
    if (moves)
        QVERIFY(DeskCatGround::penetration(cat(p), obstacles) < DeskCatGround::penetration(body, obstacles));
    QCOMPARE(DeskCatGround::nudge(body, Discs{}, wide, 3.2), body.origin);
}

// Walking straight at a resting cat stops 0.15 ground units short of the
// clearance circle (2 + windowRounding beyond touching).
void TestCatGround::sweepHeadOn()
{
    const DeskCatBody body = cat({1000, 1000});
    const Discs obstacles = catAt({1150, 1000});
    const DeskCatGround::Move m = DeskCatGround::sweep(body, {1200, 1000}, obstacles, wide);
    QVERIFY(m.contact);
    // A head-on stop must not drift sideways.
    QCOMPARE(m.origin.y, 1000.0);
    // Both cats have the same size and y, so this difference also equals the distance between
    // their window origins.
    const double gap = obstacles[0].center.x - cat(m.origin).discs()[0].center.x;
    // The sum is 34 + 34 + 2 + 3.0523 + 0.15 = 73.2023, so the walker stops at about x 1076.80
    // instead of 1200.
    QVERIFY(std::abs(gap - (34 + 34 + 2 + DeskCatGround::windowRounding + 0.15)) < 1e-9);
    QVERIFY(std::abs(DeskCatGround::windowRounding - 3.0523) < 1e-4);
}

// A move that only grazes the other cat slides along it past the head-on
// stopping point and never enters its clearance.
void TestCatGround::sweepGrazing()
{
    const DeskCatBody body = cat({1000, 1000});
    const Discs obstacles = catAt({1150, 1000 + 0.36 * 60}); // 60 units farther away
    const DeskCatGround::Move m = DeskCatGround::sweep(body, {1300, 1000}, obstacles, wide);
    QVERIFY(m.contact);
    // 1150 - 73.2023 is the head-on stopping point. Being more than 1 beyond it shows that the
    // body kept sliding after it met the other cat.
    QVERIFY(m.origin.x > 1150 - 73.2023 + 1);
    QVERIFY(m.origin.y < 1000); // pushed toward the viewer, down the screen
    // No overlap remains although contact is true: contact tells that something was in the way,
    // not that the end position touches.
    QCOMPARE(DeskCatGround::penetration(cat(m.origin), obstacles), 0.0);
}

void TestCatGround::sweepWithoutObstacles()
{
    const DeskCatGround::Move m = DeskCatGround::sweep(cat({1000, 1000}), {5000, -50}, Discs{}, wide);
    // The target is clamped to the area, 4000 - 356 = 3644 and -50 to 0. Clamping alone does not
    // count as contact.
    QCOMPARE(m, (DeskCatGround::Move{{3644, 0}, false}));
}

// The side `advance` keeps or chooses for a cat at (1000, 1000) walking right
// toward (1100, 1000) from its own origin, with another cat ahead at x.
void TestCatGround::advanceSide_data()
{
    QTest::addColumn<Rect>("area");
    QTest::addColumn<Point>("toward");
    QTest::addColumn<Point>("from");
    QTest::addColumn<double>("side");
    QTest::addColumn<double>("otherX"); // 0: no other cat
    QTest::addColumn<double>("expectedSide");
    QTest::addColumn<bool>("contact");
    QTest::addColumn<Point>("origin");

    const Point at{1000, 1000};
    const Point goal{1100, 1000};
    const Rect upperHalf(0, 0, 4000, 1500);
    // The other cat is 80 ahead. A full step of 12 would leave 68, less than the stopping distance
    // of 73.2023, so the way is blocked. The detour goes 6 ahead and 6 sideways on the ground, 6 *
    // 0.36 = 2.16 on screen.
    QTest::newRow("blocked, lower half: +1")
        << wide << goal << at << 0.0 << 1080.0 << 1.0 << true << Point{1006, 1002.16};
    // At y 1000 the cat is above the middle of this 1500-high area, so it turns down the screen;
    // in the 3000-high one it turns up.
    QTest::newRow("blocked, upper half: -1")
        << upperHalf << goal << at << 0.0 << 1080.0 << -1.0 << true << Point{1006, 997.84};
    QTest::newRow("blocked, keeps -1")
        << wide << goal << at << -1.0 << 1080.0 << -1.0 << true << Point{1006, 997.84};
    // 73.2 is just inside the stopping distance, so the cat already touches at the start. It gains
    // only about 0.05 ahead and spends the step moving sideways.
    QTest::newRow("touching, lower half: +1")
        << wide << goal << at << 0.0 << 1073.2 << 1.0 << true << Point{1000.05387, 1002.164330};
    // 1272 - 272 = 1000, so the cat is already as high as it may go and the side it was given has
    // no room.
    QTest::newRow("touching, top edge: flips to -1") << Rect(0, 0, 4000, 1272) << goal << at << 1.0 << 1073.2
                                                     << -1.0 << true << Point{1000.05387, 997.835670};
    QTest::newRow("touching, bottom edge: flips to +1")
        << Rect(0, 1000, 4000, 2000) << goal << at << -1.0 << 1073.2 << 1.0 << true
        << Point{1000.05387, 1002.164330};
    // The area is exactly as high as the window. Neither side has room, so flipping would gain
    // nothing and the cat stays put.
    QTest::newRow("touching, boxed in: keeps its side")
        << Rect(0, 1000, 4000, 272) << goal << at << 1.0 << 1073.2 << 1.0 << true << at;
    // After a step of 12 the gap is 88 - 12 = 76, so there is no contact yet. Dropping the side
    // here would send the cat straight back at the obstacle, as the next row's straight step
    // shows.
    QTest::newRow("look-ahead sees the cat: keeps +1")
        << wide << goal << at << 1.0 << 1088.0 << 1.0 << false << Point{1006, 1002.16};
    QTest::newRow("side 0 does not look ahead: settles")
        << wide << goal << at << 0.0 << 1088.0 << 0.0 << false << Point{1012, 1000};
    QTest::newRow("clear path: settles to 0")
        << wide << goal << at << 1.0 << 0.0 << 0.0 << false << Point{1012, 1000};
    QTest::newRow("settles toward the route")
        << wide << goal << Point{1000, 1010} << -1.0 << 0.0 << 0.0 << false << Point{1011.562215, 999.843779};
    QTest::newRow("short step into contact keeps the side")
        << wide << Point{1000.2, 1000} << at << 1.0 << 1073.1 << 1.0 << true << at;
    // The route has no length and so no direction. The cat does not move, and no contact is
    // reported even with another cat 80 ahead.
    QTest::newRow("from equal to toward keeps the side")
        << wide << goal << goal << -1.0 << 1080.0 << -1.0 << false << at;
}

void TestCatGround::advanceSide()
{
    QFETCH(Rect, area);
    QFETCH(Point, toward);
    QFETCH(Point, from);
    QFETCH(double, side);
    QFETCH(double, otherX);
    QFETCH(double, expectedSide);
    QFETCH(bool, contact);
    QFETCH(Point, origin);
    // 0 in the column stands for no other cat, so a row cannot place one at x 0.
    const Discs obstacles = otherX > 0 ? catAt({otherX, 1000}) : Discs{};
    const DeskCatGround::Step step =
        DeskCatGround::advance(cat({1000, 1000}), toward, from, side, obstacles, area);
    QCOMPARE(step.side, expectedSide);
    QCOMPARE(step.move.contact, contact);
    // The expected origins are rounded, so the tolerance is 1e-5 instead of the default 1e-6. The
    // message prints the actual point, which a plain true or false would hide.
    QVERIFY2(
        near(step.move.origin, origin, 1e-5),
        qPrintable(
            QStringLiteral("%1 %2").arg(step.move.origin.x, 0, 'f', 6).arg(step.move.origin.y, 0, 'f', 6)));
}

QTEST_APPLESS_MAIN(TestCatGround)
#include "tst_catground.moc"
