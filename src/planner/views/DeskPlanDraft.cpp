// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskPlanDraft.h"

namespace {

// Assigns and announces only a change.
template <typename T, typename Signal>
void assign(DeskPlanDraft* draft, T& field, const T& value, Signal changed)
{
    // Stopping on an equal value also ends binding loops: a handler that writes back the value it
    // was just told gets no second signal.
    if (field == value)
        return;
    // Stored before the signal, so a slot that calls the getter already reads the new value.
    field = value;
    emit(draft->*changed)();
}

} // namespace

DeskPlanDraft::DeskPlanDraft(const QDateTime& created, QObject* parent)
    : QObject(parent), item(new DeskPlanItemDraft(created, this))
{
}

DeskPlanSection DeskPlanDraft::section(Destination destination)
{
    switch (destination) {
    case Destination::tasks:
    // Both destinations share one section, so only the stored destination tells them apart.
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

void DeskPlanDraft::open(Destination to)
{
    // The field is set directly because setSection() would stay silent on a repeated request.
    // Slots on sectionChanged still see the former destination, while slots on destinationChanged
    // see both new values.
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
    // A negative index clears the request, 0 to 4 choose a destination, and 5 or more changes
    // nothing. The bound relies on memos staying the last enumerator.
    if (index < 0)
        setDestination(std::nullopt);
    else if (index <= int(Destination::memos))
        setDestination(Destination(index));
}
