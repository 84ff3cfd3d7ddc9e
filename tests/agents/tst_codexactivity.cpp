// SPDX-License-Identifier: GPL-3.0-or-later
// The Codex activity monitor over a real store on real SQLite files and logs, with a fake clock and the
// client's link check standing in for its configuration file.
#include "agents/DeskCodexActivity.h"
#include "platform/Preferences.h"
#include "support/CodexFixture.h"
#include "support/Fakes.h"

#include <QMutex>
#include <QSemaphore>
#include <QtTest>

#include <memory>

// Runs the activity monitor against Codex files written by a fixture and checks which notices it
// lists, what it remembers and when it reports. A Rig holds the files, preferences, fake clock,
// link answer, store and monitor. Tests prepare files and stored history first, call start(), and
// then move the clock and poll; poll() starts a read away from the test's thread, and settle()
// waits until its result has been taken in. Hook events enter through receive() and show up after
// a later poll. History lives in the preferences, so restart() shows what survives a new run.
class TestCodexActivity : public QObject {
    Q_OBJECT
private slots:
    void storedHistory_data();
    void storedHistory();
    void notices_data();
    void notices();
    void orderAndBounds();
    void disablingDuringARead();
    void oneReadInFlight();
    void configurationErrors();
    void readMarksSurviveARestart();
};

namespace {

using Thread = CodexFixture::Thread;
using History = DeskCodexActivity::History;
using ConfigError = DeskAgentLink::ConfigError;

// The real store, counting the reads in flight; while `held`, a read waits for the gate.
class CountingStore : public DeskCodexStore {
public:
    using DeskCodexStore::DeskCodexStore;
    // Counts a read on entry and uncounts it after the real read has returned. The lock is not
    // held while the read waits or works, so the test can look at the counters in the meantime.
    std::optional<QList<Thread>> read(const QSet<QUuid>& tracked, double since) override
    {
        {
            QMutexLocker lock(&mutex);
            ++calls;
            maxInFlight = std::max(maxInFlight, ++inFlight);
        }
        // `held` is looked at once per read. Clearing it lets later reads through, but one already
        // waiting needs a permit from the gate as well.
        if (held)
            gate.acquire();
        auto result = DeskCodexStore::read(tracked, since);
        QMutexLocker lock(&mutex);
        --inFlight;
        return result;
    }
    // Takes the counter as a member pointer, such as &CountingStore::calls, so that every look at
    // one from a test goes through the lock.
    int count(int CountingStore::*field)
    {
        QMutexLocker lock(&mutex);
        return this->*field;
    }

    QMutex mutex;
    int calls = 0, inFlight = 0, maxInFlight = 0;
    // Set by the test while a read may be looking at it on another thread, outside the mutex.
    std::atomic<bool> held = false;
    QSemaphore gate;
};

// A monitor on a Codex home, its preference file and a clock.
struct Rig {
    Rig() : defaults(std::make_unique<Preferences>(prefs.filePath("prefs.json"))) {}

