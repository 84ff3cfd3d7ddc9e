// SPDX-License-Identifier: GPL-3.0-or-later
#include "agents/DeskAgentInbox.h"

#include "pet/model/records/DeskRecordSupport.h"

#include <QFile>
#include <QJsonDocument>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns a folder of JSON event files into a sorted list of notices. A pass of poll drains the
// folder through readFolder and readFile and sorts the events by their own time; merge then folds
// them into `entries`, one event per source and session. The notices are rebuilt from `entries`
// and compared with `published` to decide the return value. Two clocks are in play: `at` paces the
// passes, while wallClock is compared with event and file times. An event file is unlinked after
// one reading attempt, accepted or not, so a session's state survives between passes in `entries`.
constexpr double pollInterval = 0.32;
constexpr double settingsInterval = 1;
// Event times may lie from 20 s before to 2 s after the wall clock, ends included: at 1000 that is
// 980 to 1002.
constexpr double acceptedPast = 20;
constexpr double acceptedFuture = 2;
constexpr double failureDelay = 2;

const QString codexName = QStringLiteral("Codex");
const QString working = QStringLiteral("working");
const QString waiting = QStringLiteral("waiting");
const QString done = QStringLiteral("done");
const QString failed = QStringLiteral("failed");
const QString idle = QStringLiteral("idle");

bool acceptedStatus(const QString& status)
{
    return status == working || status == waiting || status == failed || status == done || status == idle;
}

bool finished(const QString& status)
{
    return status == done || status == failed;
}

double systemNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::variant<bool, DeskAgentLink::ConfigError> installedHooks(const DeskAgentSource& source)
{
    const auto link = DeskAgentLink::current(source);
    if (!link)
        return false;
    return link->isEnabled();
}

// What a configuration file looked like when it was read; a missing file is a stamp too.
struct ConfigStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;
    int error = 0;
    bool operator==(const ConfigStamp&) const = default;
};

// A missing file gives a stamp too, so its absence can be cached like content. Other stat failures
// give nothing, and the caller then reads the configuration without using its cache.
std::optional<ConfigStamp> stampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? std::optional<ConfigStamp>(ConfigStamp{.error = ENOENT}) : std::nullopt;
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005. The change time also
    // moves when a writer sets the modification time back.
    return ConfigStamp{st.st_dev,
                       st.st_ino,
                       st.st_size,
                       qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                       qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec,
                       0};
}

bool endsWith(const char* name, size_t length, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    // The length is tested first, or `name + length - n` could point before the name.
    return length >= n && std::memcmp(name + length - n, suffix, n) == 0;
}

// "<UUID>.json": the event files the handler writes (a stem in either case).
bool eventFileName(const char* name, size_t length)
{
    // 36 characters of UUID and 5 of ".json" make 41. Testing the length first keeps the
    // 36-character read inside the name.
    return length == 41 && endsWith(name, length, ".json") &&
           uuidFromString(QString::fromLatin1(name, 36)).has_value();
}

// ".<UUID>.json.tmp": a handler's file before its rename.
bool temporaryFileName(const char* name, size_t length)
{
    // One dot, 36 characters of UUID and 9 of ".json.tmp" make 46.
    return length == 46 && name[0] == '.' && endsWith(name, length, ".json.tmp") &&
           uuidFromString(QString::fromLatin1(name + 1, 36)).has_value();
}

QString sessionKey(const DeskAgentEvent& event)
{
    // The source is part of the key so that two clients using the same session id keep separate
    // entries.
    return event.source + event.session;
}

} // namespace

DeskAgentInbox::DeskAgentInbox(const std::optional<QString>& folder, QObject* parent)
    : QObject(parent), spool(folder.value_or(defaultFolder())), clients(DeskAgentSource::all()),
      linkCheck(hooksCheck()), wallClock(systemNow)
{
}

