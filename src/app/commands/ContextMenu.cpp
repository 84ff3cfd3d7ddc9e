// SPDX-License-Identifier: GPL-3.0-or-later
// The context menu: opening it beside a cat's head and the snapshot it shows.
#include "app/commands/Menus.h"

#include "activities/CursorHunt.h"
#include "activities/KeyboardPlay.h"
#include "activities/ToyPlay.h"
#include "app/commands/CenterBindings.h"
#include "app/commands/StatusMenu.h"
#include "app/hub/CatRecordStore.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/DeskCatActions.h"
#include "pet/page/PetPage.h"
#include "planner/PlannerHooks.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Screens.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatRoster.h"
#include "society/DeskCompanion.h"
#include "ui/PetContextMenu.h"
#include "ui/model/PetContextMenuPlacement.h"

#include <QMenu>

// Opens a cat's context menu beside its head, keeps its snapshot and place current while it is
// open, and keeps the main cat's closed menu for reuse. showContextMenu() works out head, screen
// and frame before closing the menu already open, so a request failing there leaves that one
// alone. A menu is held in `contextMenu` while open or in `spareMenu` while waiting, and the
// handler set by watchDismiss() moves it between them or deletes it. Commands picked in a menu go
// to perform() with the cat's id, after which the snapshot is rebuilt.
void Menus::showContextMenu(Point at, const QUuid& cat)
{
    desk.activities.cursorHunt->resetCursorHunt();
    const auto head = contextMenuHead(cat);
    if (!head)
        return;
    MainPanel& panel = *desk.main.panel;
    // The head decides the screen, so the menu opens by the cat and not by the click. The click
    // point serves when the panel finds no screen for the head.
    auto screen = panel.screenNearPoint(head->center());
    if (!screen)
        screen = panel.screenNearPoint(at);
    if (!screen)
        return;
    const auto frame = PetMenuPlacement::menuFrame(*head, screen->visibleFrame);
    if (!frame)
        return;
    // Must come before `spareMenu` is read below, because the dismiss handler is what hands the
    // main cat's menu back as the spare.
    dismissContextMenu();
    // Both keyboard calls precede the snapshot, which reads the follow state and the typing
    // readout. The readout arrives through the control window's typingStatus, which
    // showTypingReadout() updates.
    desk.activities.keyboard->refreshKeyboardMonitor();
    desk.activities.keyboard->updateTypingReadout(desk.services.clock->uptime());
    const auto state = contextMenuState(cat);
    if (!state)
        return;
    // Taking the spare empties its slot, so the menu can return there on closing. A spare made for
    // another cat cannot be retargeted and is deleted; after a companion's menu, the main cat's is
    // therefore built anew unless prepareMenus() ran in between.
    PetContextMenu* menu = std::exchange(spareMenu, nullptr);
    if (menu && menu->catID() == cat) {
        menu->reset(*state, *frame);
        watchDismiss(menu);
    } else {
        delete menu;
        menu = makeContextMenu(cat, *state, *frame);
    }
    // Set before present(), so isOpen() and the dismiss handler already know this menu while it is
    // being shown.
    contextMenu = menu;
    menu->present();
}

void Menus::prepareMenus()
{
    // winId() forces Qt to create the native window now instead of at the first opening. The
    // attribute test skips this once the window exists.
    if (status && status->menu() && !status->menu()->testAttribute(Qt::WA_WState_Created)) {
        status->menu()->ensurePolished();
        status->menu()->adjustSize();
        status->menu()->winId();
    }
    if (spareMenu || !desk.main.cat->page().isReady())
        return;
    const QUuid& main = desk.main.cat->id();
    const auto state = contextMenuState(main);
    if (!state)
        return;
    // A placeholder frame at the origin; showContextMenu() passes the real one to reset() when the
    // spare is opened.
    const Size size = PetContextMenu::largestSize;
    spareMenu = makeContextMenu(main, *state, Rect(0, 0, size.width, size.height));
    spareMenu->prepare();
}

