// SPDX-License-Identifier: GPL-3.0-or-later
#include "society/model/DeskCompanyHistory.h"

#include "pet/model/records/DeskRecordSupport.h"
#include "society/model/DeskStoredDate.h"

std::optional<QList<DeskCompanyHistory::Entry>> DeskCompanyHistory::fromJson(const QJsonValue& value)
{
    if (!value.isArray() || value.toArray().size() % 2 != 0)
        return std::nullopt;
    const QJsonArray a = value.toArray();
    QList<Entry> entries;
    for (qsizetype i = 0; i < a.size(); i += 2) {
        if (!a[i].isArray() || !a[i + 1].isObject())
            return std::nullopt;
        // The set drops the order of the ids and any repeats. Its size isn't checked, so an entry
        // may hold none, one or more than two ids.
        QSet<QUuid> ids;
        for (const QJsonValue& id : a[i].toArray()) {
            const auto uuid = id.isString() ? uuidFromString(id.toString()) : std::nullopt;
            if (!uuid)
                return std::nullopt;
            ids.insert(*uuid);
        }
        const QJsonObject record = a[i + 1].toObject();
        const std::optional<QDateTime> last = DeskStoredDate::read(record.value(QStringLiteral("last")));
        // A result of 0 is ambiguous, so the raw number decides: 2.5 also yields 0 but is not 0
        // itself and rejects the history, while a stored 0 is accepted. Negative whole numbers
        // pass.
        const QJsonValue rounds = record.value(QStringLiteral("rounds"));
        // toInteger gives the default for a fraction or a number beyond 64 bits.
        if (!last || !rounds.isDouble() || (rounds.toInteger(0) == 0 && rounds.toDouble() != 0))
            return std::nullopt;
        // Entries are appended to a list and not merged, so two records with the same ids both
        // reach the caller in stored order.
        entries.append({ids, DeskCompanyHistory{*last, rounds.toInteger()}});
    }
    return entries;
}

QJsonValue DeskCompanyHistory::toJson(const QHash<Pair, DeskCompanyHistory>& history)
{
    QJsonArray flat;
    // Each pair becomes two neighbouring elements, the key array and then its record, which is the
    // alternation `fromJson` expects. The sequence of pairs follows the hash and isn't fixed.
    for (auto it = history.cbegin(); it != history.cend(); ++it) {
        flat.append(QJsonArray{uuidString(it.key().first), uuidString(it.key().second)});
        flat.append(QJsonObject{{QStringLiteral("last"), DeskStoredDate::json(it->last)},
                                {QStringLiteral("rounds"), double(it->rounds)}});
    }
    return flat;
}
