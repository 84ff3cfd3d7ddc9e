// SPDX-License-Identifier: GPL-3.0-or-later
#include "agents/model/DeskCodexStore.h"

#include "agents/model/DeskAgentDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBoundaryFinder>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Row = DeskAgentDatabase::Row;
using Value = DeskAgentDatabase::Value;

// Lists threads from two SQLite databases and judges from the tail of a thread's log whether its
// running turn waits for the user. read() joins the ids found by recentSql with the tracked ones,
// then looks up each id's thread row in the state database and its latest turn in the history
// database. Only a turn in progress with a log path goes on to waitingInRollout(). A failed query
// makes the whole read give none, while a missing row just leaves that thread out. rolloutCache
// carries verdicts from one read to the next without a lock, so reads must not overlap.
const QString recentSql = QStringLiteral(
    "SELECT id FROM threads\n"
    "WHERE archived = 0 AND updated_at_ms >= ?\n"
    "    AND (thread_source = 'user' OR (thread_source IS NULL AND source IN ('vscode', 'cli', 'exec')))\n"
    "ORDER BY updated_at_ms DESC LIMIT 128");

// NULLIF turns an empty name into NULL so that COALESCE moves on to the title. The LEFT JOIN keeps
// a thread that has no read receipt; its last two columns are then NULL.
const QString threadSql =
    QStringLiteral("SELECT COALESCE(NULLIF(t.name, ''), NULLIF(t.title, '')), t.rollout_path,\n"
                   "       r.first_unread_turn, r.last_published_turn\n"
                   "FROM threads t LEFT JOIN thread_read_receipts r ON r.thread_id = t.id\n"
                   "WHERE t.id = ? AND t.archived = 0");

// A turn whose root is another turn is passed over, so the row is the latest top-level turn even
// when a nested one was recorded after it.
const QString turnSql =
    QStringLiteral("SELECT turn_id, status, started_at, completed_at FROM thread_turns\n"
                   "WHERE thread_id = ? AND (root_turn_id IS NULL OR root_turn_id = turn_id)\n"
                   "ORDER BY rollout_ordinal DESC LIMIT 1");

// Filled by column position from threadSql, so the order of the fields and of the selected columns
// must change together.
struct ThreadRow {
    std::optional<QString> title, rolloutPath, unread, published;
};

struct TurnRow {
    QString turn, status;
    double started = 0, completed = 0;
};

