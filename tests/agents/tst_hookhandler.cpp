// SPDX-License-Identifier: GPL-3.0-or-later
// The hook handler: the real executable under a private HOME and XDG tree.
#include "agents/model/DeskAgentEvent.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QtTest>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

// Starts the real executable with --agent-hook, a client and an event value, feeds it JSON on
// standard input and inspects the files it leaves in the spool folder. initTestCase must come
// first: it writes the client list that MEWLIN_RESOURCES points each run to. The table tests go
// through runOnce, which gives each run a fresh Home; concurrentRuns and longStream start their
// processes themselves. All of them collect results with spooled, which accepts a file only if
// DeskAgentEvent can decode it. The environment variable MEWLIN_BIN must name the folder of the
// executable.
class TestHookHandler : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void statusTable_data();
    void statusTable();
    void handlerRuns_data();
    void handlerRuns();
    void longTextsFitTheInbox_data();
    void longTextsFitTheInbox();
    void concurrentRuns();
    void longStream();

private:
    // Shared by all tests and written once; the handlers' output goes to the separate Home
    // folders.
    QTemporaryDir resources;
};

namespace {

QString binary()
{
    return qEnvironmentVariable("MEWLIN_BIN") + QStringLiteral("/mewlin");
}

// Events carry the session as this lowercase hex SHA-256, not as the id the client sent, so the
// expected values are built the same way.
QString sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Upper and lower case are mixed so that a change of case in workBuddyID would show: the id is
// expected back exactly as sent.
const QString hex32 = QStringLiteral("0123456789abcdef0123456789ABCDEF");
const QString nullsID = QStringLiteral("11111111-2222-3333-4444-555555555555");
const QString customID = QStringLiteral("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");

// One private HOME and XDG tree; the handler runs in it without a display.
struct Home {
    // Removed with the object, so whatever a test wants to look at must be read while its Home is
    // alive.
    QTemporaryDir dir;
    QString spool() const { return dir.path() + "/data/OrvoDesktop/AgentEvents"; }

    // Starts from the test's own environment and overrides only what decides where the handler
    // reads and writes. Without the two display variables, a handler that needed a display could
    // not start.
    QProcessEnvironment environment(const QString& resources) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("HOME", dir.path());
        env.insert("XDG_DATA_HOME", dir.path() + "/data");
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        env.insert("XDG_RUNTIME_DIR", dir.path() + "/run");
        env.insert("MEWLIN_RESOURCES", resources);
        return env;
    }

    // Returns without waiting. The caller owns the process and has to supply its input and wait
    // for its end.
    void start(QProcess& hook, const QString& resources, const QStringList& arguments) const
    {
        hook.setProcessEnvironment(environment(resources));
        hook.setWorkingDirectory(dir.path());
        hook.start(binary(), QStringList{"--agent-hook"} + arguments);
    }
};

// The spool holds only complete events, each named by its id; returns them.
QList<QJsonObject> spooled(const QString& spool)
{
    // One unexpected or unreadable entry empties the whole result, so a test that counts on an
    // event fails and the warning names the culprit. A folder that was never made also gives an
    // empty list.
    QList<QJsonObject> events;
    const QDir folder(spool);
    // Hidden entries are listed too, so a temporary file left behind under a dot name is noticed.
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // An upper-case UUID in the 8-4-4-4-12 form followed by .json; \A and \z anchor it to the
    // complete name.
    static const QRegularExpression name("\\A[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.json\\z");
    for (const QString& entry : entries) {
        if (!name.match(entry).hasMatch()) {
            qWarning() << "unexpected entry" << entry;
            return {};
        }
        QFile file(folder.filePath(entry));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // As the inbox reads it.
        const QByteArray bytes = file.readAll();
        // The decoded event proves that the file is readable and that its name matches its id. The
        // raw JSON object is what gets returned, because the tests also check that certain keys
        // are absent.
        const auto event = DeskAgentEvent::decode(bytes);
        const QJsonObject object = QJsonDocument::fromJson(bytes).object();
        if (!event || event->fileName() != entry) {
            qWarning() << "undecodable" << entry;
            return {};
        }
        events.append(object);
    }
    return events;
}

