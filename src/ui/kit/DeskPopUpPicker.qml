// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// A bare pop-up picker titled for accessibility. `options` is a list of {text, value} entries shown in
// that order; it shows `selection` only (no entry when none matches): choosing an entry emits `chosen`,
// and the owner applies it.
Basic.ComboBox {
    id: picker
    property string title
    property var selection
    property var options: []
    property bool compact: false
    readonly property var look: DeskStyle.popUp(compact, enabled, down)
    signal chosen(var value)

    model: options
    textRole: "text"
    valueRole: "value"
    font.pixelSize: look.fontSize
    implicitHeight: look.height
    opacity: look.opacity
    leftPadding: 10
    rightPadding: 28
    Accessible.name: title

    function sync() { currentIndex = indexOfValue(selection) }
    Component.onCompleted: sync()
    onSelectionChanged: sync()
    onOptionsChanged: sync()
    onActivated: {
        chosen(currentValue)
        sync()
    }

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
        radius: picker.look.cornerRadius
        antialiasing: true
        color: DeskTheme.role(picker.look.fill)
        border.width: 1
        border.color: DeskTheme.role(picker.look.outline)
    }
    popup.background: Rectangle {
        radius: 7
        color: DeskTheme.surface
        border.width: 1
        border.color: DeskTheme.stroke
    }
    delegate: Basic.ItemDelegate {
        objectName: picker.objectName + ".option" + index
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
