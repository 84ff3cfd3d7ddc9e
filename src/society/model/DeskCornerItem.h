// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"

#include <QHashFunctions>

// The items of the pibbin corner; the raw value is the item's name on the wire and in the preferences.
enum class DeskCornerItem { aquarium, plant, lamp };

inline QString rawValue(DeskCornerItem item)
{
    switch (item) {
    case DeskCornerItem::aquarium:
        return QStringLiteral("aquarium");
    case DeskCornerItem::plant:
        return QStringLiteral("plant");
    case DeskCornerItem::lamp:
        return QStringLiteral("lamp");
    }
    return {};
}

// The item's name as the user reads it.
inline QString title(DeskCornerItem item)
{
    switch (item) {
    case DeskCornerItem::aquarium:
        return QStringLiteral("小鱼缸");
    case DeskCornerItem::plant:
        return QStringLiteral("小盆栽");
    case DeskCornerItem::lamp:
        return QStringLiteral("铃铛暖灯");
    }
    return {};
}

// What the item brings to the desk, under its title.
inline QString note(DeskCornerItem item)
{
    switch (item) {
    case DeskCornerItem::aquarium:
        return QStringLiteral("游鱼与水波");
    case DeskCornerItem::plant:
        return QStringLiteral("长叶与开花");
    case DeskCornerItem::lamp:
        return QStringLiteral("猫咪蹭灯切换亮灭");
    }
    return {};
}

template <> inline QList<DeskCornerItem> allCases<DeskCornerItem>()
{
    return {DeskCornerItem::aquarium, DeskCornerItem::plant, DeskCornerItem::lamp};
}

inline size_t qHash(DeskCornerItem item, size_t seed = 0)
{
    return qHash(int(item), seed);
}