void setUpDatabase(const Home& home, const QString& setup)
{
    // The other setups, "" and "blocked", leave the home without any WorkBuddy database.
    if (!setup.startsWith("db"))
        return;
    const QString folder = home.dir.path() + "/.workbuddy";
    QDir().mkpath(folder);
    const QString path = folder + "/workbuddy.db";
    // 8192 bytes that do not begin with an SQLite header: the file exists and can be opened, but
    // it is no database.
    if (setup == "db-garbage") {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(8192, '\x5a'));
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // Both "db" and "db-locked" get the sessions table. The first row has only a title, with
    // untidy spaces, the 31-digit id and the last have a custom title, and one has neither.
    QByteArray sql = setup == "db-notable"
                         ? "CREATE TABLE other (id TEXT);"
                         : "CREATE TABLE sessions (id TEXT PRIMARY KEY, custom_title TEXT, title TEXT);"
                           "INSERT INTO sessions VALUES ('ID', NULL, '  Fixed   the\ttests '),"
                           " ('ID-31', 'Short id', NULL), ('NULLS', NULL, NULL), ('CUSTOM', 'Own', 'Other');";
    // The quotes are part of each search text, so replacing 'ID' leaves 'ID-31' alone.
    sql.replace("'ID'", "'" + hex32.toUtf8() + "'")
        .replace("'ID-31'", "'" + hex32.left(31).toUtf8() + "'")
        .replace("'NULLS'", "'" + nullsID.toUtf8() + "'")
        .replace("'CUSTOM'", "'" + customID.toUtf8() + "'");
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct Outcome {
    std::optional<QJsonObject> event; // none: no file
    // Becomes true only after a normal exit with status 0 and no output, so a crash or a timeout
    // fails the same check as a stray message.
    bool silent = false;
};

// Runs the handler once and checks what every run must hold: exit status 0, no output, at most one
// complete file.
Outcome runOnce(const QString& resources, const QStringList& arguments, const QByteArray& input,
                const QString& setup = QString())
{
    Home home;
    setUpDatabase(home, setup);
    // The lock is held by the test process and met by the handler's, so it is a real conflict
    // between processes. The deletion is not committed and is rolled back once the handler has
    // ended.
    sqlite3* writer = nullptr;
    if (setup == "db-locked") {
        sqlite3_open((home.dir.path() + "/.workbuddy/workbuddy.db").toUtf8().constData(), &writer);
        sqlite3_exec(writer, "BEGIN EXCLUSIVE; DELETE FROM sessions;", nullptr, nullptr, nullptr);
    }
    // A regular file takes the place of the folder above the spool, so the spool cannot be
    // created. The handler must still exit with 0 and print nothing.
    if (setup == "blocked") {
        QDir().mkpath(home.dir.path() + "/data");
        QFile file(home.dir.path() + "/data/OrvoDesktop");
        file.open(QIODevice::WriteOnly);
    }

    QProcess hook;
    home.start(hook, resources, arguments);
    hook.write(input);
    // Closing the channel gives the handler the end of its input; without that it could go on
    // waiting for more.
    hook.closeWriteChannel();
    Outcome outcome;
    if (!hook.waitForFinished(30000) || hook.exitStatus() != QProcess::NormalExit || hook.exitCode() != 0)
        return outcome;
    if (writer) {
        sqlite3_exec(writer, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
    }
    outcome.silent = hook.readAllStandardOutput().isEmpty() && hook.readAllStandardError().isEmpty();
    const QList<QJsonObject> events = spooled(home.spool());
    // More than one file also clears the flag, so callers need no separate check on the count.
    if (events.size() > 1)
        outcome.silent = false;
    if (events.size() == 1)
        outcome.event = events.first();
    return outcome;
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A JSON object of exactly `size` bytes holding the session "s".
QByteArray paddedPayload(qsizetype size)
{
    // The opening part is 18 bytes and lacks its closing brace. For a size of 524288, 524269
    // spaces and the brace bring it to exactly that length; spaces there leave the JSON valid.
    QByteArray payload = R"({"session_id": "s")";
    payload += QByteArray(size - payload.size() - 1, ' ');
    return payload + "}";
}

} // namespace

void TestHookHandler::initTestCase()
{
    QVERIFY(resources.isValid());
    QVERIFY(QDir(resources.path()).mkpath("desktop"));
    // Every client manages the same event values; "claude" also one through its additional events.
    const QByteArray events = R"("events": {"Start": "working", "Stop": "done", "Fail": "failed",
                                            "Notification": "notification", "End": "idle"})";
    QByteArray list = "[";
    // The clients share the same events so that differing results in the tables come from the
    // handler's rules per client and not from the list.
    for (const char* client : {"claude", "codex", "qoder", "trae", "other", "workbuddy"}) {
        const QByteArray name = client == QByteArray("codex")       ? "Codex"
                                : client == QByteArray("workbuddy") ? "WorkBuddy"
                                                                    : QByteArray("Name of ") + client;
        list += QByteArray(R"({"id": ")") + client + R"(", "name": ")" + name + R"(", "path": "~/.)" +
                client + R"(/settings.json", )" + events;
        // Makes "waiting" a managed value for claude alone, which the rows on additional and
        // unmanaged values rely on. "Stop" appears a second time here with another value.
        if (client == QByteArray("claude"))
            list += R"(, "additionalEvents": {"Ask": "waiting", "Stop": "failed"})";
        list += "},";
    }
    // Removes the comma after the last entry, which JSON does not allow.
    list.chop(1);
    list += "]";
    QFile file(resources.path() + "/desktop/agent-hooks.json");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(list);
}

