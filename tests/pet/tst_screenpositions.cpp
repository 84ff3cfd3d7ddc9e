// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/geometry/ScreenPositions.h"
#include "platform/Preferences.h"
#include "support/Fakes.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Checks the ScreenPositions geometry: picking a screen for a point, keeping a window inside an
// area, hit-testing ellipses, and converting window origins to relative positions and back. Most
// tests are pairs, where a _data slot fills a table and the slot of the same name runs once per
// row. The round trip has no table; it sends points through a Preferences file instead.
// Coordinates have y growing upwards, so a smaller y is lower on the screen.
class TestScreenPositions : public QObject {
    Q_OBJECT
private slots:
    void screenNear_data();
    void screenNear();
    void storedPoint_data();
    void storedPoint();
    void storedPointRoundTrip();
    void clamp_data();
    void clamp();
    void contains_data();
    void contains();
    void relative_data();
    void relative();
    void placement_data();
    void placement();
};

namespace {

// A 1920x1080 primary and a 1280x1024 screen to its right.
QList<ScreenInfo> twoScreens()
{
    // The primary's second rect is 25 shorter at the top than its first, while the other screen
    // has two equal rects. The screens share the edge x = 1920.
    return {makeScreen(1, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1055), "A"),
            makeScreen(2, Rect(1920, 0, 1280, 1024), Rect(1920, 0, 1280, 1024), "B")};
}

// Two 100x100 screens with centres (50, 50) and (250, 50).
QList<ScreenInfo> apart()
{
    return {makeScreen(1, Rect(0, 0, 100, 100), Rect(0, 0, 100, 100), "A"),
            makeScreen(2, Rect(200, 0, 100, 100), Rect(200, 0, 100, 100), "B")};
}

// Both values are doubles that a stored list can hold but that can never be a position;
// storedPoint_data() uses them for rejection rows.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

} // namespace

void TestScreenPositions::screenNear_data()
{
    QTest::addColumn<QList<ScreenInfo>>("screens");
    QTest::addColumn<Point>("point");
    // Three lookups share each row: near accepts any distance, under needs the point inside a
    // screen, and display is the nearest screen provided it has a display number.
    QTest::addColumn<QString>("near"); // key, empty for none
    QTest::addColumn<QString>("under");
    QTest::addColumn<QString>("display");
    QTest::newRow("inside the primary") << twoScreens() << Point{100, 100} << "A"
                                        << "A"
                                        << "A";
    // Screens include their left edge but not their right one, so x = 1920 belongs to B alone and
    // no point on the seam has two owners.
    QTest::newRow("on the shared edge: the right screen") << twoScreens() << Point{1920, 10} << "B"
                                                          << "B"
                                                          << "B";
    // The centres are (960, 540) and (2560, 512), so B is far closer. No screen holds the point,
    // hence the empty under column.
    QTest::newRow("below both: nearest centre") << twoScreens() << Point{2600, -400} << "B"
                                                << ""
                                                << "B";
    // Both centres are 100 away in x and 450 in y. The tie goes to the earlier list entry, which
    // the reversed row confirms by answering B.
    QTest::newRow("equal distance: the first listed") << apart() << Point{150, 500} << "A"
                                                      << ""
                                                      << "A";
    QList<ScreenInfo> reversed = apart();
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("equal distance, other order") << reversed << Point{150, 500} << "B"
                                                 << ""
                                                 << "B";
    // Distance is 101 to the first centre and 99 to the second.
    QTest::newRow("in the gap, nearer the second") << apart() << Point{151, 50} << "B"
                                                   << ""
                                                   << "B";
    QTest::newRow("no screens") << QList<ScreenInfo>{} << Point{0, 0} << ""
                                << ""
                                << "";
    // A screen without a display number is near, but no display.
    const QList<ScreenInfo> unnumbered{makeScreen(0, Rect(0, 0, 100, 100), Rect(0, 0, 100, 100), "Z"),
                                       makeScreen(2, Rect(200, 0, 100, 100), Rect(200, 0, 100, 100), "B")};
    // The display lookup does not fall back to B: it finds the nearest screen first and then gives
    // nothing because that screen's number is 0.
    QTest::newRow("unnumbered screen") << unnumbered << Point{50, 50} << "Z"
                                       << "Z"
                                       << "";
}

