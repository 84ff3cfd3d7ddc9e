// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The actions page: the action tiles, the hat and profession tiles when the cat has them, automatic walks;
// in a companion's menu a note that the main cat performs; the reminder previews.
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

        Repeater {
            model: PetMenuCatalog.actions
            delegate: PetMenuTile {
                required property var modelData
                menu: page.menu
                kind: "action"
                value: modelData.value
                text: modelData.title
                symbol: modelData.symbol
                enabled: page.menuState.orvoReady
            }
        }
        PetMenuTile {
            visible: page.menuState.hasHat
            menu: page.menu
            kind: "playHat"
            value: page.menuState.hatLoose
            text: page.menuState.hatLoose ? "戴回帽子" : "甩甩帽子"
            symbol: "sparkles"
        }
        PetMenuTile {
            visible: page.menuState.hasProfession
            menu: page.menu
            kind: "performance"
            value: "profession"
            text: "职业招牌动作"
            symbol: "theatermasks"
            enabled: page.menuState.ready
        }
        PetMenuTile {
            menu: page.menu
            kind: "toggleAutomaticWalk"
            text: "自动散步"
            symbol: "figure.walk"
            selected: page.menuState.automaticWalk
        }
    }

    RowLayout {
        objectName: "actions.companionHint"
        visible: page.menuState.isCompanion
        readonly property string text: "动作由栗糯演示"
        Layout.fillWidth: true
        spacing: 5
        DeskSymbol {
            name: "pawprint"
            size: 12
            tint: page.menu.quiet
        }
        Text {
            Layout.fillWidth: true
            text: parent.text
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: page.menu.quiet
        }
    }

    RowLayout {
        objectName: "actions.previews"
        Layout.fillWidth: true
        spacing: 7
        enabled: page.menuState.previewsAvailable

        Text {
            text: "提醒预览"
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: page.menu.quiet
        }
        Item { Layout.fillWidth: true }
        DeskControlButton {
            objectName: PetMenuCatalog.commandName("previewReminder", "takeNote")
            kind: "secondary"
            compact: true
            text: "试收便签"
            symbol: "note.text"
            onClicked: page.menu.perform("previewReminder", "takeNote")
        }
        DeskControlButton {
            objectName: PetMenuCatalog.commandName("previewReminder", "drink")
            kind: "secondary"
            compact: true
            text: "试喝水"
            symbol: "drop"
            onClicked: page.menu.perform("previewReminder", "drink")
        }
    }
}
