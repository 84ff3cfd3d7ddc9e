// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskPlanFiles.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty or relative value counts as if the variable were unset, so a data path never depends on
// the current folder.
bool absoluteVariable(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    return !value.isEmpty() && QDir::isAbsolutePath(value);
}

// The temporary files of `file` are named ".<name>.tmp-" plus six characters of mkstemp.
QByteArray temporaryPrefix(const QString& file)
{
    return QFile::encodeName(u'.' + QFileInfo(file).fileName() + QStringLiteral(".tmp-"));
}

QByteArray folderOf(const QString& file)
{
    return QFile::encodeName(QFileInfo(file).absolutePath());
}

// close() may overwrite errno, so the value from the failed call is put back for the caller. The
// result is always -1, which lets `lock` close and report failure in one statement.
int closeKeepingErrno(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
}

} // namespace

namespace DeskPlanFiles {

qint64 systemWrite(int fd, const char* data, qint64 size)
{
    return qint64(::write(fd, data, size_t(size)));
}

std::optional<QString> dataFile(const QString& name)
{
    if (!absoluteVariable("XDG_DATA_HOME") && !absoluteVariable("HOME"))
        return std::nullopt;
    return Files::applicationSupport(QStringLiteral("OrvoDesktop/") + name);
}

int lock(const QString& file)
{
    if (file.isEmpty())
        return -1;
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return -1;
    // Private notes: the folder is the owner's alone.
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QByteArray path = QFile::encodeName(file + QStringLiteral(".lock"));
    // A lock file deleted or replaced during an attempt sends the loop round to open the path
    // afresh, and O_CREAT makes a new file if none is there. Eight lost races in a row count as
    // failure, so the loop cannot run forever.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        // LOCK_NB makes a lock held elsewhere fail at once instead of blocking the caller.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return closeKeepingErrno(fd);
        if (holdsLock(fd, file))
            return fd;
        ::close(fd); // deleted or replaced while we locked it: the lock would guard nothing
    }
    return -1;
}

bool holdsLock(int fd, const QString& file)
{
    if (fd < 0)
        return false;
    // Device and inode together identify a file whatever its name, so a new file at the same path
    // does not pass for the locked one.
    struct stat open {
    }, named{};
    const QByteArray path = QFile::encodeName(file + QStringLiteral(".lock"));
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

void removeTemporaries(const QString& file)
{
    const QByteArray folder = folderOf(file);
    const QByteArray prefix = temporaryPrefix(file);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // The exact length keeps other files that merely share the prefix. For "Plan.json" the
        // prefix ".Plan.json.tmp-" has 15 bytes, so only names of 21 bytes are removed.
        if (name.size() == prefix.size() + 6 && name.startsWith(prefix))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

ReadResult read(const QString& file)
{
    ReadResult result;
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT means missing. A file that exists but cannot be opened leaves both fields
        // unset, so callers can tell it from a first start.
        result.missing = errno == ENOENT;
        return result;
    }
    QFile f;
    if (f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        QByteArray bytes = f.readAll();
        // readAll reports a failure only through error(), so without this check a partial read
        // would pass for the whole file. An empty file still yields bytes, of size zero.
        if (f.error() == QFileDevice::NoError)
            result.bytes = std::move(bytes);
    } else {
        ::close(fd);
    }
    return result;
}

bool writeAtomically(const QString& file, const QByteArray& bytes, const WriteBytes& write)
{
    const QByteArray folder = folderOf(file);
    // The temporary file shares the target's folder because rename cannot cross file systems.
    QByteArray temporary = folder + '/' + temporaryPrefix(file) + "XXXXXX";
    // mkostemp replaces the six X in place, so from here on `temporary` holds the real name.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto fail = [&] {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        return false;
    };
    if (::fchmod(fd, 0600) != 0)
        return fail();
    // A write may take fewer bytes than asked. If 4096 of 10000 are taken, the next round offers
    // the remaining 5904 from offset 4096.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = write(fd, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since a writer that makes no progress would keep the loop
        // going forever.
        if (n <= 0)
            return fail();
        done += n;
    }
    // The data must be on disk before the rename, or a power loss could leave the final name on
    // incomplete contents.
    if (::fsync(fd) != 0)
        return fail();
    const int closed = ::close(fd);
    // The descriptor is given up even when close failed. Clearing it keeps `fail` from closing the
    // number a second time.
    fd = -1;
    if (closed != 0 || ::rename(temporary.constData(), QFile::encodeName(file).constData()) != 0)
        return fail();
    // The rename is done; syncing the folder makes it last through a power loss. A failure here cannot
    // undo it, so it does not count as a failed write.
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

Opened open(const QString& file)
{
    Opened opened;
    opened.lock = lock(file);
    if (opened.lock < 0)
        return opened;
    // Cleaning up waits for the lock, because another holder could be between creating its
    // temporary file and renaming it.
    removeTemporaries(file);
    opened.read = read(file);
    return opened;
}

} // namespace DeskPlanFiles
