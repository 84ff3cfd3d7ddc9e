// SPDX-License-Identifier: GPL-3.0-or-later
#include "agents/model/DeskAgentLink.h"

#include "agents/model/DeskJsonText.h"
#include "platform/Files.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ConfigError = DeskAgentLink::ConfigError;

// Finds, adds and removes this program's hook handlers in a client's JSON configuration file.
// Checking and changing both follow symbolic links, read the file within a size limit and take its
// "hooks" object apart event by event. They share `owns`, `isCurrentCommand` and `holdsLink`, so a
// handler that `prepare` keeps or adds is one that `isEnabled` finds. `prepare` works on a tree in
// memory; `write` comes after it and needs its result, because it compares the file with the bytes
// read then. Failures travel back as ConfigError values.
const QString codexID = QStringLiteral("codex");
const QString codexMessage = QStringLiteral("Mewlin · Codex 联动");
// Read but not written: `owns` accepts either message, while `handler` puts `codexMessage` into
// new entries.
const QString olderCodexMessage = QStringLiteral("栗糯 · Codex 联动");
// Executables of the earlier application bundles, as their handlers name them.
const QString bundleTails[] = {QStringLiteral("/Contents/MacOS/Mewlin'"),
                               QStringLiteral("/Contents/MacOS/OrvoDesktop'")};
// Bounds the walk in `resolved`, so a pair of links that name each other ends in ELOOP instead of
// looping.
constexpr int symlinkHops = 40;

// Single-quoted for sh, a quote inside written as '\''.
QString escaped(QString text)
{
    // The quote closes, an escaped quote follows and the quote opens again: `it's` becomes
    // `it'\''s`. The caller adds the outer quotes.
    return text.replace(u'\'', QStringLiteral("'\\''"));
}

// The error number is a parameter because clean-up calls such as close or unlink may overwrite
// errno before the message is built.
ConfigError ioError(const QString& what, const QString& path, int code)
{
    return ConfigError{ConfigError::Kind::Io,
                       QStringLiteral("%1 %2: %3").arg(what, path, qt_error_string(code))};
}

ConfigError shapeError()
{
    return ConfigError{ConfigError::Kind::Shape, QString()};
}

// The file a path names: symbolic links of its last component followed, also to a target that is missing.
std::variant<QString, ConfigError> resolved(const QString& path)
{
    QString current = path;
    for (int hop = 0; hop < symlinkHops; ++hop) {
        const QByteArray native = QFile::encodeName(current);
        struct stat st {};
        // lstat looks at the link itself, not its target. A path that does not exist also ends the
        // walk here, which is how a dangling link yields the file to create.
        if (lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t n = readlink(native.constData(), target.data(), target.size());
        // readlink cuts a long target without an error, so a completely filled buffer is treated
        // as a target that did not fit.
        if (n < 0 || n >= target.size())
            return ioError(QStringLiteral("cannot follow"), current, n < 0 ? errno : ENAMETOOLONG);
        target.truncate(n);
        const QString next = QFile::decodeName(target);
        // A relative target counts from the folder of the link, not the working directory:
        // `/home/u/.x/a.json` pointing to `b.json` gives `/home/u/.x/b.json`.
        current = QFileInfo(next).isAbsolute() ? next : QFileInfo(current).absolutePath() + u'/' + next;
    }
    return ioError(QStringLiteral("cannot follow"), path, ELOOP);
}

// The whole file; none when it is missing. Only a regular file of at most `configurationLimit` bytes is
// read, and the open never waits for a writer (a FIFO), so a strange file fails at once.
std::variant<std::optional<QByteArray>, ConfigError> readFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Missing is a result and not an error, and it differs from an empty file, which comes
        // back as zero bytes.
        if (errno == ENOENT)
            return std::optional<QByteArray>();
        return ioError(QStringLiteral("cannot read"), path, errno);
    }
    struct stat st {};
    // The checks use the open descriptor, so they hold for the very file that is read even if the
    // path is replaced meanwhile.
    if (fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return ioError(QStringLiteral("cannot read"), path, code);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return ConfigError{ConfigError::Kind::Io,
                           QStringLiteral("cannot read %1: not a regular file").arg(path)};
    }
    // Refuses a large file before any of it is read; the loop below checks again because the file
    // may grow after this point.
    if (st.st_size > DeskAgentLink::configurationLimit) {
        ::close(fd);
        return ioError(QStringLiteral("cannot read"), path, EFBIG);
    }
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return ioError(QStringLiteral("cannot read"), path, code);
        }
        if (n == 0)
            break;
        bytes.append(chunk, n);
        if (bytes.size() > DeskAgentLink::configurationLimit) {
            ::close(fd);
            return ioError(QStringLiteral("cannot read"), path, EFBIG);
        }
    }
    ::close(fd);
    return std::optional<QByteArray>(bytes);
}

