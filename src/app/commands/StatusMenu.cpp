// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands/StatusMenu.h"

#include "activities/CaptureStreaming.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/TabletPen.h"
#include "activities/ToyPlay.h"
#include "activities/model/DeskCaptureMode.h"
#include "agents/model/DeskAgentSource.h"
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

// Builds the tray icon's menu and the application-wide shortcuts, and keeps the items in step with
// the desktop. The menu and icon do not exist until createMenus runs. From then on refresh takes a
// snapshot with state, turns it into looks, and apply writes those onto the items found by key,
// unless the snapshot equals the last one shown. Choices travel the other way as commanded signals
// and are not carried out here, apart from the close shortcut. Several of the desk's pointers are
// read without a null check, so the desk must be filled before createMenus.
StatusMenu::StatusMenu(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk)) {}

StatusMenu::~StatusMenu()
{
    // The icon goes before the menu it points to: QSystemTrayIcon does not own its context menu,
    // and neither object has a parent to delete it. Both pointers are null if createMenus never
    // ran, and deleting null does nothing.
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

// The command is copied into the connection, so the caller's value may go away. The key must be
// unique: a second insert under the same key replaces the first in the lookup, and apply would
// then no longer reach the earlier item. An empty key leaves the item out of the lookup.
QAction* StatusMenu::add(QMenu* menu, const QString& key, const QString& text,
                         const std::optional<PetMenuCommand>& command)
{
    QAction* item = menu->addAction(text);
    if (command)
        connect(item, &QAction::triggered, this, [this, command = *command] { emit commanded(command); });
    if (!key.isEmpty())
        items.insert(key, item);
    return item;
}

// The value stays readable through data() even where the caller turns the check mark off again, as
// the action and performance items do.
QAction* StatusMenu::addChoice(QMenu* menu, const QString& key, const QString& text, const QVariant& value,
                               const PetMenuCommand& command)
{
    QAction* item = add(menu, key, text, command);
    item->setData(value);
    item->setCheckable(true);
    return item;
}

// These actions are added to no widget, so Qt's own shortcut handling does not fire them;
// eventFilter compares each key press with them and triggers the match. They belong to this
// object, not to the menu.
void StatusMenu::createShortcuts()
{
    // The main menu's key equivalents, on every window of ours: the application's filter sees each key
    // press before the window that has the focus.
    struct Shortcut {
        const char* name;
        QString title;
        QKeySequence keys;
        std::optional<PetMenuCommand> command; // none: closes the window that has the focus
    };
    const Shortcut list[] = {
        {"controlCenter", QStringLiteral("桌宠控制中心…"), QKeySequence(), PetCommand::ControlCenter{}},
        {"preferences", QStringLiteral("桌面设置…"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
         PetCommand::Settings{}},
        {"quit", QStringLiteral("退出 Mewlin"), QKeySequence(Qt::CTRL | Qt::Key_Q), PetCommand::Quit{}},
        {"close", QStringLiteral("关闭窗口"), QKeySequence(Qt::CTRL | Qt::Key_W), std::nullopt},
    };
    for (const Shortcut& entry : list) {
        auto* action = new QAction(entry.title, this);
        action->setShortcut(entry.keys);
        // An entry without a command is the close shortcut, which acts on the focused window here
        // and sends nothing.
        if (entry.command)
            connect(action, &QAction::triggered, this,
                    [this, command = *entry.command] { emit commanded(command); });
        else
            connect(action, &QAction::triggered, this, &StatusMenu::closeWindow);
        shortcuts.insert(QString::fromLatin1(entry.name), action);
    }
    // Installed on the application object, the filter is offered the events of every object in the
    // GUI thread, so eventFilter has to return quickly for what it does not handle.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

// Returning true swallows the press, so the focused window does not also receive a key that has
// already triggered a command. Anything unmatched returns false and goes on as usual.
bool StatusMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Key events reach a window before its widgets; only the window's copy counts.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is removed before the comparison, because a key from the number pad carries
    // it and would not equal the plain sequence: Ctrl with the keypad's comma then matches
    // Ctrl+comma. The other modifiers stay, so Ctrl+Shift+Q does not match Ctrl+Q.
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (QAction* action : std::as_const(shortcuts)) {
        // An action without keys, such as controlCenter, is skipped here and can only be triggered
        // from code.
        if (!action->shortcut().isEmpty() && action->shortcut() == pressed) {
            action->trigger();
            return true;
        }
    }
    return false;
}

void StatusMenu::createMenus()
{
    // A second call returns at once; otherwise it would build another menu and icon and install
    // every shortcut action again.
    if (created)
        return;
    created = true;
    statusMenu = new QMenu();
    statusMenu->setObjectName(QStringLiteral("statusMenu"));
    QMenu* menu = statusMenu;
    createShortcuts();
    namespace C = PetCommand;

    add(menu, QStringLiteral("20"), QStringLiteral("今日计划…"), C::Today{});
    add(menu, QStringLiteral("24"), QStringLiteral("桌边操作…"), C::FocusCenter{});
    add(menu, QStringLiteral("26"), QStringLiteral("收起桌边道具"), C::ToggleWorkProps{});
    add(menu, QStringLiteral("36"), QStringLiteral("Mewlin 生活角…"), C::ControlCenter{});
    add(menu, QStringLiteral("27"), QStringLiteral("暂存想法…"), C::Thought{});
    add(menu, QStringLiteral("21"), QStringLiteral("免打扰"), C::ToggleQuiet{})->setCheckable(true);
    add(menu, QStringLiteral("22"), QStringLiteral("背单词…"), C::Vocabulary{});
    menu->addSeparator();
    add(menu, QStringLiteral("1"), QStringLiteral("隐藏栗糯"), C::Hide{});
    add(menu, QStringLiteral("28"), QStringLiteral("叫藏起来的猫咪出来"), C::CallTuckedCats{});
    add(menu, QStringLiteral("2"), QStringLiteral("散步"), C::Walk{});
    add(menu, QStringLiteral("3"), QStringLiteral("自动散步"), C::ToggleAutomaticWalk{})->setCheckable(true);
    add(menu, QStringLiteral("4"), QStringLiteral("让栗糯睡觉"), C::Sleep{});
    add(menu, QStringLiteral("5"), QStringLiteral("喵一声"), C::Meow{});

    QMenu* toys = menu->addMenu(QStringLiteral("逗猫玩具"));
    // A submenu is registered through its menuAction, so apply can hide, rename or disable the
    // whole submenu by its key like a plain item.
    items.insert(QStringLiteral("7"), toys->menuAction());
    for (DeskToy toy : allCases<DeskToy>())
        addChoice(toys, QStringLiteral("7/") + rawValue(toy), title(toy), rawValue(toy), C::Toy{toy});
    toys->addSeparator();
    add(toys, QStringLiteral("7/clear"), QStringLiteral("收起玩具"), C::ClearToy{});

    QMenu* keyboard = menu->addMenu(QStringLiteral("键盘"));
    items.insert(QStringLiteral("12"), keyboard->menuAction());
    for (DeskKeyboardSkin skin : allCases<DeskKeyboardSkin>())
        addChoice(keyboard, QStringLiteral("12/") + rawValue(skin), title(skin), rawValue(skin),
                  C::Keyboard{skin});
    keyboard->addSeparator();
    add(keyboard, QStringLiteral("12/1"), QStringLiteral("跟随实体键盘"), C::FollowKeyboard{})
        ->setCheckable(true);
    add(keyboard, QStringLiteral("12/2"), QStringLiteral("打开输入监控…"), C::OpenKeyboardPermissions{})
        ->setVisible(false);
    add(keyboard, QStringLiteral("12/4"), QStringLiteral("申请输入监控权限"), C::RequestKeyboardPermission{})
        ->setVisible(false);
    // The two items without a command, 12/3 and 12/5, are lines of text: they start disabled and
    // empty, and their wording comes from the looks.
    QAction* help = add(keyboard, QStringLiteral("12/3"), {}, std::nullopt);
    help->setEnabled(false);
    help->setVisible(false);
    add(keyboard, QStringLiteral("12/5"), {}, std::nullopt)->setEnabled(false);
    add(keyboard, QStringLiteral("12/clear"), QStringLiteral("收起键盘"), C::ClearKeyboard{});

    add(menu, QStringLiteral("29"), QStringLiteral("跟随数位笔"), C::ToggleTablet{})->setCheckable(true);

    QMenu* streaming = menu->addMenu(QStringLiteral("OBS 直播"));
    items.insert(QStringLiteral("30"), streaming->menuAction());
    for (DeskCaptureMode mode : allCases<DeskCaptureMode>())
        addChoice(streaming, QStringLiteral("30/") + rawValue(mode), title(mode), rawValue(mode),
                  C::Capture{mode});
    streaming->addSeparator();
    add(streaming, QStringLiteral("30/close"), QStringLiteral("关闭直播画面"), C::CloseCapture{});
    streaming->addSeparator();
    add(streaming, QStringLiteral("30/301"), QStringLiteral("复制 OBS 浏览器源地址"), C::CopyBroadcastURL{});
    add(streaming, QStringLiteral("30/302"), QStringLiteral("仅直播显示"), C::ToggleBroadcastOnly{})
        ->setCheckable(true);
    add(streaming, QStringLiteral("30/303"), QStringLiteral("停止浏览器源"), C::StopBroadcast{});

    // The client list as it reads now.
    QMenu* agents = menu->addMenu(QStringLiteral("AI 任务联动"));
    items.insert(QStringLiteral("0"), agents->menuAction());
    add(agents, QStringLiteral("0/settings"), QStringLiteral("打开联动设置…"), C::AgentSettings{});
    agents->addSeparator();
    for (const DeskAgentSource& source : DeskAgentSource::all())
        add(agents, QStringLiteral("0/") + source.id,
            QStringLiteral("复制 ") + source.name + QStringLiteral(" Hook 配置"),
            C::CopyAgentConfiguration{source.id})
            ->setData(source.id);

    add(menu, QStringLiteral("33"), QStringLiteral("登录时启动 Mewlin"), C::ToggleLogin{})
        ->setCheckable(true);

    // The submenu is left empty here. Its items depend on the running session, so menuWillOpen
    // fills it each time the menu opens.
    QMenu* focus = menu->addMenu(QStringLiteral("专注"));
    items.insert(QStringLiteral("14"), focus->menuAction());

    QMenu* actions = menu->addMenu(QStringLiteral("更多动作"));
    items.insert(QStringLiteral("6"), actions->menuAction());
    for (PetAction action : allCases<PetAction>())
        addChoice(actions, QStringLiteral("6/") + rawValue(action), title(action), rawValue(action),
                  C::Action{action})
            ->setCheckable(false);
    for (const PetPerformanceGroup& group : orvoPerformanceGroups()) {
        QMenu* motions = actions->addMenu(group.title);
        for (const PetPerformance& motion : group.actions)
            addChoice(motions, QStringLiteral("6/") + motion.id, motion.label, motion.id,
                      C::Performance{motion.id})
                ->setCheckable(false);
    }
    addChoice(actions, QStringLiteral("6/profession"), QStringLiteral("职业招牌动作"),
              QStringLiteral("profession"), C::Performance{QStringLiteral("profession")})
        ->setCheckable(false);
    actions->addSeparator();
    add(actions, QStringLiteral("6/stop"), QStringLiteral("停止当前动作"), C::StopPerformance{});

    // The keys here end in the delay's numeric raw value, so it is turned into text first.
    QMenu* idle = menu->addMenu(QStringLiteral("空闲入睡"));
    items.insert(QStringLiteral("13"), idle->menuAction());
    for (DeskIdleSleep delay : allCases<DeskIdleSleep>())
        addChoice(idle, QStringLiteral("13/") + QString::number(rawValue(delay)), title(delay),
                  rawValue(delay), C::IdleSleep{delay});

    menu->addSeparator();
    add(menu, QStringLiteral("8"), QStringLiteral("鼠标穿透"), C::ToggleClickThrough{})->setCheckable(true);
    add(menu, QStringLiteral("9"), QStringLiteral("音效"), C::ToggleSound{})->setCheckable(true);
    add(menu, QStringLiteral("32"), QStringLiteral("桌宠控制中心…"), C::ControlCenter{});
    add(menu, QStringLiteral("15"), QStringLiteral("桌面设置…"), C::Settings{});
    add(menu, QStringLiteral("17"), QStringLiteral("找伙伴玩"), C::Visit{});
    // Only the empty submenu is made here. rebuildDisplays adds one item per screen during the
    // first refresh and again when the screens change.
    displaysMenu = menu->addMenu(QStringLiteral("移到显示器"));
    items.insert(QStringLiteral("16"), displaysMenu->menuAction());
    add(menu, QStringLiteral("10"), QStringLiteral("重新载入桌宠"), C::Reload{});
    menu->addSeparator();
    add(menu, QStringLiteral("102"), QStringLiteral("检查更新…"), C::CheckUpdates{});
    menu->addSeparator();
    QAction* quitItem = add(menu, QStringLiteral("11"), QStringLiteral("退出 Mewlin"), C::Quit{});
    quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The item shows Ctrl+Q, but with the widget context it answers only while the menu itself has
    // the focus. Elsewhere the press is left to the application filter, so the two do not compete
    // for the same keys.
    quitItem->setShortcutContext(Qt::WidgetShortcut);

    connect(statusMenu, &QMenu::aboutToShow, this, &StatusMenu::menuWillOpen);
    connect(statusMenu, &QMenu::aboutToHide, this, &StatusMenu::menuDidClose);

    // The status item.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCInfo(lcDesktop, "No system tray: the status item waits for one; the cat's menu and the control "
                          "center's settings have every command");
    icon = new QSystemTrayIcon();
    icon->setContextMenu(statusMenu);
    // The picture is set before show(), because Qt warns when a tray icon is shown without one. An
    // update mark noted before the icon existed is drawn now as well.
    updateIcon();
    // A left click opens the same menu where the tray reports it.
    connect(icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // If the menu is already up, the click does not pop it up a second time.
        if (reason == QSystemTrayIcon::Trigger && statusMenu && !statusMenu->isVisible())
            statusMenu->popup(QCursor::pos());
    });
    icon->show();

    // No state has been shown yet, so this first refresh always applies the looks and fills in the
    // texts that were left empty above.
    refresh();
    refreshTimer = new QTimer(this);
    refreshTimer->setInterval(kRefreshMilliseconds);
    connect(refreshTimer, &QTimer::timeout, this, [this] {
        // Nothing is polled while the desktop is suspended, nor while the menu is open, so the
        // timer does not change or move items under the pointer. menuWillOpen does its own refresh
        // before the menu is shown.
        if (!desk.loop->isSuspended() && !open)
            refresh();
    });
    refreshTimer->start();
}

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
    if (badge && !image.isNull()) {
        // The update mark: a small dot at the top right.
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The dot scales with the picture: at a height of 64 it is 26.88 across with an outline of
        // about 4.8, and in a 64 pixel wide image its left edge is at 64 - 26.88 - 1 = 36.12.
        const qreal d = image.height() * 0.42;
        painter.setPen(QPen(Qt::white, d * 0.18));
        painter.setBrush(QColor(0xe5, 0x48, 0x3b));
        painter.drawEllipse(QRectF(image.width() - d - 1, 1, d, d));
    }
    icon->setIcon(QIcon(QPixmap::fromImage(image)));
}

