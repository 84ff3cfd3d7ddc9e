// SPDX-License-Identifier: GPL-3.0-or-later
// The context menu on a real X server with openbox: its hints, its place in front of the cat panels,
// its focus, and the clicks and keys that close it. Input comes from xdotool (XTEST); the other
// application is xlogo.
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/X11GlobalInput.h"
#include "support/QmlWarnings.h"
#include "support/X11Probe.h"
#include "ui/PetContextMenu.h"

#include <QProcess>
#include <QScreen>
#include <QtTest>

class TestGuiContextMenu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void hintsAndStacking();
    void escapeGivesFocusBack();
    void clickInsideKeepsItOpen();
    void clickInAnotherApplicationCloses();
    void cleanupTestCase();

private:
    static QString xdotool(const QStringList& arguments);
    std::unique_ptr<PetContextMenu> openMenu();
    quint32 activeWindow() { return probe.rootCardinal("_NET_ACTIVE_WINDOW").value_or(0); }

    X11Probe probe;
    X11GlobalInput input;
    QProcess other;
    quint32 otherWindow = 0;
    int dismissed = 0;
    QStringList sent;
};

QString TestGuiContextMenu::xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

void TestGuiContextMenu::initTestCase()
{
    failOnQmlWarnings();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xlogo")).isEmpty());
    QVERIFY(probe.ensureWindowManager());
    // Another application, on the left half of the screen.
    other.start(QStringLiteral("xlogo"), {"-geometry", "400x400+100+100"});
    QVERIFY(other.waitForStarted());
    // xlogo does not name its process on its window.
    otherWindow =
        xdotool({"search", "--sync", "--onlyvisible", "--class", "xlogo"}).section(u'\n', 0, 0).toUInt();
    QVERIFY(otherWindow);
}

void TestGuiContextMenu::cleanupTestCase()
{
    other.kill();
    other.waitForFinished();
}

std::unique_ptr<PetContextMenu> TestGuiContextMenu::openMenu()
{
    PetMenuState state;
    state.ready = true;
    state.name = QStringLiteral("栗糯");
    // Over the right half of the screen, clear of xlogo.
    const Rect screen = QtScreens::coordinates().toRect(QRectF(QGuiApplication::primaryScreen()->geometry()));
    const std::optional<Rect> frame = PetContextMenu::menuFrame(Rect(1300, 200, 160, 120), screen);
    auto menu = std::make_unique<PetContextMenu>(
        QUuid::createUuid(), state, *frame,
        [this](const PetMenuCommand& c) { sent.append(petMenuCommandName(c)); },
        PetContextMenu::Services{&input, nullptr});
    menu->didDismiss = [this] { ++dismissed; };
    dismissed = 0;
    menu->present();
    return menu;
}

void TestGuiContextMenu::hintsAndStacking()
{
    // A cat panel where the menu will stand, then one more cat above it.
    Panel cat(Size{360, 360});
    cat.setFrame(Rect(1200, 150, 360, 360));
    cat.orderFront();
    QVERIFY(QTest::qWaitForWindowExposed(&cat));

    auto menu = openMenu();
    QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
    const quint32 id = quint32(menu->winId());
    // Openbox has no sticky state: a window on every desktop has the desktop 0xFFFFFFFF.
    QTRY_VERIFY(probe.atomNames(id, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"));
    QVERIFY(probe.atomNames(id, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_PAGER"));
    probe.switchDesktop(1);
    QTRY_COMPARE(probe.rootCardinal("_NET_CURRENT_DESKTOP"), std::optional<quint32>(1));
    QVERIFY(probe.isViewable(id));
    probe.switchDesktop(0);
    QTRY_COMPARE(probe.rootCardinal("_NET_CURRENT_DESKTOP"), std::optional<quint32>(0));
    QCOMPARE(probe.cardinal(id, "_NET_WM_DESKTOP"), std::optional<quint32>(0xFFFFFFFF));
    QCOMPARE(probe.rootGeometry(id).size(), QSize(388, 460));

    // The ground layering restacks the cats; the menu stays in front of them.
    const quint32 catId = quint32(cat.winId());
    Panel nearer(Size{200, 200});
    nearer.setFrame(Rect(1250, 180, 200, 200));
    nearer.orderFront();
    QVERIFY(QTest::qWaitForWindowExposed(&nearer));
    nearer.setLevel(4);
    cat.setLevel(5);
    QTRY_VERIFY(probe.stackingOrder().indexOf(catId) >
                probe.stackingOrder().indexOf(quint32(nearer.winId())));
    QTRY_VERIFY(probe.stackingOrder().indexOf(id) > probe.stackingOrder().indexOf(catId));
    menu->dismiss();
}

void TestGuiContextMenu::escapeGivesFocusBack()
{
    xdotool({"windowactivate", "--sync", QString::number(otherWindow)});
    QTRY_COMPARE(activeWindow(), otherWindow);
    auto menu = openMenu();
    QTRY_VERIFY(menu->isActive());
    QTRY_COMPARE(activeWindow(), quint32(menu->winId()));
    xdotool({"key", "ctrl+Escape"});
    QTRY_COMPARE(dismissed, 1);
    QVERIFY(!menu->isVisible());
    QTRY_COMPARE(activeWindow(), otherWindow);
}

void TestGuiContextMenu::clickInsideKeepsItOpen()
{
    auto menu = openMenu();
    QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
    QList<GlobalMouseDown> presses;
    auto monitor = input.addButtonPressMonitor([&](const GlobalMouseDown& e) { presses.append(e); });
    const QRect inside = menu->geometry();
    xdotool({"mousemove", QString::number(inside.center().x()), QString::number(inside.center().y()), "click",
             "1", "click", "3", "click", "2"});
    QTRY_COMPARE(presses.size(), 3);
    for (const GlobalMouseDown& press : std::as_const(presses))
        QCOMPARE(press.window, quint64(menu->winId()));
    QTest::qWait(200);
    QCOMPARE(dismissed, 0);
    QVERIFY(menu->isVisible());
    menu->dismiss();
}

void TestGuiContextMenu::clickInAnotherApplicationCloses()
{
    auto menu = openMenu();
    QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
    xdotool({"mousemove", "300", "300", "click", "1"}); // in xlogo
    QTRY_COMPARE(dismissed, 1);
    QVERIFY(!menu->isVisible());
    QVERIFY(!menu->watchingClicks());
    QCOMPARE(sent, QStringList());
}

QTEST_MAIN(TestGuiContextMenu)
#include "tst_gui_contextmenu.moc"
