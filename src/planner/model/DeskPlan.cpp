// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskPlan.h"

#include "planner/model/DeskPlanMessages.h"
#include "planner/model/DeskQuickEntry.h"

#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace {

const SystemClock systemClock;

DeskDate later(const DeskDate& date, double seconds)
{
    return {date.seconds + seconds};
}

std::optional<DeskDate> dateOf(const std::optional<QDateTime>& time)
{
    return time ? std::optional(DeskDate::fromDateTime(*time)) : std::nullopt;
}

// Two due dates name the same instant to the millisecond, the precision the callers' dates carry.
bool sameDue(const std::optional<DeskDate>& stored, const std::optional<QDateTime>& given)
{
    if (!stored || !given)
        return !stored && !given;
    // Both sides are compared as instants in UTC, so the same moment given in another time zone is
    // no change.
    return stored->toDateTime() == given->toUTC();
}

DeskRepeat repeatOf(const DeskPlanItem& item)
{
    DeskRepeat repeat;
    if (item.due)
        repeat.due = item.due->toDateTime();
    repeat.repeatDays = item.repeatDays;
    repeat.repeatHour = item.repeatHour;
    repeat.repeatMinute = item.repeatMinute;
    return repeat;
}

// Whether the due pass changed what it may change: acknowledgements and the water schedule.
bool passChanged(const DeskPlanState& before, const DeskPlanState& after)
{
    // Pairs the entries by position, so it holds only for a pass that keeps the length and order
    // of both lists.
    for (qsizetype i = 0; i < after.items.size(); ++i) {
        if (after.items[i].acknowledged != before.items[i].acknowledged)
            return true;
    }
    for (qsizetype i = 0; i < after.countdowns.size(); ++i) {
        if (after.countdowns[i].acknowledged != before.countdowns[i].acknowledged)
            return true;
    }
    return after.water != before.water;
}

bool inRange(qint64 value, qint64 low, qint64 high)
{
    return value >= low && value <= high;
}

// The first to-do with that id that `accept` takes, in `items`.
template <typename Accept> DeskPlanItem* findItem(QList<DeskPlanItem>& items, const QUuid& id, Accept accept)
{
    // The pointer leads into `items` and is lost once the list grows or shrinks. Iterating a
    // non-const list detaches it first, so writing through the pointer changes the caller's copy
    // and not the state it was copied from.
    for (DeskPlanItem& item : items) {
        if (item.id == id && accept(item))
            return &item;
    }
    return nullptr;
}

bool isOpen(const DeskPlanItem& item)
{
    return !item.completedAt;
}

} // namespace

DeskPlan::DeskPlan(QObject* parent) : DeskPlan(defaultFile(), parent) {}

DeskPlan::DeskPlan(const std::optional<QString>& file, QObject* parent)
    : DeskPlan(file, systemClock, nullptr, parent)
{
}

// The other constructors end here. It loads the plan but arms no timer: the first reconcile(),
// called directly or through a change, does that.
DeskPlan::DeskPlan(const std::optional<QString>& file, const Clock& clock,
                   std::unique_ptr<DeskPlanTimer> timer, QObject* parent)
    : QObject(parent), file_(file.value_or(QString())), clock(clock),
      timer(timer ? std::move(timer) : std::make_unique<DeskPlanQtTimer>())
{
    const DeskPlanFiles::Opened opened = DeskPlanFiles::open(file_);
    fileLock = opened.lock;
    if (fileLock < 0) {
        readFailed_ = true;
        error_ = DeskPlanMessages::lock;
        return;
    }
    const DeskPlanFiles::ReadResult& read = opened.read;
    // A missing file leaves the default state, which may be saved; one that cannot be decoded sets
    // readFailed_, so persist() never overwrites it.
    if (read.missing)
        return;
    if (read.bytes) {
        if (std::optional<DeskPlanState> decoded = DeskPlanState::decode(*read.bytes)) {
            state_ = std::move(*decoded);
            return;
        }
    }
    readFailed_ = true;
    error_ = DeskPlanMessages::read;
}

