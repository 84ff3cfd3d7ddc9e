#include "planner/views/DeskPlanPage.h"

#include "planner/model/DeskMemos.h"
#include "planner/model/DeskPlanNumbers.h"

#include <QLocale>

DeskPlanPage::DeskPlanPage(QObject* parent) : QObject(parent) {}

void DeskPlanPage::setPlanObject(QObject* object)
{
    auto* plan = qobject_cast<DeskPlan*>(object);
    if (plan == plan_)
        return;
    if (plan_)
        disconnect(plan_, nullptr, this, nullptr);
    plan_ = plan;
    wasQuiet = quiet();
    if (plan_) {
        connect(plan_, &DeskPlan::stateChanged, this, &DeskPlanPage::planStateUpdated);
        connect(plan_, &DeskPlan::errorChanged, this, &DeskPlanPage::planErrorChanged);
    }
    emit planChanged();
    emit planStateChanged();
    emit planErrorChanged();
    emit popoverChanged();
}

QObject* DeskPlanPage::memosObject() const
{
    return memos_;
}

void DeskPlanPage::setMemosObject(QObject* memos)
{
    memos_ = qobject_cast<DeskMemos*>(memos);
    emit memosChanged();
}

void DeskPlanPage::setDraft(DeskPlanDraft* draft)
{
    if (draft == draft_)
        return;
    if (draft_)
        disconnect(draft_, nullptr, this, nullptr);
    draft_ = draft;
    if (draft_) {
        using F = DeskPlanDraft::Field;
        connect(draft_, &DeskPlanDraft::titleChanged, this, [this] { clearItemError(F::title); });
        connect(draft_, &DeskPlanDraft::linkChanged, this, [this] { clearItemError(F::link); });
        connect(draft_, &DeskPlanDraft::repeatDaysChanged, this, [this] { clearItemError(F::repeatDays); });
        connect(draft_, &DeskPlanDraft::minutesChanged, this, [this] { setTimerError({}); });
        connect(draft_, &DeskPlanDraft::waterMinutesChanged, this, [this] { setWaterError({}); });
    }
    emit draftChanged();
}

void DeskPlanPage::setPreview(const std::optional<DeskReminderMotion>& motion)
{
    if (motion == preview_)
        return;
    preview_ = motion;
    emit previewChanged();
    emit popoverChanged();
}

void DeskPlanPage::setPreviewIndex(int index)
{
    const QList<DeskReminderMotion> motions = allCases<DeskReminderMotion>();
    setPreview(index >= 0 && index < motions.size() ? std::optional(motions[index]) : std::nullopt);
}

void DeskPlanPage::planStateUpdated()
{
    const bool now = quiet();
    const bool becameQuiet = now && !wasQuiet;
    wasQuiet = now;
    emit planStateChanged();
    emit popoverChanged();
    if (becameQuiet)
        emit dismissPreview();
}

void DeskPlanPage::setFocusedField(const std::optional<DeskPlanDraft::Field>& field)
{
    if (field == focusedField_)
        return;
    focusedField_ = field;
    emit focusedFieldChanged();
}

void DeskPlanPage::setFocusedFieldIndex(int index)
{
    setFocusedField(index >= 0 && index <= int(DeskPlanDraft::Field::waterInterval)
                        ? std::optional(DeskPlanDraft::Field(index))
                        : std::nullopt);
}

void DeskPlanPage::setItemError(const std::optional<ItemError>& error)
{
    itemError_ = error;
    emit itemErrorChanged();
}

void DeskPlanPage::setTimerError(const QString& message)
{
    if (message == timerError_)
        return;
    timerError_ = message;
    emit timerErrorChanged();
}

void DeskPlanPage::setWaterError(const QString& message)
{
    if (message == waterError_)
        return;
    waterError_ = message;
    emit waterErrorChanged();
}

void DeskPlanPage::clearItemError(DeskPlanDraft::Field field)
{
    if (itemError_ && itemError_->field == field)
        setItemError(std::nullopt);
}

