// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/records/DeskCatOptions.h"

#include "platform/Files.h"

#include <QJsonDocument>

#include <algorithm>
#include <cfloat>

namespace {

// Loads the cat option tables from JSON and resolves a cat's stored strings against them. load()
// reads a bounded file and passes the parsed object to fromJson(), which is all or nothing: one
// bad entry discards all three tables. voice(), personality() and migrate() are const lookups that
// fall back to a default, or to nothing, when a name or number is unusable. shared() keeps one
// immutable instance for the process, so a failed load leaves it empty and is not retried.
constexpr qint64 kFileLimit = 4 * 1024 * 1024;

// A number in plain decimal notation (no surrounding white space), as a double.
std::optional<double> parseNumber(const QString& text)
{
    if (text.isEmpty() || text.trimmed() != text)
        return std::nullopt;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

// Tells a missing key from one stored as an empty string, which QMap::value() would merge.
// migrate() relies on this when it compares optionals.
std::optional<QString> value(const DeskStringMap& map, const QString& key)
{
    const auto it = map.constFind(key);
    return it == map.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

} // namespace

const DeskCatOptions& DeskCatOptions::shared()
{
    static const DeskCatOptions options = load(resourcePath());
    return options;
}

QString DeskCatOptions::resourcePath()
{
    return Files::webResources() + QStringLiteral("/orvo-cat-options.json");
}

DeskCatOptions DeskCatOptions::load(const QString& path)
{
    const auto bytes = Files::readBounded(path, kFileLimit);
    if (!bytes)
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return fromJson(doc.object()).value_or(DeskCatOptions());
}

std::optional<DeskCatOptions> DeskCatOptions::fromJson(const QJsonValue& value)
{
    DeskJsonReader r(value);
    const QJsonValue voices = r.value("voices");
    const QJsonValue personalities = r.value("personalities");
    const QJsonValue breeds = r.value("legacyBreeds");
    if (!r.ok() || !voices.isObject() || !personalities.isObject() || !breeds.isObject())
        return std::nullopt;

    DeskCatOptions options;
    const QJsonObject voiceTable = voices.toObject();
    for (auto it = voiceTable.begin(); it != voiceTable.end(); ++it) {
        DeskJsonReader v(it.value());
        const double rate = v.number("rate");
        // The range test comes before the narrowing below: 1e39 is a valid JSON number but does
        // not fit a float, so it rejects the tables.
        if (!v.ok() || (std::isfinite(rate) && std::abs(rate) > FLT_MAX))
            return std::nullopt;
        options.voices.insert(it.key(), Voice{float(rate)});
    }
    const QJsonObject personalityTable = personalities.toObject();
    for (auto it = personalityTable.begin(); it != personalityTable.end(); ++it) {
        DeskJsonReader p(it.value());
        Personality personality;
        personality.activity = p.number("activity");
        const QJsonValue gestures = p.value("gestures");
        if (!p.ok() || !gestures.isArray())
            return std::nullopt;
        for (const QJsonValue& name : gestures.toArray()) {
            // An unknown gesture name rejects everything here, whereas the custom list in
            // personality() just skips it.
            const auto gesture = name.isString() ? fromRaw<DeskCatGesture>(name.toString()) : std::nullopt;
            if (!gesture)
                return std::nullopt;
            personality.gestures.append(*gesture);
        }
        options.personalities.insert(it.key(), personality);
    }
    const QJsonObject breedTable = breeds.toObject();
    for (auto it = breedTable.begin(); it != breedTable.end(); ++it) {
        DeskJsonReader b(it.value());
        LegacyBreed breed;
        breed.look = b.stringMap("look");
        breed.previousLook = b.stringMap("previousLook");
        breed.light = b.string("light");
        breed.iris = b.string("iris");
        breed.fields = b.stringMap("fields");
        if (!b.ok())
            return std::nullopt;
        options.legacyBreeds.insert(it.key(), breed);
    }
    return options;
}

// The id is resolved first because the rate may depend on it: a usable `rate` text wins, then the
// table rate of the resolved sample, then 1. The clamp covers all three sources, so "2" gives 1.3,
// and "abc" with a table rate of 1.1 gives 1.1.
DeskCatOptions::VoiceChoice DeskCatOptions::voice(const std::optional<QString>& id,
                                                  const std::optional<QString>& rate,
                                                  const QString& fallback) const
{
    VoiceChoice choice;
    choice.sample = id && voices.contains(*id) ? *id : fallback;
    std::optional<float> given;
    if (rate) {
        if (const auto d = parseNumber(*rate); d && std::isfinite(float(*d)))
            given = float(*d);
    }
    const float r = given ? *given : voices.value(choice.sample, Voice{1}).rate;
    choice.rate = std::clamp(r, 0.75f, 1.3f);
    return choice;
}

// Gives nothing without a map, without a "personality" entry or for a name not in the table.
// "custom" is reserved: it is built from the map's own entries, and a table row of that name is
// not consulted.
std::optional<DeskCatOptions::Personality>
DeskCatOptions::personality(const std::optional<DeskStringMap>& customization) const
{
    if (!customization)
        return std::nullopt;
    const auto name = value(*customization, QStringLiteral("personality"));
    if (!name)
        return std::nullopt;
    if (*name != u"custom") {
        const auto it = personalities.constFind(*name);
        return it == personalities.constEnd() ? std::nullopt : std::optional<Personality>(*it);
    }
    Personality custom;
    double activity = 1.0;
    if (const auto text = value(*customization, QStringLiteral("personalityActivity"))) {
        if (const auto d = parseNumber(*text); d && std::isfinite(*d))
            activity = *d;
    }
    // A text of "3" becomes 1.6 and "0.1" becomes 0.45; a missing or unparsable one stays at 1.0.
    // Table personalities are returned above without this clamp.
    custom.activity = std::clamp(activity, 0.45, 1.6);
    if (const auto text = value(*customization, QStringLiteral("personalityGestures"))) {
        // Pieces are matched exactly and not trimmed, so "sit, play" yields only sit. Order and
        // duplicates are kept.
        for (const QString& piece : text->split(u',', Qt::SkipEmptyParts)) {
            if (const auto gesture = fromRaw<DeskCatGesture>(piece))
                custom.gestures.append(*gesture);
        }
    }
    return custom;
}

// Replaces a stored breed name by explicit values. The order matters: outdated look values are
// updated first, then missing fields are filled, and only then are the light and eye colours
// derived from the result. An unknown breed just loses its two breed keys; a map without a breed
// comes back as it is.
DeskStringMap DeskCatOptions::migrate(const DeskStringMap& values, const DeskStringMap& defaults) const
{
    const QString breedName = values.value(QStringLiteral("breed"));
    if (breedName.isEmpty())
        return values;
    DeskStringMap result = values;
    result.remove(QStringLiteral("breed"));
    result.remove(QStringLiteral("breedRevision"));
    const auto found = legacyBreeds.constFind(breedName);
    if (found == legacyBreeds.constEnd())
        return result;
    const LegacyBreed& breed = *found;

    // Only revision "2" skips the update; a missing or different revision counts as old. Keys of
    // both looks are visited, since a key may have been added or dropped between them.
    if (values.value(QStringLiteral("breedRevision")) != u"2") {
        QStringList keys = breed.previousLook.keys() + breed.look.keys();
        keys.removeDuplicates();
        for (const QString& key : keys) {
            const auto current = value(result, key) ? value(result, key) : value(defaults, key);
            const auto previous =
                value(breed.previousLook, key) ? value(breed.previousLook, key) : value(defaults, key);
            // Both sides fall back to the defaults, so a value is replaced only where it equals
            // what the previous look gave. With a previous "eyes" of "green", a stored "green"
            // takes the new look's value, while a stored "blue" is kept as a choice of its own.
            if (current != previous)
                continue;
            if (const auto now = value(breed.look, key))
                result.insert(key, *now);
            else
                result.remove(key);
        }
    }

    // Fills gaps only, so stored values and those just set from the look survive.
    for (auto it = breed.fields.begin(); it != breed.fields.end(); ++it) {
        if (!result.contains(it.key()))
            result.insert(it.key(), it.value());
    }

    if (value(result, QStringLiteral("baseColor")) == value(breed.look, QStringLiteral("baseColor")) &&
        !result.contains(QStringLiteral("lightColor")))
        result.insert(QStringLiteral("lightColor"), breed.light);

    const auto breedEyes = value(breed.look, QStringLiteral("eyes"));
    // An eye without its own colour uses "eyes", where "odd" means ice on the left and amber on
    // the right. With "eyes" at "odd" and a breed whose eyes are "ice", the left eye gets the
    // breed's iris and the right one is left untouched.
    for (const auto& [key, odd] : {std::pair{QStringLiteral("leftEye"), QStringLiteral("ice")},
                                   std::pair{QStringLiteral("rightEye"), QStringLiteral("amber")}}) {
        std::optional<QString> colour = value(result, key);
        if (!colour || colour->isEmpty()) {
            colour = value(result, QStringLiteral("eyes"));
            if (colour == QStringLiteral("odd"))
                colour = odd;
        }
        if (colour == breedEyes)
            result.insert(key, breed.iris);
    }
    return result;
}
