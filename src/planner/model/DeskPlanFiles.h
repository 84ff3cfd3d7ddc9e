// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The file handling shared by the plan and memo stores: the lock beside a data file, whole reads and
// atomic replacement with private permissions.
namespace DeskPlanFiles {

// Writes up to `size` bytes to `fd`, as write(2) does: the count written, or -1 with errno set.
using WriteBytes = std::function<qint64(int fd, const char* data, qint64 size)>;
// write(2) itself.
qint64 systemWrite(int fd, const char* data, qint64 size);

// "OrvoDesktop/<name>" under $XDG_DATA_HOME (~/.local/share), beside the agent spool folder; none when
// neither XDG_DATA_HOME nor HOME names an absolute folder.
std::optional<QString> dataFile(const QString& name);

// Creates the data file's folder (0700), opens "<file>.lock" (0600, close-on-exec) and takes an exclusive
// non-blocking flock on it. The descriptor, or -1 on any failure or when another descriptor holds the
// lock. A lock file replaced between the open and the lock is opened again.
int lock(const QString& file);
// Whether `fd` is still the file at "<file>.lock" (not deleted or replaced since it was locked).
bool holdsLock(int fd, const QString& file);

// Removes temporary files a killed writer left beside `file`; only while its lock is held.
void removeTemporaries(const QString& file);

struct ReadResult {
    // The whole file; none when it could not be read.
    std::optional<QByteArray> bytes;
    // The file does not exist.
    bool missing = false;
};
ReadResult read(const QString& file);

// A store's start: its lock, then, once held, the temporaries removed and the file read.
struct Opened {
    int lock = -1; // -1: not locked, nothing read
    ReadResult read;
};
Opened open(const QString& file);

// Writes `bytes` into a private temporary file beside `file`, syncs it, renames it over `file` and syncs
// the folder. On failure the temporary file is gone and `file` is as it was.
bool writeAtomically(const QString& file, const QByteArray& bytes, const WriteBytes& write = systemWrite);

} // namespace DeskPlanFiles