// Creates the folder and its missing parents, each new one 0700; existing folders stay as they are.
std::optional<ConfigError> makeFolders(const QString& folder)
{
    const QString path = QFileInfo(folder).absoluteFilePath();
    QStringList missing;
    QString at = path;
    struct stat st {};
    // Climbs to the nearest folder that exists, putting each missing one in front so parents are
    // created first. With only `/home/u` present, `/home/u/a/b` gives `/home/u/a`, then
    // `/home/u/a/b`.
    while (!at.isEmpty() && at != QStringLiteral("/") && stat(QFile::encodeName(at).constData(), &st) != 0) {
        missing.prepend(at);
        at = QFileInfo(at).path();
    }
    for (const QString& one : missing) {
        const QByteArray native = QFile::encodeName(one);
        if (mkdir(native.constData(), 0700) != 0) {
            if (errno == EEXIST && stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                continue; // made meanwhile by someone else
            return ioError(QStringLiteral("cannot create"), one, errno);
        }
        chmod(native.constData(), 0700); // whatever the umask took away
    }
    return std::nullopt;
}

// Replaces the file at once: a temporary file beside it with the old file's mode and, where allowed, its
// owner (a new file is 0600), renamed over it.
std::optional<ConfigError> replaceFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat old {};
    const bool existed = stat(native.constData(), &old) == 0;
    const QFileInfo info(path);
    // The temporary file sits in the target's folder because rename cannot cross file systems.
    // mkostemp needs the six X at the very end and overwrites them in this buffer, which then
    // holds the real name.
    QByteArray temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                             QStringLiteral(".XXXXXX"));
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return ioError(QStringLiteral("cannot write"), path, errno);
    // The argument errno is evaluated before the body runs, so close and unlink cannot change the
    // reported code. Usable only while `fd` is open.
    const auto fail = [&](int code) {
        ::close(fd);
        unlink(temporary.constData());
        return ioError(QStringLiteral("cannot write"), path, code);
    };
    // Ownership is best effort: if the owner cannot be set, the group alone is tried and a failure
    // is ignored. The mode is required, and failing to set it abandons the replacement.
    if (existed) {
        // Owner first: a change of owner may clear mode bits.
        if (fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky
        // bits.
        if (fchmod(fd, old.st_mode & 07777) != 0)
            return fail(errno);
    } else if (fchmod(fd, 0600) != 0) {
        return fail(errno);
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered, so each turn continues at `done` until the
        // whole text is out.
        const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno);
        done += n;
    }
    // Flushed before the rename, so that the final name is not given to contents that have yet to
    // reach the disk.
    if (fsync(fd) != 0)
        return fail(errno);
    // `fail` is not used from here on, since it would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int code = errno;
        unlink(temporary.constData());
        return ioError(QStringLiteral("cannot write"), path, code);
    }
    // Until this call the old file is untouched; rename swaps the name in one step, so a reader
    // opens either the old contents or the complete new ones.
    if (rename(temporary.constData(), native.constData()) != 0) {
        const int code = errno;
        unlink(temporary.constData());
        return ioError(QStringLiteral("cannot write"), path, code);
    }
    return std::nullopt;
}

// The root object and its "hooks" object (empty when absent).
struct Decoded {
    DeskJsonText root;
    DeskJsonText hooks;
};

