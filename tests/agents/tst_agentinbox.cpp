// SPDX-License-Identifier: GPL-3.0-or-later
// The event inbox on a real spool folder: file names and types, the rules of one file, the merge table,
// lifetimes, the installed-hooks check.
#include "agents/DeskAgentInbox.h"
#include "agents/model/DeskAgentLink.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

// Puts event files into a temporary spool folder, runs the inbox's passes by hand, and checks the
// notices and what is left in the folder. Spool holds the parts together: write() adds a file,
// pass() moves uptime on and polls, only() and notices() show the outcome. Two clocks are kept
// apart: now is the wall clock by which events age, uptime the one that spaces the passes. Each
// test has its own Spool, so inbox state lasts just for the passes of one test or data row.
// hooksCheckFollowsTheFile() works without a Spool, on a real configuration file.
class TestAgentInbox : public QObject {
    Q_OBJECT
private slots:
    void spoolEntries_data();
    void spoolEntries();
    void fileRules_data();
    void fileRules();
    void mergeTable_data();
    void mergeTable();
    void passes();
    void lifetimes_data();
    void lifetimes();
    void codexAndGate();
    void unlinkedClient();
    void hooksCheckFollowsTheFile();
    void acknowledge();
    void abandonedTemporaryFiles();
};

namespace {

const QString claude = QStringLiteral("Claude Code");
// 64 characters, the length of a SHA-256 in hex, which is the form the hook gives the session in
// its events.
const QString sessionA = QString(64, u'a');
const QString sessionB = QString(64, u'b');
// A fixed moment keeps the ages in the data rows independent of the real clock. A double of this
// size still resolves less than a microsecond, so limits can be tested to 0.001 s.
constexpr double start = 1'800'000'000;

QJsonObject spoolEvent(const QString& status, double time, const QString& session = sessionA,
                       const QString& source = claude)
{
    // A new id for each call, so two events of one test get different file names.
    return {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
            {"source", source},
            {"session", session},
            {"status", status},
            {"time", time}};
}

// A spool folder in a temporary directory, an inbox on it with a wall clock and links the test sets.
struct Spool {
    // Declared before the inbox, which is built from its path and destroyed before the folder is
    // removed.
    QTemporaryDir dir;
    DeskAgentInbox inbox{dir.path()};
    double now = start;
    double uptime = 100;
    // A client without an entry counts as not linked. Codex has none, yet its thread events still
    // reach the callback, as codexAndGate() shows.
    QHash<QString, std::variant<bool, DeskAgentLink::ConfigError>> links{{claude, true},
                                                                         {QStringLiteral("WorkBuddy"), true}};
    QList<DeskAgentEvent> codex;

