// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/records/DeskAppearance.h"

namespace {

// Converts a cat's look between its fields, the flat string values of the pages and JSON. payload
// spells out defaults for unset fields, and applyValues turns those defaults back into unset ones,
// so both must agree on each default. Skins and looks with a breed pass through
// DeskCatOptions::migrate and then applyValues. Keys without a field of their own travel in
// customization.
const QString kOn = QStringLiteral("on");

// The value under `key` unless it is missing or equals `absent`.
std::optional<QString> valueUnless(const DeskStringMap& values, const QString& key, const QString& absent)
{
    // A missing value and a spelled-out default both give none, so that the two looks compare
    // equal.
    const auto it = values.constFind(key);
    if (it == values.constEnd() || *it == absent)
        return std::nullopt;
    return *it;
}

// Yields true or none, not false: payload writes false and unset alike as an empty string, which
// cannot be told apart on the way back.
std::optional<bool> onOrAbsent(const DeskStringMap& values, const QString& key)
{
    return values.value(key) == kOn ? std::optional<bool>(true) : std::nullopt;
}

} // namespace

QString rawValue(DeskCatVoice voice)
{
    // Without a default label the compiler can warn when a new voice has no name here.
    switch (voice) {
    case DeskCatVoice::kitten:
        return QStringLiteral("kitten");
    case DeskCatVoice::clear:
        return QStringLiteral("clear");
    case DeskCatVoice::soft:
        return QStringLiteral("soft");
    case DeskCatVoice::husky:
        return QStringLiteral("husky");
    }
    return {};
}

// Must list the voices in the order of the enum, and a new voice has to be added by hand.
template <> QList<DeskCatVoice> allCases<DeskCatVoice>()
{
    return {DeskCatVoice::kitten, DeskCatVoice::clear, DeskCatVoice::soft, DeskCatVoice::husky};
}

// Holds the keys payload writes from fields, plus "breedRevision". A key added to payload but not
// here would be copied into customization by applyValues.
const QStringList& DeskAppearance::reservedKeys()
{
    static const QStringList keys{
        QStringLiteral("name"),      QStringLiteral("eyes"),       QStringLiteral("fur"),
        QStringLiteral("accessory"), QStringLiteral("pattern"),    QStringLiteral("baseColor"),
        QStringLiteral("whitePaws"), QStringLiteral("whiteBib"),   QStringLiteral("tailTip"),
        QStringLiteral("build"),     QStringLiteral("coatLength"), QStringLiteral("tailLoft"),
        QStringLiteral("collar"),    QStringLiteral("nameplate"),  QStringLiteral("cursor"),
        QStringLiteral("tag"),       QStringLiteral("breed"),      QStringLiteral("breedRevision"),
    };
    return keys;
}

DeskStringMap DeskAppearance::legacyDefaults()
{
    // Starts from the payload of a fresh look, so a default changed there changes here as well;
    // insert then replaces the "black" fur.
    DeskStringMap values = DeskAppearance().payload(QString());
    values.insert(QStringLiteral("fur"), QStringLiteral("blue"));
    return values;
}

DeskStringMap DeskAppearance::payload(const QString& name) const
{
    // The tag goes out twice: as the text to show and as the "nameplate" flag. applyValues reads
    // the flag, because a tagged cat with an empty name sends an empty "tag".
    const bool tagged = tag.value_or(false);
    DeskStringMap values{
        {QStringLiteral("name"), name},
        {QStringLiteral("eyes"), eyes},
        {QStringLiteral("fur"), fur},
        {QStringLiteral("accessory"), accessory},
        {QStringLiteral("cursor"), cursor},
        {QStringLiteral("pattern"), pattern.value_or(QStringLiteral("preset"))},
        {QStringLiteral("baseColor"), baseColor.value_or(QString())},
        {QStringLiteral("whitePaws"), whitePaws.value_or(false) ? kOn : QString()},
        {QStringLiteral("whiteBib"), whiteBib.value_or(false) ? kOn : QString()},
        {QStringLiteral("tailTip"), tailTip.value_or(QStringLiteral("none"))},
        {QStringLiteral("build"), build.value_or(QStringLiteral("normal"))},
        {QStringLiteral("coatLength"), coatLength.value_or(QStringLiteral("normal"))},
        {QStringLiteral("tailLoft"), tailLoft.value_or(QStringLiteral("normal"))},
        {QStringLiteral("collar"), collar.value_or(QStringLiteral("none"))},
        {QStringLiteral("tag"), tagged ? name : QString()},
        {QStringLiteral("nameplate"), tagged ? kOn : QString()},
    };
    if (breed)
        values.insert(QStringLiteral("breed"), *breed);
    if (customization) {
        // Fields win over customization: an extra entry named "fur", which fromJson would accept,
        // does not replace the real fur.
        for (auto it = customization->begin(); it != customization->end(); ++it) {
            if (!values.contains(it.key()))
                values.insert(it.key(), it.value());
        }
    }
    return values;
}

