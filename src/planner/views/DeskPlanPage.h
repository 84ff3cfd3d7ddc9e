// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskPlan.h"
#include "planner/model/DeskPlanState.h"
#include "planner/model/DeskReminderMotion.h"
#include "planner/views/DeskPlanDraft.h"
#include "planner/views/DeskPlanItemModel.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <variant>

class DeskMemos;
class QTimer;

// The planner page's own state while it is on screen: the focus target, the form errors, the pending
// confirmation and the completed group, over the plan store and the planner's draft. The host hands in
// the inputs and answers the preview and water signals.
class DeskPlanPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* plan READ planObject WRITE setPlanObject NOTIFY planChanged)
    Q_PROPERTY(QObject* memos READ memosObject WRITE setMemosObject NOTIFY memosChanged)
    Q_PROPERTY(DeskPlanDraft* draft READ draft WRITE setDraft NOTIFY draftChanged)
    // The reminder motion the host previews now; -1 none.
    Q_PROPERTY(int preview READ previewIndex WRITE setPreviewIndex NOTIFY previewChanged)
    Q_PROPERTY(bool quiet READ quiet NOTIFY planStateChanged)
    Q_PROPERTY(QString planError READ planError NOTIFY planErrorChanged)
    Q_PROPERTY(bool drinkPopoverShown READ drinkPopoverShown NOTIFY popoverChanged)
    // -1: no field has the focus. Every write is told, so that asking again for a field that lost the
    // keyboard focus gives it back.
    Q_PROPERTY(int focusedField READ focusedFieldIndex WRITE setFocusedFieldIndex NOTIFY focusedFieldChanged)
    Q_PROPERTY(int itemErrorField READ itemErrorField NOTIFY itemErrorChanged)
    Q_PROPERTY(QString itemError READ itemErrorText NOTIFY itemErrorChanged)
    Q_PROPERTY(QString timerError READ timerError WRITE setTimerError NOTIFY timerErrorChanged)
    Q_PROPERTY(QString waterError READ waterError WRITE setWaterError NOTIFY waterErrorChanged)
    Q_PROPERTY(bool completedExpanded MEMBER completedExpanded_ NOTIFY completedExpandedChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationMessage READ confirmationMessage NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationButton READ confirmationButton NOTIFY confirmationChanged)
    // The sidebar's rows: {"title", "symbol", "light", "dark"} each.
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
    // Today on the plan's clock, as the to-dos' header shows it; told when the day turns.
    Q_PROPERTY(QString today READ today NOTIFY todayChanged)
    // The locale of the calendar's names of days.
    Q_PROPERTY(QString localeName READ localeName CONSTANT)
    // The to-do editor: the recognised time's text (empty: none), the option buttons' titles, whether a
    // to-do is open for editing and whether the title may be saved.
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
    // The water section: the status label ({"text", "symbol", "tinted"}), the invitation, the two rows'
    // texts (empty: no row), the stored interval (0: off) and whether the save button is enabled.
    Q_PROPERTY(QVariantMap waterState READ waterState NOTIFY planStateChanged)
    Q_PROPERTY(bool waterPending READ waterPending NOTIFY planStateChanged)
    Q_PROPERTY(QString nextWater READ nextWater NOTIFY planStateChanged)
    Q_PROPERTY(QString lastWater READ lastWater NOTIFY planStateChanged)
    Q_PROPERTY(int waterInterval READ waterInterval NOTIFY planStateChanged)
    Q_PROPERTY(bool canSaveWater READ canSaveWater NOTIFY waterFormChanged)
    // The countdowns as listed: {"id", "title", "deadline" (ms since 1970)} each.
    Q_PROPERTY(QVariantList countdowns READ countdowns NOTIFY planStateChanged)
    // The lists of the to-do section.
    Q_PROPERTY(DeskPlanItemModel* pendingItems READ pendingItems CONSTANT)
    Q_PROPERTY(DeskPlanItemModel* completedItems READ completedItems CONSTANT)
    Q_PROPERTY(DeskPlanItemModel* parkedItems READ parkedItems CONSTANT)
