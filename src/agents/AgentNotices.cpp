// Agent notices on the desktop. The inbox and the Codex reader arrive later and stand in as
// no-ops.
#include "agents/AgentNotices.h"

#include "activities/DeskActivities.h"
#include "activities/StudyMode.h"
#include "app/bindings/Menus.h"
#include "app/hub/MewlinController.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/Visibility.h"
#include "app/model/records/DeskCatRecords.h"
#include "app/page/PetPage.h"
#include "app/panel/MainPanel.h"
#include "planner/PlannerHooks.h"
#include "society/Society.h"

AgentNotices::AgentNotices(MewlinController& hub)
    : QObject(&hub), hub(hub), codexActivity(hub.defaults()), agentReminder(hub.services().accessibility)
{
}

void AgentNotices::installCallbacks()
{
    agentReminder.onOpen = [self = QPointer<AgentNotices>(this)](const DeskAgentNotice& notice) {
        if (self)
            self->openAgentNotice(notice);
    };
}

void AgentNotices::poll(double at)
{
    codexActivity.poll(at, [self = QPointer<AgentNotices>(this)](const QList<DeskAgentNotice>&) {
        if (self)
            self->updateAgentNotices();
    });
    if (agentInbox.poll(at, [this](const DeskAgentEvent& event) { codexActivity.receive(event); }))
        updateAgentNotices();
    showAgentReminder();
}

void AgentNotices::updateAgentNotices() {}
void AgentNotices::restore(const QList<DeskAgentNotice>& notices)
{
    agentNotices = notices;
    agentReminder.update(agentNotices);
}

// Every tick, after the notices changed, after the cat's visibility changed and when the page is ready:
// the card over the cat, and the cat's reaction once per first notice.
void AgentNotices::showAgentReminder()
{
    if (agentNotices.isEmpty()) {
        agentReminder.hide();
        return;
    }
    const DeskAgentNotice& first = agentNotices.first();
    Panel* panel = hub.mainPanel().panel();
    QWidget* content = panel ? panel->content() : nullptr;
    if (!hub.visibility().showingPet() || !hub.page().isReady() || hub.study().vocabularyFrame() ||
        hub.corner().animation() || !content) {
        agentReminder.hide();
        return;
    }

    const Rect frame = panel->frame();
    const Rect bounds(0, 0, content->width(), content->height());
    Rect available = bounds;
    if (const std::optional<ScreenInfo> screen = hub.mainPanel().screenNearPoint(frame.center()))
        available = screen->visibleFrame.offsetBy(-frame.origin.x, -frame.origin.y);
    agentReminder.show(bounds, available);

    if (presentedAgentNotices.contains(first.key) || !catIsFree())
        return;
    presentedAgentNotices.insert(first.key);
    MainCat& cat = hub.mainCat();
    if (cat.patrol())
        cat.stopWalk(false);
    if (cat.sleepStage().kind != MainCat::SleepStage::Kind::awake)
        cat.setSleeping(false, false);
    Society& society = hub.society();
    society.deferRoutine(DeskCatProfile::primaryID);
    society.setIdleActionUntil(DeskCatProfile::primaryID, society.routineQuietUntil());
    hub.page().send(QStringLiteral("agentAction"), key(first.status));
}

bool AgentNotices::catIsFree() const
{
    const MainCat& cat = hub.mainCat();
    const MainPanel& panel = hub.mainPanel();
    const DeskActivities& activities = hub.activities();
    const PlannerHooks& planner = hub.planner();
    if (cat.isInteracting() || (panel.input() && panel.input()->isReturning()) || hub.menus().isOpen())
        return false;
    if (hub.society().isVisiting(DeskCatProfile::primaryID) || cat.performanceToken())
        return false;
    if (cat.patrol() && cat.patrol()->action != QStringLiteral("localWalk"))
        return false;
    return !planner.reminderMotion() && !planner.focus() && !activities.activeToy() &&
           !activities.activeKeyboard();
}
void AgentNotices::openAgentNotice(const DeskAgentNotice&) {}
void AgentNotices::copyAgentConfiguration(const QVariant&) {}
