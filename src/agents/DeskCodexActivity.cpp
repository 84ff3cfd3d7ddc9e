// SPDX-License-Identifier: GPL-3.0-or-later
#include "agents/DeskCodexActivity.h"

#include "agents/model/DeskAgentSource.h"
#include "platform/Clock.h"
#include "platform/JsonBytes.h"
#include "platform/Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Combines the threads read from a DeskCodexStore with the latest hook event of each thread into a
// sorted list of notices. poll checks the link, then starts a read on a worker thread; finish
// takes the rows back on this object's thread, and reconcile rebuilds `current` and the history in
// `marks`. receive stores an event and lifts the wait before the next read, while acknowledge adds
// a read mark and reconciles with the rows already held. `refresh` holds the number of the awaited
// read, so at most one is awaited at a time.
constexpr int historyBound = 256;

QString upper(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// A hyphenated UUID of 36 characters, either case.
std::optional<QUuid> uuid(const QJsonValue& value)
{
    if (!value.isString() || value.toString().size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(value.toString());
    // fromString answers null for text it cannot parse, so a null result counts only when the text
    // is the all-zero UUID itself.
    return id.isNull() && value.toString() != QUuid().toString(QUuid::WithoutBraces)
               ? std::nullopt
               : std::optional<QUuid>(id);
}

const SystemClock systemClock;

} // namespace

QByteArray DeskCodexActivity::History::encoded() const
{
    QJsonArray trackedIds;
    for (const QUuid& id : tracked)
        trackedIds.append(upper(id));
    // Marks are written flat, thread then turn: A read at t1 and B at t2 give [A, t1, B, t2].
    // decode relies on this pairing.
    QJsonArray readMarks;
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        readMarks.append(upper(it.key()));
        readMarks.append(it.value());
    }
    return JsonBytes::write(QJsonDocument(QJsonObject{{QStringLiteral("tracked"), trackedIds},
                                                      {QStringLiteral("read"), readMarks}}),
                            QJsonDocument::Compact);
}

std::optional<DeskCodexActivity::History> DeskCodexActivity::History::decode(const QByteArray& data)
{
    // Unreadable JSON gives an empty object, whose missing values fail the array test below.
    // Decoding is all or nothing: one bad id, an odd count or a turn that is not a string rejects
    // the whole history.
    const QJsonObject object = QJsonDocument::fromJson(data).object();
    const QJsonValue trackedValue = object.value(QLatin1String("tracked"));
    const QJsonValue readValue = object.value(QLatin1String("read"));
    if (!trackedValue.isArray() || !readValue.isArray())
        return std::nullopt;
    History history;
    for (const QJsonValue& value : trackedValue.toArray()) {
        const auto id = uuid(value);
        if (!id)
            return std::nullopt;
        history.tracked.insert(*id);
    }
    const QJsonArray marks = readValue.toArray();
    if (marks.size() % 2 != 0)
        return std::nullopt;
    for (qsizetype i = 0; i < marks.size(); i += 2) {
        const auto id = uuid(marks[i]);
        if (!id || !marks[i + 1].isString())
            return std::nullopt;
        history.read.insert(*id, marks[i + 1].toString());
    }
    return history;
}

DeskCodexActivity::DeskCodexActivity(Preferences* defaults, QObject* parent)
    : DeskCodexActivity(defaults, codexLink(), std::make_shared<DeskCodexStore>(), &systemClock, parent)
{
}

DeskCodexActivity::DeskCodexActivity(Preferences* defaults, LinkCheck linkCheck,
                                     std::shared_ptr<DeskCodexStore> store, const Clock* clock,
                                     QObject* parent)
    : QObject(parent), defaults(defaults), linkCheck(std::move(linkCheck)), store(std::move(store)),
      clock(clock)
{
    // With one thread, a read started after a cancelled one waits for it instead of using the
    // store at the same time. The negative expiry keeps the thread between reads.
    worker.setMaxThreadCount(1);
    worker.setExpiryTimeout(-1);
    enabledAt = now();
    if (defaults && defaults->contains(historyKey)) {
        const auto stored = defaults->data(historyKey);
        if (const auto history = stored ? History::decode(*stored) : std::nullopt)
            marks = *history;
        else
            defaults->keepUnreadable(historyKey);
    }
}

DeskCodexActivity::~DeskCodexActivity()
{
    // Its result is posted to this object; the posting ends before the object does.
    worker.waitForDone();
}

