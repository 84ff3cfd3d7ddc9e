// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The toys page: a tile per toy and "收起" in two rows of four, then the hint.
ColumnLayout {
    id: page
    required property var menu
    readonly property var menuState: menu.menuState

    spacing: 8

    GridLayout {
        Layout.fillWidth: true
        columns: 4
        columnSpacing: 7
        rowSpacing: 7
        enabled: page.menuState.orvoReady

        Repeater {
            model: PetMenuCatalog.toys
            delegate: PetMenuTile {
                required property var modelData
                menu: page.menu
                kind: "toy"
                value: modelData.value
                text: modelData.title
                symbol: modelData.symbol
                artwork: "image://center/toy/" + modelData.value
                selected: page.menuState.toy === modelData.value
            }
        }
        PetMenuTile {
            menu: page.menu
            kind: "clearToy"
            text: "收起"
            symbol: "tray"
            enabled: page.menuState.toy !== ""
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: DeskTheme.stroke
    }

    RowLayout {
        objectName: "toys.hint"
        readonly property string text: page.menuState.isCompanion ? "玩具会在栗糯身边出现" : "拖动玩具，点一下也能逗"
        Layout.fillWidth: true
        spacing: 5
        DeskSymbol {
            name: "cursorarrow"
            size: 12
            tint: page.menu.quiet
        }
        Text {
            Layout.fillWidth: true
            text: parent.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            font.weight: Font.Medium
            color: page.menu.quiet
        }
    }
}
