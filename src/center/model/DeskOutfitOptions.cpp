// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/model/DeskOutfitOptions.h"

#include <algorithm>
#include <cmath>

// Keeps the option tables in function-local statics: a table is built on the first call of its
// function and handed out by const reference, so its callers share one copy. Small builders in the
// unnamed namespace turn UTF-8 literals into records, and the builder chosen for a row settles its
// tile, because tilePicture later tests the thumbnail flag, symbol and tones that the builder
// filled in. The preset base colours are a second table beside the fur tiles, so a changed fur
// colour may need an edit in both.
QString rawValue(DeskOutfitCategory category)
{
    switch (category) {
    case DeskOutfitCategory::eyes:
        return QStringLiteral("猫眼");
    case DeskOutfitCategory::coat:
        return QStringLiteral("毛色");
    case DeskOutfitCategory::accessories:
        return QStringLiteral("配饰");
    case DeskOutfitCategory::cursor:
        return QStringLiteral("鼠标");
    }
    // Reached only by a value outside the four enumerators. Leaving out a default label lets the
    // compiler warn when an enumerator has no case.
    return {};
}

// Written by hand, so a new enumerator must be added here as well as in rawValue; nothing checks
// that the list is complete.
template <> QList<DeskOutfitCategory> allCases<DeskOutfitCategory>()
{
    return {DeskOutfitCategory::eyes, DeskOutfitCategory::coat, DeskOutfitCategory::accessories,
            DeskOutfitCategory::cursor};
}

// Scales each channel to 0..1, shrinks it by 1 - lift and adds lift, so 0 becomes lift and 1 stays
// 1. With lift 0.35, the red 0x8C of 0x8C839B goes from 0.549 to about 0.707.
DeskRgb DeskOutfitOption::color(quint32 value, double lift)
{
    // The mask keeps the low byte after the shift, so bits above the lowest 24 have no effect.
    const auto channel = [lift](quint32 byte) { return double(byte & 0xFF) / 255.0 * (1 - lift) + lift; };
    return {channel(value >> 16), channel(value >> 8), channel(value)};
}

// Tries the picture, then the symbol, then the swatch, and returns at the first that fits. A
// pictured option without its picture has no symbol either, so it ends as a swatch of its one
// tone.
DeskTilePicture tilePicture(const DeskOutfitOption& option, bool dark, bool pictureExists)
{
    DeskTilePicture picture;
    if (option.thumbnail && pictureExists) {
        picture.kind = DeskTilePicture::thumbnail;
        return picture;
    }
    // The tint is the first tone, so the list must be known to hold one before first() is called.
    if (!option.symbol.isEmpty() && !option.tones.isEmpty()) {
        picture.kind = DeskTilePicture::symbolImage;
        picture.symbol = option.symbol;
        picture.tint = DeskOutfitOption::color(option.tones.first(), dark ? 0.35 : 0);
        return picture;
    }
    // The fallback needs nothing from the option: with no tones it is a swatch without stops.
    picture.kind = DeskTilePicture::swatch;
    for (quint32 tone : option.tones)
        picture.tones.append(DeskOutfitOption::color(tone, 0));
    if (option.iris) {
        picture.iris = DeskOutfitOption::color(*option.iris, 0);
        picture.irisSize = 12;
    }
    // The pupil is smaller than the iris so that a ring stays visible. Among the eyes, "cartoon"
    // has both and gets 12 and 9, "honey-gold" has a pupil only and gets 8, and "amber" has
    // neither, so both sizes stay 0.
    if (option.pupil) {
        picture.pupil = DeskOutfitOption::color(*option.pupil, 0);
        picture.pupilSize = option.iris ? 9 : 8;
    }
    return picture;
}

DeskTileGrid tileGrid(double width)
{
    constexpr double minimum = 32, maximum = 44, spacing = 5;
    DeskTileGrid grid;
    // NaN, infinity and widths under one minimum cell keep the default of one column 32 wide. This
    // also keeps non-finite values away from the conversion to int below.
    if (!std::isfinite(width) || width < minimum)
        return grid;
    // n cells need 32n + 5(n - 1) of width, so n is at most (width + 5) / 37. A width of 200 gives
    // 205 / 37 = 5.54, so 5 columns.
    grid.columns = std::max(1, int(std::floor((width + spacing) / (minimum + spacing))));
    // Shares out what the gaps leave: at 200 wide, (200 - 20) / 5 = 36. At 60 wide the single
    // column would be 60 and is capped at 44.
    grid.cellWidth = std::min(maximum, (width - spacing * (grid.columns - 1)) / grid.columns);
    return grid;
}

