// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef MEWLIN_SOURCE_WEB
#define MEWLIN_SOURCE_WEB ""
#endif

namespace {

// Locates the program's folders and moves, reads and writes files with bounded or private access.
// The XDG folders share one pattern: envPath() yields an absolute path or an empty string, an
// empty one falls back to a folder below home(), and clean() normalizes the result. webResources()
// takes its override through the same helper, then looks around the running executable. The
// functions that touch files take their paths from the caller and report failure through their
// return value.
QString envPath(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return {};
    QString path = QString::fromLocal8Bit(value);
    return QDir::isAbsolutePath(path) ? path : QString(); // XDG: relative paths are invalid
}

QString home()
{
    const QString h = envPath("HOME");
    return h.isEmpty() ? QDir::homePath() : h;
}

QString clean(const QString& path)
{
    QString p = QDir::cleanPath(path);
    // The length test keeps the root folder "/" from becoming empty.
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}

} // namespace

namespace Files {

QString applicationSupport(const QString& name)
{
    QString base = envPath("XDG_DATA_HOME");
    if (base.isEmpty())
        base = home() + QStringLiteral("/.local/share");
    return clean(base + u'/' + name);
}

QString configFolder()
{
    QString base = envPath("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = home() + QStringLiteral("/.config");
    return clean(base + QStringLiteral("/mewlin"));
}

QString dataFolder()
{
    return applicationSupport(QStringLiteral("mewlin"));
}

QString cacheFolder()
{
    QString base = envPath("XDG_CACHE_HOME");
    if (base.isEmpty())
        base = home() + QStringLiteral("/.cache");
    return clean(base + QStringLiteral("/mewlin"));
}

QStringList moveEntries(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    // A link to a folder is left alone. The empty list returned here is the same answer as after a
    // complete move.
    if (!source.isDir() || source.isSymLink())
        return {};
    const QDir folder(from);
    // Hidden adds dot files and System adds dangling links; without them such entries would be
    // missing from the returned names, and the final rmdir would fail without a trace.
    const QStringList names =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QStringList left;
    // Nothing has moved yet when the target folder cannot be made, so every name is returned. An
    // empty source does not create the target.
    if (!names.isEmpty() && !QDir().mkpath(to))
        return names;
    for (const QString& name : names) {
        // exists() follows links, so a dangling link at the target needs the separate isSymLink()
        // test.
        const QString target = to + u'/' + name;
        // rename(2) would replace an empty folder or a file of that name: an existing one stays.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink() ||
            ::rename(QFile::encodeName(folder.filePath(name)).constData(),
                     QFile::encodeName(target).constData()) != 0)
            left << name;
    }
    // rmdir refuses a folder with entries, so one that appeared after the listing is kept.
    if (left.isEmpty())
        QDir().rmdir(from);
    return left;
}

QString executablePath()
{
    char buffer[4096];
    // readlink does not terminate the text; one byte of the buffer is held back for the zero.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    buffer[n] = 0;
    return QString::fromLocal8Bit(buffer);
}

QString executableFolder()
{
    const QString path = executablePath();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QString webResources()
{
    const QString overridden = envPath("MEWLIN_RESOURCES");
    // The override is used as given, without a check that the folder exists.
    if (!overridden.isEmpty())
        return clean(overridden);
    const QString exe = executableFolder();
    const QStringList candidates{exe + QStringLiteral("/Web"), exe + QStringLiteral("/../share/mewlin/Web"),
                                 QString::fromUtf8(MEWLIN_SOURCE_WEB)};
    // The first existing folder wins. canonicalFilePath() resolves links and "..": with the
    // executable in /usr/bin, the second candidate comes out as /usr/share/mewlin/Web.
    for (const QString& candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return clean(QFileInfo(candidate).canonicalFilePath());
    }
    // With no candidate found the answer is still a path, so a caller learns of the missing folder
    // only on using it.
    return clean(exe + QStringLiteral("/Web"));
}

QString applicationResources()
{
    // Relies on the missing trailing slash: /usr/share/mewlin/Web gives /usr/share/mewlin, while a
    // slash at the end would give the Web folder itself.
    return QFileInfo(webResources()).absolutePath();
}

std::optional<QByteArray> readBounded(const QString& path, qint64 limit)
{
    // Opened without blocking (a FIFO would wait for a writer), then checked on the open descriptor, so
    // a swap between check and read cannot fool it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) {
        ::close(fd);
        return std::nullopt;
    }
    // At most one byte more than allowed: a file that grew since is refused, not read without bound.
    QByteArray bytes;
    // The spare byte also lets an unchanged file finish without growing the buffer: 10 bytes get
    // room for 11, and the next read returns 0.
    bytes.resize(qsizetype(std::min<qint64>(st.st_size, limit) + 1));
    qint64 total = 0;
    while (total < bytes.size()) {
        // A read may deliver less than asked, so each one continues at total; one interrupted by a
        // signal is repeated.
        const ssize_t n = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        total += n;
        // A full buffer means the file grew after fstat. With a size of 10 and a limit of 100 it
        // goes from 11 to 22, 44, 88 and at last 101 bytes; 101 bytes read ends the loop and is
        // refused below.
        if (total == bytes.size() && total <= limit)
            bytes.resize(qsizetype(std::min<qint64>(total * 2, limit + 1)));
    }
    ::close(fd);
    if (total > limit)
        return std::nullopt;
    bytes.resize(qsizetype(total));
    return bytes;
}

bool makePrivateFolder(const QString& path, QString* error)
{
    // Cleared so that a failure does not report a reason left by an earlier call, and copied below
    // before the QFileInfo check can change it.
    errno = 0;
    if (!QDir().mkpath(path)) {
        const int reason = errno;
        if (error) {
            *error = QFileInfo(path).exists()
                         ? QStringLiteral("%1 is not a folder").arg(path)
                         : QStringLiteral("cannot create %1: %2").arg(path, qt_error_string(reason));
        }
        return false;
    }
    // Applies to a folder that already existed too. Parents made by mkpath keep their default
    // permissions.
    QFile folder(path);
    if (!folder.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        if (error)
            *error = folder.errorString();
        return false;
    }
    return true;
}

bool writePrivateFile(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes to a temporary file and commit() renames it over the target, so a failure
    // before that leaves the old contents in place.
    QSaveFile file(path);
    const auto fail = [&] {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    // QSaveFile takes over the permissions of an existing target, so they are narrowed before the
    // first byte is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size())
        return fail();
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace Files
