/*
 * Reads and writes the cat records as JSON in the preferences store, and brings the stored cats
 * into a consistent list. Loading goes through decodeStored, which hands parsed JSON to a caller's
 * decoder and reports whether it was accepted; saving goes through storeJson. The main cat lives
 * both in the cat list and in the preferences and appearance, so loading builds a fallback from
 * those two and then copies the chosen main cat back into them. They must therefore be loaded
 * before the cat profiles.
 */
#include "app/hub/MewlinController.h"

#include "platform/Log.h"
#include "platform/Preferences.h"

#include <QJsonDocument>

// An absent key returns false and leaves nothing behind. A present key with no data, malformed
// JSON or a decoder that refuses the value also returns false, but its original is kept first.
bool MewlinController::decodeStored(const QString& key, const std::function<bool(const QJsonValue&)>& decode)
{
    Preferences* defaults = services.defaults;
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
    // The defaults take over; keep the stored original before the next save replaces it.
    defaults->keepUnreadable(key);
    // Repeated failures on one key warn only once.
    if (!unreadableKeys.contains(key)) {
        unreadableKeys.insert(key);
        qCWarning(lcDesktop, "Stored %s could not be read; the original is kept as %s.unreadable",
                  qUtf8Printable(key), qUtf8Printable(key));
    }
    return false;
}

void MewlinController::storeJson(const QString& key, const QJsonValue& json)
{
    // A value that is neither array nor object is written as an empty object.
    const QJsonDocument doc = json.isArray() ? QJsonDocument(json.toArray()) : QJsonDocument(json.toObject());
    services.defaults->set(key, doc.toJson(QJsonDocument::Compact));
}

void MewlinController::loadCatProfiles()
{
    DeskCatProfile fallback;
    fallback.id = DeskCatProfile::primaryID;
    fallback.name = preferences.name;
    fallback.percent = preferences.scaleFactor() * 100;
    fallback.nest = preferences.nest;
    fallback.look = appearance;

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
    // The first primary record wins; with none stored, the fallback stands.
    for (const DeskCatProfile& cat : std::as_const(stored)) {
        if (cat.isPrimary()) {
            main = cat;
            break;
        }
    }
    normalize(main);

    QList<DeskCatProfile> cats{main};
    // Seeding with the primary ID keeps the main cat from being added twice.
    QSet<QUuid> seen{DeskCatProfile::primaryID};
    bool motherSeen = main.role == DeskCatRole::mother;
    for (DeskCatProfile cat : std::as_const(stored)) {
        if (cats.size() >= DeskCatProfile::limit)
            continue;
        if (seen.contains(cat.id))
            continue;
        seen.insert(cat.id);
        normalize(cat);
        // Only one mother remains: if the main cat is not one and two companions are, the first
        // keeps the role and the second becomes independent.
        if (cat.role == DeskCatRole::mother) {
            if (motherSeen)
                cat.role = DeskCatRole::independent;
            motherSeen = true;
        }
        cats.append(cat);
    }
    settings->setCats(cats);

    preferences.name = main.displayName();
    preferences.nest = main.nest;
    preferences.scalePercent = main.percent;
    appearance = main.look;

    decodeStored(DeskCatPlacement::storageKey, [this](const QJsonValue& value) {
        const auto stored = DeskCatPlacement::dictionaryFromJson(value);
        if (stored)
            placements = *stored;
        return stored.has_value();
    });
}

void MewlinController::saveCatProfiles()
{
    // If the list cannot be encoded, the earlier stored record stays.
    if (const auto cats = DeskCatProfile::listToJson(settings->cats()))
        storeJson(DeskCatProfile::storageKey, *cats);
    if (const auto stored = DeskCatPlacement::dictionaryToJson(placements))
        storeJson(DeskCatPlacement::storageKey, *stored);
    savePreferences();
    storeJson(DeskAppearance::key, appearance.toJson());
}

void MewlinController::savePreferences()
{
    if (const auto json = preferences.toJson())
        storeJson(DeskPreferences::key, *json);
}
