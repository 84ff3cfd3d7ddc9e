// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeAccessibilitySettings.h"
#include "support/Fakes.h"
#include "support/QmlHarness.h"
#include "ui/kit/DeskKit.h"
#include "ui/kit/DeskTheme.h"
#include "ui/model/PetMenuState.h"
#include "ui/views/PetMenuFocusClock.h"
#include "ui/views/PetMenuPopup.h"
#include "ui/views/PetMenuSelection.h"

#include <QAction>
#include <QMenu>
#include <QQuickItem>
#include <QtTest>

namespace {

// A main cat with everything on offer: hat, profession, a toy and a keyboard out, companions, previews,
// vocabulary, two displays, keyboard following waiting for permission.
PetMenuState fullState()
{
    // The tables describe each row as a departure from this state, so a field added here affects
    // all of them. What is not set keeps its default, and some rows rely on that, such as the idle
    // sleep of 30 seconds.
    PetMenuState state;
    state.ready = true;
    state.orvoReady = true;
    state.hasHat = true;
    state.hasProfession = true;
    state.toy = DeskToy::fish;
    state.keyboard = DeskKeyboardSkin::ice;
    state.keyboardFollowing = DeskKeyFollowState::needsPermission;
    state.typingReadout = QStringLiteral("今天 1284 键");
    state.name = QStringLiteral("栗糯");
    state.nest = DeskNest::oat;
    state.hasCompanions = true;
    state.vocabularyAvailable = true;
    state.previewsAvailable = true;
    state.displays = {{1, QStringLiteral("内建显示器"), true}, {2, QStringLiteral("DELL U2720Q"), false}};
    return state;
}

// The time at which a fresh FakeClock starts. Each rig has a fresh one too, so a session that ends
// at kNow plus some time has exactly that long left when the rig opens.
const QDateTime kNow = FakeClock().wallTime;

// Named changes of the full state, for the tables.
PetMenuState changed(const QString& change)
{
    // An empty text leaves the full state as it is, since empty parts are skipped.
    PetMenuState state = fullState();
    // Several changes can be joined with commas and are applied from left to right, as in
    // "notReady,walking".
    for (const QString& part : change.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The names are matched exactly, and an unknown one ends the run at the bottom of the
        // chain; otherwise a mistyped row would quietly test the full state.
        if (part == QLatin1String("notReady"))
            state.ready = false;
        else if (part == QLatin1String("orvoNotReady"))
            state.orvoReady = false;
        else if (part == QLatin1String("noToy"))
            state.toy.reset();
        else if (part == QLatin1String("noKeyboard"))
            state.keyboard.reset();
        else if (part == QLatin1String("noVocabulary"))
            state.vocabularyAvailable = false;
        else if (part == QLatin1String("noCompanions"))
            state.hasCompanions = false;
        else if (part == QLatin1String("noPreviews"))
            state.previewsAvailable = false;
        else if (part == QLatin1String("noHat"))
            state.hasHat = false;
        else if (part == QLatin1String("hatLoose"))
            state.hatLoose = true;
        else if (part == QLatin1String("noProfession"))
            state.hasProfession = false;
        else if (part == QLatin1String("walking"))
            state.motion = QStringLiteral("walk");
        else if (part == QLatin1String("sleeping"))
            state.sleeping = true;
        else if (part == QLatin1String("companion"))
            state.isCompanion = true;
        else if (part == QLatin1String("oneDisplay"))
            state.displays.removeLast();
        else if (part == QLatin1String("noDisplays"))
            state.displays.clear();
        else if (part == QLatin1String("running"))
            state.focus = DeskFocus::running(kNow.addMSecs(59200));
        else if (part == QLatin1String("paused"))
            state.focus = DeskFocus::paused(125);
        else if (part == QLatin1String("finished"))
            state.focus = DeskFocus::finished();
        else if (part == QLatin1String("quietCat")) // no toy, no keyboard: no status
            state.toy.reset(), state.keyboard.reset();
        else
            qFatal("unknown change %s", qPrintable(part));
    }
    return state;
}

// The menu view in a window of its own, with the selection recording what it is sent.
struct MenuRig {
    // Without a page the selection keeps the one it chose itself: the keyboard page for the full
    // state, a main cat with a keyboard out. The default size is that of the menu at full size.
    explicit MenuRig(const PetMenuState& state, const QString& page = {}, QSize size = QSize(388, 460))
        : selection(state)
    {
        // Both handlers write to the same list, so a test sees commands and closing in the order
        // they came. They hold this, so a rig has to stay where it was made.
        selection.setPerformHandler(
            [this](const PetMenuCommand& command) { sent << petMenuCommandName(command); });
        // Recorded under the close button's own name, so that the table can treat it like a
        // control that sends a command.
        selection.setCloseHandler([this] { sent << QStringLiteral("header.close"); });
        if (!page.isEmpty())
            selection.setPageName(page);
        // Set before the view is loaded, so that the first time shown already comes from the fake
        // clock.
        focusClock.setClock(&clock);
        // As the cat's menu makes it.
        loaded = harness.load(QByteArray("import Mewlin\nPetMenuView {}"), size,
                              {{QStringLiteral("selection"), QVariant::fromValue(&selection)},
                               {QStringLiteral("clock"), QVariant::fromValue(&focusClock)}});
    }

