// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Mewlin

// A borderless pull-down of the settings page. Its items open in a native pop-up menu; each is named after
// the command it sends, and the checked one carries a check mark.
T.AbstractButton {
    id: pullDown
    required property var menu
    required property string kind
    property string symbol
    // {text, value, checked} per item, in order.
    property var entries: []
    readonly property alias popup: popup

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 4
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(27, implicitContentHeight + topPadding + bottomPadding)
    opacity: enabled ? (down || popup.open ? 0.82 : 1) : 0.48
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: text

    onClicked: popup.popup(pullDown, entries.map(e => ({
        text: e.text, checked: e.checked, name: PetMenuCatalog.commandName(kind, e.value)
    })))

    PetMenuPopup {
        id: popup
        onChosen: index => pullDown.menu.perform(pullDown.kind, pullDown.entries[index].value)
    }

    background: Rectangle {
        radius: 6
        antialiasing: true
        color: pullDown.hovered || pullDown.popup.open ? DeskTheme.controlFill : "transparent"
    }
    contentItem: Row {
        spacing: 4
        DeskSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: pullDown.symbol
            size: 13
            tint: DeskTheme.label
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pullDown.text
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Medium
            color: DeskTheme.label
        }
    }
}
