// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A labelled switch: the title and, under it, an optional note. It shows `on` and emits `flipped` with
// the wanted value; its accessible name is the title alone.
DeskSettingsRow {
    id: row
    property string title
    property string note
    property bool on: false
    signal flipped(bool value)
    readonly property alias control: control

    width: parent ? parent.width : implicitWidth
    contentItem: RowLayout {
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                font: DeskTheme.body
                color: DeskTheme.label
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
            Text {
                objectName: row.objectName === "" ? "" : row.objectName + "Note"
                Layout.fillWidth: true
                visible: row.note !== ""
                text: row.note
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: DeskTheme.label
                opacity: 0.62
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
        }
        DeskSwitch {
            id: control
            objectName: row.objectName === "" ? "" : row.objectName + "Switch"
            on: row.on
            Accessible.name: row.title
            onFlipped: value => row.flipped(value)
        }
    }
}
