// SPDX-License-Identifier: GPL-3.0-or-later
// Without a compositing manager a panel is cut to the cat's ellipses; with one
// (xcompmgr) it keeps its full rectangle. Read back from the X server.
#include "platform/qt/Panel.h"
#include "platform/qt/X11Compositor.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QtTest>

#include <cmath>

namespace {

// These live at file scope because a Qt message handler is a plain function and can't carry state
// of its own.
QStringList platformLines;
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArray(context.category).endsWith(".platform"))
        platformLines.append(message);
    // Every message is passed on, kept or not, so QtTest's own handler still sees it.
    previousHandler(type, context, message);
}

// Collects platform lines for as long as it lives. The destructor puts the old handler back even
// when a failing check leaves the test early.
struct LineLog {
    LineLog()
    {
        platformLines.clear();
        previousHandler = qInstallMessageHandler(collect);
    }
    ~LineLog() { qInstallMessageHandler(previousHandler); }
};

using Ellipses = QList<QList<double>>;

} // namespace

class TestCompositor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void shapeFollowsTheCompositor_data();
    void shapeFollowsTheCompositor();

private:
    X11Probe x11;
};

void TestCompositor::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty());
    QVERIFY(x11.ensureWindowManager());
}

void TestCompositor::shapeFollowsTheCompositor_data()
{
    QTest::addColumn<Ellipses>("ellipses");
    // Each ellipse is centre x, centre y, x radius, y radius, with y running up from the panel's
    // bottom. Here the centre lies in X row 272 - 60 = 212, and the ellipse spans columns 98 to
    // 258.
    QTest::newRow("body") << Ellipses{{178, 60, 80, 40}};
    QTest::newRow("head, body, ear") << Ellipses{
        {150, 120, 50, 45}, {190, 60, 90, 42.5}, {130, 170, 12.5, 20}};
    QTest::newRow("fractional") << Ellipses{{100.25, 80.5, 30.75, 20.25}};
}

void TestCompositor::shapeFollowsTheCompositor()
{
    QFETCH(Ellipses, ellipses);
    QCOMPARE(x11.compositorOwner(), 0u);

    // The log must exist before the compositor object, because the counts below include the line
    // it gives at the start.
    LineLog log;
    X11Compositor compositor;
    QVERIFY(!compositor.isActive());
    QCOMPARE(platformLines.size(), 1);
    QVERIFY(platformLines.first().contains("no compositing manager"));

    Panel panel(Size{356, 272});
    Panel::setCompositor(&compositor);
    // Locals are destroyed in reverse order, so the static pointer is cleared before the panel and
    // the compositor go.
    const auto forget = qScopeGuard([] { Panel::setCompositor(nullptr); });
    panel.setFrame(Rect{Point{300, 0}, Size{356, 272}});
    panel.orderFront();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const auto window = quint32(panel.winId());
    // Nothing reported yet: the full rectangle.
    QVERIFY(!x11.hasBoundingShape(window));
    panel.setCompositorFallbackShapes(ellipses);

    const auto shaped = [&] {
        QRegion region;
        for (const QRect& r : x11.shape(window, false))
            region += r;
        // Joining the rectangles makes later comparisons independent of how the server splits the
        // shape.
        return region;
    };
    QTRY_VERIFY(x11.hasBoundingShape(window));
    const QRegion cut = shaped();
    // Every pixel well inside an ellipse is kept, every pixel well outside all of them cut
    // (X's y runs down from the top).
    for (int y = 0; y < 272; y += 3) {
        for (int x = 0; x < 356; x += 3) {
            double nearest = INFINITY;
            for (const QList<double>& e : ellipses) {
                // This is the squared distance from the pixel's centre in units of the radii, so 1
                // is the edge. For "body", pixel (177, 210) gives about 0.001 and must be kept;
                // (0, 0) gives about 33 and must be cut.
                const double dx = (x + 0.5 - e[0]) / e[2], dy = (272 - y - 0.5 - e[1]) / e[3];
                nearest = std::min(nearest, dx * dx + dy * dy);
            }
            // Values from 0.8 to 1.25 go unchecked, which leaves room for rounding at the edge:
            // with a radius of 40, roughly 4 pixels inside and 5 outside.
            if (nearest < 0.8)
                QVERIFY2(cut.contains(QPoint(x, y)), qPrintable(QStringLiteral("%1,%2 cut").arg(x).arg(y)));
            else if (nearest > 1.25)
                QVERIFY2(!cut.contains(QPoint(x, y)), qPrintable(QStringLiteral("%1,%2 kept").arg(x).arg(y)));
        }
    }

    // A compositing manager starts: the full rectangle again.
    QVERIFY(x11.startHelper(QStringLiteral("xcompmgr"), {}, [&] { return compositor.isActive(); }));
    QTRY_VERIFY(!x11.hasBoundingShape(window));
    QCOMPARE(x11.shape(window, false), QList<QRect>{QRect(0, 0, 356, 272)});
    // It quits: cut again, and said once more.
    x11.stopHelper();
    QTRY_VERIFY(!compositor.isActive());
    QTRY_VERIFY(x11.hasBoundingShape(window));
    // The ellipses are not set again, so the panel has to remember them while a compositing
    // manager runs.
    QCOMPARE(shaped(), cut);
    // The first line appears at the start and after the quit; the third line in the total comes
    // from the time between.
    QCOMPARE(platformLines.count(platformLines.first()), 2);
    QCOMPARE(platformLines.size(), 3);
}

QTEST_MAIN(TestCompositor)
#include "tst_gui_compositor.moc"