// With `hooksOnly` the root keeps only its "hooks", for a check that changes nothing.
std::variant<Decoded, ConfigError> decode(const std::optional<QByteArray>& bytes, bool hooksOnly = false)
{
    // A missing file counts as an empty object, so linking can start a new configuration and the
    // check simply finds no handlers.
    if (!bytes)
        return Decoded{DeskJsonText::emptyObject(), DeskJsonText::emptyObject()};
    std::optional<DeskJsonText> root =
        hooksOnly ? DeskJsonText::parse(*bytes, QStringLiteral("hooks")) : DeskJsonText::parse(*bytes);
    if (!root || !root->isObject())
        return shapeError();
    // A "hooks" of another type is an error rather than a value to replace, which keeps the user's
    // entry from being overwritten.
    const DeskJsonText* hooks = root->find(QStringLiteral("hooks"));
    if (hooks && !hooks->isObject())
        return shapeError();
    // `hooks` points into `root`, so the copy has to be made before the root is moved. From then
    // on the two are separate, and `prepare` must insert the edited hooks into the root again.
    DeskJsonText hooksValue = hooks ? *hooks : DeskJsonText::emptyObject();
    // The root is moved, not copied: a copy of a large file's tree costs more than reading it.
    return Decoded{std::move(*root), std::move(hooksValue)};
}

// The groups of one event; an absent entry has none.
std::variant<std::vector<DeskJsonText>, ConfigError> groups(const DeskJsonText& hooks, const QString& event)
{
    const DeskJsonText* entry = hooks.find(event);
    if (!entry)
        return std::vector<DeskJsonText>();
    if (!entry->isArray())
        return shapeError();
    // The caller gets a copy of the array; edits to it have no effect until they are inserted into
    // the hooks object.
    return entry->array;
}

bool isString(const DeskJsonText* value, const QString& text)
{
    return value && value->isString() && value->string == text;
}

// A missing key and a value that is no string both give an empty string, which cannot equal a hook
// command because those start with a quote.
QString stringOf(const DeskJsonText& object, const char* key)
{
    const DeskJsonText* value = object.find(QString::fromLatin1(key));
    return value && value->isString() ? value->string : QString();
}

} // namespace

QString DeskAgentLink::ConfigError::localizedDescription() const
{
    switch (kind) {
    case Kind::Shape:
        return QStringLiteral("客户端配置格式有误，请修正后重试。");
    case Kind::Changed:
        return QStringLiteral("客户端配置刚被修改，请重试。");
    case Kind::Io:
        break;
    }
    return reason;
}

QString DeskAgentSource::command(const QString& value, const QString& executablePath) const
{
    // For `/opt/Mewlin`, id `trae` and value `working` this gives `'/opt/Mewlin' --agent-hook trae
    // working`. `owns` matches the end of this form, so the two must change together.
    return u'\'' + escaped(executablePath) + QStringLiteral("' --agent-hook ") + id + u' ' + value;
}

// Builds a complete configuration text with one group and one handler per managed event. Its
// handlers have exactly type, command and timeout, without the marks `handler` adds, and `owns`
// recognises them through its last, three-member test.
std::optional<QString> DeskAgentSource::configuration() const
{
    const QString executable = Files::executablePath();
    if (executable.isEmpty())
        return std::nullopt;
    DeskJsonText hooks = DeskJsonText::emptyObject();
    const DeskStringMap managed = managedEvents();
    for (auto it = managed.begin(); it != managed.end(); ++it) {
        DeskJsonText handler = DeskJsonText::emptyObject();
        handler.insert(QStringLiteral("type"), DeskJsonText::fromString(QStringLiteral("command")));
        handler.insert(QStringLiteral("command"), DeskJsonText::fromString(command(it.value(), executable)));
        handler.insert(QStringLiteral("timeout"), DeskJsonText::fromNumber("3"));
        DeskJsonText group = DeskJsonText::emptyObject();
        group.insert(QStringLiteral("hooks"), DeskJsonText::emptyArray());
        group.find(QStringLiteral("hooks"))->array.push_back(handler);
        DeskJsonText groups = DeskJsonText::emptyArray();
        groups.array.push_back(group);
        hooks.insert(it.key(), groups);
    }
    DeskJsonText root = DeskJsonText::emptyObject();
    root.insert(QStringLiteral("hooks"), hooks);
    if (id == QStringLiteral("trae"))
        root.insert(QStringLiteral("version"), DeskJsonText::fromNumber("1"));
    return QString::fromUtf8(root.pretty());
}

