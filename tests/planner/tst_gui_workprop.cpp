// SPDX-License-Identifier: GPL-3.0-or-later
// The desk prop beside the real main cat under a window manager, read back from the X server.
#include "pet/cat/DeskCat.h"
#include "pet/page/PetWebView.h"
#include "planner/DeskWorkProp.h"
#include "platform/qt/Panel.h"
#include "support/GuiDesktop.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QBuffer>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QtTest>

namespace {

// A plain window that counts the presses it gets.
struct Behind : QWidget {
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// A transparent square with an opaque ellipse, as Base64 PNG.
QString picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(Qt::darkGreen);
    painter.drawEllipse(image.rect());
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

class TestGuiWorkProp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void propBesideTheCat();

private:
    X11Probe x11;
};

void TestGuiWorkProp::initTestCase()
{
    QVERIFY(x11.isConnected());
    QVERIFY2(x11.ensureWindowManager(), "needs openbox");
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
}

// The focus prop stands beside the cat above other windows; X takes the pointer only over its ellipse, so a
// click on its transparent corner reaches the window behind and a click on the ellipse reaches the prop.
void TestGuiWorkProp::propBesideTheCat()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    Panel* cat = desktop.controller.primaryCat().panel();
    QVERIFY(cat);
    QTRY_VERIFY_WITH_TIMEOUT(cat->isVisible(), 10000);

    DeskWorkProp prop(&desktop.clock, &desktop.screens);
    int clicks = 0;
    prop.onFocusClick = [&] { ++clicks; };
    const Rect catFrame = cat->frame();
    const std::optional<ScreenInfo> screen = desktop.screens.mainScreen();
    QVERIFY(screen);
    // On the side of the cat with room for the prop, standing on the same ground.
    const bool right = catFrame.maxX() + 80 <= screen->frame.maxX();
    const QJsonObject body{{"kind", "focus"},
                           {"frame", QJsonArray{right ? catFrame.width() : -80.0, 0, 80, 60}},
                           {"hit", QJsonArray{40, 30, 40, 30}},
                           {"image", picture(80, 60)}};
    prop.update(body, catFrame);
    prop.setVisible(true);
    Panel* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"workProp")
            window = qobject_cast<Panel*>(w);
    QVERIFY(window);
    const auto id = quint32(window->winId());
    QTRY_VERIFY(x11.isViewable(id));
    QTRY_VERIFY(x11.atomNames(id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")));

    const QRect catOnRoot = x11.rootGeometry(quint32(cat->winId()));
    const QRect onRoot = x11.rootGeometry(id);
    QCOMPARE(onRoot.size(), QSize(80, 60));
    QCOMPARE(onRoot.bottom(), catOnRoot.bottom());
    QCOMPARE(right ? onRoot.left() : onRoot.right(), right ? catOnRoot.right() + 1 : catOnRoot.left() - 1);

    Behind behind;
    behind.setGeometry(onRoot.adjusted(-40, -40, 40, 40));
    behind.show();
    QVERIFY(QTest::qWaitForWindowExposed(&behind));
    window->orderFront();
    QTRY_VERIFY(x11.stackingOrder().indexOf(id) > x11.stackingOrder().indexOf(quint32(behind.winId())));

    // The pointer over the ellipse: the prop takes it there, and only there.
    prop.pointer(Point{catFrame.minX(), catFrame.minY()} + Point{right ? catFrame.width() + 40 : -40, 30},
                 true, true, std::nullopt);
    QVERIFY(!window->ignoresMouseEvents());
    const auto inputShape = [&] {
        QRegion region;
        for (const QRect& r : x11.shape(id, true))
            region += r;
        return region;
    };
    QTRY_VERIFY(inputShape().contains(QPoint(40, 30)));
    const QRegion input = inputShape();
    for (const QPoint& p : {QPoint(2, 30), QPoint(77, 30), QPoint(40, 1), QPoint(40, 58)})
        QVERIFY(input.contains(p));
    for (const QPoint& p : {QPoint(0, 0), QPoint(79, 0), QPoint(0, 59), QPoint(79, 59), QPoint(8, 8)})
        QVERIFY2(!input.contains(p), qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
    // The picture is not cut.
    QVERIFY(!x11.hasBoundingShape(id));

    QVERIFY(xdotool(
        {"mousemove", QString::number(onRoot.x() + 3), QString::number(onRoot.y() + 3), "click", "1"}));
    QTRY_COMPARE(behind.presses, 1);
    QCOMPARE(clicks, 0);
    QVERIFY(xdotool({"mousemove", QString::number(onRoot.center().x()), QString::number(onRoot.center().y()),
                     "click", "1"}));
    QTRY_COMPARE(clicks, 1);
    QCOMPARE(behind.presses, 1);
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    TestGuiWorkProp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_workprop.moc"
