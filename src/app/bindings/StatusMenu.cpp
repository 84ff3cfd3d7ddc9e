// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bindings/StatusMenu.h"

#include "activities/CaptureStreaming.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/TabletPen.h"
#include "activities/ToyPlay.h"
#include "activities/model/DeskCaptureMode.h"
#include "activities/model/DeskVocabularyOptions.h"
#include "agents/AgentNotices.h"
#include "agents/model/DeskAgentSource.h"
#include "app/bindings/Bindings.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/Termination.h"
#include "app/loop/DesktopLoop.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/MainCatState.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "planner/PlannerHooks.h"
#include "planner/model/DeskFocusRules.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Alerts.h"
#include "platform/Log.h"
#include "platform/LoginItem.h"
#include "platform/Preferences.h"
#include "platform/Screens.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatRoster.h"
#include "society/CatVisits.h"
#include "ui/kit/DeskCenterAssets.h"
#include "ui/kit/SymbolImageProvider.h"
#include "ui/model/PetMenuVocabulary.h"
#include "updates/DeskDistribution.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

// Items are kept up to date this often while the menu might be shown by a host that does not say so.
constexpr int kRefreshMilliseconds = 1000;

} // namespace

// Builds nothing yet. The menu, the icon, the shortcuts and the timer are made by createMenus().
StatusMenu::StatusMenu(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk)) {}

// The menu and the icon are made without a parent, so they are deleted here by hand. The icon goes
// first, because it holds the menu as its context menu without owning it.
StatusMenu::~StatusMenu()
{
    delete icon;
    delete statusMenu;
}

QMenu* StatusMenu::menu() const
{
    return statusMenu;
}

QSystemTrayIcon* StatusMenu::statusItem() const
{
    return icon;
}

// Adds a plain command. The key is how apply() finds the item to set its title, state and
// visibility; an item with an empty key keeps what it was built with. An empty action leaves the
// item unconnected, for lines that are only read or that the caller connects itself.
QAction* StatusMenu::add(QMenu* menu, const QString& key, const QString& text, std::function<void()> action)
{
    QAction* item = menu->addAction(text);
    if (action)
        connect(item, &QAction::triggered, this, [action] { action(); });
    if (!key.isEmpty())
        items.insert(key, item);
    return item;
}

// Adds an item that stands for a value, checkable so that the current choice can be marked. The
// value is kept as the item's data and read when it is clicked, which lets one handler serve a
// whole submenu.
QAction* StatusMenu::addChoice(QMenu* menu, const QString& key, const QString& text, const QVariant& value,
                               std::function<void(const QVariant&)> action)
{
    QAction* item = menu->addAction(text);
    item->setData(value);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [item, action] { action(item->data()); });
    items.insert(key, item);
    return item;
}

