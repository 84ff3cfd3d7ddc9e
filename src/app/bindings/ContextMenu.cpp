// SPDX-License-Identifier: GPL-3.0-or-later
// The context menu: opening it beside a cat's head, the snapshot it shows and the commands its tiles and
// the control center send.
#include "app/bindings/Menus.h"

#include "activities/CaptureStreaming.h"
#include "activities/CursorHunt.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/ToyPlay.h"
#include "app/bindings/Bindings.h"
#include "app/bindings/StatusMenu.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/Termination.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "planner/PlannerHooks.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Screens.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatRoster.h"
#include "society/CatVisits.h"
#include "society/DeskCompanion.h"
#include "ui/PetContextMenu.h"
#include "ui/model/PetContextMenuPlacement.h"

#include <QMenu>

namespace {

// Merges several lambdas into one callable, so that std::visit in perform() can pick a handler by
// the command's type. The handlers must cover the whole command variant: a command type without
// one does not compile.
template <typename... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Deduces the base classes from the constructor arguments, since a lambda's type cannot be written
// out.
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

// Opens the menu for a cat, placed by its head and not by the pointer. The checks for the head,
// the screen and the frame come before an open menu is dismissed, so a request that cannot be
// placed leaves that menu alone.
void Menus::showContextMenu(Point at, const QUuid& cat)
{
    desk.activities.cursorHunt->resetCursorHunt();
    const auto head = contextMenuHead(cat);
    if (!head)
        return;
    MainPanel& panel = *desk.main.panel;
    // The screen is looked up from the middle of the head first. The point of the click is the
    // second try, for a head whose middle is on no screen.
    auto screen = panel.screenNearPoint(head->center());
    if (!screen)
        screen = panel.screenNearPoint(at);
    if (!screen)
        return;
    const auto frame = PetMenuPlacement::menuFrame(*head, screen->visibleFrame);
    if (!frame)
        return;
    // The old menu is closed before spareMenu is read below, because didDismiss may hand a closed
    // menu of the main cat back to that slot.
    dismissContextMenu();
    // The key monitor and the typing readout are brought up to date before the snapshot is taken.
    // In the other order the menu would open with the previous readout.
    desk.activities.keyboard->refreshKeyboardMonitor();
    desk.activities.keyboard->updateTypingReadout(desk.services.clock->uptime());
    const auto state = contextMenuState(cat);
    if (!state)
        return;
    // Takes the spare out of its slot, so the slot is empty while this menu is in use and
    // watchDismiss() can put the menu back later.
    PetContextMenu* menu = std::exchange(spareMenu, nullptr);
    // A spare is reused for the cat it was built for. For another cat it is deleted, because a
    // menu's cat id and command callback are fixed when it is made. Deleting null does nothing.
    if (menu && menu->catID() == cat) {
        menu->reset(*state, *frame);
        watchDismiss(menu);
    } else {
        delete menu;
        menu = makeContextMenu(cat, *state, *frame);
    }
    contextMenu = menu;
    menu->present();
}

// Does the slow part of a first opening ahead of time, for the status menu and for the main cat's
// context menu. It can run again: a menu that already has its window and a filled spare slot are
// both skipped.
void Menus::prepareMenus()
{
    // The attribute tells whether the menu already has a native window. If not, it is styled and
    // sized first, and winId() then forces the window into being without showing it.
    if (status && status->menu() && !status->menu()->testAttribute(Qt::WA_WState_Created)) {
        status->menu()->ensurePolished();
        status->menu()->adjustSize();
        status->menu()->winId();
    }
    // Before the page is ready no spare is made; the first right click then builds its own menu.
    if (spareMenu || !desk.main.cat->page().isReady())
        return;
    const QUuid& main = desk.main.cat->id();
    const auto state = contextMenuState(main);
    if (!state)
        return;
    // The real frame depends on where the head is at the click, so the spare is built at the
    // largest size at the origin. showContextMenu() gives it the true frame through reset().
    const Size size = PetContextMenu::largestSize;
    spareMenu = makeContextMenu(main, *state, Rect(0, 0, size.width, size.height));
    spareMenu->prepare();
}

// Builds a menu whose commands come back to perform() with the cat's id, copied into the callback.
// The guarded pointer makes a command do nothing once this object is gone.
PetContextMenu* Menus::makeContextMenu(const QUuid& cat, const PetMenuState& state, const Rect& frame)
{
    const QPointer<Menus> self(this);
    auto* menu = new PetContextMenu(
        cat, state, frame,
        [self, cat](const PetMenuCommand& command) {
            if (!self)
                return;
            // The command runs first and the refresh after it, so the menu shows the result of the
            // command, or closes if the cat is no longer there.
            self->perform(command, cat);
            self->refreshContextMenu();
        },
        PetContextMenu::Services{desk.services.globalInput, desk.services.accessibility,
                                 desk.services.clock});
    watchDismiss(menu);
    return menu;
}

// Decides what becomes of a menu when it closes: kept as the spare, or deleted. It is called for
// new and reused menus alike. Both pointers are guarded, since either object may be gone when the
// callback runs.
void Menus::watchDismiss(PetContextMenu* menu)
{
    const QPointer<Menus> self(this);
    const QPointer<PetContextMenu> closing(menu);
    menu->didDismiss = [self, closing] {
        if (!closing)
            return;
        // The pointer is cleared only if it still names this menu, so the late closing of an old
        // menu does not make a newer one forgotten.
        if (self && self->contextMenu == closing)
            self->contextMenu = nullptr;
        // The main cat's menu is kept, closed, for the next right click.
        if (self && !self->spareMenu && closing->catID() == self->desk.main.cat->id()) {
            self->spareMenu = closing;
            return;
        }
        // The menu is calling this callback itself, so it is deleted later from the event loop and
        // not under its own feet.
        closing->deleteLater();
    };
}

void Menus::refreshContextMenu()
{
    if (!contextMenu)
        return;
    // A snapshot is missing only when catActions() finds nothing for the id, and then there is
    // nothing left for the menu to command.
    if (const auto state = contextMenuState(contextMenu->catID()))
        contextMenu->updateState(*state);
    else
        contextMenu->dismiss();
}

std::optional<Rect> Menus::contextMenuFrame() const
{
    if (!contextMenu)
        return std::nullopt;
    return contextMenu->frame();
}

bool Menus::controlWindowShown() const
{
    return desk.bindings->controlWindowShown();
}

// The readout has two places to appear besides the status menu: an open context menu and the
// control center.
bool Menus::showsTypingReadout() const
{
    return contextMenu || controlWindowShown();
}

// Tells whether a point belongs to the control center or to the open context menu. With no menu
// open the control center alone decides.
bool Menus::takesPointer(Point point) const
{
    const std::optional<Rect> menuFrame = contextMenuFrame();
    return desk.bindings->blocksPetInput(point) || (menuFrame && menuFrame->contains(point));
}

// Fits an open menu to its cat's head as it is now. If the head or its screen cannot be found the
// menu stays where it is; unlike at opening, there is no click to fall back on.
void Menus::keepContextMenuClear()
{
    if (!contextMenu)
        return;
    const auto head = contextMenuHead(contextMenu->catID());
    if (!head)
        return;
    const auto screen = desk.main.panel->screenNearPoint(head->center());
    if (!screen)
        return;
    contextMenu->keepClear(*head, screen->visibleFrame);
}

void Menus::dismissContextMenu()
{
    if (contextMenu)
        contextMenu->dismiss();
}

// Null both for an id the roster does not know and for a cat without actions, so callers need one
// test for the two cases.
DeskCatActions* Menus::catActions(const QUuid& id) const
{
    const DeskCat* cat = desk.society.roster->stack(id);
    return cat ? cat->actions() : nullptr;
}

std::optional<Rect> Menus::contextMenuHead(const QUuid& id) const
{
    const DeskCatActions* cat = catActions(id);
    return cat ? cat->contextMenuHead() : std::nullopt;
}

// Gathers one snapshot from the cat, the activities, the planner and the settings. The menu is
// given this copy, so a later change reaches it through refreshContextMenu().
std::optional<PetMenuState> Menus::contextMenuState(const QUuid& id) const
{
    const DeskCatActions* cat = catActions(id);
    if (!cat)
        return std::nullopt;
    PlannerHooks& planner = *desk.planner;
    const DeskSettingsModel* settings = desk.records->settings();
    const bool orvoReady = desk.main.cat->page().isReady();
    const AccessibilitySettings* accessibility = desk.services.accessibility;
    // Without an accessibility service motion counts as not reduced.
    const bool reduceMotion = accessibility && accessibility->reduceMotion();

    PetMenuState state;
    state.orvoReady = orvoReady;
    state.isCompanion = desk.society.roster->companion(id) != nullptr;
    // Wearing a profession is not enough: with reduced motion the flag is false even for a cat
    // that wears one.
    state.hasProfession = settings->catsWearingProfessions().contains(id) && !reduceMotion;
    // The cat fills in its own part here. The order matters if a field is set twice: the cat can
    // replace what stands above, and the lines below replace what the cat wrote.
    cat->describe(state);
    state.toy = desk.activities.toys->activeToy();
    state.keyboard = desk.activities.keyboard->activeKeyboard();
    state.keyboardFollowing = desk.activities.keyboard->keyboardFollowState();
    // Read from the control center's copy, which showTypingReadout() keeps up to date from the
    // keyboard's signal.
    state.typingReadout = desk.bindings->controlWindow().typingStatus;
    state.focus = planner.focus();
    state.hasCompanions = desk.society.roster->hasCompanions();
    state.vocabularyAvailable = orvoReady && !desk.main.visibility->hiddenForFullScreen();
    state.previewsAvailable = planner.today().canPreview();
    state.doNotDisturb = planner.quiet();
    state.petHidden = desk.main.visibility->hidden();
    state.options = settings->options();
    // The list is made relative to the screen this cat is on, so two cats on different screens can
    // get different lists.
    state.displays = desk.bindings->displays(desk.bindings->catScreen(id));
    return state;
}

// The command goes to the cat it names; what is the desktop's own goes to the main cat or the area.
void Menus::perform(const PetMenuCommand& command, const QUuid& id)
{
    // The cat is looked up before the command is read. If it has gone, nothing runs, and that
    // includes commands which do not concern a cat, such as Quit.
    DeskCatActions* target = catActions(id);
    if (!target)
        return;
    MainCat& cat = *desk.main.mainCat;
    PlannerHooks& planner = *desk.planner;
    namespace C = PetCommand;
    std::visit(
        Overloaded{
            [&](const C::Toy& c) { desk.activities.toys->pickToy(c.toy); },
            [&](const C::Action& c) { cat.playAction(rawValue(c.action)); },
            [&](const C::Performance& c) {
                // The profession's motion is played by the cat the menu belongs to. Other
                // performances go to the main cat by their id.
                if (c.id == u"profession")
                    target->playProfession();
                else
                    cat.playAction(c.id);
            },
            [&](const C::PlayHat& c) { target->playHat(c.flag); },
            [&](const C::Keyboard& c) { desk.activities.keyboard->pickKeyboard(c.skin); },
            [&](const C::Nest& c) { target->giveNest(c.nest); },
            [&](const C::StartFocus& c) { planner.startFocus(c.minutes, std::nullopt); },
            [&](const C::PreviewReminder& c) { planner.today().preview(c.motion, id); },
            [&](const C::IdleSleep& c) { cat.switches().setIdleSleep(c.delay); },
            [&](const C::MoveToDisplay& c) {
                // The display may have been unplugged since the snapshot was taken; then no screen
                // has the number and the cat stays.
                if (const auto screen = displayNumbered(c.display))
                    target->moveTo(*screen);
            },
            [&](const C::Stroke&) { target->stroke(); },
            [&](const C::Walk&) { target->toggleWalk(); },
            [&](const C::Sleep&) { target->toggleSleep(); },
            [&](const C::Meow&) { target->meow(); },
            [&](const C::ClearToy&) { desk.activities.toys->clearToy(); },
            [&](const C::StopPerformance&) { cat.stopPerformance(); },
            [&](const C::ClearKeyboard&) { desk.activities.keyboard->clearKeyboard(); },
            [&](const C::FollowKeyboard&) { desk.activities.keyboard->toggleKeyboardFollowing(); },
            [&](const C::OpenKeyboardPermissions&) { desk.activities.keyboard->openKeyboardPermissions(); },
            // X11 asks no permission to listen to keys: the monitor is only refreshed.
            [&](const C::RequestKeyboardPermission&) {
                if (desk.activities.keyboard->followsKeyboard())
                    desk.activities.keyboard->refreshKeyboardMonitor();
            },
            [&](const C::DesktopPreferences&) {
                // The section is chosen before the window opens, so that the cats page comes up on
                // the profile.
                desk.records->settings()->setCatSection(DeskCatSection::profile);
                desk.bindings->openControlCenter(id, DeskCenterPage::cats);
            },
            [&](const C::Appearance&) { desk.bindings->openControlCenter(id, DeskCenterPage::outfit); },
            [&](const C::ControlCenter&) { desk.bindings->openControlCenter(id, DeskCenterPage::companion); },
            [&](const C::PauseFocus&) { planner.performWork({DeskWorkCommand::Pause{}}); },
            [&](const C::EndFocus&) { planner.performWork({DeskWorkCommand::End{}}); },
            [&](const C::TakeFocusBreak&) { planner.performWork({DeskWorkCommand::TakeBreak{}}); },
            [&](const C::ExtendFocus&) { planner.performWork({DeskWorkCommand::Extend{}}); },
            [&](const C::Today&) { planner.openToday(id); },
            [&](const C::WaterSettings&) { planner.today().open(DeskPlanDraft::Destination::water, id); },
            [&](const C::Memos&) { planner.today().open(DeskPlanDraft::Destination::memos, id); },
            [&](const C::Vocabulary&) { desk.activities.study->openVocabulary(false); },
            [&](const C::ToggleQuiet&) { planner.toggleTodayQuiet(); },
            [&](const C::ToggleAutomaticWalk&) { cat.switches().toggleAutomatic(); },
            [&](const C::ToggleClickThrough&) { desk.bindings->toggleClickThrough(); },
            [&](const C::ToggleSound&) { desk.activities.sounds->toggleSound(); },
            [&](const C::CopyBroadcastURL&) { desk.activities.streaming->copyBroadcastURL(); },
            [&](const C::ToggleBroadcastOnly&) { desk.activities.streaming->toggleBroadcastOnly(); },
            [&](const C::StopBroadcast&) { desk.activities.streaming->stopBroadcast(); },
            [&](const C::ToggleLogin&) {
                // There is no status menu before createMenus(), and then the command does nothing.
                // After the change the registration is read back, so the control center shows what
                // really holds and not what was asked for.
                if (status) {
                    status->toggleLogin();
                    desk.bindings->setLoginRegistered(status->loginRegistered());
                }
            },
            [&](const C::Hide&) {
                // The vocabulary and a running reminder motion are ended before the cat's
                // visibility changes.
                desk.activities.study->closeVocabulary(false);
                planner.endReminderMotion(false, false);
                Visibility& visibility = *desk.main.visibility;
                // This command works both ways: a hidden cat is shown again by it.
                // updateVisibility() comes after the new value is set, so it works from that
                // value.
                visibility.setHidden(!visibility.hidden());
                visibility.updateVisibility();
            },
            [&](const C::Visit&) { desk.society.visits->startVisit(id, true); },
            [&](const C::Reload&) { target->reload(); },
            [&](const C::Quit&) { desk.termination->terminate(true); },
        },
        command);
}

// Finds the connected screen whose display id equals the number, or nothing if none has it.
std::optional<ScreenInfo> Menus::displayNumbered(uint32_t number) const
{
    for (const ScreenInfo& screen : desk.services.screens->screens()) {
        if (MainPanel::displayID(screen) == number)
            return screen;
    }
    return std::nullopt;
}
