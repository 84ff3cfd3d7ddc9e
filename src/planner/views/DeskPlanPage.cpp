// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskPlanPage.h"

#include "planner/model/DeskMemos.h"

// Joins the plan store, the draft and the page's four parts, and passes changes from one to the
// other. A change in the store arrives at `planStateUpdated`, which refreshes the lists and then
// signals the water and timer parts; a change in the draft clears the matching error and makes the
// editor's texts be read again. Deletions and stopped countdowns take a detour: `ask` holds them
// until `confirmPending` carries them out or `dismissConfirmation` drops them. Plan, memos and
// draft are held by QPointer, so they turn null when destroyed, and the methods that use them
// check for that.
DeskPlanPage::DeskPlanPage(QObject* parent)
    : QObject(parent), zone_(DeskPlanRules::currentZone()), lists_(new DeskPlanTaskLists(*this, this))
{
    connect(this, &DeskPlanPage::previewChanged, water_, &DeskPlanWaterForm::popoverChanged);
    connect(lists_, &DeskPlanTaskLists::openURL, this, &DeskPlanPage::openURL);
}

void DeskPlanPage::setPlanObject(QObject* object)
{
    // An object of another type casts to null, which detaches the page from its plan just as
    // passing null does.
    auto* plan = qobject_cast<DeskPlan*>(object);
    if (plan == plan_)
        return;
    if (plan_)
        disconnect(plan_, nullptr, this, nullptr);
    plan_ = plan;
    // Taken afresh from the new plan, so that a plan which is already quiet does not look like a
    // switch to quiet at its first state change.
    wasQuiet = quiet();
    if (plan_) {
        connect(plan_, &DeskPlan::stateChanged, this, &DeskPlanPage::planStateUpdated);
        connect(plan_, &DeskPlan::errorChanged, this, &DeskPlanPage::planErrorChanged);
    }
    lists_->refreshLists();
    lists_->followDay();
    emit planChanged();
    emit planStateChanged();
    emit water_->changed();
    emit timers_->changed();
    emit planErrorChanged();
    emit water_->popoverChanged();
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
    if (draft_) {
        disconnect(draft_, nullptr, this, nullptr);
        disconnect(draft_->item, nullptr, this, nullptr);
        // These connections have the editor as their receiver, so disconnecting the item from the
        // page does not reach them.
        disconnect(draft_->item, nullptr, editor_, nullptr);
    }
    draft_ = draft;
    if (draft_) {
        using F = DeskPlanDraft::Field;
        const DeskPlanItemDraft* item = draft_->item;
        // The draft's setters signal only real changes, so an error stays until its own field's
        // text differs; editing the link does not clear an error on the title.
        connect(item, &DeskPlanItemDraft::titleChanged, this, [this] { editor_->clearItemError(F::title); });
        connect(item, &DeskPlanItemDraft::linkChanged, this, [this] { editor_->clearItemError(F::link); });
        connect(item, &DeskPlanItemDraft::repeatDaysChanged, this,
                [this] { editor_->clearItemError(F::repeatDays); });
        connect(draft_, &DeskPlanDraft::minutesChanged, this, [this] { timers_->setTimerError({}); });
        connect(draft_, &DeskPlanDraft::waterMinutesChanged, this, [this] { water_->setWaterError({}); });
        connect(draft_, &DeskPlanDraft::waterMinutesChanged, water_, &DeskPlanWaterForm::waterFormChanged);
        // The editor's derived properties, such as `canSave` and `dueParts`, share one notify
        // signal, so each of these fields has to raise it. The open panel is not among them.
        for (const auto signal : {&DeskPlanItemDraft::titleChanged, &DeskPlanItemDraft::linkChanged,
                                  &DeskPlanItemDraft::reminderChanged, &DeskPlanItemDraft::dueChanged,
                                  &DeskPlanItemDraft::repeatDaysChanged, &DeskPlanItemDraft::editedChanged})
            connect(item, signal, editor_, &DeskPlanEditorForm::editorChanged);
        connect(draft_, &DeskPlanDraft::plannedChanged, lists_, &DeskPlanTaskLists::refreshLists);
    }
    lists_->refreshLists();
    emit draftChanged();
    emit editor_->editorChanged();
}

