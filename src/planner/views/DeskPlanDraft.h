// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/views/DeskMemoDraft.h"
#include "planner/views/DeskPlanItemDraft.h"
#include "planner/views/DeskPlanSection.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The editing state of the planner page: the section, a pending navigation request, the countdown and
// water fields, and the to-do editor's and the memo's drafts (`item`, `memo`). One per process, never
// saved; every field announces its own change.
class DeskPlanDraft : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The planner owns the draft.")
    Q_PROPERTY(int section READ sectionIndex WRITE setSectionIndex NOTIFY sectionChanged)
    // -1: no request.
    Q_PROPERTY(int destination READ destinationIndex WRITE setDestinationIndex NOTIFY destinationChanged)
    Q_PROPERTY(QString timerName READ timerName WRITE setTimerName NOTIFY timerNameChanged)
    Q_PROPERTY(QString minutes READ minutes WRITE setMinutes NOTIFY minutesChanged)
    Q_PROPERTY(bool planned READ planned WRITE setPlanned NOTIFY plannedChanged)
    Q_PROPERTY(QString waterMinutes READ waterMinutes WRITE setWaterMinutes NOTIFY waterMinutesChanged)
    Q_PROPERTY(DeskPlanItemDraft* item READ itemDraft CONSTANT)
    Q_PROPERTY(DeskMemoDraft* memo READ memoDraft CONSTANT)
public:
    // A place a caller wants the planner to show.
    enum class Destination { tasks, thoughts, water, countdowns, memos };
    Q_ENUM(Destination)
    // The planner's text fields, as focus targets and owners of an error.
    enum class Field { title, link, repeatDays, timerName, timerMinutes, waterInterval };
    Q_ENUM(Field)

    // `created` is now on the planner's clock; the reminder time starts an hour later.
    explicit DeskPlanDraft(const QDateTime& created, QObject* parent = nullptr);

    DeskPlanItemDraft* const item;
    DeskPlanItemDraft* itemDraft() const { return item; }
    DeskMemoDraft* const memo = new DeskMemoDraft(this);
    DeskMemoDraft* memoDraft() const { return memo; }

    // Selects the destination's section, then sets the request; both announce even when unchanged.
    void open(Destination to);

    DeskPlanSection section() const { return section_; }
    void setSection(DeskPlanSection section);
    const std::optional<Destination>& destination() const { return destination_; }
    void setDestination(const std::optional<Destination>& destination);
    const QString& timerName() const { return timerName_; }
    void setTimerName(const QString& text);
    const QString& minutes() const { return minutes_; }
    void setMinutes(const QString& text);
    bool planned() const { return planned_; }
    void setPlanned(bool planned);
    const QString& waterMinutes() const { return waterMinutes_; }
    void setWaterMinutes(const QString& text);

    int sectionIndex() const { return int(section_); }
    void setSectionIndex(int index);
    int destinationIndex() const { return destination_ ? int(*destination_) : -1; }
    void setDestinationIndex(int index);

signals:
    void sectionChanged();
    void destinationChanged();
    void timerNameChanged();
    void minutesChanged();
    void plannedChanged();
    void waterMinutesChanged();

private:
    static DeskPlanSection section(Destination destination);

    DeskPlanSection section_ = DeskPlanSection::tasks;
    std::optional<Destination> destination_;
    QString timerName_;
    QString minutes_ = QStringLiteral("5");
    bool planned_ = false;
    QString waterMinutes_ = QStringLiteral("30");
};