    Spool()
    {
        // Both lambdas read the members at the time of the call, so a test can change now and
        // links between passes. They hold this, so a Spool must stay where it was built.
        inbox.setWallClock([this] { return now; });
        inbox.setLinkCheck([this](const DeskAgentSource& source) { return links.value(source.name, false); });
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString write(const QJsonObject& object, QString name = QString())
    {
        if (name.isEmpty())
            name = object.value("id").toString() + ".json";
        writeBytes(name, QJsonDocument(object).toJson(QJsonDocument::Compact));
        return name;
    }
    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The next pass, at least a second later so the installed-hooks check runs too.
    bool pass()
    {
        // One second satisfies both intervals: the 0.32 s between passes and the once-a-second
        // link check. The first pass runs at 101.
        uptime += 1;
        return inbox.poll(uptime, [this](const DeskAgentEvent& e) { codex.append(e); });
    }
    // Null for no notice and for several, so a test that reads through it also expects that there
    // is exactly one.
    std::optional<DeskAgentNotice> only() const
    {
        return inbox.notices().size() == 1 ? std::optional(inbox.notices().first()) : std::nullopt;
    }
};

} // namespace

void TestAgentInbox::spoolEntries_data()
{
    QTest::addColumn<QString>("kind");
    // 0 leaves the event at its natural length; another value pads it to that many bytes.
    QTest::addColumn<qsizetype>("size");
    // Whether the name is still in the folder after the pass. An entry named like an event is
    // removed even if it gave no notice, except for a directory.
    QTest::addColumn<bool>("remains");
    QTest::addColumn<bool>("noticed");
    QTest::newRow("event") << "event" << qsizetype(0) << false << true;
    QTest::newRow("lower-case id") << "lower" << qsizetype(0) << false << true;
    // The case of the id doesn't matter, but the extension has to be lower-case; a name that
    // doesn't fit is left alone.
    QTest::newRow("capital extension") << "JSON" << qsizetype(0) << true << false;
    QTest::newRow("stem not an id") << "stem" << qsizetype(0) << true << false;
    QTest::newRow("hidden") << "hidden" << qsizetype(0) << true << false;
    QTest::newRow("4096 bytes") << "event" << qsizetype(4096) << false << true;
    // 4096 bytes is the largest size accepted. One more and the file is removed without a notice.
    QTest::newRow("4097 bytes") << "event" << qsizetype(4097) << false << false;
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a pass
    // that simply opened it would hang.
    QTest::newRow("fifo") << "fifo" << qsizetype(0) << false << false;
    // This device never reaches an end, so reading it whole would not finish.
    QTest::newRow("link to /dev/zero") << "zero" << qsizetype(0) << false << false;
    QTest::newRow("link to an event") << "link" << qsizetype(0) << false << false;
    QTest::newRow("directory") << "directory" << qsizetype(0) << true << false;
    QTest::newRow("not JSON") << "garbage" << qsizetype(0) << false << false;
}

// Whatever lies in the folder, a pass ends without waiting and reads only regular files named by an id.
void TestAgentInbox::spoolEntries()
{
    QFETCH(QString, kind);
    QFETCH(qsizetype, size);
    QFETCH(bool, remains);
    QFETCH(bool, noticed);

    Spool spool;
    QJsonObject object = spoolEvent("working", start);
    const QString id = object.value("id").toString();
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // Takes off the closing brace, adds size - n blanks to the n original bytes and puts the brace
    // back: (n - 1) + (size - n) + 1 = size. The JSON stays valid, so the rows differ in length
    // alone.
    if (size > 0)
        bytes = bytes.left(bytes.size() - 1) + QByteArray(size - bytes.size(), ' ') + '}';
    QString name = id + ".json";
    if (kind == "lower")
        name = id.toLower() + ".json";
    else if (kind == "JSON")
        name = id + ".JSON";
    else if (kind == "stem")
        name = "event.json";
    else if (kind == "hidden")
        name = "." + id + ".json";
    else if (kind == "garbage")
        bytes = "{\"id\": ";

    if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(spool.path(name)).constData(), 0600), 0);
    } else if (kind == "zero") {
        QVERIFY(QFile::link("/dev/zero", spool.path(name)));
    } else if (kind == "link") {
        // The target's folder is deleted at the end of this block, so this kind makes its own
        // checks and returns early.
        QTemporaryDir elsewhere;
        QFile target(elsewhere.filePath("target.json"));
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write(bytes);
        target.close();
        QVERIFY(QFile::link(target.fileName(), spool.path(name)));
        spool.pass();
        QVERIFY(spool.inbox.notices().isEmpty());
        // The link itself goes, but the file it points to is neither read as an event nor deleted.
        QVERIFY(target.exists());
        QVERIFY(!QFileInfo(spool.path(name)).isSymLink());
        return;
    } else if (kind == "directory") {
        QVERIFY(QDir(spool.dir.path()).mkdir(name));
    } else {
        QCOMPARE(bytes.size(), size > 0 ? size : bytes.size());
        spool.writeBytes(name, bytes);
    }

    spool.pass();
    QCOMPARE(spool.inbox.notices().size(), noticed ? 1 : 0);
    // exists() follows links and says no for a broken one, so isSymLink() is asked too.
    QCOMPARE(QFileInfo(spool.path(name)).exists() || QFileInfo(spool.path(name)).isSymLink(), remains);
}

void TestAgentInbox::fileRules_data()
{
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<bool>("noticed");
    // An event may be up to 20 s old or 2 s ahead of the wall clock, both limits included; a
    // thousandth of a second beyond either is refused.
    QTest::newRow("20 s old") << spoolEvent("working", start - 20) << true;
    QTest::newRow("20.001 s old") << spoolEvent("working", start - 20.001) << false;
    QTest::newRow("2 s ahead") << spoolEvent("working", start + 2) << true;
    QTest::newRow("2.001 s ahead") << spoolEvent("working", start + 2.001) << false;
    QTest::newRow("unknown client") << spoolEvent("working", start, sessionA, "Nobody") << false;
    // Not among the clients that Spool marks as linked.
    QTest::newRow("client not linked") << spoolEvent("working", start, sessionA, "Qoder") << false;
    QTest::newRow("unknown status") << spoolEvent("thinking", start) << false;
    QJsonObject missing = spoolEvent("working", start);
    missing.remove("session");
    QTest::newRow("no session") << missing << false;
    QJsonObject wrongType = spoolEvent("working", start);
    // The right moment, but as a string: the type of a field is checked and not converted.
    wrongType.insert("time", QString::number(start));
    QTest::newRow("time as text") << wrongType << false;
}

