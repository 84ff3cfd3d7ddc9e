// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Coordinates.h"

#include <QtTest>

// Checks the conversion between Qt's coordinates, where y grows downwards, and the program's own,
// whose origin is the primary screen's bottom-left corner with y growing upwards. Points and
// rectangles are converted one way, compared with hand-computed values, then converted back to
// show that nothing is lost.
class TestCoordinates : public QObject {
    Q_OBJECT
private slots:
    void points_data();
    void points();
    void rects_data();
    void rects();
};

// Two screens side by side in Qt's virtual desktop: a 1920x1080 primary at
// (0,0) and a 1280x1024 screen to its right, top-aligned.
void TestCoordinates::points_data()
{
    QTest::addColumn<QRectF>("primary");
    QTest::addColumn<QPointF>("qt");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    const QRectF primary(0, 0, 1920, 1080);
    QTest::newRow("primary top-left") << primary << QPointF(0, 0) << 0.0 << 1080.0;
    QTest::newRow("primary bottom-left") << primary << QPointF(0, 1080) << 0.0 << 0.0;
    // The flip uses the primary's height, not that of the screen the point is on: 1080 - 1024 =
    // 56.
    QTest::newRow("second screen, bottom edge") << primary << QPointF(2000, 1024) << 2000.0 << 56.0;
    // Negative results are valid and are not clamped: 1080 - 1100 = -20.
    QTest::newRow("below the primary's bottom") << primary << QPointF(2500, 1100) << 2500.0 << -20.0;
    // The primary's own offset is taken out of both axes: x is 1280 - 1280 = 0, and its bottom
    // edge is 200 + 1080 = 1280, so y is 0 as well.
    QTest::newRow("primary not at the origin")
        << QRectF(1280, 200, 1920, 1080) << QPointF(1280, 1280) << 0.0 << 0.0;
}

void TestCoordinates::points()
{
    QFETCH(QRectF, primary);
    QFETCH(QPointF, qt);
    QFETCH(double, x);
    QFETCH(double, y);
    const Coordinates c(primary);
    const Point p = c.toPoint(qt);
    QCOMPARE(p.x, x);
    QCOMPARE(p.y, y);
    QCOMPARE(c.toQt(p), qt);
}

void TestCoordinates::rects_data()
{
    QTest::addColumn<QRectF>("qt");
    QTest::addColumn<QRectF>("expected"); // origin x, origin y (bottom), width, height
    QTest::newRow("panel at the primary's bottom") << QRectF(782, 808, 356, 272) << QRectF(782, 0, 356, 272);
    // A rectangle's origin moves from its top edge to its bottom edge: 1080 - (500 + 272) = 308,
    // with the size unchanged.
    QTest::newRow("panel on the second screen") << QRectF(2000, 500, 356, 272) << QRectF(2000, 308, 356, 272);
    QTest::newRow("first screen's visible frame") << QRectF(0, 32, 1920, 1048) << QRectF(0, 0, 1920, 1048);
}

void TestCoordinates::rects()
{
    QFETCH(QRectF, qt);
    QFETCH(QRectF, expected);
    const Coordinates c(QRectF(0, 0, 1920, 1080));
    const Rect r = c.toRect(qt);
    QCOMPARE(r, Rect(expected.x(), expected.y(), expected.width(), expected.height()));
    QCOMPARE(c.toQt(r), qt);
}

QTEST_APPLESS_MAIN(TestCoordinates)
#include "tst_coordinates.moc"
