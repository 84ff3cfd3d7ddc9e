// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskPlanPage.h"

#include "planner/model/DeskMemos.h"
#include "planner/model/DeskPlanLists.h"
#include "planner/model/DeskPlanNumbers.h"
#include "planner/model/DeskPlanTimes.h"
#include "planner/model/DeskQuickEntry.h"

#include <QTimer>

#include <algorithm>

DeskPlanPage::DeskPlanPage(QObject* parent)
    : QObject(parent), zone_(DeskPlanRules::currentZone()), midnight_(new QTimer(this))
{
    midnight_->setSingleShot(true);
    midnight_->setTimerType(Qt::PreciseTimer);
    connect(midnight_, &QTimer::timeout, this, &DeskPlanPage::followDay);
    followDay();
}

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
    refreshLists();
    followDay();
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
        connect(draft_, &DeskPlanDraft::waterMinutesChanged, this, &DeskPlanPage::waterFormChanged);
        for (const auto signal :
             {&DeskPlanDraft::titleChanged, &DeskPlanDraft::linkChanged, &DeskPlanDraft::reminderChanged,
              &DeskPlanDraft::dueChanged, &DeskPlanDraft::repeatDaysChanged, &DeskPlanDraft::editedChanged})
            connect(draft_, signal, this, &DeskPlanPage::editorChanged);
        connect(draft_, &DeskPlanDraft::plannedChanged, this, &DeskPlanPage::refreshLists);
    }
    refreshLists();
    emit draftChanged();
    emit editorChanged();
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
    refreshLists();
    followDay();
    emit planStateChanged();
    emit waterFormChanged();
    emit popoverChanged();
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
        draft_->setDue(now().addSecs(3600));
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

int DeskPlanPage::choiceIndex(const QString& text, const QVariantList& choices)
{
    const std::optional<qint64> value = DeskPlanNumbers::number(text);
    if (!value)
        return -1;
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].toLongLong() == *value)
            return i;
    }
    return -1;
}

QString DeskPlanPage::today() const
{
    return DeskPlanTimes::dayTitle(day_);
}

QString DeskPlanPage::localeName()
{
    return DeskPlanTimes::locale().name();
}

QString DeskPlanPage::dayText(int year, int month, int day)
{
    return DeskPlanTimes::fullDate(QDate(year, month, day), false);
}

QString DeskPlanPage::spokenDay(int year, int month, int day)
{
    return DeskPlanTimes::fullDate(QDate(year, month, day), true);
}

QString DeskPlanPage::monthText(int year, int month)
{
    return DeskPlanTimes::monthTitle(year, month);
}

void DeskPlanPage::followDay()
{
    const QDateTime at = now().toTimeZone(zone_);
    if (at.date() != day_) {
        const bool turned = day_.isValid();
        day_ = at.date();
        emit todayChanged();
        // The lists' today moved with it.
        if (turned)
            refreshLists();
    }
    const std::optional<QDateTime> next = DeskPlanLists::dayBoundary(at, zone_);
    if (next)
        midnight_->start(int(std::clamp<qint64>(at.msecsTo(*next), 1, 3600000)));
}

void DeskPlanPage::setZone(const QTimeZone& zone)
{
    zone_ = zone;
    refreshLists();
    followDay();
    emit editorChanged();
}

QDateTime DeskPlanPage::now() const
{
    return plan_ ? plan_->now() : QDateTime::currentDateTime();
}

std::pair<QString, std::optional<QDateTime>> DeskPlanPage::parsedEntry() const
{
    const QString trimmed = draft_ ? draft_->title().trimmed() : QString();
    if (!draft_ || draft_->reminder() != DeskPlanDraft::ReminderMode::automatic)
        return {trimmed, std::nullopt};
    const DeskQuickEntry entry = DeskPlanRules::quickEntry(trimmed, now(), zone_);
    return {entry.title, entry.due};
}

QString DeskPlanPage::recognisedTime() const
{
    const std::optional<QDateTime> due = parsedEntry().second;
    return due ? QStringLiteral("已识别提醒时间 · ") + DeskPlanTimes::dateTime(*due, zone_, true) : QString();
}

QString DeskPlanPage::reminderLabel() const
{
    if (!draft_)
        return {};
    switch (draft_->reminder()) {
    case DeskPlanDraft::ReminderMode::manual:
        return DeskPlanTimes::dateTime(draft_->due(), zone_, false);
    case DeskPlanDraft::ReminderMode::none:
        return QStringLiteral("不提醒");
    case DeskPlanDraft::ReminderMode::automatic:
        break;
    }
    return QStringLiteral("提醒时间");
}

