// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/JsonBytes.h"

namespace JsonBytes {

QByteArray write(const QJsonDocument& document, QJsonDocument::JsonFormat format)
{
    // Outside strings the writer puts only ASCII, so every U+FEFF (EF BB BF in UTF-8) is in a string.
    return document.toJson(format).replace("\xEF\xBB\xBF", "\\ufeff");
}

} // namespace JsonBytes
