// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Qt5Compat.GraphicalEffects as Effects

// The shader of DeskGlassShadow: `source` over its blurred shade, 3 pt lower.
Effects.DropShadow {
    radius: 6
    samples: 13
    horizontalOffset: 0
    verticalOffset: 3
    transparentBorder: true
}
