// SPDX-License-Identifier: GPL-3.0-or-later
// Agent notices on the controller: order, the corner recall, the streaming state, opening a notice, and
// an event of the real hook handler reaching a running controller.
#include "support/AgentSpool.h"
#include "support/ControllerRig.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Drives a complete controller with events put into the agent spool folder and checks what its
// notice list, corner, streaming state and link opener make of them. Each test builds its own Desk
// and drops events stamped relative to the rig's clock; they reach the list only with an inbox
// pass. Desk::poll moves the clock a second and runs such a pass. The temporary HOME and XDG
// folders have to be set before that, because the spool lies below them and is shared by all tests
// of the process. The last test lets the real program write the event as a child process with the
// same environment.
class TestAgentNotices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ordering_data();
    void ordering();
    void cornerRecall_data();
    void cornerRecall();
    void streamingState();
    void openNotice_data();
    void openNotice();
    void hookEventReachesController();

private:
    // Lives as long as the test object, so the folder behind HOME stays there through all the
    // tests and is removed with the object.
    QTemporaryDir home;
};

namespace {

const QString claude = QStringLiteral("Claude Code");
const QString workBuddy = QStringLiteral("WorkBuddy");
// Thirty-two hex digits, the first half in lower case and the second in upper case; openNotice
// expects the link to carry them unchanged.
const QString buddyID = QStringLiteral("0123456789abcdef0123456789ABCDEF");

QString spool()
{
    return AgentSpool::folder();
}

// Seconds since the epoch with the milliseconds kept as a fraction: 1500 ms give 1.5. Without the
// cast to double the division would cut the fraction off.
double wallNow(const ControllerRig& rig)
{
    return double(rig.clock.now().toMSecsSinceEpoch()) / 1000;
}

// Drops one event into the spool folder; returns the key of its notice.
QString drop(const ControllerRig& rig, const QString& status, double age, const QString& session,
             const QString& source = claude, const QJsonObject& extra = {})
{
    // The age counts back from the rig's clock at the moment of this call, so two events of age 0
    // with a poll between them lie a second apart.
    return AgentSpool::drop(wallNow(rig), status, age, session, source, extra);
}

// A controller whose inbox sees Claude Code and WorkBuddy linked.
struct Desk {
    ControllerRig rig;
    // Members are built in the order of their declaration, and this reference is initialised from
    // rig, so rig has to stand above it.
    MewlinController& hub = rig.make();

    Desk()
    {
        // The folder outlives the previous Desk; files left in it would turn up as notices of this
        // one.
        AgentSpool::clear();
        // Replaces the real link check, so the result does not depend on client settings in the
        // home folder. A source by another name counts as not linked.
        hub.agents().inbox().setLinkCheck(
            [](const DeskAgentSource& source) { return source.name == claude || source.name == workBuddy; });
    }
    AgentNotices& agents() { return hub.agents(); }
    // One inbox pass, a second later.
    void poll()
    {
        // The clock moves first, so the pass gets a later uptime than the one before it.
        rig.clock.advance(1);
        agents().poll(rig.clock.uptime());
    }
    // The keys from the top notice down. A key belongs to one event, so comparing the whole list
    // also shows that no other notice has slipped in.
    QStringList order() const
    {
        QStringList keys;
        for (const DeskAgentNotice& notice : hub.agents().notices())
            keys.append(notice.key);
        return keys;
    }
};

using AgentSpool::session;

} // namespace

void TestAgentNotices::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    // When initTestCase fails, Qt Test runs none of the tests, so with a spool outside the
    // temporary home nothing is cleared or dropped.
    QVERIFY(spool().startsWith(home.path()));
}

void TestAgentNotices::ordering_data()
{
    // Each event: status and age in seconds; the expected order lists the events by index.
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QList<double>>("ages");
    QTest::addColumn<QList<int>>("expected");
    // The raw values rank waiting 3, failed 2, done 1 and working 0. The indexes therefore come
    // out as 2, 3, 1, 0, although the working event is the newest.
    QTest::newRow("status first") << QStringList{"working", "done", "waiting", "failed"}
                                  << QList<double>{1, 2, 3, 4} << QList<int>{2, 3, 1, 0};
    // Waiting wins in spite of its age of 10; the two working events then go by time, age 1 before
    // age 5, which gives 1, 2, 0.
    QTest::newRow("then newest") << QStringList{"working", "waiting", "working"} << QList<double>{5, 10, 1}
                                 << QList<int>{1, 2, 0};
    // Equal status and equal time leave the key to decide. The keys are known only after the drop,
    // so the empty list tells ordering() to sort them itself.
    QTest::newRow("then key") << QStringList{"done", "done", "done"} << QList<double>{3, 3, 3}
                              << QList<int>{};
}

