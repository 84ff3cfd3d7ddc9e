// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Mewlin

// A look or a day of the week as a row with its thumbnail.
DeskSelectionButton {
    id: rowButton
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: (node.disabled ? 0.5 : 1) * look.opacity
    readonly property bool day: node.command === "week-day"
    selected: node.selected
    recessed: true
    cornerRadius: 8
    leftPadding: 6
    rightPadding: 6
    topPadding: 4
    bottomPadding: 4
    text: node.title
    implicitHeight: Math.max(day ? 34 : 39, implicitContentHeight + topPadding + bottomPadding)
    Accessible.name: node.accessibility
    Accessible.selected: node.selected
    Basic.ToolTip.visible: hovered && node.accessibility !== ""
    Basic.ToolTip.delay: 600
    Basic.ToolTip.text: hovered ? list.markupFree(node.accessibility) : ""
    onClicked: list.send(node, node.click())
    contentItem: RowLayout {
        spacing: 7
        Rectangle {
            objectName: "thumbnail"
            Layout.preferredWidth: 35
            Layout.preferredHeight: rowButton.day ? 28 : 31
            radius: 6
            readonly property color wash: rowButton.node.look.wash
            color: wash.a > 0 ? Qt.rgba(wash.r, wash.g, wash.b, 0.8) : DeskTheme.controlFill
            Accessible.ignored: true
            ButtonImage {
                id: thumb
                anchors.fill: parent
                anchors.margins: 2
                visible: shown
            }
            DeskSymbol {
                anchors.centerIn: parent
                visible: !thumb.shown
                name: "tshirt"
                size: 12
                tint: rowButton.list.secondary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                spacing: 4
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    text: rowButton.node.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: rowButton.ink
                }
                Rectangle {
                    objectName: "badge"
                    visible: rowButton.node.hasBadge
                    implicitWidth: badgeText.implicitWidth + 8
                    implicitHeight: badgeText.implicitHeight + 2
                    radius: height / 2
                    color: DeskTheme.selectedFill
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: rowButton.node.badge
                        textFormat: Text.PlainText
                        font.pixelSize: 9
                        font.weight: Font.DemiBold
                        color: DeskTheme.selectionInk
                    }
                }
            }
            Text {
                objectName: "subtitle"
                Layout.fillWidth: true
                visible: rowButton.node.subtitle !== ""
                text: rowButton.node.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 10
                color: rowButton.list.secondary
            }
        }
        DeskSymbol {
            objectName: "mark"
            name: rowButton.node.selected ? "checkmark.circle.fill" : "chevron.right"
            size: rowButton.node.selected ? 12 : 9
            tint: rowButton.node.selected ? DeskTheme.selectionInk : rowButton.list.secondary
        }
    }

    // A button picture, when the node's image resolves.
    component ButtonImage: Image {
        source: rowButton.node.image === "" ? "" : "image://center/button/" + encodeURIComponent(rowButton.node.image)
        fillMode: Image.PreserveAspectFit
        asynchronous: false
        cache: false
        readonly property bool shown: status === Image.Ready
        Accessible.ignored: true
    }
}
