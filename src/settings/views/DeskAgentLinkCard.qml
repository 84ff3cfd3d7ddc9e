// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The AI clients' link card: one row per client of the client list as it reads when the card is made,
// each reading its state from the client's file when it appears, and the information line under them.
ColumnLayout {
    id: card
    spacing: 10

    DeskAgentLinkRows { id: links }

    DeskSettingsGroup {
        objectName: "agentLinkGroup"
        Layout.fillWidth: true
        Repeater {
            model: links.rows
            Column {
                id: entry
                required property var modelData
                required property int index
                width: parent ? parent.width : 0
                Component.onCompleted: modelData.refresh()
                DeskSettingSeparator {
                    objectName: "agentSeparator" + entry.index
                    visible: entry.index > 0
                }
                DeskSettingsRow {
                    width: parent.width
                    contentItem: ColumnLayout {
                        spacing: 5
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 10
                            Rectangle {
                                Layout.preferredWidth: 26
                                Layout.preferredHeight: 26
                                radius: 6
                                antialiasing: true
                                color: Qt.rgba(DeskTheme.label.r, DeskTheme.label.g, DeskTheme.label.b, 0.06)
                                Accessible.ignored: true
                                DeskSymbol {
                                    anchors.centerIn: parent
                                    name: "terminal"
                                    size: 15
                                    tint: DeskTheme.label
                                    opacity: 0.62
                                }
                            }
                            Text {
                                objectName: "agentName" + entry.index
                                text: entry.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: DeskTheme.body
                                color: DeskTheme.label
                            }
                            Item {
                                Layout.fillWidth: true
                                Layout.minimumWidth: 2
                            }
                            Text {
                                objectName: "agentState" + entry.index
                                text: entry.modelData.enabled ? "已配置" : "未启用"
                                textFormat: Text.PlainText
                                font: DeskTheme.caption
                                color: DeskTheme.label
                                opacity: 0.62
                            }
                            DeskControlButton {
                                objectName: "agentButton" + entry.index
                                Layout.minimumWidth: 52
                                text: entry.modelData.enabled ? "关闭" : "启用"
                                symbol: entry.modelData.enabled ? "xmark.circle" : "link"
                                Accessible.name: text + entry.modelData.name + "联动"
                                onClicked: entry.modelData.change()
                            }
                        }
                        Text {
                            objectName: "agentFeedback" + entry.index
                            visible: entry.modelData.feedback !== ""
                            Layout.fillWidth: true
                            Layout.leftMargin: 36
                            text: entry.modelData.feedback
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: DeskTheme.caption
                            color: DeskTheme.danger
                        }
                    }
                }
            }
        }
    }

    RowLayout {
        objectName: "agentLinkInfo"
        Layout.fillWidth: true
        Layout.leftMargin: 3
        Layout.rightMargin: 3
        spacing: 4
        DeskSymbol {
            Layout.alignment: Qt.AlignTop
            name: "info.circle"
            size: 12
            tint: DeskTheme.label
            opacity: 0.62
        }
        Text {
            objectName: "agentLinkInfoText"
            Layout.fillWidth: true
            text: "Codex 首次使用时需在「设置 → Hooks」信任 Mewlin。其他客户端可按提示重新打开会话。"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: DeskTheme.caption
            color: DeskTheme.label
            opacity: 0.62
        }
    }
}
