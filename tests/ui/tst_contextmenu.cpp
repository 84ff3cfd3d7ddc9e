// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Fakes.h"
#include "ui/PetContextMenu.h"
#include "ui/views/PetMenuSelection.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include <memory>

// Drives real PetContextMenu windows with key events, mouse presses and commands, and checks what
// they show, send and when they close. Most tests build a `Menu`, which records the commands sent
// and counts the dismissals, then present it and act on it. Presses reach the menu by two ways: Qt
// events for windows of the application, and a FakeGlobalInput for presses elsewhere. The last
// tests look at what lies behind the window: the QML view, the engine the menus share and the
// libraries the process has loaded.
class TestContextMenu : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void wrapperClosesFirst();
    void presentAndDismissOnce();
    void clickedWindowPolicy();
    void clicksInsideTheApplication();
    void pressesOutside();
    void keepClear();
    void window();
    void sharedEngine();
    void softwareRendererLeavesEffectsOut();
};

namespace {

// With `keyboardOut` the state carries a keyboard skin, and a menu made from it starts on the
// keyboard page.
PetMenuState cat(bool keyboardOut = false)
{
    PetMenuState state;
    state.ready = true;
    state.name = QStringLiteral("栗糯");
    if (keyboardOut)
        state.keyboard = DeskKeyboardSkin::amber;
    return state;
}

// Spans x 766 to 1154 and y 512 to 972. keepClear() relies on these numbers: its first head
// rectangle ends at y 500, 12 above the menu.
const Rect menuFrame(766, 512, 388, 460);

// Searches depth first and returns the first match, which may be `item` itself. It follows
// childItems(), the visual tree, and gives null for a null item or an unknown name.
QQuickItem* named(QQuickItem* item, const QString& name)
{
    if (!item || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = named(child, name))
            return found;
    }
    return nullptr;
}

// Linux lists each file mapped into the process in /proc/self/maps, shared libraries included.
// `name` may be any part of a path, so a folder name finds a QML module's plugin.
bool libraryLoaded(const QByteArray& name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// A menu with its commands and dismissals counted.
struct Menu {
    // The callbacks capture `this`, so a Menu has to stay where it was built. `menu` is also
    // constructed before the lists below it, so no command may be sent until the constructor is
    // done.
    explicit Menu(GlobalInput* input = nullptr, PetMenuState state = cat())
        : menu(QUuid::createUuid(), state, menuFrame,
               [this](const PetMenuCommand& command) {
                   sent.append(petMenuCommandName(command));
                   // Taken at the moment the command arrives, this shows whether the menu had
                   // closed by then; looking after perform() could not tell the order.
                   openWhenSent.append(menu.isVisible());
               },
               {input, nullptr})
    {
        menu.didDismiss = [this] { ++dismissed; };
    }
    PetContextMenu menu;
    QStringList sent;
    QList<bool> openWhenSent;
    int dismissed = 0;
};

} // namespace

// Each row gives the page before and after the key. Read together, the rows fix part of the page
// order: toys, keyboard to its right, actions just before focus, and settings last, from where
// right leads back to toys.
void TestContextMenu::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("startPage");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("closes");
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "toys"
                            << "toys" << true;
    QTest::newRow("escape with control") << int(Qt::Key_Escape) << int(Qt::ControlModifier) << "toys"
                                         << "toys" << true;
    QTest::newRow("escape with shift and meta")
        << int(Qt::Key_Escape) << int(Qt::ShiftModifier | Qt::MetaModifier) << "focus"
        << "focus" << true;
    QTest::newRow("right") << int(Qt::Key_Right) << 0 << "toys"
                           << "keyboard" << false;
    QTest::newRow("right wraps") << int(Qt::Key_Right) << 0 << "settings"
                                 << "toys" << false;
    QTest::newRow("left wraps") << int(Qt::Key_Left) << 0 << "toys"
                                << "settings" << false;
    QTest::newRow("left") << int(Qt::Key_Left) << 0 << "focus"
                          << "actions" << false;
    // Qt sets KeypadModifier on arrows from the keypad. It says where the key is, not that another
    // key is held, so the page still changes, unlike in the rows with Shift, Control, Alt or Meta.
    QTest::newRow("right from the keypad") << int(Qt::Key_Right) << int(Qt::KeypadModifier) << "toys"
                                           << "keyboard" << false;
    QTest::newRow("right with shift") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << "toys"
                                      << "toys" << false;
    QTest::newRow("right with control") << int(Qt::Key_Right) << int(Qt::ControlModifier) << "toys"
                                        << "toys" << false;
    QTest::newRow("left with alt") << int(Qt::Key_Left) << int(Qt::AltModifier) << "toys"
                                   << "toys" << false;
    QTest::newRow("left with meta") << int(Qt::Key_Left) << int(Qt::MetaModifier) << "toys"
                                    << "toys" << false;
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << "toys"
                        << "toys" << false;
}

