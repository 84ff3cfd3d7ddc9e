// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// The fine editor's pop-up menu at the small size, its label hidden: one entry per {title, value} of
// `options`, in order. It shows `selection` only (a value that no entry has chooses nothing); choosing
// an entry emits `chosen` with its value.
Basic.ComboBox {
    id: picker
    property string title
    property var options: []
    property string selection
    signal chosen(string value)

    model: options
    textRole: "title"
    valueRole: "value"
    font.pixelSize: 11
    implicitHeight: 22
    implicitWidth: 140
    leftPadding: 8
    rightPadding: 24
    displayText: currentIndex < 0 ? "" : currentText
    Accessible.name: title
    Component.onCompleted: currentIndex = indexOfValue(selection)
    onSelectionChanged: currentIndex = indexOfValue(selection)
    onOptionsChanged: currentIndex = indexOfValue(selection)
    onActivated: {
        const value = currentValue
        currentIndex = indexOfValue(selection)
        chosen(value)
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
        x: picker.width - width - 7
        y: (picker.height - height) / 2
        name: "chevron.up.chevron.down"
        size: 10
        tint: DeskTheme.role("label", 0.6)
    }
    background: Rectangle {
        radius: 6
        color: DeskTheme.controlFill
        border.width: picker.visualFocus ? 2 : 1
        border.color: picker.visualFocus ? DeskTheme.accent : DeskTheme.stroke
    }
    delegate: Basic.ItemDelegate {
        required property var modelData
        required property int index
        objectName: "option." + modelData.value
        width: picker.width
        text: modelData.title
        font: picker.font
        highlighted: picker.highlightedIndex === index
        contentItem: Text {
            text: modelData.title
            textFormat: Text.PlainText
            font: picker.font
            color: DeskTheme.label
            elide: Text.ElideRight
        }
    }
}
