// SPDX-License-Identifier: GPL-3.0-or-later
// The cat records: reading and writing the cat list, the main cat's preferences and look, and placements.
#include "app/hub/CatRecordStore.h"

#include "settings/views/DeskSettingsModel.h"

#include "platform/JsonBytes.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

#include <QJsonDocument>

// Keeps the cat list, the main cat's preferences and look, and the placements in memory, and moves
// them to and from JSON in the preference store. loadPreferences has to run before
// loadCatProfiles, which builds a stand-by main cat from the loaded preferences and look and
// afterwards writes the chosen main cat back into both.
CatRecordStore::CatRecordStore(Preferences* defaults, QObject* parent)
    : QObject(parent), defaults(defaults), model(new DeskSettingsModel(this))
{
}

// Each lambda assigns only after a complete decode, so the two values fail independently: an
// unreadable look does not cost the preferences.
void CatRecordStore::loadPreferences()
{
    // On any failure the old value stays (and the stored bytes are kept).
    decodeStored(DeskPreferences::key, [this](const QJsonValue& v) {
        const auto decoded = DeskPreferences::fromJson(v);
        if (decoded)
            prefs = *decoded;
        return decoded.has_value();
    });
    decodeStored(DeskAppearance::key, [this](const QJsonValue& v) {
        const auto decoded = DeskAppearance::fromJson(v);
        if (decoded)
            look = *decoded;
        return decoded.has_value();
    });
}

// Returns true only when decode accepted the value. A missing key is simply false, while bytes
// that do not parse, or that decode refuses, are also set aside through keepUnreadable.
bool CatRecordStore::decodeStored(const QString& key, const std::function<bool(const QJsonValue&)>& decode)
{
    if (!defaults || !defaults->contains(key))
        return false;
    if (const auto data = defaults->data(key)) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(*data, &error);
        if (error.error == QJsonParseError::NoError) {
            const QJsonValue value = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
            if (decode(value))
                return true;
        }
    }
    // The defaults take over; the store keeps the stored original (and says so once) before the next save
    // replaces it.
    defaults->keepUnreadable(key);
    return false;
}

void CatRecordStore::storeJson(const QString& key, const QJsonValue& json)
{
    // A JSON document holds an array or an object at its top, so callers pass one of these; a bare
    // number would be written as an empty object.
    const QJsonDocument doc = json.isArray() ? QJsonDocument(json.toArray()) : QJsonDocument(json.toObject());
    defaults->set(key, JsonBytes::write(doc, QJsonDocument::Compact));
}

void CatRecordStore::loadCatProfiles()
{
    // Used when the stored list has no primary cat, as on a first start. The factor becomes a
    // percentage, so 1.25 gives 125.
    DeskCatProfile fallback;
    fallback.id = DeskCatProfile::primaryID;
    fallback.name = prefs.name;
    fallback.percent = prefs.scaleFactor() * 100;
    fallback.nest = prefs.nest;
    fallback.look = look;

    QList<DeskCatProfile> stored;
    decodeStored(DeskCatProfile::storageKey, [&stored](const QJsonValue& value) {
        const auto cats = DeskCatProfile::listFromJson(value);
        if (cats)
            stored = *cats;
        return cats.has_value();
    });

    const auto normalize = [](DeskCatProfile& cat) {
        cat.look.migrateLegacyLook();
        cat.percent = DeskCatProfile::clampSize(cat.percent);
    };

    DeskCatProfile main = fallback;
    for (const DeskCatProfile& cat : std::as_const(stored)) {
        if (cat.isPrimary()) {
            main = cat;
            break;
        }
    }
    normalize(main);

    QList<DeskCatProfile> cats{main};
    // The main cat goes first and its id is already seen, so its own entry, a second primary with
    // that id and any repeated id are skipped below.
    QSet<QUuid> seen{main.id};
    bool motherSeen = main.role == DeskCatRole::mother;
    for (DeskCatProfile cat : std::as_const(stored)) {
        // The main cat counts towards the limit, and further entries are dropped in stored order.
        if (cats.size() >= DeskCatProfile::limit)
            continue;
        if (seen.contains(cat.id))
            continue;
        seen.insert(cat.id);
        normalize(cat);
        if (cat.role == DeskCatRole::mother) {
            // At most one cat stays the mother, and the main cat has precedence. With an
            // independent main cat and two stored mothers, the first keeps the role and the second
            // becomes independent.
            if (motherSeen)
                cat.role = DeskCatRole::independent;
            motherSeen = true;
        }
        cats.append(cat);
    }
    model->setCats(cats);

    // The main cat is held twice, in the list and in the preferences and look; the normalized
    // record wins, so both agree after loading.
    prefs.name = main.displayName();
    prefs.nest = main.nest;
    prefs.scalePercent = main.percent;
    look = main.look;

    decodeStored(DeskCatPlacement::storageKey, [this](const QJsonValue& value) {
        const auto stored = DeskCatPlacement::dictionaryFromJson(value);
        if (stored)
            places = *stored;
        return stored.has_value();
    });
}

void CatRecordStore::saveCatProfiles()
{
    // A conversion that yields nothing leaves the stored value as it is.
    if (const auto cats = DeskCatProfile::listToJson(model->cats()))
        storeJson(DeskCatProfile::storageKey, *cats);
    if (const auto stored = DeskCatPlacement::dictionaryToJson(places))
        storeJson(DeskCatPlacement::storageKey, *stored);
    savePreferences();
    storeJson(DeskAppearance::key, look.toJson());
    // A saved cat is on disk now, not a second later with the next preference write.
    if (defaults)
        defaults->flush();
}

void CatRecordStore::savePreferences()
{
    if (const auto json = prefs.toJson())
        storeJson(DeskPreferences::key, *json);
}