DeskPlan::~DeskPlan()
{
    // The timer's callback captures `this`, so it goes before anything that it could use.
    timer.reset();
    delete memos_; // releases its lock before ours
    if (fileLock >= 0)
        ::close(fileLock);
}

// Makes `next` the state only once it is on disk, so memory and file agree after a failure. It
// does not look at the timer: commit() adds that, while reconcile() calls this directly, as
// commit() would lead back into it.
bool DeskPlan::persist(const DeskPlanState& next)
{
    if (readFailed_)
        return false;
    if (!DeskPlanFiles::holdsLock(fileLock, file_)) {
        // The lock file was deleted or replaced: another instance may hold the new one.
        readFailed_ = true;
        // Nothing here clears readFailed_ again, so this plan saves no more, even if the lock file
        // comes back.
        setError(DeskPlanMessages::lock);
        return false;
    }
    const std::optional<QByteArray> bytes = next.encoded();
    // A state that cannot be encoded is reported like a failed write, and the file is left alone.
    if (!bytes || !DeskPlanFiles::writeAtomically(file_, *bytes, writeBytes)) {
        setError(DeskPlanMessages::save);
        return false;
    }
    state_ = next;
    emit stateChanged();
    setError(std::nullopt);
    return true;
}

// The unacknowledged countdown with the earliest deadline; of two equal ones, the first in the
// list.
std::optional<DeskCountdown> DeskPlan::nextTimer() const
{
    const DeskCountdown* first = nullptr;
    for (const DeskCountdown& countdown : state_.countdowns) {
        if (!countdown.acknowledged && (!first || countdown.deadline < first->deadline))
            first = &countdown;
    }
    return first ? std::optional(*first) : std::nullopt;
}

// Made on first use, so the memo file is locked only when somebody asks for the memos. It lies in
// the plan's own directory. The store has no parent and is deleted by the destructor.
DeskMemos& DeskPlan::memos()
{
    if (!memos_) {
        const QString file =
            file_.isEmpty() ? QString() : QFileInfo(file_).absolutePath() + QStringLiteral("/Memos.json");
        memos_ = new DeskMemos(file);
    }
    return *memos_;
}

void DeskPlan::setError(const std::optional<QString>& message)
{
    if (error_ == message)
        return;
    error_ = message;
    emit errorChanged();
}

// Returns false so that a caller can report the message and give up in one statement.
bool DeskPlan::refuse(const QString& message)
{
    setError(message);
    return false;
}

QDateTime DeskPlan::now() const
{
    return clock.now();
}

// The way for a user's change: any of them may move the next reminder, so the timer is set anew.
// After a failed save the timer armed before stays as it is.
bool DeskPlan::commit(const DeskPlanState& next)
{
    if (!persist(next))
        return false;
    reconcile();
    return true;
}

// Runs the due pass on a copy of the state, saves what it changed, announces the notices and arms
// the timer for whatever comes next. The old wake-up is dropped first, so an early return leaves
// none armed, except after a failed save, which arms a retry.
void DeskPlan::reconcile(const QDateTime& at)
{
    timer->disarm();
    if (readFailed_)
        return;
    const QDateTime when = valid(at);
    DeskPlanState next = state_;
    // Quiet or suspended, the pass still runs, but nothing may be shown. Without gates_ everything
    // may.
    DeskPlanGate gate = DeskPlanGate::never;
    bool water = false;
    if (!next.quiet && !suspended_) {
        gate = gates_ ? gates_->timedGate() : DeskPlanGate::now;
        water = !gates_ || gates_->waterGate();
    }
    const QList<DeskPlanNotice> notices = DeskPlanRules::takeDue(next, when, gate, water);
    // Saved before anything is announced. If that fails, state_ still has the reminders
    // unacknowledged and the retry takes them again; announced first, they would be repeated at
    // each retry.
    if (passChanged(state_, next) && !persist(next)) {
        schedule(writeRetry);
        return;
    }
    if (!notices.isEmpty())
        emit noticesDue(notices);

    // The next wake-up; a reminder the gate held back is looked at again shortly.
    const DeskDate passed = DeskDate::fromDateTime(when);
    const DeskDate retry = later(passed, DeskPlanRules::gateRetry);
    std::optional<DeskDate> wakeUp;
    const auto consider = [&](const DeskDate& time) {
        // A time that has passed and is still open would give a wait of zero or less, so it is
        // replaced by the retry time.
        const DeskDate wake = time <= passed ? retry : time;
        if (!wakeUp || wake < *wakeUp)
            wakeUp = wake;
    };
    // From here state_ already holds the result of the pass. A water reminder that is pending sets
    // no wake-up: it waits for confirmWater() or deferWater().
    if (state_.water && !state_.water->pendingSince)
        consider(state_.water->nextDue);
    for (const DeskPlanItem& item : std::as_const(state_.items)) {
        if (const std::optional<DeskDate> reminder = item.reminder())
            consider(*reminder);
    }
    for (const DeskCountdown& countdown : std::as_const(state_.countdowns)) {
        if (!countdown.acknowledged)
            consider(countdown.deadline);
    }
    if (!wakeUp)
        return;
    // Measured from the clock and not from `when`, which the caller may have chosen. The lower
    // bound keeps a moment that has just passed from giving a negative wait.
    const double seconds = wakeUp->secondsSince1970() - double(now().toMSecsSinceEpoch()) / 1000;
    schedule(std::max(seconds, shortestWait));
}