QString DeskPlanPage::repeatLabel() const
{
    const std::optional<qint64> days = draft_ ? DeskPlanNumbers::number(draft_->repeatDays()) : std::nullopt;
    return days && *days > 0 ? QStringLiteral("每 %1 天").arg(*days) : QStringLiteral("重复");
}

QString DeskPlanPage::linkLabel() const
{
    return draft_ && !draft_->link().isEmpty() ? QStringLiteral("已附链接") : QStringLiteral("附链接");
}

QVariantMap DeskPlanPage::dueParts() const
{
    if (!draft_)
        return {};
    const QDateTime due = draft_->due().toTimeZone(zone_);
    return {{QStringLiteral("year"), due.date().year()},
            {QStringLiteral("month"), due.date().month()},
            {QStringLiteral("day"), due.date().day()},
            {QStringLiteral("hour"), due.time().hour()},
            {QStringLiteral("minute"), due.time().minute()}};
}

std::optional<QString> DeskPlanPage::savedLink(const QString& text)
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

void DeskPlanPage::saveItem()
{
    if (!draft_ || !plan_)
        return;
    using F = DeskPlanDraft::Field;
    using O = DeskPlanDraft::ItemOption;
    if (draft_->title().trimmed().isEmpty())
        return;
    const std::optional<QString> link = savedLink(draft_->link());
    if (!link) {
        setItemError(ItemError{F::link, linkMessage()});
        draft_->setItemOption(O::link);
        setFocusedField(F::link);
        return;
    }
    qint64 days = 0;
    if (const QString typed = draft_->repeatDays().trimmed(); !typed.isEmpty()) {
        const std::optional<qint64> number = DeskPlanNumbers::number(typed);
        if (!number || *number < 0 || *number > 365) {
            setItemError(ItemError{F::repeatDays, repeatMessage()});
            draft_->setItemOption(O::repetition);
            setFocusedField(F::repeatDays);
            return;
        }
        days = *number;
    }
    const auto [title, recognised] = parsedEntry();
    std::optional<QDateTime> due;
    switch (draft_->reminder()) {
    case DeskPlanDraft::ReminderMode::manual:
        if (draft_->due().isValid())
            due = DeskPlanTimes::minuteStart(draft_->due());
        break;
    case DeskPlanDraft::ReminderMode::automatic:
        due = recognised;
        break;
    case DeskPlanDraft::ReminderMode::none:
        break;
    }
    if (!plan_->saveItem(draft_->edited(), title, *link, due, days == 0 ? std::nullopt : std::optional(days)))
        return;
    const QDateTime at = now();
    draft_->setPlanned(due && !DeskPlanTimes::sameDay(*due, at, zone_) && *due > at);
    resetEditor();
}

void DeskPlanPage::escape()
{
    if (!draft_)
        return;
    if (draft_->itemOption()) {
        draft_->setItemOption(std::nullopt);
        setFocusedField(DeskPlanDraft::Field::title);
    } else if (draft_->edited()) {
        resetEditor();
    }
}

void DeskPlanPage::toggleOption(int index)
{
    if (!draft_ || index < 0 || index > int(DeskPlanDraft::ItemOption::link))
        return;
    const auto option = DeskPlanDraft::ItemOption(index);
    if (draft_->itemOption() == option) {
        draft_->setItemOption(std::nullopt);
        setFocusedField(DeskPlanDraft::Field::title);
    } else {
        draft_->setItemOption(option);
    }
}

void DeskPlanPage::closeRepeat()
{
    if (!draft_)
        return;
    draft_->setRepeatDays({});
    draft_->setItemOption(std::nullopt);
    setFocusedField(DeskPlanDraft::Field::title);
}

void DeskPlanPage::chooseReminder(int index)
{
    if (!draft_ || index < 0 || index > int(DeskPlanDraft::ReminderMode::none))
        return;
    const auto mode = DeskPlanDraft::ReminderMode(index);
    if (mode == DeskPlanDraft::ReminderMode::manual) {
        const std::optional<QDateTime> recognised = parsedEntry().second;
        draft_->setDue(recognised ? *recognised : now().addSecs(3600));
    }
    draft_->setReminder(mode);
}

