// SPDX-License-Identifier: GPL-3.0-or-later
// The Codex state reader against real SQLite files and real session logs in a temporary Codex home.
#include "agents/model/DeskCodexStore.h"
#include "support/CodexFixture.h"

#include <QtTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Builds a temporary Codex home with CodexFixture for each case, points a DeskCodexStore at it and
// compares what read returns. The two arguments of read are thread ids to include whatever their
// age, and a cutoff time for the rest. ChildWriter supplies a second process where a case needs a
// lock or a live WAL, and it must be checked through its ok flag before the store runs. Two tests
// also compare the folder before and after, because reading must leave no trace in it. Times
// derive from one constant, so ages such as "10 seconds ago" are exact.
class TestCodexStore : public QObject {
    Q_OBJECT
private slots:
    void defaultHome_data();
    void defaultHome();
    void unreadable_data();
    void unreadable();
    void walWriters_data();
    void walWriters();
    void threads();
    void titles_data();
    void titles();
    void logs_data();
    void logs();
    void logChanges_data();
    void logChanges();
};

namespace {

using Thread = CodexFixture::Thread;
// In seconds. The SQL in walWriters_data writes the same instant in milliseconds, 1772442000000,
// so changing one means changing both.
constexpr double now = 1'772'442'000;

// The program that owns the database, in a process of its own: it runs `sql` and keeps its connection
// (and any transaction or lock) until the object ends.
class ChildWriter {
public:
    // Returns only after the child has run the SQL and reported, so a lock or an uncommitted row
    // is in place when the next line of the test runs. If the pipes cannot be made, ok stays
    // false.
    ChildWriter(const QString& file, const QByteArray& sql)
    {
        const QByteArray name = file.toUtf8();
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            return;
        // A thread or second connection would not do: POSIX file locks belong to a process, so
        // they do not conflict within one, and closing any descriptor of the file there would drop
        // them.
        pid = ::fork();
        // Each side closes the pipe ends it does not use. If the child kept down[1], its own read
        // on that pipe would never see end of file and it would never exit.
        if (pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            // Never closed on purpose of the cases: closing the last connection to a WAL database
            // checkpoints it and deletes the side files that the tests need to find.
            sqlite3* db = nullptr;
            const bool done = sqlite3_open(name.constData(), &db) == SQLITE_OK &&
                              sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = done ? '1' : '0';
            char c;
            // The answer unblocks the constructor; the read then holds the child here until the
            // parent closes its end, as no byte is ever sent. Leaving by _exit skips the exit
            // handlers and static destructors inherited from the test process.
            if (::write(up[1], &answer, 1) == 1)
                (void)!::read(down[0], &c, 1);
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        // The only open write end of this pipe; closing it is the signal that ends the child.
        release = down[1];
        char c = 0;
        // Also false when fork failed or the child died early: no write end is left open then, so
        // read returns 0 instead of blocking.
        ok = ::read(up[0], &c, 1) == 1 && c == '1';
        ::close(up[0]);
    }
    // Ends the child and waits for it, so its locks are gone before the fixture goes. The tests
    // declare the writer after the fixture, which makes it the first to be destroyed.
    ~ChildWriter()
    {
        ::close(release);
        int status = 0;
        if (pid > 0)
            ::waitpid(pid, &status, 0);
    }
    bool ok = false;

private:
    // Stays -1 when the pipes or the fork failed; the destructor then has no child to wait for.
    pid_t pid = -1;
    int release = -1;
};

// Bytes this process has read through system calls so far.
qint64 bytesRead()
{
    // The rchar counter of Linux includes reads served from the page cache, so it measures what
    // the code asked for and not disk traffic. A line "rchar: 5120" gives 5120: mid(6) drops the
    // label and trimmed the space.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Keeps the order of the threads, so comparing the result checks the sorting as well as the
// selection.
QList<QUuid> ids(const QList<DeskCodexStore::Thread>& threads)
{
    QList<QUuid> list;
    for (const auto& thread : threads)
        list.append(thread.id);
    return list;
}

} // namespace

void TestCodexStore::defaultHome_data()
{
    QTest::addColumn<QByteArray>("value"); // "-": unset
    QTest::addColumn<QString>("expected");
    const QString dotCodex = QDir::homePath() + "/.codex";
    QTest::newRow("absolute") << QByteArray("/srv/codex") << "/srv/codex";
    // Only an absolute path is taken over. A relative or empty value must give the same answer as
    // no variable at all.
    QTest::newRow("relative") << QByteArray("codex") << dotCodex;
    QTest::newRow("empty") << QByteArray("") << dotCodex;
    QTest::newRow("unset") << QByteArray("-") << dotCodex;
}

void TestCodexStore::defaultHome()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    // Each row sets its own state first, so a row that fails before the final qunsetenv cannot
    // affect the next one.
    if (value == "-")
        qunsetenv("CODEX_HOME");
    else
        qputenv("CODEX_HOME", value);
    QCOMPARE(DeskCodexStore::defaultHome(), expected);
    qunsetenv("CODEX_HOME");
}

void TestCodexStore::unreadable_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("no state database") << "no state";
    QTest::newRow("no history database") << "no history";
    QTest::newRow("garbage") << "garbage";
    // The column rollout_path is dropped while the table and its row stay, so only the statement
    // that names the column can fail.
    QTest::newRow("a table without a column") << "schema";
    QTest::newRow("a writer holding a lock") << "lock";
}

