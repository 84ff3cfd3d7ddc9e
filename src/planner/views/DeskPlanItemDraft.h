// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The to-do editor's fields of the planner's draft: the title, link, reminder, due time and repeat, the
// to-do being edited and the open panel. Every field announces its own change.
class DeskPlanItemDraft : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The planner's draft owns its to-do fields.")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY linkChanged)
    Q_PROPERTY(int reminder READ reminderIndex WRITE setReminderIndex NOTIFY reminderChanged)
    Q_PROPERTY(QDateTime due READ due WRITE setDue NOTIFY dueChanged)
    Q_PROPERTY(QString repeatDays READ repeatDays WRITE setRepeatDays NOTIFY repeatDaysChanged)
    // Empty: a new to-do.
    Q_PROPERTY(QString edited READ editedText NOTIFY editedChanged)
    // -1: every panel closed.
    Q_PROPERTY(int itemOption READ itemOptionIndex WRITE setItemOptionIndex NOTIFY itemOptionChanged)
public:
    // How the to-do editor sets a reminder; the raw value is the title.
    enum class ReminderMode { automatic, manual, none };
    Q_ENUM(ReminderMode)
    // The to-do editor's optional panels.
    enum class ItemOption { reminder, repetition, link };
    Q_ENUM(ItemOption)

    static QString title(ReminderMode mode);

    // The reminder time starts an hour after `created`.
    explicit DeskPlanItemDraft(const QDateTime& created, QObject* parent = nullptr);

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

    int reminderIndex() const { return int(reminder_); }
    void setReminderIndex(int index);
    QString editedText() const { return edited_ ? edited_->toString(QUuid::WithoutBraces) : QString(); }
    int itemOptionIndex() const { return itemOption_ ? int(*itemOption_) : -1; }
    void setItemOptionIndex(int index);

signals:
    void titleChanged();
    void linkChanged();
    void reminderChanged();
    void dueChanged();
    void repeatDaysChanged();
    void editedChanged();
    void itemOptionChanged();

private:
    QString title_;
    QString link_;
    ReminderMode reminder_ = ReminderMode::automatic;
    QDateTime due_;
    QString repeatDays_;
    std::optional<QUuid> edited_;
    std::optional<ItemOption> itemOption_;
};
