// The planner on the desktop: the plan controller's callbacks and the desk prop's page messages. Focus
// sessions, water and reminder motions arrive later and stand in as no-ops.
#include "planner/PlannerHooks.h"

#include "activities/DeskKeyMonitor.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/ToyPlay.h"
#include "app/bindings/Bindings.h"
#include "app/bindings/Menus.h"
#include "app/cat/DeskCat.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/Visibility.h"
#include "app/page/PetPage.h"
#include "app/panel/MainPanel.h"
#include "planner/DeskTaskNoticePanel.h"
#include "platform/Preferences.h"
#include "platform/qt/Panel.h"
#include "settings/views/DeskSettingsModel.h"

PlannerHooks::PlannerHooks(MewlinController& hub)
    : QObject(&hub), hub(hub), plan(this), workSession(this),
      prop(hub.services().clock, hub.services().screens)
{
    connect(&hub, &MewlinController::quitting, this, [this] { today().stop(); });
}

void PlannerHooks::installPageHandlers(PetPage& page)
{
    connect(&page, &PetPage::failed, this, [this] { prop.reset(); });
    page.handle(QStringLiteral("workProp"), [this](const QJsonObject& message) {
        const Panel* panel = hub.primaryCat().panel();
        prop.update(message, panel ? panel->frame() : Rect());
        updateWorkPropVisibility();
    });
}

void PlannerHooks::readSwitches(Preferences* defaults)
{
    workProps = !defaults->boolValue(QStringLiteral("hideWorkProps")).value_or(false);
    hub.bindings().controlWindow().showsWorkProps = workProps;
}

void PlannerHooks::resetWork()
{
    renderedWork.reset();
    prop.reset();
}

void PlannerHooks::performanceFinished(int token)
{
    if (breakMotion && *breakMotion == token) {
        breakMotion.reset();
        syncWorkScene();
        inviteWater();
    }
}

void PlannerHooks::endBreakMotion()
{
    if (breakMotion) {
        breakMotion.reset();
        syncWorkScene();
    }
}

void PlannerHooks::endExpiredReminderMotion(double at)
{
    if (motionUntil == 0 || motionUntil > at)
        return;
    const bool waits = hub.corner().isInCorner() && motion == DeskReminderMotion::drink &&
                       hub.bindings().controlWindowShown();
    if (!waits)
        endReminderMotion(true, false);
}

void PlannerHooks::endFocus()
{
    focusSession.reset();
    workSession.setTitle({});
    updateFocusClock();
}

void PlannerHooks::restore(const State& s)
{
    if (s.focus)
        focusSession = *s.focus;
    if (s.breakMotionToken)
        breakMotion = *s.breakMotionToken;
    if (s.reminderMotion)
        motion = *s.reminderMotion;
    if (s.reminderMotionUntil)
        motionUntil = *s.reminderMotionUntil;
}

