// SPDX-License-Identifier: GPL-3.0-or-later
#include "agents/hook/DeskAgentHook.h"

#include "agents/model/DeskAgentDatabase.h"
#include "agents/model/DeskAgentEvent.h"
#include "agents/model/DeskAgentSource.h"
#include "pet/model/records/DeskCatRecords.h"
#include "platform/JsonBytes.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBoundaryFinder>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace DeskAgentHook {

namespace {

constexpr qsizetype inputLimit = 524288;
constexpr qsizetype chunkSize = 8192;
constexpr qsizetype sessionLimit = 256;
constexpr qsizetype fieldLimit = 128;
constexpr int textLimit = 100;

// Nothing reaches the client's output, not even a library's message.
void silence()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return;
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO)
        ::close(null);
}

// Standard input to its end, in chunks; past the limit the rest is read and dropped.
QByteArray readInput()
{
    // Chunks land in place: room for everything that is kept.
    QByteArray data(inputLimit + chunkSize, Qt::Uninitialized);
    char discard[chunkSize];
    qsizetype kept = 0;
    for (;;) {
        char* target = kept <= inputLimit ? data.data() + kept : discard;
        const ssize_t n = ::read(STDIN_FILENO, target, chunkSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (target != discard)
            kept += n;
    }
    data.truncate(kept);
    return data;
}

// A JSON object of at most the input limit, else none.
std::optional<QJsonObject> payloadOf(const QByteArray& data)
{
    if (data.size() > inputLimit)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The first of the keys whose value is a string.
std::optional<QString> value(const std::optional<QJsonObject>& payload,
                             std::initializer_list<const char*> keys)
{
    if (!payload)
        return std::nullopt;
    for (const char* key : keys) {
        const QJsonValue v = payload->value(QLatin1String(key));
        if (v.isString())
            return v.toString();
    }
    return std::nullopt;
}

// The text when it has at most 128 UTF-8 bytes; never cut.
std::optional<QString> limited(const std::optional<QString>& text)
{
    if (!text || text->toUtf8().size() > fieldLimit)
        return std::nullopt;
    return text;
}

// The text without the white space at its end; nothing left is none.
std::optional<QString> trimmedEnd(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Words joined by single spaces, the first 100 characters; nothing left is none.
std::optional<QString> label(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString joined;
    joined.reserve(text->size());
    bool gap = false;
    for (QChar c : *text) {
        if (c.isSpace()) {
            gap = !joined.isEmpty();
            continue;
        }
        if (gap)
            joined.append(u' ');
        gap = false;
        joined.append(c);
    }
    return trimmedEnd(firstCharacters(joined, textLimit));
}

// Bytes a text takes as a string of the event's JSON, quotes left out.
qsizetype encodedSize(const QString& text)
{
    return JsonBytes::write(QJsonDocument(QJsonArray{text}), QJsonDocument::Compact).size() - 4;
}

// The longest start of the text, cut between two characters, that takes at most `room` bytes in the event.
std::optional<QString> cutToBytes(const std::optional<QString>& text, qsizetype room)
{
    if (!text || encodedSize(*text) <= room)
        return text;
    if (room <= 0)
        return std::nullopt;
    QList<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, *text);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        boundaries.append(at);
    // The size grows with the length: the last boundary that fits.
    qsizetype low = 0;
    qsizetype high = boundaries.size();
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (encodedSize(text->left(boundaries[middle])) <= room)
            low = middle + 1;
        else
            high = middle;
    }
    return low == 0 ? std::nullopt : trimmedEnd(text->left(boundaries[low - 1]));
}

// Cuts the title and the project until the event's file is no larger than the inbox reads. Each gets at
// least half of the room the other fields leave.
void fitInFile(DeskAgentEvent& event)
{
    const auto size = [&] { return event.encoded().value_or(QByteArray()).size(); };
    if (size() <= DeskAgentEvent::largestFile)
        return;
    const std::optional<QString> title = std::exchange(event.title, std::nullopt);
    const std::optional<QString> project = std::exchange(event.project, std::nullopt);
    // The key, its quotes, the colon, the value's quotes and a comma.
    const auto overhead = [](const char* key) { return qsizetype(qstrlen(key)) + 6; };
    const auto cost = [&](const char* key, const std::optional<QString>& text) {
        return text ? encodedSize(*text) + overhead(key) : 0;
    };
    const qsizetype room = DeskAgentEvent::largestFile - size();
    event.title = cutToBytes(title, room - std::min(cost("project", project), room / 2) - overhead("title"));
    event.project = cutToBytes(project, room - cost("title", event.title) - overhead("project"));
}

// The status table; none stops the handler.
std::optional<QString> status(const QString& client, const QString& eventValue,
                              const std::optional<QJsonObject>& payload,
                              const std::optional<QString>& hookName)
{
    if (eventValue == u"notification") {
        const QString type = value(payload, {"notification_type"}).value_or(QString());
        static const QStringList waiting{"permission_prompt", "permission_request",  "document_review",
                                         "ask_user_question", "browser_interaction", "elicitation",
                                         "elicitation_prompt"};
        if (waiting.contains(type))
            return QStringLiteral("waiting");
        if (type == u"idle_prompt" && client == u"trae")
            return QStringLiteral("done");
        return std::nullopt;
    }
    if (client == u"codex" || !hookName)
        return eventValue;
    const QString& hook = *hookName;
    if (hook == u"PreToolUse") {
        const QString tool = value(payload, {"tool_name"}).value_or(QString());
        if (tool == u"AskUserQuestion" || tool == u"ask_user_question")
            return QStringLiteral("waiting");
    }
    if (hook == u"PostToolUseFailure") {
        const QJsonValue interrupt = payload ? payload->value(QLatin1String("is_interrupt")) : QJsonValue();
        if (interrupt.isBool() && interrupt.toBool())
            return QStringLiteral("idle");
        if (client == u"claude" || client == u"qoder")
            return QStringLiteral("working");
    }
    if (hook == u"Stop") {
        const QString stopStatus = value(payload, {"status"}).value_or(QString());
        if (stopStatus == u"failed" || stopStatus == u"error")
            return QStringLiteral("failed");
        if (!value(payload, {"error_type"}).value_or(QString()).isEmpty())
            return QStringLiteral("failed");
    }
    return eventValue;
}

// The WorkBuddy client's own title of a conversation, from "workbuddy.db" beside its configuration.
std::optional<QString> workBuddyTitle(const QString& conversation, const DeskAgentSource& client)
{
    const QString file = QFileInfo(client.configurationFile()).path() + QStringLiteral("/workbuddy.db");
    const auto database = DeskAgentDatabase::open(file);
    if (!database)
        return std::nullopt;
    const auto titles = database->query<QString>(
        QStringLiteral("SELECT custom_title, title FROM sessions WHERE id = ?"),
        {DeskAgentDatabase::Value::text(conversation)}, [](const DeskAgentDatabase::Row& row) {
            if (auto custom = label(row.text(0)))
                return custom;
            return label(row.text(1));
        });
    if (!titles || titles->isEmpty())
        return std::nullopt;
    return titles->first();
}

// The last piece of a path split at slashes and backslashes.
std::optional<QString> folderName(const std::optional<QString>& path)
{
    if (!path)
        return std::nullopt;
    qsizetype end = path->size();
    while (end > 0 && (path->at(end - 1) == u'/' || path->at(end - 1) == u'\\'))
        --end;
    qsizetype start = end;
    while (start > 0 && path->at(start - 1) != u'/' && path->at(start - 1) != u'\\')
        --start;
    if (start == end)
        return std::nullopt;
    return path->mid(start, end - start);
}

// A folder named after a date and time: \A[0-9]{4}(?:-[0-9]{2}){5}\z.
bool isDateFolder(const QString& name)
{
    if (name.size() != 19)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const bool hyphen = i >= 4 && (i - 4) % 3 == 0;
        const char16_t c = name[i].unicode();
        if (hyphen ? c != u'-' : (c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

double wallClock()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Creates the folder and its missing parents; the folders made here get mode 0700.
bool makeFolders(const QByteArray& path)
{
    if (!path.startsWith('/'))
        return false;
    qsizetype end = 0;
    while (end < path.size()) {
        end = path.indexOf('/', end + 1);
        if (end < 0)
            end = path.size();
        const QByteArray prefix = path.left(end);
        struct stat st {};
        if (::stat(prefix.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        if (::mkdir(prefix.constData(), 0700) == 0) {
            ::chmod(prefix.constData(), 0700);
            continue;
        }
        // Another handler may have made it meanwhile.
        if (errno != EEXIST || ::stat(prefix.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Writes a dot-named temporary file beside the target and renames it into place: readers see the whole
// file or none. A failure leaves nothing behind.
void writeAtomically(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(folder + u'/' + name);
    const QByteArray temporary =
        QFile::encodeName(folder + QStringLiteral("/.") + name + QStringLiteral(".tmp"));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    const bool written = writeAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.constData(), target.constData()) != 0)
        ::unlink(temporary.constData());
}

} // namespace

void runHook(const QStringList& arguments, const std::optional<QString>& folderArgument)
{
    const QString folder = folderArgument.value_or(DeskAgentEvent::defaultFolder());
    // Read first, whatever follows: a client must never write into a closed pipe.
    const QByteArray input = readInput();

    if (arguments.size() != 4 &&
        !(arguments.size() == 5 && arguments[4] == DeskAgentSource::settingsArgument))
        return;
    const QString& clientID = arguments[2];
    const QString& eventValue = arguments[3];

    std::optional<DeskAgentSource> client;
    for (const DeskAgentSource& source : DeskAgentSource::all()) {
        if (source.id == clientID) {
            client = source;
            break;
        }
    }
    if (!client)
        return;
    const DeskStringMap managed = client->managedEvents();
    if (!std::any_of(managed.begin(), managed.end(), [&](const QString& v) { return v == eventValue; }))
        return;

    const std::optional<QJsonObject> payload = payloadOf(input);
    const std::optional<QString> hookName = value(payload, {"hook_event_name", "hookEventName"});
    const std::optional<QString> eventStatus = status(clientID, eventValue, payload, hookName);
    if (!eventStatus)
        return;

    const QString raw = value(payload, {"session_id", "sessionId", "thread-id", "threadId", "conversation_id",
                                        "conversationId"})
                            .value_or(QString());
    const QByteArray rawBytes = raw.toUtf8();
    if (rawBytes.size() > sessionLimit)
        return;
    if (raw.isEmpty() && *eventStatus != u"working")
        return;

    DeskAgentEvent event;
    event.id = QUuid::createUuid();
    event.source = client->name;
    event.session =
        QString::fromLatin1(QCryptographicHash::hash(rawBytes, QCryptographicHash::Sha256).toHex());
    event.status = *eventStatus;
    event.time = wallClock();

    if (clientID == u"codex")
        event.threadID = uuidFromString(raw);
    if (clientID == u"workbuddy" && DeskAgentEvent::workBuddyLink(raw))
        event.workBuddyID = raw;

    const std::optional<QString> folderPiece = folderName(value(payload, {"cwd"}));
    const std::optional<QString> sessionTitle = value(payload, {"session_title", "sessionTitle"});
    if (clientID == u"workbuddy") {
        event.title = label(sessionTitle);
        if (!event.title && event.workBuddyID)
            event.title = workBuddyTitle(*event.workBuddyID, *client);
        if (folderPiece && !isDateFolder(*folderPiece))
            event.project = label(folderPiece);
    } else {
        event.title = sessionTitle ? label(sessionTitle) : label(folderPiece);
    }

    event.turnID = limited(value(payload, {"turn_id", "turnId"}));
    event.hook = limited(hookName);
    event.request = limited(value(payload, {"tool_use_id", "elicitation_id"}));

    fitInFile(event);

    if (!makeFolders(QFile::encodeName(folder)))
        return;
    const std::optional<QByteArray> bytes = event.encoded();
    if (!bytes)
        return;
    writeAtomically(folder, event.fileName(), *bytes);
}

int run(int argc, char** argv)
{
    silence();
    QStringList arguments{QString(), QStringLiteral("--agent-hook")};
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    runHook(arguments, std::nullopt);
    return 0;
}

} // namespace DeskAgentHook
