// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeAccessibilitySettings.h"
#include "support/Fakes.h"
#include "support/QmlHarness.h"
#include "support/Screenshots.h"
#include "support/X11Probe.h"
#include "ui/model/PetMenuState.h"
#include "ui/views/PetMenuFocusClock.h"
#include "ui/views/PetMenuPopup.h"
#include "ui/views/PetMenuSelection.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QQmlContext>
#include <QQuickItem>
#include <QSet>
#include <QtTest>

namespace {

// Builds a menu state with something to show on each page. The time is passed in so that the focus
// session ends relative to the fake clock and the countdown looks the same on every run.
PetMenuState sampleState(const QDateTime& now)
{
    PetMenuState state;
    state.ready = true;
    state.orvoReady = true;
    state.hasHat = true;
    state.hasProfession = true;
    // Toy and keyboard differ from the ones that pages() clicks, yarn and dusk, so those clicks
    // choose something new.
    state.toy = DeskToy::fish;
    state.keyboard = DeskKeyboardSkin::amber;
    state.keyboardFollowing = DeskKeyFollowState::needsPermission;
    state.typingReadout = QStringLiteral("今天 1284 键 · 每分钟 62 键");
    state.name = QStringLiteral("栗糯");
    state.nest = DeskNest::oat;
    // 24 * 60 + 31 = 1471 seconds, which is 24 minutes and 31 seconds left.
    state.focus = DeskFocus::running(now.addSecs(24 * 60 + 31));
    state.hasCompanions = true;
    state.vocabularyAvailable = true;
    state.previewsAvailable = true;
    // The flag marks the first display; the pull-down test expects an icon on that entry and none
    // on the second.
    state.displays = {{1, QStringLiteral("内建显示器"), true}, {2, QStringLiteral("DELL U2720Q"), false}};
    return state;
}

// The menu view in a window of its own, as the panel shows it.
struct MenuWindow {
    // Members are initialised in the order of their declaration, not of this list, so settings and
    // clock must stay declared ahead of the members that use them here.
    MenuWindow(const QString& page, bool dark) : selection(sampleState(clock.wallTime)), harness(&settings)
    {
        settings.setDarkAppearance(dark);
        selection.setPageName(page);
        // Commands are recorded by name rather than carried out, which lets the tests compare them
        // as strings.
        selection.setPerformHandler(
            [this](const PetMenuCommand& command) { sent << petMenuCommandName(command); });
        focusClock.setClock(&clock);
        // Both context properties must exist before load(), because the QML binds to these names
        // as it is created.
        harness.view().rootContext()->setContextProperty(QStringLiteral("menuSelection"), &selection);
        harness.view().rootContext()->setContextProperty(QStringLiteral("menuClock"), &focusClock);
        loaded = harness.load(
            QByteArray("import Mewlin\nPetMenuView { selection: menuSelection; clock: menuClock }"),
            QSize(388, 460));
    }

    FakeAccessibilitySettings settings;
    FakeClock clock;
    PetMenuSelection selection;
    PetMenuFocusClock focusClock;
    // Declared after the objects its QML refers to, so the view is destroyed before them.
    QmlHarness harness;
    QStringList sent;
    // Kept for the caller to verify, since a failed check inside the constructor would not end the
    // test function.
    bool loaded = false;
};

} // namespace

class TestPetMenuScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pages_data();
    void pages();
    void pullDownIsTransientToTheMenu();

private:
    X11Probe probe_;
};

void TestPetMenuScreens::initTestCase()
{
    QVERIFY(probe_.isConnected());
    // The popup test reads window properties from the X server, so a window manager has to be
    // running before any window opens. A failure here keeps the other tests from running.
    QVERIFY(probe_.ensureWindowManager());
}

