// SPDX-License-Identifier: GPL-3.0-or-later
// Linking agent clients: our handlers in the clients' real configuration files under a temporary HOME.
#include "agents/model/DeskAgentLink.h"
#include "agents/model/DeskJsonText.h"
#include "platform/Files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Links and unlinks agent clients in configuration files below a temporary HOME and checks the
// resulting text, errors and file attributes. init() sets a new HOME before each test and data
// row, and linkFor() takes the file's path from the client, so links are built inside the tests
// and not kept. Most tests store() a file, call setEnabled() and look again through contents(),
// linked() or statOf(). jsonText() and largeAndDeep() test the JSON text layer, which keeps
// numbers as written and sorts keys. commandRunsTheHook() finally runs a written command in a
// shell and reads the event it leaves.
class TestAgentLink : public QObject {
    Q_OBJECT
private slots:
    void init();
    void jsonText_data();
    void jsonText();
    void largeAndDeep();
    void linking_data();
    void linking();
    void shapeErrors_data();
    void shapeErrors();
    void newFileAndSecondLink();
    void contentSurvives();
    void linkAndUnlinkKeepTheBytes_data();
    void linkAndUnlinkKeepTheBytes();
    void changedBetweenReadAndWrite_data();
    void changedBetweenReadAndWrite();
    void symlinks_data();
    void symlinks();
    void strangeFiles_data();
    void strangeFiles();
    void permissions_data();
    void permissions();
    void configuration_data();
    void configuration();
    void commandRunsTheHook_data();
    void commandRunsTheHook();

private:
    // A pointer, so that init() can put a new folder in its place; the assignment deletes the old
    // one with its contents.
    std::unique_ptr<QTemporaryDir> home;
    QString homePath() const { return home->path(); }
};

namespace {

// Handlers are written for both groups of events, but whether a client counts as linked depends on
// "events" alone. A missing "additionalEvents" entry doesn't make it unlinked.
const QByteArray clientList = R"([
  {"id": "claude", "name": "Claude Code", "path": "~/.claude/settings.json",
   "events": {"Stop": "done"}, "additionalEvents": {"SessionEnd": "idle"}},
  {"id": "codex", "name": "Codex", "path": "~/.codex/hooks.json",
   "events": {"Stop": "done"}, "additionalEvents": {"PreToolUse": "working"}},
  {"id": "trae", "name": "Trae", "path": "~/.trae/hooks.json", "events": {"Stop": "done"}}
])";

// An install path a shell must quote with care.
const QString executable = QStringLiteral("/home/u/Mewlin's apps/bin/mewlin");

DeskAgentSource client(const QString& id)
{
    for (const DeskAgentSource& source : DeskAgentSource::decodeList(clientList)) {
        if (source.id == id)
            return source;
    }
    // Ends the whole run: a test that asks for an id outside the list above is itself wrong.
    qFatal("no client %s", qPrintable(id));
}

DeskAgentLink linkFor(const QString& id, const QString& exe = executable)
{
    const DeskAgentSource source = client(id);
    return DeskAgentLink{source.configurationFile(), exe, source};
}

