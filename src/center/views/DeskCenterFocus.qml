// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Mewlin

// The focus page under its title: the timer card beside the interruption and thought cards. The clock
// reads the time again each second while a session runs.
Item {
    id: root
    property DeskCenterState center
    readonly property alias page: page
    readonly property bool ready: page.state === "ready"

    DeskFocusPage {
        id: page
        center: root.center
    }

    Timer {
        objectName: "focusClock"
        interval: 1000
        repeat: true
        running: page.state === "running"
        onTriggered: page.refresh()
    }

    // The thought request puts the keyboard focus into the thought field, when it is shown.
    function takeThoughtRequest() {
        if (page.takeThoughtRequest() && thoughtLoader.item)
            thoughtLoader.item.forceActiveFocus()
    }
    Component.onCompleted: takeThoughtRequest()
    Connections {
        target: root.center ? root.center.focusInputs : null
        function onThoughtRequestedChanged() { root.takeThoughtRequest() }
    }

    component CardLabel: Row {
        property alias text: label.text
        property alias symbol: icon.name
        spacing: 6
        DeskSymbol {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            size: 15
            tint: DeskTheme.label
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            font: DeskTheme.sectionTitle
            color: DeskTheme.label
        }
    }

    Basic.ScrollView {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 16
        contentWidth: availableWidth
        Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AsNeeded

        RowLayout {
            width: parent.width
            spacing: 14

            DeskCenterCard {
                objectName: "focusTimer"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                padding: 16
                contentItem: ColumnLayout {
                    spacing: 13

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 7
                        Text {
                            objectName: "focus.status"
                            text: page.status
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: DeskTheme.label
                            opacity: 0.62
                        }
                        Text {
                            objectName: "focus.time"
                            text: page.time
                            textFormat: Text.PlainText
                            font.family: "monospace"
                            font.pixelSize: 49
                            font.weight: Font.DemiBold
                            color: DeskTheme.label
                        }
                        Basic.ProgressBar {
                            objectName: "focus.progress"
                            Layout.fillWidth: true
                            visible: !root.ready
                            from: 0
                            to: 1
                            value: page.progress
                            Accessible.name: "专注进度"
                        }
                    }

                    // Ready: what to focus on and for how long.
                    DeskPopUpPicker {
                        objectName: "focus.task"
                        visible: root.ready
                        Layout.fillWidth: true
                        Layout.maximumWidth: 320
                        title: "关联待办"
                        options: page.tasks
                        selection: root.center ? root.center.focusInputs.focusTaskId : ""
                        onChosen: value => { if (root.center) root.center.focusInputs.focusTaskId = value }
                    }
                    DeskSegmentedPicker {
                        objectName: "focus.minutes"
                        visible: root.ready
                        label: "专注时长"
                        model: page.lengths.map(l => l.text)
                        segmentNames: page.lengths.map(l => "focus.minutes." + l.value)
                        currentIndex: root.center ? page.lengths.findIndex(l => l.value === root.center.focusInputs.focusMinutes)
                                                  : -1
                        onActivated: index => { if (root.center) root.center.focusInputs.focusMinutes = page.lengths[index].value }
                    }
                    DeskControlButton {
                        objectName: "focus.start"
                        visible: root.ready
                        kind: "primary"
                        symbol: "play.fill"
                        text: "开始专注"
                        onClicked: page.start()
                    }

                    // A session: its title and its controls.
                    Row {
                        objectName: "focus.title"
                        visible: !root.ready && page.sessionTitle !== ""
                        Layout.fillWidth: true
                        spacing: 6
                        DeskSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "checklist"
                            size: 14
                            tint: DeskTheme.label
                        }
                        Text {
                            objectName: "focus.titleText"
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 20
                            text: page.sessionTitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: DeskTheme.body
                            color: DeskTheme.label
                        }
                    }
                    RowLayout {
                        visible: !root.ready
                        spacing: 7
                        DeskControlButton {
                            objectName: "focus.pause"
                            visible: page.state === "running" || page.state === "paused"
                            kind: "primary"
                            symbol: page.state === "running" ? "pause.fill" : "play.fill"
                            text: page.state === "running" ? "暂停专注" : "继续专注"
                            onClicked: page.pause()
                        }
                        DeskControlButton {
                            objectName: "focus.break"
                            visible: page.state === "finished"
                            kind: "primary"
                            symbol: "cup.and.saucer"
                            text: "休息一下"
                            onClicked: page.takeBreak()
                        }
                        DeskControlButton {
                            objectName: "focus.extend"
                            visible: page.state === "finished"
                            symbol: "plus.circle"
                            text: "再做 5 分钟"
                            onClicked: page.extend()
                        }
                        DeskControlButton {
                            objectName: "focus.end"
                            kind: "quiet"
                            symbol: "stop.fill"
                            text: "结束"
                            onClicked: page.end()
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.preferredWidth: 250
                Layout.maximumWidth: 250
                Layout.alignment: Qt.AlignTop
                spacing: 12

                DeskCenterCard {
                    objectName: "focusInterruption"
                    padding: 16
                    contentItem: ColumnLayout {
                        spacing: 10
                        CardLabel {
                            text: "专注期间"
                            symbol: "bell"
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Text {
                                Layout.fillWidth: true
                                text: "允许任务和倒计时提醒"
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: DeskTheme.body
                                color: DeskTheme.label
                                Accessible.ignored: true
                            }
                            DeskSwitch {
                                objectName: "focus.interrupt"
                                on: page.interrupt
                                Accessible.name: "允许任务和倒计时提醒"
                                onFlipped: value => page.setInterrupt(value)
                            }
                        }
                    }
                }

                DeskCenterCard {
                    objectName: "focusThoughts"
                    padding: 16
                    contentItem: ColumnLayout {
                        spacing: 10
                        CardLabel {
                            text: "暂存想法"
                            symbol: "bookmark"
                        }
                        Loader {
                            id: thoughtLoader
                            Layout.fillWidth: true
                            active: page.state === "running"
                            visible: active
                            sourceComponent: DeskField {
                                id: thoughtField
                                objectName: "focus.thought"
                                placeholderText: "记下等会儿要做的事"
                                Accessible.name: "暂存想法"
                                text: root.center ? root.center.focusInputs.thoughtDraft : ""
                                onTextEdited: if (root.center) root.center.focusInputs.thoughtDraft = text
                                onAccepted: page.parkThought()
                                Connections {
                                    target: root.center ? root.center.focusInputs : null
                                    function onThoughtDraftChanged() {
                                        if (thoughtField.text !== root.center.focusInputs.thoughtDraft)
                                            thoughtField.text = root.center.focusInputs.thoughtDraft
                                    }
                                }
                            }
                        }
                        DeskControlButton {
                            objectName: "focus.park"
                            visible: page.state === "running"
                            compact: true
                            symbol: "square.and.pencil"
                            text: "记下想法"
                            enabled: page.canPark
                            onClicked: page.parkThought()
                        }
                        Text {
                            objectName: "focus.hint"
                            Layout.fillWidth: true
                            visible: page.state !== "running"
                            text: "开始专注后，可在这里记录临时想法。"
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: DeskTheme.caption
                            color: DeskTheme.label
                            opacity: 0.62
                        }
                        DeskControlButton {
                            objectName: "focus.thoughts"
                            visible: page.parkedCount > 0
                            kind: "quiet"
                            compact: true
                            symbol: "list.bullet.rectangle"
                            text: "查看已暂存的想法（" + page.parkedCount + "）"
                            onClicked: page.showThoughts()
                        }
                    }
                }
            }
        }
    }
}