void DeskPlan::schedule(double seconds)
{
    // A wait longer than longestWait is cut into stages: the timer fires early, the pass finds
    // nothing due and arms the rest.
    const double interval = std::min(seconds, longestWait);
    // A tenth of the wait, half a second at most: 2 seconds allow 0.2, a minute allows 0.5.
    const double tolerance = std::min(0.5, 0.1 * seconds);
    timer->arm(interval, tolerance, [this] { reconcile(); });
}

void DeskPlan::suspend(bool suspended)
{
    if (suspended_ && !suspended)
        reconcile(); // still suspended: what fell due meanwhile is taken silently
    // On resuming this is the second pass, now under the normal gates; on suspending it is the
    // only one, with the gate shut.
    suspended_ = suspended;
    reconcile();
}

void DeskPlan::toggleQuiet()
{
    DeskPlanState next = state_;
    // What is due at this moment is taken silently before the switch, so leaving quiet does not
    // set off a burst of old reminders. Both changes are saved together or not at all.
    DeskPlanRules::takeDue(next, now(), DeskPlanGate::never, false);
    next.quiet = !next.quiet;
    if (!persist(next))
        return;
    reconcile();
    emit quietChanged();
}

// Adds an item without `id`, else edits the one it names. Input is checked before the state is
// copied, and a refusal sets its message; an unknown id returns false without one.
bool DeskPlan::saveItem(const std::optional<QUuid>& id, const QString& title, const QString& link,
                        const std::optional<QDateTime>& due, const std::optional<qint64>& repeatDays)
{
    const QString trimmedTitle = title.trimmed();
    const QString trimmedLink = link.trimmed();
    if (trimmedTitle.isEmpty())
        return refuse(DeskPlanMessages::title);
    if (!trimmedLink.isEmpty() && !DeskPlanRules::linkURL(trimmedLink))
        return refuse(DeskPlanMessages::link);
    if (repeatDays && !inRange(*repeatDays, 1, 365))
        return refuse(DeskPlanMessages::repeat);

    DeskPlanState next = state_;
    if (!id) {
        next.items.append(
            DeskPlanItem(QUuid::createUuid(), trimmedTitle, trimmedLink, dateOf(due), repeatDays));
        if (!commit(next))
            return false;
        // An item due now or earlier has already been through the pass inside commit(), so the
        // signal is for undated and future ones.
        const bool ahead = !due || *due > now();
        if (ahead && !state_.quiet)
            emit itemAdded();
        return true;
    }

    DeskPlanItem* found = findItem(next.items, *id, [](const DeskPlanItem&) { return true; });
    if (!found)
        return false;
    DeskPlanItem& item = *found;
    // Has to be worked out before item.due is overwritten, as the steps below depend on it.
    const bool dueChanged = !sameDue(item.due, due);
    if (dueChanged) {
        // A new due date is to be reminded of afresh, and a snooze of the old one no longer
        // applies.
        item.acknowledged = false;
        item.snoozedUntil.reset();
    }
    // The repeat time: kept while neither the due date nor repeating changes, cleared when the item no
    // longer repeats, else taken from the new due date.
    const bool repeatedBefore = item.repeatDays.has_value();
    const bool repeatsNow = repeatDays.has_value();
    if (!repeatsNow && (dueChanged || repeatedBefore)) {
        item.repeatHour.reset();
        item.repeatMinute.reset();
    } else if (repeatsNow && (dueChanged || !repeatedBefore)) {
        item.repeatHour.reset();
        item.repeatMinute.reset();
        if (due) {
            // The repeat time is local clock time: a due date at 10:30 UTC in a zone eight hours
            // ahead gives 18 and 30.
            const QTime local = due->toTimeZone(DeskPlanRules::currentZone()).time();
            item.repeatHour = local.hour();
            item.repeatMinute = local.minute();
        }
    }
    item.title = trimmedTitle;
    item.link = trimmedLink;
    // An equal date is not written back, since the stored seconds may be finer than the
    // milliseconds of the date passed in.
    if (dueChanged)
        item.due = dateOf(due);
    item.repeatDays = repeatDays;
    return commit(next);
}

