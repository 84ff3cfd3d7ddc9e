// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskPlanDraft.h"

namespace {

// Assigns and announces only a change.
template <typename T, typename Signal>
void assign(DeskPlanDraft* draft, T& field, const T& value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    emit(draft->*changed)();
}

} // namespace

DeskPlanDraft::DeskPlanDraft(const QDateTime& created, QObject* parent)
    : QObject(parent), due_(created.addSecs(3600))
{
}

DeskPlanSection DeskPlanDraft::section(Destination destination)
{
    switch (destination) {
    case Destination::tasks:
    case Destination::thoughts:
        return DeskPlanSection::tasks;
    case Destination::water:
        return DeskPlanSection::water;
    case Destination::countdowns:
        return DeskPlanSection::countdowns;
    case Destination::memos:
        return DeskPlanSection::memos;
    }
    return DeskPlanSection::tasks;
}

QString DeskPlanDraft::title(ReminderMode mode)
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

std::optional<DeskPlanDraft::ReminderMode> DeskPlanDraft::reminderMode(const QString& raw)
{
    for (const ReminderMode mode : {ReminderMode::automatic, ReminderMode::manual, ReminderMode::none})
        if (title(mode) == raw)
            return mode;
    return std::nullopt;
}

void DeskPlanDraft::open(Destination to)
{
    section_ = section(to);
    emit sectionChanged();
    destination_ = to;
    emit destinationChanged();
}

void DeskPlanDraft::setSection(DeskPlanSection section)
{
    assign(this, section_, section, &DeskPlanDraft::sectionChanged);
}

void DeskPlanDraft::setDestination(const std::optional<Destination>& destination)
{
    assign(this, destination_, destination, &DeskPlanDraft::destinationChanged);
}

void DeskPlanDraft::setTitle(const QString& text)
{
    assign(this, title_, text, &DeskPlanDraft::titleChanged);
}

void DeskPlanDraft::setLink(const QString& text)
{
    assign(this, link_, text, &DeskPlanDraft::linkChanged);
}

void DeskPlanDraft::setReminder(ReminderMode mode)
{
    assign(this, reminder_, mode, &DeskPlanDraft::reminderChanged);
}

void DeskPlanDraft::setDue(const QDateTime& due)
{
    assign(this, due_, due, &DeskPlanDraft::dueChanged);
}

void DeskPlanDraft::setRepeatDays(const QString& text)
{
    assign(this, repeatDays_, text, &DeskPlanDraft::repeatDaysChanged);
}

void DeskPlanDraft::setEdited(const std::optional<QUuid>& id)
{
    assign(this, edited_, id, &DeskPlanDraft::editedChanged);
}

void DeskPlanDraft::setItemOption(const std::optional<ItemOption>& option)
{
    assign(this, itemOption_, option, &DeskPlanDraft::itemOptionChanged);
}

void DeskPlanDraft::setTimerName(const QString& text)
{
    assign(this, timerName_, text, &DeskPlanDraft::timerNameChanged);
}

void DeskPlanDraft::setMinutes(const QString& text)
{
    assign(this, minutes_, text, &DeskPlanDraft::minutesChanged);
}

void DeskPlanDraft::setPlanned(bool planned)
{
    assign(this, planned_, planned, &DeskPlanDraft::plannedChanged);
}

void DeskPlanDraft::setWaterMinutes(const QString& text)
{
    assign(this, waterMinutes_, text, &DeskPlanDraft::waterMinutesChanged);
}

void DeskPlanDraft::setSectionIndex(int index)
{
    if (index >= 0 && index < int(DeskPlanSections::all.size()))
        setSection(DeskPlanSection(index));
}

void DeskPlanDraft::setDestinationIndex(int index)
{
    if (index < 0)
        setDestination(std::nullopt);
    else if (index <= int(Destination::memos))
        setDestination(Destination(index));
}

void DeskPlanDraft::setReminderIndex(int index)
{
    if (index >= 0 && index <= int(ReminderMode::none))
        setReminder(ReminderMode(index));
}

void DeskPlanDraft::setItemOptionIndex(int index)
{
    if (index < 0)
        setItemOption(std::nullopt);
    else if (index <= int(ItemOption::link))
        setItemOption(ItemOption(index));
}
