// SPDX-License-Identifier: GPL-3.0-or-later
// Agent records: the client list, statuses, spool events and their notices.
#include "agents/model/DeskAgentEvent.h"
#include "agents/model/DeskAgentSource.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

// Tests the data side of agent notices without a controller: decoding the client list, finding a
// client's settings file, mapping status words, and taking an event from JSON to a notice with its
// title, lifetime and link. The data rows mostly start from a valid record, built by entry() or
// minimalEvent(), and change one thing, so a failure points at a single rule. Decoding is all or
// nothing: one bad entry empties the list, and one bad field refuses the event. Two tests change
// environment variables that belong to the whole process and set the saved values again at their
// end, since later tests read them.
class TestAgentRecords : public QObject {
    Q_OBJECT
private slots:
    void clientList_data();
    void clientList();
    void clientListFromResources();
    void shippedClientList();
    void managedEventsKeepEvents();
    void configurationFile_data();
    void configurationFile();
    void statuses();
    void eventEncoding();
    void eventDecoding_data();
    void eventDecoding();
    void notices_data();
    void notices();
    void workBuddyLink_data();
    void workBuddyLink();
    void noticeSelectionAndPayload();
};

namespace {

// Builds one client as JSON text. The id also goes into the name and the path. Both arguments are
// inserted as they are, without escaping, and extra lands just before the closing brace, so it has
// to begin with a comma.
QByteArray entry(const QString& id, const QString& extra = QString())
{
    return QStringLiteral(
               R"({"id": "%1", "name": "N %1", "path": "~/.%1/settings.json", "events": {"Stop": "done"}%2})")
        .arg(id, extra)
        .toUtf8();
}

// Keeps the order of the list, so a comparison covers the order too; a refused list gives no ids.
QStringList ids(const QList<DeskAgentSource>& list)
{
    QStringList out;
    for (const auto& s : list)
        out.append(s.id);
    return out;
}

// Capitals with hyphens is the form in which events write their ids. The tests lower it or break
// it to see what is still read.
const char* validId = "0F8FAD5B-D9CB-469F-A165-70867728950E";

// Holds just the five fields an event cannot do without. The time of 12.5 has an exact binary
// form, so the tests can compare it for equality.
QJsonObject minimalEvent()
{
    return QJsonObject{
        {"id", validId}, {"source", "Claude Code"}, {"session", "ab"}, {"status", "done"}, {"time", 12.5}};
}

} // namespace

void TestAgentRecords::clientList_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("expected");
    // With b before a, a list that came out sorted would fail.
    QTest::newRow("two entries, in order")
        << "[" + entry("b") + "," + entry("a") + "]" << QStringList{"b", "a"};
    QTest::newRow("extra keys are ignored") << "[" + entry("a", R"(, "colour": 3)") + "]" << QStringList{"a"};
    QTest::newRow("optional keys") << "[" + entry("a", R"(, "configDirectoryEnvironment": "A_HOME",
                                                       "additionalEvents": {"End": "idle"})") +
                                          "]"
                                   << QStringList{"a"};
    // Entry a is valid, yet nothing of the list remains: a bad entry is not skipped but refuses
    // the whole list.
    QTest::newRow("one entry without path")
        << "[" + entry("a") + R"(, {"id": "b", "name": "B", "events": {}}])" << QStringList{};
    QTest::newRow("an event value that is no string")
        << "[" + entry("a") + R"(, {"id": "b", "name": "B", "path": "~/.b", "events": {"Stop": 1}}])"
        << QStringList{};
    // Ids and event values are the kind of words that follow --agent-hook on a command line, as in
    // "claude notification". A space, a quote or a semicolon in one of them refuses the list.
    QTest::newRow("an id with a space") << "[" + entry("a") + "," + entry("b c") + "]" << QStringList{};
    QTest::newRow("an id with a quote") << "[" + entry("a") + "," + entry("b'") + "]" << QStringList{};
    QTest::newRow("an empty id") << "[" + entry("") + "]" << QStringList{};
    QTest::newRow("an event value with a semicolon")
        << "[" + entry("a", R"(, "additionalEvents": {"End": "idle;rm"})") + "]" << QStringList{};
    QTest::newRow("an event value with a space")
        << QByteArray(R"([{"id": "a", "name": "A", "path": "~/.a", "events": {"Stop": "do ne"}}])")
        << QStringList{};
    // A valid entry outside an array is not taken as a list of one.
    QTest::newRow("an object, not an array") << entry("a") << QStringList{};
    QTest::newRow("not JSON") << QByteArray("[{") << QStringList{};
}

