// SPDX-License-Identifier: GPL-3.0-or-later
#include "agents/model/DeskAgentSource.h"

#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

// Ids and event values are written unquoted into other programs' command lines.
bool isWord(const QString& text)
{
    // An empty word would vanish from the unquoted command line and shift the arguments after it.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Compares ASCII ranges by hand because QChar's own letter and digit tests also accept
        // other scripts.
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                        u == '_' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool valuesAreWords(const DeskStringMap& map)
{
    for (const QString& value : map) {
        if (!isWord(value))
            return false;
    }
    return true;
}

// The client list holds our own few entries; anything larger is not it.
constexpr qint64 listLimit = 1024 * 1024;

} // namespace

std::optional<DeskAgentSource> DeskAgentSource::fromJson(const QJsonValue& value)
{
    DeskJsonReader r(value);
    DeskAgentSource source;
    source.id = r.string("id");
    source.name = r.string("name");
    source.path = r.string("path");
    source.events = r.stringMap("events");
    source.configDirectoryEnvironment = r.optionalString("configDirectoryEnvironment");
    source.additionalEvents = r.optionalStringMap("additionalEvents");
    // The id and the event values must be plain words because `command` joins them unquoted; the
    // name and path do not enter that line and are not tested.
    if (!r.ok() || !isWord(source.id) || !valuesAreWords(source.events) ||
        !valuesAreWords(source.additionalEvents.value_or(DeskStringMap())))
        return std::nullopt;
    return source;
}

QList<DeskAgentSource> DeskAgentSource::decodeList(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    QList<DeskAgentSource> list;
    for (const QJsonValue& entry : document.array()) {
        const auto source = fromJson(entry);
        // One bad entry empties the whole list, so callers get either every client or none, not a
        // part.
        if (!source)
            return {};
        list.append(*source);
    }
    return list;
}

QList<DeskAgentSource> DeskAgentSource::all()
{
    const QString resources = Files::webResources();
    if (resources.isEmpty())
        return {};
    const auto bytes = Files::readBounded(resources + QStringLiteral("/desktop/agent-hooks.json"), listLimit);
    return bytes ? decodeList(*bytes) : QList<DeskAgentSource>();
}

DeskStringMap DeskAgentSource::managedEvents() const
{
    DeskStringMap managed = events;
    if (additionalEvents) {
        for (auto it = additionalEvents->begin(); it != additionalEvents->end(); ++it) {
            // On a shared key the value from `events` wins. `isEnabled` looks for exactly that
            // value, so letting the additional one replace it would leave a freshly linked client
            // reported as unlinked.
            if (!managed.contains(it.key()))
                managed.insert(it.key(), it.value());
        }
    }
    return managed;
}

QString DeskAgentSource::configurationFile() const
{
    // The first two characters are the tilde and the slash.
    const QString fallback = QDir::cleanPath(QDir::homePath() + u'/' + path.mid(2));
    // The variable replaces the folder but not the file name: path `~/.tool/hooks.json` with the
    // variable set to `/data/cfg` gives `/data/cfg/hooks.json`.
    if (configDirectoryEnvironment) {
        const QString folder = qEnvironmentVariable(configDirectoryEnvironment->toLocal8Bit().constData());
        // Unset, empty and relative values all fail this test and leave the path in the home
        // folder.
        if (folder.startsWith(u'/'))
            return QDir::cleanPath(folder + u'/' + QFileInfo(fallback).fileName());
    }
    return fallback;
}
