// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/model/DeskAppearanceEdits.h"

#include <cmath>

namespace DeskAppearanceEdits {

namespace {

// Reads and edits a cat's appearance record as plain functions: an edit takes the look by value
// and returns the changed copy, and no state is kept between calls. Several setters remove a value
// that equals its default instead of storing it, and the matching readers put the default back.
// Choices that would hide or contradict each other are cleared together, such as a fur and its
// custom base color. Reset builds a fresh look that keeps only the weekly wardrobe entry, and
// `canReset` compares against that result.
const QString weeklyKey = QStringLiteral("weeklyWardrobe");
constexpr quint32 fallbackColor = 0x17181D;

void removeKeys(std::optional<DeskStringMap>& map, std::initializer_list<const char*> keys)
{
    if (!map)
        return;
    for (const char* key : keys)
        map->remove(QString::fromLatin1(key));
}

// Hexadecimal digits only, at most 32 bits.
std::optional<quint32> hex32(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : text) {
        // `isDigit` also accepts digits of other scripts, so the ASCII bound is needed before
        // subtracting '0'.
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                          : c >= u'a' && c <= u'f'         ? c.unicode() - 'a' + 10
                          : c >= u'A' && c <= u'F'         ? c.unicode() - 'A' + 10
                                                           : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint64(digit);
        // Checked after each digit, so the 64-bit value can't overflow. The limit is on the value,
        // not the length: "100000000" is rejected, while "000000001" gives 1.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return quint32(value);
}

} // namespace

// Sets one of the required text fields and drops the finer overrides that would still cover the
// new choice. A new fur loses the custom base and light colors, so `baseColor` falls back to that
// fur's preset; new eyes lose the separate left and right values.
DeskAppearance select(DeskAppearance look, QString DeskAppearance::*field, const QString& value)
{
    look.*field = value;
    if (field == &DeskAppearance::fur) {
        look.baseColor.reset();
        removeKeys(look.customization, {"lightColor"});
    } else if (field == &DeskAppearance::eyes) {
        removeKeys(look.customization, {"leftEye", "rightEye"});
    }
    return look;
}

QString appearanceSelection(const std::optional<QString>& field, const QString& fallback)
{
    return field.value_or(fallback);
}

// A choice equal to the fallback is stored as an empty field, which `appearanceSelection` reads
// back as the fallback. Both calls therefore need the same fallback for a field.
DeskAppearance setSelection(DeskAppearance look, std::optional<QString> DeskAppearance::*field,
                            const QString& value, const QString& fallback)
{
    if (value == fallback)
        (look.*field).reset();
    else
        look.*field = value;
    return look;
}

bool toggled(const std::optional<bool>& field)
{
    return field.value_or(false);
}

// Off is stored as an empty field, not as false, so a switch turned on and off again compares
// equal to one that was never touched.
DeskAppearance toggle(DeskAppearance look, std::optional<bool> DeskAppearance::*field, bool on)
{
    if (on)
        look.*field = true;
    else
        (look.*field).reset();
    return look;
}

// The four per-paw sock entries are removed whether the switch goes on or off, so that no single
// paw keeps a setting of its own.
DeskAppearance setWhitePaws(DeskAppearance look, bool on)
{
    look = toggle(std::move(look), &DeskAppearance::whitePaws, on);
    removeKeys(look.customization, {"sockLF", "sockRF", "sockLH", "sockRH"});
    return look;
}

QString customization(const DeskAppearance& look, const QString& key, const QString& fallback)
{
    if (!look.customization)
        return fallback;
    const DeskStringMap& map = *look.customization;
    // A profession other than "none" takes precedence over the garment: the reader reports the
    // fallback even while a garment is stored.
    if (key == u"garment") {
        const auto profession = map.constFind(QStringLiteral("profession"));
        if (profession != map.cend() && *profession != u"none")
            return fallback;
    }
    return map.value(key, fallback);
}

DeskAppearance setCustomization(DeskAppearance look, const QString& key, const QString& value,
                                const QString& fallback)
{
    DeskStringMap map = look.customization.value_or(DeskStringMap());
    // Picking a real garment removes the profession, which would otherwise keep hiding it in
    // `customization`. Picking the fallback garment leaves the profession in place.
    if (key == u"garment" && value != fallback)
        map.remove(QStringLiteral("profession"));
    // Compares with the stored entry, so it has to be called before the map is updated below. A
    // missing entry counts as a change, even when the value is the fallback.
    const auto changes = [&map, &key, &value] {
        const auto stored = map.constFind(key);
        return stored == map.cend() || *stored != value;
    };
    if (key == u"neckwear" && changes()) {
        // A bell needs a collar to hang from: "brick" is filled in only if none is set, and the
        // tag is turned on. Choosing the bell again while it is stored skips this, so later collar
        // or tag edits survive.
        if (value == u"bell") {
            if (!look.collar)
                look.collar = QStringLiteral("brick");
            look.tag = true;
        } else if (value == u"scarf" && !map.contains(QStringLiteral("bandanaStyle"))) {
            map.insert(QStringLiteral("bandanaStyle"), QStringLiteral("gingham"));
        }
    }
    // A color chosen for the previous bandana style is dropped; setting the same style again keeps
    // it.
    if (key == u"bandanaStyle" && changes())
        map.remove(QStringLiteral("bandanaColor"));
    if (value == fallback)
        map.remove(key);
    else
        map.insert(key, value);
    // An emptied map is stored as no map, so undoing the last customization restores the untouched
    // state.
    if (map.isEmpty())
        look.customization.reset();
    else
        look.customization = map;
    return look;
}

// Preset and custom colors go through the same text parser. The first character is skipped without
// being checked and only the low 24 bits are kept: "#17181d" gives 0x17181D and "#ff112233" gives
// 0x112233. Empty or unreadable custom text gives the fallback color, not the fur's preset.
quint32 baseColor(const DeskAppearance& look)
{
    QString text;
    if (look.baseColor)
        text = *look.baseColor;
    else
        text = QStringLiteral("#%1").arg(presetBaseColor(look.fur).value_or(fallbackColor), 6, 16,
                                         QLatin1Char('0'));
    const std::optional<quint32> value = hex32(QStringView(text).mid(std::min<qsizetype>(1, text.size())));
    return value.value_or(fallbackColor) & 0xFFFFFF;
}

// Channels are clamped to 0 to 1 and rounded to a byte: 0.5 becomes 127.5, then 128, written as
// "80". NaN is caught first because converting it to int is undefined; one such channel rejects
// the whole color.
std::optional<QString> baseColorText(const DeskRgb& color)
{
    const auto byte = [](double x) -> std::optional<int> {
        if (std::isnan(x))
            return std::nullopt;
        return x < 0 ? 0 : int(std::round(std::min(x, 1.0) * 255));
    };
    const auto red = byte(color.red);
    const auto green = byte(color.green);
    const auto blue = byte(color.blue);
    if (!red || !green || !blue)
        return std::nullopt;
    return QString::asprintf("#%02x%02x%02x", *red, *green, *blue);
}

DeskAppearance setBaseColor(DeskAppearance look, const DeskRgb& color)
{
    // A color that can't be written as text leaves the look's current base color unchanged.
    if (const std::optional<QString> text = baseColorText(color))
        look.baseColor = *text;
    return look;
}

DeskAppearance usePresetColor(DeskAppearance look)
{
    look.baseColor.reset();
    return look;
}

bool hasWeeklyWardrobe(const DeskAppearance& look)
{
    return look.customization && look.customization->contains(weeklyKey);
}

QString resetTitle(const DeskAppearance& look)
{
    return hasWeeklyWardrobe(look) ? QStringLiteral("恢复基础装扮") : QStringLiteral("恢复默认装扮");
}

QString resetMessage(const DeskAppearance& look)
{
    return hasWeeklyWardrobe(look)
               ? QStringLiteral("当前猫咪的基础装扮将恢复为默认设置。每日造型由「一周穿搭」决定。")
               : QStringLiteral("当前猫咪的自定义装扮将恢复为默认设置。");
}

// Starts from a default look and carries over only the weekly wardrobe entry. Resetting the result
// again gives the same look, so `canReset` is false after a reset.
DeskAppearance resetLook(const DeskAppearance& look)
{
    DeskAppearance reset;
    if (hasWeeklyWardrobe(look))
        reset.customization = DeskStringMap{{weeklyKey, look.customization->value(weeklyKey)}};
    return reset;
}

bool canReset(const DeskAppearance& look)
{
    return look != resetLook(look);
}

} // namespace DeskAppearanceEdits
