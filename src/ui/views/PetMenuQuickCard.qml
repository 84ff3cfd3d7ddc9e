// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The quick card: the four quick tiles, a divider and the four tools, in one row when 316 points fit and
// two by two otherwise.
DeskCenterCard {
    id: card
    required property var menu
    readonly property var menuState: menu.menuState

    padding: 9

    contentItem: ColumnLayout {
        spacing: 7

        RowLayout {
            objectName: "quickActions"
            Layout.fillWidth: true
            spacing: 6
            enabled: card.menuState.ready

            PetMenuTile {
                menu: card.menu
                kind: "stroke"
                text: "摸摸"
                symbol: "hand.raised"
                artwork: "image://center/native/pet"
            }
            PetMenuTile {
                readonly property bool walking: card.menuState.motion !== ""
                menu: card.menu
                kind: "walk"
                text: walking ? "停下" : "散步"
                symbol: walking ? "stop.fill" : "figure.walk"
                selected: walking
            }
            PetMenuTile {
                menu: card.menu
                kind: "sleep"
                text: card.menuState.sleeping ? "叫醒" : "睡觉"
                symbol: card.menuState.sleeping ? "sun.max" : "moon.zzz"
                selected: card.menuState.sleeping
            }
            PetMenuTile {
                menu: card.menu
                kind: "meow"
                text: "喵一声"
                symbol: "speaker.wave.2"
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: DeskTheme.stroke
        }

        GridLayout {
            id: tools
            objectName: "tools"
            // The row's width when the four share one line: at least 316, more when the titles need it.
            readonly property real rowWidth: Math.max(316, today.implicitWidth + water.implicitWidth
                                                      + memos.implicitWidth + vocabulary.implicitWidth + 3 * 6)
            readonly property bool oneRow: card.availableWidth >= rowWidth
            Layout.fillWidth: true
            columns: oneRow ? 4 : 2
            columnSpacing: 6
            rowSpacing: 6

            PetMenuTool { id: today; menu: card.menu; kind: "today"; text: "今日计划"; symbol: "calendar" }
            PetMenuTool { id: water; menu: card.menu; kind: "waterSettings"; text: "喝水提醒"; symbol: "drop" }
            PetMenuTool { id: memos; menu: card.menu; kind: "memos"; text: "备忘录"; symbol: "note.text" }
            PetMenuTool {
                id: vocabulary
                menu: card.menu
                kind: "vocabulary"
                text: "背单词"
                symbol: "book"
                enabled: card.menuState.vocabularyAvailable
            }
        }
    }
}