    // Scrolls the menu's body, as a user would, until the named control is in view, and clicks it.
    bool click(const QString& name)
    {
        // The body is scrolled by hand because a click on a control outside the visible part would
        // miss it.
        QQuickItem* scroller = harness.item(QStringLiteral("scroller"));
        QQuickItem* item = harness.item(name);
        // A control that is not inside the scroller is clicked where it is.
        if (scroller && item && scroller->isAncestorOf(item)) {
            // The control's box as seen in the scroller's visible part, with 0 at its top;
            // scrolling shifts the box.
            const QRectF box = item->mapRectToItem(scroller, QRectF(0, 0, item->width(), item->height()));
            double contentY = scroller->property("contentY").toDouble();
            // Scrolls just far enough, with 4 to spare: in a part 300 high, a control that ends at
            // 340 moves the content by 44 and then ends at 296. One that starts at -10 moves it
            // back by 14 and then starts at 4.
            if (box.bottom() > scroller->height())
                contentY += box.bottom() - scroller->height() + 4;
            else if (box.top() < 0)
                contentY += box.top() - 4;
            scroller->setProperty("contentY", contentY);
        }
        return harness.click(name);
    }

    // The popup of the pull-down named so.
    PetMenuPopup* popup(const QString& pullDown)
    {
        // Null both when there is no such item and when its popup property holds something else,
        // so callers check it.
        QQuickItem* item = harness.item(pullDown);
        return item ? item->property("popup").value<PetMenuPopup*>() : nullptr;
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // harness with its view goes before the focus clock, the selection and the clock that the view
    // uses.
    FakeClock clock;
    PetMenuSelection selection;
    PetMenuFocusClock focusClock;
    QStringList sent;
    // On the desktop's shared engine, as the cat's menu: the kit is compiled once for the whole run.
    QmlHarness harness{DeskKit::engine(nullptr)};
    // Stays false until the view has been loaded; each test checks it before it touches an item.
    bool loaded = false;
};

// Compares the four channels, alpha included, with a tolerance of 0.01, about 2.5 steps of 255,
// which absorbs the rounding of colours on their way through QML.
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.redF() - b.redF()) < 0.01 && qAbs(a.greenF() - b.greenF()) < 0.01 &&
           qAbs(a.blueF() - b.blueF()) < 0.01 && qAbs(a.alphaF() - b.alphaF()) < 0.01;
}

} // namespace

// Tests the menu view as a user meets it, in a window with real clicks. A rig is built from a
// changed snapshot, and controls are found by object name. A control that sends a command carries
// that command's text form as its name, so one string both finds the control and says what should
// arrive. The rig never feeds a command back into the state, so what is shown stays as the row set
// it.
class TestPetMenuView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controlsSendTheirCommand_data();
    void controlsSendTheirCommand();
    void enabledRules_data();
    void enabledRules();
    void tilesFollowTheSnapshot_data();
    void tilesFollowTheSnapshot();
    void focusPage_data();
    void focusPage();
    void focusTimeReadsTheClock();
    void status_data();
    void status();
    void tabFocusFollowsThePage();
    void toolsLayout_data();
    void toolsLayout();
    void brandFallsBackOnTheApplicationIcon();

private:
    // Lives as long as the test object, and so keeps the shared engine through all its tests.
    QObject engineKeeper_;
};

// QtTest runs this once, before the first test.
void TestPetMenuView::initTestCase()
{
    // The shared engine lives while a view keeps it: one keeper for the run, not one engine a row.
    QVERIFY(DeskKit::engine(nullptr));
    DeskKit::keep(&engineKeeper_);
}