public:
    // A destructive action waiting for the user.
    using Confirmation = std::variant<DeskPlanItem, DeskCountdown>;
    struct ItemError {
        DeskPlanDraft::Field field;
        QString message;
    };

    explicit DeskPlanPage(QObject* parent = nullptr);

    DeskPlan* plan() const { return plan_; }
    QObject* planObject() const { return plan_; }
    void setPlanObject(QObject* plan);
    QObject* memosObject() const;
    void setMemosObject(QObject* memos);
    DeskPlanDraft* draft() const { return draft_; }
    void setDraft(DeskPlanDraft* draft);
    const std::optional<DeskReminderMotion>& preview() const { return preview_; }
    void setPreview(const std::optional<DeskReminderMotion>& motion);
    int previewIndex() const { return preview_ ? int(*preview_) : -1; }
    void setPreviewIndex(int index);

    bool quiet() const { return plan_ && plan_->state().quiet; }
    QString planError() const { return plan_ && plan_->error() ? *plan_->error() : QString(); }
    bool drinkPopoverShown() const { return preview_ == DeskReminderMotion::drink && !quiet(); }

    const std::optional<DeskPlanDraft::Field>& focusedField() const { return focusedField_; }
    void setFocusedField(const std::optional<DeskPlanDraft::Field>& field);
    int focusedFieldIndex() const { return focusedField_ ? int(*focusedField_) : -1; }
    void setFocusedFieldIndex(int index);
    // A field took or lost the keyboard focus: it becomes the target, or is no longer one.
    Q_INVOKABLE void followFocus(int field, bool focused);
    const std::optional<ItemError>& itemError() const { return itemError_; }
    void setItemError(const std::optional<ItemError>& error);
    int itemErrorField() const { return itemError_ ? int(itemError_->field) : -1; }
    QString itemErrorText() const { return itemError_ ? itemError_->message : QString(); }
    const QString& timerError() const { return timerError_; }
    void setTimerError(const QString& message);
    const QString& waterError() const { return waterError_; }
    void setWaterError(const QString& message);
    bool completedExpanded() const { return completedExpanded_; }

    const std::optional<Confirmation>& confirmation() const { return confirmation_; }
    // The rows ask instead of acting at once.
    void ask(const Confirmation& confirmation);
    bool confirming() const { return bool(confirmation_); }
    QString confirmationTitle() const;
    QString confirmationMessage() const;
    QString confirmationButton() const;
    // Carries out a confirmed action.
    void confirm(const Confirmation& confirmation);
    // The alert's destructive button; then the alert is gone.
    Q_INVOKABLE void confirmPending();
    // The alert closed any other way.
    Q_INVOKABLE void dismissConfirmation();

    // A sidebar row: nothing when already selected.
    Q_INVOKABLE void chooseSection(int section);
    Q_INVOKABLE void toggleQuiet();
    Q_INVOKABLE void previewDrink() { emit startPreview(int(DeskReminderMotion::drink)); }
    // Clears the to-do editor's error when it belongs to `field`.
    void clearItemError(DeskPlanDraft::Field field);
    // The empty quick-add card.
    Q_INVOKABLE void resetEditor();

    // The planner's zone (the system's unless a test sets one).
    const QTimeZone& zone() const { return zone_; }
    void setZone(const QTimeZone& zone);
    QDateTime now() const;

    // The to-do editor.
    // The title without its time phrase and the recognised time, in automatic mode only.
    std::pair<QString, std::optional<QDateTime>> parsedEntry() const;
    QString recognisedTime() const;
    QString reminderLabel() const;
    QString repeatLabel() const;
    QString linkLabel() const;
    bool editing() const { return draft_ && draft_->edited(); }
    bool canSave() const { return draft_ && !draft_->title().trimmed().isEmpty(); }
    QVariantMap dueParts() const;
    static QStringList reminderModes();
    static QString linkExample() { return QStringLiteral("https://www.example.com"); }
    static QString linkMessage()
    {
        return QStringLiteral("请输入有效的网页地址，例如 %1。").arg(linkExample());
    }
    static QString repeatMessage() { return QStringLiteral("请输入 1–365 天，留空表示不重复。"); }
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

    // The rows' actions, by id text.
    Q_INVOKABLE void editItem(const QString& id);
    Q_INVOKABLE void toggleDone(const QString& id);
    Q_INVOKABLE void snooze(const QString& id);
    Q_INVOKABLE void askDelete(const QString& id);
    Q_INVOKABLE void promote(const QString& id);
    Q_INVOKABLE void openLink(const QString& url);
    DeskPlanItemModel* pendingItems() const { return pending_; }
    DeskPlanItemModel* completedItems() const { return completed_; }
    DeskPlanItemModel* parkedItems() const { return parked_; }
    // Lists the plan again, as read now.
    Q_INVOKABLE void refreshLists();

    // The water section.
    QVariantMap waterState() const;
    bool waterPending() const { return plan_ && plan_->state().water && plan_->state().water->pendingSince; }
    QString nextWater() const;
    QString lastWater() const;
    int waterInterval() const
    {
        return plan_ && plan_->state().water ? int(plan_->state().water->minutes) : 0;
    }
    bool canSaveWater() const;
    static QString minutesMessage() { return QStringLiteral("请输入 1–10080 分钟。"); }
    // Validates the interval field and stores the interval.
    Q_INVOKABLE void saveWater();
    // "关闭提醒".
    Q_INVOKABLE void turnOffWater();

    // The countdown section.
    QVariantList countdowns() const;
    // Validates the form and starts a countdown.
    Q_INVOKABLE void addTimer();
    // A row's button: a running countdown asks first, a finished one goes at once.
    Q_INVOKABLE void stopTimer(const QString& id);
    // Now on the plan's clock, in ms since 1970, for the rows' once-a-second tick.
    Q_INVOKABLE double nowMs() const { return double(now().toMSecsSinceEpoch()); }
    // A row at `nowMs`: {"running", "text", "accessible"}.
    Q_INVOKABLE static QVariantMap countdownTime(double deadlineMs, double nowMs);

    static QVariantList sections();
    // The planner's number parser for QML: a whole number, or undefined.
    Q_INVOKABLE static QVariant number(const QString& text);
    Q_INVOKABLE static QString timeLabel(qint64 seconds);
    // The index of the choice equal to the text's number; -1 for none.
    Q_INVOKABLE static int choiceIndex(const QString& text, const QVariantList& choices);
    QString today() const;
    static QString localeName();
    // The date-time picker's texts: the chosen day, a day of the calendar as spoken, a month's title.
    Q_INVOKABLE static QString dayText(int year, int month, int day);
    Q_INVOKABLE static QString spokenDay(int year, int month, int day);
    Q_INVOKABLE static QString monthText(int year, int month);

