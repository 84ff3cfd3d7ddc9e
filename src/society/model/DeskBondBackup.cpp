// SPDX-License-Identifier: GPL-3.0-or-later
#include "society/model/DeskBondBackup.h"
#include "platform/JsonBytes.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// At most `limit` bytes of a regular file; none when it cannot be opened or read, or is not a regular file.
// Opened without blocking, so a FIFO picked by mistake is refused instead of waiting for a writer.
std::optional<QByteArray> readAtMost(const QString& path, qint64 limit)
{
    // The descriptor is opened first and examined afterwards, so the type check and the reads
    // below concern the same file even if the path is replaced in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    // On success the QFile owns the descriptor and closes it on destruction, so the returns
    // further down need no close. After a failed open it is still ours, hence the explicit close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // The buffer starts uninitialised at its full size, so only the first `total` bytes mean
    // anything and the truncate at the end must stay.
    QByteArray bytes(limit, Qt::Uninitialized);
    qint64 total = 0;
    // A read may deliver less than asked, so the loop goes on until the limit is reached or a read
    // of 0 bytes marks the end of the file.
    while (total < limit) {
        const qint64 n = file.read(bytes.data() + total, limit - total);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        total += n;
    }
    bytes.truncate(total);
    return bytes;
}

} // namespace

namespace DeskBondBackup {

QString feedback(Outcome outcome)
{
    switch (outcome) {
    case Outcome::saved:
        return QStringLiteral("已备份相处记录。");
    case Outcome::saveFailed:
        return QStringLiteral("无法保存备份，请检查所选文件夹。");
    case Outcome::tooLarge:
        return QStringLiteral("这个文件太大，无法导入相处记录。");
    case Outcome::unreadable:
        return QStringLiteral("无法读取这份相处记录备份。");
    case Outcome::merged:
        return QStringLiteral("已合并相处记录。");
    }
    return {};
}

QString importMessage()
{
    return QStringLiteral("将备份合并到当前猫咪的相处记录。");
}

// Characters are replaced before the dots are counted: "../a" becomes ".._a" and then "_a",
// followed by the suffix. A name made only of dots leaves just the suffix.
QString proposedFileName(const QString& displayName)
{
    QString name = displayName;
    for (QChar& c : name) {
        if (c == u'/' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    qsizetype dots = 0;
    while (dots < name.size() && name[dots] == u'.')
        ++dots;
    return name.mid(dots) + QStringLiteral("的相处记录.json");
}

Outcome exportBond(const DeskBond& bond, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Outcome::saveFailed;
    const QByteArray bytes = JsonBytes::write(QJsonDocument(bond.toJson()), QJsonDocument::Compact);
    // The data goes to a temporary file that replaces `path` only on commit. Returning before
    // that, as after a short write, discards it.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Outcome::saveFailed;
    return Outcome::saved;
}

Outcome importBond(DeskBond& record, const QString& path, const QDateTime& now)
{
    // The one extra byte tells a file of exactly 65536 bytes, which is accepted, from a longer
    // one, which yields 65537 and counts as too large.
    const auto bytes = readAtMost(path, importLimit + 1);
    if (!bytes || bytes->isEmpty())
        return Outcome::unreadable;
    if (bytes->size() > importLimit)
        return Outcome::tooLarge;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    const auto backup = error.error == QJsonParseError::NoError && doc.isObject()
                            ? DeskBond::fromJson(doc.object())
                            : std::nullopt;
    if (!backup)
        return Outcome::unreadable;
    // `record` is first touched here, after size, syntax and structure have passed.
    record.merge(*backup, now);
    return Outcome::merged;
}

} // namespace DeskBondBackup