void TestScreenPositions::screenNear()
{
    QFETCH(QList<ScreenInfo>, screens);
    QFETCH(Point, point);
    QFETCH(QString, near);
    QFETCH(QString, under);
    QFETCH(QString, display);
    const std::optional<ScreenInfo> n = ScreenPositions::screenNear(screens, point);
    // An empty key stands for no screen, so each optional is reduced to a string before comparing.
    QCOMPARE(n ? n->key : QString(), near);
    const std::optional<ScreenInfo> u = ScreenPositions::screenUnder(screens, point);
    QCOMPARE(u ? u->key : QString(), under);
    const std::optional<ScreenInfo> d = ScreenPositions::displayNear(screens, point);
    QCOMPARE(d ? d->key : QString(), display);
}

void TestScreenPositions::storedPoint_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<Point>("point");
    // Whole numbers may come back from the store as integers, so they must be accepted alongside
    // doubles.
    QTest::newRow("integers") << QVariant(QVariantList{qint64(12), qint64(-3)}) << true << Point{12, -3};
    QTest::newRow("thirds") << QVariant(QVariantList{1.0 / 3, 2.0 / 3}) << true << Point{1.0 / 3, 2.0 / 3};
    QTest::newRow("missing") << QVariant() << false << Point{};
    QTest::newRow("one value") << QVariant(QVariantList{1.0}) << false << Point{};
    QTest::newRow("three values") << QVariant(QVariantList{1.0, 2.0, 3.0}) << false << Point{};
    QTest::newRow("infinite") << QVariant(QVariantList{infinity, 2.0}) << false << Point{};
    QTest::newRow("NaN") << QVariant(QVariantList{1.0, notANumber}) << false << Point{};
    // QVariant could convert these strings and Booleans to numbers, so the element types
    // themselves have to be checked.
    QTest::newRow("strings") << QVariant(QVariantList{"1", "2"}) << false << Point{};
    QTest::newRow("Booleans") << QVariant(QVariantList{true, false}) << false << Point{};
    QTest::newRow("a number") << QVariant(4.0) << false << Point{};
    QTest::newRow("a dictionary") << QVariant(QVariantMap{{"x", 1.0}, {"y", 2.0}}) << false << Point{};
}

void TestScreenPositions::storedPoint()
{
    QFETCH(QVariant, value);
    QFETCH(bool, valid);
    QFETCH(Point, point);
    const std::optional<Point> p = ScreenPositions::storedPoint(value);
    QCOMPARE(bool(p), valid);
    // The optional is read only when a point is expected; dereferencing an empty one is undefined
    // behaviour.
    if (valid)
        QCOMPARE(*p, point);
}

// Positions written to the store and read back from its file keep every bit.
void TestScreenPositions::storedPointRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("preferences.json");
    // Thirds have no finite binary or decimal form, so a writer that cut digits short would change
    // them.
    const Point third{1.0 / 3, -2.0 / 3};
    const Point relative =
        ScreenPositions::relativePosition(Rect(1000.0 / 3, 25, 356, 272), Rect(0, 25, 1439, 875));
    {
        // The inner scope destroys the first store before the second one opens the same path, so
        // the values below come from the file and not from shared memory.
        Preferences store(path);
        store.set("position", ScreenPositions::storedValue(third));
        store.set("displayPositions", QVariantMap{{"A", ScreenPositions::storedValue(relative)}});
        QVERIFY(store.flush());
    }
    Preferences store(path);
    QCOMPARE(ScreenPositions::storedPoint(store.object("position")), std::optional<Point>(third));
    const QVariantMap positions = store.dictionary("displayPositions").value_or(QVariantMap());
    QCOMPARE(ScreenPositions::storedPoint(positions.value("A")), std::optional<Point>(relative));
    // A display with no saved entry yields an invalid QVariant, which must read as no position and
    // not as the origin.
    QCOMPARE(ScreenPositions::storedPoint(positions.value("B")), std::nullopt);
}