    // The monitor loads the stored history as it is built, so anything a test puts into the
    // preferences must be there before this call. The link answer is fetched through a lambda,
    // which lets a test change `link` under a running monitor.
    void start()
    {
        store = std::make_shared<CountingStore>(codex.path());
        monitor = std::make_unique<DeskCodexActivity>(
            defaults.get(), [this] { return link; }, store, &clock);
    }
    // Stands in for the periodic call of the application. The callback counts reports and keeps
    // the last one, so a test can tell a list that was reported again from one that stayed as it
    // was.
    void poll()
    {
        monitor->poll(clock.uptime(), [this](const QList<DeskAgentNotice>& notices) {
            ++changes;
            reported = notices;
        });
    }
    // Polls and waits until the read it started has been taken in.
    bool settle()
    {
        poll();
        // Waiting runs the event loop, which the result of a read needs to get back to the
        // monitor. If the poll started no read, this returns at once.
        return QTest::qWaitFor([this] { return !monitor->isReading(); }, 10000);
    }
    // Seconds since the epoch by the fake clock at the moment of the call. A test that needs the
    // moment of enabling later on stores it first.
    double enabledAt() const { return double(clock.now().toMSecsSinceEpoch()) / 1000; }
    // Every call makes a new event id, so two hooks with the same content still count as separate
    // events.
    DeskAgentEvent hook(const QUuid& thread, const QString& status, double time,
                        std::optional<QString> turn = std::nullopt) const
    {
        return DeskAgentEvent{QUuid::createUuid(), "Codex", QString(64, u'a'), status, time, thread, turn};
    }
    // The monitor goes before the preferences it points to, and the preferences are opened anew
    // from the same file, so nothing held only in memory carries over. start() also makes a new
    // store, whose counters begin at 0.
    void restart()
    {
        monitor.reset();
        defaults.reset();
        defaults = std::make_unique<Preferences>(prefs.filePath("prefs.json"));
        start();
    }
    // Runs before the members are destroyed. `held` is cleared first so that no further read stops
    // at the gate; the permits then free those already waiting there.
    ~Rig()
    {
        // A read a failed test left waiting ends.
        if (store) {
            store->held = false;
            store->gate.release(100);
        }
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // monitor goes before the preferences and the clock it points to, and the folder outlives the
    // preference file in it.
    CodexFixture codex;
    QTemporaryDir prefs;
    FakeClock clock;
    std::unique_ptr<Preferences> defaults;
    std::variant<bool, ConfigError> link = true;
    std::shared_ptr<CountingStore> store;
    std::unique_ptr<DeskCodexActivity> monitor;
    int changes = 0;
    QList<DeskAgentNotice> reported;
};

// Writes the list as status:turn pairs in its own order, for example "waiting:turn-1,done:turn-2",
// and as "-" when it is empty, which matches the "expected" column.
QString describe(const QList<DeskCodexNotice>& notices)
{
    QStringList parts;
    for (const DeskCodexNotice& notice : notices)
        parts.append(key(notice.status) + u':' + notice.turn);
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(u',');
}

const QUuid one = QUuid::fromString(QStringLiteral("8e6fd4f0-7a47-4e3b-9d3a-0b0c0d0e0f10"));

} // namespace

void TestCodexActivity::storedHistory_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<int>("tracked");
    QTest::addColumn<int>("read");
    // The same id as `one`, in capitals. The first row stores it once in capitals and once in
    // small letters, and both must be accepted.
    const QByteArray id = "8E6FD4F0-7A47-4E3B-9D3A-0B0C0D0E0F10";
    // `read` is a flat list of thread id and turn by turns, so two strings make one mark.
    QTest::newRow("valid") << "{\"tracked\":[\"" + id + "\"],\"read\":[\"" + id.toLower() + "\",\"t1\"]}"
                           << true << 1 << 1;
    QTest::newRow("empty") << QByteArray("{\"tracked\":[],\"read\":[]}") << true << 0 << 0;
    QTest::newRow("not JSON") << QByteArray("{tracked") << false << 0 << 0;
    // The tracked id is fine by itself, yet 0 is expected: a history is taken whole or not at all.
    QTest::newRow("no read") << "{\"tracked\":[\"" + id + "\"]}" << false << 0 << 0;
    QTest::newRow("tracked not an array") << QByteArray("{\"tracked\":{},\"read\":[]}") << false << 0 << 0;
    QTest::newRow("a tracked id that is no UUID")
        << QByteArray("{\"tracked\":[\"x\"],\"read\":[]}") << false << 0 << 0;
    // One string is an id without its turn, so the pairs do not come out even.
    QTest::newRow("read of odd length") << "{\"tracked\":[],\"read\":[\"" + id + "\"]}" << false << 0 << 0;
    QTest::newRow("a turn that is no string")
        << "{\"tracked\":[],\"read\":[\"" + id + "\",7]}" << false << 0 << 0;
}

