// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskCatGesture.h"
#include "pet/model/records/DeskRecordSupport.h"

// The voice, personality and legacy-breed tables of the cats, loaded once from
// "orvo-cat-options.json" in the Web resources. Empty tables when that fails.
struct DeskCatOptions {
    struct Voice {
        float rate = 1;
        bool operator==(const Voice&) const = default;
    };
    struct Personality {
        double activity = 1;
        QList<DeskCatGesture> gestures;
        bool operator==(const Personality&) const = default;
    };
    struct LegacyBreed {
        DeskStringMap look;
        DeskStringMap previousLook;
        QString light;
        QString iris;
        DeskStringMap fields;
        bool operator==(const LegacyBreed&) const = default;
    };
    // The sound sample prefix and speaking rate a voice resolves to.
    struct VoiceChoice {
        QString sample;
        float rate = 1;
        bool operator==(const VoiceChoice&) const = default;
    };

    QMap<QString, Voice> voices;
    QMap<QString, Personality> personalities;
    QMap<QString, LegacyBreed> legacyBreeds;

    // The tables of the Web resources, loaded on first use.
    static const DeskCatOptions& shared();
    static QString resourcePath();
    // The tables of the file at `path`; empty tables when it is missing or does not decode.
    static DeskCatOptions load(const QString& path);
    static std::optional<DeskCatOptions> fromJson(const QJsonValue& value);

    VoiceChoice voice(const std::optional<QString>& id, const std::optional<QString>& rate,
                      const QString& fallback = QStringLiteral("orvo")) const;
    std::optional<Personality> personality(const std::optional<DeskStringMap>& customization) const;
    DeskStringMap migrate(const DeskStringMap& values, const DeskStringMap& defaults) const;

    bool operator==(const DeskCatOptions&) const = default;
};
