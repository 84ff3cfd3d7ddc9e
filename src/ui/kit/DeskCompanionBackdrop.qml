// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Shapes
import Mewlin

// The full-bleed page background of the context menu and the control center.
Item {
    id: root
    readonly property var look: DeskStyle.companionBackdrop(DeskTheme.darkAppearance,
                                                            DeskAccessibility.reduceTransparency)
    readonly property color glow: DeskTheme.role(look.glow.color, look.glow.opacity)

    Accessible.ignored: true

    Rectangle {
        objectName: "backdropMaterial"
        anchors.fill: parent
        visible: root.look.material
        color: DeskTheme.surface
        opacity: DeskStyle.materialOpacity(DeskThemeBase.UltraThin, false)
    }

    Shape {
        objectName: "backdropGradient"
        anchors.fill: parent
        opacity: root.look.gradientOpacity
        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: root.width; y2: root.height
                GradientStop { position: 0; color: DeskTheme.color(0xFFFCF6, 0x2B3D53) }
                GradientStop { position: 0.5; color: DeskTheme.background }
                GradientStop { position: 1; color: DeskTheme.color(0xE6F2FF, 0x253950) }
            }
            PathPolyline { path: [Qt.point(0, 0), Qt.point(root.width, 0), Qt.point(root.width, root.height),
                                  Qt.point(0, root.height), Qt.point(0, 0)] }
        }
    }

    Shape {
        objectName: "backdropGlow"
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: root.width * 0.45; centerY: root.height * 0.32; centerRadius: 340
                focalX: centerX; focalY: centerY; focalRadius: 12
                GradientStop { position: 0; color: root.glow }
                GradientStop { position: 1; color: Qt.rgba(root.glow.r, root.glow.g, root.glow.b, 0) }
            }
            PathPolyline { path: [Qt.point(0, 0), Qt.point(root.width, 0), Qt.point(root.width, root.height),
                                  Qt.point(0, root.height), Qt.point(0, 0)] }
        }
    }
}
