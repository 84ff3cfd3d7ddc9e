import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// A plain button: a picture, a colour swatch or a symbol before its caption.
DeskControlButton {
    // The control this draws the node of.
    property Item control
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

    component PlainText: Text {
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: DeskTheme.label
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
}
