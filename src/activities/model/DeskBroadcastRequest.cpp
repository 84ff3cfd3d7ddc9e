// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskBroadcastRequest.h"

#include <QStringDecoder>
#include <QStringList>

namespace DeskBroadcastRequest {

std::optional<QString> path(const QByteArray& request, int port)
{
    const QString text = QString::fromUtf8(request);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Splitting gives at least one line even for an empty request, so first() has something to
    // return.
    const QStringList parts = lines.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Exactly three parts are needed and the method is case-sensitive. A target with a raw space
    // makes four parts and is refused.
    if (parts.size() != 3 || parts[0] != QLatin1String("GET"))
        return std::nullopt;
    const QString host = QStringLiteral("host: 127.0.0.1:") + QString::number(port);
    bool hostFound = false;
    for (const QString& line : lines) {
        if (line.toLower() == host) {
            hostFound = true;
            break;
        }
    }
    if (!hostFound)
        return std::nullopt;
    const QStringList pieces = parts[1].split(QLatin1Char('?'), Qt::SkipEmptyParts);
    // "/index.html?v=2" gives "/index.html". A target of just "?" leaves no pieces and gives an
    // empty path, which is not the same as none.
    return pieces.isEmpty() ? QString() : pieces.first();
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decoding; none for a bad escape or bytes that are not UTF-8.
std::optional<QString> percentDecoded(const QString& path)
{
    const QByteArray in = path.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // An escape needs two more bytes, so a path ending in "%" or "%4" is refused before the
        // digits are read.
        if (i + 2 >= in.size())
            return std::nullopt;
        const int high = hexDigit(in[i + 1]);
        const int low = hexDigit(in[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%41" gives 4 × 16 + 1 = 65, the letter A. The index then skips the two digits, and the
        // loop's own step moves past the escape.
        out += char(high * 16 + low);
        i += 2;
    }
    // UTF-8 is decoded only after all escapes are bytes again, because one character may span
    // several of them, as in "%C3%A9".
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(out);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

} // namespace

std::optional<File> file(const QString& path)
{
    // Decoding comes first so that the checks below see the final text: "%2e%2e" is caught as
    // "..".
    const std::optional<QString> decoded = percentDecoded(path);
    if (!decoded || !decoded->startsWith(QLatin1Char('/')))
        return std::nullopt;
    for (const QChar c : *decoded) {
        // A control character (NUL above all) would cut or bend the name the file system sees.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    // Empty pieces are dropped, so "/a//b.js" becomes "a/b.js", and the joined result has no
    // leading slash.
    const QStringList pieces = decoded->split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        if (piece == QLatin1String(".") || piece == QLatin1String(".."))
            return std::nullopt;
    }
    if (pieces.isEmpty())
        return std::nullopt;
    const QString& name = pieces.last();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // This refuses a name without a dot and one whose only dot comes first, such as ".html". The
    // last dot decides the type, so "app.min.js" is looked up as "js".
    if (dot <= 0)
        return std::nullopt;
    const QByteArray type = contentType(name.mid(dot + 1));
    if (type.isEmpty())
        return std::nullopt;
    return File{pieces.join(QLatin1Char('/')), type};
}

QByteArray contentType(const QString& extension)
{
    static const QList<std::pair<QString, QByteArray>> types = {
        {QStringLiteral("html"), QByteArrayLiteral("text/html; charset=utf-8")},
        {QStringLiteral("js"), QByteArrayLiteral("text/javascript; charset=utf-8")},
        {QStringLiteral("css"), QByteArrayLiteral("text/css")},
        {QStringLiteral("json"), QByteArrayLiteral("application/json")},
        {QStringLiteral("bin"), QByteArrayLiteral("application/octet-stream")},
        {QStringLiteral("mp3"), QByteArrayLiteral("audio/mpeg")},
    };
    for (const auto& [key, type] : types) {
        if (key == extension)
            return type;
    }
    return {};
}

QByteArray response(const QByteArray& status, const QByteArray& type, const QByteArray& body,
                    const QByteArray& extra)
{
    QByteArray out;
    // The 256 only reserves room for the headers; longer ones make the array grow.
    out.reserve(256 + body.size());
    out += "HTTP/1.1 " + status + "\r\n";
    out += "Content-Type: " + type + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n";
    out += "Cache-Control: no-store\r\n";
    out += "X-Content-Type-Options: nosniff\r\n";
    // `extra` goes in as it is, so each of its lines must bring its own CRLF; the next append is
    // the blank line that ends the header.
    out += extra;
    out += "\r\n";
    out += body;
    return out;
}

} // namespace DeskBroadcastRequest
