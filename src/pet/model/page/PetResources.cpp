// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/page/PetResources.h"

#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

// Answers page requests with files from one folder. serve checks the URL and method, turns the
// decoded path into a file path below the folder, reads it up to the size limit and adds headers,
// taking the type from contentType. A refusal or a failed read comes back as a Response with a
// failure code and status 0.
constexpr qint64 kLargestFile = qint64(1) << 30;

// Keys are lower case and looked up exactly, so "JS" falls to the caller's default.
const QHash<QString, QByteArray>& types()
{
    static const QHash<QString, QByteArray> table{
        {QStringLiteral("html"), "text/html; charset=utf-8"},
        {QStringLiteral("js"), "text/javascript; charset=utf-8"},
        {QStringLiteral("mjs"), "text/javascript; charset=utf-8"},
        {QStringLiteral("css"), "text/css; charset=utf-8"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("bin"), "application/octet-stream"},
        {QStringLiteral("mp3"), "audio/mpeg"},
        {QStringLiteral("m4a"), "audio/mp4"},
        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("webp"), "image/webp"},
        {QStringLiteral("wasm"), "application/wasm"},
    };
    return table;
}

PetResources::Response failed(PetResources::Failure failure)
{
    PetResources::Response r;
    r.failure = failure;
    return r;
}

} // namespace

// Names are compared with case, and a missing header gives an empty array.
QByteArray PetResources::Response::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key == name)
            return value;
    }
    return {};
}

// Cleaning drops a trailing slash, so serve can append exactly one.
PetResources::PetResources(const QString& folder) : folder_(QDir::cleanPath(folder)) {}

QUrl PetResources::page(const QString& name)
{
    return QUrl(QStringLiteral("orvopet://bundle/") + name);
}

QByteArray PetResources::contentType(const QString& fileName)
{
    // Cut to the last segment first, so that a dot in a folder name is not taken for the
    // extension.
    const QString name = fileName.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Covers names without a dot and those that merely start with one, such as ".json".
    if (dot <= 0)
        return "application/octet-stream";
    return types().value(name.mid(dot + 1), "application/octet-stream");
}

PetResources::Response PetResources::serve(const QUrl& url, const QByteArray& method) const
{
    if (!url.isValid() || url.isEmpty())
        return failed(Failure::UnsupportedURL);
    if (url.host(QUrl::FullyDecoded) != QLatin1String(host) || method != "GET")
        return failed(Failure::UnsupportedURL);

    // The decoded path without its leading "/", resolved against the folder.
    QString path = url.path(QUrl::FullyDecoded);
    if (!path.isEmpty())
        path.remove(0, 1);
    // The trailing slash matters for the prefix test: without it a sibling such as "Web2" would
    // match "Web".
    const QString root = folder_ + u'/';
    // ".." is resolved before the comparison: with the folder "/a/Web", "../x" becomes "/a/x" and
    // is refused. An empty path becomes "/a/Web", which lacks the slash and is refused too.
    const QString candidate = QDir::cleanPath(root + path);
    if (!candidate.startsWith(root) || path.contains(QChar(0)))
        return failed(Failure::FileDoesNotExist);

    const auto bytes = Files::readBounded(candidate, kLargestFile);
    if (!bytes)
        return failed(Failure::FileDoesNotExist);

    Response r;
    r.status = 200;
    r.data = *bytes;
    r.headers = {{"Content-Type", contentType(candidate)},
                 {"Content-Length", QByteArray::number(r.data.size())},
                 {"Access-Control-Allow-Origin", "*"}};
    return r;
}