void DeskPlanPage::resetEditor()
{
    if (draft_) {
        draft_->setEdited(std::nullopt);
        draft_->setTitle({});
        draft_->setLink({});
        draft_->setReminder(DeskPlanDraft::ReminderMode::automatic);
        draft_->setDue((plan_ ? plan_->now() : QDateTime::currentDateTime()).addSecs(3600));
        draft_->setRepeatDays({});
        draft_->setItemOption(std::nullopt);
    }
    setItemError(std::nullopt);
    setFocusedField(DeskPlanDraft::Field::title);
}

void DeskPlanPage::ask(const Confirmation& confirmation)
{
    confirmation_ = confirmation;
    emit confirmationChanged();
}

QString DeskPlanPage::confirmationTitle() const
{
    if (!confirmation_)
        return {};
    if (const auto* item = std::get_if<DeskPlanItem>(&*confirmation_))
        return item->parkedDuringFocus.value_or(false) ? QStringLiteral("删除想法？")
                                                       : QStringLiteral("删除待办？");
    return QStringLiteral("停止倒计时？");
}

QString DeskPlanPage::confirmationMessage() const
{
    if (!confirmation_)
        return {};
    if (const auto* item = std::get_if<DeskPlanItem>(&*confirmation_))
        return QStringLiteral("“%1”将被删除。").arg(item->title);
    return QStringLiteral("“%1”将停止计时。").arg(std::get<DeskCountdown>(*confirmation_).title);
}

QString DeskPlanPage::confirmationButton() const
{
    if (!confirmation_)
        return {};
    return std::holds_alternative<DeskPlanItem>(*confirmation_) ? QStringLiteral("删除")
                                                                : QStringLiteral("停止");
}

void DeskPlanPage::confirm(const Confirmation& confirmation)
{
    if (!plan_)
        return;
    if (const auto* countdown = std::get_if<DeskCountdown>(&confirmation)) {
        plan_->removeTimer(countdown->id);
        return;
    }
    const DeskPlanItem& item = std::get<DeskPlanItem>(confirmation);
    if (plan_->removeItem(item.id) && draft_ && draft_->edited() == item.id)
        resetEditor();
}

void DeskPlanPage::confirmPending()
{
    if (!confirmation_)
        return;
    const Confirmation presented = *confirmation_;
    dismissConfirmation();
    confirm(presented);
}

void DeskPlanPage::dismissConfirmation()
{
    if (!confirmation_)
        return;
    confirmation_.reset();
    emit confirmationChanged();
}

void DeskPlanPage::chooseSection(int index)
{
    if (!draft_ || index < 0 || index >= int(DeskPlanSections::all.size()) || index == draft_->sectionIndex())
        return;
    setFocusedField(std::nullopt);
    emit dismissPreview();
    draft_->setDestination(std::nullopt);
    draft_->setSection(DeskPlanSection(index));
}

void DeskPlanPage::toggleQuiet()
{
    if (plan_)
        plan_->toggleQuiet();
    // A refused write leaves the flag: the switch reads it again.
    emit planStateChanged();
}

QVariantList DeskPlanPage::sections()
{
    QVariantList rows;
    for (const DeskPlanSection section : DeskPlanSections::all) {
        const DeskTheme::Pair tint = DeskPlanSections::tint(section);
        rows.append(QVariantMap{{QStringLiteral("title"), DeskPlanSections::title(section)},
                                {QStringLiteral("symbol"), DeskPlanSections::symbol(section)},
                                {QStringLiteral("light"), tint.light},
                                {QStringLiteral("dark"), tint.dark}});
    }
    return rows;
}

QVariant DeskPlanPage::number(const QString& text)
{
    const std::optional<qint64> value = DeskPlanNumbers::number(text);
    return value ? QVariant(*value) : QVariant();
}

QString DeskPlanPage::timeLabel(qint64 seconds)
{
    return DeskPlanNumbers::timeLabel(seconds);
}

int DeskPlanPage::choiceIndex(const QString& text, const QList<int>& choices)
{
    const std::optional<qint64> value = DeskPlanNumbers::number(text);
    return value ? int(choices.indexOf(*value)) : -1;
}

QString DeskPlanPage::dateLabel(const QDateTime& now)
{
    return QLocale().toString(now.date(), QStringLiteral("MMM d dddd"));
}