QString quoted(const QString& exe)
{
    // A single-quoted shell string can't contain a quote, so each one closes the string, adds an
    // escaped quote and opens it again: Mewlin's becomes 'Mewlin'\''s'.
    return u'\'' + QString(exe).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

QJsonObject handlerObject(const QString& exe, const QString& id, const QString& value, const QString& form)
{
    QString command = quoted(exe) + QStringLiteral(" --agent-hook ") + id + u' ' + value;
    QJsonObject object{{"type", "command"}, {"timeout", 3}};
    // The legacy form is the bare command, without any mark of its own.
    if (form == "legacy") {
        object["command"] = command;
        return object;
    }
    // Codex handlers are marked by their status message, the other clients' by a last argument on
    // the command. "older" therefore differs from the current form for codex alone.
    if (id == "codex")
        object["statusMessage"] =
            form == "older" ? QStringLiteral("栗糯 · Codex 联动") : QStringLiteral("Mewlin · Codex 联动");
    else
        command += QStringLiteral(" --orvo-settings");
    object["command"] = command;
    return object;
}

// Fills in handlers: $cur(V), $legacy(V), $older(V) for this install, $old(V) for an install in another
// folder, $mac(V) for an earlier application bundle, $foreign for someone else's.
QByteArray expand(QByteArray text, const QString& id)
{
    // The word in parentheses is the status the handler reports: $cur(done) for claude becomes an
    // object whose command ends in "--agent-hook claude done --orvo-settings".
    static const QRegularExpression token(QStringLiteral("\\$(cur|legacy|older|old|mac)\\((\\w+)\\)"));
    QString result = QString::fromUtf8(text);
    QRegularExpressionMatch match;
    // Each turn replaces the first marker left and searches again from the start. It ends because
    // the inserted handlers contain no marker themselves.
    while ((match = token.match(result)).hasMatch()) {
        const QString kind = match.captured(1);
        const QString exe = kind == "old"   ? QStringLiteral("/opt/mewlin-0.9/bin/mewlin")
                            : kind == "mac" ? QStringLiteral("/Applications/Mewlin.app/Contents/MacOS/Mewlin")
                                            : executable;
        const QJsonObject object = handlerObject(exe, id, match.captured(2), kind);
        result.replace(match.capturedStart(), match.capturedLength(),
                       QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    }
    // Takes no status, so the pattern above doesn't match it and it is replaced by itself.
    result.replace(QStringLiteral("$foreign"),
                   QStringLiteral(R"({"type": "command", "command": "notify-send hi"})"));
    return result.toUtf8();
}

std::optional<QByteArray> contents(const QString& path)
{
    QFile file(path);
    // Null for a file that can't be opened, which the tests keep apart from a file without bytes.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void store(const QString& path, const QByteArray& bytes)
{
    // Creates the folders as well, so a test can write into a HOME that is still empty.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Writes in place: a file that already exists keeps its inode and mode.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

struct stat statOf(const QString& path)
{
    struct stat st {};
    // stat() follows links, so for a linked configuration these are the values of the target.
    stat(QFile::encodeName(path).constData(), &st);
    return st;
}

std::optional<bool> linked(const DeskAgentLink& link)
{
    const auto result = link.isEnabled();
    if (const bool* value = std::get_if<bool>(&result))
        return *value;
    // A configuration error gives nullopt, so comparing with optional(false) also proves that the
    // file could be read.
    return std::nullopt;
}

} // namespace

void TestAgentLink::init()
{
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    // Has to come before the test builds a link, since the configuration paths start from HOME.
    qputenv("HOME", QFile::encodeName(home->path()));
}

void TestAgentLink::jsonText_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("written"); // empty: refused

    // 9007199254740993 is 2^53 + 1, which a double would round to ...992. The digits, the sign of
    // -0 and the form of 1.50E+300 survive because numbers are kept as text.
    QTest::newRow("numbers keep their text")
        << QByteArray(R"([9007199254740993, -0, 1.50E+300, 12345678901234567890123, 0.1])")
        << QByteArray("[\n  9007199254740993,\n  -0,\n  1.50E+300,\n  12345678901234567890123,\n  0.1\n]");
    // Containers with entries go over several lines, empty ones stay as {} or [] on the line of
    // their key.
    QTest::newRow("keys sorted, nesting indented")
        << QByteArray(R"({"b": {"y": [], "x": {}}, "a": [true, false, null]})")
        << QByteArray("{\n  \"a\": [\n    true,\n    false,\n    null\n  ],\n  \"b\": {\n    \"x\": {},\n    "
                      "\"y\": []\n  }\n}");
    // Escapes that aren't needed are resolved: \/ becomes a slash, and the surrogate pair becomes
    // one four-byte character. Quote, backslash and control characters stay escaped.
    QTest::newRow("slash and text unescaped, controls escaped")
        << QByteArray(R"(["a\/b", "\u732b \ud83d\ude00", "q\"\\\t\n\u0001"])")
        << QByteArray("[\n  \"a/b\",\n  \"\xE7\x8C\xAB \xF0\x9F\x98\x80\",\n  \"q\\\"\\\\\\t\\n\\u0001\"\n]");
    // Half a surrogate pair has no UTF-8 form, so it can be written back only as the escape it
    // came as.
    QTest::newRow("lone surrogate kept") << QByteArray(R"("\ud800x")") << QByteArray(R"("\ud800x")");
    // "hooks" occurs twice at the top and once inside "x". The later one at the top wins, and a
    // read that keeps just "hooks" must not take the nested one.
    QTest::newRow("repeated hooks around others")
        << QByteArray(R"({"hooks": 1, "x": {"hooks": [2, "\u732b"]}, "hooks": {"a": [3]}})")
        << QByteArray("{\n  \"hooks\": {\n    \"a\": [\n      3\n    ]\n  },\n  \"x\": {\n    \"hooks\": [\n "
                      "     2,\n      "
                      "\"\xE7\x8C\xAB\"\n    ]\n  }\n}");
    QTest::newRow("repeated key: the last value")
        << QByteArray(R"({"a": 1, "a": 2})") << QByteArray("{\n  \"a\": 2\n}");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{}") << QByteArray("{}");
    // U+FEFF opening a string, after an escape, twice in a row: characters like any other.
    QTest::newRow("U+FEFF inside strings kept") << QByteArray("[\"\xEF\xBB\xBF"
                                                              "a\", \"\\n\xEF\xBB\xBF\xEF\xBB\xBF"
                                                              "b\", \"\xEF\xBB\xBF\"]")
                                                << QByteArray("[\n  \"\xEF\xBB\xBF"
                                                              "a\",\n  \"\\n\xEF\xBB\xBF\xEF\xBB\xBF"
                                                              "b\",\n  \"\xEF\xBB\xBF\"\n]");
    // The first mark is dropped, while the one inside the key belongs to its name. The two keys
    // are thus different, and the longer sorts after "hooks".
    QTest::newRow("byte-order mark, then U+FEFF in a key")
        << QByteArray("\xEF\xBB\xBF{\"\xEF\xBB\xBFhooks\": 1, \"hooks\": 2}")
        << QByteArray("{\n  \"hooks\": 2,\n  \"\xEF\xBB\xBFhooks\": 1\n}");
    QTest::newRow("refused: a second byte-order mark")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF{}") << QByteArray();
    for (const char* bad : {"", "01", "1.", "-", ".5", "[1,]", "{\"a\" 1}", "{\"a\":1,}", "\"\t\"", "tru",
                            "\"\xFF\"", "\"\xED\xA0\x80\"", "[1] x", "\"\\x\"", "\"\\u12\"", "{1: 2}"})
        QTest::newRow(qPrintable(QStringLiteral("refused: %1").arg(QString::fromLatin1(bad))))
            << QByteArray(bad) << QByteArray();
    QTest::newRow("refused: nested 513 deep") << QByteArray(513, '[') + QByteArray(513, ']') << QByteArray();
    // 512 objects around one more make 513, so objects count towards the depth just as arrays do.
    QTest::newRow("refused: objects nested 513 deep")
        << QByteArray("{\"a\":").repeated(512) + "{}" + QByteArray(512, '}') << QByteArray();
}

void TestAgentLink::largeAndDeep()
{
    // 80,000 keys, one repeated: the last value in the place of the first.
    QByteArray text = "{";
    for (int i = 0; i < 80000; ++i)
        text += "\"key " + QByteArray::number(i) + "\": " + QByteArray::number(i) + ",";
    // Each member in the loop ends with a comma, so the repeated key both completes the text and
    // adds the duplicate.
    text += "\"key 7\": \"again\"}";
    const auto large = DeskJsonText::parse(text);
    QVERIFY(large);
    // The duplicate adds no member: 80001 were written and 80000 remain.
    QCOMPARE(large->members().size(), size_t(80000));
    // Members stay in the order they were read; sorting happens in pretty().
    QCOMPARE(large->members()[7].value, DeskJsonText::fromString("again"));
    QCOMPARE(large->find("key 79999")->number, QByteArray("79999"));
    QVERIFY(!large->find("key 80000"));
    // Removing the first member moves the others down by one. Lookups by key must still find the
    // right values, and the copy must not change the original.
    DeskJsonText smaller = *large;
    smaller.remove("key 0");
    QCOMPARE(smaller.members().size(), size_t(79999));
    QCOMPARE(smaller.find("key 79999")->number, QByteArray("79999"));
    QVERIFY(!(smaller == *large));
    QCOMPARE(DeskJsonText::parse(large->pretty()), large);

    // 512 containers deep is read and written back; one more is refused.
    const auto deep = DeskJsonText::parse("{\"a\": " + QByteArray(511, '[') + QByteArray(511, ']') + "}");
    QVERIFY(deep);
    QCOMPARE(DeskJsonText::parse(deep->pretty()), deep);

    // A file nested deeper is a shape error and stays as it is.
    const DeskAgentLink link = linkFor("claude");
    // One object and 512 arrays are 513 containers, one more than is read.
    const QByteArray tooDeep = "{\"a\": " + QByteArray(512, '[') + QByteArray(512, ']') + "}";
    store(link.file, tooDeep);
    const DeskAgentLink::ConfigError shape{DeskAgentLink::ConfigError::Kind::Shape, QString()};
    // Refused before anything is written, so the file can be compared byte by byte below.
    QCOMPARE(link.setEnabled(true), std::optional(shape));
    QCOMPARE(std::get<DeskAgentLink::ConfigError>(link.isEnabled()), shape);
    QCOMPARE(contents(link.file), std::optional(tooDeep));
}

void TestAgentLink::jsonText()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, written);
    const auto value = DeskJsonText::parse(input);
    QCOMPARE(value.has_value(), !written.isEmpty());
    if (value) {
        QCOMPARE(value->pretty(), written);
        // Reading the output gives back an equal value, so rewriting a file loses nothing but its
        // layout.
        QCOMPARE(DeskJsonText::parse(written), value);
    }
    // Keeping one member checks the same text and keeps that member as the whole read has it.
    for (const QString& key : {QStringLiteral("a"), QStringLiteral("hooks")}) {
        const auto some = DeskJsonText::parse(input, key);
        QCOMPARE(some.has_value(), value.has_value());
        // Without an object there are no members to choose from, so the result must be the same as
        // that of the full read, refusals included.
        if (!value || !value->isObject()) {
            QCOMPARE(some, value);
            continue;
        }
        QVERIFY(some->members().size() <= 1);
        const DeskJsonText* kept = some->find(key);
        const DeskJsonText* whole = value->find(key);
        // A key that isn't there gives no member; the narrower read must neither invent one nor
        // miss one.
        QCOMPARE(kept != nullptr, whole != nullptr);
        if (kept)
            QCOMPARE(*kept, *whole);
    }
}

