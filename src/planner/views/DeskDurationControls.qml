// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// One row of minute controls: the title, the field, "分钟" and the quick choices. The chosen segment is
// read from the field's number; choosing one only writes its number into the field.
RowLayout {
    id: controls
    required property DeskPlanPage page
    property string title
    property var choices: []
    property string text
    property bool invalid: false
    // The page's focus target this field is.
    property int focusField: -1
    property string fieldName: ""
    property string pickerLabel: ""
    readonly property alias field: field
    signal edited(string text)
    signal submitted()

    spacing: 9

    Text {
        Layout.preferredWidth: 44
        text: controls.title
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: DeskTheme.label
    }
    DeskField {
        id: field
        objectName: "durationField"
        Layout.preferredWidth: 66
        implicitWidth: 66
        horizontalAlignment: TextInput.AlignHCenter
        font.family: "monospace"
        placeholderText: "\u2014"
        text: controls.text
        invalid: controls.invalid
        Accessible.name: controls.fieldName
        onTextEdited: controls.edited(text)
        onAccepted: controls.submitted()
        onActiveFocusChanged: controls.page.followFocus(controls.focusField, activeFocus)
    }
    Text {
        text: "分钟"
        font.pixelSize: 13
        color: DeskTheme.role("label", 0.6)
    }
    DeskSegmentedPicker {
        objectName: "durationPicker"
        Layout.leftMargin: 6
        Layout.preferredWidth: 238
        label: controls.pickerLabel
        model: controls.choices.map(minutes => minutes + " 分钟")
        currentIndex: controls.page.timers.choiceIndex(controls.text, controls.choices)
        onActivated: index => controls.edited(String(controls.choices[index]))
    }
}
