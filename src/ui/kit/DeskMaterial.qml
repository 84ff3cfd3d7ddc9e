// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// The glass behind a window's content. X11 has no blur behind windows: the
// material is a translucent surface fill (solid under Reduce Transparency).
// Content is clipped to the rounded corners where the scene graph runs shader
// effects (not with the software renderer).
Item {
    id: root
    property int material: DeskThemeBase.Regular
    property real cornerRadius: 0
    readonly property Item contentHolder: holder
    default property alias content: holder.data

    Rectangle {
        objectName: "materialFill"
        anchors.fill: parent
        radius: root.cornerRadius
        antialiasing: true
        color: DeskTheme.surface
        opacity: DeskStyle.materialOpacity(root.material, DeskAccessibility.reduceTransparency)
    }

    Item {
        id: holder
        anchors.fill: parent
        // The graphics API is known once the item is in a window.
        layer.enabled: root.cornerRadius > 0 && GraphicsInfo.api !== GraphicsInfo.Software
                       && GraphicsInfo.api !== GraphicsInfo.Unknown
        layer.effect: DeskRoundedClip { cornerRadius: root.cornerRadius }
    }
}
