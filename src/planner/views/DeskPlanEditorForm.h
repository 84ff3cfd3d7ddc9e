// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskPlanState.h"
#include "planner/views/DeskPlanDraft.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

class DeskPlanPageDesk;

// The planner page's to-do editor: the quick-add card over the planner's draft, its option buttons, its
// error and the date-time picker's texts.
class DeskPlanEditorForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The planner page owns its editor.")
    Q_PROPERTY(int itemErrorField READ itemErrorField NOTIFY itemErrorChanged)
    Q_PROPERTY(QString itemError READ itemErrorText NOTIFY itemErrorChanged)
    // The recognised time's text (empty: none), the option buttons' titles, whether a to-do is open for
    // editing and whether the title may be saved.
    Q_PROPERTY(QString recognisedTime READ recognisedTime NOTIFY editorChanged)
    Q_PROPERTY(QString reminderLabel READ reminderLabel NOTIFY editorChanged)
    Q_PROPERTY(QString repeatLabel READ repeatLabel NOTIFY editorChanged)
    Q_PROPERTY(QString linkLabel READ linkLabel NOTIFY editorChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editorChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY editorChanged)
    // The hand-picked time's parts in the planner's zone: {year, month, day, hour, minute}.
    Q_PROPERTY(QVariantMap dueParts READ dueParts NOTIFY editorChanged)
    Q_PROPERTY(QString linkExample READ linkExample CONSTANT)
    Q_PROPERTY(QStringList reminderModes READ reminderModes CONSTANT)
    // The locale of the calendar's names of days.
    Q_PROPERTY(QString localeName READ localeName CONSTANT)
public:
    struct ItemError {
        DeskPlanDraft::Field field;
        QString message;
    };

    DeskPlanEditorForm(DeskPlanPageDesk& page, QObject* parent);

    const std::optional<ItemError>& itemError() const { return itemError_; }
    void setItemError(const std::optional<ItemError>& error);
    int itemErrorField() const { return itemError_ ? int(itemError_->field) : -1; }
    QString itemErrorText() const { return itemError_ ? itemError_->message : QString(); }
    // Clears the error when it belongs to `field`.
    void clearItemError(DeskPlanDraft::Field field);
    // The empty quick-add card.
    Q_INVOKABLE void resetEditor();

    QString recognisedTime() const;
    QString reminderLabel() const;
    QString repeatLabel() const;
    QString linkLabel() const;
    bool editing() const;
    bool canSave() const;
    QVariantMap dueParts() const;
    static QStringList reminderModes();
    static QString linkExample() { return QStringLiteral("https://www.example.com"); }
    // The link as saved: "" for none, the text as typed or an https address; none when refused.
    static std::optional<QString> savedLink(const QString& text);
    // Validates the draft and hands it to the store.
    Q_INVOKABLE void saveItem();
    // Escape on the editor card.
    Q_INVOKABLE void escape();
    // An option button.
    Q_INVOKABLE void toggleOption(int option);
    // "关闭重复".
    Q_INVOKABLE void closeRepeat();
    // A segment of the reminder mode picker.
    Q_INVOKABLE void chooseReminder(int mode);
    // The quick picks "1 小时后" and "明早 9 点".
    Q_INVOKABLE void remindInAnHour();
    Q_INVOKABLE void remindTomorrowMorning();
    // The date-time picker's parts.
    Q_INVOKABLE void pickDue(int year, int month, int day, int hour, int minute);
    // Loads a to-do into the editor.
    void edit(const DeskPlanItem& item);

    static QString localeName();
    // The date-time picker's texts: the chosen day, a day of the calendar as spoken, a month's title.
    Q_INVOKABLE static QString dayText(int year, int month, int day);
    Q_INVOKABLE static QString spokenDay(int year, int month, int day);
    Q_INVOKABLE static QString monthText(int year, int month);

signals:
    void itemErrorChanged();
    void editorChanged();

private:
    // The title without its time phrase and the recognised time, in automatic mode only.
    std::pair<QString, std::optional<QDateTime>> parsedEntry() const;
    static QString linkMessage()
    {
        return QStringLiteral("请输入有效的网页地址，例如 %1。").arg(linkExample());
    }
    static QString repeatMessage() { return QStringLiteral("请输入 1–365 天，留空表示不重复。"); }

    DeskPlanPageDesk& page;
    std::optional<ItemError> itemError_;
};