namespace {

// The pupil comes before the iris and both have the same type, so swapped arguments would still
// compile.
DeskOutfitOption swatch(const char* id, const char* title, QList<quint32> tones,
                        std::optional<quint32> pupil = std::nullopt,
                        std::optional<quint32> iris = std::nullopt)
{
    // The values follow the member order of DeskOutfitOption; reordering the struct means changing
    // all three builders.
    return {QString::fromUtf8(id), QString::fromUtf8(title), std::move(tones), pupil, iris, {}, false};
}

// The single tone serves as the symbol's tint, not as a gradient.
DeskOutfitOption symbolOption(const char* id, const char* title, quint32 tone, const char* symbol)
{
    return {
        QString::fromUtf8(id), QString::fromUtf8(title), {tone}, {}, {}, QString::fromUtf8(symbol), false};
}

// The tone is the same for each pictured option and shows only when the picture does not exist.
DeskOutfitOption pictured(const char* id, const char* title)
{
    return {QString::fromUtf8(id), QString::fromUtf8(title), {0xA48188}, {}, {}, {}, true};
}

DeskOutfitChoices choices(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    DeskOutfitChoices list;
    for (const auto& [id, title] : entries)
        list.append({QString::fromUtf8(id), QString::fromUtf8(title)});
    return list;
}

} // namespace

// The third argument is the pupil and the fourth the iris; "cartoon" alone passes an iris.
const QList<DeskOutfitOption>& eyeOptions()
{
    static const QList<DeskOutfitOption> options{
        swatch("honey-gold", "蜜金", {0xE5C96C, 0x70603B}, 0x141418),
        swatch("deep-copper", "赤铜", {0xC97D46, 0x582F25}, 0x141418),
        swatch("hazel-green", "榛绿", {0x95A765, 0xB58C48}, 0x141418),
        swatch("aqua-green", "湖青", {0x74B7A7, 0x3C6769}, 0x141418),
        swatch("slate-blue", "雾蓝", {0x8CA7CA, 0x3F5573}, 0x141418),
        swatch("amber", "琥珀", {0xE5AB44}),
        swatch("ice", "冰蓝", {0x7BBDDD}),
        swatch("moss", "苔绿", {0x85AA67}),
        swatch("plum", "暮紫", {0xB18AD4}),
        swatch("odd", "金蓝异瞳", {0xE5AB44, 0x7BBDDD}),
        swatch("white", "白眼黑瞳", {0xFAF9F6}, 0x1C1B22),
        swatch("cartoon", "卡通大圆瞳", {0xF8F6EC}, 0x121218, 0xC8CE6B),
    };
    return options;
}

// Ids are unique only within one field: "white" is also an eye option, so a lookup must know its
// field.
const QList<DeskOutfitOption>& furOptions()
{
    static const QList<DeskOutfitOption> options{
        swatch("blue", "蓝灰", {0x66636B}),
        swatch("vanilla", "奶油", {0xF1E3CE}),
        swatch("ginger", "橘虎斑", {0xD58B54, 0xA65B2F}),
        swatch("tuxedo", "黑白", {0x302C30, 0xF5ECE5}),
        swatch("calico", "三花", {0xEEDBC0, 0xAC613D}),
        swatch("black", "纯黑", {0x17181D}),
        swatch("white", "纯白", {0xF4F0E6}),
        swatch("orange", "纯橘", {0xCB7636}),
        swatch("cow", "奶牛", {0xEEE6D9, 0x282631}),
        swatch("point", "重点色", {0xE4D0B5, 0x6F4941}),
    };
    return options;
}

const QList<DeskOutfitOption>& headAccessories()
{
    static const QList<DeskOutfitOption> options{
        symbolOption("none", "无", 0x8C839B, "minus"),
        pictured("astronaut", "宇航员头盔"),
        pictured("bunny", "垂耳兔帽"),
        pictured("strawberry", "草莓帽"),
        pictured("orange-cap", "橘子帽"),
        pictured("frog", "青蛙帽"),
        pictured("shark", "小鲨鱼头套"),
        pictured("sleep-cap", "星星睡帽"),
        pictured("mushroom-cap", "红菇绒帽"),
        pictured("moon-hat", "弯月巫师帽"),
        pictured("daisy-crown", "雏菊花环"),
        symbolOption("bow", "蝴蝶结", 0xBF647F, "gift"),
        symbolOption("glasses", "墨镜", 0x434956, "sunglasses.fill"),
        symbolOption("star", "星星发夹", 0xC28A39, "star.fill"),
        symbolOption("crown", "小皇冠", 0xC28A39, "crown.fill"),
    };
    return options;
}

// No row sets the thumbnail flag, so pictureExists makes no difference to these tiles.
const QList<DeskOutfitOption>& cursorOptions()
{
    static const QList<DeskOutfitOption> options{
        symbolOption("system", "系统箭头", 0x655D76, "cursorarrow"),
        symbolOption("feather", "羽毛", 0xBB6689, "leaf.fill"),
        symbolOption("butterfly", "蝴蝶", 0x8258BE, "sparkles"),
        symbolOption("light", "光点", 0xCE765D, "scope"),
        symbolOption("brush", "毛刷", 0x956347, "paintbrush.pointed"),
    };
    return options;
}

