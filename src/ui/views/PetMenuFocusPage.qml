// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The focus page: the session's time line, redrawn once a second from the menu's clock; the durations, the
// pause and end controls or the break choices; the nest row unless the session has finished.
ColumnLayout {
    id: page
    required property var menu
    readonly property var menuState: menu.menuState
    readonly property string phase: menuState.focusPhase
    readonly property bool finished: phase === "finished"
    readonly property bool active: phase === "running" || phase === "paused"
    property string timeTitle: ""

    spacing: 8

    function refresh() {
        timeTitle = menu.clock ? menu.clock.focusTitle(menuState) : ""
    }

    Connections {
        target: page.menuState
        function onChanged() { page.refresh() }
    }
    Timer {
        interval: 1000
        repeat: true
        running: page.phase !== ""
        triggeredOnStart: true
        onTriggered: page.refresh()
    }

    RowLayout {
        objectName: "focus.timeLine"
        visible: page.phase !== ""
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredHeight: 37
        spacing: 9
        DeskSymbol {
            objectName: "focus.timeSymbol"
            name: page.finished ? "sun.horizon" : "timer"
            size: 18
            tint: DeskTheme.label
        }
        Text {
            objectName: "focus.time"
            text: page.timeTitle
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.weight: Font.DemiBold
            font.family: "monospace" // digits of one width
            color: DeskTheme.label
            Accessible.role: Accessible.StaticText
            Accessible.name: page.finished ? "休息一下" : "剩余 " + page.timeTitle
        }
    }

    // Exactly one form of the controls.
    Loader {
        objectName: "focus.controls"
        Layout.fillWidth: true
        sourceComponent: page.finished ? breakChoices : page.active ? sessionControls : durations
    }

    Component {
        id: durations
        RowLayout {
            spacing: 7
            Repeater {
                model: PetMenuCatalog.focusDurations
                delegate: DeskSelectionButton {
                    id: duration
                    required property int modelData
                    objectName: PetMenuCatalog.commandName("startFocus", modelData)
                    text: modelData + " 分钟"
                    selected: false
                    recessed: true
                    padding: 0
                    implicitHeight: 36
                    Layout.fillWidth: true
                    Layout.preferredWidth: 10
                    Layout.minimumHeight: 36
                    onClicked: page.menu.perform("startFocus", modelData)
                    contentItem: Text {
                        text: duration.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: duration.ink
                    }
                }
            }
        }
    }

    Component {
        id: sessionControls
        RowLayout {
            spacing: 7
            PetMenuSetting {
                menu: page.menu
                kind: "pauseFocus"
                text: page.phase === "paused" ? "继续" : "暂停"
                symbol: page.phase === "paused" ? "play" : "pause"
                rowHeight: 34
            }
            PetMenuSetting {
                menu: page.menu
                kind: "endFocus"
                text: "结束"
                symbol: "stop"
                rowHeight: 34
            }
        }
    }

    Component {
        id: breakChoices
        ColumnLayout {
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                spacing: 7
                PetMenuSetting {
                    menu: page.menu
                    kind: "takeFocusBreak"
                    text: "休息一下"
                    symbol: "cup.and.saucer"
                    rowHeight: 34
                }
                PetMenuSetting {
                    menu: page.menu
                    kind: "extendFocus"
                    text: "再做 5 分钟"
                    symbol: "timer"
                    rowHeight: 34
                }
            }
            DeskControlButton {
                objectName: PetMenuCatalog.commandName("endFocus")
                kind: "quiet"
                compact: true
                text: "关闭休息提醒"
                symbol: "bell.slash"
                onClicked: page.menu.perform("endFocus")
            }
        }
    }

    RowLayout {
        objectName: "focus.nests"
        visible: !page.finished
        Layout.fillWidth: true
        spacing: 7
        Text {
            text: "猫窝"
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Medium
            color: page.menu.quiet
        }
        Repeater {
            model: PetMenuCatalog.nests
            delegate: DeskSelectionButton {
                id: nest
                required property var modelData
                objectName: PetMenuCatalog.commandName("nest", modelData.value)
                text: modelData.title
                selected: page.menuState.nest === modelData.value
                recessed: true
                padding: 0
                implicitHeight: 25
                Layout.fillWidth: true
                Layout.preferredWidth: 10
                Layout.minimumHeight: 25
                Accessible.selectable: true
                Accessible.selected: selected
                onClicked: page.menu.perform("nest", modelData.value)
                contentItem: Text {
                    text: nest.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: nest.selected ? DeskTheme.selectionInk : page.menu.quiet
                }
            }
        }
    }
}