void TestScreenPositions::clamp_data()
{
    QTest::addColumn<Point>("origin");
    QTest::addColumn<Rect>("area");
    QTest::addColumn<double>("margin");
    QTest::addColumn<Point>("expected");
    // With the 356 x 272 window used by clamp(), this area leaves x from 0 to 1084 and y from 25
    // to 628 before any margin.
    const Rect area(0, 25, 1440, 875);
    QTest::newRow("inside") << Point{500, 300} << area << 12.0 << Point{500, 300};
    // The margin narrows the horizontal range only: x rises to 12, while y stops at the area's own
    // floor of 25.
    QTest::newRow("left, with margin") << Point{-50, 0} << area << 12.0 << Point{12, 25};
    // The right limit is 1440 - 356 - 12 = 1072, and the top limit is 25 + 875 - 272 = 628.
    QTest::newRow("right and above, with margin") << Point{1400, 800} << area << 12.0 << Point{1072, 628};
    // The spare width is 400 - 356 = 44, so the margin is cut to half of that, 22. Without the cut
    // the left limit would pass the right one.
    QTest::newRow("margin larger than the spare half")
        << Point{-50, 0} << Rect(0, 0, 400, 300) << 40.0 << Point{22, 0};
    // A negative margin is not raised to 0; it lets the window hang 10 over the side.
    QTest::newRow("negative margin passes") << Point{-50, 0} << area << -10.0 << Point{-10, 25};
    // The window is larger than the area in both directions, so the upper bounds fall below the
    // lower ones and the origin settles on the area's corner.
    QTest::newRow("area too small: lower bound wins")
        << Point{200, 200} << Rect(10, 20, 300, 200) << 0.0 << Point{10, 20};
}

void TestScreenPositions::clamp()
{
    QFETCH(Point, origin);
    QFETCH(Rect, area);
    QFETCH(double, margin);
    QFETCH(Point, expected);
    QCOMPARE(ScreenPositions::clamp(origin, area, margin, {356, 272}), expected);
}

void TestScreenPositions::contains_data()
{
    QTest::addColumn<QList<QList<double>>>("areas");
    QTest::addColumn<Point>("point");
    QTest::addColumn<double>("padding");
    QTest::addColumn<bool>("inside");
    // An area is centre x, centre y, horizontal radius and vertical radius: this one spans 60 to
    // 140 in x and 180 to 220 in y.
    const QList<double> head{100, 200, 40, 20};
    QTest::newRow("centre") << QList<QList<double>>{head} << Point{100, 200} << 0.0 << true;
    // A point exactly on the outline counts as inside.
    QTest::newRow("on the ellipse") << QList<QList<double>>{head} << Point{140, 200} << 0.0 << true;
    QTest::newRow("just outside") << QList<QList<double>>{head} << Point{100, 220.5} << 0.0 << false;
    // Padding widens the radii: the point is 24 above the centre, outside the radius of 20 but
    // within 20 + 5.
    QTest::newRow("inside with padding") << QList<QList<double>>{head} << Point{100, 224} << 5.0 << true;
    QTest::newRow("second area") << QList<QList<double>>{head, {300, 100, 10, 10}} << Point{305, 100} << 0.0
                                 << true;
    QTest::newRow("three values never hit")
        << QList<QList<double>>{{100, 200, 40}} << Point{100, 200} << 0.0 << false;
    QTest::newRow("five values never hit")
        << QList<QList<double>>{{100, 200, 40, 20, 1}} << Point{100, 200} << 0.0 << false;
    // A zero radius rules the area out before padding is added; otherwise the padding of 5 would
    // make its centre a hit.
    QTest::newRow("zero width never hits")
        << QList<QList<double>>{{100, 200, 0, 20}} << Point{100, 200} << 5.0 << false;
    QTest::newRow("zero height never hits")
        << QList<QList<double>>{{100, 200, 40, 0}} << Point{100, 200} << 5.0 << false;
    QTest::newRow("empty list") << QList<QList<double>>{} << Point{0, 0} << 0.0 << false;
}

