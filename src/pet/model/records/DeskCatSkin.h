// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"

#include <QByteArray>

// An exported cat look: the studio's page values with a preview and an identity.
struct DeskCatSkin {
    QString format;
    QString model;
    qint64 surfaceVersion = 0;
    QString id;
    DeskStringMap look;
    QString thumbnail;

    // The largest serialized look: a file to import, or an object re-serialized by read().
    static constexpr qint64 dataLimit = 3'200'000;
    static constexpr int lookEntryLimit = 98;
    static constexpr int keyLimit = 32;
    static constexpr int thumbnailLimit = 200'000;
    // The largest value in bytes for a key of `look`.
    static int valueLimit(const QString& key);

    static inline const QString fileExtension = QStringLiteral(".orvo-skin.json");

    // The skin in `value` when it is an object that decodes and passes isSupported.
    static std::optional<DeskCatSkin> read(const QJsonValue& value);
    // Reads a look file of at most dataLimit bytes.
    static std::optional<DeskCatSkin> readFile(const QString& path);

    // Strict: all six keys with their types.
    static std::optional<DeskCatSkin> fromJson(const QJsonValue& value);
    QJsonObject json() const;
    // The compact file form ("/" unescaped).
    QByteArray encoded() const;

    bool isSupported() const;

    // The file name for exporting `look`: its "name" trimmed, "/" made "／",
    // "栗糯" when empty, with the look-file extension.
    static QString exportFileName(const DeskStringMap& look);

    bool operator==(const DeskCatSkin&) const = default;
};