void DeskPlanPage::remindInAnHour()
{
    if (!draft_)
        return;
    draft_->setDue(now().addSecs(3600));
    draft_->setReminder(DeskPlanDraft::ReminderMode::manual);
}

void DeskPlanPage::remindTomorrowMorning()
{
    if (!draft_)
        return;
    draft_->setDue(DeskPlanTimes::tomorrowMorning(now(), zone_));
    draft_->setReminder(DeskPlanDraft::ReminderMode::manual);
}

void DeskPlanPage::pickDue(int year, int month, int day, int hour, int minute)
{
    if (draft_)
        draft_->setDue(DeskPlanTimes::picked(year, month, day, hour, minute, zone_, draft_->due()));
}

void DeskPlanPage::edit(const DeskPlanItem& item)
{
    if (!draft_)
        return;
    draft_->setEdited(item.id);
    draft_->setTitle(item.title);
    draft_->setLink(item.link);
    draft_->setReminder(item.due ? DeskPlanDraft::ReminderMode::manual : DeskPlanDraft::ReminderMode::none);
    draft_->setDue(item.due ? item.due->toDateTime() : now().addSecs(3600));
    draft_->setRepeatDays(item.repeatDays ? QString::number(*item.repeatDays) : QString());
    draft_->setItemOption(std::nullopt);
    setItemError(std::nullopt);
    setFocusedField(DeskPlanDraft::Field::title);
}

std::optional<DeskPlanItem> DeskPlanPage::item(const QString& id) const
{
    if (!plan_)
        return std::nullopt;
    const QUuid uuid(id);
    for (const DeskPlanItem& item : plan_->state().items) {
        if (item.id == uuid)
            return item;
    }
    return std::nullopt;
}

void DeskPlanPage::editItem(const QString& id)
{
    if (const std::optional<DeskPlanItem> found = item(id))
        edit(*found);
}

void DeskPlanPage::toggleDone(const QString& id)
{
    const std::optional<DeskPlanItem> found = item(id);
    if (!found)
        return;
    const bool done = found->completedAt ? plan_->reopen(found->id) : plan_->complete(found->id, now());
    if (done && draft_ && draft_->edited() == found->id)
        resetEditor();
}

void DeskPlanPage::snooze(const QString& id)
{
    if (plan_)
        plan_->snooze(QUuid(id), now());
}

void DeskPlanPage::askDelete(const QString& id)
{
    if (const std::optional<DeskPlanItem> found = item(id))
        ask(*found);
}

void DeskPlanPage::promote(const QString& id)
{
    if (plan_ && plan_->promoteThought(QUuid(id)) && draft_)
        draft_->setPlanned(false);
}

void DeskPlanPage::openLink(const QString& url)
{
    if (const std::optional<DeskWebLink> web = DeskPlanRules::linkURL(url))
        emit openURL(web->url);
}

void DeskPlanPage::refreshLists()
{
    const QList<DeskPlanItem> items = plan_ ? plan_->state().items : QList<DeskPlanItem>();
    const bool planned = draft_ && draft_->planned();
    const QDateTime at = now();
    const auto rows = [&](const QList<DeskPlanItem>& chosen) {
        QList<DeskPlanItemModel::Row> out;
        for (const DeskPlanItem& item : chosen) {
            DeskPlanItemModel::Row row{item, {}, false, {}, {}};
            if (const std::optional<DeskPlanLists::DueLine> line = DeskPlanLists::dueLine(item, at, zone_)) {
                row.dueText = line->reminder;
                row.overdue = line->overdue;
                row.repeatText = line->repeat;
            }
            if (const std::optional<DeskWebLink> web = DeskPlanRules::linkURL(item.link))
                row.url = web->url.toString(QUrl::FullyEncoded);
            out.append(row);
        }
        return out;
    };
    pending_->set(rows(DeskPlanLists::pending(items, planned, at, zone_)));
    completed_->set(rows(DeskPlanLists::completedToday(items, planned, at, zone_)));
    parked_->set(rows(DeskPlanLists::parked(items)));
}

QStringList DeskPlanPage::reminderModes()
{
    QStringList titles;
    using M = DeskPlanDraft::ReminderMode;
    for (const M mode : {M::automatic, M::manual, M::none})
        titles.append(DeskPlanDraft::title(mode));
    return titles;
}