void TestAgentLink::linking_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<bool>("linkedBefore");
    QTest::addColumn<bool>("enable");
    // Just the value of "hooks"; linking() checks separately that the rest of the file is
    // unchanged.
    QTest::addColumn<QByteArray>("hooksAfter"); // null: the file is not rewritten

    QTest::newRow("no file: created with our handlers")
        << "claude" << QByteArray() << false << true
        << QByteArray(R"({"SessionEnd": [{"hooks": [$cur(idle)]}], "Stop": [{"hooks": [$cur(done)]}]})");
    // A handler with another install's path doesn't count as linked. It is taken out of the shared
    // group, the foreign handler stays, and ours goes into a new group at the end.
    QTest::newRow("another install's handler replaced, a foreign one kept")
        << "claude" << QByteArray(R"({"model": "x", "hooks": {"Stop": [{"hooks": [$foreign, $old(done)]}]}})")
        << false << true << QByteArray(R"({"SessionEnd": [{"hooks": [$cur(idle)]}],
                          "Stop": [{"hooks": [$foreign]}, {"hooks": [$cur(done)]}]})");
    QTest::newRow("an earlier bundle's handler replaced")
        << "claude" << QByteArray(R"({"hooks": {"Stop": [{"hooks": [$mac(done)]}], "SessionEnd": []}})")
        << false << true
        << QByteArray(R"({"SessionEnd": [{"hooks": [$cur(idle)]}], "Stop": [{"hooks": [$cur(done)]}]})");
    // The client was linked already, but one handler is enough. The first group is left empty and
    // goes; the second keeps its place and its foreign handler.
    QTest::newRow("two current handlers: the later group's kept")
        << "claude"
        << QByteArray(R"({"hooks": {"Stop": [{"hooks": [$cur(done)]}, {"hooks": [$foreign, $cur(done)]}],
                                    "SessionEnd": [{"hooks": [$cur(idle)]}]}})")
        << true << true
        << QByteArray(
               R"({"SessionEnd": [{"hooks": [$cur(idle)]}], "Stop": [{"hooks": [$foreign, $cur(done)]}]})");
    // A matcher restricts when a group runs, so a handler inside one doesn't count as linked. The
    // group belongs to the user and stays, even with an empty list.
    QTest::newRow("ours inside a matcher group moves out, the matcher stays")
        << "claude" << QByteArray(R"({"hooks": {"Stop": [{"matcher": "Bash", "hooks": [$cur(done)]}],
                                    "SessionEnd": [{"hooks": [$cur(idle)]}]}})")
        << false << true << QByteArray(R"({"SessionEnd": [{"hooks": [$cur(idle)]}],
                          "Stop": [{"matcher": "Bash", "hooks": []}, {"hooks": [$cur(done)]}]})");
    // The entry 1 is no handler, so the group isn't relied on: ours moves into a group of its own
    // and the 1 stays where it was.
    QTest::newRow("ours beside an entry that is no handler moves out")
        << "claude" << QByteArray(R"({"hooks": {"Stop": [{"hooks": [$cur(done), 1]}],
                                    "SessionEnd": [{"hooks": [$cur(idle)]}]}})")
        << false << true << QByteArray(R"({"SessionEnd": [{"hooks": [$cur(idle)]}],
                          "Stop": [{"hooks": [1]}, {"hooks": [$cur(done)]}]})");
    // The unmarked form inside a matcher group is left alone, while the same form in a plain group
    // is removed.
    QTest::newRow("unlinking keeps legacy handlers inside matcher groups")
        << "claude" << QByteArray(R"({"hooks": {"Stop": [{"matcher": "Bash", "hooks": [$legacy(done)]},
                                             {"hooks": [$legacy(done)]}]}})")
        << true << false << QByteArray(R"({"Stop": [{"matcher": "Bash", "hooks": [$legacy(done)]}]})");
    // The emptied group and the emptied event both disappear, but "hooks" itself remains as {}.
    QTest::newRow("unlinking empties entries, hooks stays")
        << "claude" << QByteArray(R"({"hooks": {"Stop": [{"hooks": [$cur(done)]}]}, "theme": "dark"})")
        << true << false << QByteArray("{}");
    // Unlinking removes our handlers whatever install path they name: the one from another folder,
    // the current one and the one from the bundle.
    QTest::newRow("unlinking keeps a shared group's other handlers")
        << "claude"
        << QByteArray(R"({"hooks": {"Stop": [{"hooks": [$old(done)]}, {"hooks": [$cur(done), $foreign]}],
                                    "SessionEnd": [{"hooks": [$mac(idle)]}]}})")
        << true << false << QByteArray(R"({"Stop": [{"hooks": [$foreign]}]})");
    // A group with a key of its own stays with an empty list, and SessionEnd stays because its
    // array was empty before.
    QTest::newRow("unlinking keeps a group's own keys and arrays it did not empty")
        << "claude"
        << QByteArray(
               R"({"hooks": {"Stop": [{"description": "mine", "hooks": [$cur(done)]}], "SessionEnd": []}})")
        << true << false
        << QByteArray(R"({"Stop": [{"description": "mine", "hooks": []}], "SessionEnd": []})");
    // The unmarked form in plain groups already does the work, so linking has nothing to add and
    // doesn't rewrite the file.
    QTest::newRow("the copied form counts as linked and stays")
        << "claude"
        << QByteArray(
               R"({"hooks": {"Stop": [{"hooks": [$legacy(done)]}], "SessionEnd": [{"hooks": [$legacy(idle)]}]}})")
        << true << true << QByteArray();
    // SessionEnd is an additional event: without it the client counts as linked, and linking again
    // still adds the handler.
    QTest::newRow("only an additional event missing: linked")
        << "claude" << QByteArray(R"({"hooks": {"Stop": [{"hooks": [$cur(done)]}]}})") << true << true
        << QByteArray(R"({"SessionEnd": [{"hooks": [$cur(idle)]}], "Stop": [{"hooks": [$cur(done)]}]})");
    // The reverse: an additional event alone doesn't link the client, yet unlinking removes it.
    QTest::newRow("only an additional event present: not linked")
        << "claude" << QByteArray(R"({"hooks": {"SessionEnd": [{"hooks": [$cur(idle)]}]}})") << false << false
        << QByteArray("{}");
    QTest::newRow("codex with the older status message stays")
        << "codex"
        << QByteArray(
               R"({"hooks": {"Stop": [{"hooks": [$older(done)]}], "PreToolUse": [{"hooks": [$cur(working)]}]}})")
        << true << true << QByteArray();
    // Three near misses under Stop: our handler with the status idle instead of done, a command
    // for another client, and a command whose path isn't quoted. Unlinking leaves them all.
    QTest::newRow("other values and other clients are not ours")
        << "claude" << QByteArray(R"({"hooks": {"Stop": [{"hooks": [$cur(idle), {"type": "command",
              "command": "'/x/mewlin' --agent-hook codex done --orvo-settings"},
              {"type": "command", "command": "/x/mewlin --agent-hook claude done --orvo-settings"}]}]}})")
        << false << false << QByteArray();
    // Entries of an unexpected kind are passed over without an error and stay in their places;
    // just our handler beside the 7 is taken out.
    QTest::newRow("unknown kinds of entries untouched")
        << "claude"
        << QByteArray(
               R"({"hooks": {"Stop": [5, {"matcher": "x"}, {"hooks": "no"}, {"hooks": [7, $old(done)]}]}})")
        << false << false
        << QByteArray(R"({"Stop": [5, {"matcher": "x"}, {"hooks": "no"}, {"hooks": [7]}]})");
}