// Text that is a link as a whole becomes an item titled with its host; other text is split into
// title and due date by quickEntry(). Both go through the checks of saveItem().
bool DeskPlan::capture(const QString& text, const QDateTime& at)
{
    const QString trimmed = text.trimmed();
    if (const std::optional<DeskWebLink> link = DeskPlanRules::linkURL(trimmed))
        return saveItem(std::nullopt, link->url.host(), trimmed, std::nullopt, std::nullopt);
    const DeskQuickEntry entry = DeskPlanRules::quickEntry(trimmed, valid(at), DeskPlanRules::currentZone());
    return saveItem(std::nullopt, entry.title, QString(), entry.due, std::nullopt);
}

// Closes an item that has no further occurrence. A repeating one stays open and moves on to its
// next date, so it never gets a completion time here.
bool DeskPlan::complete(const QUuid& id, const QDateTime& at)
{
    DeskPlanState next = state_;
    DeskPlanItem* item = findItem(next.items, id, isOpen);
    if (!item)
        return false;
    const QDateTime when = valid(at);
    const QTimeZone zone = DeskPlanRules::currentZone();
    const std::optional<QDateTime> following = DeskPlanRules::nextOccurrence(repeatOf(*item), when, zone);
    if (!following) {
        item->completedAt = DeskDate::fromDateTime(when);
        return commit(next);
    }
    // Read before item->due moves on, in the same zone that the next occurrence was worked out in.
    const std::optional<QTime> dueTime =
        item->due ? std::optional(item->due->toDateTime().toTimeZone(zone).time()) : std::nullopt;
    // Fixes the time of day for later repeats: the stored one, else that of the due date, else
    // 9:00. An item due at 18:30 without a stored time gets 18 and 30.
    item->repeatHour = item->repeatHour.value_or(dueTime ? dueTime->hour() : 9);
    item->repeatMinute = item->repeatMinute.value_or(dueTime ? dueTime->minute() : 0);
    item->due = DeskDate::fromDateTime(*following);
    item->snoozedUntil.reset();
    item->acknowledged = false;
    return commit(next);
}

bool DeskPlan::snooze(const QUuid& id, const QDateTime& at)
{
    DeskPlanState next = state_;
    DeskPlanItem* item = findItem(next.items, id, isOpen);
    if (!item)
        return false;
    // Ten minutes from `at`, not from the due date: an item due at 9:00 and snoozed at 9:07 comes
    // back at 9:17. The acknowledgement must go too, or the reminder would count as given.
    item->snoozedUntil = later(DeskDate::fromDateTime(valid(at)), 600);
    item->acknowledged = false;
    return commit(next);
}

