// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/cat/CatRecords.h"

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QSet>

#include <functional>

class DeskSettingsModel;
class Preferences;

// The cat records: the live cat list (the settings model's), the main cat's preferences and look, the
// companions' placements, and reading and writing them.
class CatRecordStore : public QObject, public CatRecords {
    Q_OBJECT
public:
    // The records are kept in `defaults`.
    explicit CatRecordStore(Preferences* defaults, QObject* parent = nullptr);

    DeskSettingsModel* settings() const override { return model; }
    const DeskPreferences& preferences() const override { return prefs; }
    void setPreferences(const DeskPreferences& preferences) { prefs = preferences; }
    const DeskAppearance& appearance() const override { return look; }
    void setAppearance(const DeskAppearance& appearance) { look = appearance; }
    const QHash<QUuid, DeskCatPlacement>& placements() const override { return places; }
    void setPlacement(const QUuid& cat, const DeskCatPlacement& placement) override
    {
        places.insert(cat, placement);
    }
    void removePlacement(const QUuid& cat) override { places.remove(cat); }

    // "deskPreferences" and "deskAppearance"; a record that does not decode leaves the defaults.
    void loadPreferences();
    void loadCatProfiles();
    void saveCatProfiles() override;
    void savePreferences();
    bool decodeStored(const QString& key, const std::function<bool(const QJsonValue&)>& decode) override;
    void storeJson(const QString& key, const QJsonValue& json) override;

private:
    Preferences* defaults;
    DeskSettingsModel* const model;
    DeskPreferences prefs;
    DeskAppearance look;
    QHash<QUuid, DeskCatPlacement> places;
};
