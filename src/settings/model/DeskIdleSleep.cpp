// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/model/DeskIdleSleep.h"

// The enumerators carry the seconds themselves, so `oneMinute` gives 60 and `off` gives 0.
int rawValue(DeskIdleSleep delay)
{
    return int(delay);
}

QString name(DeskIdleSleep delay)
{
    switch (delay) {
    case DeskIdleSleep::thirtySeconds:
        return QStringLiteral("thirtySeconds");
    case DeskIdleSleep::oneMinute:
        return QStringLiteral("oneMinute");
    case DeskIdleSleep::threeMinutes:
        return QStringLiteral("threeMinutes");
    case DeskIdleSleep::off:
        return QStringLiteral("off");
    }
    // Reached only by a number cast to the enum that matches no case. Without a default label,
    // compilers can warn when a new case is left out.
    return {};
}

QString title(DeskIdleSleep delay)
{
    switch (delay) {
    case DeskIdleSleep::thirtySeconds:
        return QStringLiteral("30 秒");
    case DeskIdleSleep::oneMinute:
        return QStringLiteral("1 分钟");
    case DeskIdleSleep::threeMinutes:
        return QStringLiteral("3 分钟");
    case DeskIdleSleep::off:
        return QStringLiteral("关闭");
    }
    return {};
}

// Ordered from the shortest delay to the longest with `off` last, although its value 0 is the
// lowest.
template <> QList<DeskIdleSleep> allCases<DeskIdleSleep>()
{
    return {DeskIdleSleep::thirtySeconds, DeskIdleSleep::oneMinute, DeskIdleSleep::threeMinutes,
            DeskIdleSleep::off};
}