// Needs only the distribution and the planner, so it may run before createMenus: the text and the
// badge are remembered, and the icon and items are left alone until they exist.
void StatusMenu::refreshStatusTitle()
{
    const bool update = desk.distribution->availableVersion().has_value();
    const QString text = deskStatusTitle(desk.planner->focusStatusText(), update);
    if (text != statusText)
        statusText = text;
    // The icon is redrawn only when the mark appears or goes, not on each change of the focus
    // text. The badge must be stored first, since updateIcon and applyToolTip both read it.
    if (update != badge) {
        badge = update;
        updateIcon();
    }
    applyToolTip();
    if (created)
        refresh();
}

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
    // The focus text goes on a second line. When the title is empty or is only the update arrow
    // there is no second line, as the label chosen from the badge already covers the update.
    icon->setToolTip(statusText.isEmpty() || statusText == QStringLiteral("更新 ↑")
                         ? first
                         : first + QLatin1Char('\n') + statusText);
}

// Collects plain values from all parts of the desktop into one comparable snapshot. It changes
// none of them, so whatever must be current, such as the keyboard readout, has to be brought up to
// date before the call.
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
    // There may be no focus session at all, which counts as not running.
    s.focusRunning = planner.focus() && planner.focus()->isRunning();
    s.showsWorkProps = planner.showsWorkProps();
    s.quiet = planner.quiet();
    // One flag covers both the main cat in its corner and a tucked companion, so either is enough
    // to set it.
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
    // The optional is tested before it is read; with no toy out, the field keeps its initial
    // value. The keyboard below works the same way.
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
    // The settings model and the accessibility object may be absent; the fields then keep their
    // initial values.
    if (const DeskSettingsModel* settings = desk.records->settings())
        s.wearsProfession = settings->catsWearingProfessions().contains(desk.main.cat->id());
    if (const AccessibilitySettings* accessibility = desk.services.accessibility)
        s.reduceMotion = accessibility->reduceMotion();
    s.idleSleep = rawValue(cat.switches().idleSleep());

    const QList<ScreenInfo> screens = desk.services.screens->screens();
    for (const ScreenInfo& screen : screens)
        s.displays.append({screen.number, screen.name});
    if (const DeskPetPanel* panel = desk.main.cat->panel()) {
        // The centre of the panel decides which display the cat is on, so a cat across two screens
        // counts for one of them. Without a panel or a screen near that point, catDisplay stays as
        // it began.
        if (const auto screen = desk.main.panel->screenNearPoint(panel->frame().center()))
            s.catDisplay = screen->number;
    }
    return s;
}

