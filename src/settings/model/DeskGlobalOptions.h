// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/model/DeskIdleSleep.h"

// The eight global options shown by the preference sections, the context menu
// and the control center's header.
struct DeskGlobalOptions {
    double volume = 0.8;
    bool muted = false;
    bool hideInFullScreen = true;
    bool focusChime = false;
    bool automaticWalk = true;
    bool automaticVisits = true;
    bool clickThrough = false;
    DeskIdleSleep idleSleep = DeskIdleSleep::thirtySeconds;

    bool operator==(const DeskGlobalOptions&) const = default;
};
