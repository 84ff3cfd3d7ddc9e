import QtQuick
import Mewlin

// A smaller heading.
Text {
    // The control this draws the node of.
    property Item control
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    text: control.node.title
    font.pixelSize: 11
    font.weight: Font.DemiBold
    color: control.secondary
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
