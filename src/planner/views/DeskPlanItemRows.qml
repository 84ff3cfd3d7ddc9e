// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Mewlin

// The rows of one to-do list, each with its check box, title, due line, link and menu; a divider above
// every row but the first. Only the rows inside the scrolling pane's viewport are made: the list is as
// tall as the pane and follows its scrolling over the whole height of the rows.
Item {
    id: rows
    required property DeskPlanPage page
    property alias model: list.model
    // The pane that scrolls the rows; without one every row is made.
    property Flickable flick: null
    property real shownTop: 0
    readonly property color secondary: DeskTheme.role("label", 0.6)

    implicitHeight: list.contentHeight

    // A row menu's entry: its symbol before its title.
    component MenuEntry: Basic.MenuItem {
        id: entry
        property string symbol
        property color ink: DeskTheme.label
        contentItem: Row {
            spacing: 7
            leftPadding: 4
            DeskSymbol {
                objectName: "entrySymbol"
                anchors.verticalCenter: parent.verticalCenter
                name: entry.symbol
                size: 14
                tint: entry.ink
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                font.pixelSize: 13
                color: entry.ink
            }
        }
    }

    function place() {
        if (!flick) {
            shownTop = 0
            return
        }
        const top = rows.mapToItem(flick.contentItem, 0, 0).y
        shownTop = Math.max(0, Math.min(flick.contentY - top, rows.height - list.height))
    }
    // Anything above that moves the rows changes the pane's content height.
    Connections {
        target: rows.flick
        function onContentYChanged() { rows.place() }
        function onContentHeightChanged() { rows.place() }
        function onHeightChanged() { rows.place() }
    }
    onHeightChanged: place()
    Component.onCompleted: place()

    ListView {
        id: list
        objectName: "itemRows"
        interactive: false
        width: rows.width
        y: rows.shownTop
        height: rows.flick ? Math.min(rows.flick.height, rows.height) : rows.height
        contentY: originY + rows.shownTop
        delegate: ColumnLayout {
            id: row
            required property int index
            required property string itemId
            required property string title
            required property bool done
            required property string dueText
            required property bool overdue
            required property string repeatText
            required property string url
            objectName: "itemRow_" + index
            width: ListView.view.width
            spacing: 0

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                visible: row.index > 0
                color: DeskTheme.stroke
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                spacing: 10

                DeskPlanIconButton {
                    objectName: "checkBox"
                    symbol: row.done ? "checkmark.circle.fill" : "circle"
                    symbolSize: 18
                    title: row.done ? "恢复待办" : "标为完成"
                    tint: row.done ? DeskTheme.accent : rows.secondary
                    Accessible.name: (row.done ? "恢复 " : "完成 ") + row.title
                    onActivated: rows.page.lists.toggleDone(row.itemId)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 5
                    Text {
                        objectName: "itemTitle"
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        font.pixelSize: 13
                        font.weight: row.done ? Font.Normal : Font.Medium
                        font.strikeout: row.done
                        color: row.done ? rows.secondary : DeskTheme.label
                        HoverHandler { id: titleHover }
                        Basic.ToolTip.visible: titleHover.hovered
                        Basic.ToolTip.text: row.title
                        Basic.ToolTip.delay: 600
                    }
                    Row {
                        objectName: "dueLine"
                        visible: !row.done && (row.dueText !== "" || row.repeatText !== "")
                        spacing: 10
                        Row {
                            visible: row.dueText !== ""
                            spacing: 3
                            DeskSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: row.overdue ? "exclamationmark.circle" : "bell"
                                size: 11
                                tint: row.overdue ? DeskTheme.danger : rows.secondary
                            }
                            Text {
                                objectName: "dueText"
                                text: row.dueText
                                textFormat: Text.PlainText
                                font: DeskTheme.caption
                                color: row.overdue ? DeskTheme.danger : rows.secondary
                            }
                        }
                        Row {
                            visible: row.repeatText !== ""
                            spacing: 3
                            DeskSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "repeat"
                                size: 11
                                tint: rows.secondary
                            }
                            Text {
                                text: row.repeatText
                                font: DeskTheme.caption
                                color: rows.secondary
                            }
                        }
                    }
                }
                DeskPlanIconButton {
                    objectName: "openLink"
                    visible: row.url !== ""
                    width: 27
                    height: 27
                    symbol: "arrow.up.right.square"
                    title: row.url
                    Accessible.name: "打开链接"
                    onActivated: rows.page.lists.openLink(row.url)
                }
                DeskPlanIconButton {
                    objectName: "itemMenu"
                    width: 23
                    height: 24
                    symbol: "ellipsis.circle"
                    title: "待办操作"
                    Accessible.name: row.title + "的操作"
                    onActivated: menu.popup()

                    Basic.Menu {
                        id: menu
                        MenuEntry {
                            objectName: "editItem"
                            text: "编辑待办"
                            symbol: "pencil"
                            visible: !row.done
                            height: visible ? implicitHeight : 0
                            onTriggered: rows.page.lists.editItem(row.itemId)
                        }
                        MenuEntry {
                            objectName: "snoozeItem"
                            text: "10 分钟后提醒"
                            symbol: "clock"
                            visible: !row.done
                            height: visible ? implicitHeight : 0
                            onTriggered: rows.page.lists.snooze(row.itemId)
                        }
                        Basic.MenuSeparator {
                            visible: !row.done
                            height: visible ? implicitHeight : 0
                        }
                        MenuEntry {
                            objectName: "deleteItem"
                            text: "删除待办"
                            symbol: "trash"
                            ink: DeskTheme.danger
                            onTriggered: rows.page.lists.askDelete(row.itemId)
                        }
                    }
                }
            }
        }
    }
}