void PlannerHooks::installPlannerCallbacks()
{
    const QPointer<PlannerHooks> self(this);
    plan.onOpen = [self](std::optional<QUuid> cat) {
        if (self)
            self->hub.bindings().openControlCenter(cat.value_or(self->hub.records().settings()->selected()),
                                                   DeskCenterPage::tasks);
    };
    plan.presentationAllowed = [self] { return self && !self->hub.visibility().hiddenForFullScreen(); };
    plan.timedPresentationAllowed = [self] {
        if (!self)
            return DeskPlanGate::never;
        const MewlinController& hub = self->hub;
        // What passes in a moment holds the reminder back; a focus session that may not be interrupted
        // takes it.
        if (hub.mainCat().isInteracting() || hub.menus().isOpen() || hub.study().vocabularyFrame() ||
            self->breakMotion)
            return DeskPlanGate::notNow;
        if (self->focusSession && !self->plan.plan.state().interruptFocus.value_or(false))
            return DeskPlanGate::never;
        return DeskPlanGate::now;
    };
    plan.waterPresentationAllowed = [self] { return self && !self->focusSession && self->canAnimateWater(); };
    plan.plan.onStateChange = [self] {
        if (self)
            self->syncWorkScene();
    };
    plan.onWater = [self] {
        if (self)
            self->inviteWater();
    };
    plan.onWaterResponse = [self](bool confirmed) {
        if (self)
            self->respondToWater(confirmed);
    };
    plan.onThoughtShortcut = [self] {
        if (!self || !self->focusSession || !self->focusSession->isRunning() ||
            DeskKeyMonitor::secureInputEnabled())
            return false;
        Bindings& bindings = self->hub.bindings();
        bindings.openControlCenter(self->hub.records().settings()->selected(), DeskCenterPage::focus);
        bindings.controlWindow().thoughtRequested = true;
        return true;
    };
    plan.petFrame = [self]() -> std::optional<Rect> {
        if (!self || !self->hub.visibility().showingPet() || self->hub.study().vocabularyFrame() ||
            !self->hub.primaryCat().panel())
            return std::nullopt;
        return self->hub.primaryCat().panel()->frame();
    };
    plan.onAnimation = [self](DeskReminderMotion motion, std::optional<QUuid> cat) {
        return self && self->playReminderMotion(motion, cat);
    };
    plan.onCountdown = [self] {
        if (!self)
            return;
        MewlinController& hub = self->hub;
        if (!hub.primaryCat().page().isReady() || hub.study().vocabularyFrame() ||
            hub.mainCat().sleepStage() != MainCat::SleepStage::awake() || hub.keyboard().activeKeyboard() ||
            hub.toys().activeToy())
            return;
        if (hub.corner().canRevealCorner() && !hub.visibility().showingPet()) {
            hub.corner().startCornerAnimation(DeskCatCorner::Motion::peek, DeskCatCorner::Reason::countdown,
                                              std::nullopt, std::nullopt);
        } else if (hub.visibility().showingPet()) {
            hub.primaryCat().page().send(QStringLiteral("action"), QStringLiteral("meow"));
        } else {
            return;
        }
        const auto voice = hub.records().appearance().voice(std::nullopt);
        hub.sounds().playSound(QStringLiteral("meow"), 0.25, false, voice.rate, voice.sample);
    };
    plan.onSuppressAnimation = [self] {
        if (!self)
            return;
        self->endBreakMotion();
        self->endReminderMotion(false, false);
    };
    plan.onQuietChange = [self] {
        if (!self)
            return;
        MewlinController& hub = self->hub;
        hub.menus().refreshContextMenu();
        if (self->quiet())
            hub.study().closeVocabulary(false);
        hub.visibility().updateVisibility();
        self->updateFocusClock();
    };
    plan.makePanel = [self](const DeskNoticeCard& card) -> std::unique_ptr<DeskNoticePanel> {
        if (!self)
            return nullptr;
        const DesktopServices& services = self->hub.services();
        return DeskTaskNoticePanel::make(card, {services.accessibility, services.urls}, &self->plan);
    };
    plan.onWorkspaceActivityChange = [self](bool active) {
        if (self)
            self->hub.setWorkspaceActive(active);
    };
    plan.start(hub.services().workspace, hub.services().screens, hub.services().hotKeys);
}

void PlannerHooks::startFocus(int, const std::optional<QString>&) {}
void PlannerHooks::toggleFocusPause() {}
void PlannerHooks::takeFocusBreak() {}
void PlannerHooks::updateFocusClock() {}
void PlannerHooks::updateFocusMenu() {}
bool PlannerHooks::performWork(const DeskWorkCommand&)
{
    return false;
}
QString PlannerHooks::workScene() const
{
    return {};
}
void PlannerHooks::syncWorkScene() {}
void PlannerHooks::updateWorkPropVisibility() {}
void PlannerHooks::toggleWorkProps() {}
void PlannerHooks::openThoughtFromMenu() {}
void PlannerHooks::openToday() {}
void PlannerHooks::toggleTodayQuiet() {}
bool PlannerHooks::canAnimateWater() const
{
    return false;
}
void PlannerHooks::inviteWater() {}
bool PlannerHooks::respondToWater(bool)
{
    return false;
}
bool PlannerHooks::playReminderMotion(DeskReminderMotion, const std::optional<QUuid>&)
{
    return false;
}
void PlannerHooks::startReminderAnimation(DeskReminderMotion) {}
void PlannerHooks::endReminderMotion(bool, bool) {}
