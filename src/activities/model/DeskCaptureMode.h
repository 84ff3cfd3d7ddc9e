// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"

// The background of the capture window; the raw value is what the menu items carry.
enum class DeskCaptureMode { transparent, green };

inline QString rawValue(DeskCaptureMode mode)
{
    return mode == DeskCaptureMode::transparent ? QStringLiteral("transparent") : QStringLiteral("green");
}

inline QString title(DeskCaptureMode mode)
{
    return mode == DeskCaptureMode::transparent ? QStringLiteral("透明输出") : QStringLiteral("绿幕输出");
}

template <> inline QList<DeskCaptureMode> allCases<DeskCaptureMode>()
{
    return {DeskCaptureMode::transparent, DeskCaptureMode::green};
}
