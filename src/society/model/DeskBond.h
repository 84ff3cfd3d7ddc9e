// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"
#include "society/model/DeskRoutine.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

class Random;
enum class DeskToy;
enum class DeskNest;

// Where a cat is petted; the raw value is the name on the wire and in the stored bonds.
enum class DeskTouch { head, chin, back, brush };
QString rawValue(DeskTouch touch);
QString title(DeskTouch touch);
// The milestone text of the first such touch.
QString milestone(DeskTouch touch);
template <> QList<DeskTouch> allCases<DeskTouch>();

inline size_t qHash(DeskTouch touch, size_t seed = 0)
{
    return qHash(int(touch), seed);
}

// How the user treats one cat: counters, the first time of each milestone and when the cat was last seen.
// Counters the program raises stay within 1...200; stored values are kept as they are.
struct DeskBond {
    enum class Temperament { shy, curious, affectionate, familiar };

    // The preference key of all bonds.
    static inline const QString storageKey = QStringLiteral("deskCatBonds");
    // The raised counters stop here.
    static constexpr qint64 countCap = 200;

    QMap<DeskTouch, qint64> touches;
    QMap<QString, qint64> play;  // by toy raw value
    QMap<QString, qint64> rests; // by nest raw value
    QMap<QString, QDateTime> moments;
    std::optional<QDateTime> lastSeen;

    // The title of a milestone key of `moments`; none for any other key.
    static std::optional<QString> title(const QString& key);

    // Raise the counter and record the milestone.
    void recordTouch(DeskTouch touch, const QDateTime& date);
    void recordPlay(DeskToy toy, const QDateTime& date);
    void recordRest(DeskNest nest, const QDateTime& date);
    // Records a milestone the first time only.
    void record(const QString& key, const QDateTime& date);
    // Merges a backup: larger counts (the backup's capped), known toys and nests only, the earlier of two
    // milestone dates (none later than `now`); lastSeen stays.
    void merge(const DeskBond& other, const QDateTime& now);

    // 0...3 by the number of touches and plays.
    int familiarity() const;
    Temperament temperament() const;
    // The familiarity once 8 hours have passed since the cat was last seen, else 0.
    int welcomeLevel(const QDateTime& on) const;

    // The single top entry with a count of at least 2; a tie gives none.
    std::optional<DeskTouch> favoriteTouch() const;
    std::optional<DeskToy> favoriteToy() const;
    std::optional<DeskNest> favoriteNest() const;

    // The JSON form: "touches" alternates touch name and count; dates are seconds since
    // 2001-01-01 00:00:00 UTC. Decoding is strict: "touches", "play", "rests" and "moments" are required
    // and well formed, counts are integers within 64 bits and dates numbers; "lastSeen" may be missing.
    QJsonObject toJson() const;
    static std::optional<DeskBond> fromJson(const QJsonValue& value);

    // All bonds: one flat array alternating the cat id (upper-case) and that cat's bond. One bad entry
    // rejects the whole table.
    static QJsonArray tableToJson(const QHash<QUuid, DeskBond>& bonds);
    static std::optional<QHash<QUuid, DeskBond>> tableFromJson(const QJsonValue& value);

    bool operator==(const DeskBond&) const = default;
};

QString title(DeskBond::Temperament temperament);
// One of `candidates`, those the temperament favours three times as likely; none for no candidates.
std::optional<DeskRoutine::Gesture> gesture(DeskBond::Temperament temperament,
                                            const QList<DeskRoutine::Gesture>& candidates, Random& random);
