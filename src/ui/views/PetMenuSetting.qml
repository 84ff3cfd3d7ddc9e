// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A setting row of the menu: symbol, title and, when `switchedOn` is given, an on/off mark. Named after the
// command it sends.
DeskSelectionButton {
    id: row
    required property var menu
    required property string kind
    property var value
    // true, false, or undefined for a row without on/off state.
    property var switchedOn
    property real rowHeight: 32
    readonly property bool hasState: switchedOn === true || switchedOn === false

    objectName: PetMenuCatalog.commandName(kind, value)
    selected: switchedOn === true
    recessed: true
    leftPadding: 10
    rightPadding: 10
    topPadding: 0
    bottomPadding: 0
    implicitHeight: rowHeight
    Layout.fillWidth: true
    Layout.preferredWidth: 10
    Layout.preferredHeight: rowHeight
    Accessible.checkable: hasState
    Accessible.checked: switchedOn === true
    onClicked: menu.perform(kind, value)

    contentItem: RowLayout {
        spacing: 8
        Item {
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            DeskSymbol {
                anchors.centerIn: parent
                name: row.symbol
                size: 13
                tint: row.ink
            }
        }
        Text {
            objectName: "title"
            Layout.fillWidth: true
            text: row.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 11
            font.weight: Font.Medium
            color: row.ink
        }
        Item {
            objectName: "mark"
            visible: row.hasState
            Layout.preferredWidth: 13
            Layout.preferredHeight: 13
            Accessible.role: Accessible.Indicator
            Accessible.name: row.switchedOn === true ? "开启" : "关闭"
            DeskSymbol {
                anchors.centerIn: parent
                name: row.switchedOn === true ? "checkmark.circle.fill" : "circle"
                size: 13
                tint: row.switchedOn === true ? DeskTheme.selectionInk : row.menu.quiet
            }
        }
    }
}
