#pragma once

#include "app/model/records/DeskAppearance.h"
#include "app/model/records/DeskCatRecords.h"

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QSet>

#include <functional>

class DeskSettingsModel;
class Preferences;

// The cat records: the live cat list (the settings model's), the main cat's preferences and look, the
// companions' placements, and reading and writing them.
class CatRecordStore : public QObject {
    Q_OBJECT
public:
    // The records are kept in `defaults`.
    explicit CatRecordStore(Preferences* defaults, QObject* parent = nullptr);

    // The settings model; its `cats` is the live cat list, main cat first.
    DeskSettingsModel* settings() const { return model; }
    const DeskPreferences& preferences() const { return prefs; }
    void setPreferences(const DeskPreferences& preferences) { prefs = preferences; }
    // The main cat's look.
    const DeskAppearance& appearance() const { return look; }
    void setAppearance(const DeskAppearance& appearance) { look = appearance; }
    // Saved positions of the companions by cat id.
    const QHash<QUuid, DeskCatPlacement>& placements() const { return places; }
    void setPlacement(const QUuid& cat, const DeskCatPlacement& placement) { places.insert(cat, placement); }
    void removePlacement(const QUuid& cat) { places.remove(cat); }

    // "deskPreferences" and "deskAppearance"; a record that does not decode leaves the defaults.
    void loadPreferences();
    void loadCatProfiles();
    void saveCatProfiles();
    void savePreferences();
    // Hands the JSON stored as data under `key` to `decode`, which answers whether it accepted it. False
    // when the key is missing. A stored value that cannot be decoded is kept under "<key>.unreadable"
    // before anything writes the key again, and logged once by the store.
    bool decodeStored(const QString& key, const std::function<bool(const QJsonValue&)>& decode);
    // Stores `json` as data under `key`.
    void storeJson(const QString& key, const QJsonValue& json);

private:
    Preferences* defaults;
    DeskSettingsModel* const model;
    DeskPreferences prefs;
    DeskAppearance look;
    QHash<QUuid, DeskCatPlacement> places;
};
