// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"
#include "pet/model/records/DeskRgb.h"

#include <QList>
#include <QString>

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