// The event goes straight to the window, so the test needs no keyboard focus from the window
// system and can check the result at once.
void TestContextMenu::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, startPage);
    QFETCH(QString, page);
    QFETCH(bool, closes);
    Menu m;
    m.menu.present();
    m.menu.selection().setPageName(startPage);
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCoreApplication::sendEvent(&m.menu, &press);
    QCOMPARE(m.menu.selection().pageName(), page);
    // Comparing the count, not just a flag, also catches a menu that reports its dismissal twice.
    QCOMPARE(m.dismissed, closes ? 1 : 0);
    QCOMPARE(m.menu.isVisible(), !closes);
}

// Exactly the commands that open another window or quit close the menu before they are sent; every
// command is sent.
void TestContextMenu::wrapperClosesFirst()
{
    // The first petMenuValueKinds names need a value, as "toy" does below. Skipping them leaves
    // the kinds that perform() takes alone.
    const QStringList plain = petMenuCommandKinds().mid(petMenuValueKinds);
    QStringList closedFirst;
    for (const QString& kind : plain) {
        // Each kind gets a fresh menu, since the one before may already be closed and has its own
        // records.
        Menu m;
        m.menu.present();
        m.menu.selection().perform(kind);
        QCOMPARE(m.sent, QStringList{kind});
        if (!m.openWhenSent.value(0))
            closedFirst.append(kind);
        QCOMPARE(m.dismissed, m.openWhenSent.value(0) ? 0 : 1);
    }
    // The order counts too: it is that of petMenuCommandKinds(). A new command that closes the
    // menu first has to be added at its place in this list.
    QCOMPARE(closedFirst, (QStringList{"desktopPreferences", "appearance", "controlCenter", "today",
                                       "waterSettings", "memos", "vocabulary", "thought", "focusCenter",
                                       "settings", "agentSettings", "quit"}));

    Menu m;
    m.menu.present();
    // A command with a value is sent as kind and value joined by a dot, and the menu stays open.
    m.menu.selection().perform("toy", "laser");
    m.menu.selection().perform("toy", "Laser"); // no command, nothing sent
    QCOMPARE(m.sent, QStringList{"toy.laser"});
    QCOMPARE(m.dismissed, 0);
}

void TestContextMenu::presentAndDismissOnce()
{
    FakeGlobalInput input;
    Menu m(&input);
    // The menu starts watching global presses when presented, not when made. A second present()
    // must not add a second handler, and dismiss() must take the handler away.
    QCOMPARE(input.pressHandlers.size(), 0);
    m.menu.present();
    m.menu.present();
    QCOMPARE(input.pressHandlers.size(), 1);
    QVERIFY(m.menu.watchingClicks());
    m.menu.dismiss();
    m.menu.dismiss();
    QCOMPARE(m.dismissed, 1);
    QCOMPARE(input.pressHandlers.size(), 0);
    QVERIFY(!m.menu.watchingClicks());
    QVERIFY(!m.menu.isVisible());
}

void TestContextMenu::clickedWindowPolicy()
{
    Menu m;
    // Child windows on the stack are declared after their parent, so they are destroyed first. The
    // other way round the parent would delete them itself.
    QWindow child(&m.menu);
    QWindow grandChild(&child);
    QWindow attached;
    // Tied to the menu by its transient parent only, not as a child; it has to count as the menu's
    // own window all the same.
    attached.setTransientParent(&m.menu);
    QWindow other;
    QWindow otherChild(&other);
    QVERIFY(m.menu.keepsOpenFor(&m.menu));
    QVERIFY(m.menu.keepsOpenFor(&child));
    QVERIFY(m.menu.keepsOpenFor(&grandChild));
    QVERIFY(m.menu.keepsOpenFor(&attached));
    QVERIFY(!m.menu.keepsOpenFor(&other));
    QVERIFY(!m.menu.keepsOpenFor(&otherChild));
    QVERIFY(!m.menu.keepsOpenFor(nullptr));
}

