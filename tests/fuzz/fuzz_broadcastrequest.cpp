// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming server's request reader and path resolver on any bytes: a path is routed only for a
// GET request line and a whole line reading "host: 127.0.0.1:<port>" in any letter case, and a file
// path never climbs, never holds a control character and always has a served type.
#include "FuzzSupport.h"

#include "activities/model/DeskBroadcastRequest.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace Request = DeskBroadcastRequest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QString> path = Request::path(input, 27422);
    if (path) {
        const QStringList lines = QString::fromUtf8(input).split(QStringLiteral("\r\n"));
        const QStringList request = lines.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        FUZZ_CHECK(request.size() == 3 && request[0] == QLatin1String("GET"));
        FUZZ_CHECK(std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
            return line.toLower() == QLatin1String("host: 127.0.0.1:27422");
        }));
        FUZZ_CHECK(!path->contains(QLatin1Char('?')));
    }
    // The input as a path itself, and as the path of a request.
    for (const QString& candidate : {QString::fromUtf8(input), path.value_or(QString())}) {
        const std::optional<Request::File> file = Request::file(candidate);
        if (!file)
            continue;
        FUZZ_CHECK(!file->type.isEmpty());
        FUZZ_CHECK(!file->relative.startsWith(QLatin1Char('/')));
        for (const QString& piece : file->relative.split(QLatin1Char('/'))) {
            FUZZ_CHECK(!piece.isEmpty() && piece != QLatin1String(".") && piece != QLatin1String(".."));
        }
        for (const QChar c : file->relative) {
            FUZZ_CHECK(c.category() != QChar::Other_Control && c != QLatin1Char('\\') &&
                       c != QLatin1Char('%'));
        }
    }
    return 0;
}
