// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskPlanEditorForm.h"

#include "planner/model/DeskPlan.h"
#include "planner/model/DeskPlanNumbers.h"
#include "planner/model/DeskPlanTimes.h"
#include "planner/model/DeskQuickEntry.h"
#include "planner/views/DeskPlanPageDesk.h"

#include <algorithm>

// Moves a to-do between the plan and the page's shared item draft, and derives the editor's labels
// from that draft. edit() loads an existing item, the label methods read the draft afresh on each
// call, and saveItem() checks the link, then the repeat count, settles the due time and hands all
// of it to the plan. After a successful save resetEditor() empties the draft for the next entry.
// The draft can be null, so methods test it before use, and the page is held by reference and must
// outlive the form.
DeskPlanEditorForm::DeskPlanEditorForm(DeskPlanPageDesk& page, QObject* parent) : QObject(parent), page(page)
{
}

void DeskPlanEditorForm::setItemError(const std::optional<ItemError>& error)
{
    itemError_ = error;
    // Emitted even when the same error is set again, so a second failed save is announced too.
    emit itemErrorChanged();
}

void DeskPlanEditorForm::clearItemError(DeskPlanDraft::Field field)
{
    // Only the error's own field clears it: editing the repeat count leaves a link error standing.
    if (itemError_ && itemError_->field == field)
        setItemError(std::nullopt);
}

void DeskPlanEditorForm::resetEditor()
{
    // Without a draft the error is still cleared and the focus still goes to the title.
    if (page.draft()) {
        page.draft()->item->setEdited(std::nullopt);
        page.draft()->item->setTitle({});
        page.draft()->item->setLink({});
        // Back to automatic, so the next title is searched for a time again, whatever mode the
        // last item used.
        page.draft()->item->setReminder(DeskPlanItemDraft::ReminderMode::automatic);
        page.draft()->item->setDue(page.now().addSecs(3600));
        page.draft()->item->setRepeatDays({});
        page.draft()->item->setItemOption(std::nullopt);
    }
    setItemError(std::nullopt);
    page.setFocusedField(DeskPlanDraft::Field::title);
}

std::pair<QString, std::optional<QDateTime>> DeskPlanEditorForm::parsedEntry() const
{
    const QString trimmed = page.draft() ? page.draft()->item->title().trimmed() : QString();
    // Only automatic mode takes a time out of the title. In the other modes the words stay in the
    // title as typed and no time is returned.
    if (!page.draft() || page.draft()->item->reminder() != DeskPlanItemDraft::ReminderMode::automatic)
        return {trimmed, std::nullopt};
    const DeskQuickEntry entry = DeskPlanRules::quickEntry(trimmed, page.now(), page.zone());
    return {entry.title, entry.due};
}

QString DeskPlanEditorForm::recognisedTime() const
{
    const std::optional<QDateTime> due = parsedEntry().second;
    return due ? QStringLiteral("已识别提醒时间 · ") + DeskPlanTimes::dateTime(*due, page.zone(), true)
               : QString();
}

QString DeskPlanEditorForm::reminderLabel() const
{
    if (!page.draft())
        return {};
    switch (page.draft()->item->reminder()) {
    case DeskPlanItemDraft::ReminderMode::manual:
        return DeskPlanTimes::dateTime(page.draft()->item->due(), page.zone(), false);
    case DeskPlanItemDraft::ReminderMode::none:
        return QStringLiteral("不提醒");
    case DeskPlanItemDraft::ReminderMode::automatic:
        break;
    }
    return QStringLiteral("提醒时间");
}

QString DeskPlanEditorForm::repeatLabel() const
{
    // Empty, unreadable, zero and negative input all give the plain label, while "3" gives "每 3
    // 天".
    const std::optional<qint64> days =
        page.draft() ? DeskPlanNumbers::number(page.draft()->item->repeatDays()) : std::nullopt;
    return days && *days > 0 ? QStringLiteral("每 %1 天").arg(*days) : QStringLiteral("重复");
}

QString DeskPlanEditorForm::linkLabel() const
{
    return page.draft() && !page.draft()->item->link().isEmpty() ? QStringLiteral("已附链接")
                                                                 : QStringLiteral("附链接");
}

QVariantMap DeskPlanEditorForm::dueParts() const
{
    if (!page.draft())
        return {};
    // Split in the page's zone, the same one pickDue() uses to put the parts together again.
    const QDateTime due = page.draft()->item->due().toTimeZone(page.zone());
    return {{QStringLiteral("year"), due.date().year()},
            {QStringLiteral("month"), due.date().month()},
            {QStringLiteral("day"), due.date().day()},
            {QStringLiteral("hour"), due.time().hour()},
            {QStringLiteral("minute"), due.time().minute()}};
}