DeskCodexActivity::LinkCheck DeskCodexActivity::codexLink()
{
    // The link is looked up once and captured; later calls ask it again whether the hooks are
    // enabled. Without a link the answer is a plain false, which poll takes as "not installed" and
    // not as an error.
    std::optional<DeskAgentLink> link;
    for (const DeskAgentSource& source : DeskAgentSource::all()) {
        if (source.id == QLatin1String("codex")) {
            link = DeskAgentLink::current(source);
            break;
        }
    }
    return [link]() -> std::variant<bool, DeskAgentLink::ConfigError> {
        if (!link)
            return false;
        return link->isEnabled();
    };
}

double DeskCodexActivity::now() const
{
    return double(clock->now().toMSecsSinceEpoch()) / 1000.0;
}

QList<DeskAgentNotice> DeskCodexActivity::reminders() const
{
    QList<DeskAgentNotice> list;
    list.reserve(current.size());
    for (const DeskCodexNotice& notice : current)
        list.append(notice.reminder());
    return list;
}

void DeskCodexActivity::poll(double at, const Changed& changed)
{
    if (at >= nextConfigCheck) {
        nextConfigCheck = at + 1;
        // A configuration that cannot be read (half written, say) leaves everything as it was: only a
        // successful read saying the hooks are gone clears the history.
        const auto answer = linkCheck ? linkCheck() : std::variant<bool, DeskAgentLink::ConfigError>(false);
        // get_if gives null for an error, so neither `enabled` nor the history is touched then.
        if (const bool* installed = std::get_if<bool>(&answer); installed && enabled != *installed) {
            enabled = *installed;
            enabledAt = now();
            if (*installed) {
                // Lets the read below start in this same call.
                nextRead = 0;
            } else {
                // Cancels the awaited read: its result still arrives, but finish finds no matching
                // number and drops it.
                refresh.reset();
                hooks.clear();
                rows.clear();
                save(History());
                if (!current.isEmpty()) {
                    current.clear();
                    if (changed)
                        changed({});
                }
            }
        }
    }

    // While a read is awaited no other starts, however long it takes.
    if (enabled != true || at < nextRead || refresh)
        return;
    nextRead = at + 0.65;
    const double wallNow = now();
    // Hook events age by the wall clock, not by `at`.
    for (auto it = hooks.begin(); it != hooks.end();) {
        if (it->time + it->lifetime() > wallNow)
            ++it;
        else
            it = hooks.erase(it);
    }
    // The reader is given both the threads listed last time and those with a live hook event.
    QSet<QUuid> tracked = marks.tracked;
    for (auto it = hooks.cbegin(); it != hooks.cend(); ++it)
        tracked.insert(it.key());
    // Two seconds of slack: with hooks enabled at 1000, activity from 998 on counts. receive and
    // reconcile use the same bound.
    const double since = enabledAt - 2;
    const quint64 generation = ++generations;
    refresh = generation;
    // The worker gets copies of all it reads and uses `this` just as the target of the posted
    // call. The queued call runs finish on this object's thread, so the members need no lock.
    worker.start([this, reader = store, tracked, since, generation, changed] {
        auto result = reader->read(tracked, since);
        QMetaObject::invokeMethod(
            this,
            [this, generation, result = std::move(result), changed] { finish(generation, result, changed); },
            Qt::QueuedConnection);
    });
}

void DeskCodexActivity::finish(quint64 generation, const std::optional<QList<DeskCodexStore::Thread>>& result,
                               const Changed& changed)
{
    // If read 4 was cancelled and read 5 is awaited, the result of 4 is dropped and 5 stays
    // awaited.
    if (refresh != generation)
        return; // cancelled
    refresh.reset();
    // A failed read keeps the earlier rows; reconciling still matters, since hook events may have
    // come or expired.
    if (result)
        rows = *result;
    reconcile(changed);
}

void DeskCodexActivity::receive(const DeskAgentEvent& event)
{
    if (enabled != true || !event.threadID || event.time < enabledAt - 2)
        return;
    // Replaces the thread's earlier event without comparing times, so events must be handed in
    // oldest first.
    hooks.insert(*event.threadID, event);
    nextRead = 0;
}

