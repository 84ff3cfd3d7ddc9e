// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// The agent reminder card: the first notice in the header, the fold button and the unfolded list. The
// root is the card itself; its host places it at `card.frame`.
Item {
    id: root
    required property DeskAgentReminderCard card

    width: card.frame.width
    height: card.frame.height
    visible: card.shown

    function tint(status) {
        switch (status) {
        case "done": return DeskTheme.color(0x34C759, 0x30D158)
        case "failed": return DeskTheme.color(0xFF3B30, 0xFF453A)
        case "waiting": return DeskTheme.color(0xFF9500, 0xFF9F0A)
        default: return DeskTheme.role("label", DeskTheme.darkAppearance ? 0.55 : 0.5)
        }
    }
    readonly property var symbols: ({
        working: "hourglass",
        done: "envelope.fill",
        failed: "exclamationmark.octagon.fill",
        waiting: "bubble.left.fill"
    })

    // One clickable notice: the status label in semibold, then the source and title.
    component ReminderRow: Item {
        id: row
        property var notice: ({})
        property real leading: 6
        enabled: notice.enabled === true
        Accessible.role: Accessible.Button
        Accessible.name: notice.tooltip || ""
        Accessible.onPressAction: root.card.openNotice(notice.key)

        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: 7
            color: DeskTheme.role("label", 0.08)
            visible: row.enabled && mouse.containsMouse
        }
        Row {
            x: row.leading
            width: row.width - row.leading - 4
            anchors.verticalCenter: parent.verticalCenter
            Text {
                id: statusText
                text: row.notice.status || ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: DeskTheme.label
            }
            Text {
                width: Math.max(0, parent.width - statusText.width)
                text: row.notice.detail || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12
                color: DeskTheme.label
            }
        }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            onClicked: root.card.openNotice(row.notice.key)
            onContainsMouseChanged: root.card.hover(containsMouse ? row.notice.tooltip : "")
        }
    }

    DeskMaterial {
        objectName: "agentReminderCard"
        anchors.fill: parent
        material: DeskThemeBase.Popover
        cornerRadius: 13

        ReminderRow {
            objectName: "agentReminderPrimary"
            x: root.card.primaryFrame.x
            y: root.card.primaryFrame.y
            width: root.card.primaryFrame.width
            height: root.card.primaryFrame.height
            notice: root.card.primary
            leading: 29
        }

        DeskSymbol {
            id: icon
            objectName: "agentReminderIcon"
            x: root.card.iconFrame.x
            y: root.card.iconFrame.y
            size: 16
            name: root.symbols[root.card.iconStatus] || ""
            tint: root.tint(root.card.iconStatus)
            transformOrigin: Item.Center

            // Rests, turns over, rests, turns over again and rests once more: 3.2 s a cycle.
            SequentialAnimation {
                id: flip
                objectName: "agentReminderFlip"
                running: root.card.flipping
                loops: Animation.Infinite
                PauseAnimation { duration: 384 }
                NumberAnimation { target: icon; property: "rotation"; from: 0; to: 180; duration: 448; easing.type: Easing.InOutQuad }
                PauseAnimation { duration: 1152 }
                NumberAnimation { target: icon; property: "rotation"; from: 180; to: 360; duration: 448; easing.type: Easing.InOutQuad }
                PauseAnimation { duration: 768 }
                onRunningChanged: if (!running) icon.rotation = 0
            }
        }

        Item {
            objectName: "agentReminderMore"
            x: root.card.moreFrame.x
            y: root.card.moreFrame.y
            width: root.card.moreFrame.width
            height: root.card.moreFrame.height
            visible: root.card.moreShown
            Accessible.role: Accessible.Button
            Accessible.name: root.card.moreLabel
            Accessible.onPressAction: root.card.toggleChoices()
            property alias text: moreText.text

            Rectangle {
                anchors.fill: parent
                anchors.margins: 4
                radius: 7
                color: DeskTheme.role("label", 0.08)
                visible: moreMouse.containsMouse
            }
            Text {
                id: moreText
                anchors.centerIn: parent
                text: root.card.moreTitle
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: DeskTheme.label
            }
            MouseArea {
                id: moreMouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: root.card.toggleChoices()
            }
        }

        Flickable {
            id: list
            objectName: "agentReminderList"
            x: root.card.listFrame.x
            y: root.card.listFrame.y
            width: root.card.listFrame.width
            height: root.card.listFrame.height
            visible: root.card.listShown
            clip: true
            contentWidth: width
            contentHeight: root.card.contentHeight
            boundsBehavior: Flickable.StopAtBounds
            Accessible.name: "AI 会话列表"
            Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }

            Connections {
                target: root.card
                function onScrollToTop() { list.contentY = 0 }
            }

            Repeater {
                model: root.card.rows
                ReminderRow {
                    required property var row
                    required property int index
                    notice: row
                    objectName: "agentReminderRow" + index
                    x: 3
                    y: 30 * index
                    width: root.card.rowWidth
                    height: 30
                    leading: 6
                }
            }
        }
    }
}