void TestAgentRecords::clientList()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, expected);
    QCOMPARE(ids(DeskAgentSource::decodeList(json)), expected);
}

void TestAgentRecords::clientListFromResources()
{
    QTemporaryDir resources;
    // shippedClientList() runs after this test and finds the real list through the same variable,
    // so the old value has to come back.
    const QByteArray saved = qgetenv("MEWLIN_RESOURCES");
    qputenv("MEWLIN_RESOURCES", resources.path().toUtf8());
    // The folder exists but is empty; a missing file means an empty list, not an error.
    QCOMPARE(DeskAgentSource::all().size(), 0); // no file
    QVERIFY(QDir(resources.path()).mkpath("desktop"));
    QFile file(resources.path() + "/desktop/agent-hooks.json");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[" + entry("a") + "]");
    // Closing writes out what QFile still holds in its buffer. all() opens the file on its own and
    // could otherwise find it empty.
    file.close();
    QCOMPARE(ids(DeskAgentSource::all()), QStringList{"a"});
    // Read afresh on every call.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[" + entry("b") + "]");
    file.close();
    QCOMPARE(ids(DeskAgentSource::all()), QStringList{"b"});
    qputenv("MEWLIN_RESOURCES", saved);
}

// The list we ship decodes, and holds what the handler and the notices rely on.
void TestAgentRecords::shippedClientList()
{
    const QList<DeskAgentSource> list = DeskAgentSource::all();
    // The order counts here as well; the indexes 1 and 4 further down rest on it.
    QCOMPARE(ids(list), (QStringList{"claude", "codex", "qoder", "trae", "workbuddy"}));
    // The four statuses that make a notice, then idle, which ends one, and notification, which is
    // not a status itself.
    const QStringList words{"working", "waiting", "done", "failed", "idle", "notification"};
    for (const DeskAgentSource& source : list) {
        QVERIFY2(source.path.startsWith("~/"), qPrintable(source.id));
        QVERIFY2(!source.events.isEmpty(), qPrintable(source.id));
        // managedEvents() joins events and additionalEvents, so a wrong word in either of them
        // fails here.
        for (const QString& value : source.managedEvents())
            QVERIFY2(words.contains(value), qPrintable(source.id + ": " + value));
    }
    QCOMPARE(list[1].name, QStringLiteral("Codex"));
    // This name has to match to the letter, because an event gets a WorkBuddy link only when its
    // source is spelled exactly so.
    QCOMPARE(list[4].name, QStringLiteral("WorkBuddy"));
}

void TestAgentRecords::managedEventsKeepEvents()
{
    const auto list = DeskAgentSource::decodeList(
        "[" + entry("a", R"(, "additionalEvents": {"Stop": "failed", "End": "idle"})") + "]");
    QCOMPARE(list.size(), 1);
    // Stop is in both maps, as done from entry() and as failed in the additional events. The value
    // from events wins and End is added: additional events can add names but not change one.
    QCOMPARE(list[0].managedEvents(), (DeskStringMap{{"Stop", "done"}, {"End", "idle"}}));
}

void TestAgentRecords::configurationFile_data()
{
    QTest::addColumn<QByteArray>("environment"); // "-" leaves the variable unset
    QTest::addColumn<QString>("expected");       // "HOME" stands for the home folder
    // Only an absolute path in the variable counts. Unset, empty and relative values all fall back
    // to the path below the home folder.
    QTest::newRow("unset") << QByteArray("-") << "HOME/.client/sub/settings.json";
    QTest::newRow("empty") << QByteArray("") << "HOME/.client/sub/settings.json";
    QTest::newRow("relative") << QByteArray("elsewhere/conf") << "HOME/.client/sub/settings.json";
    // The variable replaces the whole folder, so just the file name is kept and the sub folder
    // from the path disappears.
    QTest::newRow("absolute") << QByteArray("/etc/client-conf") << "/etc/client-conf/settings.json";
    QTest::newRow("absolute with a slash")
        << QByteArray("/etc/client-conf/") << "/etc/client-conf/settings.json";
}

