// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskAppearance.h"
#include "pet/model/records/DeskRecordSupport.h"

#include <QHash>

// Size presets; the raw value is the percent of the standard size.
enum class DeskPetSize { compact = 70, small = 85, standard = 100, large = 120, extraLarge = 140 };
int rawValue(DeskPetSize size);
double factor(DeskPetSize size);
QString title(DeskPetSize size);
template <> QList<DeskPetSize> allCases<DeskPetSize>();

// A cat's bed.
enum class DeskNest { none, oat, lavender };
QString rawValue(DeskNest nest);
QString title(DeskNest nest);
template <> QList<DeskNest> allCases<DeskNest>();

// A cat's place in the family.
enum class DeskCatRole { independent, mother, kitten };
QString rawValue(DeskCatRole role);
QString title(DeskCatRole role);
template <> QList<DeskCatRole> allCases<DeskCatRole>();

// The closed range of allowed size percents.
struct DeskSizeRange {
    double lower;
    double upper;
};

// The global preferences, stored under "deskPreferences".
struct DeskPreferences {
    QString name = QStringLiteral("栗糯");
    DeskPetSize size = DeskPetSize::standard;
    std::optional<double> scalePercent;
    double volume = 0.8;
    bool hideInFullScreen = true;
    DeskNest nest = DeskNest::none;
    bool focusChime = false;

    static inline const QString key = QStringLiteral("deskPreferences");

    // `scalePercent` (else the size preset) clamped to 35...200, as a factor; 1.0 when not finite.
    double scaleFactor() const;

    // Strict: every key but "scalePercent" is required.
    static std::optional<DeskPreferences> fromJson(const QJsonValue& value);
    // Nothing when a number is not finite (JSON cannot hold it).
    std::optional<QJsonObject> toJson() const;

    bool operator==(const DeskPreferences&) const = default;
};

// One cat. The main cat has the fixed id `primaryID` and is always first in the list.
struct DeskCatProfile {
    QUuid id = QUuid::createUuid();
    QString name;
    double percent = 100;
    DeskCatRole role = DeskCatRole::independent;
    DeskNest nest = DeskNest::none;
    DeskAppearance look;
    std::optional<DeskCatVoice> voice;

    static constexpr QUuid primaryID{0x70c69a6c, 0xe73d, 0x4b38, 0xa9, 0x03, 0xea,
                                     0x68,       0x02,   0x25,   0x57, 0xd0};
    static constexpr int limit = 5;
    static inline const QString storageKey = QStringLiteral("deskCatProfiles");
    static constexpr DeskSizeRange sizes{35, 200};
    static constexpr int nameLimit = 16;

    // Not finite gives 100; otherwise clamped to `sizes`.
    static double clampSize(double percent);

    double factor() const;
    bool isPrimary() const { return id == primaryID; }
    // The trimmed name cut to 16 user-perceived characters; "栗糯" or "小猫" when empty.
    QString displayName() const;

    // Strict: every key but "voice" is required.
    static std::optional<DeskCatProfile> fromJson(const QJsonValue& value);
    std::optional<QJsonObject> toJson() const;
    // A JSON array of profiles; one rejected profile rejects the whole array.
    static std::optional<QList<DeskCatProfile>> listFromJson(const QJsonValue& value);
    static std::optional<QJsonArray> listToJson(const QList<DeskCatProfile>& cats);

    bool operator==(const DeskCatProfile&) const = default;
};

// The saved position of a companion window: the display key and the window
// origin as fractions of the display's free width and height.
struct DeskCatPlacement {
    QString display;
    double x = 0;
    double y = 0;

    static inline const QString storageKey = QStringLiteral("deskCatPlacements");

    static std::optional<DeskCatPlacement> fromJson(const QJsonValue& value);
    std::optional<QJsonObject> toJson() const;
    // The placements by cat id, as an object keyed by the upper-case id strings.
    static std::optional<QHash<QUuid, DeskCatPlacement>> dictionaryFromJson(const QJsonValue& value);
    static std::optional<QJsonObject> dictionaryToJson(const QHash<QUuid, DeskCatPlacement>& placements);

    bool operator==(const DeskCatPlacement&) const = default;
};

// The first `limit` user-perceived characters (grapheme clusters) of `text`.
QString firstCharacters(const QString& text, int limit);