void TestCodexStore::unreadable()
{
    QFETCH(QString, damage);
    CodexFixture codex;
    // A recent thread that a readable home would return, so the missing result below comes from
    // the damage and not from an empty home.
    QVERIFY(codex.add(Thread{.updated = now}));
    std::optional<ChildWriter> writer;
    if (damage == "no state")
        QVERIFY(QFile::remove(codex.state()));
    else if (damage == "no history")
        QVERIFY(QFile::remove(codex.history()));
    else if (damage == "garbage")
        QVERIFY(CodexFixture::write(codex.history(), QByteArray(8192, 'x')));
    else if (damage == "schema")
        QVERIFY(CodexFixture::exec(codex.state(), "ALTER TABLE threads DROP COLUMN rollout_path;"));
    else if (damage == "lock") {
        // Outside WAL mode an exclusive transaction shuts out readers as well as writers. The
        // update is never committed, so the lock lasts until the writer is destroyed.
        writer.emplace(codex.state(), "BEGIN EXCLUSIVE; UPDATE threads SET name = 'locked';");
        QVERIFY(writer->ok);
    }
    // Taken after the damage and before the store is constructed, so that anything the constructor
    // does to the folder would show too.
    const auto before = CodexFixture::snapshot(codex.path());

    DeskCodexStore store(codex.path());
    // Failure is nullopt, not an empty list, so a caller can tell "could not read" from "no
    // threads".
    QCOMPARE(store.read({}, now - 10), std::nullopt);
    // Nothing made, changed or removed: no journal, no WAL, no shared memory.
    QCOMPARE(CodexFixture::snapshot(codex.path()), before);
}

void TestCodexStore::walWriters_data()
{
    QTest::addColumn<QByteArray>("sql"); // run by the writer, which stays open; empty: no writer
    QTest::addColumn<int>("expected");   // threads read
    QTest::newRow("closed cleanly") << QByteArray() << 1;
    // Without automatic checkpoints the committed row stays in the -wal file. A reader that looked
    // at the main file alone would count 1 thread; the fixture's own plus "second" makes 2.
    QTest::newRow("a writer with frames not checkpointed")
        << QByteArray(
               "PRAGMA wal_autocheckpoint = 0; INSERT INTO threads (id, name, updated_at_ms, thread_source) "
               "VALUES ('00000000-0000-4000-8000-000000000002', 'second', 1772442000000, 'user');")
        << 2;
    // "third" belongs to a transaction still open, so it must stay invisible: three rows are
    // written or pending, two are expected.
    QTest::newRow("a writer inside a transaction")
        << QByteArray(
               "PRAGMA wal_autocheckpoint = 0; INSERT INTO threads (id, name, updated_at_ms, thread_source) "
               "VALUES ('00000000-0000-4000-8000-000000000002', 'second', 1772442000000, 'user'); BEGIN "
               "IMMEDIATE; INSERT INTO threads (id, name, updated_at_ms, thread_source) VALUES "
               "('00000000-0000-4000-8000-000000000003', 'third', 1772442000000, 'user');")
        << 2;
}

