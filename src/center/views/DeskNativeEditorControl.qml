import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Mewlin

// One node of the studio's control tree drawn with native controls; what the user does on it goes to
// the studio page through `center.activate`. The node object keeps the value last entered and whether
// a group is open for as long as the node keeps its identity. A disabled node and everything inside
// it is dimmed and takes no input.
Item {
    id: control
    // Set by its list (a Repeater's delegate), or given.
    required property DeskEditorNode node
    // The list it stands in, when it stands in one.
    readonly property var list: parent && parent.slotWidth !== undefined ? parent : null
    property DeskCenterState center: list ? list.center : null
    // The width its list offers: the list's (or a grid cell's) width, unbounded in a row.
    property real room: list ? list.room : width
    readonly property string kind: node ? node.kind : ""
    readonly property color secondary: DeskTheme.role("label", 0.6)
    readonly property real dividerSpace: node && node.dividerBefore ? 5 : 0

    width: list && list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    implicitWidth: body.item ? body.item.implicitWidth : 0
    implicitHeight: (body.item ? body.item.implicitHeight : 0) + dividerSpace
    enabled: !!node && !node.disabled
    opacity: node && node.disabled ? 0.5 : 1

    function send(messages) {
        if (!center || !node)
            return
        for (const message of messages)
            center.activate(node.nodeId, message.value, message.live)
    }
    function write(text) { send(node.write(text)) }
    // The style's tool tip reads markup; a page text is shown as the characters it holds.
    function markupFree(text) {
        return text === "" ? "" : "<span>" + text.replace(/&/g, "&amp;").replace(/</g, "&lt;")
                                                  .replace(/>/g, "&gt;") + "</span>"
    }

    // A row after a row, inside a section or a card.
    Rectangle {
        objectName: "divider"
        visible: control.dividerSpace > 0
        width: parent.width
        height: 1
        color: DeskTheme.stroke
    }

    // A plain button that does not fill takes its natural width, at most the width offered.
    readonly property bool natural: kind === "button" && !!node && node.command !== "wear-theme"
                                    && node.command !== "week-day" && node.command !== "shape-section" && !node.fills

    // The file that draws this node's kind.
    readonly property string look: {
        switch (kind) {
        case "": return ""
        case "h2": return "DeskEditorHeading.qml"
        case "h3": return "DeskEditorSubheading.qml"
        case "p": case "span": case "summary": case "output": return "DeskEditorNote.qml"
        case "button":
            return node.command === "wear-theme" || node.command === "week-day" ? "DeskEditorOutfitRow.qml"
                 : node.command === "shape-section" ? "DeskEditorSectionTile.qml" : "DeskEditorButton.qml"
        case "range": return "DeskEditorSlider.qml"
        case "checkbox": return node.variant === "switch" ? "DeskEditorSwitch.qml" : "DeskEditorCheckbox.qml"
        case "select": return "DeskEditorChoice.qml"
        case "text": case "number": return "DeskEditorField.qml"
        case "color": return "DeskEditorColor.qml"
        case "row": return node.standsAside ? "DeskEditorStack.qml" : "DeskEditorRow.qml"
        case "outfit-card": return "DeskEditorCard.qml"
        case "outfit-heading": return "DeskEditorCardHeading.qml"
        case "outfit-list": case "week-list": case "outfit-actions": case "section": return "DeskEditorStack.qml"
        case "buttons":
            return node.nodeId === "views" ? "DeskEditorViews.qml"
                 : node.nodeId === "mode" ? "DeskEditorStrip.qml" : "DeskEditorGrid.qml"
        case "details": case "outfit-details": return "DeskEditorDetails.qml"
        }
        return "DeskEditorStack.qml"
    }
    property string shown
    function show() {
        if (look === shown)
            return
        shown = look
        if (look === "")
            body.source = ""
        else
            body.setSource(look, {control: control})
    }
    onLookChanged: show()
    Component.onCompleted: show()

    Loader {
        id: body
        y: control.dividerSpace
        width: control.natural && item ? Math.min(item.implicitWidth, control.room) : control.width
        height: control.height - control.dividerSpace
        onLoaded: item.objectName = "node." + control.node.nodeId
    }
}
