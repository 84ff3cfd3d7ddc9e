// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Mewlin

// The countdown section's two cards: the form that starts one, and the list redrawn once a second.
ColumnLayout {
    id: countdowns
    objectName: "countdownSection"
    required property DeskPlanPage page
    readonly property DeskPlanDraft draft: page.draft
    readonly property color secondary: DeskTheme.role("label", 0.6)
    readonly property color tint: DeskTheme.color(0xB05B10, 0xFFAE64)
    // The moment the rows show, moved on once a second while there are countdowns.
    property double now: page.timers.nowMs()

    spacing: 14

    Timer {
        interval: 1000
        repeat: true
        running: countdowns.page.timers.countdowns.length > 0
        onTriggered: countdowns.now = countdowns.page.timers.nowMs()
    }

    DeskCenterCard {
        objectName: "timerFormCard"
        contentItem: ColumnLayout {
            spacing: 12
            DeskPlanSectionTitle {
                text: "新建倒计时"
                symbol: "plus.circle"
                tint: countdowns.tint
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 9
                Text {
                    Layout.preferredWidth: 44
                    text: "名称"
                    font.pixelSize: 13
                    color: DeskTheme.label
                }
                DeskField {
                    id: nameField
                    objectName: "timerName"
                    Layout.fillWidth: true
                    placeholderText: "选填，例如：泡茶"
                    text: countdowns.draft.timerName
                    Accessible.name: "倒计时名称"
                    onTextEdited: countdowns.draft.timerName = text
                    onAccepted: countdowns.page.timers.addTimer()
                    onActiveFocusChanged: countdowns.page.followFocus(3, activeFocus)
                }
            }
            DeskDurationControls {
                id: controls
                objectName: "timerControls"
                page: countdowns.page
                title: "时长"
                choices: [5, 15, 25]
                text: countdowns.draft.minutes
                invalid: countdowns.page.timers.timerError !== ""
                fieldName: "时长（分钟）"
                focusField: 4
                pickerLabel: "常用时长"
                onEdited: text => countdowns.draft.minutes = text
                onSubmitted: countdowns.page.timers.addTimer()
            }
            Connections {
                target: countdowns.page
                function onFocusedFieldChanged() {
                    if (countdowns.page.focusedField === 3)
                        nameField.forceActiveFocus()
                    else if (countdowns.page.focusedField === 4)
                        controls.field.forceActiveFocus()
                }
            }
            DeskFieldMessage {
                objectName: "timerError"
                Layout.fillWidth: true
                visible: countdowns.page.timers.timerError !== ""
                text: countdowns.page.timers.timerError
                isError: true
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: DeskTheme.stroke
            }
            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                DeskControlButton {
                    objectName: "startTimer"
                    kind: "primary"
                    text: "开始倒计时"
                    symbol: "play.fill"
                    onClicked: countdowns.page.timers.addTimer()
                }
            }
        }
    }

    DeskCenterCard {
        objectName: "timerListCard"
        contentItem: ColumnLayout {
            spacing: 8
            DeskPlanSectionTitle {
                text: "计时列表"
                symbol: "list.bullet"
                tint: countdowns.tint
            }
            DeskPlanEmptyState {
                objectName: "timersEmpty"
                Layout.fillWidth: true
                visible: countdowns.page.timers.countdowns.length === 0
                title: "没有倒计时"
                symbol: "timer"
                section: 2
            }
            Repeater {
                model: countdowns.page.timers.countdowns
                delegate: ColumnLayout {
                    id: row
                    required property int index
                    required property var modelData
                    readonly property var time: countdowns.page.timers.countdownTime(modelData.deadline, countdowns.now)
                    // Plain values, so that what follows only `running` is not redone every second.
                    readonly property bool running: time.running
                    readonly property string label: time.text
                    readonly property string spoken: time.accessible
                    objectName: "timerRow_" + index
                    Layout.fillWidth: true
                    spacing: 0
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        visible: row.index > 0
                        color: DeskTheme.stroke
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 9
                        Layout.bottomMargin: 9
                        spacing: 10
                        Item {
                            Layout.preferredWidth: 22
                            Layout.preferredHeight: 22
                            Accessible.ignored: true
                            DeskSymbol {
                                anchors.centerIn: parent
                                name: row.running ? "timer" : "checkmark.circle"
                                size: 16
                                tint: row.running ? countdowns.tint : countdowns.secondary
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            text: row.modelData.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: DeskTheme.label
                            HoverHandler { id: hover }
                            Basic.ToolTip.visible: hover.hovered
                            Basic.ToolTip.text: row.modelData.title
                            Basic.ToolTip.delay: 600
                        }
                        Text {
                            objectName: "timerTime"
                            text: row.label
                            textFormat: Text.PlainText
                            font.family: "monospace"
                            font.pixelSize: row.running ? 17 : 12
                            font.weight: Font.Medium
                            color: row.running ? DeskTheme.label : countdowns.secondary
                            Accessible.role: Accessible.StaticText
                            Accessible.name: row.spoken
                        }
                        DeskControlButton {
                            objectName: "timerButton"
                            Layout.minimumWidth: 66
                            text: row.running ? "停止" : "清除"
                            symbol: row.running ? "stop.fill" : "xmark"
                            Accessible.name: text + " " + row.modelData.title
                            onClicked: countdowns.page.timers.stopTimer(row.modelData.id)
                        }
                    }
                }
            }
        }
    }
}