void TestHookHandler::statusTable_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QString>("status"); // empty: no file
    // Adds a session to each payload, since without one a "done" is not recorded at all, as the
    // last row shows.
    const auto p = [](QJsonObject o) {
        o.insert("session_id", "s");
        return o;
    };
    QTest::newRow("permission prompt")
        << "claude"
        << "notification" << p({{"notification_type", "permission_prompt"}}) << "waiting";
    QTest::newRow("elicitation prompt, Codex too")
        << "codex"
        << "notification" << p({{"notification_type", "elicitation_prompt"}}) << "waiting";
    // The same idle prompt gives "done" for trae and no event for claude in the next row: the
    // meaning of a notification depends on the client.
    QTest::newRow("idle prompt of trae")
        << "trae"
        << "notification" << p({{"notification_type", "idle_prompt"}}) << "done";
    QTest::newRow("idle prompt of claude")
        << "claude"
        << "notification" << p({{"notification_type", "idle_prompt"}}) << "";
    QTest::newRow("other notification") << "qoder"
                                        << "notification" << p({{"notification_type", "auth_success"}}) << "";
    QTest::newRow("notification without type") << "trae"
                                               << "notification" << p({}) << "";
    // Codex is exempt from the rules that read the payload. The same Stop with an error status
    // turns into "failed" for claude further down.
    QTest::newRow("Codex keeps its value")
        << "codex"
        << "done" << p({{"hook_event_name", "Stop"}, {"status", "error"}}) << "done";
    QTest::newRow("Codex asking keeps its value")
        << "codex"
        << "working" << p({{"hook_event_name", "PreToolUse"}, {"tool_name", "AskUserQuestion"}}) << "working";
    QTest::newRow("asking the user") << "claude"
                                     << "working"
                                     << p({{"hook_event_name", "PreToolUse"},
                                           {"tool_name", "AskUserQuestion"}})
                                     << "waiting";
    // The payload wins over the argument: although "done" was passed, a question to the user means
    // waiting. Both spellings of the tool name count.
    QTest::newRow("asking the user, snake case")
        << "other"
        << "done" << p({{"hook_event_name", "PreToolUse"}, {"tool_name", "ask_user_question"}}) << "waiting";
    QTest::newRow("another tool") << "claude"
                                  << "working"
                                  << p({{"hook_event_name", "PreToolUse"}, {"tool_name", "Bash"}})
                                  << "working";
    // A tool the user interrupted is no failure, so the result is idle.
    QTest::newRow("interrupted tool")
        << "claude"
        << "failed" << p({{"hook_event_name", "PostToolUseFailure"}, {"is_interrupt", true}}) << "idle";
    QTest::newRow("interrupted tool, other client")
        << "other"
        << "failed" << p({{"hook_event_name", "PostToolUseFailure"}, {"is_interrupt", true}}) << "idle";
    // The text "true" is not the boolean true, so this is not an interruption. What is left is an
    // ordinary failed tool, which for claude means that work goes on.
    QTest::newRow("interrupt flag as text")
        << "claude"
        << "failed" << p({{"hook_event_name", "PostToolUseFailure"}, {"is_interrupt", "true"}}) << "working";
    QTest::newRow("failed tool of qoder")
        << "qoder"
        << "failed" << p({{"hook_event_name", "PostToolUseFailure"}}) << "working";
    // Unlike claude and qoder, trae keeps "failed" when a tool fails.
    QTest::newRow("failed tool of another client")
        << "trae"
        << "failed" << p({{"hook_event_name", "PostToolUseFailure"}}) << "failed";
    QTest::newRow("stop with error") << "claude"
                                     << "done" << p({{"hook_event_name", "Stop"}, {"status", "error"}})
                                     << "failed";
    QTest::newRow("stop failed") << "other"
                                 << "done" << p({{"hook_event_name", "Stop"}, {"status", "failed"}})
                                 << "failed";
    QTest::newRow("stop with error type")
        << "claude"
        << "done" << p({{"hook_event_name", "Stop"}, {"error_type", "api_error"}}) << "failed";
    // An empty error type says nothing went wrong, so the stop stays a normal one.
    QTest::newRow("stop with empty error type")
        << "claude"
        << "done" << p({{"hook_event_name", "Stop"}, {"error_type", ""}}) << "done";
    QTest::newRow("normal stop") << "claude"
                                 << "done" << p({{"hook_event_name", "Stop"}}) << "done";
    QTest::newRow("camel-case hook name")
        << "claude"
        << "done" << p({{"hookEventName", "Stop"}, {"status", "error"}}) << "failed";
    QTest::newRow("no hook name") << "claude"
                                  << "idle" << p({}) << "idle";
    QTest::newRow("value of an additional event") << "claude"
                                                  << "waiting" << p({}) << "waiting";
    QTest::newRow("unmanaged value") << "codex"
                                     << "waiting" << p({}) << "";
    // The argument has to be one of the managed values, such as "done"; the name of the event that
    // carries it is refused.
    QTest::newRow("event name as value") << "claude"
                                         << "Stop" << p({}) << "";
    // Progress is recorded even without a session, under the hash of an empty text, whereas "done"
    // needs a session to belong to.
    QTest::newRow("no session, working") << "claude"
                                         << "working" << QJsonObject{} << "working";
    QTest::newRow("no session, done") << "claude"
                                      << "done" << QJsonObject{} << "";
}

