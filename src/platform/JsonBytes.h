// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonDocument>

// The text of stored JSON documents.
namespace JsonBytes {

// `document` as QJsonDocument writes it, with U+FEFF escaped as "\ufeff": Qt's reader drops a raw one at
// the start of a string or key, so only the escaped form reads back unchanged.
QByteArray write(const QJsonDocument& document, QJsonDocument::JsonFormat format);

} // namespace JsonBytes