void TestAgentLink::linking()
{
    QFETCH(QString, id);
    QFETCH(QByteArray, before);
    QFETCH(bool, linkedBefore);
    QFETCH(bool, enable);
    QFETCH(QByteArray, hooksAfter);

    const DeskAgentLink link = linkFor(id);
    // isNull() tells "no file" apart from a file with no bytes.
    if (!before.isNull())
        store(link.file, expand(before, id));
    const std::optional<QByteArray> original = contents(link.file);
    QCOMPARE(linked(link), std::optional<bool>(linkedBefore));

    QCOMPARE(link.setEnabled(enable), std::nullopt);
    const std::optional<QByteArray> after = contents(link.file);
    if (hooksAfter.isNull()) {
        QCOMPARE(after, original);
    } else {
        QVERIFY(after && after->endsWith("}\n"));
        // Parsed with Qt's own reader, so the result is checked independently of the code that
        // wrote it.
        QJsonObject root = QJsonDocument::fromJson(*after).object();
        const QJsonDocument expected = QJsonDocument::fromJson(expand(hooksAfter, id));
        QVERIFY(expected.isObject());
        // take() also removes "hooks" from root, so that the rest can be compared with the
        // original's other members.
        QCOMPARE(root.take("hooks").toObject(), expected.object());
        // A file that didn't exist counts as an empty object.
        QJsonObject rest = QJsonDocument::fromJson(original.value_or("{}")).object();
        rest.remove("hooks");
        QCOMPARE(root, rest);
    }
    // Linked after enabling. After disabling, it can still be linked only if it was before and the
    // file wasn't rewritten.
    QCOMPARE(linked(link), std::optional<bool>(enable || (linkedBefore && hooksAfter.isNull())));
}