void TestHookHandler::statusTable()
{
    QFETCH(QString, client);
    QFETCH(QString, value);
    QFETCH(QJsonObject, payload);
    QFETCH(QString, status);
    const Outcome outcome = runOnce(resources.path(), {client, value}, json(payload));
    QVERIFY(outcome.silent);
    // Checked before the contents, so a row with an empty status passes only if no event was
    // written.
    QCOMPARE(outcome.event.has_value(), !status.isEmpty());
    if (outcome.event) {
        QCOMPARE(outcome.event->value("status").toString(), status);
        // A payload without a session yields an empty string here, so the hash of the empty text
        // is expected, as the handler writes it.
        QCOMPARE(outcome.event->value("session").toString(),
                 sha(payload.value("session_id").toString().toUtf8()));
    }
}

void TestHookHandler::handlerRuns_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("setup");
    // The expected event's fields (null: the key is absent); an empty object: no file.
    QTest::addColumn<QJsonObject>("expected");
    const QByteArray s = json({{"session_id", "s"}});
    const QJsonObject done{{"status", "done"}, {"session", sha("s")}, {"source", "Name of claude"}};
    const QJsonObject emptyWorking{{"status", "working"}, {"session", sha("")}};
    // A marker for handlerRuns, which then requires the key to be missing; the handler is not
    // expected to write a JSON null.
    const QJsonValue absent = QJsonValue::Null;

    // The counts in these names include the program and --agent-hook, so {"claude"} makes 3
    // arguments.
    QTest::newRow("3 arguments") << QStringList{"claude"} << s << "" << QJsonObject{};
    QTest::newRow("4 arguments") << QStringList{"claude", "done"} << s << "" << done;
    QTest::newRow("5 arguments") << QStringList{"claude", "done", "--orvo-settings"} << s << "" << done;
    QTest::newRow("a wrong fifth") << QStringList{"claude", "done", "--settings"} << s << "" << QJsonObject{};
    QTest::newRow("6 arguments") << QStringList{"claude", "done", "--orvo-settings", "x"} << s << ""
                                 << QJsonObject{};
    QTest::newRow("unknown client") << QStringList{"claude2", "done"} << s << "" << QJsonObject{};
    QTest::newRow("unmanaged event") << QStringList{"claude", "busy"} << s << "" << QJsonObject{};
    QTest::newRow("stdin empty") << QStringList{"claude", "working"} << QByteArray() << "" << emptyWorking;
    // The closing brace is missing. Nothing of the broken text is used, so the session is the hash
    // of an empty text and not that of "s".
    QTest::newRow("stdin invalid") << QStringList{"claude", "working"} << QByteArray("{\"session_id\": \"s\"")
                                   << "" << emptyWorking;
    // Valid JSON but no object, so the session inside it is not found and "done" is dropped.
    QTest::newRow("stdin an array") << QStringList{"claude", "done"}
                                    << QByteArray("[{\"session_id\": \"s\"}]") << "" << QJsonObject{};
    QTest::newRow("stdin 524288 bytes")
        << QStringList{"claude", "done"} << paddedPayload(524288) << "" << done;
    // One byte past the accepted 524288. The input is then ignored as a whole: "done" loses its
    // session and leaves no event, and the "working" row after it is recorded without one.
    QTest::newRow("stdin 524289 bytes")
        << QStringList{"claude", "done"} << paddedPayload(524289) << "" << QJsonObject{};
    QTest::newRow("stdin 524289 bytes, working")
        << QStringList{"claude", "working"} << paddedPayload(524289) << "" << emptyWorking;
    const QString s256(256, 'a');
    QTest::newRow("session of 256 bytes") << QStringList{"claude", "done"} << json({{"session_id", s256}})
                                          << "" << QJsonObject{{"session", sha(s256.toUtf8())}};
    QTest::newRow("session of 257 bytes")
        << QStringList{"claude", "done"} << json({{"session_id", s256 + "é"}}) << "" << QJsonObject{};
    // A value of the wrong type does not end the search; the next spelling of the key is tried and
    // "abc" is used.
    QTest::newRow("a number, then a string")
        << QStringList{"claude", "done"} << json({{"session_id", 7}, {"sessionId", "abc"}}) << ""
        << QJsonObject{{"session", sha("abc")}};
    // 127 letters and an "é" are 128 characters but 129 bytes of UTF-8. The limit counts bytes,
    // and an id that is too long is left out while the event itself is kept.
    QTest::newRow("turn id of 129 bytes")
        << QStringList{"claude", "done"} << json({{"session_id", "s"}, {"turn_id", QString(127, 'a') + "é"}})
        << "" << QJsonObject{{"status", "done"}, {"turnID", absent}};
    QTest::newRow("turn id of 128 bytes")
        << QStringList{"claude", "done"} << json({{"session_id", "s"}, {"turnId", QString(126, 'a') + "é"}})
        << "" << QJsonObject{{"turnID", QString(126, 'a') + "é"}};
    QTest::newRow("hook and request kept")
        << QStringList{"claude", "done"}
        << json({{"session_id", "s"}, {"hook_event_name", "Stop"}, {"elicitation_id", "e1"}}) << ""
        << QJsonObject{{"hook", "Stop"}, {"request", "e1"}};
    QTest::newRow("hook name of 129 bytes")
        << QStringList{"claude", "done"}
        << json({{"session_id", "s"}, {"hook_event_name", QString(129, 'H')}}) << ""
        << QJsonObject{{"status", "done"}, {"hook", absent}};
    const QString thread = "0f8fad5b-d9cb-469f-a165-70867728950e";
    QTest::newRow("Codex thread") << QStringList{"codex", "done"} << json({{"thread-id", thread}}) << ""
                                  << QJsonObject{{"source", "Codex"}, {"threadID", thread.toUpper()}};
    // The braces make the id unfit as a thread id, though it still serves as the session, so the
    // event is written without threadID.
    QTest::newRow("Codex thread in braces")
        << QStringList{"codex", "done"} << json({{"session_id", "{" + thread + "}"}}) << ""
        << QJsonObject{{"status", "done"}, {"threadID", absent}};
    QTest::newRow("thread only for Codex") << QStringList{"claude", "done"} << json({{"session_id", thread}})
                                           << "" << QJsonObject{{"status", "done"}, {"threadID", absent}};
    // Backslashes separate folders as well as slashes do, and a separator at the end is ignored,
    // which leaves "proj".
    QTest::newRow("title from the folder")
        << QStringList{"claude", "done"} << json({{"session_id", "s"}, {"cwd", "C:\\work\\proj/"}}) << ""
        << QJsonObject{{"title", "proj"}, {"project", absent}};
    QTest::newRow("title normalised")
        << QStringList{"claude", "done"}
        << json({{"session_id", "s"}, {"session_title", "  a \t b\n\n  c\u3000 "}, {"cwd", "/x/proj"}}) << ""
        << QJsonObject{{"title", "a b c"}};
    // A title that is present but blank settles the matter: the folder is not used in its place
    // and the key is left out.
    QTest::newRow("blank title, folder not used")
        << QStringList{"claude", "done"}
        << json({{"session_id", "s"}, {"sessionTitle", "   "}, {"cwd", "/x/proj"}}) << ""
        << QJsonObject{{"status", "done"}, {"title", absent}};
    QString accents;
    for (int i = 0; i < 150; ++i)
        accents += QStringLiteral("e\u0301");
    // 150 characters of two code units each; left(200) is the first 100 characters, so the limit
    // counts what a reader sees as one character.
    QTest::newRow("title of 150 characters")
        << QStringList{"claude", "done"} << json({{"session_id", "s"}, {"session_title", accents}}) << ""
        << QJsonObject{{"title", accents.left(200)}};
    // The last folder is a complete date and time, which is not used as a project name. Shorter or
    // slightly different names, as in the two project rows below, are.
    const QByteArray wb = json({{"conversation_id", hex32}, {"cwd", "/w/2025-01-02-03-04-05"}});
    const QJsonObject wbTitled{
        {"source", "WorkBuddy"}, {"workBuddyID", hex32}, {"title", "Fixed the tests"}, {"project", absent}};
    const QJsonObject wbUntitled{{"workBuddyID", hex32}, {"title", absent}};
    // 101 characters are cut to 100, which would end in the space before "b". That space is
    // trimmed as well, leaving the 99 letters.
    QTest::newRow("title of 100 characters ending in a space")
        << QStringList{"claude", "done"}
        << json({{"session_id", "s"}, {"session_title", QString(99, 'a') + " b"}}) << ""
        << QJsonObject{{"title", QString(99, 'a')}};
    // Only 5 characters, but the last is "a" with 3000 accents of 2 bytes each, 6001 bytes in all.
    // It cannot be kept in part, so it goes entirely, and the space before it is trimmed: "Fix".
    QTest::newRow("title cut to what the inbox reads, on a character")
        << QStringList{"claude", "done"}
        << json({{"session_id", "s"}, {"session_title", "Fix a" + QString(3000, QChar(0x301))}}) << ""
        << QJsonObject{{"title", "Fix"}};
    QTest::newRow("WorkBuddy title from its database")
        << QStringList{"workbuddy", "done"} << wb << "db" << wbTitled;
    // This row of the database has both titles, and the custom one is preferred to "Other".
    QTest::newRow("WorkBuddy custom title")
        << QStringList{"workbuddy", "done"} << json({{"conversation_id", customID}}) << "db"
        << QJsonObject{{"workBuddyID", customID}, {"title", "Own"}};
    // The database also holds a title for this id, but the one in the payload comes first.
    QTest::newRow("WorkBuddy session title first")
        << QStringList{"workbuddy", "done"} << json({{"conversationId", hex32}, {"session_title", "Mine"}})
        << "db" << QJsonObject{{"title", "Mine"}};
    QTest::newRow("WorkBuddy database missing") << QStringList{"workbuddy", "done"} << wb << "" << wbUntitled;
    // Here and in the rows for a missing table and a lock, a database that cannot be read costs
    // the event only its title.
    QTest::newRow("WorkBuddy database garbage")
        << QStringList{"workbuddy", "done"} << wb << "db-garbage" << wbUntitled;
    QTest::newRow("WorkBuddy database without the table")
        << QStringList{"workbuddy", "done"} << wb << "db-notable" << wbUntitled;
    QTest::newRow("WorkBuddy database locked")
        << QStringList{"workbuddy", "done"} << wb << "db-locked" << wbUntitled;
    QTest::newRow("WorkBuddy titles NULL")
        << QStringList{"workbuddy", "done"} << json({{"session_id", nullsID}}) << "db"
        << QJsonObject{{"workBuddyID", nullsID}, {"title", absent}};
    // The database does hold a titled row for these 31 digits, so the missing title shows that the
    // id was refused and not merely unknown.
    QTest::newRow("WorkBuddy id of 31 digits")
        << QStringList{"workbuddy", "done"} << json({{"session_id", hex32.left(31)}}) << "db"
        << QJsonObject{{"status", "done"}, {"workBuddyID", absent}, {"title", absent}};
    QTest::newRow("WorkBuddy project")
        << QStringList{"workbuddy", "done"} << json({{"session_id", "s"}, {"cwd", "/w/2025-01-02"}}) << ""
        << QJsonObject{{"project", "2025-01-02"}, {"title", absent}};
    QTest::newRow("WorkBuddy project, not quite a date")
        << QStringList{"workbuddy", "done"}
        << json({{"session_id", "s"}, {"cwd", "/w/2025-01-02-03-04-0x\\"}}) << ""
        << QJsonObject{{"project", "2025-01-02-03-04-0x"}};
    QTest::newRow("spool place taken by a file")
        << QStringList{"claude", "done"} << s << "blocked" << QJsonObject{};
}

