// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>
#include <utility>

// When two cats last played together and how many rounds they have played, as stored under
// "deskCatCompanyHistory".
struct DeskCompanyHistory {
    QDateTime last;
    qint64 rounds = 0;
    bool operator==(const DeskCompanyHistory&) const = default;

    // A pair of cat ids, smaller first.
    using Pair = std::pair<QUuid, QUuid>;
    using Entry = std::pair<QSet<QUuid>, DeskCompanyHistory>;

    // The stored history, a flat array alternating a key (an array of cat ids) and its record ("last" in
    // seconds since 2001, "rounds" a whole number): each entry's set of ids and its record. None when any
    // part is malformed: an id that is no UUID, a date that is none, a count beyond 64 bits.
    static std::optional<QList<Entry>> fromJson(const QJsonValue& value);
    static QJsonValue toJson(const QHash<Pair, DeskCompanyHistory>& history);
};