// Makes the actions for the window shortcuts, and puts this object in the path of the
// application's events to trigger them.
void StatusMenu::createShortcuts()
{
    // The main menu's key equivalents, on every window of ours: the application's filter sees each key
    // press before the window that has the focus.
    struct Shortcut {
        const char* name;
        QString title;
        QKeySequence keys;
        void (StatusMenu::*action)();
    };
    // An entry with an empty key sequence still gets an action, but eventFilter() passes over it.
    const Shortcut list[] = {
        {"controlCenter", QStringLiteral("桌宠控制中心…"), QKeySequence(), &StatusMenu::showControlCenter},
        {"preferences", QStringLiteral("桌面设置…"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
         &StatusMenu::showPreferences},
        {"quit", QStringLiteral("退出 Mewlin"), QKeySequence(Qt::CTRL | Qt::Key_Q), &StatusMenu::quit},
        {"close", QStringLiteral("关闭窗口"), QKeySequence(Qt::CTRL | Qt::Key_W), &StatusMenu::closeWindow},
    };
    for (const Shortcut& entry : list) {
        // These actions are added to no widget, so Qt's own shortcut handling does not fire them.
        // The match in eventFilter() is what triggers them, and so a key press runs its action
        // once.
        auto* action = new QAction(entry.title, this);
        action->setShortcut(entry.keys);
        connect(action, &QAction::triggered, this, entry.action);
        shortcuts.insert(QString::fromLatin1(entry.name), action);
    }
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

// Compares a key press with the shortcuts. Returning true ends the event there, so the window does
// not also act on the key; other events go on untouched.
bool StatusMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Key events reach a window before its widgets; only the window's copy counts.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is removed before comparing, so a key pressed on the keypad matches the same
    // key in the main block. Other modifiers count: Ctrl+Shift+Q does not match Ctrl+Q.
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (QAction* action : std::as_const(shortcuts)) {
        if (!action->shortcut().isEmpty() && action->shortcut() == pressed) {
            action->trigger();
            return true;
        }
    }
    return false;
}

// Builds the whole menu once, then the icon, then the timer. Titles and flags given here are
// starting values: refresh() at the end puts the real ones on the keyed items, and later calls
// keep them current.
void StatusMenu::createMenus()
{
    // A second call would double the items and install a second set of shortcuts.
    if (created)
        return;
    created = true;
    statusMenu = new QMenu();
    statusMenu->setObjectName(QStringLiteral("statusMenu"));
    QMenu* menu = statusMenu;
    createShortcuts();

    // The handlers below hold references to these objects, so they must live as long as the menu
    // does.
    PlannerHooks& planner = *desk.planner;
    KeyboardPlay& keyPlay = *desk.activities.keyboard;
    TabletPen& pen = *desk.activities.tabletPen;
    CaptureStreaming& capture = *desk.activities.streaming;
    ToyPlay& toyPlay = *desk.activities.toys;
    DeskSounds& sounds = *desk.activities.sounds;
    MainCat& cat = *desk.main.mainCat;

    add(menu, QStringLiteral("20"), QStringLiteral("今日计划…"), [&planner] { planner.openToday(); });
    add(menu, QStringLiteral("24"), QStringLiteral("桌边操作…"), [this] { openWorkFromMenu(); });
    add(menu, QStringLiteral("26"), QStringLiteral("收起桌边道具"),
        [&planner] { planner.toggleWorkProps(); });
    add(menu, QStringLiteral("36"), QStringLiteral("Mewlin 生活角…"), [this] { showControlCenter(); });
    add(menu, QStringLiteral("27"), QStringLiteral("暂存想法…"),
        [&planner] { planner.openThoughtFromMenu(); });
    // add() returns the item so that it can be made checkable on the spot. Without that apply()
    // skips the check mark, since it sets one on checkable items alone.
    add(menu, QStringLiteral("21"), QStringLiteral("免打扰"), [&planner] {
        planner.toggleTodayQuiet();
    })->setCheckable(true);
    add(menu, QStringLiteral("22"), QStringLiteral("背单词…"),
        [this] { desk.activities.study->openVocabulary(false); });
    menu->addSeparator();
    add(menu, QStringLiteral("1"), QStringLiteral("隐藏栗糯"),
        [this] { desk.main.visibility->toggleVisibility(); });
    add(menu, QStringLiteral("28"), QStringLiteral("叫藏起来的猫咪出来"),
        [this] { desk.main.corner->callTuckedCats(); });
    add(menu, QStringLiteral("2"), QStringLiteral("散步"), [&cat] { cat.toggleWalk(); });
    add(menu, QStringLiteral("3"), QStringLiteral("自动散步"), [&cat] {
        cat.switches().toggleAutomatic();
    })->setCheckable(true);
    add(menu, QStringLiteral("4"), QStringLiteral("让栗糯睡觉"), [&cat] { cat.toggleSleep(); });
    add(menu, QStringLiteral("5"), QStringLiteral("喵一声"), [&sounds] { sounds.meow(); });

    QMenu* toys = menu->addMenu(QStringLiteral("逗猫玩具"));
    // A submenu is stored through the action that opens it, so apply() can rename, disable or hide
    // the submenu as a whole.
    items.insert(QStringLiteral("7"), toys->menuAction());
    // The children's keys are the parent's key, a slash and the raw value. The looks must use the
    // same form, or apply() will not find the items.
    for (DeskToy toy : allCases<DeskToy>())
        addChoice(toys, QStringLiteral("7/") + rawValue(toy), title(toy), rawValue(toy),
                  [&toyPlay](const QVariant& value) { toyPlay.pickFromMenu(value); });
    toys->addSeparator();
    // With no key this item is outside apply(): its text stays fixed and it can be clicked even
    // when no toy is out.
    add(toys, {}, QStringLiteral("收起玩具"), [&toyPlay] { toyPlay.clearToy(); });

    QMenu* keyboard = menu->addMenu(QStringLiteral("键盘"));
    items.insert(QStringLiteral("12"), keyboard->menuAction());
    for (DeskKeyboardSkin skin : allCases<DeskKeyboardSkin>())
        addChoice(keyboard, QStringLiteral("12/") + rawValue(skin), title(skin), rawValue(skin),
                  [&keyPlay](const QVariant& value) { keyPlay.keyboardFromMenu(value); });
    keyboard->addSeparator();
    add(keyboard, QStringLiteral("12/1"), QStringLiteral("跟随实体键盘"), [&keyPlay] {
        keyPlay.toggleKeyboardFollowing();
    })->setCheckable(true);
    // This item and the request below start hidden, and appear when their looks say they are
    // visible.
    add(keyboard, QStringLiteral("12/2"), QStringLiteral("打开输入监控…"), [&keyPlay] {
        keyPlay.openKeyboardPermissions();
    })->setVisible(false);
    add(keyboard, QStringLiteral("12/4"), QStringLiteral("申请输入监控权限"), [this] {
        requestKeyboardPermission();
    })->setVisible(false);
    // A line of text and not a command: it has no handler and starts disabled, hidden and without
    // a title, which comes from its look.
    QAction* help = add(keyboard, QStringLiteral("12/3"), {}, {});
    help->setEnabled(false);
    help->setVisible(false);
    add(keyboard, QStringLiteral("12/5"), {}, {})->setEnabled(false);
    add(keyboard, {}, QStringLiteral("收起键盘"), [&keyPlay] { keyPlay.clearKeyboard(); });

    add(menu, QStringLiteral("29"), QStringLiteral("跟随数位笔"), [&pen] {
        pen.toggleTabletFollowing();
    })->setCheckable(true);

    QMenu* streaming = menu->addMenu(QStringLiteral("OBS 直播"));
    items.insert(QStringLiteral("30"), streaming->menuAction());
    for (DeskCaptureMode mode : allCases<DeskCaptureMode>())
        addChoice(streaming, QStringLiteral("30/") + rawValue(mode), title(mode), rawValue(mode),
                  [&capture](const QVariant& value) { capture.showCapture(value); });
    streaming->addSeparator();
    add(streaming, QStringLiteral("30/close"), QStringLiteral("关闭直播画面"),
        [&capture] { capture.closeCapture(); });
    streaming->addSeparator();
    add(streaming, QStringLiteral("30/301"), QStringLiteral("复制 OBS 浏览器源地址"),
        [&capture] { capture.copyBroadcastURL(); });
    add(streaming, QStringLiteral("30/302"), QStringLiteral("仅直播显示"), [&capture] {
        capture.toggleBroadcastOnly();
    })->setCheckable(true);
    add(streaming, QStringLiteral("30/303"), QStringLiteral("停止浏览器源"),
        [&capture] { capture.stopBroadcast(); });

    // The client list as it reads now.
    QMenu* agents = menu->addMenu(QStringLiteral("AI 任务联动"));
    items.insert(QStringLiteral("0"), agents->menuAction());
    add(agents, {}, QStringLiteral("打开联动设置…"), [this] { showAgentPreferences(); });
    agents->addSeparator();
    // One copy command for each known source, with the source's id as the item's data.
    for (const DeskAgentSource& source : DeskAgentSource::all()) {
        QAction* copy = add(agents, QStringLiteral("0/") + source.id,
                            QStringLiteral("复制 ") + source.name + QStringLiteral(" Hook 配置"), {});
        copy->setData(source.id);
        // Connected here and not through add(), because the handler needs the item itself to read
        // its data.
        connect(copy, &QAction::triggered, this,
                [this, copy] { desk.agents->copyAgentConfiguration(copy->data()); });
    }

    add(menu, QStringLiteral("33"), QStringLiteral("登录时启动 Mewlin"), [this] {
        toggleLogin();
    })->setCheckable(true);

    // Left empty here: the entries depend on the running focus session and are built when the menu
    // opens.
    QMenu* focus = menu->addMenu(QStringLiteral("专注"));
    items.insert(QStringLiteral("14"), focus->menuAction());

    QMenu* actions = menu->addMenu(QStringLiteral("更多动作"));
    items.insert(QStringLiteral("6"), actions->menuAction());
    // One handler serves the actions, the grouped performances and the profession, since what they
    // send is in each case a string.
    auto play = [this](const QVariant& value) { actionFromMenu(value); };
    // These items start something and do not mark a current choice, so the check box that
    // addChoice() gives them is taken off again.
    for (PetAction action : allCases<PetAction>())
        addChoice(actions, QStringLiteral("6/") + rawValue(action), title(action), rawValue(action), play)
            ->setCheckable(false);
    // The groups become nested submenus, but the keys stay flat under the one prefix. An id must
    // therefore be unique across the groups and the plain actions, or a later item would replace
    // an earlier one in items.
    for (const PetPerformanceGroup& group : orvoPerformanceGroups()) {
        QMenu* motions = actions->addMenu(group.title);
        for (const PetPerformance& motion : group.actions)
            addChoice(motions, QStringLiteral("6/") + motion.id, motion.label, motion.id, play)
                ->setCheckable(false);
    }
    addChoice(actions, QStringLiteral("6/profession"), QStringLiteral("职业招牌动作"),
              QStringLiteral("profession"), play)
        ->setCheckable(false);
    actions->addSeparator();
    add(actions, {}, QStringLiteral("停止当前动作"), [&cat] { cat.stopPerformance(); });

    QMenu* idle = menu->addMenu(QStringLiteral("空闲入睡"));
    items.insert(QStringLiteral("13"), idle->menuAction());
    // The raw value is a number here, so it is written out for the key and kept as a number in the
    // data. A raw value of 600, for example, gives a key ending in /600 and the data 600.
    for (DeskIdleSleep delay : allCases<DeskIdleSleep>())
        addChoice(idle, QStringLiteral("13/") + QString::number(rawValue(delay)), title(delay),
                  rawValue(delay), [this](const QVariant& value) { idleSleepFromMenu(value); });

    menu->addSeparator();
    add(menu, QStringLiteral("8"), QStringLiteral("鼠标穿透"), [this] {
        toggleClickThrough();
    })->setCheckable(true);
    add(menu, QStringLiteral("9"), QStringLiteral("音效"), [&sounds] {
        sounds.toggleSound();
    })->setCheckable(true);
    add(menu, QStringLiteral("32"), QStringLiteral("桌宠控制中心…"), [this] { showControlCenter(); });
    add(menu, QStringLiteral("15"), QStringLiteral("桌面设置…"), [this] { showPreferences(); });
    add(menu, QStringLiteral("17"), QStringLiteral("找伙伴玩"),
        [this] { desk.society.visits->visitFromMenu(); });
    // Also left empty: rebuildDisplays() fills it from the connected screens.
    displaysMenu = menu->addMenu(QStringLiteral("移到显示器"));
    items.insert(QStringLiteral("16"), displaysMenu->menuAction());
    add(menu, QStringLiteral("10"), QStringLiteral("重新载入桌宠"),
        [this] { desk.main.cat->page().reloadPet(); });
    menu->addSeparator();
    add(menu, QStringLiteral("102"), QStringLiteral("检查更新…"), [this] { checkOrvoUpdates(); });
    menu->addSeparator();
    QAction* quitItem = add(menu, QStringLiteral("11"), QStringLiteral("退出 Mewlin"), [this] { quit(); });
    // Set so that the menu shows the keys beside the title. The widget context keeps the shortcut
    // to the menu itself; in other windows Ctrl+Q is handled by eventFilter().
    quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitItem->setShortcutContext(Qt::WidgetShortcut);

    // These two signals drive the open flag, which holds back the timer and is passed on through
    // openChanged.
    connect(statusMenu, &QMenu::aboutToShow, this, &StatusMenu::menuWillOpen);
    connect(statusMenu, &QMenu::aboutToHide, this, &StatusMenu::menuDidClose);

    // The status item.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCInfo(lcDesktop, "No system tray: the status item waits for one; the cat's menu and the control "
                          "center's settings have every command");
    // The icon is made and shown even without a tray; Qt adds it when a tray turns up later.
    icon = new QSystemTrayIcon();
    icon->setContextMenu(statusMenu);
    updateIcon();
    // A left click opens the same menu where the tray reports it.
    connect(icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other kinds of activation are left alone, and a menu that is already up is not opened
        // again.
        if (reason == QSystemTrayIcon::Trigger && statusMenu && !statusMenu->isVisible())
            statusMenu->popup(QCursor::pos());
    });
    icon->show();

    // The first refresh gives the items their real state before the first tick, which is a whole
    // interval away.
    refresh();
    refreshTimer = new QTimer(this);
    refreshTimer->setInterval(kRefreshMilliseconds);
    connect(refreshTimer, &QTimer::timeout, this, [this] {
        // A tick does nothing while the desktop loop is suspended, or while the menu is known to
        // be open. In the second case menuWillOpen() has already refreshed it.
        if (!desk.loop->isSuspended() && !open)
            refresh();
    });
    refreshTimer->start();
}

