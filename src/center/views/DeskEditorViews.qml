// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// The views button and its menu.
Item {
    id: control
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    implicitWidth: menuButton.implicitWidth
    implicitHeight: menuButton.implicitHeight
    DeskControlButton {
        id: menuButton
        objectName: "viewsButton"
        kind: "quiet"
        symbol: "cube"
        text: "视角"
        onClicked: menu.popup(menuButton, 0, menuButton.height)
    }
    Basic.Menu {
        id: menu
        Instantiator {
            model: control.node.entries
            delegate: Basic.MenuItem {
                id: entry
                required property var modelData
                objectName: "entry." + modelData.id
                text: modelData.title
                contentItem: Text {
                    leftPadding: 4
                    text: modelData.title
                    textFormat: Text.PlainText
                    font: entry.font
                    color: DeskTheme.label
                    elide: Text.ElideRight
                }
                enabled: !modelData.disabled
                onTriggered: if (control.list.editor) control.list.editor.activate(modelData.id, "", false)
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
