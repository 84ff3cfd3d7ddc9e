import QtQuick
import QtQuick.Layouts
import Mewlin

// A tile that picks a section.
DeskSelectionButton {
    // The control this draws the node of.
    property Item control
    selected: control.node.selected
    recessed: false
    cornerRadius: 7
    leftPadding: 8
    rightPadding: 8
    text: control.node.title
    implicitHeight: Math.max(31, implicitContentHeight + topPadding + bottomPadding)
    Accessible.selected: control.node.selected
    onClicked: control.send(control.node.click())
    contentItem: RowLayout {
        spacing: 5
        Text {
            Layout.fillWidth: true
            text: control.node.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: DeskTheme.body
            color: DeskTheme.label
        }
        DeskSymbol {
            name: control.node.selected ? "checkmark" : "chevron.right"
            size: 9
            tint: DeskTheme.label
        }
    }

    component PlainText: Text {
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: DeskTheme.label
    }
}
