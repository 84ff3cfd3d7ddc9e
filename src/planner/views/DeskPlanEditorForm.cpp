// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskPlanEditorForm.h"

#include "planner/model/DeskPlanNumbers.h"
#include "planner/model/DeskPlanTimes.h"
#include "planner/model/DeskQuickEntry.h"
#include "planner/views/DeskPlanPage.h"

#include <algorithm>

DeskPlanEditorForm::DeskPlanEditorForm(DeskPlanPage& page) : QObject(&page), page(page) {}

void DeskPlanEditorForm::setItemError(const std::optional<ItemError>& error)
{
    itemError_ = error;
    emit itemErrorChanged();
}

void DeskPlanEditorForm::clearItemError(DeskPlanDraft::Field field)
{
    if (itemError_ && itemError_->field == field)
        setItemError(std::nullopt);
}

void DeskPlanEditorForm::resetEditor()
{
    if (page.draft()) {
        page.draft()->setEdited(std::nullopt);
        page.draft()->setTitle({});
        page.draft()->setLink({});
        page.draft()->setReminder(DeskPlanDraft::ReminderMode::automatic);
        page.draft()->setDue(page.now().addSecs(3600));
        page.draft()->setRepeatDays({});
        page.draft()->setItemOption(std::nullopt);
    }
    setItemError(std::nullopt);
    page.setFocusedField(DeskPlanDraft::Field::title);
}

std::pair<QString, std::optional<QDateTime>> DeskPlanEditorForm::parsedEntry() const
{
    const QString trimmed = page.draft() ? page.draft()->title().trimmed() : QString();
    if (!page.draft() || page.draft()->reminder() != DeskPlanDraft::ReminderMode::automatic)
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
    switch (page.draft()->reminder()) {
    case DeskPlanDraft::ReminderMode::manual:
        return DeskPlanTimes::dateTime(page.draft()->due(), page.zone(), false);
    case DeskPlanDraft::ReminderMode::none:
        return QStringLiteral("不提醒");
    case DeskPlanDraft::ReminderMode::automatic:
        break;
    }
    return QStringLiteral("提醒时间");
}

QString DeskPlanEditorForm::repeatLabel() const
{
    const std::optional<qint64> days =
        page.draft() ? DeskPlanNumbers::number(page.draft()->repeatDays()) : std::nullopt;
    return days && *days > 0 ? QStringLiteral("每 %1 天").arg(*days) : QStringLiteral("重复");
}

QString DeskPlanEditorForm::linkLabel() const
{
    return page.draft() && !page.draft()->link().isEmpty() ? QStringLiteral("已附链接")
                                                           : QStringLiteral("附链接");
}

QVariantMap DeskPlanEditorForm::dueParts() const
{
    if (!page.draft())
        return {};
    const QDateTime due = page.draft()->due().toTimeZone(page.zone());
    return {{QStringLiteral("year"), due.date().year()},
            {QStringLiteral("month"), due.date().month()},
            {QStringLiteral("day"), due.date().day()},
            {QStringLiteral("hour"), due.time().hour()},
            {QStringLiteral("minute"), due.time().minute()}};
}

std::optional<QString> DeskPlanEditorForm::savedLink(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    if (DeskPlanRules::linkURL(trimmed))
        return trimmed;
    const bool bare = !trimmed.contains(u':') &&
                      std::none_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace(); });
    if (bare) {
        const std::optional<DeskWebLink> web = DeskPlanRules::linkURL(QStringLiteral("https://") + trimmed);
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
    using O = DeskPlanDraft::ItemOption;
    if (page.draft()->title().trimmed().isEmpty())
        return;
    const std::optional<QString> link = savedLink(page.draft()->link());
    if (!link) {
        setItemError(ItemError{F::link, linkMessage()});
        page.draft()->setItemOption(O::link);
        page.setFocusedField(F::link);
        return;
    }
    qint64 days = 0;
    if (const QString typed = page.draft()->repeatDays().trimmed(); !typed.isEmpty()) {
        const std::optional<qint64> number = DeskPlanNumbers::number(typed);
        if (!number || *number < 0 || *number > 365) {
            setItemError(ItemError{F::repeatDays, repeatMessage()});
            page.draft()->setItemOption(O::repetition);
            page.setFocusedField(F::repeatDays);
            return;
        }
        days = *number;
    }
    const auto [title, recognised] = parsedEntry();
    std::optional<QDateTime> due;
    switch (page.draft()->reminder()) {
    case DeskPlanDraft::ReminderMode::manual:
        if (page.draft()->due().isValid())
            due = DeskPlanTimes::minuteStart(page.draft()->due());
        break;
    case DeskPlanDraft::ReminderMode::automatic:
        due = recognised;
        break;
    case DeskPlanDraft::ReminderMode::none:
        break;
    }
    if (!page.plan()->saveItem(page.draft()->edited(), title, *link, due,
                               days == 0 ? std::nullopt : std::optional(days)))
        return;
    const QDateTime at = page.now();
    page.draft()->setPlanned(due && !DeskPlanTimes::sameDay(*due, at, page.zone()) && *due > at);
    resetEditor();
}

