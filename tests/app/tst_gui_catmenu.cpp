// SPDX-License-Identifier: GPL-3.0-or-later
// The context menu on the real cat panel under X with a window manager: a right click (xdotool) opens it
// above the cat, a jump pushes it up and it comes back down, a click on a tile reaches the stand-in page,
// Escape closes it.
#include "app/commands/Menus.h"
#include "app/hub/MewlinController.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/MainPanel.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/WebView.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "support/GuiDesktop.h"
#include "support/QuickItems.h"
#include "support/X11Probe.h"
#include "ui/PetContextMenu.h"
#include "ui/views/PetMenuSelection.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// The item named `name` under `root`, looked for through the visual tree.
} // namespace

class TestGuiCatMenu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rightClickOpensTheMenuAboveTheCat();

private:
    X11Probe x11;
};

void TestGuiCatMenu::initTestCase()
{
    QVERIFY(x11.isConnected());
    QVERIFY(x11.ensureWindowManager());
}

void TestGuiCatMenu::rightClickOpensTheMenuAboveTheCat()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    Menus& menus = c.menus();
    Panel* panel = c.primaryCat().panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));

    // The head box is the page's head shape once the page has reported its shapes.
    QTRY_VERIFY_WITH_TIMEOUT(!c.primaryCat().hitAreas().isEmpty(), 10000);
    // The pointer on the cat's head; the desktop loop lets the panel take the mouse there.
    const Rect head = *menus.contextMenuHead(DeskCatProfile::primaryID);
    const QPoint onHead = QtScreens::coordinates().toQt(head.center()).toPoint();
    QVERIFY(xdotool({"mousemove", QString::number(onHead.x()), QString::number(onHead.y())}));
    QTRY_VERIFY_WITH_TIMEOUT(!panel->ignoresMouseEvents(), 10000);
    QVERIFY(xdotool({"click", "3"}));
    QTRY_VERIFY_WITH_TIMEOUT(menus.contextMenuOpen(), 10000);
    PetContextMenu* menu = menus.contextMenuPanel();
    QVERIFY(QTest::qWaitForWindowExposed(menu));

    // X holds the menu above the cat's head: its bottom edge 12 points over the head's top, over the
    // head's centre and inside the screen (the cat starts at the right edge, so it is pushed inwards).
    const QRect onRoot = x11.rootGeometry(quint32(menu->winId()));
    const QRect headOnScreen = QtScreens::coordinates().toQt(head).toRect();
    QVERIFY(qAbs(onRoot.bottom() + 1 - (headOnScreen.top() - 12)) <= 1);
    QVERIFY(onRoot.left() <= headOnScreen.center().x() && headOnScreen.center().x() <= onRoot.right());
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(onRoot));

    // "跳一下" with the menu open: the jumping head pushes the menu up, and it comes back down with the cat.
    menu->selection().setPage(PetMenuPage::actions);
    QQuickItem* jump = namedItem(menu->contentItem(), QStringLiteral("action.jump"));
    QVERIFY(jump);
    QTRY_VERIFY_WITH_TIMEOUT(jump->isVisible() && jump->isEnabled(), 10000);
    const QPoint onJump = jump->mapToGlobal(QPointF(jump->width() / 2, jump->height() / 2)).toPoint();
    QVERIFY(xdotool({"mousemove", QString::number(onJump.x()), QString::number(onJump.y())}));
    QVERIFY(xdotool({"click", "1"}));
    QTRY_VERIFY_WITH_TIMEOUT(c.mainCatState().performanceToken(), 10000);
    int highest = onRoot.top();
    while (c.mainCatState().performanceToken() && menus.contextMenuOpen()) {
        highest = std::min(highest, x11.rootGeometry(quint32(menu->winId())).top());
        QTest::qWait(10);
    }
    QVERIFY(menus.contextMenuOpen());
    QVERIFY2(highest < onRoot.top() - 6, qPrintable(QString::number(highest)));
    QTRY_COMPARE_WITH_TIMEOUT(x11.rootGeometry(quint32(menu->winId())), onRoot, 5000);

    // A real click on the "睡觉" tile reaches the page.
    QQuickItem* sleep = namedItem(menu->contentItem(), QStringLiteral("sleep"));
    QVERIFY(sleep);
    QTRY_VERIFY_WITH_TIMEOUT(sleep->isEnabled(), 10000);
    const QPoint onTile = sleep->mapToGlobal(QPointF(sleep->width() / 2, sleep->height() / 2)).toPoint();
    QVERIFY(xdotool({"mousemove", QString::number(onTile.x()), QString::number(onTile.y())}));
    QVERIFY(xdotool({"click", "1"}));
    QTRY_VERIFY_WITH_TIMEOUT(receivedCalls(c.primaryCat().page().view()).contains(QStringLiteral("nap")),
                             10000);
    QVERIFY(menus.contextMenuOpen());

    QTRY_VERIFY_WITH_TIMEOUT(menu->isActive(), 10000);
    QVERIFY(xdotool({"key", "Escape"}));
    QTRY_VERIFY_WITH_TIMEOUT(!menus.contextMenuOpen(), 10000);
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    TestGuiCatMenu test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_catmenu.moc"