// Replaces the look instead of merging into it: a key missing from the values resets its field to
// the default, so callers pass a complete set. The cursor and skinID are left as they were.
void DeskAppearance::applyValues(const DeskStringMap& values)
{
    eyes = values.value(QStringLiteral("eyes"), QStringLiteral("amber"));
    fur = values.value(QStringLiteral("fur"), QStringLiteral("black"));
    accessory = values.value(QStringLiteral("accessory"), QStringLiteral("none"));
    pattern = valueUnless(values, QStringLiteral("pattern"), QStringLiteral("preset"));
    baseColor = valueUnless(values, QStringLiteral("baseColor"), QString());
    whitePaws = onOrAbsent(values, QStringLiteral("whitePaws"));
    whiteBib = onOrAbsent(values, QStringLiteral("whiteBib"));
    tailTip = valueUnless(values, QStringLiteral("tailTip"), QStringLiteral("none"));
    build = valueUnless(values, QStringLiteral("build"), QStringLiteral("normal"));
    coatLength = valueUnless(values, QStringLiteral("coatLength"), QStringLiteral("normal"));
    tailLoft = valueUnless(values, QStringLiteral("tailLoft"), QStringLiteral("normal"));
    collar = valueUnless(values, QStringLiteral("collar"), QStringLiteral("none"));
    tag = onOrAbsent(values, QStringLiteral("nameplate"));

    // Gathers what has no field, such as "voice" and "voiceRate", which voice() later looks up in
    // customization.
    DeskStringMap rest;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (reservedKeys().contains(it.key()))
            continue;
        // "none" is the same as having no profession, so it is not kept as an extra.
        if (it.key() == u"profession" && it.value() == u"none")
            continue;
        rest.insert(it.key(), it.value());
    }
    // An empty map becomes none, so that a look without extras equals a fresh one and toJson
    // writes no "customization" key.
    customization = rest.isEmpty() ? std::nullopt : std::optional<DeskStringMap>(rest);
    // The values now describe the whole look. Clearing the breed also makes a second
    // migrateLegacyLook return at once.
    breed.reset();
}

void DeskAppearance::migrateLegacyLook(const DeskCatOptions& options)
{
    if (!breed)
        return;
    // The empty name does no harm, since applyValues ignores "name" and restores the tag from
    // "nameplate". The payload is built before any field changes.
    applyValues(options.migrate(payload(QString()), legacyDefaults()));
}

void DeskAppearance::applySkin(const DeskCatSkin& skin, const DeskCatOptions& options)
{
    applyValues(options.migrate(skin.look, legacyDefaults()));
    // Set here because applyValues does not touch it; the id would otherwise still be that of the
    // previous skin.
    skinID = skin.id;
}

DeskCatOptions::VoiceChoice DeskAppearance::voice(std::optional<DeskCatVoice> fallback,
                                                  const DeskCatOptions& options) const
{
    // Both stay none unless customization names them, which leaves the choice to options.voice
    // with the fallback's name, or "orvo" when there is no fallback.
    std::optional<QString> id;
    std::optional<QString> rate;
    if (customization) {
        if (const auto it = customization->constFind(QStringLiteral("voice"));
            it != customization->constEnd())
            id = *it;
        if (const auto it = customization->constFind(QStringLiteral("voiceRate"));
            it != customization->constEnd())
            rate = *it;
    }
    return options.voice(id, rate, fallback ? rawValue(*fallback) : QStringLiteral("orvo"));
}

std::optional<DeskAppearance> DeskAppearance::fromJson(const QJsonValue& value)
{
    DeskJsonReader r(value);
    DeskAppearance look;
    look.eyes = r.string("eyes");
    look.fur = r.string("fur");
    look.accessory = r.string("accessory");
    look.cursor = r.string("cursor");
    look.pattern = r.optionalString("pattern");
    look.baseColor = r.optionalString("baseColor");
    look.whitePaws = r.optionalBoolean("whitePaws");
    look.whiteBib = r.optionalBoolean("whiteBib");
    look.tailTip = r.optionalString("tailTip");
    look.build = r.optionalString("build");
    look.coatLength = r.optionalString("coatLength");
    look.tailLoft = r.optionalString("tailLoft");
    look.collar = r.optionalString("collar");
    look.tag = r.optionalBoolean("tag");
    look.customization = r.optionalStringMap("customization");
    look.skinID = r.optionalString("skinID");
    look.breed = r.optionalString("breed");
    // Asked once after the last read, so that a look with some bad field is dropped as a whole and
    // not returned half filled.
    if (!r.ok())
        return std::nullopt;
    return look;
}

QJsonObject DeskAppearance::toJson() const
{
    QJsonObject o{
        {QStringLiteral("eyes"), eyes},
        {QStringLiteral("fur"), fur},
        {QStringLiteral("accessory"), accessory},
        {QStringLiteral("cursor"), cursor},
    };
    // Generic because the fields are optional strings and optional booleans. An unset field leaves
    // no key, while a boolean that is set to false is written as false.
    const auto put = [&o](const char* key, const auto& field) {
        if (field)
            o.insert(QLatin1String(key), *field);
    };
    put("pattern", pattern);
    put("baseColor", baseColor);
    put("whitePaws", whitePaws);
    put("whiteBib", whiteBib);
    put("tailTip", tailTip);
    put("build", build);
    put("coatLength", coatLength);
    put("tailLoft", tailLoft);
    put("collar", collar);
    put("tag", tag);
    // Kept apart from put because the map has to be turned into a JSON object first.
    if (customization)
        o.insert(QStringLiteral("customization"), stringMapJson(*customization));
    put("skinID", skinID);
    put("breed", breed);
    return o;
}
