// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskToy.h"

namespace {

// Looks up each toy's raw name, Chinese title and symbol name in one constant table, indexed by
// the enum's numeric value.
struct Entry {
    const char* raw;
    const char* title;
    const char* symbol;
};

// Row order must match the DeskToy enumerators, and each needs a row; the index is not checked.
const Entry kToys[] = {
    {"feather", "羽毛棒", "leaf"}, {"ribbon", "彩带棒", "scribble"},
    {"bell", "铃铛球", "bell"},    {"yarn", "毛线球", "circle.grid.cross"},
    {"mouse", "布偶老鼠", "hare"}, {"fish", "猫薄荷鱼", "fish"},
    {"laser", "激光点", "scope"},
};

} // namespace

QString rawValue(DeskToy toy)
{
    return QString::fromUtf8(kToys[int(toy)].raw);
}

QString title(DeskToy toy)
{
    return QString::fromUtf8(kToys[int(toy)].title);
}

QString symbol(DeskToy toy)
{
    return QString::fromUtf8(kToys[int(toy)].symbol);
}

template <> QList<DeskToy> allCases<DeskToy>()
{
    return {DeskToy::feather, DeskToy::ribbon, DeskToy::bell, DeskToy::yarn,
            DeskToy::mouse,   DeskToy::fish,   DeskToy::laser};
}
