// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskKeyboardSkin.h"

// Maps each keyboard skin to its stored name, its Chinese title and its four colours, through
// switches that keep no state. A new skin needs a case in each switch and an entry in the list at
// the end.
QString rawValue(DeskKeyboardSkin skin)
{
    switch (skin) {
    case DeskKeyboardSkin::amber:
        return QStringLiteral("amber");
    case DeskKeyboardSkin::ice:
        return QStringLiteral("ice");
    case DeskKeyboardSkin::dusk:
        return QStringLiteral("dusk");
    }
    return {};
}

QString title(DeskKeyboardSkin skin)
{
    switch (skin) {
    case DeskKeyboardSkin::amber:
        return QStringLiteral("奶油琥珀");
    case DeskKeyboardSkin::ice:
        return QStringLiteral("冰川蓝");
    case DeskKeyboardSkin::dusk:
        return QStringLiteral("暮紫灰");
    }
    return {};
}

DeskKeyboardSwatch swatch(DeskKeyboardSkin skin)
{
    switch (skin) {
    case DeskKeyboardSkin::amber:
        // The colours fill the swatch by position: shell, caps, accent, deep. Reordering the
        // struct's fields would recolour the skins without a compile error.
        return {{0.89, 0.80, 0.67}, {1.00, 0.95, 0.83}, {0.94, 0.72, 0.40}, {0.54, 0.31, 0.21}};
    case DeskKeyboardSkin::ice:
        return {{0.79, 0.88, 0.97}, {0.96, 0.99, 1.00}, {0.62, 0.79, 0.91}, {0.18, 0.31, 0.52}};
    case DeskKeyboardSkin::dusk:
        return {{0.31, 0.31, 0.42}, {0.73, 0.70, 0.84}, {0.66, 0.54, 0.80}, {0.26, 0.22, 0.39}};
    }
    return {};
}

template <> QList<DeskKeyboardSkin> allCases<DeskKeyboardSkin>()
{
    return {DeskKeyboardSkin::amber, DeskKeyboardSkin::ice, DeskKeyboardSkin::dusk};
}
