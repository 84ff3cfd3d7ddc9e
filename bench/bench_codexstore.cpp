// SPDX-License-Identifier: GPL-3.0-or-later
// One read of the Codex state: 10,000 threads in the state database, 128 of them recent and in progress
// with a session log each (1 MB, then 1 GB sparse), 256 older ones tracked. Wall time, bytes read by
// system calls and SQL statements of a read with an empty log cache and of one with the cache filled;
// then the monitor's main-thread time per tick while it reads.
#include "agents/DeskCodexActivity.h"
#include "agents/model/DeskCodexStore.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// The total runs for the whole process, setup included, so readers take differences. It is atomic
// because the hook runs on whichever thread executes the statement.
std::atomic<long> statements = 0;

// Called as a prepared statement starts to run, so a query counts once however many rows it
// returns.
int countStatement(unsigned, void*, void*, void*)
{
    ++statements;
    return 0;
}

// Every connection the process opens counts the statements it runs.
int traceConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    // The mask asks for statement starts alone; row and profile events would inflate the count.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, countStatement, nullptr);
    // Any other result would make the sqlite3_open that triggered this hook fail.
    return SQLITE_OK;
}

// CPU time of the calling thread.
double threadCpuMs()
{
    // Time asleep and work on other threads stay out of this clock, so a read running in the
    // background is not charged to the main thread.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The kernel's rchar counts bytes handed over by read calls, even when the page cache supplied
// them; memory-mapped access does not appear in it. Gives -1 when the file or the line is missing.
// A difference of two calls also holds the few bytes the first call itself read.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Runs a whole script of statements and stops at the first that fails. If that happens between
// BEGIN and COMMIT, closing the connection rolls the transaction back, so the file is left without
// a partial batch.
bool exec(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed on the failing path too, since a failed open can still hand back a connection;
    // closing null does nothing.
    sqlite3_close(db);
    return ok;
}

// A log of `size` bytes ending in a pending user-input request, written densely or as a sparse file.
bool writeLog(const QString& path, qint64 size, bool sparse)
{
    QFile file(path);
    // Truncation matters in the second pass, which reuses the paths: the dense text of the first
    // would otherwise remain at the start of the sparse file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray filler = "{\"type\":\"response_item\",\"payload\":{\"type\":\"message\",\"content\":\"" +
                              QByteArray(900, 'x') + "\"}}\n";
    const QByteArray tail = "{\"type\":\"event_msg\",\"payload\":{\"type\":\"task_started\"}}\n"
                            "{\"type\":\"response_item\",\"payload\":{\"type\":\"function_call\","
                            "\"name\":\"request_user_input\",\"call_id\":\"c1\"}}\n";
    if (sparse) {
        QByteArray window;
        // At least rolloutWindow bytes of complete lines come before the tail, so a reader going
        // back that far from the end meets text and not the hole, which reads as zeros.
        while (window.size() < DeskCodexStore::rolloutWindow)
            window += filler;
        window += tail;
        // Resizing first leaves a hole that takes no disk blocks; the write then extends the file
        // to exactly `size`. This needs a `size` larger than the window.
        return file.resize(size - window.size()) && file.seek(size - window.size()) &&
               file.write(window) == window.size();
    }
    QByteArray body;
    body.reserve(size);
    // Adds whole lines, so the file ends a little under `size`. For 1,048,576 bytes, 1,084 filler
    // lines of 967 bytes and a tail of 158 make 1,048,386.
    while (body.size() + filler.size() + tail.size() < size)
        body += filler;
    body += tail;
    return file.write(body) == body.size();
}

// The cost of one read; `threads` is -1 when the read gave no result.
struct Figures {
    double ms;
    qint64 bytes;
    long statements;
    qsizetype threads;
};

// Both counters cover the whole process, so nothing else may read files or run SQL during the
// call; main() measures before it creates the monitor.
Figures measure(DeskCodexStore& store, const QSet<QUuid>& tracked, double since)
{
    const long statementsBefore = statements;
    const qint64 bytesBefore = bytesRead();
    QElapsedTimer timer;
    timer.start();
    const auto threads = store.read(tracked, since);
    // Taken before the second bytesRead(), whose own file access would otherwise be timed.
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return {ms, bytesRead() - bytesBefore, statements - statementsBefore, threads ? threads->size() : -1};
}

// Wall time fixed at the databases' "now", uptime from the steady clock.
class BenchClock final : public Clock {
public:
    explicit BenchClock(double wall) : wall(wall) { timer.start(); }
    double uptime() const override { return double(timer.nsecsElapsed()) / 1e9; }
    // `wall` is in seconds and stays put, so now() returns the same moment while uptime() moves
    // on.
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(qint64(wall * 1000)); }
    double wall;
    QElapsedTimer timer;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must come before the first open: connections opened earlier would not be traced.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceConnection));

    // Removes the databases and logs when main() returns.
    QTemporaryDir home;
    const QString sessions = home.filePath("sessions/2026/03/02");
    QDir().mkpath(sessions);
    const QString state = home.filePath("state_5.sqlite");
    const QString history = home.filePath("thread_history_1.sqlite");
    exec(state, "CREATE TABLE threads (id TEXT PRIMARY KEY, name TEXT, title TEXT, archived INTEGER NOT NULL "
                "DEFAULT 0,"
                " updated_at_ms INTEGER, thread_source TEXT, source TEXT, rollout_path TEXT);"
                "CREATE INDEX threads_updated ON threads (updated_at_ms);"
                "CREATE TABLE thread_read_receipts (thread_id TEXT PRIMARY KEY, first_unread_turn TEXT,"
                " last_published_turn TEXT);");
    exec(history, "CREATE TABLE thread_turns (thread_id TEXT, turn_id TEXT, root_turn_id TEXT, status TEXT,"
                  " started_at REAL, completed_at REAL, rollout_ordinal INTEGER);"
                  "CREATE INDEX turns_thread ON thread_turns (thread_id, rollout_ordinal);");

    // Seconds since the epoch, on the day the sessions folder names. Ages below are counted back
    // from here, so the data does not depend on when the bench runs.
    const double now = 1'772'442'000;
    // One transaction for each database; without it every one of the 20,000 and 30,000 inserts
    // would commit on its own.
    QString stateSql = "BEGIN;", historySql = "BEGIN;";
    QSet<QUuid> tracked;
    QStringList logs;
    for (int i = 0; i < 10'000; ++i) {
        const QUuid id = QUuid::createUuid();
        const QString text = id.toString(QUuid::WithoutBraces);
        const bool recent = i < 128;
        // Recent threads are 0 to 127 s old and the others more than a day, so the cut at now -
        // 3600 used below separates them cleanly.
        const double updated = recent ? now - i : now - 86'400 - i;
        QString rollout = "NULL";
        if (recent) {
            logs.append(QStringLiteral("%1/rollout-%2.jsonl").arg(sessions).arg(i));
            rollout = "'" + logs.last() + "'";
        }
        // Threads 128 to 383, all older than the cut, so they can't qualify by age.
        if (!recent && i < 128 + 256)
            tracked.insert(id);
        stateSql += QStringLiteral(
                        "INSERT INTO threads VALUES ('%1', 'thread %2', NULL, 0, %3, 'user', 'vscode', %4);"
                        "INSERT INTO thread_read_receipts VALUES ('%1', 'turn-3', NULL);")
                        .arg(text)
                        .arg(i)
                        .arg(qint64(updated * 1000))
                        .arg(rollout);
        // The turn number serves as both the id and the ordinal. Turns start 59, 58 and 57 s
        // before the update; fixed notation keeps the seconds, which the default six digits would
        // round away. In a recent thread the third turn stays open, with no completion time.
        for (int turn = 1; turn <= 3; ++turn)
            historySql +=
                QStringLiteral("INSERT INTO thread_turns VALUES ('%1', 'turn-%2', NULL, '%3', %4, %5, %2);")
                    .arg(text)
                    .arg(turn)
                    .arg(recent && turn == 3 ? "inProgress" : "completed")
                    .arg(updated - 60 + turn, 0, 'f', 3)
                    .arg(recent && turn == 3 ? QStringLiteral("NULL") : QString::number(updated, 'f', 3));
    }
    if (!exec(state, stateSql + "COMMIT;") || !exec(history, historySql + "COMMIT;")) {
        std::fprintf(stderr, "could not make the databases\n");
        return 1;
    }

    for (const bool sparse : {false, true}) {
        // 1,048,576 bytes, then 1,073,741,824.
        const qint64 size = sparse ? qint64(1) << 30 : 1 << 20;
        for (const QString& log : logs)
            writeLog(log, size, sparse);
        // Out of the page cache is beyond a bench without root tricks; both reads run warm.
        DeskCodexStore store(home.path());
        // The store is new in each pass, so this first read finds its log cache empty. The second
        // must use the same store and arguments to find it filled.
        const Figures cold = measure(store, tracked, now - 3600);
        const Figures cached = measure(store, tracked, now - 3600);
        std::printf("%s logs: %lld threads read\n", sparse ? "1 GB sparse" : "1 MB", qlonglong(cold.threads));
        std::printf("  empty log cache: %.2f ms, %lld bytes read, %ld statements\n", cold.ms,
                    qlonglong(cold.bytes), cold.statements);
        std::printf("  filled log cache: %.2f ms, %lld bytes read, %ld statements\n", cached.ms,
                    qlonglong(cached.bytes), cached.statements);
    }

    // The monitor: main-thread time of each tick (its poll and the delivery of a finished read) at 30 ticks a
    // second for 10 s, a read every 0.65 s.
    BenchClock clock(now - 3600);
    DeskCodexActivity monitor(
        nullptr, [] { return std::variant<bool, DeskAgentLink::ConfigError>(true); },
        std::make_shared<DeskCodexStore>(home.path()), &clock);
    // One entry per tick in both, in tick order until they are sorted below.
    std::vector<double> wall, cpu;
    int changes = 0;
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < 10'000) {
        QElapsedTimer tick;
        tick.start();
        const double cpuBefore = threadCpuMs();
        // Results queued during the sleep are delivered here, inside the measured span.
        QCoreApplication::processEvents();
        monitor.poll(clock.uptime(), [&](const QList<DeskAgentNotice>&) { ++changes; });
        cpu.push_back(threadCpuMs() - cpuBefore);
        wall.push_back(double(tick.nsecsElapsed()) / 1e6);
        // Microseconds. The sleep follows the work, so a tick lasts 33 ms plus its own cost,
        // giving about 300 ticks in the run.
        QThread::usleep(33'000);
    }
    // Found before sorting, which loses the tick numbers; counted from 0.
    const auto slowest = size_t(std::max_element(cpu.begin(), cpu.end()) - cpu.begin());
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    // After the sorts, percentiles are plain indexes: with 300 ticks the median is entry 150 and
    // the 99th percentile entry 297.
    std::printf(
        "monitor: %zu ticks, %d changes, %zu notices; main thread per tick, CPU: median %.3f ms, 99th "
        "percentile %.3f ms, max %.3f ms (tick %zu); wall: median %.3f ms, max %.3f ms\n",
        wall.size(), changes, size_t(monitor.notices().size()), cpu[cpu.size() / 2],
        cpu[cpu.size() * 99 / 100], cpu.back(), slowest, wall[wall.size() / 2], wall.back());
    return 0;
}