bool DeskPlan::reopen(const QUuid& id)
{
    DeskPlanState next = state_;
    DeskPlanItem* item = findItem(next.items, id, [](const DeskPlanItem&) { return true; });
    if (!item)
        return false;
    // Only the completion is undone; due date, snooze and acknowledgement stay as they were.
    item->completedAt.reset();
    return commit(next);
}

bool DeskPlan::removeItem(const QUuid& id)
{
    DeskPlanState next = state_;
    // An id that is not there removes nothing and is no failure: the unchanged plan is saved and
    // the result is that of the save.
    next.items.removeIf([&](const DeskPlanItem& item) { return item.id == id; });
    return commit(next);
}

// A thought is an ordinary item without link or due date, told apart only by its flag.
// promoteThought() clears the flag and leaves the rest.
bool DeskPlan::parkThought(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    DeskPlanState next = state_;
    DeskPlanItem thought(QUuid::createUuid(), trimmed, QString());
    thought.parkedDuringFocus = true;
    next.items.append(thought);
    return commit(next);
}

bool DeskPlan::promoteThought(const QUuid& id)
{
    DeskPlanState next = state_;
    DeskPlanItem* thought =
        findItem(next.items, id, [](const DeskPlanItem& item) { return item.parkedDuringFocus == true; });
    if (!thought)
        return false;
    thought->parkedDuringFocus.reset();
    return commit(next);
}

// None switches the reminders off. Otherwise the count starts afresh from `at`, dropping a pending
// reminder: 45 minutes put the next one 2700 seconds later.
bool DeskPlan::setWater(const std::optional<qint64>& minutes, const QDateTime& at)
{
    if (minutes && !inRange(*minutes, 1, 10080))
        return refuse(DeskPlanMessages::water);
    DeskPlanState next = state_;
    if (minutes)
        next.water = DeskWaterSchedule{
            *minutes, later(DeskDate::fromDateTime(valid(at)), double(*minutes) * 60), std::nullopt};
    else
        next.water.reset();
    return commit(next);
}

bool DeskPlan::confirmWater(const QDateTime& at)
{
    if (!state_.water || !state_.water->pendingSince)
        return false;
    DeskPlanState next = state_;
    // The next interval runs from the confirmation, not from when the reminder fell due, so a late
    // answer shifts the whole schedule.
    const DeskDate when = DeskDate::fromDateTime(valid(at));
    next.water->pendingSince.reset();
    next.water->nextDue = later(when, double(next.water->minutes) * 60);
    next.lastWaterConfirmation = when;
    return commit(next);
}

bool DeskPlan::deferWater(const QDateTime& at)
{
    if (!state_.water || !state_.water->pendingSince)
        return false;
    DeskPlanState next = state_;
    next.water->pendingSince.reset();
    // Ten minutes for this once: the interval stays, and no confirmation is recorded.
    next.water->nextDue = later(DeskDate::fromDateTime(valid(at)), 600);
    return commit(next);
}

// Adds a countdown beside those already there; each has its own id, so names may repeat. 25
// minutes set the deadline 1500 seconds after `at`.
bool DeskPlan::startTimer(const QString& name, qint64 minutes, const QDateTime& at)
{
    const QString title = name.trimmed();
    if (title.isEmpty())
        return refuse(DeskPlanMessages::timerName);
    if (!inRange(minutes, 1, 10080))
        return refuse(DeskPlanMessages::minutes);
    DeskPlanState next = state_;
    next.countdowns.append(DeskCountdown(QUuid::createUuid(), title,
                                         later(DeskDate::fromDateTime(valid(at)), double(minutes) * 60)));
    return commit(next);
}

void DeskPlan::removeTimer(const QUuid& id)
{
    DeskPlanState next = state_;
    next.countdowns.removeIf([&](const DeskCountdown& countdown) { return countdown.id == id; });
    // With no result to return, a failed save shows only through the error.
    commit(next);
}

void DeskPlan::setInterruptFocus(bool interrupt)
{
    DeskPlanState next = state_;
    next.interruptFocus = interrupt;
    // Going through commit() runs a due pass at once, so a reminder held back until now is looked
    // at again under the new setting.
    commit(next);
}