// A press in another window of the application closes the menu; one in the menu's own windows does not.
void TestContextMenu::clicksInsideTheApplication()
{
    Menu m;
    QWindow child(&m.menu);
    QWindow other;
    other.resize(100, 100);
    const auto press = [](QWindow* window, QEvent::Type type = QEvent::MouseButtonPress) {
        QMouseEvent event(type, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        // sendEvent passes the event through the application's event filters before the window
        // gets it, so the menu can notice a press in a window that is not its own.
        QCoreApplication::sendEvent(window, &event);
    };
    press(&other); // not open yet
    QCOMPARE(m.dismissed, 0);
    m.menu.present();
    press(&m.menu);
    press(&child);
    // Only a press counts: the release in the other window leaves the menu open.
    press(&other, QEvent::MouseButtonRelease);
    QCOMPARE(m.dismissed, 0);
    press(&other);
    QCOMPARE(m.dismissed, 1);
}

void TestContextMenu::pressesOutside()
{
    FakeGlobalInput input;
    Menu m(&input);
    m.menu.present();
    GlobalMouseDown down;
    // winId() gives the native id, which is how a global press names its window. The menu has to
    // leave this press alone, or it would close on clicks on itself.
    down.window = m.menu.winId(); // our own window: the event filter's
    input.press(down);
    QCOMPARE(m.dismissed, 0);
    down.window = 0x7fff0001; // another client's
    input.press(down);
    QCOMPARE(m.dismissed, 1);
    QVERIFY(!m.menu.isVisible());
}

void TestContextMenu::keepClear()
{
    Menu m;
    m.menu.present();
    const Rect screen(0, 0, 1920, 1080);
    m.menu.keepClear(Rect(900, 400, 120, 100), screen);
    QCOMPARE(m.menu.frame(), menuFrame);
    // The head moved 7 down and now ends at y 507, so the menu's top goes from 512 to 519 and the
    // gap of 12 stays.
    m.menu.keepClear(Rect(900, 407, 120, 100), screen);
    QCOMPARE(m.menu.frame(), Rect(766, 519, 388, 460));
    // The head back where it was: the menu too.
    m.menu.keepClear(Rect(900, 400, 120, 100), screen);
    QCOMPARE(m.menu.frame(), menuFrame);
    QCOMPARE(m.dismissed, 0);
    // This rectangle reaches from -100 to 2100 across and to 1200 down, over the whole screen. No
    // place is left beside it, so the menu closes.
    m.menu.keepClear(Rect(-100, -100, 2200, 1300), screen);
    QCOMPARE(m.dismissed, 1);
}

void TestContextMenu::window()
{
    Menu m(nullptr, cat(true));
    QCOMPARE(m.menu.title(), "栗糯控制");
    QVERIFY(m.menu.flags() & Qt::FramelessWindowHint);
    QCOMPARE(m.menu.frame(), menuFrame);
    // The main cat with a keyboard out starts on the keyboard page.
    QQuickItem* view = named(m.menu.contentItem(), "menuView");
    QVERIFY(view);
    QVERIFY(named(view, "tab.keyboard"));
    // The cast gives null when the view has no such property or it holds another type, hence the
    // check before use.
    auto* selection = view->property("selection").value<PetMenuSelection*>();
    QVERIFY(selection);
    QCOMPARE(selection->pageTitle(), "键盘");
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // The key goes to the window, but the page is read from the view's selection: both have to
    // work on the same object.
    QCoreApplication::sendEvent(&m.menu, &right);
    QCOMPARE(selection->pageTitle(), "动作");
}

// The menus share one QML engine. It outlives each menu made on it and goes with the last one; a menu
// made after that gets a new one.
void TestContextMenu::sharedEngine()
{
    auto first = std::make_unique<Menu>();
    auto second = std::make_unique<Menu>(nullptr, cat(true));
    // A QPointer turns null when its object is deleted, so it can tell whether the engine still
    // lives without keeping it alive.
    const QPointer<QQmlEngine> engine = first->menu.engine();
    QVERIFY(engine);
    QCOMPARE(second->menu.engine(), engine);
    first->menu.prepare();
    second->menu.prepare();

    first.reset();
    QVERIFY(engine);
    // The other menu's view still runs: a page switch loads the new page's items.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(&second->menu, &right);
    QCOMPARE(second->menu.selection().pageName(), "actions");
    second->menu.prepare();
    QVERIFY(named(second->menu.contentItem(), "page.actions"));
    QVERIFY(named(second->menu.contentItem(), "actions.previews"));

    second.reset();
    // No event loop runs in between, so the engine has to go together with the last menu and not
    // by a deferred deletion.
    QVERIFY(!engine);
    Menu third;
    QVERIFY(third.menu.engine());
    QVERIFY(named(third.menu.contentItem(), "menuView"));
}

// Drawn by the software renderer, the menu (its rounded view, glass and tab bar plate) never loads the
// shader effects module, which would bring Qt Shader Tools with it.
void TestContextMenu::softwareRendererLeavesEffectsOut()
{
    Menu m;
    m.menu.present();
    QVERIFY(QTest::qWaitForWindowExposed(&m.menu));
    // Grabbing draws a full frame, so whatever the scene loads for drawing is loaded before the
    // library checks.
    m.menu.grabWindow();
    // The checks below say something only about the software renderer, so the test fails here
    // under another one.
    QCOMPARE(m.menu.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    // Proves that the view has its content; an empty window would load no effects either.
    QVERIFY(named(m.menu.contentItem(), "tab.toys"));
    QVERIFY(!libraryLoaded("qtgraphicaleffects"));
    QVERIFY(!libraryLoaded("libQt6ShaderTools"));
}

QTEST_MAIN(TestContextMenu)
#include "tst_contextmenu.moc"