// Draws the icon from the first picture available: the brand, the application's icon, the paw. It
// must run again when badge changes, because the mark is painted into the picture.
void StatusMenu::updateIcon()
{
    if (!icon)
        return;
    QImage image = DeskCenterAssets::image(QStringLiteral("brand"));
    // Without the resources' brand: the application's icon, else the paw.
    if (image.isNull() && !QGuiApplication::windowIcon().isNull())
        image = QGuiApplication::windowIcon().pixmap(QSize(64, 64)).toImage();
    if (image.isNull())
        image = SymbolImageProvider::render(QStringLiteral("pawprint.fill"), QSize(64, 64),
                                            QColor(0x4a, 0x3a, 0x2e));
    else
        image = image.scaledToHeight(64, Qt::SmoothTransformation);
    // The dot is painted on the finished picture and not on the source, so its size follows the
    // final height.
    if (badge && !image.isNull()) {
        // The update mark: a small dot at the top right.
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The painter ends with this block, before the picture is turned into a pixmap below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The dot is 42 percent of the height, with a ring 18 percent as thick as the dot. At 64
        // by 64 that is a dot of 26.88 and a ring of about 4.84, with its left edge at 64 - 26.88
        // - 1 = 36.12.
        const qreal d = image.height() * 0.42;
        painter.setPen(QPen(Qt::white, d * 0.18));
        painter.setBrush(QColor(0xe5, 0x48, 0x3b));
        painter.drawEllipse(QRectF(image.width() - d - 1, 1, d, d));
    }
    icon->setIcon(QIcon(QPixmap::fromImage(image)));
}

