// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskMemo.h"

#include "pet/model/records/DeskRecordSupport.h"
#include "platform/JsonBytes.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// Standard Base64 with padding, nothing else (no white space, no URL alphabet).
std::optional<QByteArray> fromBase64(const QString& text)
{
    // Whole groups of four, then at most one padded group: "TWE=" matches, "TWE" without its
    // padding does not. Empty text matches too.
    static const QRegularExpression padded(
        QStringLiteral("^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$"));
    if (!padded.match(text).hasMatch())
        return std::nullopt;
    // The pattern lets through only ASCII, so the Latin-1 conversion loses nothing. Decoding still
    // aborts on errors because "$" also matches before a final line feed, which the pattern alone
    // would accept.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

// Each character counts by itself, so a CR LF pair makes two breaks with an empty line between
// them; summary() drops such lines.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Trims spaces and tabs (white space that is not a line break).
QString trimBlanks(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    // The bound is tested before the character is read, so an all-blank line ends with start equal
    // to end and gives an empty string.
    while (start < end && line[start].isSpace() && !isLineBreak(line[start]))
        ++start;
    while (end > start && line[end - 1].isSpace() && !isLineBreak(line[end - 1]))
        --end;
    return line.mid(start, end - start).toString();
}

} // namespace

DeskMemo::Summary DeskMemo::summary() const
{
    QStringList lines;
    qsizetype start = 0;
    // Runs one step past the last character so that a final line without a break is collected too.
    // The size test must come first, as there is no character at that index.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i]))
            continue;
        const QString line = trimBlanks(QStringView(text).mid(start, i - start));
        if (!line.isEmpty())
            lines.append(line);
        start = i + 1;
    }
    // A title of nothing but white space counts as none here, though the stored title stays as
    // typed.
    const QString trimmed = title.trimmed();
    if (!trimmed.isEmpty())
        return {trimmed, lines.isEmpty() ? std::nullopt : std::optional(lines[0])};
    if (lines.isEmpty())
        return {QStringLiteral("无标题"), std::nullopt};
    // The first body line has become the title, so the preview moves on to the second: "milk", a
    // blank line and "eggs" give "milk" with the preview "eggs".
    return {lines[0], lines.size() > 1 ? std::optional(lines[1]) : std::nullopt};
}

QByteArray DeskMemo::encode(const QList<DeskMemo>& memos)
{
    QJsonArray array;
    for (const DeskMemo& memo : memos) {
        QJsonObject o{{QLatin1String("id"), uuidString(memo.id)},
                      {QLatin1String("title"), memo.title},
                      {QLatin1String("text"), memo.text}};
        // Without rich text the key is left out, which keeps a missing body distinct from an empty
        // one.
        if (memo.richText)
            o.insert(QLatin1String("richText"), QString::fromLatin1(memo.richText->toBase64()));
        array.append(o);
    }
    return JsonBytes::write(QJsonDocument(array), QJsonDocument::Compact);
}

std::optional<QList<DeskMemo>> DeskMemo::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<DeskMemo> memos;
    for (const QJsonValue& value : document.array()) {
        // Each memo gets its own reader, whose ok() is asked once after the fields are read.
        DeskJsonReader r(value);
        DeskMemo memo;
        const std::optional<QUuid> id = uuidFromString(r.string("id"));
        memo.title = r.string("title");
        memo.text = r.string("text");
        if (const std::optional<QString> rich = r.optionalString("richText")) {
            // Text that is present but not valid Base64 rejects the list instead of passing for a
            // memo without rich text.
            memo.richText = fromBase64(*rich);
            if (!memo.richText)
                return std::nullopt;
        }
        // The identifier needs its own test, since a string can be read well and still not be a
        // UUID.
        if (!r.ok() || !id)
            return std::nullopt;
        memo.id = *id;
        memos.append(std::move(memo));
    }
    return memos;
}
