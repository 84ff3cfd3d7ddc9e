// SPDX-License-Identifier: GPL-3.0-or-later
// Linking and unlinking a client on any configuration file. The first byte picks the client, the rest is
// the file. Linking either refuses a malformed file and leaves it as it is, or makes `isEnabled` true;
// unlinking makes it false; doing either twice changes nothing the second time; and what is not ours
// survives a link and an unlink as it survives an unlink alone.
#include "FuzzSupport.h"

#include "agents/model/DeskAgentLink.h"
#include "agents/model/DeskJsonText.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

const QByteArray clientList = R"([
  {"id": "claude", "name": "Claude Code", "path": "~/.claude/settings.json",
   "events": {"Stop": "done", "Notification": "notification"}, "additionalEvents": {"SessionEnd": "idle"}},
  {"id": "codex", "name": "Codex", "path": "~/.codex/hooks.json",
   "events": {"Stop": "done"}, "additionalEvents": {"PreToolUse": "working"}}
])";

// Files in memory where there is such a folder: a link writes and syncs the file each time.
QString folder()
{
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        const QString base =
            QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        return std::make_unique<QTemporaryDir>(base + QStringLiteral("/fuzz_agentlink-XXXXXX"));
    }();
    FUZZ_CHECK(dir->isValid());
    return dir->path();
}