// Takes in a change of the focus text or of an available update: first the icon, then the tool
// tip, then the menu items. It may be called before the menu exists; the texts are kept for later.
void StatusMenu::refreshStatusTitle()
{
    const bool update = desk.distribution->availableVersion().has_value();
    const QString text = deskStatusTitle(desk.planner->focusStatusText(), update);
    if (text != statusText)
        statusText = text;
    // The icon is redrawn only when the mark appears or goes, not at each change of the focus
    // text. badge is set first, because updateIcon() and applyToolTip() read it.
    if (update != badge) {
        badge = update;
        updateIcon();
    }
    applyToolTip();
    if (created)
        refresh();
}

// The text is kept even when there is no icon yet, in which case applyToolTip() returns at once.
void StatusMenu::setPageToolTip(const QString& text)
{
    pageToolTip = text;
    applyToolTip();
}

void StatusMenu::applyToolTip()
{
    if (!icon)
        return;
    // The page's plain line reads as the label; a failure of the page stays in front.
    const QString first = pageToolTip == deskStatusLabel(false) ? deskStatusLabel(badge) : pageToolTip;
    // The focus text goes on a second line. When it is empty or just the update mark there is one
    // line, as the mark alone would add nothing to the label.
    icon->setToolTip(statusText.isEmpty() || statusText == QStringLiteral("更新 ↑")
                         ? first
                         : first + QLatin1Char('\n') + statusText);
}

