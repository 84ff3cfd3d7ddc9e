// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An sRGB colour with full opacity, components between 0 and 1.
struct DeskRgb {
    double red = 0;
    double green = 0;
    double blue = 0;

    bool operator==(const DeskRgb&) const = default;
};