void TestAgentLink::shapeErrors_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("askingFails"); // isEnabled fails too, not only setEnabled

    QTest::newRow("not JSON") << QByteArray(R"({"hooks": {)") << true;
    QTest::newRow("trailing comma") << QByteArray(R"({"hooks": {},})") << true;
    // C3 starts a two-byte character, but a plain quote follows it.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"a\": \"\xC3\"}") << true;
    QTest::newRow("top level an array") << QByteArray("[]") << true;
    QTest::newRow("hooks an array") << QByteArray(R"({"hooks": []})") << true;
    QTest::newRow("an event an object") << QByteArray(R"({"hooks": {"Stop": {}}})") << true;
    // Asking looks at the main events and finds no handler, so it answers "not linked". A change
    // would have to edit this entry too, and is refused.
    QTest::newRow("an additional event a string") << QByteArray(R"({"hooks": {"SessionEnd": "x"}})") << false;
}

void TestAgentLink::shapeErrors()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, askingFails);
    const DeskAgentLink link = linkFor("claude");
    store(link.file, file);
    const DeskAgentLink::ConfigError shape{DeskAgentLink::ConfigError::Kind::Shape, QString()};
    QCOMPARE(shape.localizedDescription(), QStringLiteral("客户端配置格式有误，请修正后重试。"));
    // Unlinking is refused as well, since a file that isn't understood can't be rewritten without
    // losing something.
    for (bool enable : {true, false})
        QCOMPARE(link.setEnabled(enable), std::optional(shape));
    QCOMPARE(contents(link.file), std::optional(file));
    const auto asked = link.isEnabled();
    if (askingFails)
        QCOMPARE(std::get<DeskAgentLink::ConfigError>(asked), shape);
    else
        QCOMPARE(std::get<bool>(asked), false);
}

void TestAgentLink::newFileAndSecondLink()
{
    // A path without quotes or blanks, so the expected file can be spelled out below.
    const DeskAgentLink link = linkFor("codex", QStringLiteral("/opt/mewlin/bin/mewlin"));
    QCOMPARE(link.file, homePath() + "/.codex/hooks.json");
    QCOMPARE(link.setEnabled(true), std::nullopt);
    // The mask drops the file type and keeps the permission bits. Both the new folder and the new
    // file are for the owner alone.
    QCOMPARE(statOf(homePath() + "/.codex").st_mode & 07777, 0700u);
    QCOMPARE(statOf(link.file).st_mode & 07777, 0600u);
    const QByteArray handler = R"(
          {
            "command": "'/opt/mewlin/bin/mewlin' --agent-hook codex VALUE",
            "statusMessage": "Mewlin · Codex 联动",
            "timeout": 3,
            "type": "command"
          })";
    // The exact text, down to the indentation, the sorted keys and the final newline. PreToolUse
    // precedes Stop by sorting, not by the client list.
    const QByteArray expected =
        "{\n  \"hooks\": {\n    \"PreToolUse\": [\n      {\n        \"hooks\": [" +
        QByteArray(handler).replace("VALUE", "working") +
        "\n        ]\n      }\n    ],\n    \"Stop\": [\n      {\n        \"hooks\": [" +
        QByteArray(handler).replace("VALUE", "done") + "\n        ]\n      }\n    ]\n  }\n}\n";
    QCOMPARE(QString::fromUtf8(contents(link.file).value()), QString::fromUtf8(expected));

    // The second time nothing is written at all.
    const struct stat first = statOf(link.file);
    QCOMPARE(link.setEnabled(true), std::nullopt);
    const struct stat second = statOf(link.file);
    // A rewrite replaces the file and so changes its inode, as permissions() shows. The same inode
    // with the same time to the nanosecond means that nothing was written.
    QCOMPARE(second.st_ino, first.st_ino);
    QCOMPARE(second.st_mtim.tv_sec, first.st_mtim.tv_sec);
    QCOMPARE(second.st_mtim.tv_nsec, first.st_mtim.tv_nsec);
    QCOMPARE(contents(link.file), std::optional(expected));
}