void TestHookHandler::handlerRuns()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, setup);
    QFETCH(QJsonObject, expected);
    const Outcome outcome = runOnce(resources.path(), arguments, input, setup);
    QVERIFY(outcome.silent);
    QCOMPARE(outcome.event.has_value(), !expected.isEmpty());
    if (!outcome.event)
        return;
    // Checks only the keys a row lists, so each row can name just the fields it is about.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (it.value().isNull())
            QVERIFY2(!outcome.event->contains(it.key()), qPrintable(it.key()));
        else
            QCOMPARE(outcome.event->value(it.key()), it.value());
    }
    // Seconds since the epoch with a fraction. Ten minutes of tolerance still catch a value in
    // milliseconds while allowing for a slow machine.
    const double time = outcome.event->value("time").toDouble();
    QVERIFY(qAbs(time - QDateTime::currentMSecsSinceEpoch() / 1000.0) < 600);
}

void TestHookHandler::longTextsFitTheInbox_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("otherFieldsLong");
    // 100 characters of 41 bytes each.
    const auto accented = [](char letter) {
        // One letter and 20 combining accents of 2 bytes each make one visible character of 41
        // bytes. 100 of them are 4100 bytes, so a title within the character limit can still be
        // far too large in bytes.
        QString text;
        for (int i = 0; i < 100; ++i)
            text += QChar(letter) + QString(20, QChar(0x301));
        return text;
    };
    QTest::newRow("a long title") << "claude" << accented('e') << "/w/p" << false;
    QTest::newRow("every other field at its longest") << "claude" << accented('e') << "/w/p" << true;
    QTest::newRow("WorkBuddy: long title and project")
        << "workbuddy" << accented('e') << "/w/" + accented('o') << false;
    QTest::newRow("WorkBuddy: long title, short project")
        << "workbuddy" << accented('e') << "/w/proj" << true;
    QTest::newRow("WorkBuddy: short title, long project") << "workbuddy"
                                                          << "Tests"
                                                          << "/w/" + accented('o') << false;
}