void TestAgentRecords::configurationFile()
{
    QFETCH(QByteArray, environment);
    QFETCH(QString, expected);
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    // The tilde is resolved through HOME, so a folder of our own makes the expected path known.
    qputenv("HOME", home.path().toUtf8());
    if (environment == "-")
        qunsetenv("MEWLIN_TEST_CONFIG_DIR");
    else
        qputenv("MEWLIN_TEST_CONFIG_DIR", environment);

    DeskAgentSource source;
    source.path = "~/.client/sub/settings.json";
    source.configDirectoryEnvironment = "MEWLIN_TEST_CONFIG_DIR";
    // The rows with an absolute folder do not contain the word HOME and pass through unchanged.
    expected.replace("HOME", home.path());
    QCOMPARE(source.configurationFile(), expected);
    // The variable itself is still set here; without its name in the source, the environment no
    // longer matters.
    source.configDirectoryEnvironment.reset();
    QCOMPARE(source.configurationFile(), home.path() + "/.client/sub/settings.json");

    qputenv("HOME", savedHome);
    qunsetenv("MEWLIN_TEST_CONFIG_DIR");
}

void TestAgentRecords::statuses()
{
    // The raw values double as ranks, since the notice list puts the highest first. Renumbering
    // them would reorder that list.
    const QList<std::tuple<DeskAgentStatus, int, QString, QString>> table{
        {DeskAgentStatus::working, 0, "working", "运行中"},
        {DeskAgentStatus::done, 1, "done", "完成未读"},
        {DeskAgentStatus::failed, 2, "failed", "失败"},
        {DeskAgentStatus::waiting, 3, "waiting", "等我操作"}};
    for (const auto& [status, raw, word, text] : table) {
        QCOMPARE(rawValue(status), raw);
        QCOMPARE(fromRaw<DeskAgentStatus>(raw), status);
        QCOMPARE(key(status), word);
        QCOMPARE(agentStatus(word), status);
        QCOMPARE(label(status), text);
    }
    // idle is a valid word in an event but has no status, because it ends a notice instead of
    // making one. The words are matched with their case, so "Done" is unknown.
    QCOMPARE(agentStatus("idle"), std::nullopt);
    QCOMPARE(agentStatus("Done"), std::nullopt);
    // 4 is the first number past waiting; a number out of range gives nothing instead of a made-up
    // status.
    QCOMPARE(fromRaw<DeskAgentStatus>(4), std::nullopt);
}

void TestAgentRecords::eventEncoding()
{
    DeskAgentEvent event;
    event.id = QUuid::fromString(QLatin1String(validId));
    event.source = "Codex";
    event.session = "ab";
    event.status = "working";
    // A quarter has an exact binary form, so the event read back can be compared for equality.
    event.time = 1700000000.25;
    const QJsonObject minimal = QJsonDocument::fromJson(*event.encoded()).object();
    // Optional fields that are not set are left out, not written as null. QJsonObject gives its
    // keys sorted, hence this order.
    QCOMPARE(minimal.keys(), (QStringList{"id", "session", "source", "status", "time"}));
    // QUuid prints lower-case letters, so the capitals have to come from the event's own encoding.
    QCOMPARE(minimal["id"].toString(), QString::fromLatin1(validId));
    QCOMPARE(event.fileName(), QString::fromLatin1(validId) + ".json");

    event.threadID = QUuid::fromString(QLatin1String("a0f8fad5-d9cb-469f-a165-70867728950e"));
    event.turnID = "t";
    event.workBuddyID = "w";
    event.title = "标题";
    event.hook = "Stop";
    event.request = "r";
    event.project = "p";
    const QByteArray bytes = *event.encoded();
    // One event is one line of compact JSON, even with a title that is not ASCII.
    QVERIFY(!bytes.contains('\n'));
    QVERIFY(bytes.contains("\"A0F8FAD5-D9CB-469F-A165-70867728950E\""));
    // All the optional fields set above take part, so one that is lost in writing or in reading
    // breaks the equality.
    QCOMPARE(DeskAgentEvent::fromJson(QJsonDocument::fromJson(bytes).object()), event);

    // JSON has no infinity. Encoding gives nothing here instead of a record whose time could not
    // be read back.
    event.time = qInf();
    QCOMPARE(event.encoded(), std::nullopt);
}