void TestAgentNotices::ordering()
{
    QFETCH(QStringList, statuses);
    QFETCH(QList<double>, ages);
    QFETCH(QList<int>, expected);

    Desk desk;
    QStringList keys;
    // Each event gets its own session digit, starting at '1'; two events of one session would
    // leave a single notice.
    for (qsizetype i = 0; i < statuses.size(); ++i)
        keys.append(drop(desk.rig, statuses[i], ages[i], session(char('1' + i))));
    desk.poll();
    QStringList order;
    for (int index : expected)
        order.append(keys[index]);
    if (expected.isEmpty()) {
        order = keys;
        order.sort();
    }
    QCOMPARE(desk.order(), order);
    // Across passes: a newer event of the last session moves it up within its status.
    drop(desk.rig, statuses.last(), 0, session(char('0' + statuses.size())));
    desk.poll();
    // The digit of the extra event is that of the last session: three events used '1' to '3', and
    // '0' + 3 is '3' again. It replaces that session's notice, so the count stays the same.
    QCOMPARE(desk.agents().notices().size(), statuses.size());
    // Checks each neighbouring pair against the full rule: the higher raw status first, then the
    // later time, then the smaller key.
    for (qsizetype i = 1; i < desk.agents().notices().size(); ++i) {
        const DeskAgentNotice& a = desk.agents().notices()[i - 1];
        const DeskAgentNotice& b = desk.agents().notices()[i];
        QVERIFY(rawValue(a.status) > rawValue(b.status) ||
                (a.status == b.status && (a.time > b.time || (a.time == b.time && a.key < b.key))));
    }
}

void TestAgentNotices::cornerRecall_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("presented");
    QTest::addColumn<bool>("leaves");
    // Waiting and done call the cat out; working does not, and neither does a notice that the cat
    // has already turned to.
    QTest::newRow("new waiting on top") << "waiting" << false << true;
    QTest::newRow("new done on top") << "done" << false << true;
    QTest::newRow("new working on top") << "working" << false << false;
    QTest::newRow("new top already presented") << "waiting" << true << false;
}

// A new top notice that needs the user brings the cat out of the corner once.
void TestAgentNotices::cornerRecall()
{
    QFETCH(QString, status);
    QFETCH(bool, presented);
    QFETCH(bool, leaves);

    Desk desk;
    desk.rig.start();
    // The page has to be ready for the cat to turn to a notice; with a controller that is merely
    // started, nothing gets into presented().
    desk.rig.ready();
    QString key;
    if (presented) {
        // The cat turned to the notice while it was out; a newer one went over it and ended.
        key = drop(desk.rig, status, 5, session('1'));
        // This pass puts the notice on top while the cat is out. Dropping both events before a
        // single pass would let just the newer one be first, and the older would not count as
        // presented.
        desk.poll();
        drop(desk.rig, "waiting", 0, session('3'));
        desk.poll();
        QCOMPARE(desk.agents().presented().size(), 2);
        // Takes effect at the pass after the tuck, so the older notice comes back to the top while
        // the cat sits in the corner.
        drop(desk.rig, "idle", 0, session('3'));
    }
    desk.rig.tuck();
    // Without a corner the cat can be called out of, the rows that expect it to stay would pass
    // for the wrong reason.
    QVERIFY(desk.hub.corner().canRevealCorner());

    if (!presented)
        key = drop(desk.rig, status, 0, session('1'));
    desk.poll();
    QCOMPARE(desk.order(), QStringList{key});
    QCOMPARE(desk.hub.corner().isInCorner(), !leaves);
    // A new notice is not yet presented even where the cat has left the corner: coming out and
    // turning to the notice are separate steps.
    QCOMPARE(desk.agents().presented(), presented ? QSet<QString>{key} : QSet<QString>{});

    // The same notice on top after another change does not call again.
    desk.rig.tuck();
    // In the waiting and done rows this event ranks lower and the top stays as it was. In the
    // working row it is newer and goes on top, but working does not call the cat.
    drop(desk.rig, "working", 0, session('2'));
    desk.poll();
    QCOMPARE(desk.agents().notices().size(), 2);
    QVERIFY(desk.hub.corner().isInCorner());
}

// The streaming state carries the first notice, and nothing once the list is empty.
void TestAgentNotices::streamingState()
{
    Desk desk;
    QVERIFY(!desk.hub.streaming().broadcastAgent());
    drop(desk.rig, "working", 0, session('1'));
    const QString failed = drop(desk.rig, "failed", 1, session('2'));
    desk.poll();
    // The failed notice is the first although its event is a second older, because failed ranks
    // above working.
    const QVariantMap expected{
        {"id", failed}, {"source", claude}, {"status", "failed"}, {"ms", 5000}, {"task", true}};
    QCOMPARE(desk.hub.streaming().broadcastAgent(), std::optional(expected));

    drop(desk.rig, "idle", 0, session('1'));
    // The idle event has no effect before the next pass, so both notices are still listed and
    // first() is the failed one, which opening marks as read.
    desk.agents().openAgentNotice(desk.agents().notices().first());
    desk.poll();
    QVERIFY(desk.agents().notices().isEmpty());
    QCOMPARE(desk.hub.streaming().broadcastAgent(), std::nullopt);
}