void TestHookHandler::longTextsFitTheInbox()
{
    QFETCH(QString, client);
    QFETCH(QString, title);
    QFETCH(QString, folder);
    QFETCH(bool, otherFieldsLong);
    QJsonObject payload{{"session_id", hex32}, {"session_title", title}, {"cwd", folder}};
    if (otherFieldsLong) {
        // 128 bytes each, six times as many once escaped.
        const QString controls(128, QChar(1));
        payload.insert("turn_id", controls);
        payload.insert("tool_use_id", controls);
        payload.insert("hook_event_name", controls);
    }
    const Outcome outcome = runOnce(resources.path(), {client, "done"}, json(payload));
    QVERIFY(outcome.silent);
    // `spooled` read it as the inbox does.
    QVERIFY(outcome.event);
    // Title and project give way when space is short; the hook name has to survive whole, all 128
    // characters of it.
    QCOMPARE(outcome.event->value("hook").toString().size(), otherFieldsLong ? 128 : 0);
    // Drops "/w/", leaving the last folder, which is the project name for WorkBuddy only.
    const QString project = folder.mid(3);
    const bool hasProject = client == "workbuddy";
    for (const auto& [key, full] :
         {std::pair{QStringLiteral("title"), title}, std::pair{QStringLiteral("project"), project}}) {
        if (key == "project" && !hasProject)
            continue;
        // The kept text must be a beginning of the full one and end between two visible
        // characters. For the long texts more than 1000 bytes must remain, which takes at least 25
        // characters of 41 bytes, so cutting everything away would not pass.
        const QString kept = outcome.event->value(key).toString();
        QVERIFY2(full.startsWith(kept), qPrintable(key));
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, full);
        finder.setPosition(kept.size());
        QVERIFY2(finder.isAtBoundary(), qPrintable(key));
        // Short texts whole; long ones keep at least a good part of the room.
        if (full.toUtf8().size() < 100)
            QCOMPARE(kept, full);
        else
            QVERIFY2(kept.toUtf8().size() > 1000, qPrintable(key));
    }
}