std::optional<QString> DeskPlanEditorForm::savedLink(const QString& text)
{
    const QString trimmed = text.trimmed();
    // An empty string means a valid entry without a link; nullopt is kept for text that has to be
    // refused.
    if (trimmed.isEmpty())
        return QString();
    if (DeskPlanRules::linkURL(trimmed))
        return trimmed;
    // Only text without a colon or space is retried with a scheme, so a host with a port, or text
    // that already names a scheme, is not.
    const bool bare = !trimmed.contains(u':') &&
                      std::none_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace(); });
    if (bare) {
        const std::optional<DeskWebLink> web = DeskPlanRules::linkURL(QStringLiteral("https://") + trimmed);
        // The dot keeps a single word such as "notes" from being saved as a host name.
        if (web && web->url.host().contains(u'.'))
            return web->url.toString(QUrl::FullyEncoded);
    }
    return std::nullopt;
}

void DeskPlanEditorForm::saveItem()
{
    if (!page.draft() || !page.plan())
        return;
    using F = DeskPlanDraft::Field;
    using O = DeskPlanItemDraft::ItemOption;
    if (page.draft()->item->title().trimmed().isEmpty())
        return;
    const std::optional<QString> link = savedLink(page.draft()->item->link());
    // A refusal leaves the typed text in the draft, opens the option it belongs to and moves the
    // focus there. Nothing has reached the plan yet.
    if (!link) {
        setItemError(ItemError{F::link, linkMessage()});
        page.draft()->item->setItemOption(O::link);
        page.setFocusedField(F::link);
        return;
    }
    qint64 days = 0;
    if (const QString typed = page.draft()->item->repeatDays().trimmed(); !typed.isEmpty()) {
        const std::optional<qint64> number = DeskPlanNumbers::number(typed);
        // 0 and 365 are accepted, 366 and -1 are refused. An empty field skips this check and
        // leaves days at 0.
        if (!number || *number < 0 || *number > 365) {
            setItemError(ItemError{F::repeatDays, repeatMessage()});
            page.draft()->item->setItemOption(O::repetition);
            page.setFocusedField(F::repeatDays);
            return;
        }
        days = *number;
    }
    // Title and time come from one parse, so the time saved is the one taken out of this title.
    const auto [title, recognised] = parsedEntry();
    std::optional<QDateTime> due;
    switch (page.draft()->item->reminder()) {
    case DeskPlanItemDraft::ReminderMode::manual:
        // An invalid manual time leaves due empty, and the item is saved without a reminder.
        if (page.draft()->item->due().isValid())
            due = DeskPlanTimes::minuteStart(page.draft()->item->due());
        break;
    case DeskPlanItemDraft::ReminderMode::automatic:
        due = recognised;
        break;
    case DeskPlanItemDraft::ReminderMode::none:
        break;
    }
    // The edited id is empty for a new item. Zero days becomes nullopt, so "0" and an empty field
    // save the same. If the plan returns false, the draft is kept as it stands for another try.
    if (!page.plan()->saveItem(page.draft()->item->edited(), title, *link, due,
                               days == 0 ? std::nullopt : std::optional(days)))
        return;
    const QDateTime at = page.now();
    // True only for a later day: at 9:00, a reminder for 8:00 tomorrow counts, one for 18:00 today
    // does not, nor does one from yesterday.
    page.draft()->setPlanned(due && !DeskPlanTimes::sameDay(*due, at, page.zone()) && *due > at);
    resetEditor();
}

void DeskPlanEditorForm::escape()
{
    if (!page.draft())
        return;
    // Each call undoes one layer: first the open option, then the edit. The text of a new entry is
    // left alone.
    if (page.draft()->item->itemOption()) {
        page.draft()->item->setItemOption(std::nullopt);
        page.setFocusedField(DeskPlanDraft::Field::title);
    } else if (page.draft()->item->edited()) {
        resetEditor();
    }
}

void DeskPlanEditorForm::toggleOption(int index)
{
    if (!page.draft() || index < 0 || index > int(DeskPlanItemDraft::ItemOption::link))
        return;
    const auto option = DeskPlanItemDraft::ItemOption(index);
    // Choosing the open option closes it and keeps what was typed in it; choosing another replaces
    // it.
    if (page.draft()->item->itemOption() == option) {
        page.draft()->item->setItemOption(std::nullopt);
        page.setFocusedField(DeskPlanDraft::Field::title);
    } else {
        page.draft()->item->setItemOption(option);
    }
}