void TestCodexActivity::storedHistory()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, decodes);
    QFETCH(int, tracked);
    QFETCH(int, read);
    Rig rig;
    // Stored before start(), and the result is checked without any poll, as loading is part of
    // building the monitor.
    rig.defaults->set(DeskCodexActivity::historyKey, stored);
    rig.start();
    QCOMPARE(rig.monitor->history().tracked.size(), tracked);
    QCOMPARE(rig.monitor->history().read.size(), read);
    // Encoding and decoding must give back the same history. For unreadable input there is nothing
    // to compare beyond the empty counts above.
    if (decodes)
        QCOMPARE(History::decode(rig.monitor->history().encoded()), rig.monitor->history());
    // What could not be read is kept aside before anything replaces it.
    QCOMPARE(rig.defaults->data(DeskCodexActivity::historyKey + ".unreadable").has_value(), !decodes);
}

void TestCodexActivity::notices_data()
{
    QTest::addColumn<QString>("state");
    // A negative age puts the turn after enabling: -1 means it started one second after the
    // monitor was enabled.
    QTest::addColumn<double>("age");     // of the turn, before the monitor was enabled
    QTest::addColumn<bool>("pending");   // the log holds an unanswered request
    QTest::addColumn<QString>("unread"); // "-": none
    QTest::addColumn<QString>("published");
    QTest::addColumn<QString>("hook"); // "-": none
    QTest::addColumn<QString>("hookTurn");
    QTest::addColumn<double>("hookAt");   // after enabling
    QTest::addColumn<QString>("history"); // "tracked", "read" or "-"
    QTest::addColumn<QString>("expected");

    // The turn is unread, but it ended before the monitor was enabled and nothing ties the thread
    // to it. The next two rows change just that, by a tracked id and by a hook event, and the
    // notice appears.
    QTest::newRow("an hour-old unread turn") << "completed" << 3600.0 << false << "turn-1"
                                             << "-"
                                             << "-"
                                             << "-" << 0.0 << "-"
                                             << "-";
    QTest::newRow("the same, tracked from an earlier run") << "completed" << 3600.0 << false << "turn-1"
                                                           << "-"
                                                           << "-"
                                                           << "-" << 0.0 << "tracked"
                                                           << "done:turn-1";
    QTest::newRow("the same, named by a hook event") << "completed" << 3600.0 << false << "turn-1"
                                                     << "-"
                                                     << "done"
                                                     << "turn-1" << 5.0 << "-"
                                                     << "done:turn-1";
    // The turn is at 1 s and the hook at 5 s, 4 s later, so the hook is believed although the
    // files do not know turn-2 yet.
    QTest::newRow("a working hook of a turn not yet stored") << "completed" << -1.0 << false << "-"
                                                             << "-"
                                                             << "working"
                                                             << "turn-2" << 5.0 << "-"
                                                             << "working:turn-2";
    // The hook comes at 1.5 s, half a second after the turn at 1 s. That is too close to prove a
    // newer turn, so nothing is listed.
    QTest::newRow("a working hook within a second of the turn") << "completed" << -1.0 << false << "-"
                                                                << "-"
                                                                << "working"
                                                                << "turn-2" << 1.5 << "-"
                                                                << "-";
    // The waiting state comes from the log alone here: it holds a request with no answer, and no
    // hook is sent.
    QTest::newRow("in progress with a pending request") << "inProgress" << -1.0 << true << "-"
                                                        << "-"
                                                        << "-"
                                                        << "-" << 0.0 << "-"
                                                        << "waiting:turn-1";
    QTest::newRow("in progress, a waiting hook of this turn") << "inProgress" << -1.0 << false << "-"
                                                              << "-"
                                                              << "waiting"
                                                              << "turn-1" << 5.0 << "-"
                                                              << "waiting:turn-1";
    // The hook names turn-0 while turn-1 is running, so its waiting state is out of date and the
    // stored state wins.
    QTest::newRow("in progress, a waiting hook of an older turn") << "inProgress" << -1.0 << false << "-"
                                                                  << "-"
                                                                  << "waiting"
                                                                  << "turn-0" << 5.0 << "-"
                                                                  << "working:turn-1";
    // The turn starts 3 s after enabling and the hook is dated 1.5 s before enabling. Even with
    // the right turn id, an event 4.5 s older than the turn says nothing about it.
    QTest::newRow("in progress, a waiting hook from before the turn began")
        << "inProgress" << -3.0 << false << "-"
        << "-"
        << "waiting"
        << "turn-1" << -1.5 << "-"
        << "working:turn-1";
    // The age rule comes before the log: a pending request does not bring back an old thread that
    // is not tracked.
    QTest::newRow("in progress, old and untracked") << "inProgress" << 3600.0 << true << "-"
                                                    << "-"
                                                    << "-"
                                                    << "-" << 0.0 << "-"
                                                    << "-";
    QTest::newRow("an unread turn") << "completed" << -1.0 << false << "turn-1"
                                    << "-"
                                    << "-"
                                    << "-" << 0.0 << "-"
                                    << "done:turn-1";
    // The stored mark names turn-1, the very turn that is unread, and so hides it.
    QTest::newRow("an unread turn opened here") << "completed" << -1.0 << false << "turn-1"
                                                << "-"
                                                << "-"
                                                << "-" << 0.0 << "read"
                                                << "-";
    // A failure needs no unread mark to be listed. In the next row the same turn is also the
    // published one, and that takes it off the list.
    QTest::newRow("failed, nothing unread") << "failed" << -1.0 << false << "-"
                                            << "-"
                                            << "-"
                                            << "-" << 0.0 << "-"
                                            << "failed:turn-1";
    QTest::newRow("failed and published, nothing unread") << "failed" << -1.0 << false << "-"
                                                          << "turn-1"
                                                          << "-"
                                                          << "-" << 0.0 << "-"
                                                          << "-";
    // A finished turn, unlike a failed one, is listed only while unread; that an older turn is the
    // published one makes no difference.
    QTest::newRow("finished, nothing unread") << "completed" << -1.0 << false << "-"
                                              << "turn-0"
                                              << "-"
                                              << "-" << 0.0 << "-"
                                              << "-";
}