void TestAgentLink::contentSurvives()
{
    // Already in the form we write, so unlinking gives back the very bytes.
    const QByteArray original = R"({
  "big": 9007199254740993,
  "env": {
    "PATH": "/usr/local/bin:/usr/bin",
    "empty": {},
    "list": [],
    "text": "猫\u0001 \"quoted\""
  },
  "exact": -0.0,
  "hooks": {
    "PreToolUse": [
      {
        "hooks": [
          {
            "command": "/usr/bin/guard --strict",
            "timeout": 18446744073709551617,
            "type": "command"
          }
        ],
        "matcher": "Bash"
      }
    ],
    "Stop": [
      {
        "hooks": [
          {
            "command": "notify-send done",
            "type": "command"
          }
        ]
      }
    ]
  },
  "huge": 1E+400,
  "unknown": [
    true,
    null,
    [
      1.50
    ]
  ]
}
)";
    const DeskAgentLink link = linkFor("claude");
    store(link.file, original);
    QCOMPARE(link.setEnabled(true), std::nullopt);
    const QByteArray linkedText = contents(link.file).value();
    // Passing these numbers through a double would change them or their spelling:
    // 18446744073709551617 is 2^64 + 1, 1E+400 is out of range, and -0.0 and 1.50 would lose their
    // form.
    for (const char* kept : {"9007199254740993", "18446744073709551617", "-0.0", "1E+400", "1.50",
                             "\"/usr/local/bin:/usr/bin\"", "\"notify-send done\""})
        QVERIFY2(linkedText.contains(kept), kept);
    QCOMPARE(linked(link), std::optional(true));
    QCOMPARE(link.setEnabled(false), std::nullopt);
    // Linking leaves the groups already there in place and adds its own, so taking ours out
    // restores the original, including the absence of SessionEnd.
    QCOMPARE(QString::fromUtf8(contents(link.file).value()), QString::fromUtf8(original));
}

void TestAgentLink::linkAndUnlinkKeepTheBytes_data()
{
    // Files already in the form we write: linking and unlinking give back the very bytes.
    QTest::addColumn<QByteArray>("file");
    // The second key looks like "hooks" when printed but starts with U+FEFF. It must be neither
    // mistaken for "hooks" nor stripped of its first character.
    QTest::newRow("a key that starts with U+FEFF")
        << QByteArray("{\n  \"hooks\": {},\n  \"\xEF\xBB\xBFhooks\": {\n    \"x\": 1\n  }\n}\n");
    QTest::newRow("U+FEFF inside a string")
        << QByteArray("{\n  \"hooks\": {},\n  \"note\": \"\xEF\xBB\xBF\xEF\xBB\xBF"
                      "a\\n\xEF\xBB\xBF"
                      "b\"\n}\n");
    // This group has no handler to begin with, so unlinking must not take it for one that it
    // emptied itself.
    QTest::newRow("a group with its own keys and no handler")
        << QByteArray("{\n  \"hooks\": {\n    \"Stop\": [\n      {\n        \"description\": \"kept\",\n"
                      "        \"hooks\": []\n      }\n    ]\n  }\n}\n");
}

void TestAgentLink::linkAndUnlinkKeepTheBytes()
{
    QFETCH(QByteArray, file);
    const DeskAgentLink link = linkFor("claude");
    store(link.file, file);
    QCOMPARE(link.setEnabled(true), std::nullopt);
    QCOMPARE(linked(link), std::optional(true));
    QCOMPARE(link.setEnabled(false), std::nullopt);
    QCOMPARE(linked(link), std::optional(false));
    // The empty "hooks" object of the first two files must come back too, not just the other
    // members.
    QCOMPARE(contents(link.file), std::optional(file));
}

void TestAgentLink::changedBetweenReadAndWrite_data()
{
    QTest::addColumn<QByteArray>("before");    // null: no file
    QTest::addColumn<QByteArray>("meanwhile"); // null: deleted

    QTest::newRow("edited") << QByteArray(R"({"hooks": {}})") << QByteArray(R"({"hooks": {}, "model": "y"})");
    QTest::newRow("created") << QByteArray() << QByteArray("{}");
    QTest::newRow("deleted") << QByteArray("{}") << QByteArray();
    // Comparing sizes wouldn't notice this change, so the contents themselves have to be compared.
    QTest::newRow("same length, other bytes") << QByteArray(R"({"a": 1})") << QByteArray(R"({"a": 2})");
}

void TestAgentLink::changedBetweenReadAndWrite()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, meanwhile);
    const DeskAgentLink link = linkFor("claude");
    if (!before.isNull())
        store(link.file, before);
    // prepare() reads the file and works out the new text without writing it; the test changes the
    // file before write() is called.
    const auto prepared = link.prepare(true);
    const auto& rewrite = std::get<DeskAgentLink::Rewrite>(prepared);
    QVERIFY(rewrite.changed);
    if (meanwhile.isNull())
        QVERIFY(QFile::remove(link.file));
    else
        store(link.file, meanwhile);

    const DeskAgentLink::ConfigError changed{DeskAgentLink::ConfigError::Kind::Changed, QString()};
    // write() sees that the file is no longer what prepare() read and refuses, so the other
    // program's edit isn't overwritten.
    QCOMPARE(link.write(rewrite), std::optional(changed));
    QCOMPARE(changed.localizedDescription(), QStringLiteral("客户端配置刚被修改，请重试。"));
    QCOMPARE(contents(link.file), meanwhile.isNull() ? std::nullopt : std::optional(meanwhile));
    // Hidden files are counted too, so a temporary file left by the refused write would show up.
    QCOMPARE(QDir(QFileInfo(link.file).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(),
             meanwhile.isNull() ? 0 : 1);
}

void TestAgentLink::symlinks_data()
{
    QTest::addColumn<QString>("target");   // relative to HOME
    QTest::addColumn<QString>("linkText"); // what the link holds; "@" prefix: through a second link
    QTest::addColumn<bool>("targetExists");

    QTest::newRow("relative link") << "dotfiles/claude.json"
                                   << "../dotfiles/claude.json" << true;
    QTest::newRow("chain of links") << "dotfiles/claude.json"
                                    << "@" << true;
    // HOME is known only at run time, so "ABS" is replaced by the target's absolute path in the
    // test.
    QTest::newRow("dangling link into a missing folder") << "sync/agents/claude.json"
                                                         << "ABS" << false;
}

