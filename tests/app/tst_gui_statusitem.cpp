// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands/StatusMenu.h"
#include "platform/qt/X11HotKeys.h"
#include "support/ControllerRig.h"
#include "support/QmlWarnings.h"
#include "support/X11Probe.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QtTest>

namespace {

// The window of our icon in the tray (XEmbed), when Qt made one.
QWidget* trayIconWindow()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0)
            return widget;
    }
    return nullptr;
}

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool clickAt(QPoint point, int button)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                    QStringLiteral("click"), QString::number(button)});
}

} // namespace

class TestStatusItem : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startsWithoutTray();
    void docksInTheTrayAndItsItemsFire();
    void shortcutsWorkOnOurWindows();
    void plannerItemWritesItsKeysAsThisDesktopDoes();

private:
    X11Probe x11;
    QTemporaryDir config;
};

void TestStatusItem::initTestCase()
{
    failOnQmlWarnings();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty());
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
    QVERIFY(x11.ensureWindowManager());
    // No StatusNotifierItem host: Qt takes the XEmbed tray.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
}

void TestStatusItem::startsWithoutTray()
{
    QCOMPARE(x11.selectionOwner("_NET_SYSTEM_TRAY_S0"), 0u);
    ControllerRig rig;
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^No system tray")));
    MewlinController& c = rig.start();
    c.menus().refreshStatusTitle();
    StatusMenu& menu = *c.menus().statusMenu();
    QVERIFY(menu.statusItem());
    // Every item still works, and the menu opens where it is asked to.
    menu.item(QStringLiteral("8"))->trigger();
    QVERIFY(c.mainCat().switches().clickThrough());
    menu.menu()->popup(QPoint(200, 200));
    QTRY_VERIFY(c.menus().isOpen());
    menu.menu()->hide();
    QTRY_VERIFY(!c.menus().isOpen());
}

void TestStatusItem::docksInTheTrayAndItsItemsFire()
{
    // The application starts first; the tray comes later.
    ControllerRig rig;
    MewlinController& c = rig.start();
    StatusMenu& menu = *c.menus().statusMenu();
    QVERIFY(menu.statusItem()->isVisible());
    QVERIFY(x11.startHelper(QStringLiteral("trayer"),
                            {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                             QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                             QStringLiteral("--width"), QStringLiteral("120"), QStringLiteral("--height"),
                             QStringLiteral("32")},
                            [this] {
                                // The tray owns its selection and shows its panel.
                                return x11.selectionOwner("_NET_SYSTEM_TRAY_S0") != 0 &&
                                       xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--class"), QStringLiteral("trayer")});
                            }));

    // Docked: our icon's window lives inside the tray's window, on screen. Qt makes the icon's window again
    // when the tray announces itself, so it is looked up afresh each time; the tray places the icon after
    // embedding it, so its place must also hold still.
    const auto iconWindow = [] { return trayIconWindow() ? quint32(trayIconWindow()->winId()) : 0u; };
    const auto trayOf = [this](quint32 window) {
        quint32 top = window;
        while (x11.parentWindow(top) != 0 && x11.parentWindow(top) != x11.root())
            top = x11.parentWindow(top);
        return top;
    };
    QRect icon;
    QString seen;
    QTRY_VERIFY2_WITH_TIMEOUT(
        [&] {
            const quint32 window = iconWindow();
            const QRect now = window ? x11.rootGeometry(window) : QRect();
            const quint32 tray = window ? trayOf(window) : 0;
            QDebug(&seen) << "icon" << window << now << "tray" << tray;
            const bool docked = window && tray != window && x11.isViewable(window) && !now.isEmpty() &&
                                now == icon && x11.rootGeometry(tray).contains(now);
            icon = now;
            return docked;
        }(),
        qPrintable(seen.right(300)), 30000);

    // A right click on the icon opens the menu, which applies its rules on opening.
    rig.ready();
    QVERIFY(clickAt(icon.center(), 3));
    QTRY_VERIFY(menu.menu()->isVisible());
    QVERIFY(c.menus().isOpen());
    QVERIFY(menu.item(QStringLiteral("2"))->isEnabled());

    // Choosing "鼠标穿透" with the pointer switches click-through and stores it.
    QAction* clickThrough = menu.item(QStringLiteral("8"));
    const QPoint at = menu.menu()->mapToGlobal(menu.menu()->actionGeometry(clickThrough).center());
    QVERIFY(clickAt(at, 1));
    QTRY_VERIFY(!menu.menu()->isVisible());
    QVERIFY(!c.menus().isOpen());
    QVERIFY(c.mainCat().switches().clickThrough());
    QCOMPARE(rig.prefs().boolValue("clickThrough"), std::optional<bool>(true));

    // Opened again, the item shows its check mark.
    QVERIFY(clickAt(icon.center(), 3));
    QTRY_VERIFY(menu.menu()->isVisible());
    QVERIFY(clickThrough->isChecked());
    QTest::keyClick(menu.menu(), Qt::Key_Escape);
    QTRY_VERIFY(!menu.menu()->isVisible());
}

void TestStatusItem::shortcutsWorkOnOurWindows()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    QWidget window;
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Keys typed on the X server: Ctrl+W closes the window that has the focus.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")}));
    QTRY_VERIFY(!window.isVisible());

    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Ctrl+Q quits through the controller.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
    QTRY_VERIFY(c.termination().terminated() || c.termination().terminating());
}

// The planner's hot key shows in the menu's shortcut column, written as Qt writes keys here (as "Ctrl+Q"
// beside "退出 Mewlin"), not in the title.
void TestStatusItem::plannerItemWritesItsKeysAsThisDesktopDoes()
{
    X11HotKeys hotKeys;
    ControllerRig rig;
    rig.hotKeys = &hotKeys;
    MewlinController& c = rig.start();
    QVERIFY(c.planner().today().hotKeyAvailable());
    StatusMenu& menu = *c.menus().statusMenu();
    menu.menu()->popup(QPoint(200, 200));
    QTRY_VERIFY(menu.menu()->isVisible());

    // What the menu paints for an item: the title, and the keys right-aligned after it.
    const auto shown = [](const QAction* item) {
        const QString text = item->text();
        const qsizetype tab = text.indexOf(u'\t');
        return QStringList{text.left(tab), tab >= 0 ? text.mid(tab + 1)
                                                    : item->shortcut().toString(QKeySequence::NativeText)};
    };
    QCOMPARE(shown(menu.item(QStringLiteral("20"))), (QStringList{"今日计划…", "Ctrl+Alt+R"}));
    QCOMPARE(shown(menu.item(QStringLiteral("11"))), (QStringList{"退出 Mewlin", "Ctrl+Q"}));
    menu.menu()->hide();
}

QTEST_MAIN(TestStatusItem)
#include "tst_gui_statusitem.moc"
