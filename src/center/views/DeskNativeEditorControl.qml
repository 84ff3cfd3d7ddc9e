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

    Loader {
        id: body
        y: control.dividerSpace
        width: control.natural && item ? Math.min(item.implicitWidth, control.room) : control.width
        height: control.height - control.dividerSpace
        sourceComponent: {
            switch (control.kind) {
            case "": return null
            case "h2": return heading
            case "h3": return subheading
            case "p": case "span": case "summary": case "output": return note
            case "button":
                return control.node.command === "wear-theme" || control.node.command === "week-day" ? outfitRow
                     : control.node.command === "shape-section" ? sectionTile : plainButton
            case "range": return slider
            case "checkbox": return control.node.variant === "switch" ? switchToggle : checkbox
            case "select": return select
            case "text": case "number": return field
            case "color": return colorWell
            case "row": return control.node.standsAside ? stack : row
            case "outfit-card": return card
            case "outfit-heading": return cardHeading
            case "outfit-list": case "week-list": return tightList
            case "outfit-actions": return actionList
            case "section": return section
            case "buttons":
                return control.node.nodeId === "views" ? viewsMenu : control.node.nodeId === "mode" ? modeStrip : grid
            case "details": return details
            case "outfit-details": return outfitDetails
            }
            return stack
        }
        onLoaded: item.objectName = "node." + control.node.nodeId
    }

    component PlainText: Text {
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: DeskTheme.label
    }

    Component {
        id: heading
        PlainText {
            text: control.node.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
    Component {
        id: subheading
        PlainText {
            text: control.node.title
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: control.secondary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
    Component {
        id: note
        PlainText {
            text: control.node.title
            font.pixelSize: 11
            color: control.secondary
        }
    }

    // A button picture, when the node's image resolves.
    component ButtonImage: Image {
        source: control.node.image === "" ? "" : "image://center/button/" + encodeURIComponent(control.node.image)
        fillMode: Image.PreserveAspectFit
        asynchronous: false
        cache: false
        readonly property bool shown: status === Image.Ready
        Accessible.ignored: true
    }

    Component {
        id: plainButton
        DeskControlButton {
            id: button
            readonly property real iconWidth: picture.shown ? 38 : swatch.visible ? 15 : symbol.visible ? 18 : 0
            kind: control.node.buttonKind
            text: control.node.title
            implicitHeight: Math.max(control.node.hasVariant ? 22 : 0, 28,
                                     row.implicitHeight + topPadding + bottomPadding)
            Accessible.name: control.node.title
            Accessible.role: Accessible.Button
            Accessible.selected: control.node.selected
            Basic.ToolTip.visible: hovered && control.node.title !== ""
            Basic.ToolTip.delay: 600
            Basic.ToolTip.text: control.markupFree(control.node.title)
            onClicked: control.send(control.node.click())
            contentItem: Item {
                implicitWidth: row.implicitWidth
                implicitHeight: row.implicitHeight
                Row {
                    id: row
                    spacing: 4
                    anchors.verticalCenter: parent.verticalCenter
                    x: control.node.command === "personality" ? Math.max(0, (parent.width - width) / 2) : 0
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
                        visible: !picture.shown && control.node.color.a > 0
                        width: 11
                        height: 11
                        radius: 5.5
                        color: control.node.color
                    }
                    DeskSymbol {
                        id: symbol
                        objectName: "buttonSymbol"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !picture.shown && !swatch.visible && control.node.symbol !== ""
                        name: visible ? control.node.symbol : ""
                        size: 14
                        tint: button.ink
                    }
                    Text {
                        id: label
                        objectName: "buttonCaption"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: control.node.caption
                        width: control.node.fills && control.node.command !== "personality"
                               ? Math.max(0, button.availableWidth - button.iconWidth)
                               : Math.min(implicitWidth, Math.max(0, control.room - button.leftPadding
                                                                       - button.rightPadding - button.iconWidth))
                        text: control.node.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: button.font
                        color: button.ink
                    }
                }
            }
        }
    }

    Component {
        id: outfitRow
        DeskSelectionButton {
            id: rowButton
            readonly property bool day: control.node.command === "week-day"
            selected: control.node.selected
            recessed: true
            cornerRadius: 8
            leftPadding: 6
            rightPadding: 6
            topPadding: 4
            bottomPadding: 4
            text: control.node.title
            implicitHeight: Math.max(day ? 34 : 39, implicitContentHeight + topPadding + bottomPadding)
            Accessible.name: control.node.accessibility
            Accessible.selected: control.node.selected
            Basic.ToolTip.visible: hovered && control.node.accessibility !== ""
            Basic.ToolTip.delay: 600
            Basic.ToolTip.text: control.markupFree(control.node.accessibility)
            onClicked: control.send(control.node.click())
            contentItem: RowLayout {
                spacing: 7
                Rectangle {
                    objectName: "thumbnail"
                    Layout.preferredWidth: 35
                    Layout.preferredHeight: rowButton.day ? 28 : 31
                    radius: 6
                    color: control.node.wash.a > 0 ? Qt.rgba(control.node.wash.r, control.node.wash.g,
                                                             control.node.wash.b, 0.8)
                                                   : DeskTheme.controlFill
                    Accessible.ignored: true
                    ButtonImage {
                        id: thumb
                        anchors.fill: parent
                        anchors.margins: 2
                        visible: shown
                    }
                    DeskSymbol {
                        anchors.centerIn: parent
                        visible: !thumb.shown
                        name: "tshirt"
                        size: 12
                        tint: control.secondary
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    RowLayout {
                        spacing: 4
                        Layout.fillWidth: true
                        Text {
                            Layout.fillWidth: true
                            Layout.maximumWidth: implicitWidth
                            text: control.node.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: rowButton.ink
                        }
                        Rectangle {
                            objectName: "badge"
                            visible: control.node.hasBadge
                            implicitWidth: badgeText.implicitWidth + 8
                            implicitHeight: badgeText.implicitHeight + 2
                            radius: height / 2
                            color: DeskTheme.selectedFill
                            Text {
                                id: badgeText
                                anchors.centerIn: parent
                                text: control.node.badge
                                textFormat: Text.PlainText
                                font.pixelSize: 9
                                font.weight: Font.DemiBold
                                color: DeskTheme.selectionInk
                            }
                        }
                    }
                    Text {
                        objectName: "subtitle"
                        Layout.fillWidth: true
                        visible: control.node.subtitle !== ""
                        text: control.node.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 10
                        color: control.secondary
                    }
                }
                DeskSymbol {
                    objectName: "mark"
                    name: control.node.selected ? "checkmark.circle.fill" : "chevron.right"
                    size: control.node.selected ? 12 : 9
                    tint: control.node.selected ? DeskTheme.selectionInk : control.secondary
                }
            }
        }
    }

    Component {
        id: sectionTile
        DeskSelectionButton {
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
        }
    }

    Component {
        id: slider
        ColumnLayout {
            readonly property alias slider: bar
            readonly property string readout: control.node.readout
            spacing: 3
            RowLayout {
                Layout.topMargin: 1
                spacing: 6
                Accessible.ignored: true
                PlainText {
                    Layout.fillWidth: true
                    text: control.node.title
                    font.pixelSize: 12
                }
                Text {
                    objectName: "readout"
                    text: parent.parent.readout
                    font.pixelSize: 11
                    color: control.secondary
                }
            }
            DeskSlider {
                id: bar
                objectName: "slider"
                Layout.fillWidth: true
                Layout.bottomMargin: 1
                implicitHeight: 18
                enabled: control.node.usable
                from: control.node.minimum
                to: control.node.maximum
                stepSize: control.node.step
                snapMode: T.Slider.SnapAlways
                current: control.node.number
                Accessible.name: control.node.title
                Accessible.description: parent.readout
                // Live values leave at most once a frame: a move in a frame that has sent one waits for
                // the next frame, and a later move in the same frame replaces it.
                property var waiting: null
                property bool sentThisFrame: false
                function sendLive(messages) {
                    if (sentThisFrame) {
                        waiting = messages
                        return
                    }
                    sentThisFrame = true
                    control.send(messages)
                }
                function nextFrame() {
                    sentThisFrame = false
                    if (waiting)
                        sendLive(waiting)
                    waiting = null
                }
                Connections {
                    target: bar.Window.window
                    function onAfterAnimating() { bar.nextFrame() }
                }
                onMovedTo: number => sendLive(control.node.move(number))
                onPressedChanged: {
                    if (pressed)
                        return
                    if (waiting)
                        control.send(waiting)
                    waiting = null
                    control.send(control.node.release())
                }
            }
        }
    }

    Component {
        id: checkbox
        DeskCheckbox {
            checkable: false
            checked: control.node.text === "true"
            text: control.node.title
            implicitHeight: Math.max(26, implicitIndicatorHeight)
            onClicked: control.write(checked ? "false" : "true")
        }
    }
    Component {
        id: switchToggle
        RowLayout {
            readonly property alias toggle: toggle
            spacing: 8
            implicitHeight: 27
            PlainText {
                Layout.fillWidth: true
                text: control.node.title
                font.pixelSize: 13
                Accessible.ignored: true
            }
            DeskSwitch {
                id: toggle
                objectName: "switch"
                on: control.node.text === "true"
                Accessible.name: control.node.title
                onFlipped: value => control.write(value ? "true" : "false")
            }
        }
    }

    Component {
        id: select
        DeskEditorSelect {
            title: control.node.title
            options: control.node.options
            selection: control.node.text
            onChosen: value => control.write(value)
        }
    }

    Component {
        id: field
        DeskField {
            text: control.node.text
            placeholderText: control.node.title
            implicitHeight: 28
            implicitWidth: 120
            Accessible.name: control.node.title
            onTextEdited: control.write(text)
            onAccepted: control.send(control.node.submit())
        }
    }

    Component {
        id: colorWell
        Item {
            implicitWidth: well.implicitWidth
            implicitHeight: well.implicitHeight
            DeskColorWell {
                id: well
                objectName: "well"
                title: control.node.title
                color: control.node.textColor
                hasColor: control.node.textColor.a > 0
                onPicked: (red, green, blue) => control.send(control.node.pick(red, green, blue))
            }
        }
    }

    Component {
        id: row
        RowLayout {
            spacing: 8
            implicitHeight: Math.max(26, rowChildren.implicitHeight)
            PlainText {
                objectName: "rowTitle"
                Layout.fillWidth: true
                text: control.node.title
                font.pixelSize: 13
                Accessible.ignored: true
            }
            DeskEditorChildren {
                id: rowChildren
                layout: "row"
                spacing: 8
                nodes: control.node.children
                center: control.center
            }
        }
    }

    Component {
        id: stack
        DeskEditorChildren {
            nodes: control.node.children
            center: control.center
            spacing: 5
        }
    }
    Component {
        id: tightList
        DeskEditorChildren {
            nodes: control.node.children
            center: control.center
            spacing: 3
        }
    }
    Component {
        id: actionList
        DeskEditorChildren {
            nodes: control.node.children
            center: control.center
            spacing: 6
        }
    }
    Component {
        id: section
        DeskEditorChildren {
            nodes: control.node.children
            center: control.center
            spacing: 4
        }
    }

    Component {
        id: card
        Rectangle {
            implicitHeight: cardChildren.implicitHeight + 18
            radius: 10
            color: DeskTheme.fieldSurface
            DeskEditorChildren {
                id: cardChildren
                x: 9
                y: 9
                width: parent.width - 18
                spacing: 7
                nodes: control.node.children
                center: control.center
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.width: 1
                border.color: DeskTheme.stroke
            }
        }
    }

    Component {
        id: cardHeading
        RowLayout {
            spacing: 5
            DeskEditorChildren {
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                layout: "row"
                nodes: control.node.children
                center: control.center
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "headingNote"
                text: control.node.note
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: control.secondary
            }
        }
    }

    Component {
        id: modeStrip
        DeskEditorChildren {
            layout: "row"
            spacing: 4
            nodes: control.node.children
            center: control.center
        }
    }
    Component {
        id: grid
        DeskEditorChildren {
            layout: "grid"
            spacing: 4
            minimumCell: control.node.variant === "compact" ? 64 : 76
            nodes: control.node.children
            center: control.center
        }
    }

    Component {
        id: viewsMenu
        Item {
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
        }
    }

    // A collapsible group: the label toggles the node's `expanded`; the body shows while it is open.
    component Disclosure: ColumnLayout {
        id: group
        property bool bold: false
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
    Component {
        id: details
        Disclosure {}
    }
    Component {
        id: outfitDetails
        Disclosure { bold: true }
    }
}
