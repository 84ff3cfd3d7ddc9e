// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/DeskCenterAssets.h"

#include "platform/Files.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>

namespace DeskCenterAssets {

namespace {

// A plain file name: no folders, nothing hidden.
bool plainName(const QString& name)
{
    // The name becomes part of a path, so it must not lead out of its folder: "../x" fails on the
    // leading dot and "a/b" on the slash. An empty name would leave just ".png".
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QImage load(const QString& folder, const QString& name)
{
    if (!plainName(name))
        return {};
    // A failed or oversized read gives no bytes, which ends as the same null image as a failed
    // decode.
    const std::optional<QByteArray> bytes = Files::readBounded(
        Files::webResources() + QLatin1Char('/') + folder + QLatin1Char('/') + name + QStringLiteral(".png"),
        kFileLimit);
    return bytes ? decode(*bytes) : QImage();
}

} // namespace

QImage image(const QString& name)
{
    return load(QStringLiteral("desktop/native"), name);
}

QImage accessoryImage(const QString& name)
{
    return load(QStringLiteral("desktop/accessories"), name);
}

QImage toyImage(DeskToy toy)
{
    return image(toy == DeskToy::feather ? QStringLiteral("wand") : rawValue(toy));
}

std::optional<QString> accessoryName(const QString& source)
{
    // The anchors tie the match to the whole string, and unlike $, \z does not let a trailing
    // newline through. "desktop/accessories/top-hat.png" gives "top-hat"; a digit or capital in
    // the name gives none.
    static const QRegularExpression pattern(QStringLiteral("\\Adesktop/accessories/([a-z-]+)\\.png\\z"));
    const QRegularExpressionMatch match = pattern.match(source);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

std::optional<QByteArray> strictBase64(QStringView text)
{
    // Padded Base64 comes in groups of four characters: "QQ==" passes, "QQ=" stops here. Empty
    // text passes and yields empty bytes.
    if (text.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'=') {
            ++padding;
            continue;
        }
        const bool alphabet = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                              (c >= u'0' && c <= u'9') || c == u'+' || c == u'/';
        // Padding may only end the text: "QQ=A" has a valid length but fails at the A.
        if (!alphabet || padding > 0)
            return std::nullopt; // a character outside the alphabet, or data after padding
    }
    // The last group carries at least two data characters, so "A===" is refused.
    if (padding > 2)
        return std::nullopt;
    // Only ASCII characters are left by now, so toLatin1() loses nothing.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

QImage decode(const QByteArray& bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    // The format is detected from the content and then handed to the reader, so the formats
    // accepted do not depend on which other image plugins are installed.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format != "png" && format != "jpeg")
        return {};
    // The reader must start at the first byte, wherever detection left the buffer.
    buffer.seek(0);
    QImageReader reader(&buffer, format);
    // Applies the orientation stored in a photo's metadata, which would otherwise show turned.
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMB);
    return reader.read();
}

QImage buttonImage(const std::optional<QString>& source)
{
    if (!source)
        return {};
    // The resource path is tried first; a source that is no such path and has no comma has nothing
    // to decode.
    if (const std::optional<QString> name = accessoryName(*source))
        return accessoryImage(*name);
    const qsizetype comma = source->indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    // The text before the comma is not consulted: decode() judges the type by the bytes
    // themselves.
    const std::optional<QByteArray> bytes = strictBase64(QStringView(*source).mid(comma + 1));
    return bytes ? decode(*bytes) : QImage();
}

} // namespace DeskCenterAssets

namespace {

// The application's window icon at the requested size (64 points when none is asked for); null without one.
QImage applicationIcon(const QSize& requestedSize)
{
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return {};
    const QSize size = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(64, 64);
    return icon.pixmap(size).toImage();
}

} // namespace

QImage DeskCenterImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    // Only the first slash separates, so later ones stay in the argument. Without a slash the
    // index is -1, for which left() returns the whole id, and the argument is empty.
    const QString kind = id.left(slash);
    const QString argument = slash < 0 ? QString() : QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8());
    QImage result;
    if (kind == QLatin1String("native")) {
        result = DeskCenterAssets::image(argument);
    } else if (kind == QLatin1String("native-or-icon")) {
        result = DeskCenterAssets::image(argument);
        if (result.isNull())
            result = applicationIcon(requestedSize);
    } else if (kind == QLatin1String("accessory")) {
        result = DeskCenterAssets::accessoryImage(argument);
    } else if (kind == QLatin1String("toy")) {
        // Matching against the known toys leaves the result null for an unknown name, where a
        // direct lookup would try to load a file so called.
        for (DeskToy toy : allCases<DeskToy>()) {
            if (rawValue(toy) == argument)
                result = DeskCenterAssets::toyImage(toy);
        }
    } else if (kind == QLatin1String("button")) {
        result = DeskCenterAssets::buttonImage(argument);
    }
    // Fits the image inside the requested size without distortion: 200 by 100 asked for at 64 by
    // 64 becomes 64 by 32. Null images skip the scaling.
    if (!result.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        result = result.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size)
        *size = result.size();
    return result;
}