void TestPetMenuView::controlsSendTheirCommand_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("pullDown"); // the control is an item of this pull-down's menu
    QTest::addColumn<QString>("name");

    // The row's name is built from the page and the control, and the pull-down is last because
    // most rows have none.
    const auto add = [](const QString& change, const QString& page, const QString& name,
                        const QString& pullDown = {}) {
        QTest::addRow("%s %s", qPrintable(page), qPrintable(name)) << change << page << pullDown << name;
    };
    // Includes controls of the header, such as its close button, next to those of the page.
    for (const char* name : {"appearance", "controlCenter", "header.close", "stroke", "walk", "sleep", "meow",
                             "today", "waterSettings", "memos", "vocabulary"})
        add({}, QStringLiteral("toys"), QString::fromLatin1(name));
    for (const char* name : {"toy.feather", "toy.ribbon", "toy.bell", "toy.yarn", "toy.mouse", "toy.fish",
                             "toy.laser", "clearToy"})
        add({}, QStringLiteral("toys"), QString::fromLatin1(name));
    // The hat is on in the full state, so its button offers to take it off and is named for false.
    for (const char* name : {"action.stretch", "action.sit", "action.jump", "action.rollover", "action.run",
                             "playHat.false", "performance.profession", "toggleAutomaticWalk",
                             "previewReminder.takeNote", "previewReminder.drink"})
        add({}, QStringLiteral("actions"), QString::fromLatin1(name));
    // With the hat loose the same place holds the opposite command, under another name.
    add(QStringLiteral("hatLoose"), QStringLiteral("actions"), QStringLiteral("playHat.true"));
    for (const char* name : {"keyboard.amber", "keyboard.ice", "keyboard.dusk", "followKeyboard",
                             "clearKeyboard", "requestKeyboardPermission", "openKeyboardPermissions"})
        add({}, QStringLiteral("keyboard"), QString::fromLatin1(name));
    for (const char* name : {"startFocus.5", "startFocus.15", "startFocus.25", "startFocus.45", "nest.none",
                             "nest.oat", "nest.lavender"})
        add({}, QStringLiteral("focus"), QString::fromLatin1(name));
    // The focus page offers other buttons in each phase of a session, so each of these rows needs
    // its own change.
    add(QStringLiteral("running"), QStringLiteral("focus"), QStringLiteral("pauseFocus"));
    add(QStringLiteral("paused"), QStringLiteral("focus"), QStringLiteral("endFocus"));
    add(QStringLiteral("finished"), QStringLiteral("focus"), QStringLiteral("takeFocusBreak"));
    add(QStringLiteral("finished"), QStringLiteral("focus"), QStringLiteral("extendFocus"));
    add(QStringLiteral("finished"), QStringLiteral("focus"), QStringLiteral("endFocus"));
    for (const char* name : {"desktopPreferences", "visit", "toggleQuiet", "toggleSound",
                             "toggleClickThrough", "hide", "reload", "quit"})
        add({}, QStringLiteral("settings"), QString::fromLatin1(name));
    // These controls are entries of a menu that opens from the pull-down, not items of the view.
    for (const char* name :
         {"idleSleep.thirtySeconds", "idleSleep.oneMinute", "idleSleep.threeMinutes", "idleSleep.off"})
        add({}, QStringLiteral("settings"), QString::fromLatin1(name), QStringLiteral("pullDown.idleSleep"));
    for (const char* name : {"moveToDisplay.1", "moveToDisplay.2"})
        add({}, QStringLiteral("settings"), QString::fromLatin1(name), QStringLiteral("pullDown.display"));
}

void TestPetMenuView::controlsSendTheirCommand()
{
    QFETCH(QString, change);
    QFETCH(QString, page);
    QFETCH(QString, pullDown);
    QFETCH(QString, name);
    MenuRig rig(changed(change), page);
    QVERIFY(rig.loaded);

    // A control of the view is clicked directly; an entry of a pull-down first needs its menu
    // open.
    if (pullDown.isEmpty()) {
        QVERIFY2(rig.click(name), qPrintable(name));
    } else {
        QVERIFY(rig.click(pullDown));
        PetMenuPopup* popup = rig.popup(pullDown);
        QVERIFY(popup);
        // The menu exists while it is open, which is why it is asked for after the click.
        QMenu* menu = popup->menu();
        QVERIFY(menu && menu->isVisible());
        // Without the view's window as its transient parent, the window system could not tell
        // which window the menu belongs to.
        QCOMPARE(menu->windowHandle()->transientParent(), &rig.harness.view());
        // The entries carry their command as object name, like the items of the view.
        auto* action = menu->findChild<QAction*>(name);
        QVERIFY2(action, qPrintable(name));
        // Clicks the middle of the entry, in the menu's own coordinates, as a user would, so
        // opening and choosing are both covered.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        // The popup lets go of its menu after the choice, perhaps not before the event loop has
        // run, so this waits.
        QTRY_VERIFY(!popup->menu());
    }
    // The whole list is compared: a command sent twice, or a second one beside it, fails too.
    QCOMPARE(rig.sent, QStringList{name});
}

