// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskPlan.h"
#include "planner/model/DeskPlanState.h"
#include "planner/model/DeskReminderMotion.h"
#include "planner/views/DeskPlanDraft.h"
#include "planner/views/DeskPlanEditorForm.h"
#include "planner/views/DeskPlanPageDesk.h"
#include "planner/views/DeskPlanTaskLists.h"
#include "planner/views/DeskPlanTimerForm.h"
#include "planner/views/DeskPlanWaterForm.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <variant>

class DeskMemos;

// The planner page's own state while it is on screen, over the plan store and the planner's draft: the
// section shown, the focus target, the pending confirmation and do-not-disturb; each section's state is
// a part of its own (`editor`, `lists`, `water`, `timers`), which reaches the page through its desk. The
// host hands in the inputs and answers the preview and water signals.
class DeskPlanPage : public QObject, private DeskPlanPageDesk {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* plan READ planObject WRITE setPlanObject NOTIFY planChanged)
    Q_PROPERTY(QObject* memos READ memosObject WRITE setMemosObject NOTIFY memosChanged)
    Q_PROPERTY(DeskPlanDraft* draft READ draft WRITE setDraft NOTIFY draftChanged)
    // The reminder motion the host previews now; -1 none.
    Q_PROPERTY(int preview READ previewIndex WRITE setPreviewIndex NOTIFY previewChanged)
    Q_PROPERTY(bool quiet READ quiet NOTIFY planStateChanged)
    Q_PROPERTY(QString planError READ planError NOTIFY planErrorChanged)
    // -1: no field has the focus. Every write is told, so that asking again for a field that lost the
    // keyboard focus gives it back.
    Q_PROPERTY(int focusedField READ focusedFieldIndex WRITE setFocusedFieldIndex NOTIFY focusedFieldChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationMessage READ confirmationMessage NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationButton READ confirmationButton NOTIFY confirmationChanged)
    // The sidebar's rows: {"title", "symbol", "light", "dark"} each.
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
    Q_PROPERTY(DeskPlanEditorForm* editor READ editor CONSTANT)
    Q_PROPERTY(DeskPlanTaskLists* lists READ lists CONSTANT)
    Q_PROPERTY(DeskPlanWaterForm* water READ water CONSTANT)
    Q_PROPERTY(DeskPlanTimerForm* timers READ timers CONSTANT)
public:
    using DeskPlanPageDesk::Confirmation;

    explicit DeskPlanPage(QObject* parent = nullptr);

    DeskPlan* plan() const override { return plan_; }
    QObject* planObject() const { return plan_; }
    void setPlanObject(QObject* plan);
    QObject* memosObject() const;
    void setMemosObject(QObject* memos);
    DeskPlanDraft* draft() const override { return draft_; }
    void setDraft(DeskPlanDraft* draft);
    const std::optional<DeskReminderMotion>& preview() const override { return preview_; }
    int previewIndex() const { return preview_ ? int(*preview_) : -1; }
    void setPreviewIndex(int index);

    DeskPlanEditorForm* editor() const { return editor_; }
    DeskPlanTaskLists* lists() const { return lists_; }
    DeskPlanWaterForm* water() const { return water_; }
    DeskPlanTimerForm* timers() const { return timers_; }

    bool quiet() const override { return plan_ && plan_->state().quiet; }
    QString planError() const { return plan_ && plan_->error() ? *plan_->error() : QString(); }

    const std::optional<DeskPlanDraft::Field>& focusedField() const { return focusedField_; }
    void setFocusedField(const std::optional<DeskPlanDraft::Field>& field) override;
    int focusedFieldIndex() const { return focusedField_ ? int(*focusedField_) : -1; }
    void setFocusedFieldIndex(int index);
    // A field took or lost the keyboard focus: it becomes the target, or is no longer one.
    Q_INVOKABLE void followFocus(int field, bool focused);

    // The rows ask instead of acting at once.
    void ask(const Confirmation& confirmation) override;
    bool confirming() const { return bool(confirmation_); }
    QString confirmationTitle() const;
    QString confirmationMessage() const;
    QString confirmationButton() const;
    // The alert's destructive button; then the alert is gone.
    Q_INVOKABLE void confirmPending();
    // The alert closed any other way.
    Q_INVOKABLE void dismissConfirmation();

    // A sidebar row: nothing when already selected.
    Q_INVOKABLE void chooseSection(int section);
    Q_INVOKABLE void toggleQuiet();

    // The planner's zone (the system's unless a test sets one).
    const QTimeZone& zone() const override { return zone_; }
    void setZone(const QTimeZone& zone);
    QDateTime now() const override;

    static QVariantList sections();

signals:
    void planChanged();
    void memosChanged();
    void draftChanged();
    void previewChanged();
    void planStateChanged();
    void planErrorChanged();
    void focusedFieldChanged();
    void confirmationChanged();
    // The host's preview callbacks and the answer to a water reminder.
    void startPreview(int motion);
    void dismissPreview();
    void waterResponse(bool drank);
    // A row's link, for the desktop to open.
    void openURL(const QUrl& url);

private:
    void setPreview(const std::optional<DeskReminderMotion>& motion);
    // Carries out a confirmed action.
    void confirm(const Confirmation& confirmation);
    void showPreview(DeskReminderMotion motion) override { emit startPreview(int(motion)); }
    void edit(const DeskPlanItem& item) override;
    void resetEditor() override;
    void planStateUpdated();

    QPointer<DeskPlan> plan_;
    QPointer<DeskMemos> memos_;
    QPointer<DeskPlanDraft> draft_;
    std::optional<DeskReminderMotion> preview_;
    bool wasQuiet = false;
    std::optional<DeskPlanDraft::Field> focusedField_;
    std::optional<Confirmation> confirmation_;
    QTimeZone zone_;
    DeskPlanEditorForm* const editor_ = new DeskPlanEditorForm(*this, this);
    DeskPlanWaterForm* const water_ = new DeskPlanWaterForm(*this, this);
    DeskPlanTimerForm* const timers_ = new DeskPlanTimerForm(*this, this);
    // Last: its day follows the plan's clock and zone.
    DeskPlanTaskLists* const lists_;
};
