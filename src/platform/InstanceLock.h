// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// One running instance per user session: an advisory lock (flock) on a file in
// the runtime folder, held until the process ends. Children do not inherit it.
class InstanceLock {
public:
    // $XDG_RUNTIME_DIR/mewlin.lock, or the config folder's instance.lock
    // where there is no runtime folder.
    static QString defaultPath();

    explicit InstanceLock(const QString& path = defaultPath());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result { acquired, heldElsewhere, failed };
    // Takes the lock without waiting. With `failed` the reason is in error().
    Result tryLock();

    QString path() const { return path_; }
    // The process that holds the lock (as it wrote itself), 0 when unknown.
    qint64 holder() const { return holder_; }
    QString error() const { return error_; }

private:
    QString path_;
    int fd_ = -1;
    qint64 holder_ = 0;
    QString error_;
};