void TestPetMenuView::enabledRules_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");

    // One call covers a change and a page: the first list names controls that must be enabled, the
    // second those that must not.
    const auto rows = [](const char* change, const char* page, std::initializer_list<const char*> on,
                         std::initializer_list<const char*> off) {
        for (const char* name : on)
            QTest::addRow("%s %s", change, name) << QString::fromLatin1(change) << QString::fromLatin1(page)
                                                 << QString::fromLatin1(name) << true;
        for (const char* name : off)
            QTest::addRow("%s %s", change, name) << QString::fromLatin1(change) << QString::fromLatin1(page)
                                                 << QString::fromLatin1(name) << false;
    };
    // The plain state first, to show that these controls can be enabled at all.
    rows("", "toys", {"stroke", "walk", "toy.feather", "clearToy", "vocabulary"}, {});
    // The cat's own movements wait until it is ready. Windows such as today's do not depend on it,
    // and toys follow the other readiness flag.
    rows("notReady", "toys", {"today", "waterSettings", "memos", "vocabulary", "appearance", "toy.fish"},
         {"stroke", "walk", "sleep", "meow"});
    // The reverse case: toys are off while stroking still works.
    rows("orvoNotReady", "toys", {"stroke"}, {"toy.feather", "toy.laser", "clearToy"});
    // There is nothing to put away, but a toy can still be taken out.
    rows("noToy", "toys", {"toy.fish"}, {"clearToy"});
    rows("noVocabulary", "toys", {"today", "waterSettings", "memos"}, {"vocabulary"});
    // The hat, the automatic walk and the profession do not hang on this flag; the plain actions
    // do.
    rows("orvoNotReady", "actions", {"playHat.false", "toggleAutomaticWalk", "performance.profession"},
         {"action.stretch", "action.run"});
    // The profession's performance follows ready, the jump beside it does not: two buttons on one
    // page with different conditions.
    rows("notReady", "actions", {"action.jump", "playHat.false"}, {"performance.profession"});
    rows("noPreviews", "actions", {"action.sit", "toggleAutomaticWalk"},
         {"previewReminder.takeNote", "previewReminder.drink"});
    // Asking for permission has to stay possible while the keyboard itself cannot be used.
    rows("orvoNotReady", "keyboard", {"requestKeyboardPermission", "openKeyboardPermissions"},
         {"keyboard.amber", "followKeyboard", "clearKeyboard", "keyboard.readout"});
    rows("noKeyboard", "keyboard", {"keyboard.amber", "followKeyboard"}, {"clearKeyboard"});
    rows("", "settings", {"visit", "desktopPreferences", "pullDown.idleSleep"}, {});
    // Quitting and the preferences must work while the cat is still loading.
    rows("notReady", "settings", {"desktopPreferences", "quit"}, {"visit"});
    // A visit needs another cat as well as a loaded one.
    rows("noCompanions", "settings", {"toggleQuiet"}, {"visit"});
}

void TestPetMenuView::enabledRules()
{
    QFETCH(QString, change);
    QFETCH(QString, page);
    QFETCH(QString, name);
    QFETCH(bool, enabled);
    MenuRig rig(changed(change), page);
    QVERIFY(rig.loaded);
    // Checked first, so that a misspelt name is not mistaken for a disabled control.
    QVERIFY2(rig.harness.item(name), qPrintable(name));
    QCOMPARE(rig.harness.enabled(name), enabled);
    if (!enabled) {
        // Looking disabled is not enough: a click must send nothing. Whether the click itself
        // succeeds is left open.
        rig.click(name);
        QCOMPARE(rig.sent, QStringList());
    }
}

