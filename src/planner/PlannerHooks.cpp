// The planner on the desktop: the plan controller's callbacks and the desk prop's page messages. Focus
// sessions, water and reminder motions arrive later and stand in as no-ops.
#include "planner/PlannerHooks.h"

#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/ToyPlay.h"
#include "app/cat/DeskCat.h"
#include "app/hub/CatRecordStore.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/Visibility.h"
#include "app/page/PetPage.h"
#include "app/panel/MainPanel.h"
#include "planner/DeskTaskNoticePanel.h"
#include "platform/Preferences.h"
#include "platform/qt/Panel.h"
#include "settings/views/DeskSettingsModel.h"

PlannerHooks::PlannerHooks(Desk desk, QObject* parent)
    : QObject(parent), desk(std::move(desk)), plan(this), workSession(this),
      prop(this->desk.clock, this->desk.screens)
{
}

void PlannerHooks::installPageHandlers(PetPage& page)
{
    connect(&page, &PetPage::failed, this, [this] { prop.reset(); });
    page.handle(QStringLiteral("workProp"), [this](const QJsonObject& message) {
        const Panel* panel = desk.cat->panel();
        prop.update(message, panel ? panel->frame() : Rect());
        updateWorkPropVisibility();
    });
}

void PlannerHooks::readSwitches(Preferences* defaults)
{
    workProps = !defaults->boolValue(QStringLiteral("hideWorkProps")).value_or(false);
    emit workPropsShownChanged(workProps);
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
    const bool waits =
        desk.corner->isInCorner() && motion == DeskReminderMotion::drink && desk.controlWindowShown();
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

CatHolds PlannerHooks::holds(CatHolds asked) const
{
    CatHolds found;
    if (asked.testFlag(CatHold::focus) && focusSession)
        found |= CatHold::focus;
    if (asked.testFlag(CatHold::breakMotion) && breakMotion)
        found |= CatHold::breakMotion;
    if (asked.testFlag(CatHold::reminderMotion) && motion)
        found |= CatHold::reminderMotion;
    return found;
}

void PlannerHooks::installPlannerCallbacks()
{
    const QPointer<PlannerHooks> self(this);
    plan.onOpen = [self](std::optional<QUuid> cat) {
        if (self)
            emit self->controlCenterRequested(cat.value_or(self->desk.records->settings()->selected()),
                                              DeskCenterPage::tasks, false);
    };
    plan.presentationAllowed = [self] { return self && !self->desk.visibility->hiddenForFullScreen(); };
    plan.timedPresentationAllowed = [self] {
        if (!self)
            return DeskPlanGate::never;
        const Desk& desk = self->desk;
        // What passes in a moment holds the reminder back; a focus session that may not be interrupted
        // takes it.
        if (desk.catInteracting() || desk.menuOpen() || desk.study->vocabularyFrame() || self->breakMotion)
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
    plan.onThoughtShortcut = [self] { return self && self->openThoughtFromMenu(); };
    plan.petFrame = [self]() -> std::optional<Rect> {
        if (!self || !self->desk.visibility->showingPet() || self->desk.study->vocabularyFrame() ||
            !self->desk.cat->panel())
            return std::nullopt;
        return self->desk.cat->panel()->frame();
    };
    plan.onAnimation = [self](DeskReminderMotion motion, std::optional<QUuid> cat) {
        return self && self->playReminderMotion(motion, cat);
    };
    plan.onCountdown = [self] {
        if (!self)
            return;
        const Desk& desk = self->desk;
        if (!desk.cat->page().isReady() || desk.study->vocabularyFrame() || !desk.catAwake() ||
            desk.keyboard->activeKeyboard() || desk.toys->activeToy())
            return;
        if (desk.corner->canRevealCorner() && !desk.visibility->showingPet()) {
            desk.corner->startCornerAnimation(DeskCatCorner::Motion::peek, DeskCatCorner::Reason::countdown,
                                              std::nullopt, std::nullopt);
        } else if (desk.visibility->showingPet()) {
            desk.cat->page().send(QStringLiteral("action"), QStringLiteral("meow"));
        } else {
            return;
        }
        const auto voice = desk.records->appearance().voice(std::nullopt);
        desk.sounds->playSound(QStringLiteral("meow"), 0.25, false, voice.rate, voice.sample);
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
        const Desk& desk = self->desk;
        emit self->menuStateChanged();
        if (self->quiet())
            desk.study->closeVocabulary(false);
        desk.visibility->updateVisibility();
        self->updateFocusClock();
    };
    plan.makePanel = [self](const DeskNoticeCard& card) -> std::unique_ptr<DeskNoticePanel> {
        if (!self)
            return nullptr;
        return DeskTaskNoticePanel::make(card, {self->desk.accessibility, self->desk.urls}, &self->plan);
    };
    plan.onWorkspaceActivityChange = [self](bool active) {
        if (self)
            self->desk.setWorkspaceActive(active);
    };
    plan.start(desk.workspace, desk.screens, desk.hotKeys);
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

void PlannerHooks::toggleWorkProps()
{
    workProps = !workProps;
    if (desk.defaults)
        desk.defaults->set(QStringLiteral("hideWorkProps"), !workProps);
    emit workPropsShownChanged(workProps);
    syncWorkScene();
    updateWorkPropVisibility();
}

bool PlannerHooks::startWaitingReminder()
{
    if (!motion || motionUntil != 0)
        return false;
    startReminderAnimation(*motion);
    return true;
}

bool PlannerHooks::openThoughtFromMenu()
{
    if (!focusSession || !focusSession->isRunning() || desk.keyboard->secureInputEnabled())
        return false;
    emit controlCenterRequested(desk.records->settings()->selected(), DeskCenterPage::focus, true);
    return true;
}

void PlannerHooks::openToday(const std::optional<QUuid>& noteRecipient)
{
    plan.open(DeskPlanDraft::Destination::tasks, noteRecipient);
}

void PlannerHooks::toggleTodayQuiet()
{
    plan.plan.toggleQuiet();
}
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
