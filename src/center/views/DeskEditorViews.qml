import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// The views button and its menu.
Item {
    // The control this draws the node of.
    property Item control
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
                onTriggered: if (control.center) control.center.activate(modelData.id, "", false)
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }

    component PlainText: Text {
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: DeskTheme.label
    }
}