void TestCodexActivity::notices()
{
    QFETCH(QString, state);
    QFETCH(double, age);
    QFETCH(bool, pending);
    QFETCH(QString, unread);
    QFETCH(QString, published);
    QFETCH(QString, hook);
    QFETCH(QString, hookTurn);
    QFETCH(double, hookAt);
    QFETCH(QString, history);
    QFETCH(QString, expected);
    // Turns the "-" of the table into an empty optional, so that a missing value is not taken for
    // a turn named "-".
    const auto value = [](const QString& v) { return v == "-" ? std::nullopt : std::optional<QString>(v); };

    Rig rig;
    const double enabledAt = rig.enabledAt();
    const QString log = rig.codex.sessions() + "/rollout.jsonl";
    // The log has a started task in every row; the request is added only for `pending` and never
    // gets an answer.
    QVERIFY(CodexFixture::write(log, CodexFixture::event("task_started") +
                                         (pending ? CodexFixture::request("c1") : QByteArray())));
    QVERIFY(rig.codex.add(
        Thread{.id = one,
               .updated = enabledAt - age,
               .rolloutPath = log,
               .unread = value(unread),
               .published = value(published),
               .status = state,
               .started = enabledAt - age,
               .completed = state == "inProgress" ? std::nullopt : std::optional<double>(enabledAt - age)}));
    if (history != "-") {
        History stored;
        if (history == "tracked")
            stored.tracked.insert(one);
        else
            stored.read.insert(one, "turn-1");
        // Must happen before start(), which loads it.
        rig.defaults->set(DeskCodexActivity::historyKey, stored.encoded());
    }
    rig.start();
    // The first read takes in the files alone. The hook comes after it and so meets a monitor that
    // already knows the thread.
    QVERIFY(rig.settle());
    if (hook != "-") {
        // The event carries its own time, so a hook at 5 s is tested although the clock moves by
        // only 0.1 s.
        rig.monitor->receive(rig.hook(one, hook, enabledAt + hookAt, value(hookTurn)));
        rig.clock.advance(0.1);
        QVERIFY(rig.settle());
    }
    QCOMPARE(describe(rig.monitor->notices()), expected);
    if (expected != "-") {
        // value(0) gives an empty notice when nothing was reported, so the comparison below fails
        // cleanly and does not read past the end.
        const DeskAgentNotice reminder = rig.reported.value(0);
        QCOMPARE(reminder.key, rig.monitor->notices().first().key());
        QCOMPARE(reminder.destination, QUrl("codex://threads/" + one.toString(QUuid::WithoutBraces)));
    }
}