// Every file named like an event is removed once looked at, whether or not it became a notice.
void TestAgentInbox::fileRules()
{
    QFETCH(QJsonObject, object);
    QFETCH(bool, noticed);

    Spool spool;
    const QString name = spool.write(object);
    // poll() returns whether the notices changed, so a refused event must also give false.
    QCOMPARE(spool.pass(), noticed);
    QCOMPARE(spool.inbox.notices().size(), noticed ? 1 : 0);
    QVERIFY(!QFile::exists(spool.path(name)));
}

void TestAgentInbox::mergeTable_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QJsonObject>("storedFields");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QJsonObject>("arrivingFields");
    // Seconds from the stored event to the arriving one; a negative value makes the arriving one
    // older.
    QTest::addColumn<double>("delay");
    QTest::addColumn<QString>("status"); // empty: no notice
    // Whether the notice keeps its key. A different key marks a new notice for the same session.
    QTest::addColumn<bool>("sameKey");
    QTest::addColumn<QString>("title");

    const QJsonObject none;
    // The title used when no event carries one ends with six characters of the session, here all
    // "a".
    const QString untitled = "会话 aaaaaa";
    QTest::newRow("older event") << "working" << none << "done" << none << -1.0 << "working" << true
                                 << untitled;
    // An equal time isn't "older": the arriving event still counts.
    QTest::newRow("same time") << "working" << none << "done" << none << 0.0 << "done" << false << untitled;
    // Idle takes away a working notice, as a later row shows, but leaves a finished one alone.
    QTest::newRow("done, then idle") << "done" << none << "idle" << none << 1.0 << "done" << true << untitled;
    // A notification reports as working, yet it must not cover up a failure. The plain working
    // event in the next row does start a new notice.
    QTest::newRow("failed, then notification")
        << "failed" << none << "working" << QJsonObject{{"hook", "Notification"}} << 1.0 << "failed" << true
        << untitled;
    QTest::newRow("done, then working")
        << "done" << none << "working" << none << 1.0 << "working" << false << untitled;
    QTest::newRow("waiting, then tool use")
        << "waiting" << none << "working" << QJsonObject{{"hook", "PreToolUse"}} << 1.0 << "waiting" << true
        << untitled;
    // A prompt ends the waiting although the requests "a" and "b" differ. Without that hook, as in
    // the next row, a different request leaves the notice waiting.
    QTest::newRow("waiting, then prompt") << "waiting" << QJsonObject{{"request", "a"}} << "working"
                                          << QJsonObject{{"hook", "UserPromptSubmit"}, {"request", "b"}}
                                          << 1.0 << "working" << false << untitled;
    QTest::newRow("waiting, other request")
        << "waiting" << QJsonObject{{"request", "a"}} << "working" << QJsonObject{{"request", "b"}} << 1.0
        << "waiting" << true << untitled;
    QTest::newRow("waiting, same request")
        << "waiting" << QJsonObject{{"request", "a"}} << "working" << QJsonObject{{"request", "a"}} << 1.0
        << "working" << false << untitled;
    // Requests are compared only if both events have one. With one missing, here or in the next
    // row, the working event ends the waiting.
    QTest::newRow("waiting, arriving without request")
        << "waiting" << QJsonObject{{"request", "a"}} << "working" << none << 1.0 << "working" << false
        << untitled;
    QTest::newRow("waiting without request")
        << "waiting" << none << "working" << QJsonObject{{"request", "b"}} << 1.0 << "working" << false
        << untitled;
    QTest::newRow("working, then idle") << "working" << none << "idle" << none << 1.0 << "" << false << "";
    // The arriving event has no title, so the stored "Fix" is kept; in the next row a new title
    // replaces it.
    QTest::newRow("working, then working") << "working" << QJsonObject{{"title", "Fix"}, {"project", "p"}}
                                           << "working" << none << 1.0 << "working" << true << "Fix";
    QTest::newRow("working, then titled working")
        << "working" << QJsonObject{{"title", "Fix"}} << "working" << QJsonObject{{"title", "Tests"}} << 1.0
        << "working" << true << "Tests";
    // Same status as before, but a prompt begins a new turn and so gets a new key.
    QTest::newRow("working, then prompt")
        << "working" << none << "working" << QJsonObject{{"hook", "UserPromptSubmit"}} << 1.0 << "working"
        << false << untitled;
    // Idle by itself never creates a notice.
    QTest::newRow("idle first") << "idle" << none << "idle" << none << 1.0 << "" << false << "";
}

