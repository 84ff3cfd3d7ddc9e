#pragma once

#include "planner/DeskPlan.h"
#include "planner/DeskPlanDraft.h"
#include "planner/model/DeskReminderMotion.h"
#include "platform/Geometry.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

// The planner controller: plan store, notices, hot keys and workspace observers. The planner is not built
// yet: apart from following the workspace's activity this stands in, registers no hot key and calls no
// other callback.
class Workspace;

class DeskPlanController : public QObject {
    Q_OBJECT
public:
    // On a new plan store.
    explicit DeskPlanController(QObject* parent = nullptr);
    // Takes the plan store (not null) and owns it.
    explicit DeskPlanController(DeskPlan* plan, QObject* parent = nullptr);

    DeskPlan& plan;
    DeskPlanDraft* const draft = new DeskPlanDraft(this);

    // Starts following sleep, screen sleep and the user session through `workspace` (none: nothing is
    // followed). The workspace counts as active until it reports otherwise.
    void start(Workspace* workspace = nullptr);
    void stop();
    // The system and the screens are awake and the user session is active.
    bool workspaceActive() const { return !systemAsleep && !screenAsleep && !sessionInactive; }

    // Opens the planner page on a section; `noteRecipient` is the cat that carries notes.
    void open(DeskPlanDraft::Destination destination, const std::optional<QUuid>& /*noteRecipient*/)
    {
        opened = destination;
    }
    // The section the planner page was last opened on.
    std::optional<DeskPlanDraft::Destination> opened;
    void preview(DeskReminderMotion, const std::optional<QUuid>&) {}
    bool canPreview() const { return false; }
    // Stores the text as a note carried by that cat; whether it was stored.
    bool capture(const QString&, const QUuid&) { return false; }
    void dismiss() {}
    bool hotKeyAvailable() const { return false; }
    bool thoughtHotKeyAvailable() const { return false; }

    std::function<void(const std::optional<QUuid>& cat)> onOpen;
    std::function<bool()> presentationAllowed;
    std::function<bool()> timedPresentationAllowed;
    std::function<bool()> waterPresentationAllowed;
    std::function<void()> onWater;
    std::function<void(bool confirmed)> onWaterResponse;
    std::function<bool()> onThoughtShortcut;
    std::function<std::optional<Rect>()> petFrame;
    std::function<bool(DeskReminderMotion, const std::optional<QUuid>& cat)> onAnimation;
    std::function<void()> onCountdown;
    std::function<void()> onSuppressAnimation;
    std::function<void()> onQuietChange;
    // True when the system and the screens are awake and the user session is active.
    std::function<void(bool active)> onWorkspaceActivityChange;

private:
    enum class WorkspaceEvent {
        willSleep,
        didWake,
        screensDidSleep,
        screensDidWake,
        sessionDidResignActive,
        sessionDidBecomeActive
    };
    void workspaceChanged(WorkspaceEvent event);

    bool sessionInactive = false;
    bool screenAsleep = false;
    bool systemAsleep = false;
    QList<QMetaObject::Connection> workspaceObservers;
};
