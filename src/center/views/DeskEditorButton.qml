// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// A plain button: a picture, a colour swatch or a symbol before its caption.
DeskControlButton {
    id: button
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    // A button that does not fill takes its natural width, at most the width offered.
    width: !node.look.fills ? Math.min(implicitWidth, list.room) : list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: (node.disabled ? 0.5 : 1) * (enabled ? 1 : 0.48)
    readonly property real iconWidth: picture.shown ? 38 : swatch.visible ? 15 : symbol.visible ? 18 : 0
    kind: node.look.buttonKind
    text: node.title
    implicitHeight: Math.max(node.hasVariant ? 22 : 0, 28, row.implicitHeight + topPadding + bottomPadding)
    Accessible.name: node.title
    Accessible.role: Accessible.Button
    Accessible.selected: node.selected
    Basic.ToolTip.visible: hovered && node.title !== ""
    Basic.ToolTip.delay: 600
    Basic.ToolTip.text: hovered ? list.markupFree(node.title) : ""
    onClicked: list.send(node, node.click())
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            spacing: 4
            anchors.verticalCenter: parent.verticalCenter
            x: button.node.command === "personality" ? Math.max(0, (parent.width - width) / 2) : 0
            ButtonImage {
                id: picture
                objectName: "buttonImage"
                anchors.verticalCenter: parent.verticalCenter
                visible: shown
                width: 34
                height: 28
            }
            Rectangle {
                id: swatch
                objectName: "buttonSwatch"
                anchors.verticalCenter: parent.verticalCenter
                visible: !picture.shown && button.node.look.color.a > 0
                width: 11
                height: 11
                radius: 5.5
                color: button.node.look.color
            }
            DeskSymbol {
                id: symbol
                objectName: "buttonSymbol"
                anchors.verticalCenter: parent.verticalCenter
                visible: !picture.shown && !swatch.visible && button.node.look.symbol !== ""
                name: visible ? button.node.look.symbol : ""
                size: 14
                tint: button.ink
            }
            Text {
                id: label
                objectName: "buttonCaption"
                anchors.verticalCenter: parent.verticalCenter
                visible: button.node.look.caption
                width: button.node.look.fills && button.node.command !== "personality"
                       ? Math.max(0, button.availableWidth - button.iconWidth)
                       : Math.min(implicitWidth, Math.max(0, button.list.room - button.leftPadding
                                                               - button.rightPadding - button.iconWidth))
                text: button.node.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: button.font
                color: button.ink
            }
        }
    }

    // A button picture, when the node's image resolves.
    component ButtonImage: Image {
        source: button.node.image === "" ? "" : "image://center/button/" + encodeURIComponent(button.node.image)
        fillMode: Image.PreserveAspectFit
        asynchronous: false
        cache: false
        readonly property bool shown: status === Image.Ready
        Accessible.ignored: true
    }
}