// One stored event, then one arriving in a later pass.
void TestAgentInbox::mergeTable()
{
    QFETCH(QString, stored);
    QFETCH(QJsonObject, storedFields);
    QFETCH(QString, arriving);
    QFETCH(QJsonObject, arrivingFields);
    QFETCH(double, delay);
    QFETCH(QString, status);
    QFETCH(bool, sameKey);
    QFETCH(QString, title);

    Spool spool;
    // Five seconds back leaves room for delays from -1 to 1 within the accepted range of 20 s back
    // and 2 s ahead.
    QJsonObject first = spoolEvent(stored, start - 5);
    for (auto it = storedFields.begin(); it != storedFields.end(); ++it)
        first.insert(it.key(), it.value());
    spool.write(first);
    spool.pass();
    // Not checked yet, because the row that starts with idle has no notice here.
    const std::optional<DeskAgentNotice> before = spool.only();

    QJsonObject second = spoolEvent(arriving, start - 5 + delay);
    for (auto it = arrivingFields.begin(); it != arrivingFields.end(); ++it)
        second.insert(it.key(), it.value());
    spool.write(second);
    spool.pass();
    const std::optional<DeskAgentNotice> after = spool.only();

    if (status.isEmpty()) {
        QVERIFY(spool.inbox.notices().isEmpty());
        return;
    }
    QVERIFY(after);
    QCOMPARE(key(after->status), status);
    QCOMPARE(after->title, title);
    QVERIFY(before);
    QCOMPARE(after->key == before->key, sameKey);
    // If key, status and time are all as before, the arriving event was ignored and the stored
    // time must stand. Otherwise the notice must carry the new time. For "older event" that leaves
    // start - 5; for "working, then working" it gives start - 4, although key and status are the
    // same.
    const bool accepted = !(sameKey && after->status == before->status && after->time == before->time);
    QCOMPARE(after->time, accepted ? second.value("time").toDouble() : first.value("time").toDouble());
}

// Events of one pass merge oldest first whatever the listing order; notices are sorted by key; an
// ordinary pass reports nothing.
void TestAgentInbox::passes()
{
    Spool spool;
    QList<QString> sessions;
    for (int i = 0; i < 8; ++i) {
        // The digits 0 to 7, each repeated 64 times, give eight separate sessions.
        const QString session = QString(64, QChar(u'0' + i));
        sessions.append(session);
        // The order of merging decides the result. Waiting first, then the tool use, stays
        // waiting; the other way round the waiting event would be dropped as older and leave
        // working. The ids in the file names are random, so the listing order can't be right for
        // eight sessions except by luck.
        spool.write(spoolEvent("waiting", start - 2, session));
        QJsonObject tool = spoolEvent("working", start - 1, session);
        tool.insert("hook", "PreToolUse");
        spool.write(tool);
    }
    spool.write(spoolEvent("done", start - 3, sessionA, "WorkBuddy"));
    QVERIFY(spool.pass());
    const QList<DeskAgentNotice> notices = spool.inbox.notices();
    QCOMPARE(notices.size(), 9);
    for (const DeskAgentNotice& notice : notices)
        QCOMPARE(notice.status, notice.source == claude ? DeskAgentStatus::waiting : DeskAgentStatus::done);
    // Strictly ascending, which also rules out two notices with the same key.
    for (qsizetype i = 1; i < notices.size(); ++i)
        QVERIFY(notices[i - 1].key < notices[i].key);
    // No new files and no notice expired, so the pass reports no change and keeps the list.
    QVERIFY(!spool.pass());
    QCOMPARE(spool.inbox.notices(), notices);
}