// White space runs become single spaces; at most 140 user-perceived characters; else the fallback.
QString cleanTitle(const std::optional<QString>& raw)
{
    QStringList words;
    if (raw) {
        QString word;
        for (const QChar c : *raw) {
            if (c.isSpace()) {
                // The exchange hands over the finished word and leaves an empty one, so further
                // spaces add nothing: "a", three spaces and "b" give two words.
                if (!word.isEmpty())
                    words.append(std::exchange(word, QString()));
            } else {
                word.append(c);
            }
        }
        // The last word has no space after it to push it into the list.
        if (!word.isEmpty())
            words.append(word);
    }
    const QString joined = words.join(u' ');
    if (joined.isEmpty())
        return QStringLiteral("Codex 会话");
    // Counting grapheme boundaries keeps a character made of several code units whole when the
    // title is cut.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, joined);
    int count = 0;
    while (graphemes.toNextBoundary() != -1) {
        // The first boundary found is the end of the first character, so the 140th is the end of
        // the 140th. position() counts UTF-16 units, as left() expects.
        if (++count == 140)
            return joined.left(graphemes.position());
    }
    return joined;
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

QString DeskCodexStore::defaultHome()
{
    const QString configured = qEnvironmentVariable("CODEX_HOME");
    if (configured.startsWith(u'/'))
        return configured;
    return QDir::homePath() + QStringLiteral("/.codex");
}

DeskCodexStore::DeskCodexStore(const QString& home) : homeFolder(home) {}

std::optional<QList<DeskCodexStore::Thread>> DeskCodexStore::read(const QSet<QUuid>& tracked, double since)
{
    const QDir folder(homeFolder);
    const auto state = DeskAgentDatabase::open(folder.filePath(QStringLiteral("state_5.sqlite")));
    const auto history = DeskAgentDatabase::open(folder.filePath(QStringLiteral("thread_history_1.sqlite")));
    if (!state || !history)
        return std::nullopt;

    // The column holds milliseconds and `since` seconds: 12.5 becomes 12500.
    const auto recent = state->query<QUuid>(recentSql, {Value::integer(static_cast<qint64>(since * 1000))},
                                            [](const Row& row) -> std::optional<QUuid> {
                                                const auto text = row.text(0);
                                                const QUuid id = text ? QUuid::fromString(*text) : QUuid();
                                                return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
                                            });
    if (!recent)
        return std::nullopt;

    // Tracked threads stay in the result even when they are older than `since` or beyond the 128
    // recent ones; the set makes sure that an id in both groups is looked up once.
    QSet<QUuid> ids = tracked;
    for (const QUuid& id : *recent)
        ids.insert(id);

    QList<Thread> threads;
    QSet<QUuid> inProgress;
    for (const QUuid& id : std::as_const(ids)) {
        const QString text = id.toString(QUuid::WithoutBraces).toLower();
        const auto threadRows = state->query<ThreadRow>(threadSql, {Value::text(text)}, [](const Row& row) {
            return std::optional<ThreadRow>(ThreadRow{row.text(0), row.text(1), row.text(2), row.text(3)});
        });
        if (!threadRows)
            return std::nullopt;
        // An archived or deleted thread has no row here, so it drops out even if it is tracked.
        if (threadRows->isEmpty())
            continue;
        const ThreadRow& thread = threadRows->first();

        const auto turns = history->query<TurnRow>(
            turnSql, {Value::text(text)}, [](const Row& row) -> std::optional<TurnRow> {
                auto turn = row.text(0);
                auto status = row.text(1);
                if (!turn || !status)
                    return std::nullopt;
                return TurnRow{*turn, *status, row.seconds(2), row.seconds(3)};
            });
        if (!turns)
            return std::nullopt;
        if (turns->isEmpty())
            continue;
        const TurnRow& turn = turns->first();

        bool waiting = false;
        if (turn.status == QLatin1String("inProgress") && thread.rolloutPath) {
            // Marks the thread's cached verdict as still needed for the clean-up after the loop.
            inProgress.insert(id);
            waiting = waitingInRollout(id, turn.turn, *thread.rolloutPath);
        }
        threads.append(Thread{id, cleanTitle(thread.title), turn.turn, turn.status, turn.started,
                              std::max(turn.started, turn.completed), thread.unread, thread.published,
                              waiting});
    }

    // Verdicts of threads without a running turn are dropped, which keeps the cache from growing.
    // The early returns above skip this step, so a failed read leaves the cache entries in place.
    for (auto it = rolloutCache.begin(); it != rolloutCache.end();) {
        if (inProgress.contains(it.key()))
            ++it;
        else
            it = rolloutCache.erase(it);
    }
    // The set yields ids in no fixed order, so newest first comes from this sort alone; the ORDER
    // BY in recentSql only decides which 128 ids are picked.
    std::stable_sort(threads.begin(), threads.end(),
                     [](const Thread& a, const Thread& b) { return a.time > b.time; });
    return threads;
}

// Scans the log's tail from the newest line back, so an answer is met before the request it
// belongs to. Whatever stops the log from being read gives false without storing a verdict, and
// the next read tries again.
bool DeskCodexStore::waitingInRollout(const QUuid& id, const QString& turn, const QString& path)
{
    // Only regular files below the sessions folder, after resolving links; a relative path names nothing.
    if (!QDir::isAbsolutePath(path))
        return false;
    const QString sessions =
        QFileInfo(QDir(homeFolder).filePath(QStringLiteral("sessions"))).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist. The added slash keeps a sibling
    // such as "sessions-old" from passing as a folder below "sessions".
    if (sessions.isEmpty() || file.isEmpty() || !file.startsWith(sessions + u'/'))
        return false;
    if (QFileInfo(file).suffix() != QLatin1String("jsonl"))
        return false;

    // Non-blocking, so a FIFO put there after the check cannot hold the reader.
    Descriptor log{
        ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)};
    struct stat info {};
    // The type is checked on the open descriptor, so it holds for the very file that is read, even
    // if the path has changed since.
    if (log.fd < 0 || ::fstat(log.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const off_t end = ::lseek(log.fd, 0, SEEK_END);
    if (end < 0)
        return false;
    const auto size = static_cast<quint64>(end);

    const auto cached = rolloutCache.constFind(id);
    // While the turn and the log's size are both unchanged, the earlier verdict stands and the
    // tail is not parsed again.
    if (cached != rolloutCache.cend() && cached->turn == turn && cached->size == size)
        return cached->waiting;

    // The window is 196608 bytes: a log of 200000 bytes is read from offset 3392, a smaller one
    // from 0.
    const qint64 start = end < rolloutWindow ? 0 : end - rolloutWindow;
    QByteArray window(static_cast<qsizetype>(end - start), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < window.size()) {
        // pread() may return fewer bytes than asked for, hence the loop.
        const ssize_t n =
            ::pread(log.fd, window.data() + filled, size_t(window.size() - filled), start + filled);
        if (n < 0)
            return false;
        if (n == 0)
            break; // the log shrank under us
        filled += n;
    }
    if (filled == 0)
        return false;
    // The buffer was not initialized, so the bytes after `filled` must go before it is parsed.
    window.truncate(filled);

    QList<QByteArray> lines = window.split('\n');
    lines.removeAll(QByteArray());
    // At exactly the window's size the read starts at 0 and the first line is whole, so only a
    // larger log loses it.
    if (end > rolloutWindow && !lines.isEmpty())
        lines.removeFirst(); // may be cut

    bool waiting = false;
    QSet<QString> answered;
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        // A line that does not parse, such as a last one still being written, gives an empty
        // object and is passed over for want of a payload.
        const QJsonDocument document = QJsonDocument::fromJson(*line);
        const QJsonObject entry = document.object();
        const QJsonValue payloadValue = entry.value(QLatin1String("payload"));
        if (!payloadValue.isObject())
            continue;
        const QJsonObject payload = payloadValue.toObject();
        const QJsonValue kindValue = payload.value(QLatin1String("type"));
        if (!kindValue.isString())
            continue;
        const QString kind = kindValue.toString();
        const QString type = entry.value(QLatin1String("type")).toString();
        // A turn started or ended here, so older lines cannot hold an open request of the current
        // turn.
        if (type == QLatin1String("event_msg") &&
            (kind == QLatin1String("task_started") || kind == QLatin1String("task_complete") ||
             kind == QLatin1String("turn_aborted")))
            break;
        if (type != QLatin1String("response_item"))
            continue;
        const QJsonValue call = payload.value(QLatin1String("call_id"));
        if (!call.isString())
            continue;
        if (kind == QLatin1String("function_call_output") ||
            kind == QLatin1String("custom_tool_call_output")) {
            answered.insert(call.toString());
        } else if (kind == QLatin1String("function_call") &&
                   payload.value(QLatin1String("name")).toString() == QLatin1String("request_user_input")) {
            // This request is settled, but an older one of the same turn may still be open, so the
            // scan goes on.
            if (answered.contains(call.toString()))
                continue;
            waiting = true;
            break;
        }
    }
    // A negative verdict is stored too, which spares idle logs a new scan.
    rolloutCache.insert(id, Verdict{turn, size, waiting});
    return waiting;
}