void TestHookHandler::concurrentRuns()
{
    Home home;
    // A file serves as standard input, so the test does not have to feed a hundred pipes while it
    // starts the processes.
    QFile payload(home.dir.path() + "/payload.json");
    QVERIFY(payload.open(QIODevice::WriteOnly));
    payload.write(json({{"session_id", "s"}, {"hook_event_name", "Stop"}}));
    payload.close();

    // QProcess can be neither copied nor moved, so the list holds pointers.
    std::vector<std::unique_ptr<QProcess>> hooks;
    for (int i = 0; i < 100; ++i) {
        auto hook = std::make_unique<QProcess>();
        hook->setStandardInputFile(payload.fileName());
        hook->setStandardOutputFile(home.dir.path() + "/out");
        hook->setStandardErrorFile(home.dir.path() + "/out", QIODevice::Append);
        home.start(*hook, resources.path(), {"claude", "done", "--orvo-settings"});
        hooks.push_back(std::move(hook));
    }
    // The waiting begins only after the last start, which lets the runs overlap in the one spool
    // folder.
    for (auto& hook : hooks) {
        QVERIFY(hook->waitForFinished(60000));
        QCOMPARE(hook->exitCode(), 0);
    }
    QCOMPARE(QFileInfo(home.dir.path() + "/out").size(), 0);
    const QList<QJsonObject> events = spooled(home.spool());
    // With spooled rejecting partial and misnamed files, 100 results mean that no run overwrote
    // another's event or left a fragment behind.
    QCOMPARE(events.size(), 100);
    QSet<QString> ids;
    for (const QJsonObject& event : events) {
        QCOMPARE(event.value("status").toString(), QStringLiteral("done"));
        ids.insert(event.value("id").toString());
    }
    QCOMPARE(ids.size(), 100);
    // The folders the handler made are private.
    for (const QString& folder : {home.spool(), home.spool() + "/..", home.dir.path() + "/data"}) {
        // None of these folders exists before the first handler runs. The mask includes the
        // special bits, so the mode must be exactly 0700 and not what a usual umask would give,
        // such as 0755.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
    }
}