void TestPetMenuView::tilesFollowTheSnapshot_data()
{
    // One control a row: whether it is shown and, if so, its text and whether it is marked as
    // selected.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");  // checked when shown and not empty
    QTest::addColumn<bool>("selected"); // checked when shown

    QTest::newRow("walk") << ""
                          << "toys"
                          << "walk" << true << "散步" << false;
    // The tile keeps its name while its text and mark change, because the same command starts and
    // stops the walk.
    QTest::newRow("stop walking") << "walking"
                                  << "toys"
                                  << "walk" << true << "停下" << true;
    QTest::newRow("sleep") << ""
                           << "toys"
                           << "sleep" << true << "睡觉" << false;
    // As with walking, one tile both puts the cat to sleep and wakes it.
    QTest::newRow("wake") << "sleeping"
                          << "toys"
                          << "sleep" << true << "叫醒" << true;
    QTest::newRow("toy out") << ""
                             << "toys"
                             << "toy.fish" << true << "猫薄荷鱼" << true;
    QTest::newRow("other toy") << ""
                               << "toys"
                               << "toy.bell" << true << "铃铛球" << false;
    QTest::newRow("main cat hint") << ""
                                   << "toys"
                                   << "toys.hint" << true << "拖动玩具，点一下也能逗" << false;
    // The hint names the cat, so the name of the snapshot has to reach the text.
    QTest::newRow("companion hint") << "companion"
                                    << "toys"
                                    << "toys.hint" << true << "玩具会在栗糯身边出现" << false;
    QTest::newRow("hat on") << ""
                            << "actions"
                            << "playHat.false" << true << "甩甩帽子" << false;
    // The command itself differs here, true instead of false, and so does the control's name.
    QTest::newRow("hat loose") << "hatLoose"
                               << "actions"
                               << "playHat.true" << true << "戴回帽子" << false;
    // Without a hat the button is gone, not just disabled.
    QTest::newRow("no hat") << "noHat"
                            << "actions"
                            << "playHat.false" << false << "" << false;
    QTest::newRow("profession") << ""
                                << "actions"
                                << "performance.profession" << true << "职业招牌动作" << false;
    QTest::newRow("no profession") << "noProfession"
                                   << "actions"
                                   << "performance.profession" << false << "" << false;
    // Not set in the full state, so this also fixes that automatic walking is on by default.
    QTest::newRow("automatic walk") << ""
                                    << "actions"
                                    << "toggleAutomaticWalk" << true << "自动散步" << true;
    QTest::newRow("main cat: no actions note") << ""
                                               << "actions"
                                               << "actions.companionHint" << false << "" << false;
    // A companion's page says that the main cat does the actions, and the note is absent for the
    // main cat.
    QTest::newRow("companion: actions note") << "companion"
                                             << "actions"
                                             << "actions.companionHint" << true << "动作由栗糯演示" << false;
    QTest::newRow("skin out") << ""
                              << "keyboard"
                              << "keyboard.ice" << true << "冰川蓝" << true;
    QTest::newRow("other skin") << ""
                                << "keyboard"
                                << "keyboard.amber" << true << "奶油琥珀" << false;
    // The empty text means that the text is not compared: this is a group of buttons, shown
    // because the state needs permission.
    QTest::newRow("permission buttons") << ""
                                        << "keyboard"
                                        << "keyboard.permission" << true << "" << false;
    QTest::newRow("readout") << ""
                             << "keyboard"
                             << "keyboard.readout" << true << "今天 1284 键" << false;
    // Moving makes sense with at least two displays; the rows below check that one and none hide
    // the pull-down.
    QTest::newRow("two displays") << ""
                                  << "settings"
                                  << "pullDown.display" << true << "移到显示器" << false;
    QTest::newRow("one display") << "oneDisplay"
                                 << "settings"
                                 << "pullDown.display" << false << "" << false;
    QTest::newRow("no displays") << "noDisplays"
                                 << "settings"
                                 << "pullDown.display" << false << "" << false;
    // The label includes the current choice, here the default of 30 seconds.
    QTest::newRow("idle sleep") << ""
                                << "settings"
                                << "pullDown.idleSleep" << true << "空闲入睡 · 30 秒" << false;
    QTest::newRow("sound on") << ""
                              << "settings"
                              << "toggleSound" << true << "音效" << true;
    // Not selected while the cats are on screen.
    QTest::newRow("cats shown") << ""
                                << "settings"
                                << "hide" << true << "隐藏猫咪" << false;
}

void TestPetMenuView::tilesFollowTheSnapshot()
{
    QFETCH(QString, change);
    QFETCH(QString, page);
    QFETCH(QString, name);
    QFETCH(bool, shown);
    QFETCH(QString, text);
    QFETCH(bool, selected);
    MenuRig rig(changed(change), page);
    QVERIFY(rig.loaded);
    // Lets the view finish its layout and bindings before anything is read from it.
    rig.harness.settle();
    QCOMPARE(rig.harness.visible(name), shown);
    // A hidden control has no text or mark worth checking.
    if (!shown)
        return;
    if (!text.isEmpty())
        QCOMPARE(rig.harness.text(name), text);
    QCOMPARE(rig.harness.selected(name), selected);
}

