// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/views/DeskMemoDraft.h"
#include "planner/views/DeskPlanSection.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The editing state of the planner page: the section, a pending navigation request, the to-do editor, the
// countdown and water fields and the memo draft. One per process, never saved; every field announces its
// own change.
class DeskPlanDraft : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The planner owns the draft.")
    Q_PROPERTY(int section READ sectionIndex WRITE setSectionIndex NOTIFY sectionChanged)
    // -1: no request.
    Q_PROPERTY(int destination READ destinationIndex WRITE setDestinationIndex NOTIFY destinationChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY linkChanged)
    Q_PROPERTY(int reminder READ reminderIndex WRITE setReminderIndex NOTIFY reminderChanged)
    Q_PROPERTY(QDateTime due READ due WRITE setDue NOTIFY dueChanged)
    Q_PROPERTY(QString repeatDays READ repeatDays WRITE setRepeatDays NOTIFY repeatDaysChanged)
    // Empty: a new to-do.
    Q_PROPERTY(QString edited READ editedText NOTIFY editedChanged)
    // -1: every panel closed.
    Q_PROPERTY(int itemOption READ itemOptionIndex WRITE setItemOptionIndex NOTIFY itemOptionChanged)
    Q_PROPERTY(QString timerName READ timerName WRITE setTimerName NOTIFY timerNameChanged)
    Q_PROPERTY(QString minutes READ minutes WRITE setMinutes NOTIFY minutesChanged)
    Q_PROPERTY(bool planned READ planned WRITE setPlanned NOTIFY plannedChanged)
    Q_PROPERTY(QString waterMinutes READ waterMinutes WRITE setWaterMinutes NOTIFY waterMinutesChanged)
    Q_PROPERTY(DeskMemoDraft* memo READ memoDraft CONSTANT)
public:
    // A place a caller wants the planner to show.
    enum class Destination { tasks, thoughts, water, countdowns, memos };
    Q_ENUM(Destination)
    // How the to-do editor sets a reminder; the raw value is the title.
    enum class ReminderMode { automatic, manual, none };
    Q_ENUM(ReminderMode)
    // The to-do editor's optional panels.
    enum class ItemOption { reminder, repetition, link };
    Q_ENUM(ItemOption)
    // The planner's text fields, as focus targets and owners of an error.
    enum class Field { title, link, repeatDays, timerName, timerMinutes, waterInterval };
    Q_ENUM(Field)

    static DeskPlanSection section(Destination destination);
    static QString title(ReminderMode mode);
    static std::optional<ReminderMode> reminderMode(const QString& raw);

    // `created` is now on the planner's clock; the reminder time starts an hour later.
    explicit DeskPlanDraft(const QDateTime& created, QObject* parent = nullptr);

    DeskMemoDraft* const memo = new DeskMemoDraft(this);
    DeskMemoDraft* memoDraft() const { return memo; }

    // Selects the destination's section, then sets the request; both announce even when unchanged.
    void open(Destination to);

    DeskPlanSection section() const { return section_; }
    void setSection(DeskPlanSection section);
    const std::optional<Destination>& destination() const { return destination_; }
    void setDestination(const std::optional<Destination>& destination);
    const QString& title() const { return title_; }
    void setTitle(const QString& text);
    const QString& link() const { return link_; }
    void setLink(const QString& text);
    ReminderMode reminder() const { return reminder_; }
    void setReminder(ReminderMode mode);
    const QDateTime& due() const { return due_; }
    void setDue(const QDateTime& due);
    const QString& repeatDays() const { return repeatDays_; }
    void setRepeatDays(const QString& text);
    const std::optional<QUuid>& edited() const { return edited_; }
    void setEdited(const std::optional<QUuid>& id);
    const std::optional<ItemOption>& itemOption() const { return itemOption_; }
    void setItemOption(const std::optional<ItemOption>& option);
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
    int reminderIndex() const { return int(reminder_); }
    void setReminderIndex(int index);
    QString editedText() const { return edited_ ? edited_->toString(QUuid::WithoutBraces) : QString(); }
    int itemOptionIndex() const { return itemOption_ ? int(*itemOption_) : -1; }
    void setItemOptionIndex(int index);

signals:
    void sectionChanged();
    void destinationChanged();
    void titleChanged();
    void linkChanged();
    void reminderChanged();
    void dueChanged();
    void repeatDaysChanged();
    void editedChanged();
    void itemOptionChanged();
    void timerNameChanged();
    void minutesChanged();
    void plannedChanged();
    void waterMinutesChanged();

private:
    DeskPlanSection section_ = DeskPlanSection::tasks;
    std::optional<Destination> destination_;
    QString title_;
    QString link_;
    ReminderMode reminder_ = ReminderMode::automatic;
    QDateTime due_;
    QString repeatDays_;
    std::optional<QUuid> edited_;
    std::optional<ItemOption> itemOption_;
    QString timerName_;
    QString minutes_ = QStringLiteral("5");
    bool planned_ = false;
    QString waterMinutes_ = QStringLiteral("30");
};