void TestAgentInbox::lifetimes_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("hook");
    // How far the wall clock has moved past the event's time by the second pass.
    QTest::addColumn<double>("age");
    QTest::addColumn<bool>("listed");
    QTest::newRow("working, 179.9 s") << "working"
                                      << "" << 179.9 << true;
    // Each limit is exclusive: working is listed for less than 180 s, waiting for less than 3600
    // s, done and failed for less than 86400 s.
    QTest::newRow("working, 180 s") << "working"
                                    << "" << 180.0 << false;
    QTest::newRow("waiting, 3599.9 s") << "waiting"
                                       << "" << 3599.9 << true;
    QTest::newRow("waiting, 3600 s") << "waiting"
                                     << "" << 3600.0 << false;
    QTest::newRow("done, 86399 s") << "done"
                                   << "" << 86399.0 << true;
    QTest::newRow("done, 86400 s") << "done"
                                   << "" << 86400.0 << false;
    QTest::newRow("failed, 86400 s") << "failed"
                                     << "" << 86400.0 << false;
    // A failed tool call is held back for its first 2 s and listed from then on; a failure from
    // another hook shows at once.
    QTest::newRow("tool failure, 0 s") << "failed"
                                       << "PostToolUseFailure" << 0.0 << false;
    QTest::newRow("tool failure, 1.9 s") << "failed"
                                         << "PostToolUseFailure" << 1.9 << false;
    QTest::newRow("tool failure, 2 s") << "failed"
                                       << "PostToolUseFailure" << 2.0 << true;
    QTest::newRow("other failure, 0 s") << "failed"
                                        << "Stop" << 0.0 << true;
}

void TestAgentInbox::lifetimes()
{
    QFETCH(QString, status);
    QFETCH(QString, hook);
    QFETCH(double, age);
    QFETCH(bool, listed);

    Spool spool;
    QJsonObject object = spoolEvent(status, start);
    if (!hook.isEmpty())
        object.insert("hook", hook);
    spool.write(object);
    // The first pass reads the file at the event's own time. The second finds no new file, so what
    // it changes comes from the age alone.
    spool.pass();
    spool.now = start + age;
    spool.pass();
    QCOMPARE(spool.inbox.notices().size(), listed ? 1 : 0);
}

