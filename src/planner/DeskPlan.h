#pragma once

#include "planner/model/DeskPlanState.h"

#include <QObject>

#include <functional>

// The plan store. The planner is not built yet: this stands in with an empty plan, no file and no changes.
class DeskPlan : public QObject {
    Q_OBJECT
public:
    explicit DeskPlan(QObject* parent = nullptr) : QObject(parent) {}

    const DeskPlanState& state() const { return state_; }

    // Called after every change of the stored plan.
    std::function<void()> onStateChange;

    // Flips do-not-disturb.
    void toggleQuiet() {}

private:
    DeskPlanState state_;
};