namespace {

// The commands that count as the current handler of this executable for one event value.
bool isCurrentCommand(const DeskAgentLink& link, const QString& command, const QString& value)
{
    const QString current = link.source.command(value, link.executable);
    // Clients other than Codex may carry the command with or without the settings argument; for
    // Codex only the bare command matches.
    return command == current ||
           (link.source.id != codexID && command == current + u' ' + DeskAgentSource::settingsArgument);
}

// One of our handlers, written by this or any other install: the command runs an executable of our name
// (or of an earlier bundle) in hook mode for this client and value.
bool owns(const DeskAgentLink& link, const DeskJsonText& handler, const QString& value, bool legacyAllowed)
{
    if (!handler.isObject() || !isString(handler.find(QStringLiteral("type")), QStringLiteral("command")))
        return false;
    const DeskJsonText* command = handler.find(QStringLiteral("command"));
    // Our commands begin with a quoted absolute path, so anything else is left to its owner.
    if (!command || !command->isString() || !command->string.startsWith(QStringLiteral("'/")))
        return false;
    const QString text = command->string;
    const QString call = QStringLiteral(" --agent-hook ") + link.source.id + u' ' + value;
    // Only the file name is compared, not the folder. With this executable at `/new/Mewlin`, a
    // handler for `'/old/Mewlin'` is still ours but not current, so `prepare` replaces it.
    const QString ownTail = u'/' + escaped(QFileInfo(link.executable).fileName()) + u'\'';
    const auto endsWithTail = [&](const QString& after) {
        if (text.endsWith(ownTail + call + after))
            return true;
        for (const QString& tail : bundleTails) {
            if (text.endsWith(tail + call + after))
                return true;
        }
        return false;
    };
    // A handler that carries our mark is ours whatever its other members are: for Codex the status
    // message, for other clients the settings argument at the end of the command.
    if (link.source.id == codexID) {
        const QString message = stringOf(handler, "statusMessage");
        if ((message == codexMessage || message == olderCodexMessage) && endsWithTail(QString()))
            return true;
    } else if (endsWithTail(u' ' + DeskAgentSource::settingsArgument)) {
        return true;
    }
    // An unmarked command needs stronger evidence: exactly three members, which are type, command
    // and timeout. One more member makes it a foreign handler that stays.
    if (!legacyAllowed || !endsWithTail(QString()) || handler.members().size() != 3)
        return false;
    const DeskJsonText* timeout = handler.find(QStringLiteral("timeout"));
    // The number is compared as text, so `3` matches and `3.0` does not.
    return timeout && timeout->type == DeskJsonText::Type::Number && timeout->number == "3";
}

// A group where a handler of ours links the client: an object without "matcher" whose "hooks" is an array
// of objects only.
bool holdsLink(const DeskJsonText& group)
{
    if (!group.isObject() || group.find(QStringLiteral("matcher")))
        return false;
    const DeskJsonText* handlers = group.find(QStringLiteral("hooks"));
    // An empty array passes as well; it just has no handler to find.
    return handlers && handlers->isArray() &&
           std::all_of(handlers->array.begin(), handlers->array.end(),
                       [](const DeskJsonText& h) { return h.isObject(); });
}

// Nothing is left in the group but what we write into one: a "hooks" array that is now empty.
bool onlyOurs(const DeskJsonText& group)
{
    // The caller has already found "hooks" and emptied it, so one member means nothing else is
    // there. A group with a further key stays, with its empty array.
    return group.members().size() == 1;
}

DeskJsonText handler(const DeskAgentLink& link, const QString& value)
{
    const bool codex = link.source.id == codexID;
    QString command = link.source.command(value, link.executable);
    // Adds the mark by which `owns` later knows the handler: the settings argument here, or the
    // status message below for Codex.
    if (!codex)
        command += u' ' + DeskAgentSource::settingsArgument;
    DeskJsonText object = DeskJsonText::emptyObject();
    object.insert(QStringLiteral("type"), DeskJsonText::fromString(QStringLiteral("command")));
    object.insert(QStringLiteral("command"), DeskJsonText::fromString(command));
    object.insert(QStringLiteral("timeout"), DeskJsonText::fromNumber("3"));
    if (codex)
        object.insert(QStringLiteral("statusMessage"), DeskJsonText::fromString(codexMessage));
    return object;
}

} // namespace

