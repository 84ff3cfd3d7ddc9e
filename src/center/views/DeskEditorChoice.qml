import QtQuick
import Mewlin

// A pop-up menu of options.
DeskEditorSelect {
    // The control this draws the node of.
    property Item control
    title: control.node.title
    options: control.node.options
    selection: control.node.text
    onChosen: value => control.write(value)
}
