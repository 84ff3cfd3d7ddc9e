// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A button of the menu's header: a tinted symbol plate and a title, never cut. Named after the command it
// sends.
DeskSelectionButton {
    id: action
    required property var menu
    required property string kind
    // The symbol's colour and, at 0.14, its plate's; none: the label colour on a clear plate.
    property var iconTint

    objectName: PetMenuCatalog.commandName(kind)
    recessed: true
    horizontalPadding: 8
    verticalPadding: 0
    implicitHeight: 30
    Layout.preferredHeight: 30
    onClicked: menu.perform(kind)

    contentItem: RowLayout {
        spacing: 5
        Rectangle {
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            radius: 5
            antialiasing: true
            color: action.iconTint === undefined ? "transparent"
                 : Qt.rgba(action.iconTint.r, action.iconTint.g, action.iconTint.b, 0.14)
            Accessible.ignored: true
            DeskSymbol {
                anchors.centerIn: parent
                name: action.symbol
                size: 13
                tint: action.iconTint === undefined ? DeskTheme.label : action.iconTint
            }
        }
        Text {
            text: action.text
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: action.ink
        }
    }
}