void DeskPlanEditorForm::closeRepeat()
{
    if (!page.draft())
        return;
    // Unlike escape() and toggleOption(), this also discards the typed number, so the item is
    // saved without repetition.
    page.draft()->item->setRepeatDays({});
    page.draft()->item->setItemOption(std::nullopt);
    page.setFocusedField(DeskPlanDraft::Field::title);
}

void DeskPlanEditorForm::chooseReminder(int index)
{
    if (!page.draft() || index < 0 || index > int(DeskPlanItemDraft::ReminderMode::none))
        return;
    const auto mode = DeskPlanItemDraft::ReminderMode(index);
    if (mode == DeskPlanItemDraft::ReminderMode::manual) {
        // Read before the mode changes, because parsedEntry() returns a time only in automatic
        // mode. A title with a recognised time thus starts the manual choice at that time, any
        // other at an hour from now.
        const std::optional<QDateTime> recognised = parsedEntry().second;
        page.draft()->item->setDue(recognised ? *recognised : page.now().addSecs(3600));
    }
    page.draft()->item->setReminder(mode);
}

void DeskPlanEditorForm::remindInAnHour()
{
    if (!page.draft())
        return;
    // Sets the time and mode directly, since chooseReminder() would put its own starting time in
    // place of this one.
    page.draft()->item->setDue(page.now().addSecs(3600));
    page.draft()->item->setReminder(DeskPlanItemDraft::ReminderMode::manual);
}

void DeskPlanEditorForm::remindTomorrowMorning()
{
    if (!page.draft())
        return;
    // The time goes in before the mode, so whoever reacts to the mode change already reads
    // tomorrow's time.
    page.draft()->item->setDue(DeskPlanTimes::tomorrowMorning(page.now(), page.zone()));
    page.draft()->item->setReminder(DeskPlanItemDraft::ReminderMode::manual);
}

void DeskPlanEditorForm::pickDue(int year, int month, int day, int hour, int minute)
{
    // The mode stays as it is, and saveItem() reads this time only in manual mode.
    if (page.draft())
        page.draft()->item->setDue(
            DeskPlanTimes::picked(year, month, day, hour, minute, page.zone(), page.draft()->item->due()));
}

void DeskPlanEditorForm::edit(const DeskPlanItem& item)
{
    if (!page.draft())
        return;
    page.draft()->item->setEdited(item.id);
    page.draft()->item->setTitle(item.title);
    page.draft()->item->setLink(item.link);
    // A stored item never opens in automatic mode, so its title is not parsed again and saving
    // cannot pull a new time out of it.
    page.draft()->item->setReminder(item.due ? DeskPlanItemDraft::ReminderMode::manual
                                             : DeskPlanItemDraft::ReminderMode::none);
    // An item without a reminder still gets a valid time, which dueParts() can split.
    page.draft()->item->setDue(item.due ? item.due->toDateTime() : page.now().addSecs(3600));
    // No repetition shows as an empty field rather than "0".
    page.draft()->item->setRepeatDays(item.repeatDays ? QString::number(*item.repeatDays) : QString());
    page.draft()->item->setItemOption(std::nullopt);
    // Drops an error left by the entry that was open before.
    setItemError(std::nullopt);
    page.setFocusedField(DeskPlanDraft::Field::title);
}

QStringList DeskPlanEditorForm::reminderModes()
{
    QStringList titles;
    using M = DeskPlanItemDraft::ReminderMode;
    // chooseReminder() casts an index to the enum, so a list filled from these titles needs the
    // order of ReminderMode.
    for (const M mode : {M::automatic, M::manual, M::none})
        titles.append(DeskPlanItemDraft::title(mode));
    return titles;
}

QString DeskPlanEditorForm::localeName()
{
    return DeskPlanTimes::locale().name();
}

QString DeskPlanEditorForm::dayText(int year, int month, int day)
{
    // An impossible day such as 30 February makes an invalid QDate, which is passed on unchecked.
    return DeskPlanTimes::fullDate(QDate(year, month, day), false);
}

QString DeskPlanEditorForm::spokenDay(int year, int month, int day)
{
    return DeskPlanTimes::fullDate(QDate(year, month, day), true);
}

QString DeskPlanEditorForm::monthText(int year, int month)
{
    return DeskPlanTimes::monthTitle(year, month);
}

bool DeskPlanEditorForm::editing() const
{
    // True from edit() until a successful save or escape() resets the draft.
    return page.draft() && page.draft()->item->edited();
}

bool DeskPlanEditorForm::canSave() const
{
    // The same title test that saveItem() starts with. Link and repeat errors do not count here
    // and show up only on saving.
    return page.draft() && !page.draft()->item->title().trimmed().isEmpty();
}
