// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/geometry/DeskCatBody.h"

#include <QtTest>

#include <cmath>

// Checks the discs that stand for a cat's body on the floor, the conversion between screen and
// ground, and whether two discs overlap in height.
class TestCatBody : public QObject {
    Q_OBJECT
private slots:
    void discs_data();
    void discs();
    void conversions_data();
    void conversions();
    void sharesHeight_data();
    void sharesHeight();
};

namespace {

// With these numbers and scale 1 the floor lies at 36 + 34 = 70, and the body's centre is at x =
// 100 + 356 / 2 = 278.
const Point origin{100, 36};
const Size windowSize{356, 272};

DeskCatBody body(double scale, double yaw, double lying, double lift, bool nest)
{
    return DeskCatBody{origin, windowSize, scale, yaw, lying, lift, nest};
}

} // namespace

// Offsets are measured along the heading from the floor centre (cx, gy).
void TestCatBody::discs_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("yaw");
    QTest::addColumn<double>("lying");
    QTest::addColumn<double>("lift");
    QTest::addColumn<bool>("nest");
    QTest::addColumn<QList<double>>("offsets"); // front, middle, rear
    QTest::addColumn<QList<double>>("radii");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");

    // Radii at scale 1 for front, middle and rear. They follow the scale but neither lying nor
    // lift.
    const QList<double> radii1{34, 30, 32};
    QTest::newRow("scale 1, standing")
        << 1.0 << 0.0 << 0.0 << 0.0 << false << QList<double>{39, 5, -49} << radii1 << 0.0 << 156.56;
    // Lying takes a quarter off the front and rear distances: 39 becomes 29.25 and 49 becomes
    // 36.75. The top sinks from 156.56 to 74.48.
    QTest::newRow("lying 1 shortens front and rear, not middle")
        << 1.0 << 0.0 << 1.0 << 0.0 << false << QList<double>{29.25, 5, -36.75} << radii1 << 0.0 << 74.48;
    // A lift of 1 raises bottom and top alike by 76, so the disc keeps its height: 156.56 + 76 =
    // 232.56.
    QTest::newRow("lifted 1") << 1.0 << 0.0 << 0.0 << 1.0 << false << QList<double>{39, 5, -49} << radii1
                              << 76.0 << 232.56;
    QTest::newRow("scale 2") << 2.0 << 0.0 << 0.0 << 0.0 << false << QList<double>{78, 10, -98}
                             << QList<double>{68, 60, 64} << 0.0 << 313.12;
    // Turning does not change the expected numbers, because the offsets are measured along the
    // heading.
    QTest::newRow("heading right") << 1.0 << M_PI / 2 << 0.0 << 0.0 << false << QList<double>{39, 5, -49}
                                   << radii1 << 0.0 << 156.56;
    // Half lying is halfway in between: 39 * 0.875 = 34.125, and the top is (156.56 + 74.48) / 2 =
    // 115.52.
    QTest::newRow("heading away, half lying")
        << 1.0 << M_PI << 0.5 << 0.0 << false << QList<double>{34.125, 5, -42.875} << radii1 << 0.0 << 115.52;
    QTest::newRow("with nest") << 1.0 << 0.0 << 0.0 << 0.0 << true << QList<double>{39, 5, -49} << radii1
                               << 0.0 << 156.56;
}