DeskAgentInbox::LinkCheck DeskAgentInbox::hooksCheck()
{
    struct Read {
        ConfigStamp stamp;
        std::variant<bool, DeskAgentLink::ConfigError> state;
    };
    // Copies of the returned function share this cache, which is keyed by file path.
    auto reads = std::make_shared<QHash<QString, Read>>();
    return [reads](const DeskAgentSource& source) {
        const QString file = source.configurationFile();
        // The stamp is taken before the file is read. If the file changes in between, the older
        // stamp is stored, the next call sees a difference and reads again.
        const std::optional<ConfigStamp> stamp = stampOf(file);
        if (stamp) {
            const auto found = reads->constFind(file);
            if (found != reads->cend() && found->stamp == *stamp)
                return found->state;
        }
        auto state = installedHooks(source);
        // Errors are cached like answers. Without a stamp the old entry goes, so that a later call
        // cannot match it and return an outdated state.
        if (stamp)
            reads->insert(file, Read{*stamp, state});
        else
            reads->remove(file);
        return state;
    };
}

bool DeskAgentInbox::poll(double at, const std::function<void(const DeskAgentEvent&)>& codex)
{
    if (at < nextPoll)
        return false;
    nextPoll = at + pollInterval;
    if (at >= nextSettings) {
        nextSettings = at + settingsInterval;
        // Runs before the folder is read, so events of a newly linked client already count in this
        // pass; those of unlinked clients are dropped below after their files are gone.
        recomputeEnabled();
    }
    const double now = wallClock();

    QList<DeskAgentEvent> events = readFolder(now);
    // Directory order is arbitrary, and merge discards an event older than the stored one.
    // Unsorted, a late event could come first and the titles or projects of earlier ones would be
    // lost.
    std::stable_sort(events.begin(), events.end(),
                     [](const DeskAgentEvent& a, const DeskAgentEvent& b) { return a.time < b.time; });
    for (const DeskAgentEvent& event : std::as_const(events)) {
        if (event.source == codexName && event.threadID) {
            if (codex)
                codex(event);
            continue;
        }
        if (!enabled.contains(event.source))
            continue;
        merge(event);
    }

    for (auto it = entries.begin(); it != entries.end();) {
        // An entry at time 100 with a lifetime of 30 stays while `now` is below 130. Entries of a
        // client that is no longer linked go at once, whatever their age.
        if (!enabled.contains(it->source) || !(it->time + it->lifetime() > now))
            it = entries.erase(it);
        else
            ++it;
    }

    QList<DeskAgentNotice> candidates;
    candidates.reserve(entries.size());
    for (const DeskAgentEvent& entry : std::as_const(entries)) {
        // A tool failure is held back for 2 s from its event time, which lets a following event of
        // the session replace it before it is shown. The entry itself stays.
        if (entry.status == failed && entry.hook == QStringLiteral("PostToolUseFailure") &&
            entry.time + failureDelay > now)
            continue;
        if (auto notice = entry.notice())
            candidates.append(std::move(*notice));
    }
    // Hash order is unspecified; without the sort the comparison below could report a change when
    // there is none.
    std::sort(candidates.begin(), candidates.end(),
              [](const DeskAgentNotice& a, const DeskAgentNotice& b) { return a.key < b.key; });
    if (candidates == published)
        return false;
    published = std::move(candidates);
    return true;
}

void DeskAgentInbox::acknowledge(const DeskAgentNotice& notice)
{
    // Entries are stored under the session key, so the notice key has to be worked out again for
    // each of them.
    for (auto it = entries.begin(); it != entries.end();) {
        const auto own = it->notice();
        if (own && own->key == notice.key)
            it = entries.erase(it);
        else
            ++it;
    }
    // Trimming the published list here keeps notices() current, and the next poll does not report
    // this removal as a change.
    published.removeIf([&](const DeskAgentNotice& n) { return n.key == notice.key; });
}

void DeskAgentInbox::recomputeEnabled()
{
    QSet<QString> names;
    for (const DeskAgentSource& source : std::as_const(clients)) {
        if (source.id == QStringLiteral("codex"))
            continue;
        const auto state =
            linkCheck ? linkCheck(source) : std::variant<bool, DeskAgentLink::ConfigError>(false);
        if (const bool* linked = std::get_if<bool>(&state); linked && *linked)
            names.insert(source.name);
    }
    enabled = std::move(names);
}