void TestCodexActivity::orderAndBounds()
{
    // 300 unread threads tracked from an earlier run, two by two of the same time.
    Rig rig;
    const double enabledAt = rig.enabledAt();
    QList<Thread> threads;
    History tracked;
    for (int i = 0; i < 300; ++i) {
        // i / 2 divides whole numbers, so threads 0 and 1 share a time, 2 and 3 the next, and so
        // on. The equal times put the second sorting rule to the test.
        threads.append(
            Thread{.updated = enabledAt + i / 2, .unread = "turn-1", .started = enabledAt + i / 2});
        tracked.tracked.insert(threads.last().id);
    }
    QVERIFY(rig.codex.add(threads));
    rig.defaults->set(DeskCodexActivity::historyKey, tracked.encoded());
    rig.start();
    QVERIFY(rig.settle());
    const QList<DeskCodexNotice> notices = rig.monitor->notices();
    QCOMPARE(notices.size(), 300);
    for (qsizetype i = 1; i < notices.size(); ++i) {
        const DeskCodexNotice &a = notices[i - 1], &b = notices[i];
        // Newest first; at equal times the thread id in capitals decides, so the order does not
        // depend on how the rows were read.
        QVERIFY(a.time > b.time ||
                (a.time == b.time && a.thread.toString().toUpper() < b.thread.toString().toUpper()));
    }
    QSet<QUuid> first;
    for (qsizetype i = 0; i < 256; ++i)
        first.insert(notices[i].thread);
    // The notices number 300 while only 256 ids are remembered. Those kept are the first 256 in
    // the order of the list, so the oldest 44 go.
    QCOMPARE(rig.monitor->history().tracked, first);

    // Read marks of all of them: past 256, only those of the most recently active threads stay.
    History marks = tracked;
    for (const Thread& t : threads)
        marks.read.insert(t.id, "turn-1");
    rig.defaults->set(DeskCodexActivity::historyKey, marks.encoded());
    rig.restart();
    QVERIFY(rig.settle());
    QCOMPARE(rig.monitor->notices().size(), 0);
    QCOMPARE(rig.monitor->history().read.size(), 256);
    // 300 - 256 = 44, so threads 0 to 43 lose their marks. Thread 43 has time 21 and thread 44 has
    // 22, so the cut falls between two pairs and the ids play no part in it.
    for (int i = 0; i < 300; ++i)
        QCOMPARE(rig.monitor->history().read.contains(threads[i].id), i >= 44);
}

