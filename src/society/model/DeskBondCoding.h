#pragma once

#include "settings/model/DeskNeighbourTypes.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

// The JSON form of the bond records, in the preferences and in backup files. Dates are numbers of seconds
// since 2001-01-01 00:00:00 UTC; "touches" is an array alternating touch name and count.
namespace DeskBondCoding {

// The preference key of all bonds.
inline const QString storageKey = QStringLiteral("deskCatBonds");

QJsonObject toJson(const DeskBond& bond);
// Strict: "touches", "play", "rests" and "moments" are required and well formed, a touch name is one of
// "head", "chin", "back", "brush", counts are integers and dates numbers; "lastSeen" may be missing.
std::optional<DeskBond> fromJson(const QJsonValue& value);

// All bonds: one flat array alternating the cat id (upper-case) and that cat's bond. One bad entry rejects
// the whole table.
QJsonArray tableToJson(const QHash<QUuid, DeskBond>& bonds);
std::optional<QHash<QUuid, DeskBond>> tableFromJson(const QJsonValue& value);

} // namespace DeskBondCoding
