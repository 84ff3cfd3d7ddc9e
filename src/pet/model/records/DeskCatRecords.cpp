// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/records/DeskCatRecords.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Converts cat preferences, profiles and window placements to and from JSON, along with the raw
// values and titles of their enums. Each record's fromJson() reads its fields through one
// DeskJsonReader, whose failure flag sticks, and tests it once at the end; decodeEnum() feeds
// unknown enum strings into that flag. A record therefore decodes whole or not at all, and the
// list and dictionary forms extend this to their elements. In the other direction a non-finite
// number yields nothing, while the size getters treat one as 100 percent.
template <typename E> std::optional<E> decodeEnum(DeskJsonReader& reader, const char* key)
{
    const QString raw = reader.string(key);
    const auto value = fromRaw<E>(raw);
    if (!value)
        reader.fail();
    return value;
}

} // namespace

// --- Enumerations

int rawValue(DeskPetSize size)
{
    return int(size);
}

// The floating-point divisor keeps the fraction: compact, with raw value 70, gives 0.7.
double factor(DeskPetSize size)
{
    return rawValue(size) / 100.0;
}

QString title(DeskPetSize size)
{
    return QString::number(rawValue(size)) + u'%';
}

// fromRaw() searches only this list, so a preset left out here could be written but not read back.
template <> QList<DeskPetSize> allCases<DeskPetSize>()
{
    return {DeskPetSize::compact, DeskPetSize::small, DeskPetSize::standard, DeskPetSize::large,
            DeskPetSize::extraLarge};
}

// These strings are the stored form, matched case-sensitively on reading; renaming one makes
// existing records that hold it fail to decode.
QString rawValue(DeskNest nest)
{
    switch (nest) {
    case DeskNest::none:
        return QStringLiteral("none");
    case DeskNest::oat:
        return QStringLiteral("oat");
    case DeskNest::lavender:
        return QStringLiteral("lavender");
    }
    return {};
}

// Display text, apart from rawValue(): decoding does not look at it, so it can change without
// touching stored records.
QString title(DeskNest nest)
{
    switch (nest) {
    case DeskNest::none:
        return QStringLiteral("收起");
    case DeskNest::oat:
        return QStringLiteral("燕麦色");
    case DeskNest::lavender:
        return QStringLiteral("薰衣草紫");
    }
    return {};
}

template <> QList<DeskNest> allCases<DeskNest>()
{
    return {DeskNest::none, DeskNest::oat, DeskNest::lavender};
}

// Stored under "role" by DeskCatProfile and read back by exact match, so these strings must stay
// stable too.
QString rawValue(DeskCatRole role)
{
    switch (role) {
    case DeskCatRole::independent:
        return QStringLiteral("independent");
    case DeskCatRole::mother:
        return QStringLiteral("mother");
    case DeskCatRole::kitten:
        return QStringLiteral("kitten");
    }
    return {};
}

QString title(DeskCatRole role)
{
    switch (role) {
    case DeskCatRole::independent:
        return QStringLiteral("独立猫咪");
    case DeskCatRole::mother:
        return QStringLiteral("猫妈妈");
    case DeskCatRole::kitten:
        return QStringLiteral("小崽崽");
    }
    return {};
}

template <> QList<DeskCatRole> allCases<DeskCatRole>()
{
    return {DeskCatRole::independent, DeskCatRole::mother, DeskCatRole::kitten};
}

// --- DeskPreferences

double DeskPreferences::scaleFactor() const
{
    // A set `scalePercent` wins over the preset even when it is not finite. 250 gives 2.0, and an
    // unset one with the large preset gives 1.2.
    const double percent = scalePercent ? *scalePercent : double(rawValue(size));
    // Has to come before the clamp, because NaN compares false with both bounds and would pass
    // through it.
    if (!std::isfinite(percent))
        return 1.0;
    return std::clamp(percent, DeskCatProfile::sizes.lower, DeskCatProfile::sizes.upper) / 100.0;
}

std::optional<DeskPreferences> DeskPreferences::fromJson(const QJsonValue& value)
{
    DeskJsonReader r(value);
    DeskPreferences p;
    p.name = r.string("name");
    // The size is stored as its percent, so 85 decodes but 90 matches no preset and rejects the
    // record. A failed integer() returns 0, which matches none either.
    const auto size = fromRaw<DeskPetSize>(r.integer("size"));
    p.scalePercent = r.optionalNumber("scalePercent");
    p.volume = r.number("volume");
    p.hideInFullScreen = r.boolean("hideInFullScreen");
    const auto nest = decodeEnum<DeskNest>(r, "nest");
    p.focusChime = r.boolean("focusChime");
    if (!r.ok() || !size || !nest)
        return std::nullopt;
    // `size` and `nest` may be dereferenced only after the check above.
    p.size = *size;
    p.nest = *nest;
    return p;
}

std::optional<QJsonObject> DeskPreferences::toJson() const
{
    if (!std::isfinite(volume) || (scalePercent && !std::isfinite(*scalePercent)))
        return std::nullopt;
    QJsonObject o{
        {QStringLiteral("name"), name},           {QStringLiteral("size"), rawValue(size)},
        {QStringLiteral("volume"), volume},       {QStringLiteral("hideInFullScreen"), hideInFullScreen},
        {QStringLiteral("nest"), rawValue(nest)}, {QStringLiteral("focusChime"), focusChime},
    };
    // An unset percent is left out rather than written as null, so the preset applies again after
    // reading.
    if (scalePercent)
        o.insert(QStringLiteral("scalePercent"), *scalePercent);
    return o;
}