void TestCodexActivity::disablingDuringARead()
{
    Rig rig;
    QVERIFY(rig.codex.add(
        Thread{.id = one, .updated = rig.enabledAt(), .unread = "turn-1", .started = rig.enabledAt()}));
    rig.start();
    QVERIFY(rig.settle());
    QCOMPARE(rig.changes, 1);
    QCOMPARE(rig.monitor->history().tracked, QSet<QUuid>{one});

    // Set after the first read has ended, so that just the next one gets stuck.
    rig.store->held = true;
    rig.monitor->receive(rig.hook(one, "working", rig.enabledAt(), "turn-2"));
    rig.clock.advance(1);
    rig.poll();
    QVERIFY(rig.monitor->isReading());
    // The answer changes while the read is still waiting. The next poll must clear everything at
    // once, without waiting for that read.
    rig.link = false;
    rig.clock.advance(1);
    rig.poll();
    QCOMPARE(rig.changes, 2);
    QVERIFY(rig.reported.isEmpty());
    QCOMPARE(rig.monitor->history(), History());
    // The stored copy is checked too; otherwise the old ids would come back with the next launch.
    QCOMPARE(History::decode(*rig.defaults->data(DeskCodexActivity::historyKey)), History());

    // The read ends after all: its result is dropped.
    rig.store->gate.release();
    // Zero here means that the store is done, not that the monitor has seen the result. The wait
    // that follows runs the event loop so that a late result would arrive and show up in the
    // checks.
    QTRY_COMPARE(rig.store->count(&CountingStore::inFlight), 0);
    QTest::qWait(50);
    QCOMPARE(rig.changes, 2);
    QVERIFY(rig.monitor->notices().isEmpty());
}

void TestCodexActivity::oneReadInFlight()
{
    Rig rig;
    QVERIFY(rig.codex.add(
        Thread{.id = one, .updated = rig.enabledAt(), .unread = "turn-1", .started = rig.enabledAt()}));
    rig.start();
    rig.store->held = true;
    rig.poll();
    // Twenty hooks over 14 s of clock time, each followed by a poll. While the first read hangs,
    // none of them may start another.
    for (int i = 0; i < 20; ++i) {
        rig.monitor->receive(rig.hook(one, "working", rig.enabledAt(), "turn-2"));
        rig.clock.advance(0.7);
        rig.poll();
    }
    // The read begins on another thread and may not have counted itself yet, hence the retry.
    QTRY_COMPARE(rig.store->count(&CountingStore::calls), 1);
    // Cleared before the release, so that the one permit serves the waiting read and the follow-up
    // passes without one.
    rig.store->held = false;
    rig.store->gate.release();
    QTRY_VERIFY(!rig.monitor->isReading());
    // Takes in the follow-up read. All twenty hooks share it, which makes two calls in total.
    QVERIFY(rig.settle());
    // Leaves time for a surplus read to begin before the calls are counted.
    QTest::qWait(100);
    QCOMPARE(rig.store->count(&CountingStore::calls), 2);
    QCOMPARE(rig.store->count(&CountingStore::maxInFlight), 1);
    QCOMPARE(describe(rig.monitor->notices()), "working:turn-2");
}