// Codex events with a thread go to the Codex reader as read; passes are 0.32 s apart.
void TestAgentInbox::codexAndGate()
{
    Spool spool;
    QJsonObject thread = spoolEvent("done", start - 1, sessionA, "Codex");
    // The thread id is what sends a Codex event to the callback; the event below has none and
    // becomes neither a callback nor a notice.
    thread.insert("threadID", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    thread.insert("title", "Refactor");
    spool.write(thread);
    spool.write(spoolEvent("done", start, sessionB, "Codex"));
    // Handing an event to the callback doesn't change the notices, so poll() returns false.
    QVERIFY(!spool.pass());
    QCOMPARE(spool.codex.size(), 1);
    // The event is passed on with its extra fields, not cut down to what a notice needs.
    QCOMPARE(spool.codex.first().toJson(), thread);
    QVERIFY(spool.inbox.notices().isEmpty());

    const QString name = spool.write(spoolEvent("done", start));
    // The last pass was at spool.uptime. A poll 0.319 s later returns without touching the folder,
    // so the file is still there; at 0.32 s it is read. Calling poll() directly leaves
    // spool.uptime as it was, so both offsets count from the same pass.
    QVERIFY(!spool.inbox.poll(spool.uptime + 0.319, {}));
    QVERIFY(QFile::exists(spool.path(name)));
    QVERIFY(spool.inbox.poll(spool.uptime + 0.32, {}));
    QVERIFY(!QFile::exists(spool.path(name)));
}

// A client whose configuration can no longer be read counts as unlinked: its notices go, once.
void TestAgentInbox::unlinkedClient()
{
    Spool spool;
    spool.write(spoolEvent("waiting", start));
    spool.write(spoolEvent("done", start, sessionB, "WorkBuddy"));
    QVERIFY(spool.pass());
    QCOMPARE(spool.inbox.notices().size(), 2);

    // An unreadable configuration is an error and not a "false", but the inbox treats the two
    // alike.
    spool.links.insert(claude, DeskAgentLink::ConfigError{DeskAgentLink::ConfigError::Kind::Shape, {}});
    // The check runs once a second; passes in between keep the notices.
    QVERIFY(!spool.inbox.poll(spool.uptime + 0.5, {}));
    QCOMPARE(spool.inbox.notices().size(), 2);
    QVERIFY(spool.pass());
    QCOMPARE(spool.only()->source, QStringLiteral("WorkBuddy"));
    // The removal was reported by the pass before; this one has nothing new.
    QVERIFY(!spool.pass());

    // Linked again, the old session does not come back; a new event starts afresh.
    spool.links.insert(claude, true);
    QVERIFY(!spool.pass());
    spool.write(spoolEvent("working", start));
    QVERIFY(spool.pass());
    QCOMPARE(spool.inbox.notices().size(), 2);
}

// The system's check keeps its answer only while the configuration file stays the same file, unchanged.
void TestAgentInbox::hooksCheckFollowsTheFile()
{
    QTemporaryDir home;
    // The tests share one process, so the old value is put back at the end.
    const QByteArray oldHome = qgetenv("HOME");
    // Set before the link is made, because the client's configuration file lies below HOME.
    qputenv("HOME", QFile::encodeName(home.path()));
    const QList<DeskAgentSource> sources = DeskAgentSource::all();
    const auto source = std::find_if(sources.cbegin(), sources.cend(),
                                     [](const DeskAgentSource& s) { return s.name == claude; });
    QVERIFY(source != sources.cend());
    const auto link = DeskAgentLink::current(*source);
    QVERIFY(link);
    const DeskAgentInbox::LinkCheck check = DeskAgentInbox::hooksCheck();
    // Turns the answer into an optional, with nullopt for a configuration error, so "not linked"
    // and "can't tell" stay apart.
    const auto linked = [&] {
        const auto state = check(*source);
        const bool* value = std::get_if<bool>(&state);
        return value ? std::optional<bool>(*value) : std::nullopt;
    };

    QCOMPARE(linked(), std::optional<bool>(false)); // no file yet
    // setEnabled() returns an optional error, so no value means success.
    QVERIFY(!link->setEnabled(true));
    QCOMPARE(linked(), std::optional<bool>(true));
    // Asked again with the file untouched: a kept answer has to be the same as a fresh one.
    QCOMPARE(linked(), std::optional<bool>(true));
    QVERIFY(!link->setEnabled(false));
    QCOMPARE(linked(), std::optional<bool>(false));
    // Damaged in place: same file, new size.
    QFile file(link->file);
    // Truncating writes into the same file, so its identity alone doesn't reveal the change.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{");
    file.close();
    QCOMPARE(linked(), std::nullopt);
    QVERIFY(QFile::remove(link->file));
    // With the file gone the error must go too: a missing file means "not linked".
    QCOMPARE(linked(), std::optional<bool>(false));
    qputenv("HOME", oldHome);
}

void TestAgentInbox::acknowledge()
{
    Spool spool;
    spool.write(spoolEvent("done", start));
    spool.write(spoolEvent("waiting", start, sessionB));
    spool.pass();
    const auto done =
        std::find_if(spool.inbox.notices().begin(), spool.inbox.notices().end(),
                     [](const DeskAgentNotice& n) { return n.status == DeskAgentStatus::done; });
    QVERIFY(done != spool.inbox.notices().end());
    spool.inbox.acknowledge(*done);
    // The notice is gone at once, without waiting for a pass, and the other session's notice
    // stays.
    QCOMPARE(spool.only()->status, DeskAgentStatus::waiting);
    // Acknowledging already changed the list, so the next pass has no change to report.
    QVERIFY(!spool.pass());
    // The session starts afresh.
    spool.write(spoolEvent("done", start + 1));
    QVERIFY(spool.pass());
    QCOMPARE(spool.inbox.notices().size(), 2);
}

// A handler killed before its rename leaves ".<ID>.json.tmp"; a minute later it is removed.
void TestAgentInbox::abandonedTemporaryFiles()
{
    Spool spool;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // 59 s old, just under the limit, so a handler that is still writing keeps its file.
    const QString fresh = "." + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".json.tmp";
    const QString old = "." + id + ".json.tmp";
    // As old as the removed file: it is the name that saves it, not its age.
    const QString other = ".keep";
    for (const QString& name : {fresh, old, other}) {
        spool.writeBytes(name, "{");
        const double age = name == fresh ? 59 : 61;
        // The files are dated by Spool's wall clock and not by the real one, because the inbox
        // measures their age with the clock it was given.
        const timeval times[2] = {{time_t(start - age), 0}, {time_t(start - age), 0}};
        QCOMPARE(::utimes(QFile::encodeName(spool.path(name)).constData(), times), 0);
    }
    spool.pass();
    QVERIFY(QFile::exists(spool.path(fresh)));
    QVERIFY(!QFile::exists(spool.path(old)));
    QVERIFY(QFile::exists(spool.path(other)));
}

QTEST_GUILESS_MAIN(TestAgentInbox)
#include "tst_agentinbox.moc"