void TestCodexStore::walWriters()
{
    QFETCH(QByteArray, sql);
    QFETCH(int, expected);
    CodexFixture codex;
    QVERIFY(codex.add(Thread{.updated = now}));
    // Both extra threads get a turn in the history database beforehand, so the count depends only
    // on which rows of the state database are visible. If the uncommitted third row were seen, the
    // result would be 3.
    for (const char* id : {"00000000-0000-4000-8000-000000000002", "00000000-0000-4000-8000-000000000003"})
        QVERIFY(CodexFixture::exec(
            codex.history(),
            QStringLiteral("INSERT INTO thread_turns VALUES ('%1', 't', NULL, 'completed', %2, "
                           "NULL, 0);")
                .arg(id)
                .arg(now)));
    // WAL mode is stored in the database file, so later connections, the child's included, open it
    // in that mode without asking.
    QVERIFY(CodexFixture::exec(codex.state(), "PRAGMA journal_mode = WAL;"));
    QVERIFY(CodexFixture::exec(codex.history(), "PRAGMA journal_mode = WAL;"));
    // The last connection to close removes the -wal file. This confirms the starting point of the
    // case without a writer: a WAL database with no side files beside it.
    QVERIFY(!QFile::exists(codex.state() + "-wal"));
    std::optional<ChildWriter> writer;
    if (!sql.isEmpty()) {
        writer.emplace(codex.state(), sql);
        QVERIFY(writer->ok);
        // The shared memory file shows that the child really has the database open in WAL mode.
        QVERIFY(QFile::exists(codex.state() + "-shm"));
    }
    // With a writer the side files are already there and with none they are not; in both cases the
    // read must leave the folder as it finds it.
    const auto before = CodexFixture::snapshot(codex.path());

    DeskCodexStore store(codex.path());
    const auto threads = store.read({}, now - 10);
    QVERIFY(threads);
    QCOMPARE(threads->size(), expected);
    QCOMPARE(CodexFixture::snapshot(codex.path()), before);
}

void TestCodexStore::threads()
{
    CodexFixture codex;
    // The first four threads expected back share the same update time, so only their turn times
    // can order them: 5, 20, 40 and 45 seconds ago.
    const Thread recent{.name = "recent", .updated = now, .started = now - 30, .completed = now - 5};
    const Thread unfinished{.name = "unfinished", .updated = now, .status = "failed", .started = now - 20};
    const Thread finishedBeforeStart{.updated = now, .started = now - 40, .completed = now - 50};
    // Updated an hour ago, far before the cutoff of now - 10, and not tracked, so it is left out.
    // The next thread has the same age but its id is passed to read, which brings it back.
    const Thread old{.name = "old", .updated = now - 3600};
    const Thread oldTracked{.name = "old tracked", .updated = now - 3600, .started = now - 3600};
    // Being tracked lifts the age limit only; an archived thread stays out.
    const Thread archivedTracked{.archived = 1, .updated = now};
    // A NULL source counts as a user's thread. Its turn began 45 seconds ago, before the cutoff,
    // and it is still expected: the cutoff applies to the thread's update time, not to its turn.
    const Thread fromVscode{.updated = now, .threadSource = std::nullopt, .started = now - 45};
    const Thread subagent{.updated = now, .threadSource = "subagent"};
    const Thread nullStatus{.updated = now};
    for (const Thread& t : {recent, unfinished, finishedBeforeStart, old, oldTracked, archivedTracked,
                            fromVscode, subagent, nullStatus})
        QVERIFY(codex.add(t));
    // The sub-turn names turn-1 as its parent and is the later entry. If it were taken as the
    // latest turn, the first thread would report "sub" and "inProgress" in place of "turn-1" and
    // "completed".
    QVERIFY(CodexFixture::exec(
        codex.history(),
        QStringLiteral("UPDATE thread_turns SET status = NULL WHERE thread_id = '%1';"
                       // A sub-turn after the root turn does not count.
                       "INSERT INTO thread_turns VALUES ('%2', 'sub', 'turn-1', 'inProgress', "
                       "%3, NULL, 99);")
            .arg(CodexFixture::text(nullStatus.id), CodexFixture::text(recent.id))
            .arg(now)));
    // Ids the client should never have written: NULL and not a UUID.
    QVERIFY(CodexFixture::exec(codex.state(),
                               QStringLiteral("INSERT INTO threads (id, updated_at_ms, thread_source) "
                                              "VALUES (NULL, %1, 'user'), ('not-a-uuid', %1, 'user');")
                                   .arg(qint64(now * 1000))));

    DeskCodexStore store(codex.path());
    // The random id matches no row and must simply be absent from the result, without making the
    // read fail.
    const auto threads = store.read({oldTracked.id, archivedTracked.id, QUuid::createUuid()}, now - 10);
    QVERIFY(threads);
    // Newest first; skipped: old, archived, a subagent's, a NULL status, the unknown tracked id.
    QCOMPARE(ids(*threads),
             (QList<QUuid>{recent.id, unfinished.id, finishedBeforeStart.id, fromVscode.id, oldTracked.id}));
    const DeskCodexStore::Thread& first = threads->at(0);
    QCOMPARE(first.title, "recent");
    QCOMPARE(first.turn, "turn-1");
    QCOMPARE(first.state, "completed");
    QCOMPARE(first.time, now - 5);
    QCOMPARE(threads->at(1).time, now - 20); // no completion: its start
    QCOMPARE(threads->at(2).time, now - 40); // completed before it started: its start
}

