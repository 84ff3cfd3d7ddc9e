// The context menu: opening it beside a cat's head, the snapshot it shows and the commands its tiles and
// the control center send.
#include "app/bindings/Menus.h"

#include "activities/DeskActivities.h"
#include "activities/StudyMode.h"
#include "app/bindings/Bindings.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "app/hub/Termination.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/Visibility.h"
#include "app/page/PetPage.h"
#include "app/panel/MainPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Screens.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/DeskCompanion.h"
#include "society/Society.h"
#include "ui/PetContextMenu.h"
#include "ui/model/PetContextMenuPlacement.h"

namespace {

template <typename... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

void Menus::showContextMenu(Point at, const QUuid& cat)
{
    DeskActivities& activities = hub.activities();
    activities.resetCursorHunt();
    const auto head = contextMenuHead(cat);
    if (!head)
        return;
    MainPanel& panel = hub.mainPanel();
    auto screen = panel.screenNearPoint(head->center());
    if (!screen)
        screen = panel.screenNearPoint(at);
    if (!screen)
        return;
    const auto frame = PetMenuPlacement::menuFrame(*head, screen->visibleFrame);
    if (!frame)
        return;
    dismissContextMenu();
    activities.refreshKeyboardMonitor();
    activities.updateTypingReadout(hub.uptime());
    const auto state = contextMenuState(cat);
    if (!state)
        return;
    const QPointer<Menus> self(this);
    const DesktopServices& services = hub.services();
    auto* menu = new PetContextMenu(
        cat, *state, *frame,
        [self, cat](const PetMenuCommand& command) {
            if (!self)
                return;
            self->perform(command, cat);
            self->refreshContextMenu();
        },
        PetContextMenu::Services{services.globalInput, services.accessibility, services.clock});
    const QPointer<PetContextMenu> closing(menu);
    menu->didDismiss = [self, closing] {
        if (!closing)
            return;
        if (self && self->contextMenu == closing)
            self->contextMenu = nullptr;
        closing->deleteLater();
    };
    contextMenu = menu;
    menu->present();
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

void Menus::keepContextMenuClear()
{
    if (!contextMenu)
        return;
    const auto head = contextMenuHead(contextMenu->catID());
    if (!head)
        return;
    const auto screen = hub.mainPanel().screenNearPoint(head->center());
    if (!screen)
        return;
    contextMenu->keepClear(*head, screen->visibleFrame);
}

void Menus::dismissContextMenu()
{
    if (contextMenu)
        contextMenu->dismiss();
}

std::optional<Rect> Menus::contextMenuHead(const QUuid& id) const
{
    if (const DeskCompanion* companion = hub.society().companion(id))
        return companion->contextMenuHead();
    if (id != DeskCatProfile::primaryID)
        return std::nullopt;
    const Panel* panel = hub.mainPanel().panel();
    if (!panel || !panel->isVisible())
        return std::nullopt;
    return PetMenuPlacement::headBounds(panel->frame(), hub.mainCat().hitAreas(), !hub.corner().animation());
}

std::optional<PetMenuState> Menus::contextMenuState(const QUuid& id) const
{
    DeskCompanion* companion = hub.society().companion(id);
    if (!companion && id != DeskCatProfile::primaryID)
        return std::nullopt;
    const MainCat& cat = hub.mainCat();
    const DeskActivities& activities = hub.activities();
    PlannerHooks& planner = hub.planner();
    const DeskSettingsModel* settings = hub.records().settings();
    const bool orvoReady = hub.page().isReady();
    const AccessibilitySettings* accessibility = hub.services().accessibility;
    const bool reduceMotion = accessibility && accessibility->reduceMotion();

    PetMenuState state;
    state.orvoReady = orvoReady;
    state.isCompanion = companion != nullptr;
    state.hasProfession = settings->catsWearingProfessions().contains(id) && !reduceMotion;
    if (companion) {
        state.ready = companion->ready;
        state.hasHat = companion->canTossHat;
        state.hatLoose = companion->hatLoose;
        if (companion->moving)
            state.motion = QStringLiteral("walk");
        state.sleeping = companion->sleeping;
        state.name = companion->profile.displayName();
        state.nest = companion->profile.nest;
    } else {
        state.ready = orvoReady;
        state.hasHat = cat.canTossHat();
        state.hatLoose = !cat.hatAreas().isEmpty();
        if (cat.patrol())
            state.motion = cat.patrol()->action;
        state.sleeping = cat.sleepStage().kind != MainCat::SleepStage::Kind::awake;
        state.yawning = cat.sleepStage().kind == MainCat::SleepStage::Kind::yawning;
        state.name = hub.records().preferences().name;
        state.nest = hub.records().preferences().nest;
    }
    state.toy = activities.activeToy();
    state.keyboard = activities.activeKeyboard();
    state.keyboardFollowing = activities.keyboardFollowState();
    state.typingReadout = hub.bindings().controlWindow().typingStatus;
    state.focus = planner.focus();
    state.hasCompanions = hub.society().hasCompanions();
    state.vocabularyAvailable = orvoReady && !hub.visibility().hiddenForFullScreen();
    state.previewsAvailable = planner.today().canPreview();
    state.doNotDisturb = planner.quiet();
    state.petHidden = hub.visibility().hidden();
    state.options = settings->options();
    state.displays = hub.bindings().displays(hub.bindings().catScreen(id));
    return state;
}

void Menus::perform(const PetMenuCommand& command, const QUuid& id)
{
    DeskCompanion* companion = hub.society().companion(id);
    if (!companion && id != DeskCatProfile::primaryID)
        return;
    MainCat& cat = hub.mainCat();
    DeskActivities& activities = hub.activities();
    PlannerHooks& planner = hub.planner();
    Bindings& bindings = hub.bindings();
    namespace C = PetCommand;
    std::visit(
        Overloaded{
            [&](const C::Toy& c) { activities.pickToy(c.toy); },
            [&](const C::Action& c) { cat.playAction(rawValue(c.action)); },
            [&](const C::Performance& c) {
                if (companion && c.id == u"profession")
                    companion->playProfession();
                else
                    cat.playAction(c.id);
            },
            [&](const C::PlayHat& c) {
                if (companion)
                    companion->playHat(c.flag);
                else
                    hub.page().send(QStringLiteral("playHat"), c.flag);
            },
            [&](const C::Keyboard& c) { activities.pickKeyboard(c.skin); },
            [&](const C::Nest& c) { giveNest(c.nest, companion); },
            [&](const C::StartFocus& c) { planner.startFocus(c.minutes, std::nullopt); },
            [&](const C::PreviewReminder& c) { planner.today().preview(c.motion, id); },
            [&](const C::IdleSleep& c) { cat.setIdleSleep(c.delay); },
            [&](const C::MoveToDisplay& c) { moveToDisplay(c.display, companion); },
            [&](const C::Stroke&) {
                if (companion) {
                    companion->pet();
                } else {
                    cat.stopWalk(false);
                    hub.society().stroke(std::nullopt);
                }
            },
            [&](const C::Walk&) { companion ? companion->toggleWalk() : cat.toggleWalk(); },
            [&](const C::Sleep&) { companion ? companion->toggleSleep() : cat.toggleSleep(); },
            [&](const C::Meow&) { companion ? companion->meow() : activities.meow(); },
            [&](const C::ClearToy&) { activities.clearToy(); },
            [&](const C::StopPerformance&) { cat.stopPerformance(); },
            [&](const C::ClearKeyboard&) { activities.clearKeyboard(); },
            [&](const C::FollowKeyboard&) { activities.toggleKeyboardFollowing(); },
            [&](const C::OpenKeyboardPermissions&) { activities.openKeyboardPermissions(); },
            // X11 asks no permission to listen to keys: the monitor is only refreshed.
            [&](const C::RequestKeyboardPermission&) {
                if (activities.followsKeyboard())
                    activities.refreshKeyboardMonitor();
            },
            [&](const C::DesktopPreferences&) {
                hub.records().settings()->setCatSection(DeskCatSection::profile);
                bindings.openControlCenter(id, DeskCenterPage::cats);
            },
            [&](const C::Appearance&) { bindings.openControlCenter(id, DeskCenterPage::outfit); },
            [&](const C::ControlCenter&) { bindings.openControlCenter(id, DeskCenterPage::companion); },
            [&](const C::PauseFocus&) { planner.toggleFocusPause(); },
            [&](const C::EndFocus&) { planner.endFocus(); },
            [&](const C::TakeFocusBreak&) { planner.takeFocusBreak(); },
            [&](const C::ExtendFocus&) { planner.startFocus(5, planner.session().title); },
            [&](const C::Today&) { planner.today().open(DeskPlanDraft::Destination::tasks, id); },
            [&](const C::WaterSettings&) { planner.today().open(DeskPlanDraft::Destination::water, id); },
            [&](const C::Memos&) { planner.today().open(DeskPlanDraft::Destination::memos, id); },
            [&](const C::Vocabulary&) { hub.study().openVocabulary(false); },
            [&](const C::ToggleQuiet&) { planner.today().plan.toggleQuiet(); },
            [&](const C::ToggleAutomaticWalk&) { cat.toggleAutomatic(); },
            [&](const C::ToggleClickThrough&) { bindings.toggleClickThrough(); },
            [&](const C::ToggleSound&) { activities.toggleSound(); },
            [&](const C::Hide&) {
                hub.study().closeVocabulary(false);
                planner.endReminderMotion(false, false);
                Visibility& visibility = hub.visibility();
                visibility.setHidden(!visibility.hidden());
                visibility.updateVisibility();
            },
            [&](const C::Visit&) { hub.society().startVisit(id, true); },
            [&](const C::Reload&) { companion ? companion->reload() : hub.page().reloadPet(); },
            [&](const C::Quit&) { hub.termination().terminate(true); },
        },
        command);
}

void Menus::giveNest(DeskNest nest, DeskCompanion* companion)
{
    CatRecordStore& records = hub.records();
    DeskSettingsModel* settings = records.settings();
    if (companion) {
        DeskCatProfile profile = companion->profile;
        profile.nest = nest;
        hub.bindings().applyProfile(profile);
        return;
    }
    DeskPreferences preferences = records.preferences();
    preferences.nest = nest;
    records.setPreferences(preferences);
    records.savePreferences();
    DeskCatList cats = settings->cats();
    for (DeskCatProfile& cat : cats) {
        if (cat.isPrimary()) {
            cat.nest = nest;
            settings->setCats(cats);
            records.saveCatProfiles();
            break;
        }
    }
    hub.page().send(QStringLiteral("nest"), rawValue(nest));
}

void Menus::moveToDisplay(uint32_t number, DeskCompanion* companion)
{
    std::optional<ScreenInfo> target;
    for (const ScreenInfo& screen : hub.services().screens->screens()) {
        if (MainPanel::displayID(screen) == number) {
            target = screen;
            break;
        }
    }
    if (!target)
        return;
    if (companion) {
        companion->move(*target);
        hub.society().updateCompanionVisibility();
        return;
    }
    MainPanel& panel = hub.mainPanel();
    hub.study().closeVocabulary(true);
    hub.corner().leaveCorner(false, DeskCatCorner::Reason::recall);
    hub.mainCat().stopWalk(false);
    panel.savePosition();
    panel.restorePosition(*target, std::nullopt);
    panel.savePosition();
    hub.visibility().updateFullScreenVisibility();
}
