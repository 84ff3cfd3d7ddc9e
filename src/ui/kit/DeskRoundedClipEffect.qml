// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Qt5Compat.GraphicalEffects as Effects

// The shader of DeskRoundedClip: `source` masked by a rounded rectangle of its size.
Effects.OpacityMask {
    id: mask
    property real cornerRadius: 0

    maskSource: Rectangle {
        width: mask.width
        height: mask.height
        radius: mask.cornerRadius
        antialiasing: true
    }
}