void StatusMenu::refresh()
{
    if (!created)
        return;
    DeskStatusMenuState now = state();
    // Writing texts and shortcuts onto the items is skipped when nothing differs, which is the
    // usual outcome of a timer tick. A new menu value must therefore be part of the state and its
    // comparison, or a change to it alone would not reach the items.
    if (shownState == now)
        return;
    apply(deskStatusMenuLooks(now));
    shownState = std::move(now);
}

// Created on first use and kept, because every snapshot asks for the login status, about once a
// second while the menu is closed. The member is mutable so that the const state() can create it.
LoginItem& StatusMenu::loginItem() const
{
    if (!login)
        login = std::make_unique<LoginItem>(QStringLiteral(MEWLIN_APP_ID));
    return *login;
}

void StatusMenu::apply(const DeskStatusMenuLooks& looks)
{
    // The display items come first, so that a newly added one is already in the lookup when the
    // loop below gives it its look.
    rebuildDisplays(looks.displayOrder, looks);
    for (auto it = looks.items.cbegin(); it != looks.items.cend(); ++it) {
        QAction* action = items.value(it.key());
        // A look whose key has no item is passed over, and an item without a look keeps what it
        // had.
        if (!action)
            continue;
        const DeskMenuItemLook& look = it.value();
        action->setVisible(look.visible);
        action->setText(look.title);
        action->setEnabled(look.enabled);
        // Action and performance items are not checkable, so they are left out here.
        if (action->isCheckable())
            action->setChecked(look.checked);
        action->setToolTip(look.toolTip.isEmpty() ? look.title : look.toolTip);
        // The menu writes the key in this desktop's own words ("Ctrl+Alt+R").
        const QKeySequence keys(look.shortcut, QKeySequence::PortableText);
        // The shortcut is set only when it differs. The widget context keeps it a label in the
        // menu, as for the quit item.
        if (action->shortcut() != keys) {
            action->setShortcut(keys);
            action->setShortcutContext(Qt::WidgetShortcut);
        }
    }
}