// 50 MB of input: read to its end, dropped past the limit, with memory bounded far below the input.
void TestHookHandler::longStream()
{
    Home home;
    QProcess hook;
    home.start(hook, resources.path(), {"claude", "working"});
    QVERIFY(hook.waitForStarted());
    // 50 chunks of 1 MiB are 52428800 bytes, 100 times the 524288 that are accepted.
    const QByteArray chunk(1 << 20, 'x');
    for (int i = 0; i < 50; ++i) {
        hook.write(chunk);
        // Emptying the buffer after each chunk keeps the test's own memory small. It also shows
        // that the handler goes on reading past its limit: if it stopped, the pipe would fill and
        // this wait would fail.
        while (hook.bytesToWrite() > 0)
            QVERIFY(hook.waitForBytesWritten(30000));
    }
    hook.closeWriteChannel();
    QVERIFY(hook.waitForFinished(60000));
    QCOMPARE(hook.exitCode(), 0);
    QCOMPARE(hook.readAllStandardOutput() + hook.readAllStandardError(), QByteArray());
    const QList<QJsonObject> events = spooled(home.spool());
    // The input is dropped but the event is not: "working" needs no session, so one file appears,
    // under the hash of an empty text.
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].value("session").toString(), sha(""));

    // The largest resident size of any handler this test has run (kilobytes).
    rusage usage{};
    // Covers children that have ended and been waited for, so the handlers of the earlier tests
    // count too when the whole program is run.
    QCOMPARE(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // Linux gives this figure in kilobytes, so the limit is 32 MiB. Holding the 50 MiB of input in
    // memory would exceed it.
    QVERIFY2(usage.ru_maxrss < 32 * 1024, qPrintable(QString::number(usage.ru_maxrss)));
}

// The test needs no display of its own, just as the handler is started without one.
QTEST_GUILESS_MAIN(TestHookHandler)
#include "tst_hookhandler.moc"
