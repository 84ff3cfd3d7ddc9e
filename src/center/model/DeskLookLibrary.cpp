// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/model/DeskLookLibrary.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool absoluteVariable(const char* name)
{
    // An empty or relative value counts as unset.
    const QString value = qEnvironmentVariable(name);
    return !value.isEmpty() && QDir::isAbsolutePath(value);
}

} // namespace

std::optional<QString> DeskLookLibrary::defaultPath()
{
    // Either variable is enough. With neither there is no path, and a library built without one
    // fails its reads as unreadable and its writes as unwritable.
    if (!absoluteVariable("XDG_DATA_HOME") && !absoluteVariable("HOME"))
        return std::nullopt;
    return Files::applicationSupport(QStringLiteral("绒栖")) + QStringLiteral("/猫咪外观.json");
}

// A given writer must return false on failure and put an errno value into its last argument, as
// writeLibrary() tells a full disk from other failures by it.
DeskLookLibrary::DeskLookLibrary(std::optional<QString> path, Writer given)
    : path_(std::move(path)),
      writer(given ? std::move(given) : Writer([](const QString& path, const QByteArray& bytes, int* error) {
          return DeskLookFiles::writeFile(path, bytes, error);
      }))
{
}

std::optional<DeskLookLibrary::Contents> DeskLookLibrary::readLibrary(Error* error) const
{
    const auto fail = [&] {
        if (error)
            *error = Error::unreadable;
        return std::nullopt;
    };
    if (!path_)
        return fail();
    struct stat st {};
    // lstat() looks at the entry itself, so a link whose target is gone still counts as present.
    // Only an absent entry reads as an empty library; taking other failures for empty would let
    // the next save replace existing looks.
    if (::lstat(QFile::encodeName(*path_).constData(), &st) != 0)
        return errno == ENOENT ? std::optional(Contents()) : fail();
    // Bounded, without blocking, on a regular file only (its size checked before the read).
    const std::optional<QByteArray> bytes = Files::readBounded(*path_, libraryDataLimit);
    if (!bytes)
        return fail();
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isArray())
        return fail();
    Contents contents;
    // writeLibrary() compares this size with that of the new bytes to tell whether a write grows
    // the library.
    contents.bytes = bytes->size();
    for (const QJsonValue& element : document.array()) {
        // One unreadable element fails the whole read, so that an upsert or a delete stops before
        // rewriting the file without it.
        const std::optional<DeskCatSkin> skin = DeskCatSkin::fromJson(element);
        if (!skin)
            return fail();
        if (skin->isSupported())
            contents.looks.append(*skin);
    }
    return contents;
}

QByteArray DeskLookLibrary::encode(const QList<DeskCatSkin>& looks)
{
    // An empty list becomes "[]", which readLibrary() accepts as a library without looks.
    QByteArray bytes("[");
    for (qsizetype i = 0; i < looks.size(); ++i) {
        if (i)
            bytes += ',';
        bytes += looks[i].encoded();
    }
    return bytes + ']';
}

bool DeskLookLibrary::writeLibrary(const QList<DeskCatSkin>& looks, const std::optional<Contents>& held,
                                   Error* error) const
{
    const auto fail = [&](Error why) {
        if (error)
            *error = why;
        return false;
    };
    if (!path_)
        return fail(Error::unwritable);
    const QByteArray bytes = encode(looks);
    // Full only when the write grows past a limit: a library that already holds more can still shrink.
    if (held && ((looks.size() > libraryLimit && looks.size() > held->looks.size()) ||
                 (bytes.size() > libraryDataLimit && bytes.size() > held->bytes)))
        return fail(Error::full);
    const QString folder = QFileInfo(*path_).absolutePath();
    // errno is cleared because a stale ENOSPC from an earlier call would report a full disk for an
    // unrelated failure.
    errno = 0;
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return fail(errno == ENOSPC || errno == EDQUOT ? Error::full : Error::unwritable);
    int reason = 0;
    // A full disk or an exhausted quota is reported like a reached limit, so both lead to the same
    // message.
    if (!writer(*path_, bytes, &reason))
        return fail(reason == ENOSPC || reason == EDQUOT ? Error::full : Error::unwritable);
    return true;
}