void TestAgentRecords::eventDecoding_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("minimal") << minimalEvent() << true;
    // Takes out the five required fields in turn; each missing one alone refuses the event.
    for (const char* key : {"id", "source", "session", "status", "time"}) {
        QJsonObject o = minimalEvent();
        o.remove(key);
        QTest::addRow("without %s", key) << o << false;
    }
    QJsonObject o = minimalEvent();
    o["time"] = "12";
    QTest::newRow("time as text") << o << false;
    o = minimalEvent();
    o["status"] = 1;
    QTest::newRow("status as number") << o << false;
    o = minimalEvent();
    // Reading accepts either case, but eventDecoding() expects the file name and the JSON to come
    // out in capitals again.
    o["id"] = QString::fromLatin1(validId).toLower();
    QTest::newRow("lower-case id") << o << true;
    // QUuid::fromString() itself would accept the braces, so the decoder has to insist on the bare
    // form.
    o["id"] = QStringLiteral("{%1}").arg(validId);
    QTest::newRow("id in braces") << o << false;
    o["id"] = QString::fromLatin1(validId).remove('-');
    QTest::newRow("id without hyphens") << o << false;
    // Position 8 is the first hyphen: "0F8FAD5B-D9CB" becomes "0F8FAD5B+D9CB". The length stays
    // right and only the separator is wrong.
    o["id"] = QString::fromLatin1(validId).replace(8, 1, "+");
    QTest::newRow("id with a plus") << o << false;
    o = minimalEvent();
    // An optional field may be missing, but once it is there it has to be valid, or the whole
    // event is refused.
    o["threadID"] = "not-a-uuid";
    QTest::newRow("thread id no UUID") << o << false;
    // Overwrites the bad thread id left in o by the row above. Null counts as missing, not as a
    // value of the wrong type.
    o["threadID"] = QJsonValue::Null;
    o["title"] = QJsonValue::Null;
    QTest::newRow("null optionals") << o << true;
    o = minimalEvent();
    o["title"] = 3;
    QTest::newRow("title as number") << o << false;
}

void TestAgentRecords::eventDecoding()
{
    QFETCH(QJsonObject, json);
    QFETCH(bool, decodes);
    const auto event = DeskAgentEvent::fromJson(json);
    QCOMPARE(event.has_value(), decodes);
    if (event) {
        QCOMPARE(event->fileName(), QString::fromLatin1(validId) + ".json");
        // The result is always the minimal form: the lower-case id is back in capitals and the
        // null fields are gone.
        QCOMPARE(event->toJson(), minimalEvent());
    }
}

void TestAgentRecords::notices_data()
{
    QTest::addColumn<QJsonObject>("extra");
    QTest::addColumn<QString>("title"); // empty: no notice
    QTest::addColumn<double>("lifetime");
    QTest::addColumn<QString>("destination");
    const QString digest = "3f79bb7b435b05321651daefd374cdc681dc06faa65e374e38337b88ca046dea";
    // With neither title nor project, the title is made from the first six characters of the
    // session, here 3f79bb.
    QTest::newRow("done, no title or project")
        << QJsonObject{{"session", digest}} << QStringLiteral("会话 3f79bb") << 86400.0 << QString();
    QTest::newRow("project without title")
        << QJsonObject{{"project", "proj"}} << "proj" << 86400.0 << QString();
    QTest::newRow("title before project")
        << QJsonObject{{"title", "T"}, {"project", "proj"}} << "T" << 86400.0 << QString();
    // Lifetimes are in seconds: 180 is three minutes for working, 3600 an hour for waiting, and
    // 86400 a day for done and failed.
    QTest::newRow("working") << QJsonObject{{"status", "working"}, {"title", "T"}} << "T" << 180.0
                             << QString();
    QTest::newRow("waiting") << QJsonObject{{"status", "waiting"}, {"title", "T"}} << "T" << 3600.0
                             << QString();
    QTest::newRow("failed") << QJsonObject{{"status", "failed"}, {"title", "T"}} << "T" << 86400.0
                            << QString();
    // The event still decodes, since there the status only has to be text. Words without a status
    // give no notice and a lifetime of 0.
    QTest::newRow("idle") << QJsonObject{{"status", "idle"}} << QString() << 0.0 << QString();
    QTest::newRow("another word") << QJsonObject{{"status", "Stop"}} << QString() << 0.0 << QString();
    const QString hex = "0123456789abcdef0123456789ABCDEF";
    QTest::newRow("WorkBuddy link") << QJsonObject{{"source", "WorkBuddy"},
                                                   {"workBuddyID", hex},
                                                   {"title", "T"}}
                                    << "T" << 86400.0 << "workbuddy://chat/" + hex;
    // The lower-case spelling is the client's id in the shipped list, not its name; the link
    // depends on the name.
    QTest::newRow("link only for WorkBuddy")
        << QJsonObject{{"source", "workbuddy"}, {"workBuddyID", hex}, {"title", "T"}} << "T" << 86400.0
        << QString();
    // With 31 digits the id is one short. The link is dropped, but the notice itself remains.
    QTest::newRow("malformed WorkBuddy id")
        << QJsonObject{{"source", "WorkBuddy"}, {"workBuddyID", hex.left(31)}, {"title", "T"}} << "T"
        << 86400.0 << QString();
}