signals:
    void planChanged();
    void memosChanged();
    void draftChanged();
    void previewChanged();
    void planStateChanged();
    void planErrorChanged();
    void popoverChanged();
    void focusedFieldChanged();
    void itemErrorChanged();
    void timerErrorChanged();
    void waterErrorChanged();
    void completedExpandedChanged();
    void confirmationChanged();
    // The host's preview callbacks and the answer to a water reminder.
    void startPreview(int motion);
    void dismissPreview();
    void waterResponse(bool drank);
    void editorChanged();
    void waterFormChanged();
    void todayChanged();
    // A row's link, for the desktop to open.
    void openURL(const QUrl& url);

private:
    void planStateUpdated();
    // Takes the day on the plan's clock and waits for the next midnight.
    void followDay();
    std::optional<DeskPlanItem> item(const QString& id) const;

    QPointer<DeskPlan> plan_;
    QPointer<DeskMemos> memos_;
    QPointer<DeskPlanDraft> draft_;
    std::optional<DeskReminderMotion> preview_;
    bool wasQuiet = false;
    std::optional<DeskPlanDraft::Field> focusedField_;
    std::optional<ItemError> itemError_;
    QString timerError_;
    QString waterError_;
    bool completedExpanded_ = false;
    std::optional<Confirmation> confirmation_;
    QTimeZone zone_;
    QDate day_;
    QTimer* midnight_ = nullptr;
    DeskPlanItemModel* pending_ = new DeskPlanItemModel(this);
    DeskPlanItemModel* completed_ = new DeskPlanItemModel(this);
    DeskPlanItemModel* parked_ = new DeskPlanItemModel(this);
};