void TestScreenPositions::contains()
{
    QFETCH(QList<QList<double>>, areas);
    QFETCH(Point, point);
    QFETCH(double, padding);
    QFETCH(bool, inside);
    QCOMPARE(ScreenPositions::contains(point, areas, padding), inside);
}

// Saving divides by max(1, free span); restoring multiplies by max(1, free
// width) and max(0, free height).
void TestScreenPositions::relative_data()
{
    QTest::addColumn<Rect>("visible");
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<Point>("relative");
    QTest::addColumn<Point>("restored");
    // The free span is 1440 - 356 = 1084 by 875 - 272 = 603. The offsets 542 and 301.5 are half of
    // each.
    QTest::newRow("middle of a display")
        << Rect(0, 25, 1440, 875) << Rect(542, 326.5, 356, 272) << Point{0.5, 0.5} << Point{542, 326.5};
    QTest::newRow("second display, right edge")
        << Rect(1920, 0, 1280, 1024) << Rect(2844, 0, 356, 272) << Point{1, 0} << Point{2844, 0};
    // Only 0.5 of height is free, so saving divides the offset 0.25 by 1 and restoring multiplies
    // by 0.5. The window returns at 25 + 0.125, not where it was.
    QTest::newRow("free height under 1")
        << Rect(0, 25, 1440, 272.5) << Rect(0, 25.25, 356, 272) << Point{0, 0.25} << Point{0, 25.125};
    // The free height is -72: saving divides by 1 and keeps 10, but restoring multiplies by 0,
    // which puts the window on the floor.
    QTest::newRow("window taller than the display")
        << Rect(0, 0, 1440, 200) << Rect(0, 10, 356, 272) << Point{0, 10} << Point{0, 0};
    // The free width is -56, yet both directions use 1 for it, so the offset of 5 survives the
    // trip.
    QTest::newRow("window wider than the display")
        << Rect(0, 0, 300, 900) << Rect(5, 0, 356, 272) << Point{5, 0} << Point{5, 0};
}

void TestScreenPositions::relative()
{
    QFETCH(Rect, visible);
    QFETCH(Rect, rect);
    QFETCH(Point, relative);
    QFETCH(Point, restored);
    const Point r = ScreenPositions::relativePosition(rect, visible);
    QCOMPARE(r, relative);
    // Restoring starts from the computed r, not the table's value, so the row covers saving and
    // restoring as one chain.
    QCOMPARE(ScreenPositions::originForRelative(r, rect.size, visible), restored);
}

void TestScreenPositions::placement_data()
{
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<Point>("expected");
    // Visible frame 0, 25, 1440 x 875: free width 1084, free height 603.
    QTest::newRow("inside") << Rect(271, 175.75, 356, 272) << Point{0.25, 0.25};
    // Horizontal positions are limited below but not above: 1355 / 1084 = 1.25 is kept, while the
    // next row's -20 becomes 0.
    QTest::newRow("past the right edge: above 1") << Rect(1355, 25, 356, 272) << Point{1.25, 0};
    QTest::newRow("left of the display: 0") << Rect(-20, 25, 356, 272) << Point{0, 0};
    // Vertical positions are limited on both sides. The offset 700 - 25 = 675 exceeds the free 603
    // and gives 1, and the row below it, 15 under the floor, gives 0.
    QTest::newRow("above the free height: 1") << Rect(0, 700, 356, 272) << Point{0, 1};
    QTest::newRow("below the floor: 0") << Rect(0, 10, 356, 272) << Point{0, 0};
}

void TestScreenPositions::placement()
{
    QFETCH(Rect, rect);
    QFETCH(Point, expected);
    QCOMPARE(ScreenPositions::placementPosition(rect, Rect(0, 25, 1440, 875)), expected);
}

// Creates a QCoreApplication without GUI support, so the tests here must not need windows or real
// screens; the screen lists are built by hand.
QTEST_GUILESS_MAIN(TestScreenPositions)
#include "tst_screenpositions.moc"
