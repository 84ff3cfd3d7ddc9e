// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the streaming server makes of a request: the path to route, or none when the connection is
// closed without a word.
namespace DeskBroadcastRequest {

// The request header (its bytes up to and with the blank line) of a server on `port`: the target's
// path before any "?", when the request line is "GET <target> <version>" and a line reads
// "host: 127.0.0.1:<port>" in any letter case.
std::optional<QString> path(const QByteArray& request, int port);

// A static file a path names: its path below the served folder and its content type.
struct File {
    QString relative;
    QByteArray type;
};
// None (the 404) for a path that does not decode, holds a control character, "\" or "%" after
// decoding, a "." or ".." piece, or an extension outside the served types.
std::optional<File> file(const QString& path);

// The content type served for an exact, case-sensitive extension; empty for any other.
QByteArray contentType(const QString& extension);

// One response: the header block in its fixed order, the `extra` lines, a blank line and the body.
QByteArray response(const QByteArray& status, const QByteArray& type, const QByteArray& body,
                    const QByteArray& extra = {});

// The policy sent with every static file.
inline constexpr char securityPolicy[] =
    "Content-Security-Policy: default-src 'self'; style-src 'self' "
    "'unsafe-inline'; img-src 'self' data: blob:; frame-ancestors 'self'\r\n";

} // namespace DeskBroadcastRequest