void TestPetMenuScreens::pages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("control"); // clicked after the screenshot

    // The second string serves twice, as the name of the item to click and as the name of the
    // command that click must send.
    const QList<std::pair<const char*, const char*>> pages{{"toys", "toy.yarn"},
                                                           {"keyboard", "keyboard.dusk"},
                                                           {"actions", "action.jump"},
                                                           {"focus", "pauseFocus"},
                                                           {"settings", "toggleQuiet"}};
    for (const auto& [page, control] : pages) {
        // The row name is built printf-style, hence the plain char pointers in the list; five
        // pages in two appearances make ten rows.
        QTest::addRow("%s light", page) << QString::fromLatin1(page) << false << QString::fromLatin1(control);
        QTest::addRow("%s dark", page) << QString::fromLatin1(page) << true << QString::fromLatin1(control);
    }
}

void TestPetMenuScreens::pages()
{
    QFETCH(QString, page);
    QFETCH(bool, dark);
    QFETCH(QString, control);
    MenuWindow window(page, dark);
    QVERIFY(window.loaded);
    QVERIFY(window.harness.item(QStringLiteral("page.") + page));

    // Grabbed before the click, so the picture shows the page as it opens.
    const QImage image = window.harness.grab();
    QVERIFY(!image.isNull());
    const QString name = QStringLiteral("petmenu-%1-%2.png")
                             .arg(page, dark ? QStringLiteral("dark") : QStringLiteral("light"));
    QVERIFY(!saveScreenshot(image, name).isEmpty());
    QVERIFY2(colourCount(image) > 50, "the menu is not blank");

    QVERIFY(window.harness.click(control));
    // Comparing the whole list also catches a command that is sent twice or an extra one.
    QCOMPARE(window.sent, QStringList{control});
}

// Follows a pull-down through its whole life: a click opens a native menu, the X server is asked
// how it is placed, and picking an entry sends one command and closes it.
void TestPetMenuScreens::pullDownIsTransientToTheMenu()
{
    MenuWindow window(QStringLiteral("settings"), false);
    QVERIFY(window.loaded);
    QVERIFY(window.harness.click(QStringLiteral("pullDown.display")));
    auto* popup =
        window.harness.item(QStringLiteral("pullDown.display"))->property("popup").value<PetMenuPopup*>();
    QVERIFY(popup && popup->menu());
    QMenu* menu = popup->menu();
    QVERIFY(QTest::qWaitForWindowExposed(menu));

    // What X holds: the menu's window is mapped and stands for the menu view's window.
    const quint32 menuWindow = quint32(menu->windowHandle()->winId());
    QTRY_VERIFY(probe_.isViewable(menuWindow));
    // This property names the window that a popup belongs to, which lets the window manager keep
    // the two together.
    QCOMPARE(probe_.cardinal(menuWindow, "WM_TRANSIENT_FOR"),
             std::optional<quint32>(window.harness.view().winId()));

    // Reaching past the small menu is allowed: the items are its own, under the button.
    const QRect button = window.harness.item(QStringLiteral("pullDown.display"))
                             ->mapRectToScene(QRectF(0, 0, 1, 1))
                             .toRect()
                             .translated(window.harness.view().position());
    // The button's top left pixel was mapped to the scene and then moved by the view's position,
    // giving screen coordinates. Only the vertical place is checked.
    QVERIFY(probe_.rootGeometry(menuWindow).top() >= button.top());

    QAction* other = menu->findChild<QAction*>(QStringLiteral("moveToDisplay.2"));
    QVERIFY(other && other->icon().isNull());
    QVERIFY(!menu->findChild<QAction*>(QStringLiteral("moveToDisplay.1"))->icon().isNull());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(other).center());
    // The popup lets go of its menu once an entry is chosen, so from here on the menu pointer must
    // not be used.
    QTRY_VERIFY(!popup->menu());
    QCOMPARE(window.sent, QStringList{QStringLiteral("moveToDisplay.2")});
}

// QMenu is a widget and needs a QApplication, which this macro creates when the widgets module is
// linked.
QTEST_MAIN(TestPetMenuScreens)
#include "tst_gui_petmenuscreens.moc"