void TestAgentLink::symlinks()
{
    QFETCH(QString, target);
    QFETCH(QString, linkText);
    QFETCH(bool, targetExists);
    const DeskAgentLink link = linkFor("claude");
    const QString targetPath = homePath() + u'/' + target;
    if (targetExists)
        store(targetPath, R"({"model": "x"})");
    QVERIFY(QDir().mkpath(homePath() + "/.claude"));
    QString held = linkText;
    if (linkText == "ABS") {
        held = targetPath;
    } else if (linkText == "@") {
        QVERIFY(QFile::link(targetPath, homePath() + "/middle.json"));
        held = homePath() + "/middle.json";
    }
    // Written with symlink() so that the link holds exactly this text, which is compared again
    // after the change.
    QCOMPARE(symlink(QFile::encodeName(held).constData(), QFile::encodeName(link.file).constData()), 0);

    QCOMPARE(link.setEnabled(true), std::nullopt);
    // Replacing the file at the link's own path would turn the link into a regular file and cut it
    // off from its target. The change has to land in the target.
    QVERIFY(QFileInfo(link.file).isSymLink());
    char buffer[4096] = {};
    // readlink() adds no terminator; the zeroed buffer and the byte held back provide it.
    QVERIFY(readlink(QFile::encodeName(link.file).constData(), buffer, sizeof buffer - 1) > 0);
    QCOMPARE(QFile::decodeName(buffer), held);
    QCOMPARE(linked(link), std::optional(true));
    const QJsonObject root = QJsonDocument::fromJson(contents(targetPath).value()).object();
    QVERIFY(root.contains("hooks"));
    QCOMPARE(root.contains("model"), targetExists);
    if (!targetExists) {
        // The folders missing on the way to the target are created for the owner alone, like the
        // client's own folder in newFileAndSecondLink().
        QCOMPARE(statOf(homePath() + "/sync").st_mode & 07777, 0700u);
        QCOMPARE(statOf(targetPath).st_mode & 07777, 0600u);
    }
}

void TestAgentLink::strangeFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readable"); // a file of the limit's size is read

    QTest::newRow("FIFO nobody writes") << QStringLiteral("fifo") << false;
    QTest::newRow("link to a FIFO") << QStringLiteral("fifo link") << false;
    QTest::newRow("device") << QStringLiteral("device") << false;
    QTest::newRow("folder") << QStringLiteral("folder") << false;
    QTest::newRow("100 MB") << QStringLiteral("100 MB") << false;
    QTest::newRow("one byte over the limit") << QStringLiteral("over") << false;
    QTest::newRow("at the limit") << QStringLiteral("at") << true;
}

// A configuration file that is no regular file of a sane size fails at once, both in the check and in a
// change, and stays as it was.
void TestAgentLink::strangeFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, readable);
    const DeskAgentLink link = linkFor("claude");
    const QString folder = QFileInfo(link.file).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    const QByteArray path = QFile::encodeName(link.file);
    if (kind == "fifo") {
        // Nobody writes to this pipe, so an ordinary open for reading would wait forever.
        QCOMPARE(mkfifo(path.constData(), 0600), 0);
    } else if (kind == "fifo link") {
        const QByteArray pipe = QFile::encodeName(homePath() + "/pipe");
        QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
        QCOMPARE(symlink(pipe.constData(), path.constData()), 0);
    } else if (kind == "device") {
        QCOMPARE(symlink("/dev/zero", path.constData()), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(link.file));
    } else {
        const qint64 size = kind == "100 MB" ? 100 * 1024 * 1024
                            : kind == "over" ? DeskAgentLink::configurationLimit + 1
                                             : DeskAgentLink::configurationLimit;
        // At the limit the file is really read and parsed, so it needs valid content: 2 bytes of
        // object and size - 2 blanks.
        if (readable) {
            // A valid object padded with blanks to the size.
            store(link.file, "{}" + QByteArray(size - 2, ' '));
        } else {
            // Larger ones are holes: refused before a byte is read.
            store(link.file, "{}");
            // Extends the file to its full length without writing the data, so even the 100 MB
            // take hardly any disk space.
            QCOMPARE(truncate(path.constData(), size), 0);
        }
    }
    const struct stat before = statOf(link.file);

    const auto state = link.isEnabled();
    QCOMPARE(std::holds_alternative<bool>(state), readable);
    if (!readable) {
        const auto& error = std::get<DeskAgentLink::ConfigError>(state);
        // The kind is Io and not Shape: the content was never judged, the file just couldn't be
        // read as a configuration.
        QCOMPARE(error.kind, DeskAgentLink::ConfigError::Kind::Io);
        QVERIFY(!error.localizedDescription().isEmpty());
        // Here the returned optional holds an error, so true means that the change was refused, in
        // both directions.
        QVERIFY(link.setEnabled(true));
        QVERIFY(link.setEnabled(false));
    }
    const struct stat after = statOf(link.file);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_size, before.st_size);
    // QDir::System is needed for pipes and the like to be listed. One entry, or none where the
    // path itself is a folder, means that no temporary file was left.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
             kind == "folder" ? 0 : 1);
}

void TestAgentLink::permissions_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<int>("owner"); // -1: ours

    QTest::newRow("0600 stays") << 0600u << -1;
    QTest::newRow("0644 stays") << 0644u << -1;
    // The number serves as both user and group id.
    QTest::newRow("another owner kept") << 0640u << 4321;
}