void TestCodexStore::titles_data()
{
    QTest::addColumn<QString>("name"); // "-": NULL
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("white space runs") << "  one\ntwo\t   three "
                                      << "-"
                                      << "one two three";
    // U+00A0 and U+3000 each become one plain space, so white space here is the Unicode kind and
    // not only ASCII.
    QTest::newRow("no-break and ideographic spaces") << QStringLiteral("a\u00a0b\u3000c") << "-"
                                                     << "a b c";
    // The name is tried first, then the title, then a fixed text. An empty name is passed over
    // just as a NULL one is.
    QTest::newRow("empty name: the title") << ""
                                           << "the title"
                                           << "the title";
    QTest::newRow("both empty") << ""
                                << "" << QStringLiteral("Codex 会话");
    QTest::newRow("only spaces") << " \n "
                                 << "-" << QStringLiteral("Codex 会话");
    QTest::newRow("NULL") << "-"
                          << "-" << QStringLiteral("Codex 会话");
    QTest::newRow("200 characters") << QString(200, u'x') << "-" << QString(140, u'x');
    // Each character is "e" plus a combining accent, two code units. 150 of them are 300 units,
    // and the expected 140 are 280; a limit counted in units would keep only 70 characters.
    QTest::newRow("graphemes, not code units")
        << QString(150, u'e').replace(u'e', QStringLiteral("e\u0301")) << "-"
        << QString(140, u'e').replace(u'e', QStringLiteral("e\u0301"));
}

void TestCodexStore::titles()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    // Keeps NULL and the empty string apart: "-" becomes no value, while "" is handed to the
    // fixture as an empty text.
    const auto value = [](const QString& v) { return v == "-" ? std::nullopt : std::optional<QString>(v); };
    CodexFixture codex;
    QVERIFY(codex.add(Thread{.name = value(name), .title = value(title), .updated = now}));
    DeskCodexStore store(codex.path());
    // The cutoff equals the thread's update time and the thread is still expected, so the bound is
    // inclusive.
    const auto threads = store.read({}, now);
    QVERIFY(threads && threads->size() == 1);
    QCOMPARE(threads->first().title, expected);
}

void TestCodexStore::logs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("waiting");
    QTest::newRow("a pending request") << "pending" << true;
    QTest::newRow("answered later") << "answered" << false;
    QTest::newRow("answered by a custom tool") << "custom" << false;
    QTest::newRow("another call answered") << "other answered" << true;
    QTest::newRow("a new turn after the request") << "task started" << false;
    // The damaged line is a task_started event, which would end the wait if it were accepted.
    // Still waiting therefore means that the line was skipped and the lines before it kept.
    QTest::newRow("non-UTF-8 line after the request") << "bad bytes after" << true;
    QTest::newRow("non-UTF-8 request") << "bad request" << false;
    QTest::newRow("outside the sessions folder") << "outside" << false;
    QTest::newRow("a link escaping the sessions folder") << "escaping link" << false;
    // The path contains ".." and ends in a link, yet its target is the ordinary log, so neither
    // the dots nor the link alone may rule it out.
    QTest::newRow("a link within the sessions folder") << "inner link" << true;
    QTest::newRow("relative") << "relative" << false;
    QTest::newRow("not .jsonl") << "json" << false;
    QTest::newRow("a directory") << "directory" << false;
    QTest::newRow("a FIFO") << "fifo" << false;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("empty") << "empty" << false;
    QTest::newRow("300,000 bytes, request on the cut line") << "cut line" << false;
    QTest::newRow("300,000 bytes, request on the next line") << "after cut" << true;
    QTest::newRow("a first line longer than the window") << "long line" << false;
    QTest::newRow("1 GB sparse, request at the end") << "sparse" << true;
}

