// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Mewlin

// The water section's two cards: the reminder's state with the invitation's answers, and the interval.
ColumnLayout {
    id: water
    required property DeskPlanPage page
    readonly property DeskPlanDraft draft: page.draft
    readonly property color secondary: DeskTheme.role("label", 0.6)
    readonly property color tint: DeskTheme.color(0x117C83, 0x56D7DC)
    // The schedule card, the anchor the water destination scrolls to.
    readonly property alias scheduleCard: scheduleCard

    spacing: 14

    component StatusRow: RowLayout {
        property string title
        property string value
        property string icon
        Layout.fillWidth: true
        spacing: 8
        DeskSymbol { name: parent.icon; size: 13; tint: water.secondary }
        Text {
            text: parent.title
            font.pixelSize: 13
            color: water.secondary
        }
        Item { Layout.fillWidth: true }
        Text {
            text: parent.value
            font.pixelSize: 13
            color: DeskTheme.label
        }
    }

    DeskCenterCard {
        objectName: "waterStatusCard"
        contentItem: ColumnLayout {
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                DeskPlanSectionTitle {
                    text: "提醒状态"
                    symbol: "bell"
                    tint: water.tint
                }
                Item { Layout.fillWidth: true }
                Row {
                    objectName: "waterStatusLabel"
                    spacing: 4
                    readonly property color ink: water.page.water.waterState.tinted ? water.tint : water.secondary
                    DeskSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: water.page.water.waterState.symbol
                        size: 12
                        tint: parent.ink
                    }
                    Text {
                        objectName: "waterStatusText"
                        text: water.page.water.waterState.text
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: parent.ink
                    }
                }
            }
            ColumnLayout {
                visible: water.page.water.waterPending
                spacing: 8
                Row {
                    spacing: 6
                    DeskSymbol { name: "drop"; size: 16; tint: water.tint }
                    Text {
                        objectName: "waterInvitation"
                        text: "栗糯在等你一起喝水"
                        font.pixelSize: 16
                        font.weight: Font.Medium
                        color: DeskTheme.label
                    }
                }
                Row {
                    spacing: 8
                    DeskControlButton {
                        objectName: "waterLater"
                        text: "稍后 10 分钟"
                        symbol: "clock"
                        onClicked: water.page.waterResponse(false)
                    }
                    DeskControlButton {
                        objectName: "waterDrank"
                        kind: "primary"
                        text: "我也喝了"
                        symbol: "checkmark"
                        onClicked: water.page.waterResponse(true)
                    }
                }
            }
            StatusRow {
                objectName: "nextWater"
                visible: water.page.water.nextWater !== ""
                title: "下次提醒"
                value: water.page.water.nextWater
                icon: "clock"
            }
            StatusRow {
                objectName: "lastWater"
                visible: water.page.water.lastWater !== ""
                title: "上次喝水"
                value: water.page.water.lastWater
                icon: "checkmark.circle"
            }
        }
    }

    DeskCenterCard {
        id: scheduleCard
        objectName: "waterScheduleCard"
        contentItem: ColumnLayout {
            spacing: 12
            DeskPlanSectionTitle {
                text: "提醒间隔"
                symbol: "arrow.clockwise"
                tint: water.tint
            }
            DeskDurationControls {
                id: controls
                objectName: "waterControls"
                page: water.page
                title: "每隔"
                choices: [20, 30, 60]
                text: water.draft.waterMinutes
                invalid: water.page.water.waterError !== ""
                fieldName: "每隔（分钟）"
                focusField: 5
                pickerLabel: "常用间隔"
                onEdited: text => water.draft.waterMinutes = text
                onSubmitted: water.page.water.saveWater()
                Connections {
                    target: water.page
                    function onFocusedFieldChanged() {
                        if (water.page.focusedField === 5)
                            controls.field.forceActiveFocus()
                    }
                }
                Component.onCompleted: if (water.page.focusedField === 5) controls.field.forceActiveFocus()
            }
            DeskFieldMessage {
                objectName: "waterError"
                Layout.fillWidth: true
                visible: water.page.water.waterError !== ""
                text: water.page.water.waterError
                isError: true
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: DeskTheme.stroke
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "waterCurrent"
                    visible: water.page.water.waterInterval > 0
                    text: "当前每 " + water.page.water.waterInterval + " 分钟"
                    font: DeskTheme.caption
                    color: water.secondary
                }
                Item { Layout.fillWidth: true }
                DeskControlButton {
                    objectName: "waterOff"
                    visible: water.page.water.waterInterval > 0
                    text: "关闭提醒"
                    symbol: "bell.slash"
                    onClicked: water.page.water.turnOffWater()
                }
                DeskControlButton {
                    objectName: "waterSave"
                    kind: "primary"
                    text: water.page.water.waterInterval > 0 ? "保存间隔" : "开启提醒"
                    symbol: water.page.water.waterInterval > 0 ? "checkmark" : "bell"
                    enabled: water.page.water.canSaveWater
                    onClicked: water.page.water.saveWater()
                }
            }
        }
    }
}
