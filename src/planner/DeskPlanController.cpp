#include "planner/DeskPlanController.h"

#include "platform/Workspace.h"

DeskPlanController::DeskPlanController(QObject* parent) : DeskPlanController(new DeskPlan(), parent) {}

DeskPlanController::DeskPlanController(DeskPlan* plan, QObject* parent) : QObject(parent), plan(*plan)
{
    plan->setParent(this);
}

void DeskPlanController::start(Workspace* workspace)
{
    if (!workspace)
        return;
    const std::pair<void (Workspace::*)(), WorkspaceEvent> events[] = {
        {&Workspace::willSleep, WorkspaceEvent::willSleep},
        {&Workspace::didWake, WorkspaceEvent::didWake},
        {&Workspace::screensDidSleep, WorkspaceEvent::screensDidSleep},
        {&Workspace::screensDidWake, WorkspaceEvent::screensDidWake},
        {&Workspace::sessionDidResignActive, WorkspaceEvent::sessionDidResignActive},
        {&Workspace::sessionDidBecomeActive, WorkspaceEvent::sessionDidBecomeActive},
    };
    for (const auto& [signal, event] : events)
        workspaceObservers.append(
            connect(workspace, signal, this, [this, event = event] { workspaceChanged(event); }));
}

void DeskPlanController::stop()
{
    for (const QMetaObject::Connection& c : std::as_const(workspaceObservers))
        disconnect(c);
    workspaceObservers.clear();
    dismiss();
}

void DeskPlanController::workspaceChanged(WorkspaceEvent event)
{
    const bool wasActive = workspaceActive();
    switch (event) {
    case WorkspaceEvent::willSleep:
        systemAsleep = true;
        break;
    case WorkspaceEvent::didWake:
        systemAsleep = false;
        break;
    case WorkspaceEvent::screensDidSleep:
        screenAsleep = true;
        break;
    case WorkspaceEvent::screensDidWake:
        screenAsleep = false;
        break;
    case WorkspaceEvent::sessionDidResignActive:
        sessionInactive = true;
        break;
    case WorkspaceEvent::sessionDidBecomeActive:
        sessionInactive = false;
        break;
    }
    const bool active = workspaceActive();
    if (active != wasActive && onWorkspaceActivityChange)
        onWorkspaceActivityChange(active);
    if (!active) {
        dismiss();
        if (onSuppressAnimation)
            onSuppressAnimation();
    }
}