void TestPetMenuView::focusPage_data()
{
    // One row for each phase: the time line with its symbol and spoken text, and the controls that
    // have to be there or be gone.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("time"); // empty: no time line
    QTest::addColumn<QString>("timeSymbol");
    QTest::addColumn<QString>("accessible"); // the time's accessibility label
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");

    // The buttons that start a session. They are offered while there is none and are gone in the
    // other three phases.
    const QStringList durations{"startFocus.5", "startFocus.15", "startFocus.25", "startFocus.45"};
    QTest::newRow("no session") << ""
                                << ""
                                << ""
                                << "" << (durations + QStringList{"focus.nests", "nest.oat"})
                                << QStringList{"focus.timeLine", "pauseFocus", "endFocus", "takeFocusBreak"};
    // The session has 59.2 seconds left, and the display rounds up to 60, shown as 01:00.
    QTest::newRow("running") << "running"
                             << "01:00"
                             << "timer"
                             << "剩余 01:00" << QStringList{"pauseFocus", "endFocus", "focus.nests"}
                             << (durations + QStringList{"takeFocusBreak", "extendFocus"});
    // 125 seconds are 2 minutes and 5 seconds. A paused session carries its remaining time itself,
    // so the clock plays no part.
    QTest::newRow("paused") << "paused"
                            << "02:05"
                            << "timer"
                            << "剩余 02:05" << QStringList{"pauseFocus", "endFocus", "focus.nests"}
                            << durations;
    // The time line stays, but with an invitation to rest and another symbol in place of a time.
    // The nests go away too.
    QTest::newRow("finished") << "finished"
                              << "休息一下"
                              << "sun.horizon"
                              << "休息一下" << QStringList{"takeFocusBreak", "extendFocus", "endFocus"}
                              << (durations + QStringList{"pauseFocus", "focus.nests", "nest.oat"});
}

void TestPetMenuView::focusPage()
{
    QFETCH(QString, change);
    QFETCH(QString, time);
    QFETCH(QString, timeSymbol);
    QFETCH(QString, accessible);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    MenuRig rig(changed(change), QStringLiteral("focus"));
    QVERIFY(rig.loaded);
    rig.harness.settle();
    // An empty time in the table stands for the whole line being hidden.
    QCOMPARE(rig.harness.visible(QStringLiteral("focus.timeLine")), !time.isEmpty());
    if (!time.isEmpty()) {
        QCOMPARE(rig.harness.text(QStringLiteral("focus.time")), time);
        QCOMPARE(rig.harness.item(QStringLiteral("focus.timeSymbol"))->property("name").toString(),
                 timeSymbol);
        // A bare "01:00" says little when read aloud, so the accessible name is checked apart from
        // the visible text.
        QQuickItem* label = rig.harness.item(QStringLiteral("focus.time"));
        QAccessibleInterface* readout = QAccessible::queryAccessibleInterface(label);
        // Null when the item has no accessible interface, which would crash the next line.
        QVERIFY(readout);
        QCOMPARE(readout->text(QAccessible::Name), accessible);
    }
    for (const QString& name : shown)
        QVERIFY2(rig.harness.visible(name), qPrintable(name));
    for (const QString& name : absent)
        QVERIFY2(!rig.harness.visible(name), qPrintable(name));
    // One button pauses and resumes under the same name; its text is what tells the two apart.
    if (change == QLatin1String("paused"))
        QCOMPARE(rig.harness.text(QStringLiteral("pauseFocus")), QStringLiteral("继续"));
    if (change == QLatin1String("running"))
        QCOMPARE(rig.harness.text(QStringLiteral("pauseFocus")), QStringLiteral("暂停"));
    // The oat nest comes from the full state and is the one marked.
    if (change.isEmpty()) {
        QVERIFY(rig.harness.selected(QStringLiteral("nest.oat")));
        QVERIFY(!rig.harness.selected(QStringLiteral("nest.none")));
        // The list holds other controls too, so names that do not begin with startFocus pass; no
        // duration may be marked before a session has begun.
        for (const QString& name : shown)
            QVERIFY2(!name.startsWith(QLatin1String("startFocus")) || !rig.harness.selected(name),
                     qPrintable(name));
    }
}