// Compares the items on show with the wanted ones by number, order and title, and rebuilds all of
// them on any difference. With items for 1 and 2 and a wanted order of 2, 1, both are removed and
// added again; a renamed screen has the same effect.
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
        // The key leaves the lookup before the action goes, so that apply cannot find a deleted
        // one. It matches the key used for adding because the data holds the same number.
        items.remove(QStringLiteral("16/") + action->data().toString());
        displaysMenu->removeAction(action);
        // Deletion waits for the event loop, so an action whose own click led to this rebuild is
        // not destroyed while it is still sending its signal.
        action->deleteLater();
    }
    displayItems.clear();
    for (uint32_t number : order) {
        const QString key = QStringLiteral("16/") + QString::number(number);
        displayItems.append(addChoice(displaysMenu, key, looks.look(key).title, QVariant::fromValue(number),
                                      PetCommand::MoveToDisplay{number}));
    }
}

void StatusMenu::menuWillOpen()
{
    open = true;
    emit openChanged(true);
    // The keyboard monitor and the typing readout are updated before refresh, because state()
    // reads both and the menu should open with their current values.
    desk.activities.keyboard->refreshKeyboardMonitor();
    desk.activities.keyboard->updateTypingReadout(desk.services.clock->uptime());
    refresh();
    QAction* focus = item(QStringLiteral("14"));
    // Done on every opening, even when refresh found nothing new: these items are not in the key
    // lookup, so apply does not touch them.
    if (focus && focus->menu())
        rebuildFocusMenu(focus->menu());
}