// --- DeskCatProfile

double DeskCatProfile::clampSize(double percent)
{
    if (!std::isfinite(percent))
        return 100;
    return std::clamp(percent, sizes.lower, sizes.upper);
}

// Clamps again because `percent` is a plain field that fromJson() fills unchecked: a stored 10
// gives 0.35.
double DeskCatProfile::factor() const
{
    if (!std::isfinite(percent))
        return 1.0;
    return std::clamp(percent, sizes.lower, sizes.upper) / 100.0;
}

// `name` itself stays as stored, with its spaces and full length. A name of spaces only counts as
// empty.
QString DeskCatProfile::displayName() const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return isPrimary() ? QStringLiteral("栗糯") : QStringLiteral("小猫");
    return firstCharacters(trimmed, nameLimit);
}

std::optional<DeskCatProfile> DeskCatProfile::fromJson(const QJsonValue& value)
{
    DeskJsonReader r(value);
    DeskCatProfile cat;
    const auto id = uuidFromString(r.string("id"));
    cat.name = r.string("name");
    cat.percent = r.number("percent");
    const auto role = decodeEnum<DeskCatRole>(r, "role");
    const auto nest = decodeEnum<DeskNest>(r, "nest");
    const auto look = DeskAppearance::fromJson(r.value("look"));
    const auto voice = r.optionalString("voice");
    const auto voiceCase = voice ? fromRaw<DeskCatVoice>(*voice) : std::nullopt;
    // An absent voice is accepted, but one that is present and matches no case rejects the
    // profile; `voiceCase` alone could not tell the two apart.
    if (!r.ok() || !id || !role || !nest || !look || (voice && !voiceCase))
        return std::nullopt;
    cat.id = *id;
    cat.role = *role;
    cat.nest = *nest;
    cat.look = *look;
    cat.voice = voiceCase;
    return cat;
}

std::optional<QJsonObject> DeskCatProfile::toJson() const
{
    // `percent` is the only number written directly here, and JSON has no form for NaN or
    // infinity.
    if (!std::isfinite(percent))
        return std::nullopt;
    QJsonObject o{
        {QStringLiteral("id"), uuidString(id)},   {QStringLiteral("name"), name},
        {QStringLiteral("percent"), percent},     {QStringLiteral("role"), rawValue(role)},
        {QStringLiteral("nest"), rawValue(nest)}, {QStringLiteral("look"), look.toJson()},
    };
    if (voice)
        o.insert(QStringLiteral("voice"), rawValue(*voice));
    return o;
}

// Keeps the array's order, and an empty array gives an empty list, not nothing. The count is not
// compared with `limit` here, nor are duplicate ids looked for.
std::optional<QList<DeskCatProfile>> DeskCatProfile::listFromJson(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<DeskCatProfile> cats;
    for (const QJsonValue& item : value.toArray()) {
        const auto cat = fromJson(item);
        if (!cat)
            return std::nullopt;
        cats.append(*cat);
    }
    return cats;
}

// One profile that cannot be written fails the whole list, so a caller does not get a shortened
// one.
std::optional<QJsonArray> DeskCatProfile::listToJson(const QList<DeskCatProfile>& cats)
{
    QJsonArray array;
    for (const DeskCatProfile& cat : cats) {
        const auto o = cat.toJson();
        if (!o)
            return std::nullopt;
        array.append(*o);
    }
    return array;
}

// --- DeskCatPlacement

std::optional<DeskCatPlacement> DeskCatPlacement::fromJson(const QJsonValue& value)
{
    DeskJsonReader r(value);
    DeskCatPlacement p;
    p.display = r.string("display");
    // The fractions are taken as read; no range is enforced here.
    p.x = r.number("x");
    p.y = r.number("y");
    if (!r.ok())
        return std::nullopt;
    return p;
}

std::optional<QJsonObject> DeskCatPlacement::toJson() const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return QJsonObject{
        {QStringLiteral("display"), display},
        {QStringLiteral("x"), x},
        {QStringLiteral("y"), y},
    };
}

std::optional<QHash<QUuid, DeskCatPlacement>> DeskCatPlacement::dictionaryFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    QHash<QUuid, DeskCatPlacement> placements;
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const auto id = uuidFromString(it.key());
        const auto placement = fromJson(it.value());
        if (!id || !placement)
            return std::nullopt;
        // Keys that differ only in letter case name the same UUID, so the entry visited later
        // replaces the earlier one.
        placements.insert(*id, *placement);
    }
    return placements;
}

std::optional<QJsonObject>
DeskCatPlacement::dictionaryToJson(const QHash<QUuid, DeskCatPlacement>& placements)
{
    QJsonObject o;
    for (auto it = placements.begin(); it != placements.end(); ++it) {
        const auto placement = it.value().toJson();
        if (!placement)
            return std::nullopt;
        // QHash has no fixed order, but QJsonObject sorts its keys, so equal placements give equal
        // objects.
        o.insert(uuidString(it.key()), *placement);
    }
    return o;
}
