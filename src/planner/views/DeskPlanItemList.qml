// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The to-do card: the range picker, the pending rows or the empty state, and today's completed to-dos
// folded underneath.
ColumnLayout {
    id: list
    required property DeskPlanPage page
    // The pane scrolling the card, so that only the rows in sight are made.
    property Flickable flick: null
    readonly property DeskPlanDraft draft: page.draft
    readonly property int pendingCount: page.lists.pendingItems.count
    readonly property color secondary: DeskTheme.role("label", 0.6)

    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        DeskSegmentedPicker {
            objectName: "rangePicker"
            Layout.preferredWidth: 164
            label: "待办时间范围"
            model: ["今天", "即将到来"]
            currentIndex: list.draft.planned ? 1 : 0
            onActivated: index => list.draft.planned = index === 1
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "pendingCount"
            visible: list.pendingCount > 0
            text: list.pendingCount + " 项待办"
            font: DeskTheme.caption
            color: list.secondary
        }
    }

    DeskPlanEmptyState {
        objectName: "itemsEmpty"
        Layout.fillWidth: true
        visible: list.pendingCount === 0
        title: list.draft.planned ? "没有即将到来的待办" : "今天没有待办"
        symbol: list.draft.planned ? "calendar" : "checkmark.circle"
        section: 0
    }

    DeskPlanItemRows {
        objectName: "pendingRows"
        Layout.fillWidth: true
        visible: list.pendingCount > 0
        page: list.page
        flick: list.flick
        model: list.page.lists.pendingItems
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        visible: completedToggle.visible
        color: DeskTheme.stroke
    }

    MouseArea {
        id: completedToggle
        objectName: "completedToggle"
        Layout.fillWidth: true
        implicitHeight: completedLabel.implicitHeight + 6
        visible: list.page.lists.completedItems.count > 0
        Accessible.role: Accessible.Button
        Accessible.name: completedText.text
        Accessible.description: list.page.lists.completedExpanded ? "已展开" : "已折叠"
        Accessible.onPressAction: list.page.lists.completedExpanded = !list.page.lists.completedExpanded
        onClicked: list.page.lists.completedExpanded = !list.page.lists.completedExpanded
        Row {
            id: completedLabel
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            DeskSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                size: 11
                tint: list.secondary
                rotation: list.page.lists.completedExpanded ? 90 : 0
            }
            DeskSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle"
                size: 13
                tint: list.secondary
            }
            Text {
                id: completedText
                text: "已完成 · " + list.page.lists.completedItems.count
                font.pixelSize: 13
                color: list.secondary
            }
        }
    }

    Loader {
        objectName: "completedRows"
        Layout.fillWidth: true
        Layout.topMargin: 6
        active: completedToggle.visible && list.page.lists.completedExpanded
        visible: active
        sourceComponent: DeskPlanItemRows {
            page: list.page
            flick: list.flick
            model: list.page.lists.completedItems
        }
    }
}
