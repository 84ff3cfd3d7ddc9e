// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Mewlin

// A labelled pop-up picker row of the settings forms. `options` is a list of
// {text, value} entries (or plain strings), shown in that order. It shows
// `selection` only: choosing an entry emits `chosen`, and the owner applies it.
RowLayout {
    id: root
    property string title
    property var selection
    property var options: []
    property bool compact: false
    readonly property alias picker: picker
    signal chosen(var value)

    spacing: 10

    function entries() {
        return root.options.map(o => (typeof o === "object" && o !== null) ? o : { text: String(o), value: o })
    }

    Text {
        Layout.fillWidth: true
        text: root.title
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        font: DeskTheme.body
        color: DeskTheme.label
        Accessible.ignored: true
    }

    Basic.ComboBox {
        id: picker
        objectName: root.objectName === "" ? "" : root.objectName + "Picker"
        model: root.entries()
        textRole: "text"
        valueRole: "value"
        font.pixelSize: root.compact ? 11 : 12
        implicitHeight: root.compact ? 22 : 28
        Accessible.name: root.title

        Component.onCompleted: currentIndex = indexOfValue(root.selection)
        Connections {
            target: root
            function onSelectionChanged() { picker.currentIndex = picker.indexOfValue(root.selection) }
            function onOptionsChanged() { picker.currentIndex = picker.indexOfValue(root.selection) }
        }
        onActivated: {
            root.chosen(currentValue)
            currentIndex = indexOfValue(root.selection)
        }

        leftPadding: 10
        rightPadding: 28
        contentItem: Text {
            text: picker.displayText
            textFormat: Text.PlainText
            font: picker.font
            color: DeskTheme.label
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        indicator: DeskSymbol {
            x: picker.width - width - 8
            y: (picker.height - height) / 2
            name: "chevron.up.chevron.down"
            size: 12
            tint: DeskTheme.label
        }
        background: Rectangle {
            implicitWidth: 120
            radius: root.compact ? 5 : 7
            antialiasing: true
            color: picker.down ? DeskTheme.selectionHover : DeskTheme.controlFill
            border.width: 1
            border.color: DeskTheme.stroke
        }
        popup.background: Rectangle {
            radius: 7
            color: DeskTheme.surface
            border.width: 1
            border.color: DeskTheme.stroke
        }

        delegate: Basic.ItemDelegate {
            objectName: "pickerOption" + index
            required property var modelData
            required property int index
            width: picker.width
            highlighted: picker.highlightedIndex === index
            font: picker.font
            background: Rectangle {
                radius: 5
                color: highlighted ? DeskTheme.selectedFill : "transparent"
            }
            contentItem: Text {
                text: modelData.text
                textFormat: Text.PlainText
                font: picker.font
                color: DeskTheme.label
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
