import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Mewlin

// A look or a day of the week as a row with its thumbnail.
DeskSelectionButton {
    // The control this draws the node of.
    property Item control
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