void TestCodexStore::logs()
{
    QFETCH(QString, kind);
    QFETCH(bool, waiting);
    CodexFixture codex;
    const QString log = codex.sessions() + "/rollout.jsonl";
    const QString outside = codex.path() + "/rollout.jsonl";
    QString path = log;
    const QByteArray pending = CodexFixture::event("task_started") + CodexFixture::request("c1");
    const QByteArray filler = CodexFixture::line("event_msg", "{\"type\":\"token_count\"}");
    QByteArray contents = pending;
    if (kind == "answered")
        contents += CodexFixture::answer("c1");
    else if (kind == "custom")
        contents +=
            CodexFixture::line("response_item", "{\"type\":\"custom_tool_call_output\",\"call_id\":\"c1\"}");
    else if (kind == "other answered")
        contents += CodexFixture::answer("c0");
    else if (kind == "task started")
        contents += CodexFixture::event("task_started");
    else if (kind == "bad bytes after")
        contents += "{\"type\":\"event_msg\",\"payload\":{\"type\":\"task_started\",\"x\":\"\xff\xfe\"}}\n";
    else if (kind == "bad request")
        contents = CodexFixture::request("c1\xc3\x28");
    else if (kind == "empty")
        contents.clear();
    else if (kind == "cut line" || kind == "after cut") {
        // 103,392 bytes of filler, then the request, then filler to 300,000 bytes.
        const auto pad = [&](qsizetype size) {
            // Whole filler lines go in while at least one byte stays free, then spaces and a line
            // break fill the rest. With a filler of 40 bytes and a size of 100: two fillers make
            // 80, then 19 spaces and the break make exactly 100. The size must be at least 1.
            QByteArray bytes;
            while (bytes.size() + filler.size() < size)
                bytes += filler;
            bytes += QByteArray(size - bytes.size() - 1, ' ') + '\n';
            return bytes;
        };
        // Puts the start of the last rolloutWindow bytes exactly here. A request at this place is
        // the window's first line, which the reader cannot know to be whole and drops. In "after
        // cut" a filler line takes that place and the request, one line later, counts.
        contents = pad(300'000 - DeskCodexStore::rolloutWindow);
        if (kind == "after cut")
            contents += filler;
        contents += CodexFixture::request("c1");
        contents += pad(300'000 - contents.size());
        QCOMPARE(contents.size(), 300'000);
    } else if (kind == "long line") {
        // Leading spaces are valid JSON, so reading the whole file would find the request. The
        // window starts inside this single line and holds no complete one, hence not waiting.
        const QByteArray request = CodexFixture::request("c1");
        contents = QByteArray(300'000 - request.size(), ' ') + request;
    }

    // The same contents go to both places, so a refusal can only come from where the path leads
    // and not from what the file says.
    QVERIFY(CodexFixture::write(log, contents));
    QVERIFY(CodexFixture::write(outside, contents));
    if (kind == "outside") {
        path = outside;
    } else if (kind == "escaping link") {
        path = codex.sessions() + "/escape.jsonl";
        QVERIFY(QFile::link(outside, path));
    } else if (kind == "inner link") {
        path = codex.sessions() + "/../link.jsonl";
        QVERIFY(QFile::link(log, codex.sessions() + "/../link.jsonl"));
    } else if (kind == "relative") {
        // Makes the relative path resolvable from the current folder, so it has to be refused for
        // being relative and not for failing to open.
        QVERIFY(QDir::setCurrent(codex.path()));
        path = "sessions/2026/03/02/rollout.jsonl";
    } else if (kind == "json") {
        path = codex.sessions() + "/rollout.json";
        QVERIFY(QFile::copy(log, path));
    } else if (kind == "directory") {
        path = codex.sessions() + "/folder.jsonl";
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "fifo") {
        // Opening a FIFO for reading blocks until a writer appears. Nothing writes to this one, so
        // a plain blocking open would hang the test.
        path = codex.sessions() + "/pipe.jsonl";
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "missing") {
        path = codex.sessions() + "/gone.jsonl";
    } else if (kind == "sparse") {
        // Resizing leaves a hole that reads as zeros and uses hardly any disk. The zeros run into
        // the log's first line; the request follows on a line of its own, within reach of the
        // window.
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        QVERIFY(file.resize(qint64(1) << 30));
        QVERIFY(file.seek(file.size()));
        QVERIFY(file.write(contents) == contents.size());
    }

    CodexFixture::Thread thread{.updated = now, .rolloutPath = path, .status = "inProgress", .started = now};
    QVERIFY(codex.add(thread));
    DeskCodexStore store(codex.path());
    // Sampled right around read, after the store is constructed. The allowance of 256 KiB on top
    // of the window covers the databases and the counter's own file.
    const qint64 bytesBefore = bytesRead();
    const auto threads = store.read({}, now);
    const qint64 bytes = bytesRead() - bytesBefore;
    // Leaves the fixture's folder, which is about to be deleted, so the next row does not start in
    // a folder that is gone.
    QDir::setCurrent(QDir::tempPath());
    QVERIFY(threads && threads->size() == 1);
    QCOMPARE(threads->first().waitingForInput, waiting);
    // The databases and at most the window of the log.
    QVERIFY2(bytes < DeskCodexStore::rolloutWindow + 256 * 1024, QByteArray::number(bytes));
}

void TestCodexStore::logChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("waitingAfter");
    QTest::newRow("the log shrank to an answered request") << "shrank" << false;
    // Still waiting although the log now holds the answer: with size and turn unchanged, the
    // earlier result is reused. The row pins that shortcut down.
    QTest::newRow("the same size and turn: not read again") << "same size" << true;
    QTest::newRow("the same size, a new turn") << "new turn" << false;
    QTest::newRow("the turn finished, then began again") << "finished" << false;
}

void TestCodexStore::logChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, waitingAfter);
    CodexFixture codex;
    const QString log = codex.sessions() + "/rollout.jsonl";
    // The 400 bytes of padding make the first log long enough for the request and its answer to
    // fit in fewer bytes.
    const QByteArray first = CodexFixture::line("event_msg", "{\"type\":\"token_count\",\"pad\":\"" +
                                                                 QByteArray(400, 'x') + "\"}") +
                             CodexFixture::request("c1");
    QVERIFY(CodexFixture::write(log, first));
    const Thread thread{.updated = now, .rolloutPath = log, .status = "inProgress", .started = now};
    QVERIFY(codex.add(thread));
    // One store serves all the reads below, because what it remembers from one read to the next is
    // being tested.
    DeskCodexStore store(codex.path());
    auto threads = store.read({}, now);
    QVERIFY(threads && threads->size() == 1 && threads->first().waitingForInput);

    // The same request answered, in fewer bytes or padded to the same size.
    QByteArray answered = CodexFixture::request("c1") + CodexFixture::answer("c1");
    // Fills up to the old size exactly, line break included. If the first log had 600 bytes and
    // this one 450, 149 spaces and a break would be added.
    if (change != "shrank")
        answered += QByteArray(first.size() - answered.size() - 1, ' ') + '\n';
    QVERIFY(change != "shrank" || answered.size() < first.size());
    QVERIFY(change == "shrank" || answered.size() == first.size());
    QVERIFY(CodexFixture::write(log, answered));
    // Size stays the same and only the turn id differs, so the new turn alone must cause the log
    // to be read again.
    if (change == "new turn")
        QVERIFY(CodexFixture::exec(codex.history(),
                                   QStringLiteral("UPDATE thread_turns SET turn_id = 'turn-2';")));
    // Turn id and size end up as they were. The read in between, while the turn is completed, must
    // therefore make the store forget its earlier result.
    if (change == "finished") {
        QVERIFY(CodexFixture::exec(codex.history(),
                                   QStringLiteral("UPDATE thread_turns SET status = 'completed';")));
        threads = store.read({}, now);
        QVERIFY(threads && !threads->first().waitingForInput);
        QVERIFY(CodexFixture::exec(codex.history(),
                                   QStringLiteral("UPDATE thread_turns SET status = 'inProgress';")));
    }
    threads = store.read({}, now);
    QVERIFY(threads && threads->size() == 1);
    QCOMPARE(threads->first().waitingForInput, waitingAfter);
}

// Runs under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCodexStore)
#include "tst_codexstore.moc"