// Opening a done or failed notice takes it off the list, while waiting and working ones stay. If
// the link does not open, the notice stays too and an alert tells the user.
void TestAgentNotices::openNotice_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<QString>("link"); // the link asked for; empty: none
    QTest::addColumn<bool>("alert");
    QTest::addColumn<bool>("listed");
    const QString url = "workbuddy://chat/" + buddyID;
    QTest::newRow("link of a waiting notice")
        << workBuddy << "waiting" << true << false << url << false << true;
    QTest::newRow("link of a done notice") << workBuddy << "done" << true << false << url << false << false;
    QTest::newRow("link that does not open") << workBuddy << "done" << false << false << url << true << true;
    QTest::newRow("done without link") << claude << "done" << true << false << "" << false << false;
    QTest::newRow("failed without link") << claude << "failed" << true << false << "" << false << false;
    QTest::newRow("working without link") << claude << "working" << true << false << "" << false << true;
    // The changed key matches no listed notice, so no link is asked for, no alert appears and the
    // listed notice remains.
    QTest::newRow("stale row") << workBuddy << "done" << true << true << "" << false << true;
}

void TestAgentNotices::openNotice()
{
    QFETCH(QString, source);
    QFETCH(QString, status);
    QFETCH(bool, opens);
    QFETCH(bool, stale);
    QFETCH(QString, link);
    QFETCH(bool, alert);
    QFETCH(bool, listed);

    Desk desk;
    FakeAlerts alerts;
    desk.agents().setAlerts(&alerts);
    desk.rig.urls.answer = opens;
    // The Claude Code rows carry the WorkBuddy id as well, which shows that the id alone makes no
    // link.
    drop(desk.rig, status, 0, session('1'), source, {{"workBuddyID", buddyID}});
    desk.poll();
    QCOMPARE(desk.agents().notices().size(), 1);
    // Taken by value: changing the key below leaves the listed notice alone, and the argument
    // outlives its removal from the list.
    DeskAgentNotice notice = desk.agents().notices().first();
    if (stale)
        notice.key += "-old";

    desk.agents().openAgentNotice(notice);
    // The fake opener notes a request even when it answers false, so the row with the failing link
    // expects its URL here too.
    QCOMPARE(desk.rig.urls.opened, link.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(link)});
    if (alert)
        QCOMPARE(alerts.shown, (QList<AlertRequest>{{AlertRequest::Style::warning,
                                                     "无法打开 " + source + " 会话",
                                                     "请确认客户端已安装。",
                                                     {"好"}}}));
    else
        QVERIFY(alerts.shown.isEmpty());
    QCOMPARE(desk.agents().notices().size(), listed ? 1 : 0);
    // Read marks hold across passes.
    desk.poll();
    QCOMPARE(desk.agents().notices().size(), listed ? 1 : 0);
}

// `mewlin --agent-hook` writes an event; the next tick of a running controller shows its notice.
void TestAgentNotices::hookEventReachesController()
{
    Desk desk;
    // The child process works with the real time. Without this the two clocks would differ and the
    // age of the notice would come out wrong.
    desk.rig.clock.wallTime = QDateTime::currentDateTimeUtc();
    desk.rig.start();
    desk.rig.ready();

    QProcess hook;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Shows that the handler does its work without an X display.
    env.remove("DISPLAY");
    hook.setProcessEnvironment(env);
    // MEWLIN_BIN names the folder of the built program. The copied environment holds the temporary
    // HOME and XDG folders, so the child writes into the spool that is read here.
    hook.start(qEnvironmentVariable("MEWLIN_BIN") + "/mewlin", {"--agent-hook", "claude", "notification"});
    hook.write(R"({"session_id": "s-1", "hook_event_name": "Notification",
                   "notification_type": "permission_prompt", "message": "Allow?"})");
    // Ends the child's standard input; a handler that reads to the end of its input would
    // otherwise wait until the time limit.
    hook.closeWriteChannel();
    QVERIFY(hook.waitForFinished(30000));
    QCOMPARE(hook.exitCode(), 0);
    QCOMPARE(QDir(spool()).entryList(QDir::Files).size(), 1);

    desk.rig.clock.advance(1);
    // Goes through the loop's own tick instead of agents().poll(), so the controller's call into
    // the inbox is covered as well.
    desk.hub.loop().pollDesktop();
    QCOMPARE(desk.agents().notices().size(), 1);
    const DeskAgentNotice notice = desk.agents().notices().first();
    QCOMPARE(notice.source, claude);
    // The argument says notification, which is no status; a permission prompt comes out as
    // waiting.
    QCOMPARE(notice.status, DeskAgentStatus::waiting);
    // The middle part of the key is the SHA-256 of the session id in hex, not the id itself. The
    // event id after the last colon is not known here, so the check ends at that colon.
    QVERIFY(notice.key.startsWith(claude + ":" +
                                  QCryptographicHash::hash("s-1", QCryptographicHash::Sha256).toHex() + ":"));
    // The pass has taken the file out of the folder, so a later pass cannot read the event again.
    QVERIFY(QDir(spool()).entryList(QDir::Files).isEmpty());
    QCOMPARE(desk.hub.streaming().broadcastAgent()->value("status"), QVariant("waiting"));
}

QTEST_MAIN(TestAgentNotices)
#include "tst_agentnotices.moc"
