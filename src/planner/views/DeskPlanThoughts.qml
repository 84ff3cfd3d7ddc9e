// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Mewlin

// The card of thoughts parked during a focus session: each can become a to-do or go.
ColumnLayout {
    id: thoughts
    required property DeskPlanPage page

    spacing: 10

    DeskPlanSectionTitle {
        text: "暂存的想法 · " + thoughts.page.lists.parkedItems.count
        symbol: "bookmark"
    }

    Repeater {
        model: thoughts.page.lists.parkedItems
        delegate: ColumnLayout {
            id: thought
            required property int index
            required property string itemId
            required property string title
            objectName: "thought_" + index
            Layout.fillWidth: true
            spacing: 0
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                Layout.bottomMargin: 6
                visible: thought.index > 0
                color: DeskTheme.stroke
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    Layout.rightMargin: 4
                    text: thought.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: DeskTheme.label
                    HoverHandler { id: hover }
                    Basic.ToolTip.visible: hover.hovered
                    Basic.ToolTip.text: thought.title
                    Basic.ToolTip.delay: 600
                }
                DeskControlButton {
                    objectName: "promoteThought"
                    text: "转为待办"
                    symbol: "plus.circle"
                    onClicked: thoughts.page.lists.promote(thought.itemId)
                }
                DeskPlanIconButton {
                    objectName: "deleteThought"
                    symbol: "trash"
                    title: "删除想法"
                    onActivated: thoughts.page.lists.askDelete(thought.itemId)
                }
            }
        }
    }
}