// Collects what the menu's looks depend on. refresh() compares two of these snapshots and does
// nothing when they are equal, so a value that should change an item has to be part of the
// snapshot, or the item goes stale.
DeskStatusMenuState StatusMenu::state() const
{
    DeskStatusMenuState s;
    const PetPage& page = desk.main.cat->page();
    const MainCat& cat = *desk.main.mainCat;
    PlannerHooks& planner = *desk.planner;
    s.ready = page.isReady();
    s.error = page.error();
    s.hidden = desk.main.visibility->hidden();
    s.hiddenForFullScreen = desk.main.visibility->hiddenForFullScreen();
    s.planHotKey = planner.today().hotKeyAvailable();
    s.thoughtHotKey = planner.today().thoughtHotKeyAvailable();
    // Both a missing session and a paused one count as not running.
    s.focusRunning = planner.focus() && planner.focus()->isRunning();
    s.showsWorkProps = planner.showsWorkProps();
    s.quiet = planner.quiet();
    // True if the main cat or a companion is tucked away, since one command calls them out
    // together.
    s.catTucked = desk.main.corner->isInCorner() || desk.society.roster->companionTucked();
    s.walking = desk.main.state->patrol().has_value();
    s.awake = desk.main.state->nap().stage().kind == CatNap::Stage::Kind::awake;
    s.automatic = cat.switches().isAutomatic();
    s.followsTablet = desk.activities.tabletPen->followsTablet();
    s.loginRegistered = loginRegistered();
    s.clickThrough = cat.switches().clickThrough();
    s.muted = desk.activities.sounds->isMuted();
    s.hasCompanions = desk.society.roster->hasCompanions();
    s.updateTitle = desk.distribution->updateTitle();
    // These choices are set only when there is one. Left empty, they mean that no entry of the
    // submenu is the current one.
    if (desk.activities.toys->activeToy())
        s.activeToy = rawValue(*desk.activities.toys->activeToy());
    if (desk.activities.keyboard->activeKeyboard())
        s.activeKeyboard = rawValue(*desk.activities.keyboard->activeKeyboard());
    s.keyboardFollowing = desk.activities.keyboard->keyboardFollowState();
    s.typingReadout = desk.activities.keyboard->shownTypingReadout();
    s.broadcasting = desk.activities.streaming->isBroadcasting();
    s.broadcastOnly = desk.activities.streaming->broadcastOnly();
    s.captureMode = desk.activities.streaming->captureMode()
                        ? std::optional(rawValue(*desk.activities.streaming->captureMode()))
                        : std::nullopt;
    // The settings and the accessibility service may be absent here; the fields then keep their
    // defaults.
    if (const DeskSettingsModel* settings = desk.records->settings())
        s.wearsProfession = settings->catsWearingProfessions().contains(desk.main.cat->id());
    if (const AccessibilitySettings* accessibility = desk.services.accessibility)
        s.reduceMotion = accessibility->reduceMotion();
    s.idleSleep = rawValue(cat.switches().idleSleep());

    const QList<ScreenInfo> screens = desk.services.screens->screens();
    for (const ScreenInfo& screen : screens)
        s.displays.append({screen.number, screen.name});
    // The cat's display is found from the middle of its panel. Without a panel, or with the middle
    // on no screen, it stays unset and no display is taken as the cat's.
    if (const DeskPetPanel* panel = desk.main.cat->panel()) {
        if (const auto screen = desk.main.panel->screenNearPoint(panel->frame().center()))
            s.catDisplay = screen->number;
    }
    return s;
}

