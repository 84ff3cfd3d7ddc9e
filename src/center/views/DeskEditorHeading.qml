import QtQuick
import Mewlin

// A section heading.
Text {
    // The control this draws the node of.
    property Item control
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: DeskTheme.label
    text: control.node.title
    font.pixelSize: 14
    font.weight: Font.DemiBold
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