void DeskPlanPage::setPreview(const std::optional<DeskReminderMotion>& motion)
{
    if (motion == preview_)
        return;
    preview_ = motion;
    emit previewChanged();
}

void DeskPlanPage::setPreviewIndex(int index)
{
    const QList<DeskReminderMotion> motions = allCases<DeskReminderMotion>();
    // Any index outside the list, -1 included, means no preview.
    setPreview(index >= 0 && index < motions.size() ? std::optional(motions[index]) : std::nullopt);
}

void DeskPlanPage::planStateUpdated()
{
    const bool now = quiet();
    // Only the step from off to on counts: false then true closes the preview, while true then
    // true, from some other change of state, does not.
    const bool becameQuiet = now && !wasQuiet;
    // Updated before anything is emitted, so a handler that causes another state update does not
    // see the same switch twice.
    wasQuiet = now;
    lists_->refreshLists();
    lists_->followDay();
    emit planStateChanged();
    emit water_->changed();
    emit timers_->changed();
    emit water_->waterFormChanged();
    emit water_->popoverChanged();
    if (becameQuiet)
        emit dismissPreview();
}

void DeskPlanPage::setFocusedField(const std::optional<DeskPlanDraft::Field>& field)
{
    focusedField_ = field;
    emit focusedFieldChanged();
}

void DeskPlanPage::setFocusedFieldIndex(int index)
{
    // An index outside the enum's range clears the focus target instead of being ignored.
    setFocusedField(index >= 0 && index <= int(DeskPlanDraft::Field::waterInterval)
                        ? std::optional(DeskPlanDraft::Field(index))
                        : std::nullopt);
}

void DeskPlanPage::followFocus(int field, bool focused)
{
    if (focused)
        setFocusedFieldIndex(field);
    else if (focusedFieldIndex() == field && field >= 0)
        setFocusedField(std::nullopt);
}

void DeskPlanPage::edit(const DeskPlanItem& item)
{
    editor_->edit(item);
}

void DeskPlanPage::resetEditor()
{
    editor_->resetEditor();
}

void DeskPlanPage::ask(const Confirmation& confirmation)
{
    // A second question replaces the one still waiting; there is no queue.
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
    // The variant has two alternatives, so what is not a to-do is a countdown. With a third one,
    // `std::get` would throw here.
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
    // The editor is emptied only if `removeItem` returned true and the removed to-do is the one
    // being edited. Otherwise the user's text stays; with no to-do open, the empty optional equals
    // no id.
    if (plan_->removeItem(item.id) && draft_ && draft_->item->edited() == item.id)
        editor_->resetEditor();
}

void DeskPlanPage::confirmPending()
{
    if (!confirmation_)
        return;
    // A copy is needed because dismissing resets the optional, and `confirm` takes a reference.
    // The alert is therefore already gone when the plan changes.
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
    // Choosing the current section again stops here, before the focus and the preview are dropped.
    if (!draft_ || index < 0 || index >= int(DeskPlanSections::all.size()) || index == draft_->sectionIndex())
        return;
    setFocusedField(std::nullopt);
    emit dismissPreview();
    draft_->setDestination(std::nullopt);
    // The index is cast straight to the enum, so the order of `DeskPlanSections::all`, which
    // `sections` lists, has to follow the enum's values.
    draft_->setSection(DeskPlanSection(index));
}

void DeskPlanPage::toggleQuiet()
{
    if (plan_)
        plan_->toggleQuiet();
    // A refused write leaves the flag: the switch reads it again.
    emit planStateChanged();
    emit water_->changed();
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

void DeskPlanPage::setZone(const QTimeZone& zone)
{
    // Stored first, because the lists and the editor read the zone back through the page; the
    // editor's `dueParts` depend on it.
    zone_ = zone;
    lists_->refreshLists();
    lists_->followDay();
    emit editor_->editorChanged();
}

QDateTime DeskPlanPage::now() const
{
    // With a plan, time comes from the plan's clock, so code that asks the page agrees with the
    // store; the system clock stands in only without one.
    return plan_ ? plan_->now() : QDateTime::currentDateTime();
}