std::optional<DeskAgentLink> DeskAgentLink::current(const DeskAgentSource& source)
{
    const QString executable = Files::executablePath();
    if (executable.isEmpty())
        return std::nullopt;
    return DeskAgentLink{source.configurationFile(), executable, source};
}

// Goes through `events` only, so a missing handler for one of `additionalEvents` does not make the
// client count as unlinked, although `prepare` would install it. A missing file gives false as
// soon as there is an event to look for.
std::variant<bool, DeskAgentLink::ConfigError> DeskAgentLink::isEnabled() const
{
    const auto target = resolved(file);
    if (const auto* error = std::get_if<ConfigError>(&target))
        return *error;
    const auto bytes = readFile(std::get<QString>(target));
    if (const auto* error = std::get_if<ConfigError>(&bytes))
        return *error;
    const auto decoded = decode(std::get<std::optional<QByteArray>>(bytes), true);
    if (const auto* error = std::get_if<ConfigError>(&decoded))
        return *error;
    const DeskJsonText& hooks = std::get<Decoded>(decoded).hooks;
    for (auto it = source.events.begin(); it != source.events.end(); ++it) {
        const auto found = groups(hooks, it.key());
        if (const auto* error = std::get_if<ConfigError>(&found))
            return *error;
        bool linked = false;
        for (const DeskJsonText& group : std::get<std::vector<DeskJsonText>>(found)) {
            if (!holdsLink(group))
                continue;
            for (const DeskJsonText& h : group.find(QStringLiteral("hooks"))->array) {
                // Both tests are needed: the first ties the handler to this executable, the second
                // checks its type and marks. A bare command whose timeout was edited to 10 passes
                // the first and fails the second.
                if (isCurrentCommand(*this, stringOf(h, "command"), it.value()) &&
                    owns(*this, h, it.value(), true))
                    linked = true;
            }
        }
        if (!linked)
            return false;
    }
    return true;
}

