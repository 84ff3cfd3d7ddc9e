// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Mewlin

// The lamp's popover: power, brightness and colour temperature. Every control shows the model and hands
// edits to it; it takes its value back from the model afterwards, so a refused edit snaps back.
Item {
    id: root
    required property DeskLampControlsModel model
    property color tint: DeskTheme.color(0x9B612A, 0xECB87C)

    width: 232
    height: 166

    component LampSlider: ColumnLayout {
        id: block
        property string title
        property string valueText
        property real from
        property real to
        property real step
        property real value
        signal moved(real value)
        Layout.fillWidth: true
        spacing: 2

        RowLayout {
            Layout.fillWidth: true
            Accessible.ignored: true
            Text {
                text: block.title
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: DeskTheme.label
            }
            Item { Layout.fillWidth: true }
            Text {
                text: block.valueText
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: DeskTheme.role("label", 0.6)
            }
        }
        Basic.Slider {
            id: slider
            objectName: block.objectName + "Slider"
            Layout.fillWidth: true
            from: block.from
            to: block.to
            stepSize: block.step
            snapMode: Basic.Slider.SnapAlways
            value: block.value
            Accessible.name: block.title
            Accessible.description: block.valueText
            onMoved: {
                block.moved(slider.value)
                slider.value = Qt.binding(() => block.value)
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 13
        spacing: 9

        RowLayout {
            Layout.fillWidth: true
            spacing: 7
            DeskSymbol {
                name: "lightbulb.fill"
                size: 15
                tint: root.tint
            }
            Text {
                text: "铃铛暖灯"
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: DeskTheme.label
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 4
            }
            Basic.Switch {
                id: power
                objectName: "lampPower"
                checked: root.model.on
                Accessible.name: "电源"
                onToggled: {
                    root.model.setOn(power.checked)
                    power.checked = Qt.binding(() => root.model.on)
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: DeskTheme.role("label", 0.15)
        }
        LampSlider {
            objectName: "lampBrightness"
            title: "亮度"
            valueText: root.model.valueText(root.model.brightness, "%")
            from: 0
            to: 100
            step: 1
            value: root.model.brightness
            onMoved: (v) => root.model.setBrightness(v)
        }
        LampSlider {
            objectName: "lampTemperature"
            title: "色温"
            valueText: root.model.valueText(root.model.temperature, " K")
            from: 2000
            to: 4000
            step: 100
            value: root.model.temperature
            onMoved: (v) => root.model.setTemperature(v)
        }
    }
}