void TestPetMenuView::focusTimeReadsTheClock()
{
    // The snapshot is never replaced in this test, so a changed time can come from the clock
    // alone.
    MenuRig rig(changed(QStringLiteral("running")), QStringLiteral("focus"));
    QVERIFY(rig.loaded);
    QCOMPARE(rig.harness.text(QStringLiteral("focus.time")), QStringLiteral("01:00"));
    // 57.2 seconds remain, rounded up to 58.
    rig.clock.advance(2);
    // The label catches up when the focus clock next looks at the time, so this waits instead of
    // comparing at once.
    QTRY_COMPARE(rig.harness.text(QStringLiteral("focus.time")), QStringLiteral("00:58"));
    // The end is now 62.8 seconds in the past; the display must stop at zero and not count below
    // it.
    rig.clock.advance(120); // past the end, before the snapshot reports it finished
    QTRY_COMPARE(rig.harness.text(QStringLiteral("focus.time")), QStringLiteral("00:00"));
}

void TestPetMenuView::status_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text"); // empty: no status row
    QTest::addColumn<QString>("dot");  // "grey", "tint" or "green"

    QTest::newRow("loading") << "notReady"
                             << "正在载入"
                             << "grey";
    // Loading wins over a motion for the text and the dot alike.
    QTest::newRow("loading while walking") << "notReady,walking"
                                           << "正在载入"
                                           << "grey";
    QTest::newRow("sleeping") << "sleeping"
                              << "睡着了"
                              << "grey";
    QTest::newRow("walking") << "walking"
                             << "正在散步"
                             << "green";
    // The full state also has a keyboard out; the toy wins.
    QTest::newRow("toy") << ""
                         << "正在玩猫薄荷鱼"
                         << "green";
    // A focus session outranks the toy that is still out, and gives the dot its own colour.
    QTest::newRow("focus paused") << "paused"
                                  << "专注陪伴中"
                                  << "tint";
    // The text and the dot are decided separately: the text stays with the session while sleep
    // turns the dot grey.
    QTest::newRow("focus paused, asleep") << "paused,sleeping"
                                          << "专注陪伴中"
                                          << "grey";
    // A finished session no longer counts, so the toy's status comes back.
    QTest::newRow("focus finished") << "finished"
                                    << "正在玩猫薄荷鱼"
                                    << "green";
    QTest::newRow("nothing to say") << "quietCat"
                                    << ""
                                    << "";
    // Companions have no toy or keyboard status, though both are out in this state.
    QTest::newRow("companion") << "companion"
                               << ""
                               << "";
}

void TestPetMenuView::status()
{
    QFETCH(QString, change);
    QFETCH(QString, text);
    QFETCH(QString, dot);
    // No page is given, because the header with the name and the status is not part of a page.
    MenuRig rig(changed(change));
    QVERIFY(rig.loaded);
    QCOMPARE(rig.harness.text(QStringLiteral("header.name")), QStringLiteral("栗糯"));
    QCOMPARE(rig.harness.visible(QStringLiteral("header.status")), !text.isEmpty());
    // Without a status row there is no dot to compare.
    if (text.isEmpty())
        return;
    QCOMPARE(rig.harness.text(QStringLiteral("header.status")), text);
    const QColor colour =
        rig.harness.item(QStringLiteral("header.statusDot"))->property("color").value<QColor>();
    // Green is the default; the two other names replace it below.
    QColor expected = QColor::fromRgbF(0.44f, 0.62f, 0.43f);
    if (dot == QLatin1String("tint")) {
        expected = DeskTheme::color(DeskTheme::Role::controlTint, false);
    } else if (dot == QLatin1String("grey")) {
        // The label colour with its alpha reduced twice: 0.6 x 0.55 leaves 0.33 of it.
        expected = DeskTheme::color(DeskTheme::Role::label, false);
        expected.setAlphaF(expected.alphaF() * 0.6f * 0.55f);
    }
    // On failure the message shows the colour found, with its alpha, since grey differs from the
    // label mainly there.
    QVERIFY2(near(colour, expected), qPrintable(colour.name(QColor::HexArgb)));
}

