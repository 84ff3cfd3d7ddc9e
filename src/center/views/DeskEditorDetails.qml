import QtQuick
import QtQuick.Layouts
import Mewlin

// A collapsible group: the label toggles the node's `expanded`; the body shows while it is open.
ColumnLayout {
    id: group
    // The control this draws the node of.
    property Item control
    readonly property bool bold: control.kind === "outfit-details"
    spacing: 0
    DeskSelectionButton {
        id: header
        objectName: "disclosure"
        Layout.fillWidth: group.bold
        recessed: false
        selected: false
        leftPadding: 4
        rightPadding: 4
        text: control.node.label
        implicitHeight: Math.max(group.bold ? 25 : 22, implicitContentHeight + topPadding + bottomPadding)
        Accessible.role: Accessible.Button
        onClicked: control.node.expanded = !control.node.expanded
        contentItem: RowLayout {
            spacing: 5
            DeskSymbol {
                name: "chevron.right"
                size: 9
                tint: control.secondary
                rotation: control.node.expanded ? 90 : 0
            }
            Text {
                Layout.fillWidth: group.bold
                text: control.node.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: group.bold ? Font.DemiBold : Font.Normal
                color: DeskTheme.label
            }
        }
    }
    DeskEditorChildren {
        objectName: "disclosureBody"
        Layout.fillWidth: true
        Layout.topMargin: group.bold ? 6 : 4
        visible: control.node.expanded
        spacing: group.bold ? 4 : 5
        nodes: control.node.children
        center: control.center
    }
}