QList<DeskAgentEvent> DeskAgentInbox::readFolder(double now)
{
    QList<DeskAgentEvent> events;
    const int folderFd = ::open(QFile::encodeName(spool).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return events;
    // closedir also closes the descriptor given to fdopendir. The listing gets a duplicate so that
    // `folderFd` stays valid for the calls relative to the folder.
    const int listFd = ::dup(folderFd);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        ::close(folderFd);
        return events;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        const size_t length = std::strlen(name);
        if (name[0] == '.') {
            // A handler killed between writing and renaming leaves its temporary file behind.
            struct stat info;
            if (temporaryFileName(name, length) &&
                ::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                double(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9 < now - abandonedAfter)
                ::unlinkat(folderFd, name, 0);
            continue;
        }
        // Files with other names are neither read nor removed.
        if (!eventFileName(name, length))
            continue;
        if (auto event = readFile(folderFd, name, now))
            events.append(std::move(*event));
        ::unlinkat(folderFd, name, 0);
    }
    ::closedir(dir);
    ::close(folderFd);
    return events;
}

std::optional<DeskAgentEvent> DeskAgentInbox::readFile(int folderFd, const char* name, double now) const
{
    // Never through a link, never waiting on a pipe or a device: only a regular file, read bounded.
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    // Checked on the open descriptor, so the answer holds for the file being read even if the name
    // is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > largestFile) {
        ::close(fd);
        return std::nullopt;
    }
    // One byte above the limit: a file that grew after the size check fills it and is refused
    // below instead of being decoded cut short.
    char buffer[largestFile + 1];
    qint64 size = 0;
    while (size < qint64(sizeof buffer)) {
        const ssize_t n = ::read(fd, buffer + size, sizeof buffer - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        size += n;
    }
    ::close(fd);
    if (size > largestFile)
        return std::nullopt;

    auto event = DeskAgentEvent::decode(QByteArray::fromRawData(buffer, size));
    if (!event || event->time < now - acceptedPast || event->time > now + acceptedFuture)
        return std::nullopt;
    // Compares with every known client, linked or not; poll filters by link later, after its Codex
    // branch.
    const bool known = std::any_of(clients.begin(), clients.end(), [&](const DeskAgentSource& source) {
        return source.name == event->source;
    });
    if (!known || !acceptedStatus(event->status))
        return std::nullopt;
    return event;
}

void DeskAgentInbox::merge(const DeskAgentEvent& event)
{
    const QString key = sessionKey(event);
    const auto found = entries.constFind(key);
    if (found != entries.constEnd()) {
        const DeskAgentEvent& previous = *found;
        // At equal times the event merged later wins.
        if (previous.time > event.time)
            return;
        // A finished session keeps its result: neither going idle nor a plain notification may
        // replace it.
        if ((event.status == idle || event.hook == QStringLiteral("Notification")) &&
            finished(previous.status))
            return;
        // A waiting session returns to work on a new prompt, but not on PreToolUse nor on an event
        // for a different request. Waiting on request 7, a PostToolUse for request 8 is ignored,
        // while one for 7 or without a request passes.
        if (previous.status == waiting && event.status == working) {
            const bool prompt = event.hook == QStringLiteral("UserPromptSubmit");
            if (!prompt && event.hook == QStringLiteral("PreToolUse"))
                return;
            if (!prompt && previous.request && event.request && *previous.request != *event.request)
                return;
        }
    }
    if (event.status == idle) {
        entries.remove(key);
        return;
    }
    DeskAgentEvent merged = event;
    if (found != entries.constEnd()) {
        const DeskAgentEvent& previous = *found;
        // A repeated status keeps the id of the event that began it; a changed status or a new
        // prompt brings a new id.
        if (previous.status == event.status && event.hook != QStringLiteral("UserPromptSubmit"))
            merged.id = previous.id;
        if (!merged.threadID)
            merged.threadID = previous.threadID;
        if (!merged.workBuddyID)
            merged.workBuddyID = previous.workBuddyID;
        if (!merged.title)
            merged.title = previous.title;
        if (!merged.project)
            merged.project = previous.project;
    }
    // `found` points into `entries`, and inserting may move the data, so this comes after its last
    // use.
    entries.insert(key, merged);
}
