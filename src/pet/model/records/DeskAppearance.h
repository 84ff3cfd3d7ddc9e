// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskCatOptions.h"
#include "pet/model/records/DeskCatSkin.h"
#include "pet/model/records/DeskRecordSupport.h"

// A companion's voice; handed out in case order so that no two cats share one.
enum class DeskCatVoice { kitten, clear, soft, husky };
QString rawValue(DeskCatVoice voice);
template <> QList<DeskCatVoice> allCases<DeskCatVoice>();

// A cat's look. The pages receive it as flat string values (payload) and
// edits come back the same way (applyValues).
struct DeskAppearance {
    QString eyes = QStringLiteral("amber");
    QString fur = QStringLiteral("black");
    QString accessory = QStringLiteral("none");
    QString cursor = QStringLiteral("system");
    std::optional<QString> pattern;
    std::optional<QString> baseColor;
    std::optional<bool> whitePaws;
    std::optional<bool> whiteBib;
    std::optional<QString> tailTip;
    std::optional<QString> build;
    std::optional<QString> coatLength;
    std::optional<QString> tailLoft;
    std::optional<QString> collar;
    std::optional<bool> tag;
    std::optional<DeskStringMap> customization;
    std::optional<QString> skinID;
    std::optional<QString> breed;

    static inline const QString key = QStringLiteral("deskAppearance");

    // The page values that never land in `customization`.
    static const QStringList& reservedKeys();
    // The page values of a default look for an empty name, with "fur" "blue".
    static DeskStringMap legacyDefaults();

    DeskStringMap payload(const QString& name) const;
    void applyValues(const DeskStringMap& values);
    void migrateLegacyLook(const DeskCatOptions& options = DeskCatOptions::shared());
    void applySkin(const DeskCatSkin& skin, const DeskCatOptions& options = DeskCatOptions::shared());
    DeskCatOptions::VoiceChoice voice(std::optional<DeskCatVoice> fallback,
                                      const DeskCatOptions& options = DeskCatOptions::shared()) const;

    // Strict: "eyes", "fur", "accessory" and "cursor" are required.
    static std::optional<DeskAppearance> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const DeskAppearance&) const = default;
};
