import QtQuick
import Mewlin

// A line of text.
Text {
    // The control this draws the node of.
    property Item control
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    text: control.node.title
    font.pixelSize: 11
    color: control.secondary
}