void TestPetMenuView::tabFocusFollowsThePage()
{
    // Opens on the keyboard page, which the full state leads to, so the change to settings below
    // is a real one.
    MenuRig rig(fullState());
    QVERIFY(rig.loaded);
    QQuickItem* root = rig.harness.root();

    // No tab focused: the page changes, no focus appears.
    rig.selection.setPage(PetMenuPage::settings);
    rig.harness.settle();
    QVERIFY(rig.harness.item(QStringLiteral("page.settings")));
    QVERIFY(rig.harness.selected(QStringLiteral("tab.settings")));
    // A change made by the program must not take the keyboard focus on its own.
    QCOMPARE(root->property("focusedTab").toString(), QString());

    // A pressed tab shows its page and takes the focus, which then follows the page.
    QVERIFY(rig.harness.click(QStringLiteral("tab.keyboard")));
    QCOMPARE(rig.selection.page(), PetMenuPage::keyboard);
    QCOMPARE(root->property("focusedTab").toString(), QStringLiteral("keyboard"));
    // Set from outside once more, but now a tab has the focus, so the focus has to move to the new
    // page's tab and not stay on the old one.
    rig.selection.setPage(PetMenuPage::actions);
    QCOMPARE(root->property("focusedTab").toString(), QStringLiteral("actions"));
    // The property alone could be right while the focus is elsewhere, so the item is asked too.
    QVERIFY(rig.harness.item(QStringLiteral("tab.actions"))->hasActiveFocus());
    QVERIFY(rig.harness.item(QStringLiteral("page.actions")));
    // Changing tabs stays inside the menu and is no command.
    QCOMPARE(rig.sent, QStringList());
}

void TestPetMenuView::toolsLayout_data()
{
    // The rows sit on both sides of the width at which four tools no longer fit in one row.
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("oneRow");

    // The tools get the view's width less 16 + 16 around the cards and 9 + 9 inside the card.
    QTest::newRow("panel") << 388 << true;
    // The margins add up to 32 + 18 = 50, so a view 366 wide leaves exactly 316 for the tools, the
    // least that fits.
    QTest::newRow("316 fit") << 316 + 50 << true;
    QTest::newRow("315 do not") << 315 + 50 << false;
    QTest::newRow("narrow") << 300 << false;
}

void TestPetMenuView::toolsLayout()
{
    QFETCH(int, width);
    QFETCH(bool, oneRow);
    // The height stays that of the other tests; the width alone changes.
    MenuRig rig(fullState(), {}, QSize(width, 460));
    QVERIFY(rig.loaded);
    rig.harness.settle();
    QCOMPARE(rig.harness.item(QStringLiteral("tools"))->property("oneRow").toBool(), oneRow);
    // Scene coordinates, because the tools may have different parents once they are split over
    // rows.
    const auto top = [&](const char* name) {
        QQuickItem* item = rig.harness.item(QString::fromLatin1(name));
        return item->mapToScene(QPointF(0, 0));
    };
    // The pairs hold in both layouts: the first two tools share a row, and so do the last two.
    QCOMPARE(top("today").y(), top("waterSettings").y());
    QCOMPARE(top("memos").y(), top("vocabulary").y());
    // The two pairs are level exactly when one row is expected, so this checks the real layout and
    // not just the property.
    QCOMPARE(top("today").y() == top("memos").y(), oneRow);
    // The order from left to right within a pair is the same in both layouts.
    QVERIFY(top("today").x() < top("waterSettings").x());
    QVERIFY(top("memos").x() < top("vocabulary").x());
}

void TestPetMenuView::brandFallsBackOnTheApplicationIcon()
{
    // A plain colour that is easy to recognise in a grabbed picture, wherever the icon is sampled.
    QImage yellow(32, 32, QImage::Format_RGB32);
    yellow.fill(Qt::yellow);
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(yellow)));
    // Builds a new rig on each call, so that the view looks for its brand again under the settings
    // in force at that moment.
    const auto brandCentre = [] {
        MenuRig rig(fullState());
        if (!rig.loaded)
            return QColor();
        QQuickItem* brand = rig.harness.item(QStringLiteral("header.brand"));
        // The middle of the brand in window coordinates, to match the grabbed picture.
        const QPointF centre = brand->mapToScene(QPointF(brand->width() / 2, brand->height() / 2));
        return QColor(rig.harness.grab().pixel(centre.toPoint()));
    };

    QCOMPARE_NE(brandCentre(), QColor(Qt::yellow)); // the brand of the resources
    // Kept so that it can be put back: the variable belongs to the whole process, and later views
    // would miss their resources.
    const QByteArray resources = qgetenv("MEWLIN_RESOURCES");
    QTemporaryDir empty;
    // An empty folder has no brand in it, which leaves the application's icon.
    qputenv("MEWLIN_RESOURCES", empty.path().toUtf8());
    const QColor fallback = brandCentre();
    // The variable and the icon are restored before the comparison, because a failing QCOMPARE
    // leaves the function at once.
    qputenv("MEWLIN_RESOURCES", resources);
    QGuiApplication::setWindowIcon(QIcon());
    QCOMPARE(fallback, QColor(Qt::yellow));
}

// The pull-downs open QMenu widgets, which need a full QApplication, so the guiless variant would
// not do here.
QTEST_MAIN(TestPetMenuView)
#include "tst_petmenuview.moc"
