// SPDX-License-Identifier: GPL-3.0-or-later
// The stored company history ("deskCatCompanyHistory") as the record store reads and writes it: whatever
// is read is written so that reading that again gives the same records.
#include "FuzzSupport.h"

#include "platform/JsonBytes.h"
#include "society/model/DeskCompanyHistory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>

namespace {

std::optional<QJsonValue> parse(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// The entries of two cats, by pair; a later entry of a pair replaces an earlier one.
QHash<DeskCompanyHistory::Pair, DeskCompanyHistory> pairs(const QList<DeskCompanyHistory::Entry>& entries)
{
    QHash<DeskCompanyHistory::Pair, DeskCompanyHistory> history;
    for (const auto& [ids, record] : entries) {
        if (ids.size() != 2)
            continue;
        QList<QUuid> two = ids.values();
        if (two[1].toString() < two[0].toString())
            std::swap(two[0], two[1]);
        history.insert({two[0], two[1]}, record);
    }
    return history;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QJsonValue> value =
        parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!value)
        return 0;
    const auto entries = DeskCompanyHistory::fromJson(*value);
    if (!entries)
        return 0;
    for (const auto& [ids, record] : *entries)
        FUZZ_CHECK(record.last.isValid());
    const auto history = pairs(*entries);
    const QJsonValue json = DeskCompanyHistory::toJson(history);
    const QByteArray written = JsonBytes::write(QJsonDocument(json.toArray()), QJsonDocument::Compact);
    const std::optional<QJsonValue> again = parse(written);
    FUZZ_CHECK(again.has_value());
    const auto reread = DeskCompanyHistory::fromJson(*again);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(pairs(*reread) == history);
    return 0;
}