// The menu gets no parent here, so the caller must store it in `contextMenu` or `spareMenu`, which
// the destructor deletes. Its commands are tied to the `cat` copied into the callback, which is
// why a menu is reused only for the same id.
PetContextMenu* Menus::makeContextMenu(const QUuid& cat, const PetMenuState& state, const Rect& frame)
{
    const QPointer<Menus> self(this);
    auto* menu = new PetContextMenu(
        cat, state, frame,
        [self, cat](const PetMenuCommand& command) {
            if (!self)
                return;
            self->perform(command, cat);
            self->refreshContextMenu();
        },
        PetContextMenu::Services{desk.services.globalInput, desk.services.accessibility,
                                 desk.services.clock});
    watchDismiss(menu);
    return menu;
}

void Menus::watchDismiss(PetContextMenu* menu)
{
    const QPointer<Menus> self(this);
    const QPointer<PetContextMenu> closing(menu);
    menu->didDismiss = [self, closing] {
        if (!closing)
            return;
        // Cleared only if this menu is still the current one, so a late dismissal does not forget
        // a newer menu.
        if (self && self->contextMenu == closing)
            self->contextMenu = nullptr;
        // The main cat's menu is kept, closed, for the next right click.
        if (self && !self->spareMenu && closing->catID() == self->desk.main.cat->id()) {
            self->spareMenu = closing;
            return;
        }
        // Reached by a companion's menu, or by the main cat's when prepareMenus() built another
        // spare while it was open. Deletion is deferred because the running handler is a member of
        // the menu itself.
        closing->deleteLater();
    };
}

void Menus::refreshContextMenu()
{
    if (!contextMenu)
        return;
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
    return desk.centerBindings->controlWindowShown();
}

bool Menus::showsTypingReadout() const
{
    return contextMenu || controlWindowShown();
}

bool Menus::takesPointer(Point point) const
{
    const std::optional<Rect> menuFrame = contextMenuFrame();
    return desk.centerBindings->blocksPetInput(point) || (menuFrame && menuFrame->contains(point));
}

void Menus::keepContextMenuClear()
{
    if (!contextMenu)
        return;
    // Unlike opening, this has no click point to fall back on: without a head or a screen the menu
    // stays where it is.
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
    // `contextMenu` is not cleared here; the didDismiss handler does that.
    if (contextMenu)
        contextMenu->dismiss();
}

// A null result marks an unknown id for the callers: perform() drops the command, and the head and
// the snapshot come back empty.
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

std::optional<PetMenuState> Menus::contextMenuState(const QUuid& id) const
{
    const DeskCatActions* cat = catActions(id);
    if (!cat)
        return std::nullopt;
    PlannerHooks& planner = *desk.planner;
    const DeskSettingsModel* settings = desk.records->settings();
    // Readiness is the main cat's, even in a companion's snapshot.
    const bool orvoReady = desk.main.cat->page().isReady();
    const AccessibilitySettings* accessibility = desk.services.accessibility;
    const bool reduceMotion = accessibility && accessibility->reduceMotion();

    PetMenuState state;
    state.orvoReady = orvoReady;
    state.isCompanion = desk.society.roster->companion(id) != nullptr;
    // Reduced motion turns this off even for a cat that wears a profession; without the
    // accessibility service, motion counts as not reduced.
    state.hasProfession = settings->catsWearingProfessions().contains(id) && !reduceMotion;
    // Runs before the shared fields are filled in, so the assignments below win over anything it
    // wrote to them.
    cat->describe(state);
    state.toy = desk.activities.toys->activeToy();
    state.keyboard = desk.activities.keyboard->activeKeyboard();
    state.keyboardFollowing = desk.activities.keyboard->keyboardFollowState();
    state.typingReadout = desk.centerBindings->controlWindow().typingStatus;
    state.focus = planner.focus();
    state.hasCompanions = desk.society.roster->hasCompanions();
    state.vocabularyAvailable = orvoReady && !desk.main.visibility->hiddenForFullScreen();
    state.previewsAvailable = planner.today().canPreview();
    state.doNotDisturb = planner.quiet();
    state.petHidden = desk.main.visibility->hidden();
    state.options = settings->options();
    state.displays = desk.centerBindings->displays(desk.centerBindings->catScreen(id));
    return state;
}
