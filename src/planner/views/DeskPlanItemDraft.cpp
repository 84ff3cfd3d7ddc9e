// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskPlanItemDraft.h"

namespace {

// Assigns and announces only a change.
template <typename T, typename Signal>
void assign(DeskPlanItemDraft* draft, T& field, const T& value, Signal changed)
{
    // An equal value ends here with nothing emitted, so a QML binding that writes back what it has
    // just read cannot start a loop of change signals.
    if (field == value)
        return;
    field = value;
    // The field is stored before the signal goes out, so a handler that calls the getter already
    // reads the new value.
    emit(draft->*changed)();
}

} // namespace

DeskPlanItemDraft::DeskPlanItemDraft(const QDateTime& created, QObject* parent)
    : QObject(parent), due_(created.addSecs(3600))
{
}

QString DeskPlanItemDraft::title(ReminderMode mode)
{
    switch (mode) {
    case ReminderMode::automatic:
        return QStringLiteral("自动识别");
    case ReminderMode::manual:
        return QStringLiteral("指定时间");
    case ReminderMode::none:
        return QStringLiteral("不提醒");
    }
    return {};
}

void DeskPlanItemDraft::setTitle(const QString& text)
{
    assign(this, title_, text, &DeskPlanItemDraft::titleChanged);
}

void DeskPlanItemDraft::setLink(const QString& text)
{
    assign(this, link_, text, &DeskPlanItemDraft::linkChanged);
}

void DeskPlanItemDraft::setReminder(ReminderMode mode)
{
    assign(this, reminder_, mode, &DeskPlanItemDraft::reminderChanged);
}

void DeskPlanItemDraft::setDue(const QDateTime& due)
{
    // QDateTime compares instants: 09:00 UTC and 17:00 at UTC+8 are equal, so such a write keeps
    // the stored value and stays silent.
    assign(this, due_, due, &DeskPlanItemDraft::dueChanged);
}

void DeskPlanItemDraft::setRepeatDays(const QString& text)
{
    assign(this, repeatDays_, text, &DeskPlanItemDraft::repeatDaysChanged);
}

void DeskPlanItemDraft::setEdited(const std::optional<QUuid>& id)
{
    assign(this, edited_, id, &DeskPlanItemDraft::editedChanged);
}

void DeskPlanItemDraft::setItemOption(const std::optional<ItemOption>& option)
{
    assign(this, itemOption_, option, &DeskPlanItemDraft::itemOptionChanged);
}

void DeskPlanItemDraft::setReminderIndex(int index)
{
    // Only 0 to 2 pass; -1 or 3 leaves the mode as it was. The bound is the last enumerator, so a
    // mode added after `none` has to move it.
    if (index >= 0 && index <= int(ReminderMode::none))
        setReminder(ReminderMode(index));
}

void DeskPlanItemDraft::setItemOptionIndex(int index)
{
    // Unlike the reminder index, a negative value has a meaning here: it closes the open panel. 0
    // to 2 open one, and 3 or more changes nothing.
    if (index < 0)
        setItemOption(std::nullopt);
    else if (index <= int(ItemOption::link))
        setItemOption(ItemOption(index));
}
