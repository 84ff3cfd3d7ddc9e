// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskPlanState.h"
#include "planner/model/DeskReminderMotion.h"
#include "planner/views/DeskPlanDraft.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>
#include <variant>

class DeskPlan;

// What the planner page's parts (its editor, lists, water and countdown sections) read of the page and
// ask of it; the page answers it.
class DeskPlanPageDesk {
public:
    // A destructive action waiting for the user.
    using Confirmation = std::variant<DeskPlanItem, DeskCountdown>;

    virtual DeskPlan* plan() const = 0;
    virtual DeskPlanDraft* draft() const = 0;
    // The planner's zone and now on the plan's clock.
    virtual const QTimeZone& zone() const = 0;
    virtual QDateTime now() const = 0;
    virtual bool quiet() const = 0;
    virtual const std::optional<DeskReminderMotion>& preview() const = 0;
    // Asks the host to preview a reminder motion.
    virtual void showPreview(DeskReminderMotion motion) = 0;
    virtual void setFocusedField(const std::optional<DeskPlanDraft::Field>& field) = 0;
    // The rows ask instead of acting at once.
    virtual void ask(const Confirmation& confirmation) = 0;
    // The to-do editor: a to-do opened for editing, or the empty quick-add card.
    virtual void edit(const DeskPlanItem& item) = 0;
    virtual void resetEditor() = 0;

protected:
    ~DeskPlanPageDesk() = default;
};