void StatusMenu::rebuildFocusMenu(QMenu* submenu)
{
    // Clearing deletes the actions the submenu owns, and their connections go with them, so
    // repeated openings do not add up.
    submenu->clear();
    PlannerHooks& planner = *desk.planner;
    using A = DeskFocusRules::MenuItem::Action;
    for (const DeskFocusRules::MenuItem& item :
         DeskFocusRules::menu(planner.focus(), planner.focusStatusText())) {
        QAction* action = submenu->addAction(item.title);
        action->setData(item.tag);
        // The command is worked out now and captured by value, because item refers into a
        // temporary list that is gone when the loop ends, long before a click.
        const PetMenuCommand command = [&item]() -> PetMenuCommand {
            switch (item.action) {
            case A::start:
                return PetCommand::StartFocus{item.tag};
            case A::togglePause:
                return PetCommand::PauseFocus{};
            case A::end:
                return PetCommand::EndFocus{};
            case A::takeBreak:
                return PetCommand::TakeFocusBreak{};
            case A::extend:
                return PetCommand::ExtendFocus{};
            }
            // Reached only by a value outside the five cases above, since each of them returns.
            return PetCommand::PauseFocus{};
        }();
        connect(action, &QAction::triggered, this, [this, command] { emit commanded(command); });
    }
}