void TestAgentLink::permissions()
{
    QFETCH(uint, mode);
    QFETCH(int, owner);
    // Only root may give a file to another user, so without it this row is skipped and not failed.
    if (owner >= 0 && geteuid() != 0)
        QSKIP("giving a file away needs root");
    const DeskAgentLink link = linkFor("claude");
    store(link.file, "{}");
    const QByteArray path = QFile::encodeName(link.file);
    // Set explicitly, because the mode of a newly created file depends on the umask.
    QCOMPARE(chmod(path.constData(), mode), 0);
    if (owner >= 0)
        QCOMPARE(chown(path.constData(), owner, owner), 0);
    const struct stat before = statOf(link.file);

    QCOMPARE(link.setEnabled(true), std::nullopt);
    const struct stat after = statOf(link.file);
    QVERIFY(after.st_ino != before.st_ino); // replaced, not written in place
    // The new inode would start with the mode and owner of the writing process, so they have to be
    // carried over from the old file.
    QCOMPARE(after.st_mode & 07777, mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
}

void TestAgentLink::configuration_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("claude") << "claude" << QStringList{"hooks"};
    // For this client the text also has a "version" member, which must be the number 1.
    QTest::newRow("trae carries a version") << "trae" << QStringList{"hooks", "version"};
}

void TestAgentLink::configuration()
{
    QFETCH(QString, id);
    QFETCH(QStringList, keys);
    const DeskAgentSource source = client(id);
    const QString text = source.configuration().value();
    QVERIFY(text.startsWith("{\n  \"hooks\": {\n"));
    QVERIFY(text.endsWith(u'}'));
    const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
    QCOMPARE(root.keys(), keys);
    if (keys.contains("version"))
        QCOMPARE(root["version"].toInteger(), 1);
    const QJsonObject hooks = root["hooks"].toObject();
    // The text covers the main and the additional events, not just those that decide whether the
    // client is linked.
    QCOMPARE(hooks.keys(), source.managedEvents().keys());
    for (const QString& event : hooks.keys()) {
        const QJsonArray groups = hooks[event].toArray();
        QCOMPARE(groups.size(), 1);
        // The text to copy by hand holds the unmarked form, which linking_data() shows is accepted
        // as linked when it stands in a plain group.
        QCOMPARE(
            groups[0].toObject()["hooks"].toArray(),
            QJsonArray{handlerObject(Files::executablePath(), id, source.managedEvents()[event], "legacy")});
    }
    // Merged by hand, it links the client for this executable.
    store(source.configurationFile(), text.toUtf8());
    // Uses current() and not linkFor(), because the command names the running executable and not
    // the sample path above.
    QCOMPARE(linked(*DeskAgentLink::current(source)), std::optional(true));
}

void TestAgentLink::commandRunsTheHook_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("folder"); // where the executable is installed, below HOME

    QTest::newRow("claude") << "claude"
                            << "bin";
    QTest::newRow("codex") << "codex"
                           << "bin";
    // Without proper quoting the shell would split the path at the blanks or read the apostrophe
    // as the start of a string.
    QTest::newRow("a quote and spaces in the path") << "claude"
                                                    << "it's my  mewlin/bin";
}

void TestAgentLink::commandRunsTheHook()
{
    QFETCH(QString, id);
    QFETCH(QString, folder);
    // The real executable, installed in its own folder; it reads the client list above.
    const QString installed = homePath() + u'/' + folder + "/mewlin";
    QVERIFY(QDir().mkpath(QFileInfo(installed).absolutePath()));
    QVERIFY(QFile::copy(qEnvironmentVariable("MEWLIN_BIN") + "/mewlin", installed));
    // The copied program finds this list through MEWLIN_RESOURCES, set below, so it knows the same
    // clients as the test.
    store(homePath() + "/resources/desktop/agent-hooks.json", clientList);

    const DeskAgentSource source = client(id);
    // The link is given the copy's path, so the command written into the file starts that copy.
    const DeskAgentLink link{source.configurationFile(), installed, source};
    QCOMPARE(link.setEnabled(true), std::nullopt);
    const QJsonObject root = QJsonDocument::fromJson(contents(link.file).value()).object();
    // The file was created by this link, so the first group under Stop holds our handler and
    // nothing else.
    const QString command = root["hooks"]["Stop"][0]["hooks"][0]["command"].toString();
    QVERIFY(command.startsWith(quoted(installed)));

    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", homePath());
    env.insert("XDG_DATA_HOME", homePath() + "/data");
    env.insert("MEWLIN_RESOURCES", homePath() + "/resources");
    shell.setProcessEnvironment(env);
    // The command goes through a real shell, which resolves the quoting and splits the arguments.
    shell.start("sh", {"-c", command});
    shell.write(R"({"session_id": "s-1", "hook_event_name": "Stop"})");
    // The hook reads its input to the end, so the channel has to be closed for it to finish.
    shell.closeWriteChannel();
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(shell.exitCode(), 0);

    // XDG_DATA_HOME sends the hook's output here, below the temporary home.
    const QDir spool(homePath() + "/data/OrvoDesktop/AgentEvents");
    const QStringList files = spool.entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QJsonObject event = QJsonDocument::fromJson(contents(spool.filePath(files[0])).value()).object();
    QCOMPARE(event["source"].toString(), source.name);
    // The status comes from the argument in the command, which was written for Stop as "done".
    QCOMPARE(event["status"].toString(), QStringLiteral("done"));
    // The event carries the SHA-256 of the session id in hex, 64 characters, and not "s-1" itself.
    QCOMPARE(event["session"].toString(),
             QString::fromLatin1(QCryptographicHash::hash("s-1", QCryptographicHash::Sha256).toHex()));
}

QTEST_GUILESS_MAIN(TestAgentLink)
#include "tst_agentlink.moc"
