// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// File locations and bounded reads. Usable before any Qt application object exists.
namespace Files {

// "Application Support/<name>": $XDG_DATA_HOME/<name> (~/.local/share/<name>).
QString applicationSupport(const QString& name);

// The folder of our own settings: $XDG_CONFIG_HOME/mewlin.
QString configFolder();

// Our own data and cache folders: $XDG_DATA_HOME/mewlin and $XDG_CACHE_HOME/mewlin.
QString dataFolder();
QString cacheFolder();

// Moves every entry of the folder `from` into the folder `to` (made when missing) and removes `from`
// once it is empty. An entry whose name `to` already holds, or that cannot be moved, stays where it
// is; those are returned. Nothing is ever deleted.
QStringList moveEntries(const QString& from, const QString& to);

// The "Web" resource folder. MEWLIN_RESOURCES overrides it; otherwise the
// folder beside the executable, then the installed share folder, then the
// source tree the binary was built from. Always without a trailing slash.
QString webResources();

// The application's resources: the folder that holds "Web" (its top-level files are beside it).
QString applicationResources();

// The folder that holds the running executable.
QString executableFolder();

// The running executable's absolute path; empty when the system does not tell.
QString executablePath();

// Reads a regular file of at most `limit` bytes. Anything else (missing, a
// directory, a FIFO or device, a larger file or one that grows past `limit`
// while read, a read error) gives nullopt; it never waits for a writer.
std::optional<QByteArray> readBounded(const QString& path, qint64 limit);

// Creates a private folder (0700) with its parents. On failure `error`, when
// given, gets the system's reason.
bool makePrivateFolder(const QString& path, QString* error = nullptr);

// Writes a private file (0600) atomically. On failure `error`, when given,
// gets the system's reason.
bool writePrivateFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace Files
