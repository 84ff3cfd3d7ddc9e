// SPDX-License-Identifier: GPL-3.0-or-later
// A companion beside the main cat on the real engine: its own panel with the main cat's window hints and
// click-through, its page in companion mode reaching "ready", and a route walked to its end.
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "society/DeskCompanion.h"
#include "support/GuiDesktop.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QtTest>

class TestGuiCompanion : public QObject {
    Q_OBJECT
private slots:
    void walksARoute();
};

void TestGuiCompanion::walksARoute()
{
    X11Probe x11;
    QVERIFY(x11.isConnected() && x11.ensureWindowManager());
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    DeskCatProfile profile;
    profile.name = QStringLiteral("团子");
    const Rect visible = desktop.screens.mainScreen()->visibleFrame;
    DeskCompanion companion(profile, {visible.minX() + 100, visible.minY()}, desktop.controller.services());
    int ready = 0;
    QStringList ended;
    companion.readyChanged = [&] { ++ready; };
    companion.arrived = [&](const QUuid&) { ended << QStringLiteral("arrived"); };
    QObject::connect(&companion, &DeskCompanion::routeEnded,
                     [&](const QUuid&, bool) { ended << QStringLiteral("routeEnded"); });
    companion.setVisible(true);
    QTRY_COMPARE_WITH_TIMEOUT(ready, 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!companion.cat().hitAreas().isEmpty(), 10000);
    QVERIFY(companion.visible());

    // The same window hints as the main cat's; the mouse passes until the pointer tick takes it.
    DeskPetPanel* main = desktop.controller.primaryCat().panel();
    const auto window = quint32(companion.panel()->windowHandle()->winId());
    const auto mainWindow = quint32(main->windowHandle()->winId());
    QTRY_VERIFY_WITH_TIMEOUT(x11.isViewable(window), 10000);
    for (const char* property : {"_NET_WM_WINDOW_TYPE", "_NET_WM_STATE"})
        QCOMPARE(x11.atomNames(window, property), x11.atomNames(mainWindow, property));
    QVERIFY(x11.shape(window, true).isEmpty());

    // A meeting route to 150 pt further right, reported frame by frame and finished.
    const Point start = companion.panel()->frame().origin;
    companion.move(Point{start.x + 150, start.y});
    QTRY_COMPARE_WITH_TIMEOUT(ended, QStringList{QStringLiteral("arrived")}, 30000);
    QVERIFY(!companion.isMoving());
    QCOMPARE(companion.panel()->frame().origin, (Point{start.x + 150, start.y}));
    QVERIFY(receivedCalls(companion.cat().page().view()).contains(QStringLiteral("meet")));
    companion.close();
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    TestGuiCompanion test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_companion.moc"
