// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Shapes
import Mewlin

// The glass plate behind a tab bar.
Item {
    id: root
    property real cornerRadius: 22
    readonly property var look: DeskStyle.navigationGlass(DeskTheme.darkAppearance,
                                                          DeskAccessibility.increaseContrast,
                                                          DeskAccessibility.reduceTransparency)

    // Shader effects need a hardware scene graph; the software one gets a
    // plain offset shade instead of the blurred shadow. The graphics API is
    // known once the item is in a window.
    readonly property bool shaderEffects: GraphicsInfo.api !== GraphicsInfo.Software
                                          && GraphicsInfo.api !== GraphicsInfo.Unknown

    Accessible.ignored: true

    Rectangle {
        anchors.fill: plate
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        visible: !root.shaderEffects
        radius: root.cornerRadius
        antialiasing: true
        color: Qt.rgba(0, 0, 0, root.look.shadowOpacity * 0.5)
    }

    Item {
        id: plate
        anchors.fill: parent
        layer.enabled: root.shaderEffects && root.width > 0 && root.height > 0
        layer.effect: DeskGlassShadow { color: Qt.rgba(0, 0, 0, root.look.shadowOpacity) }

        Rectangle {
            objectName: "glassMaterial"
            anchors.fill: parent
            visible: root.look.material
            radius: root.cornerRadius
            antialiasing: true
            color: DeskTheme.surface
            opacity: DeskStyle.materialOpacity(DeskThemeBase.Regular, false)
        }
        Rectangle {
            objectName: "glassFill"
            anchors.fill: parent
            radius: root.cornerRadius
            antialiasing: true
            color: DeskTheme.role("surface", root.look.surfaceOpacity)
        }
        // The 1 pt outline inside the edge: the ring between the shape and
        // the shape inset by 1, filled with the vertical gradient.
        Shape {
            objectName: "glassOutline"
            anchors.fill: parent
            ShapePath {
                strokeColor: "transparent"
                fillRule: ShapePath.OddEvenFill
                fillGradient: LinearGradient {
                    x1: 0; y1: 0; x2: 0; y2: root.height
                    GradientStop { position: 0; color: DeskTheme.role(root.look.outlineTop.color, root.look.outlineTop.opacity) }
                    GradientStop { position: 1; color: DeskTheme.role(root.look.outlineBottom.color, root.look.outlineBottom.opacity) }
                }
                PathSvg {
                    path: DeskStyle.roundedRectPath(0, 0, root.width, root.height, root.cornerRadius) + " "
                          + DeskStyle.roundedRectPath(1, 1, root.width - 2, root.height - 2, root.cornerRadius - 1)
                }
            }
        }
    }
}