void TestCodexActivity::configurationErrors()
{
    Rig rig;
    QVERIFY(rig.codex.add(
        Thread{.id = one, .updated = rig.enabledAt(), .unread = "turn-1", .started = rig.enabledAt()}));
    rig.start();
    QVERIFY(rig.settle());
    // Kept for two uses: to show that errors change nothing, and to be stored again for the launch
    // case at the end.
    const History before = rig.monitor->history();
    QCOMPARE(before.tracked.size(), 1);

    // A half-written configuration: everything stays as it was, reads go on.
    rig.link = ConfigError{ConfigError::Kind::Shape, "half written"};
    for (int i = 0; i < 3; ++i) {
        rig.clock.advance(1);
        // The last good answer still holds, so these polls may go on reading; with the files
        // unchanged, no new report follows.
        QVERIFY(rig.settle());
    }
    QCOMPARE(rig.changes, 1);
    QCOMPARE(describe(rig.monitor->notices()), "done:turn-1");
    QCOMPARE(rig.monitor->history(), before);

    // Read and found without the hooks: cleared, reported once.
    rig.link = false;
    rig.clock.advance(1);
    rig.poll();
    rig.clock.advance(1);
    // The second poll gets the same answer and finds nothing left to clear, so the count stays at
    // 2.
    rig.poll();
    QCOMPARE(rig.changes, 2);
    QVERIFY(rig.monitor->notices().isEmpty());
    QCOMPARE(rig.monitor->history(), History());
    // A configuration that cannot be read at launch leaves the stored marks alone.
    rig.defaults->set(DeskCodexActivity::historyKey, before.encoded());
    rig.link = ConfigError{ConfigError::Kind::Io, "unreadable"};
    rig.restart();
    rig.poll();
    QCOMPARE(rig.monitor->history(), before);
    // After the restart no good answer has been given yet, so the error prevents reading
    // altogether. The store is new, so its count covers this run alone.
    QCOMPARE(rig.store->count(&CountingStore::calls), 0);
}

void TestCodexActivity::readMarksSurviveARestart()
{
    Rig rig;
    QVERIFY(rig.codex.add(
        Thread{.id = one, .updated = rig.enabledAt(), .unread = "turn-1", .started = rig.enabledAt()}));
    rig.start();
    QVERIFY(rig.settle());
    const DeskCodexNotice done = rig.monitor->notices().value(0);
    QCOMPARE(done.status, DeskAgentStatus::done);

    // Only a listed done or failed notice is marked read.
    DeskCodexNotice working = done;
    // Same thread and turn as the listed notice but another status; the second copy has the right
    // status but another turn. Neither may leave a mark.
    working.status = DeskAgentStatus::working;
    DeskCodexNotice unknown = done;
    unknown.turn = "turn-0";
    for (const DeskCodexNotice& notice : {working, unknown})
        rig.monitor->acknowledge(notice, {});
    QCOMPARE(rig.monitor->notices().size(), 1);
    int acknowledged = 0;
    // The new list is handed over before acknowledge() returns, so the count can be checked right
    // away without waiting.
    rig.monitor->acknowledge(done, [&](const QList<DeskAgentNotice>& notices) {
        ++acknowledged;
        QVERIFY(notices.isEmpty());
    });
    QCOMPARE(acknowledged, 1);

    rig.restart();
    rig.clock.advance(3600);
    // The files still call turn-1 unread. Only the mark loaded from the preferences keeps it off
    // the list.
    QVERIFY(rig.settle());
    QVERIFY(rig.monitor->notices().isEmpty());
    QCOMPARE(rig.monitor->history().read.value(one), "turn-1");

    // A new turn of the thread: a new notice, the old mark dropped.
    QVERIFY(CodexFixture::exec(
        rig.codex.history(),
        QStringLiteral("UPDATE thread_turns SET turn_id = 'turn-2', started_at = %1;").arg(rig.enabledAt())));
    // The thread's time is kept in milliseconds while the Rig counts in seconds, hence the factor
    // of 1000. The whole number also keeps the value from being written with an exponent.
    QVERIFY(CodexFixture::exec(rig.codex.state(),
                               QStringLiteral("UPDATE thread_read_receipts SET first_unread_turn = 'turn-2';"
                                              "UPDATE threads SET updated_at_ms = %1;")
                                   .arg(qint64(rig.enabledAt() * 1000))));
    rig.clock.advance(1);
    QVERIFY(rig.settle());
    QCOMPARE(describe(rig.monitor->notices()), "done:turn-2");
    // A thread has one mark, for one turn. Once turn-2 is the unread one, the mark for turn-1
    // serves nothing and is removed.
    QVERIFY(!rig.monitor->history().read.contains(one));
}

// The waits and the results of reads need an event loop, but no window, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestCodexActivity)
#include "tst_codexactivity.moc"