// Leaves the disk unchanged. For each managed event it drops our outdated and duplicate handlers,
// or all of ours when unlinking, and adds a fresh group if linking found none to keep.
std::variant<DeskAgentLink::Rewrite, DeskAgentLink::ConfigError> DeskAgentLink::prepare(bool enabled) const
{
    const auto target = resolved(file);
    if (const auto* error = std::get_if<ConfigError>(&target))
        return *error;
    Rewrite rewrite;
    rewrite.target = std::get<QString>(target);
    const auto bytes = readFile(rewrite.target);
    if (const auto* error = std::get_if<ConfigError>(&bytes))
        return *error;
    // Kept byte for byte, since `write` compares the file with it before replacing anything.
    rewrite.original = std::get<std::optional<QByteArray>>(bytes);
    auto decoded = decode(rewrite.original);
    if (const auto* error = std::get_if<ConfigError>(&decoded))
        return *error;
    DeskJsonText& root = std::get<Decoded>(decoded).root;
    DeskJsonText& hooks = std::get<Decoded>(decoded).hooks;

    const DeskStringMap managed = source.managedEvents();
    for (auto it = managed.begin(); it != managed.end(); ++it) {
        const QString& value = it.value();
        auto found = groups(hooks, it.key());
        if (const auto* error = std::get_if<ConfigError>(&found))
            return *error;
        std::vector<DeskJsonText>& list = std::get<std::vector<DeskJsonText>>(found);
        // Remembers whether the event had groups, so that an array the user left empty is not
        // mistaken for one emptied here.
        const size_t before = list.size();
        bool kept = false;
        // Runs backwards so that erasing a group does not shift those still to be visited. As a
        // result, the last group with a current handler keeps it.
        for (size_t i = list.size(); i-- > 0;) {
            DeskJsonText& group = list[i];
            if (!group.isObject())
                continue;
            DeskJsonText* handlers = group.find(QStringLiteral("hooks"));
            if (!handlers || !handlers->isArray())
                continue;
            const bool matcher = group.find(QStringLiteral("matcher")) != nullptr;
            // Only where `isEnabled` looks may a handler stay as the one that links the client.
            const bool linking = enabled && holdsLink(group);
            std::vector<DeskJsonText> left;
            bool removed = false;
            for (const DeskJsonText& h : handlers->array) {
                // In a group with a matcher only marked handlers count as ours; the unmarked
                // three-member form is left there as the user's.
                if (!owns(*this, h, value, !matcher)) {
                    left.push_back(h);
                } else if (linking && !kept && isCurrentCommand(*this, stringOf(h, "command"), value)) {
                    // The first current handler met stays and later ones fall to the branch below.
                    // With the same handler in groups 0 and 2, group 2 keeps it and group 0 loses
                    // it.
                    left.push_back(h);
                    kept = true;
                } else {
                    removed = true;
                }
            }
            // Without a removal the group is not touched, so one that was already empty survives.
            if (!removed)
                continue;
            rewrite.changed = true;
            handlers->array = std::move(left);
            // A group goes only when nothing of the user's is left in it.
            if (handlers->array.empty() && onlyOurs(group))
                list.erase(list.begin() + i);
        }
        // Our handler goes into a group of its own at the end instead of joining one of the
        // user's, so it has no matcher and `holdsLink` accepts it.
        if (enabled && !kept) {
            DeskJsonText group = DeskJsonText::emptyObject();
            group.insert(QStringLiteral("hooks"), DeskJsonText::emptyArray());
            group.find(QStringLiteral("hooks"))->array.push_back(handler(*this, value));
            list.push_back(std::move(group));
            rewrite.changed = true;
        }
        if (!list.empty()) {
            DeskJsonText entry = DeskJsonText::emptyArray();
            entry.array = std::move(list);
            hooks.insert(it.key(), std::move(entry));
        } else if (before > 0) {
            hooks.remove(it.key());
        }
    }
    // Text is produced only for a real change, because printing the tree again would alter the
    // file's layout even with equal content.
    if (rewrite.changed) {
        root.insert(QStringLiteral("hooks"), std::move(hooks));
        rewrite.text = root.pretty() + '\n';
    }
    return rewrite;
}

std::optional<DeskAgentLink::ConfigError> DeskAgentLink::write(const Rewrite& rewrite) const
{
    // The folder comes first because the temporary file is created in it; for a new client it may
    // not exist yet.
    if (auto error = makeFolders(QFileInfo(rewrite.target).absolutePath()))
        return error;
    const auto now = readFile(rewrite.target);
    if (const auto* error = std::get_if<ConfigError>(&now))
        return *error;
    // Compares presence as well as bytes, so a file that appeared after `prepare` found none is
    // also reported as changed.
    if (std::get<std::optional<QByteArray>>(now) != rewrite.original)
        return ConfigError{ConfigError::Kind::Changed, QString()};
    return replaceFile(rewrite.target, rewrite.text);
}

std::optional<DeskAgentLink::ConfigError> DeskAgentLink::setEnabled(bool enabled) const
{
    const auto prepared = prepare(enabled);
    if (const auto* error = std::get_if<ConfigError>(&prepared))
        return *error;
    const Rewrite& rewrite = std::get<Rewrite>(prepared);
    // Nothing to change means no write at all: unlinking a client whose configuration is missing
    // creates neither folder nor file.
    if (!rewrite.changed)
        return std::nullopt;
    return write(rewrite);
}