DeskLookLibrary::SaveOutcome DeskLookLibrary::handleSave(const QJsonObject& message) const
{
    const QJsonValue activateValue = message.value(QStringLiteral("activate"));
    // Only a JSON true activates; a missing value, a number or a text counts as false.
    const bool activate = activateValue.isBool() && activateValue.toBool();
    const std::optional<DeskCatSkin> look = DeskCatSkin::read(message.value(QStringLiteral("skin")));
    const QJsonValue intentValue = message.value(QStringLiteral("intent"));
    const QString intent = intentValue.isString() ? intentValue.toString() : QString();
    const auto failed = [](Error why) { return SaveOutcome{failureText(why), std::nullopt}; };
    // The list is taken by value, so the held contents stay unchanged for the comparison in
    // writeLibrary().
    const auto without = [](QList<DeskCatSkin> looks, const QString& id) {
        looks.removeIf([&](const DeskCatSkin& skin) { return skin.id == id; });
        return looks;
    };
    Error error = Error::unwritable;

    // Applying reads and writes no file; it only hands the look back, and so requires the activate
    // flag.
    if (intent == u"apply") {
        if (!activate || !look)
            return failed(Error::unwritable);
        return SaveOutcome{true, look};
    }
    if (intent == u"upsert") {
        if (!look)
            return failed(Error::unwritable);
        const std::optional<Contents> held = readLibrary(&error);
        if (!held)
            return failed(error);
        // Removing the same id first makes this a replacement that also moves the look to the
        // front: saving b into a, b, c gives b, a, c.
        QList<DeskCatSkin> looks = without(held->looks, look->id);
        looks.prepend(*look);
        if (!writeLibrary(looks, held, &error))
            return failed(error);
        // The look is handed back for activation only after the write has succeeded.
        return SaveOutcome{true, activate ? look : std::nullopt};
    }
    if (intent == u"delete") {
        const QJsonValue id = message.value(QStringLiteral("id"));
        // A delete that also asks for activation is refused before the library is read.
        if (!id.isString() || activate)
            return failed(Error::unwritable);
        const std::optional<Contents> held = readLibrary(&error);
        if (!held)
            return failed(error);
        // A delete never grows the library, so it passes the limits.
        if (!writeLibrary(without(held->looks, id.toString()), std::nullopt, &error))
            return failed(error);
        return SaveOutcome{true, std::nullopt};
    }
    // A missing or unknown intent ends here without touching the library.
    return failed(Error::unwritable);
}

QString DeskLookLibrary::failureText(Error error)
{
    // An unreadable library shares the text of an unwritable one; only a full one has its own.
    return error == Error::full ? QStringLiteral("我的猫咪存储已满。请导出或移除一份作品。")
                                : QStringLiteral("无法写入猫咪外观，请检查本地存储。");
}

namespace DeskLookFiles {

// QSaveFile unbuffered, so that a failed write leaves its errno, and synced before the rename.
bool writeFile(const QString& path, const QByteArray& bytes, int* error)
{
    // The bytes go to a temporary file that takes the target's place at commit(), so a failure
    // before that leaves the old file as it was.
    QSaveFile file(path);
    const auto fail = [&](int reason) {
        if (error)
            *error = reason;
        file.cancelWriting();
        return false;
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(errno);
    qint64 written = 0;
    while (written < bytes.size()) {
        errno = 0;
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        // A write may take only part of the bytes, and the loop goes on from there. Zero has to
        // count as failure, or a write without progress would repeat forever.
        if (n <= 0)
            return fail(errno);
        written += n;
    }
    if (::fsync(file.handle()) != 0)
        return fail(errno);
    errno = 0;
    if (!file.commit()) {
        if (error)
            *error = errno;
        return false;
    }
    return true;
}

Import importFile(const QString& path, const QString& command)
{
    // The limit applies to the raw file; the base64 text below is about a third longer, four
    // characters for every three bytes.
    const std::optional<QByteArray> bytes = Files::readBounded(path, DeskCatSkin::dataLimit);
    if (!bytes)
        return Import{std::nullopt, QStringLiteral("无法读取该文件，或文件超过大小限制。")};
    // The data travels as base64 because a JSON string cannot hold arbitrary bytes. The name is
    // the last path component, without the folder, and the empty message marks success.
    return Import{QJsonObject{{QStringLiteral("name"), QFileInfo(path).fileName()},
                              {QStringLiteral("command"), command},
                              {QStringLiteral("data"), QString::fromLatin1(bytes->toBase64())}},
                  QString()};
}

QString exported(const QString& label)
{
    return QStringLiteral("已导出") + label + QStringLiteral("。");
}

QString notWritten(const QString& label)
{
    return QStringLiteral("无法写入") + label + QStringLiteral("。");
}

QString cancelled(const QString& label)
{
    return QStringLiteral("已取消导出") + label + QStringLiteral("。");
}

} // namespace DeskLookFiles