QVariantMap DeskPlanPage::waterState() const
{
    const auto label = [](const QString& text, const QString& symbol, bool tinted) {
        return QVariantMap{{QStringLiteral("text"), text},
                           {QStringLiteral("symbol"), symbol},
                           {QStringLiteral("tinted"), tinted}};
    };
    if (!plan_ || !plan_->state().water)
        return label(QStringLiteral("已关闭"), QStringLiteral("minus.circle"), false);
    if (plan_->state().quiet)
        return label(QStringLiteral("已暂停"), QStringLiteral("moon"), false);
    return label(QStringLiteral("已开启"), QStringLiteral("checkmark.circle.fill"), true);
}

QString DeskPlanPage::nextWater() const
{
    if (!plan_ || !plan_->state().water || plan_->state().water->pendingSince)
        return {};
    return DeskPlanTimes::numericDateTime(plan_->state().water->nextDue.toDateTime(), zone_);
}

QString DeskPlanPage::lastWater() const
{
    if (!plan_ || !plan_->state().lastWaterConfirmation)
        return {};
    return DeskPlanTimes::numericDateTime(plan_->state().lastWaterConfirmation->toDateTime(), zone_);
}

bool DeskPlanPage::canSaveWater() const
{
    if (!plan_ || !draft_ || !plan_->state().water)
        return true;
    const std::optional<qint64> typed = DeskPlanNumbers::number(draft_->waterMinutes());
    return !typed || *typed != plan_->state().water->minutes;
}

void DeskPlanPage::saveWater()
{
    if (!plan_ || !draft_)
        return;
    const std::optional<qint64> minutes = DeskPlanNumbers::number(draft_->waterMinutes());
    if (!minutes || *minutes < 1 || *minutes > 10080) {
        setWaterError(minutesMessage());
        setFocusedField(DeskPlanDraft::Field::waterInterval);
        return;
    }
    if (plan_->state().water && plan_->state().water->minutes == *minutes)
        return;
    if (!plan_->setWater(*minutes, now()))
        return;
    draft_->setWaterMinutes(QString::number(*minutes));
    setWaterError({});
}

void DeskPlanPage::turnOffWater()
{
    if (plan_ && plan_->setWater(std::nullopt, now()))
        setWaterError({});
}

QVariantList DeskPlanPage::countdowns() const
{
    QVariantList rows;
    if (!plan_)
        return rows;
    for (const DeskCountdown& countdown : DeskPlanLists::countdowns(plan_->state().countdowns))
        rows.append(QVariantMap{
            {QStringLiteral("id"), countdown.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("title"), countdown.title},
            {QStringLiteral("deadline"), double(countdown.deadline.toDateTime().toMSecsSinceEpoch())}});
    return rows;
}

QVariantMap DeskPlanPage::countdownTime(double deadlineMs, double nowMs)
{
    const qint64 left =
        DeskPlanLists::remaining(DeskDate::fromSecondsSince1970(deadlineMs / 1000),
                                 QDateTime::fromMSecsSinceEpoch(qint64(nowMs), QTimeZone::utc()));
    if (left <= 0)
        return {{QStringLiteral("running"), false},
                {QStringLiteral("text"), QStringLiteral("已结束")},
                {QStringLiteral("accessible"), QStringLiteral("已结束")}};
    const QString text = DeskPlanNumbers::timeLabel(left);
    return {{QStringLiteral("running"), true},
            {QStringLiteral("text"), text},
            {QStringLiteral("accessible"), QStringLiteral("剩余 ") + text}};
}

void DeskPlanPage::addTimer()
{
    if (!plan_ || !draft_)
        return;
    const std::optional<qint64> minutes = DeskPlanNumbers::number(draft_->minutes());
    if (!minutes || *minutes < 1 || *minutes > 10080) {
        setTimerError(minutesMessage());
        setFocusedField(DeskPlanDraft::Field::timerMinutes);
        return;
    }
    const QString name = draft_->timerName().trimmed();
    const QString title = name.isEmpty() ? QStringLiteral("%1 分钟倒计时").arg(*minutes) : name;
    if (!plan_->startTimer(title, *minutes, now()))
        return;
    draft_->setTimerName({});
    setTimerError({});
}

void DeskPlanPage::stopTimer(const QString& id)
{
    if (!plan_)
        return;
    for (const DeskCountdown& countdown : plan_->state().countdowns) {
        if (countdown.id != QUuid(id))
            continue;
        if (DeskPlanLists::remaining(countdown.deadline, now()) > 0)
            ask(countdown);
        else
            plan_->removeTimer(countdown.id);
        return;
    }
}
