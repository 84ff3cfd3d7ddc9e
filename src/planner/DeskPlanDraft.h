#pragma once

#include "planner/DeskMemoDraft.h"

#include <QObject>

// The editing state of the planner page.
class DeskPlanDraft : public QObject {
    Q_OBJECT
public:
    // The sections the planner page opens on.
    enum class Destination { tasks, thoughts, water, countdowns, memos };

    explicit DeskPlanDraft(QObject* parent = nullptr) : QObject(parent) {}

    DeskMemoDraft* const memo = new DeskMemoDraft(this);
};
