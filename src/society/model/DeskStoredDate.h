// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QJsonValue>

#include <cmath>
#include <optional>

// Dates of the society's stored records: seconds since 2001-01-01 00:00:00 UTC, read to the nearest
// millisecond. Beyond the year 9999 (either way from 1970) a double no longer brings every millisecond
// back: such a number, or one that is not a number, is no date.
namespace DeskStoredDate {

constexpr double referenceOffset = 978307200;
constexpr double limitMs = 253402300800000; // 10000-01-01 00:00:00 UTC

inline std::optional<QDateTime> read(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double milliseconds = std::round((value.toDouble() + referenceOffset) * 1000);
    if (!(std::abs(milliseconds) < limitMs))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(milliseconds), Qt::UTC);
}

inline double json(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000 - referenceOffset;
}

} // namespace DeskStoredDate
