// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A row of a title and a button; the button's accessible name is `accessibleName`, else its text.
DeskSettingsRow {
    id: row
    property string title
    property string button
    property string icon
    property string accessibleName
    signal triggered()

    width: parent ? parent.width : implicitWidth
    contentItem: RowLayout {
        spacing: 12
        Text {
            Layout.fillWidth: true
            text: row.title
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: DeskTheme.body
            color: DeskTheme.label
        }
        DeskControlButton {
            objectName: row.objectName === "" ? "" : row.objectName + "Button"
            text: row.button
            symbol: row.icon
            Accessible.name: row.accessibleName !== "" ? row.accessibleName : row.button
            onClicked: row.triggered()
        }
    }
}