void TestCatBody::discs()
{
    QFETCH(double, scale);
    QFETCH(double, yaw);
    QFETCH(double, lying);
    QFETCH(double, lift);
    QFETCH(bool, nest);
    QFETCH(QList<double>, offsets);
    QFETCH(QList<double>, radii);
    QFETCH(double, bottom);
    QFETCH(double, top);

    const DeskCatBody b = body(scale, yaw, lying, lift, nest);
    QCOMPARE(b.floor(), origin.y + 34 * scale);
    // The floor line in ground coordinates: at scale 1, 70 / -0.36 is about -194.4. The sign flips
    // because screen y grows upward and ground y towards the viewer.
    const Point centre{origin.x + windowSize.width / 2, b.floor() / -0.36};
    // Yaw 0 gives (0, 1), towards the viewer; a quarter turn gives (1, 0), to the right; a half
    // turn points away.
    const Point heading{std::sin(yaw), std::cos(yaw)};
    const DeskCatBody::Discs discs = b.discs();
    QCOMPARE(discs.size(), nest ? 4 : 3);
    for (int i = 0; i < 3; ++i) {
        const Point offset = discs[i].center - centre;
        // The dot product with the heading gives the signed distance, negative for the rear disc.
        // A tolerance is needed because sine, cosine and the division round.
        QVERIFY2(std::abs(offset.x * heading.x + offset.y * heading.y - offsets[i]) < 1e-9,
                 qPrintable(QString::number(i)));
        QVERIFY(std::abs(offset.x * heading.y - offset.y * heading.x) < 1e-9); // on the heading line
        QCOMPARE(discs[i].radius, radii[i]);
        QCOMPARE(discs[i].bottom, bottom);
        QVERIFY(std::abs(discs[i].top - top) < 1e-9);
    }
    // The nest comes as a fourth disc after the three of the body, centred on the floor point
    // itself and not shifted along the heading.
    if (nest) {
        QCOMPARE(discs[3].center, centre);
        QCOMPARE(discs[3].radius, 62 * scale);
        QCOMPARE(discs[3].bottom, 0.0);
        QCOMPARE(discs[3].top, 18 * scale);
    }
}

void TestCatBody::conversions_data()
{
    QTest::addColumn<Point>("screen");
    QTest::addColumn<Point>("ground");
    // Only y is converted, divided by -0.36: -36 gives 100, and 72 in the last row gives -200. x
    // passes through unchanged.
    QTest::newRow("36 pt below the origin") << Point{5, -36} << Point{5, 100};
    QTest::newRow("origin") << Point{0, 0} << Point{0, 0};
    QTest::newRow("up the screen is away") << Point{-40, 72} << Point{-40, -200};
}

void TestCatBody::conversions()
{
    QFETCH(Point, screen);
    QFETCH(Point, ground);
    const Point g = DeskCatBody::ground(screen);
    QCOMPARE(g.x, ground.x);
    QVERIFY(std::abs(g.y - ground.y) < 1e-9);
    const Point back = DeskCatBody::screen(g);
    QCOMPARE(back.x, screen.x);
    QVERIFY(std::abs(back.y - screen.y) < 1e-12);
}

void TestCatBody::sharesHeight_data()
{
    QTest::addColumn<double>("lift");
    QTest::addColumn<bool>("shares");
    // A cat's body discs against another cat's nest disc (0...18).
    QTest::newRow("standing on the floor") << 0.0 << true;
    // 0.2 * 76 = 15.2 is still below the nest's top of 18, so the two overlap.
    QTest::newRow("lifted below the nest top") << 0.2 << true; // bottom 15.2
    // 18 / 76 lifts the bottom to just 18. Ranges that merely touch do not count as shared.
    QTest::newRow("bottom exactly at the nest top") << 18.0 / 76 << false;
    QTest::newRow("lifted 1") << 1.0 << false;
}

void TestCatBody::sharesHeight()
{
    QFETCH(double, lift);
    QFETCH(bool, shares);
    // Index 3 exists only because the nest is switched on; without it there are three discs.
    const DeskCatBody::Disc nest = body(1, 0, 0, 0, true).discs()[3];
    const DeskCatBody::Disc front = body(1, 0, 0, lift, false).discs()[0];
    QCOMPARE(front.sharesHeight(nest), shares);
    // The answer must not depend on which of the two discs is asked.
    QCOMPARE(nest.sharesHeight(front), shares);
}

QTEST_APPLESS_MAIN(TestCatBody)
#include "tst_catbody.moc"