// Brings the items in line with the present state. It is cheap to call often: the state is read
// each time, but the items are touched only when it differs from what was last shown.
void StatusMenu::refresh()
{
    if (!created)
        return;
    DeskStatusMenuState now = state();
    if (shownState == now)
        return;
    apply(deskStatusMenuLooks(now));
    // Remembered after apply(), so shownState describes what the items really show.
    shownState = std::move(now);
}

// Made on first use and then kept, so that reading the state every second does not build a new one
// each time.
LoginItem& StatusMenu::loginItem() const
{
    if (!login)
        login = std::make_unique<LoginItem>(QStringLiteral(MEWLIN_APP_ID));
    return *login;
}

// Writes the looks onto the items by key.
void StatusMenu::apply(const DeskStatusMenuLooks& looks)
{
    // The display items are rebuilt first, because the loop below looks them up by key and must
    // find the new ones to set their check marks and states.
    rebuildDisplays(looks.displayOrder, looks);
    for (auto it = looks.items.cbegin(); it != looks.items.cend(); ++it) {
        // A look without an item is skipped.
        QAction* action = items.value(it.key());
        if (!action)
            continue;
        const DeskMenuItemLook& look = it.value();
        action->setVisible(look.visible);
        action->setText(look.title);
        action->setEnabled(look.enabled);
        if (action->isCheckable())
            action->setChecked(look.checked);
        // An empty tool tip falls back to the title.
        action->setToolTip(look.toolTip.isEmpty() ? look.title : look.toolTip);
        // The menu writes the key in this desktop's own words ("Ctrl+Alt+R").
        const QKeySequence keys(look.shortcut, QKeySequence::PortableText);
        // The shortcut is set only when it differs, and its context is set with it, so the keys
        // work in the menu and do not take the press from other windows.
        if (action->shortcut() != keys) {
            action->setShortcut(keys);
            action->setShortcutContext(Qt::WidgetShortcut);
        }
    }
}