std::optional<QByteArray> contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void store(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

bool isShape(const std::optional<DeskAgentLink::ConfigError>& error)
{
    return error && error->kind == DeskAgentLink::ConfigError::Kind::Shape;
}

// The file's value without what a link followed by an unlink may leave or take beyond an unlink alone: an
// empty "hooks" object and empty arrays of managed events.
DeskJsonText comparable(const QByteArray& bytes, const DeskAgentSource& source)
{
    std::optional<DeskJsonText> root = DeskJsonText::parse(bytes);
    FUZZ_CHECK(root && root->isObject());
    if (DeskJsonText* hooks = root->find(QStringLiteral("hooks"))) {
        const DeskStringMap managed = source.managedEvents();
        for (auto it = managed.begin(); it != managed.end(); ++it) {
            const DeskJsonText* entry = hooks->find(it.key());
            if (entry && entry->isArray() && entry->array.empty())
                hooks->remove(it.key());
        }
        if (hooks->members().empty())
            root->remove(QStringLiteral("hooks"));
    }
    return *root;
}

DeskJsonText withoutHooks(const QByteArray& bytes)
{
    std::optional<DeskJsonText> root = DeskJsonText::parse(bytes);
    FUZZ_CHECK(root && root->isObject());
    root->remove(QStringLiteral("hooks"));
    return *root;
}

// The same seen by another reader, when it reads the file.
std::optional<QJsonObject> otherWithoutHooks(const QByteArray& bytes)
{
    QJsonParseError error{};
    QJsonObject root = QJsonDocument::fromJson(bytes, &error).object();
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    root.remove(QStringLiteral("hooks"));
    return root;
}

// What neither linking nor unlinking may take from a file, as a list to compare: the entries of "hooks"
// other than the arrays of managed events; in those arrays every group that is not an object, every key
// of a group but its "hooks" array, and every handler whose command does not run a hook (only those can be
// ours).
QList<QByteArray> notOurs(const QByteArray& bytes, const DeskAgentSource& source)
{
    QList<QByteArray> items;
    const std::optional<DeskJsonText> root = DeskJsonText::parse(bytes);
    FUZZ_CHECK(root && root->isObject());
    const DeskJsonText* hooks = root->find(QStringLiteral("hooks"));
    if (!hooks)
        return items;
    const DeskStringMap managed = source.managedEvents();
    for (const DeskJsonMember& event : hooks->members()) {
        const QByteArray name = event.key.toUtf8() + ": ";
        if (!managed.contains(event.key) || !event.value.isArray()) {
            items.append(name + event.value.pretty());
            continue;
        }
        for (const DeskJsonText& group : event.value.array) {
            if (!group.isObject()) {
                items.append(name + group.pretty());
                continue;
            }
            for (const DeskJsonMember& member : group.members()) {
                if (member.key != QStringLiteral("hooks") || !member.value.isArray()) {
                    items.append(name + member.key.toUtf8() + ": " + member.value.pretty());
                    continue;
                }
                for (const DeskJsonText& handler : member.value.array) {
                    const DeskJsonText* command = handler.find(QStringLiteral("command"));
                    if (!command || !command->isString() ||
                        !command->string.contains(QStringLiteral(" --agent-hook ")))
                        items.append(name + "handler: " + handler.pretty());
                }
            }
        }
    }
    std::sort(items.begin(), items.end());
    return items;
}

// Arrays of managed events an unlink removed: only those it emptied.
void arraysKept(const QByteArray& before, const QByteArray& after, const DeskAgentSource& source)
{
    const std::optional<DeskJsonText> old = DeskJsonText::parse(before);
    const std::optional<DeskJsonText> now = DeskJsonText::parse(after);
    FUZZ_CHECK(old && now);
    const DeskJsonText* oldHooks = old->find(QStringLiteral("hooks"));
    const DeskJsonText* newHooks = now->find(QStringLiteral("hooks"));
    if (!oldHooks)
        return;
    FUZZ_CHECK(newHooks);
    const DeskStringMap managed = source.managedEvents();
    for (auto it = managed.begin(); it != managed.end(); ++it) {
        const DeskJsonText* entry = oldHooks->find(it.key());
        if (entry && entry->isArray() && !newHooks->find(it.key()))
            FUZZ_CHECK(!entry->array.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const QList<DeskAgentSource> sources = DeskAgentSource::decodeList(clientList);
    FUZZ_CHECK(sources.size() == 2);
    const DeskAgentSource& source = sources[data[0] % 2];
    const QByteArray original(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString file = folder() + QStringLiteral("/settings.json");
    const DeskAgentLink link{file, QStringLiteral("/opt/mewlin/bin/mewlin"), source};
    store(file, original);

    const auto asked = link.isEnabled();
    const auto linking = link.setEnabled(true);
    if (linking) {
        // Only a malformed file is refused, and then as it is.
        FUZZ_CHECK(isShape(linking));
        FUZZ_CHECK(contents(file) == original);
        FUZZ_CHECK(isShape(link.setEnabled(false)));
        FUZZ_CHECK(contents(file) == original);
        if (const auto* error = std::get_if<DeskAgentLink::ConfigError>(&asked))
            FUZZ_CHECK(error->kind == DeskAgentLink::ConfigError::Kind::Shape);
        return 0;
    }
    // What `isEnabled` cannot read, linking cannot either.
    FUZZ_CHECK(std::holds_alternative<bool>(asked));

    const std::optional<QByteArray> linked = contents(file);
    FUZZ_CHECK(linked);
    FUZZ_CHECK(link.isEnabled() == (std::variant<bool, DeskAgentLink::ConfigError>(true)));
    FUZZ_CHECK(!link.setEnabled(true));
    FUZZ_CHECK(contents(file) == linked);
    FUZZ_CHECK(withoutHooks(*linked) == withoutHooks(original));
    FUZZ_CHECK(notOurs(*linked, source) == notOurs(original, source));
    if (const auto other = otherWithoutHooks(original))
        FUZZ_CHECK(otherWithoutHooks(*linked) == other);

    FUZZ_CHECK(!link.setEnabled(false));
    const std::optional<QByteArray> unlinked = contents(file);
    FUZZ_CHECK(unlinked);
    FUZZ_CHECK(link.isEnabled() == (std::variant<bool, DeskAgentLink::ConfigError>(false)));
    FUZZ_CHECK(!link.setEnabled(false));
    FUZZ_CHECK(contents(file) == unlinked);

    // An unlink alone.
    store(file, original);
    FUZZ_CHECK(!link.setEnabled(false));
    const std::optional<QByteArray> direct = contents(file);
    FUZZ_CHECK(direct);
    FUZZ_CHECK(withoutHooks(*direct) == withoutHooks(original));
    FUZZ_CHECK(notOurs(*direct, source) == notOurs(original, source));
    arraysKept(original, *direct, source);
    FUZZ_CHECK(comparable(*direct, source) == comparable(*unlinked, source));
    return 0;
}