namespace DeskOutfitLists {

const DeskOutfitChoices& patterns()
{
    static const DeskOutfitChoices list = choices({{"preset", "随预设"},
                                                   {"solid", "纯色"},
                                                   {"tabby", "虎斑"},
                                                   {"tuxedo", "双色"},
                                                   {"calico", "三花"},
                                                   {"cow", "奶牛"},
                                                   {"point", "重点色"}});
    return list;
}

// No id here is also in patterns(), so patternChoices cannot list a pattern twice.
const DeskOutfitChoices& olderPatterns()
{
    static const DeskOutfitChoices list = choices({{"shaded", "渐层"},
                                                   {"classic-tabby", "涡纹"},
                                                   {"bicolor-point", "双色重点"},
                                                   {"seal-point", "海豹重点"},
                                                   {"mackerel-tabby", "鲭鱼虎斑"}});
    return list;
}

// Returned by value because the list depends on the stored id. "seal-point" gives eight entries
// with that one first; "tabby", an unknown id or none gives the usual seven, so an unknown id has
// no entry of its own.
DeskOutfitChoices patternChoices(const std::optional<QString>& stored)
{
    DeskOutfitChoices list;
    if (stored) {
        for (const DeskOutfitChoice& older : olderPatterns()) {
            if (older.id == *stored)
                list.append(older);
        }
    }
    list.append(patterns());
    return list;
}

// Here "none" is titled as following the coat colour, not as an absent tip.
const DeskOutfitChoices& tailTips()
{
    static const DeskOutfitChoices list = choices(
        {{"none", "随毛色"}, {"white", "暖白"}, {"black", "炭黑"}, {"ginger", "焦糖"}, {"custom", "自选色"}});
    return list;
}

const DeskOutfitChoices& builds()
{
    static const DeskOutfitChoices list = choices({{"slim", "纤细"}, {"normal", "标准"}, {"round", "圆润"}});
    return list;
}

const DeskOutfitChoices& coatLengths()
{
    static const DeskOutfitChoices list = choices({{"short", "短"}, {"normal", "适中"}, {"long", "长"}});
    return list;
}

// The ids equal those of coatLengths() but the titles differ, so a title must be looked up in the
// list of its own field.
const DeskOutfitChoices& tailLofts()
{
    static const DeskOutfitChoices list = choices({{"short", "贴伏"}, {"normal", "适中"}, {"long", "蓬松"}});
    return list;
}

const DeskOutfitChoices& garments()
{
    static const DeskOutfitChoices list = choices({{"none", "无"},
                                                   {"sailor", "海风水手服"},
                                                   {"raincoat", "柠檬雨披"},
                                                   {"quilt", "绗缝小背心"},
                                                   {"denim", "牛仔背带裤"},
                                                   {"tulip", "郁金香蓬裙"},
                                                   {"tartan", "格纹侦探斗篷"},
                                                   {"bee", "蜜蜂翅膀衫"}});
    return list;
}

const DeskOutfitChoices& neckwear()
{
    static const DeskOutfitChoices list = choices({{"none", "无"},
                                                   {"scarf", "三角领巾"},
                                                   {"knit", "针织围巾"},
                                                   {"bell", "金铃项圈"},
                                                   {"sweater", "毛线小衣服"}});
    return list;
}

const DeskOutfitChoices& bandanaStyles()
{
    static const DeskOutfitChoices list = choices({{"", "原版"},
                                                   {"gingham", "红白格纹"},
                                                   {"cream", "奶油色"},
                                                   {"brick", "砖红"},
                                                   {"mist", "雾蓝"},
                                                   {"daisies", "草地雏菊"},
                                                   {"night-sky", "午夜星图"}});
    return list;
}

const DeskOutfitChoices& collars()
{
    static const DeskOutfitChoices list =
        choices({{"none", "无"}, {"brick", "砖红"}, {"rose", "莓红"}, {"teal", "青绿"}, {"ochre", "琥珀"}});
    return list;
}

const DeskOutfitChoices& bags()
{
    static const DeskOutfitChoices list = choices(
        {{"none", "无"}, {"fish-bag", "小鱼挎包"}, {"camera-bag", "薄荷相机包"}, {"letter-bag", "邮差挎包"}});
    return list;
}

} // namespace DeskOutfitLists

// Compares ids exactly, case included, over the same ten ids as furOptions(). The colour is not
// always the tile's first tone: "vanilla" gives 0xD8BC99 here but starts with 0xF1E3CE there, and
// "calico" differs too.
std::optional<quint32> presetBaseColor(const QString& fur)
{
    static const QList<std::pair<QString, quint32>> presets{
        {QStringLiteral("blue"), 0x66636B},   {QStringLiteral("vanilla"), 0xD8BC99},
        {QStringLiteral("ginger"), 0xD58B54}, {QStringLiteral("tuxedo"), 0x302C30},
        {QStringLiteral("calico"), 0xEAD8BD}, {QStringLiteral("black"), 0x17181D},
        {QStringLiteral("white"), 0xF4F0E6},  {QStringLiteral("orange"), 0xCB7636},
        {QStringLiteral("point"), 0xE4D0B5},  {QStringLiteral("cow"), 0xEEE6D9}};
    for (const auto& [id, color] : presets) {
        if (id == fur)
            return color;
    }
    return std::nullopt;
}