// Replaces the display items when the screens have changed, and otherwise leaves them alone. Both
// the order and the names are compared: screens 1, 2 that become 2, 1 are rebuilt, and so is a
// screen that has only been renamed.
void StatusMenu::rebuildDisplays(const QList<uint32_t>& order, const DeskStatusMenuLooks& looks)
{
    if (!displaysMenu)
        return;
    QList<uint32_t> shown;
    QStringList names;
    for (QAction* action : std::as_const(displayItems)) {
        shown.append(action->data().toUInt());
        names.append(action->text());
    }
    QStringList wanted;
    for (uint32_t number : order)
        wanted.append(looks.look(QStringLiteral("16/") + QString::number(number)).title);
    if (shown == order && names == wanted)
        return;
    for (QAction* action : std::as_const(displayItems)) {
        // The key is removed before the item goes, so apply() cannot reach an item that is about
        // to be deleted.
        items.remove(QStringLiteral("16/") + action->data().toString());
        displaysMenu->removeAction(action);
        // Deleted later, because this can run inside the click of one of these very items:
        // moveToDisplayFromMenu() calls refresh(), which can lead here.
        action->deleteLater();
    }
    displayItems.clear();
    for (uint32_t number : order) {
        const QString key = QStringLiteral("16/") + QString::number(number);
        // The number is kept as the data. The comparison above reads it back with toUInt(), and
        // the removal turns it into the same key again: 7 gives 16/7 both times.
        displayItems.append(addChoice(displaysMenu, key, looks.look(key).title, QVariant::fromValue(number),
                                      [this](const QVariant& value) { moveToDisplayFromMenu(value); }));
    }
}

// Runs just before the menu appears. The keyboard is updated before refresh(), so the readout is
// current in the snapshot, and the focus entries are made last, from the session as it is now.
void StatusMenu::menuWillOpen()
{
    // Set before anything else, so the timer's tick and the listeners of openChanged see the menu
    // as open.
    open = true;
    emit openChanged(true);
    desk.activities.keyboard->refreshKeyboardMonitor();
    desk.activities.keyboard->updateTypingReadout(desk.services.clock->uptime());
    refresh();
    QAction* focus = item(QStringLiteral("14"));
    if (focus && focus->menu())
        rebuildFocusMenu(focus->menu());
}

// Builds the entries anew at each opening, as they differ with the session. They have no keys, so
// apply() does not touch them.
void StatusMenu::rebuildFocusMenu(QMenu* submenu)
{
    // The menu owns its old entries, so clearing it deletes them and their connections.
    submenu->clear();
    PlannerHooks& planner = *desk.planner;
    using A = DeskFocusRules::MenuItem::Action;
    for (const DeskFocusRules::MenuItem& item :
         DeskFocusRules::menu(planner.focus(), planner.focusStatusText())) {
        QAction* action = submenu->addAction(item.title);
        action->setData(item.tag);
        // The entry is copied into the handler, because the list it comes from is gone when the
        // loop ends.
        connect(action, &QAction::triggered, this, [&planner, item] {
            switch (item.action) {
            case A::start:
                // For a start entry the tag is the length handed to startFocus().
                planner.startFocus(item.tag, std::nullopt);
                break;
            case A::togglePause:
                planner.performWork({DeskWorkCommand::Pause{}});
                break;
            case A::end:
                planner.performWork({DeskWorkCommand::End{}});
                break;
            case A::takeBreak:
                planner.performWork({DeskWorkCommand::TakeBreak{}});
                break;
            case A::extend:
                planner.performWork({DeskWorkCommand::Extend{}});
                break;
            }
        });
    }
}

// From here on the timer's ticks refresh the items again.
void StatusMenu::menuDidClose()
{
    open = false;
    emit openChanged(false);
}