void DeskPlanEditorForm::escape()
{
    if (!page.draft())
        return;
    if (page.draft()->itemOption()) {
        page.draft()->setItemOption(std::nullopt);
        page.setFocusedField(DeskPlanDraft::Field::title);
    } else if (page.draft()->edited()) {
        resetEditor();
    }
}

void DeskPlanEditorForm::toggleOption(int index)
{
    if (!page.draft() || index < 0 || index > int(DeskPlanDraft::ItemOption::link))
        return;
    const auto option = DeskPlanDraft::ItemOption(index);
    if (page.draft()->itemOption() == option) {
        page.draft()->setItemOption(std::nullopt);
        page.setFocusedField(DeskPlanDraft::Field::title);
    } else {
        page.draft()->setItemOption(option);
    }
}

void DeskPlanEditorForm::closeRepeat()
{
    if (!page.draft())
        return;
    page.draft()->setRepeatDays({});
    page.draft()->setItemOption(std::nullopt);
    page.setFocusedField(DeskPlanDraft::Field::title);
}

void DeskPlanEditorForm::chooseReminder(int index)
{
    if (!page.draft() || index < 0 || index > int(DeskPlanDraft::ReminderMode::none))
        return;
    const auto mode = DeskPlanDraft::ReminderMode(index);
    if (mode == DeskPlanDraft::ReminderMode::manual) {
        const std::optional<QDateTime> recognised = parsedEntry().second;
        page.draft()->setDue(recognised ? *recognised : page.now().addSecs(3600));
    }
    page.draft()->setReminder(mode);
}

void DeskPlanEditorForm::remindInAnHour()
{
    if (!page.draft())
        return;
    page.draft()->setDue(page.now().addSecs(3600));
    page.draft()->setReminder(DeskPlanDraft::ReminderMode::manual);
}

void DeskPlanEditorForm::remindTomorrowMorning()
{
    if (!page.draft())
        return;
    page.draft()->setDue(DeskPlanTimes::tomorrowMorning(page.now(), page.zone()));
    page.draft()->setReminder(DeskPlanDraft::ReminderMode::manual);
}

void DeskPlanEditorForm::pickDue(int year, int month, int day, int hour, int minute)
{
    if (page.draft())
        page.draft()->setDue(
            DeskPlanTimes::picked(year, month, day, hour, minute, page.zone(), page.draft()->due()));
}

void DeskPlanEditorForm::edit(const DeskPlanItem& item)
{
    if (!page.draft())
        return;
    page.draft()->setEdited(item.id);
    page.draft()->setTitle(item.title);
    page.draft()->setLink(item.link);
    page.draft()->setReminder(item.due ? DeskPlanDraft::ReminderMode::manual
                                       : DeskPlanDraft::ReminderMode::none);
    page.draft()->setDue(item.due ? item.due->toDateTime() : page.now().addSecs(3600));
    page.draft()->setRepeatDays(item.repeatDays ? QString::number(*item.repeatDays) : QString());
    page.draft()->setItemOption(std::nullopt);
    setItemError(std::nullopt);
    page.setFocusedField(DeskPlanDraft::Field::title);
}

QStringList DeskPlanEditorForm::reminderModes()
{
    QStringList titles;
    using M = DeskPlanDraft::ReminderMode;
    for (const M mode : {M::automatic, M::manual, M::none})
        titles.append(DeskPlanDraft::title(mode));
    return titles;
}

QString DeskPlanEditorForm::localeName()
{
    return DeskPlanTimes::locale().name();
}

QString DeskPlanEditorForm::dayText(int year, int month, int day)
{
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
    return page.draft() && page.draft()->edited();
}

bool DeskPlanEditorForm::canSave() const
{
    return page.draft() && !page.draft()->title().trimmed().isEmpty();
}
