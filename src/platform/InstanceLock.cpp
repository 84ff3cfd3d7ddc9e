// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceLock.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Lets one process at a time hold a lock file. tryLock() opens the file, takes flock on the
// descriptor and then writes its process id, which a refused process reads into holder_. The lock
// belongs to the descriptor kept in fd_, so it ends with the destructor or the process, and a file
// left behind does not block the next start.
QString InstanceLock::defaultPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return QDir::cleanPath(runtime) + QStringLiteral("/mewlin.lock");
    return Files::configFolder() + QStringLiteral("/instance.lock");
}

InstanceLock::InstanceLock(const QString& path) : path_(path) {}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

InstanceLock::Result InstanceLock::tryLock()
{
    // A second open would conflict with our own lock, so a repeated call returns early.
    if (fd_ >= 0)
        return Result::acquired;
    if (!Files::makePrivateFolder(QFileInfo(path_).absolutePath(), &error_))
        return Result::failed;
    const QByteArray name = QFile::encodeName(path_);
    // No O_TRUNC: the lock is not held yet, and truncating would wipe the holder's id. O_NOFOLLOW
    // refuses a link in place of the file.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = QStringLiteral("cannot open %1: %2").arg(path_, qt_error_string(errno));
        return Result::failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because pread and close may change errno.
        const int reason = errno;
        if (reason == EWOULDBLOCK) {
            char buffer[32] = {};
            const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
            // "4321\n" gives 4321; an empty file, as before the holder has written, gives 0.
            holder_ = n > 0 ? QByteArray(buffer, int(n)).trimmed().toLongLong() : 0;
        } else {
            error_ = QStringLiteral("cannot lock %1: %2").arg(path_, qt_error_string(reason));
        }
        ::close(fd);
        return reason == EWOULDBLOCK ? Result::heldElsewhere : Result::failed;
    }
    // Who holds it, for the message of a second start.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // Emptied first: "432\n" written over "98765\n" would leave "432\n5\n", which does not parse.
    // The lock holds even if this write fails.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
    }
    fd_ = fd;
    return Result::acquired;
}
