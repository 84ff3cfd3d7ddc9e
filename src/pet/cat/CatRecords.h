// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskAppearance.h"
#include "pet/model/records/DeskCatRecords.h"

#include <QHash>
#include <QJsonValue>
#include <QUuid>

#include <functional>

class DeskSettingsModel;

// The cat records as the areas read and write them: the live cat list (the settings model's), the main
// cat's preferences and look, the companions' placements. `CatRecordStore` keeps them.
class CatRecords {
public:
    // The settings model; its `cats` is the live cat list, main cat first.
    virtual DeskSettingsModel* settings() const = 0;
    virtual const DeskPreferences& preferences() const = 0;
    // The main cat's look.
    virtual const DeskAppearance& appearance() const = 0;
    // Saved positions of the companions by cat id.
    virtual const QHash<QUuid, DeskCatPlacement>& placements() const = 0;
    virtual void setPlacement(const QUuid& cat, const DeskCatPlacement& placement) = 0;
    virtual void removePlacement(const QUuid& cat) = 0;
    virtual void saveCatProfiles() = 0;
    // Hands the JSON stored as data under `key` to `decode`, which answers whether it accepted it. False
    // when the key is missing. A stored value that cannot be decoded is kept under "<key>.unreadable"
    // before anything writes the key again, and logged once by the store.
    virtual bool decodeStored(const QString& key, const std::function<bool(const QJsonValue&)>& decode) = 0;
    // Stores `json` as data under `key`.
    virtual void storeJson(const QString& key, const QJsonValue& json) = 0;

protected:
    ~CatRecords() = default;
};