void TestAgentRecords::notices()
{
    QFETCH(QJsonObject, extra);
    QFETCH(QString, title);
    QFETCH(double, lifetime);
    QFETCH(QString, destination);
    QJsonObject json = minimalEvent();
    // Lower case on purpose: the key checked below has to hold the id in capitals, whatever the
    // spelling in the file.
    json["id"] = QString::fromLatin1(validId).toLower();
    // Overwrites fields of the minimal event or adds to them: a row with status working, for
    // example, replaces done.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json[it.key()] = it.value();
    const auto event = DeskAgentEvent::fromJson(json);
    QVERIFY(event);
    QCOMPARE(event->lifetime(), lifetime);
    const auto notice = event->notice();
    // An empty title in a row means that no notice is expected, so a row cannot ask for a notice
    // with an empty title.
    QCOMPARE(notice.has_value(), !title.isEmpty());
    if (!notice)
        return;
    // The event id is part of the key, so two events of the same session have different keys.
    QCOMPARE(notice->key, event->source + ":" + event->session + ":" + validId);
    QCOMPARE(notice->source, event->source);
    QCOMPARE(notice->title, title);
    QCOMPARE(key(notice->status), event->status);
    QCOMPARE(notice->time, 12.5);
    QCOMPARE(notice->destination.value_or(QUrl()).toString(), destination);
}

void TestAgentRecords::workBuddyLink_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("linked");
    // Two forms make a link: 32 hex digits in a row, or a UUID with hyphens and no braces.
    QTest::newRow("32 capital hex digits") << "0123456789ABCDEF0123456789ABCDEF" << true;
    QTest::newRow("lower-case UUID") << "0f8fad5b-d9cb-469f-a165-70867728950e" << true;
    QTest::newRow("31 digits") << "0123456789ABCDEF0123456789ABCDE" << false;
    QTest::newRow("33 digits") << "0123456789ABCDEF0123456789ABCDEF0" << false;
    // This id and the one with path characters are both 32 characters long, so it is their
    // characters that refuse them, not their length.
    QTest::newRow("one letter past F") << "0123456789ABCDEF0123456789ABCDEG" << false;
    QTest::newRow("UUID in braces") << "{0f8fad5b-d9cb-469f-a165-70867728950e}" << false;
    QTest::newRow("path characters") << "0123456789ABCDEF/../456789ABCDEF" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAgentRecords::workBuddyLink()
{
    QFETCH(QString, id);
    QFETCH(bool, linked);
    const auto link = DeskAgentEvent::workBuddyLink(id);
    QCOMPARE(link.has_value(), linked);
    // The id goes into the link as given, with neither its case nor its hyphens changed.
    if (link)
        QCOMPARE(link->toString(), "workbuddy://chat/" + id);
}

void TestAgentRecords::noticeSelectionAndPayload()
{
    // Starts without a destination, then changes one field at a time. Working and waiting notices
    // can be selected only with something to open; done and failed ones can be selected without
    // it.
    DeskAgentNotice notice{"k", "Trae", "T", DeskAgentStatus::working, 3, std::nullopt};
    QVERIFY(!notice.canSelect());
    notice.status = DeskAgentStatus::waiting;
    QVERIFY(!notice.canSelect());
    notice.destination = QUrl("workbuddy://chat/x");
    QVERIFY(notice.canSelect());
    notice.destination.reset();
    notice.status = DeskAgentStatus::done;
    QVERIFY(notice.canSelect());
    notice.status = DeskAgentStatus::failed;
    QVERIFY(notice.canSelect());
    const QVariantMap payload = notice.payload();
    // Title, time and destination stay out of the payload.
    QCOMPARE(
        payload,
        (QVariantMap{{"id", "k"}, {"source", "Trae"}, {"status", "failed"}, {"ms", 5000}, {"task", true}}));
    // QVariant compares numbers by value across types, so 5000.0 would pass the comparison above;
    // the type needs a check of its own.
    QCOMPARE(payload["ms"].typeId(), QMetaType::Int);
    QCOMPARE(payload["task"].typeId(), QMetaType::Bool);
}

// Creates just a QCoreApplication, which is enough for records and files and needs no display.
QTEST_GUILESS_MAIN(TestAgentRecords)
#include "tst_agentrecords.moc"