// Registers the login item if its status is notRegistered and removes it in every other status,
// which is the same line loginRegistered() draws for the check mark.
void StatusMenu::toggleLogin()
{
    LoginItem& login = loginItem();
    QString error;
    const bool done = login.status() == LoginItem::Status::notRegistered ? login.registerItem(&error)
                                                                         : login.unregisterItem(&error);
    // A failure is logged, and also shown to the user if there are alerts to show it with.
    if (!done) {
        qCWarning(lcDesktop, "Login item not changed: %s", qUtf8Printable(error));
        if (Alerts* alerts = desk.termination->alerts()) {
            AlertRequest alert;
            alert.messageText = QStringLiteral("无法更改登录自启");
            alert.informativeText = error;
            alert.buttons = {QStringLiteral("好")};
            alerts->run(alert);
        }
    }
    // Refreshed after a failure too: the check mark follows the status that is read back, not the
    // click.
    refresh();
}

bool StatusMenu::loginRegistered() const
{
    return loginItem().status() != LoginItem::Status::notRegistered;
}

// The change is made by the bindings, the same way the context menu does it; the refresh then
// updates this menu without waiting for the timer.
void StatusMenu::toggleClickThrough()
{
    desk.bindings->toggleClickThrough();
    refresh();
}

// Accepts a value that is one of the known delays and ignores the rest, so a number outside the
// list never reaches the settings.
void StatusMenu::idleSleepFromMenu(const QVariant& representedObject)
{
    bool number = false;
    const int seconds = representedObject.toInt(&number);
    // A text such as 600 would also convert to a number, so the type is tested as well as the
    // conversion.
    if (!number || representedObject.typeId() == QMetaType::QString)
        return;
    for (DeskIdleSleep delay : allCases<DeskIdleSleep>()) {
        if (rawValue(delay) == seconds) {
            desk.main.mainCat->switches().setIdleSleep(delay);
            refresh();
            return;
        }
    }
}

// Plays an action, a performance or the profession by its id on the main cat. A value that is not
// a string is ignored.
void StatusMenu::actionFromMenu(const QVariant& representedObject)
{
    if (representedObject.typeId() != QMetaType::QString)
        return;
    desk.main.mainCat->playAction(representedObject.toString());
}

// Turns the display number kept in the item into the screen's place in the present list, which is
// what moveToDisplay() takes. With screens numbered 5 and 9, choosing 9 moves to index 1. A number
// that is no longer in the list does nothing.
void StatusMenu::moveToDisplayFromMenu(const QVariant& representedObject)
{
    bool number = false;
    const uint display = representedObject.toUInt(&number);
    if (!number)
        return;
    const QList<ScreenInfo> screens = desk.services.screens->screens();
    for (int i = 0; i < screens.size(); ++i) {
        if (screens.at(i).number == display) {
            desk.main.panel->moveToDisplay(i);
            refresh();
            return;
        }
    }
}

// Shows the outcome at once through the refresh, and not at the next tick.
void StatusMenu::requestKeyboardPermission()
{
    // Listening needs no permission here: a request only checks again.
    desk.activities.keyboard->refreshKeyboardMonitor();
    refresh();
}

// Opens the window for the cat selected in the settings, since the status menu belongs to no
// single cat. The three methods below do the same with another page.
void StatusMenu::showControlCenter()
{
    desk.bindings->openControlCenter(desk.records->settings()->selected(), DeskCenterPage::companion);
}

void StatusMenu::showPreferences()
{
    desk.bindings->openControlCenter(desk.records->settings()->selected(), DeskCenterPage::settings);
}

void StatusMenu::showAgentPreferences()
{
    desk.bindings->openControlCenter(desk.records->settings()->selected(), DeskCenterPage::integration);
}

void StatusMenu::openWorkFromMenu()
{
    desk.bindings->openControlCenter(desk.records->settings()->selected(), DeskCenterPage::focus);
}

// If there is an update to show already, showing it is enough and no new check is started.
void StatusMenu::checkOrvoUpdates()
{
    DeskDistribution& distribution = *desk.distribution;
    if (distribution.showAvailableUpdate())
        return;
    // The item returns at once; the check runs from the event loop.
    QTimer::singleShot(0, &distribution, [&distribution] { distribution.checkUpdates(true); });
}

// Reached from the menu item and from the shortcut, and ends the program the same way as the
// context menu's command.
void StatusMenu::quit()
{
    desk.termination->terminate(true);
}

// The active widget window is tried first. A window that is not made of widgets does not count as
// active there, so the focus window is the second try.
void StatusMenu::closeWindow()
{
    // Our own windows only; the cats' panels never take the focus.
    if (QWidget* window = QApplication::activeWindow())
        window->close();
    else if (QWindow* focus = QGuiApplication::focusWindow())
        focus->close();
}
