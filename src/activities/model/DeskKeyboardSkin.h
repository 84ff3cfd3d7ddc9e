// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"

#include <QList>
#include <QString>

// An sRGB colour with full opacity, components between 0 and 1.
struct DeskRgb {
    double red = 0;
    double green = 0;
    double blue = 0;

    bool operator==(const DeskRgb&) const = default;
};

// The colours of the miniature keyboard: body, key caps, accent keys, darkest detail.
struct DeskKeyboardSwatch {
    DeskRgb shell;
    DeskRgb caps;
    DeskRgb accent;
    DeskRgb deep;
};

// The skins of the desk keyboard; the raw value is stored under "deskKeyboardSkin".
enum class DeskKeyboardSkin { amber, ice, dusk };
QString rawValue(DeskKeyboardSkin skin);
QString title(DeskKeyboardSkin skin);
DeskKeyboardSwatch swatch(DeskKeyboardSkin skin);
template <> QList<DeskKeyboardSkin> allCases<DeskKeyboardSkin>();