void StatusMenu::menuDidClose()
{
    // With this cleared, the timer refreshes the items again from its next tick, at most about a
    // second away.
    open = false;
    emit openChanged(false);
}

// Only notRegistered leads to registering. Any other status, including one that waits for
// approval, is undone, which matches what loginRegistered shows as switched on.
void StatusMenu::toggleLogin()
{
    LoginItem& login = loginItem();
    QString error;
    const bool done = login.status() == LoginItem::Status::notRegistered ? login.registerItem(&error)
                                                                         : login.unregisterItem(&error);
    if (!done) {
        qCWarning(lcDesktop, "Login item not changed: %s", qUtf8Printable(error));
        // The failure is logged in any case; the alert is shown only when the termination object
        // has an alerts service.
        if (Alerts* alerts = desk.termination->alerts()) {
            AlertRequest alert;
            alert.messageText = QStringLiteral("无法更改登录自启");
            alert.informativeText = error;
            alert.buttons = {QStringLiteral("好")};
            alerts->run(alert);
        }
    }
    // Runs after success and failure alike, so the item follows the status the system reports, not
    // the one asked for.
    refresh();
}

bool StatusMenu::loginRegistered() const
{
    return loginItem().status() != LoginItem::Status::notRegistered;
}

void StatusMenu::closeWindow()
{
    // Our own windows only; the cats' panels never take the focus.
    if (QWidget* window = QApplication::activeWindow())
        window->close();
    else if (QWindow* focus = QGuiApplication::focusWindow())
        focus->close();
}