void DeskCodexActivity::reconcile(const Changed& changed)
{
    const double since = enabledAt - 2;
    const QString inProgress = QStringLiteral("inProgress");
    QList<DeskCodexNotice> list;
    for (const DeskCodexStore::Thread& row : std::as_const(rows)) {
        const auto hook = hooks.constFind(row.id);
        const DeskAgentEvent* ev = hook == hooks.cend() ? nullptr : &*hook;
        // Old threads stay out unless they moved since the hooks were enabled, were listed before
        // or have a hook event.
        const bool active = row.time >= since || marks.tracked.contains(row.id) || ev;
        const auto notice = [&](const QString& turn, DeskAgentStatus status, double time) {
            list.append(DeskCodexNotice{row.id, turn, row.title, status, time});
        };
        // The hook may know of a new turn before the store does. With a row from time 100, a
        // working event at 101.5 for another turn, or for none named, shows as working; one at
        // 100.8 does not.
        if (ev && ev->status == QLatin1String("working") && ev->time > row.time + 1 &&
            (!ev->turnID || *ev->turnID != row.turn) && row.state != inProgress) {
            notice(ev->turnID.value_or(row.turn), DeskAgentStatus::working, ev->time);
        } else if (row.state == inProgress) {
            if (!active)
                continue;
            // A waiting event counts for the running turn alone: it must name that turn or none,
            // and must not be older than the turn's start.
            const bool waitingHook = ev && ev->status == QLatin1String("waiting") &&
                                     (!ev->turnID || *ev->turnID == row.turn) && ev->time >= row.started;
            notice(row.turn,
                   row.waitingForInput || waitingHook ? DeskAgentStatus::waiting : DeskAgentStatus::working,
                   row.time);
        } else if (marks.read.value(row.id) == row.turn && marks.read.contains(row.id)) {
            // The mark names this very turn, so a later turn of the thread is listed again.
            continue;
        } else if (!active) {
            continue;
        } else if (row.state == QLatin1String("failed") && !(!row.unread && row.published == row.turn)) {
            // A failed turn is passed over here only when it is no longer unread and is also the
            // published one.
            notice(row.turn, DeskAgentStatus::failed, row.time);
        } else if (row.unread) {
            notice(row.turn, DeskAgentStatus::done, row.time);
        }
    }

    // Higher status first, then the more recent, then the id, so that ties keep a fixed order and
    // do not look like a change below.
    std::stable_sort(list.begin(), list.end(), [](const DeskCodexNotice& a, const DeskCodexNotice& b) {
        if (rawValue(a.status) != rawValue(b.status))
            return rawValue(a.status) > rawValue(b.status);
        if (a.time != b.time)
            return a.time > b.time;
        return upper(a.thread) < upper(b.thread);
    });

    // The list is sorted by now, so the bound keeps the 256 most urgent threads.
    History next;
    for (qsizetype i = 0; i < list.size() && i < historyBound; ++i)
        next.tracked.insert(list[i].thread);
    QHash<QUuid, const DeskCodexStore::Thread*> byThread;
    for (const DeskCodexStore::Thread& row : std::as_const(rows))
        byThread.insert(row.id, &row);
    for (auto it = marks.read.cbegin(); it != marks.read.cend(); ++it) {
        const DeskCodexStore::Thread* row = byThread.value(it.key());
        // A mark stays while its thread has no row, or while the turn could still be listed. It
        // goes once the thread has another turn, or once the row itself is no longer unread and
        // has that turn published.
        const bool keep = !row || (row->turn == it.value() &&
                                   (row->unread || !row->published || *row->published != it.value()));
        if (keep)
            next.read.insert(it.key(), it.value());
    }
    // Above 256 marks, those outside the first 256 rows go, including marks of threads without a
    // row.
    if (next.read.size() > historyBound) {
        QSet<QUuid> recent;
        for (qsizetype i = 0; i < rows.size() && i < historyBound; ++i)
            recent.insert(rows[i].id);
        for (auto it = next.read.begin(); it != next.read.end();) {
            if (recent.contains(it.key()))
                ++it;
            else
                it = next.read.erase(it);
        }
    }
    // Saved before the callback, so a handler that calls acknowledge starts from the new marks.
    save(next);

    if (list != current) {
        current = list;
        if (changed)
            changed(reminders());
    }
}

void DeskCodexActivity::acknowledge(const DeskCodexNotice& notice, const Changed& changed)
{
    const QString key = notice.key();
    const bool listed = std::any_of(current.cbegin(), current.cend(),
                                    [&](const DeskCodexNotice& shown) { return shown.key() == key; });
    // Working and waiting turns cannot be marked read, nor can a notice that has left the list.
    if (!listed || (notice.status != DeskAgentStatus::done && notice.status != DeskAgentStatus::failed))
        return;
    History next = marks;
    next.read.insert(notice.thread, notice.turn);
    save(next);
    reconcile(changed);
}

void DeskCodexActivity::save(const History& history)
{
    // reconcile saves after each read, so this test spares the preferences a write when nothing
    // changed.
    if (history == marks)
        return;
    marks = history;
    if (defaults)
        defaults->set(historyKey, marks.encoded());
}
