// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// The control window's header: its close and minimise buttons in the leading inset, the brand, the
// product name and the sound toggle, on the surface with a divider below. Dragging its background
// moves the window.
Rectangle {
    id: header
    property DeskCenterState center
    // The leading space the window buttons take.
    property real leadingInset: 80
    readonly property var face: center ? center.settings : null
    readonly property bool muted: !!face && face.options.muted
    // The cat pages show the stage through a lighter surface.
    readonly property bool translucent: !!center && center.showsCat && !DeskAccessibility.reduceTransparency

    implicitHeight: 50
    color: "transparent"

    Rectangle {
        objectName: "headerSurface"
        anchors.fill: parent
        color: DeskTheme.surface
        opacity: header.translucent ? 0.42 : 1
    }

    MouseArea {
        objectName: "headerBackground"
        anchors.fill: parent
        onPressed: if (header.center) header.center.requestMove()
    }

    Row {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Repeater {
            model: [
                { name: "closeButton", label: "关闭", tint: "#ff5f57" },
                { name: "minimiseButton", label: "最小化", tint: "#febc2e" }
            ]
            delegate: Rectangle {
                required property var modelData
                objectName: modelData.name
                width: 14
                height: 14
                radius: 7
                color: modelData.tint
                border.color: Qt.darker(modelData.tint, 1.2)
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4
                    onClicked: {
                        if (!header.center)
                            return
                        if (modelData.name === "closeButton")
                            header.center.requestClose()
                        else
                            header.center.requestMinimise()
                    }
                }
            }
        }
    }

    Row {
        x: header.leadingInset
        anchors.verticalCenter: parent.verticalCenter
        spacing: 9
        Image {
            id: brand
            objectName: "header.brand"
            anchors.verticalCenter: parent.verticalCenter
            // Nothing, and no gap, when the picture is missing.
            visible: status === Image.Ready
            width: visible ? 25 : 0
            height: 25
            sourceSize: Qt.size(50, 50)
            fillMode: Image.PreserveAspectFit
            smooth: true
            source: "image://center/native/brand"
            Accessible.ignored: true
        }
        Text {
            objectName: "header.title"
            anchors.verticalCenter: parent.verticalCenter
            text: "Mewlin"
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: DeskTheme.label
        }
    }

    // The sound toggle hands the inverted option to the settings and shows what they publish back.
    Basic.AbstractButton {
        id: sound
        objectName: "header.sound"
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        hoverEnabled: true
        readonly property string label: header.muted ? "开启桌宠音效" : "静音桌宠"
        readonly property string symbol: header.muted ? "speaker.slash" : "speaker.wave.2"
        Accessible.role: Accessible.Button
        Accessible.name: label
        Basic.ToolTip.text: label
        Basic.ToolTip.visible: hovered
        Basic.ToolTip.delay: 800
        background: Rectangle {
            radius: 7
            antialiasing: true
            color: Qt.rgba(DeskTheme.label.r, DeskTheme.label.g, DeskTheme.label.b, 0.07)
        }
        contentItem: Item {
            DeskSymbol {
                objectName: "soundSymbol"
                anchors.centerIn: parent
                name: sound.symbol
                size: 16
            }
        }
        onClicked: if (header.face) header.face.setOption("muted", !header.face.options.muted)
    }

    Rectangle {
        objectName: "headerDivider"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: DeskTheme.stroke
    }
}
