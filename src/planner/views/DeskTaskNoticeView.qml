// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Shapes
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Mewlin

// The task notice card: the kind's symbol, the category line and the title, the link and the more button,
// and the action buttons. Each button's objectName is its action. `fittingHeight` is the card's height at
// its width.
Item {
    id: card
    required property DeskTaskNotice notice

    readonly property real padding: 14
    readonly property real spacing: 12
    readonly property real cornerRadius: 20
    readonly property bool contrast: DeskAccessibility.increaseContrast
    readonly property bool dark: DeskAccessibility.darkAppearance
    readonly property color tint: DeskTheme.color(notice.tint.light, notice.tint.dark)
    readonly property color secondary: DeskTheme.role("label", 0.6)
    readonly property bool metadataFilled: notice.metadataShown && (notice.linkHost !== "" || notice.moreShown)
    readonly property real headerHeight: Math.max(36, 24, 2 + categoryLine.height + 4 + titleText.implicitHeight)
    readonly property real fittingHeight: padding + headerHeight
                                          + (notice.metadataShown ? spacing + (metadataFilled ? 22 : 0) : 0)
                                          + spacing + 1 + spacing + actions.height + padding

    implicitHeight: fittingHeight

    HoverHandler {
        onHoveredChanged: card.notice.hover(hovered)
    }

    Rectangle {
        objectName: "noticeSurface"
        anchors.fill: parent
        radius: card.cornerRadius
        antialiasing: true
        color: DeskTheme.role("surface", DeskAccessibility.reduceTransparency ? 1 : 0.94)
    }
    // The rim inside the edge: the ring between the shape and the shape inset by the line width.
    Shape {
        id: rim
        objectName: "noticeRim"
        anchors.fill: parent
        readonly property real line: card.contrast ? 1.25 : 1
        ShapePath {
            strokeColor: "transparent"
            fillRule: ShapePath.OddEvenFill
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: 0; y2: card.height
                GradientStop {
                    position: 0
                    color: card.contrast ? DeskTheme.stroke : card.dark ? Qt.rgba(1, 1, 1, 0.27) : Qt.rgba(1, 1, 1, 0.75)
                }
                GradientStop {
                    position: 1
                    color: card.contrast ? DeskTheme.stroke : card.dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0, 0, 0, 0.12)
                }
            }
            PathSvg {
                path: DeskStyle.roundedRectPath(0, 0, card.width, card.height, card.cornerRadius) + " "
                      + DeskStyle.roundedRectPath(rim.line, rim.line, card.width - 2 * rim.line,
                                                  card.height - 2 * rim.line, card.cornerRadius - rim.line)
            }
        }
    }

    Column {
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: card.spacing

        // The symbol, the category line over the title, the close button.
        Item {
            width: parent.width
            height: card.headerHeight

            Rectangle {
                objectName: "kindSymbol"
                width: 36
                height: 36
                radius: 10
                antialiasing: true
                color: Qt.rgba(card.tint.r, card.tint.g, card.tint.b, 0.13)
                Accessible.ignored: true
                DeskSymbol {
                    anchors.centerIn: parent
                    name: card.notice.symbol
                    size: 17
                    tint: card.contrast ? DeskTheme.label : card.tint
                }
            }

            Column {
                x: 36 + 11
                y: 2
                width: parent.width - x - 11 - 24
                spacing: 4

                Item {
                    id: categoryLine
                    objectName: "categoryLine"
                    width: parent.width
                    height: Math.max(category.implicitHeight, time.implicitHeight)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: category.text + (time.visible ? " " + time.text : "")

                    Text {
                        id: category
                        objectName: "category"
                        anchors.left: parent.left
                        anchors.right: time.visible ? time.left : parent.right
                        anchors.rightMargin: time.visible ? 8 : 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.notice.categoryTitle + (card.notice.preview ? "预览" : "")
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: card.secondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        id: time
                        objectName: "time"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text !== ""
                        text: card.notice.timeText
                        textFormat: Text.PlainText
                        font.family: "monospace"
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: card.secondary
                    }
                }

                Text {
                    id: titleText
                    objectName: "title"
                    width: parent.width
                    text: card.notice.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: DeskTheme.label
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    HoverHandler { id: titleHover }
                    Basic.ToolTip.visible: titleHover.hovered
                    Basic.ToolTip.text: card.notice.title
                    Basic.ToolTip.delay: 600
                }
            }

            T.Button {
                id: closeButton
                objectName: "close"
                anchors.right: parent.right
                width: 24
                height: 24
                hoverEnabled: true
                Accessible.name: "关闭提醒"
                Basic.ToolTip.visible: hovered
                Basic.ToolTip.text: "关闭提醒"
                Basic.ToolTip.delay: 600
                background: Rectangle {
                    radius: 12
                    antialiasing: true
                    color: DeskTheme.role("label", closeButton.down ? 0.14 : 0.07)
                }
                contentItem: Item {
                    DeskSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 9
                        tint: card.secondary
                    }
                }
                onClicked: card.notice.close()
            }
        }

        // The link's host and the more button, under the text column.
        Item {
            objectName: "metadataRow"
            visible: card.notice.metadataShown
            width: parent.width
            height: card.metadataFilled ? 22 : 0

            Row {
                x: 47
                width: parent.width - x
                height: parent.height
                spacing: 12

                T.Button {
                    id: linkButton
                    objectName: "openLink"
                    visible: card.notice.linkHost !== ""
                    height: 22
                    // The whole host when it fits beside the more button, else truncated in the middle.
                    width: Math.min(16 + Math.ceil(hostMetrics.advanceWidth),
                                    parent.width - (moreButton.visible ? moreButton.width + 12 : 0))
                    hoverEnabled: true
                    Accessible.name: "打开链接，" + card.notice.linkHost
                    Basic.ToolTip.visible: hovered
                    Basic.ToolTip.text: card.notice.linkAddress
                    Basic.ToolTip.delay: 600
                    background: null
                    contentItem: Row {
                        spacing: 4
                        DeskSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "link"
                            size: 12
                            tint: card.secondary
                        }
                        Text {
                            objectName: "linkHost"
                            anchors.verticalCenter: parent.verticalCenter
                            width: linkButton.width - 16
                            text: card.notice.linkHost
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            font.underline: true
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                            color: card.secondary
                        }
                    }
                    onClicked: card.notice.openLink()

                    TextMetrics {
                        id: hostMetrics
                        text: card.notice.linkHost
                        font.pixelSize: 11
                        font.weight: Font.Medium
                    }
                }

                T.Button {
                    id: moreButton
                    objectName: "showPlan"
                    visible: card.notice.moreShown
                    height: 22
                    width: implicitContentWidth
                    hoverEnabled: true
                    text: card.notice.moreLabel
                    Accessible.name: text
                    Basic.ToolTip.visible: hovered
                    Basic.ToolTip.text: "在任务提醒中查看其余提醒"
                    Basic.ToolTip.delay: 600
                    background: null
                    contentItem: Row {
                        spacing: 4
                        DeskSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "list.bullet"
                            size: 12
                            tint: card.secondary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: moreButton.text
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: card.secondary
                        }
                    }
                    onClicked: card.notice.showPlan()
                }
            }
        }

        Rectangle {
            objectName: "divider"
            width: parent.width
            height: 1
            color: DeskTheme.stroke
        }

        // The buttons at the trailing edge.
        Item {
            id: actions
            width: parent.width
            height: 28

            Row {
                anchors.right: parent.right
                height: parent.height
                spacing: 8
                Repeater {
                    model: card.notice.buttons
                    DeskControlButton {
                        required property var modelData
                        objectName: modelData.action
                        // A button leaving the row (the card going) has no parent for a moment.
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        kind: modelData.kind
                        text: modelData.title
                        symbol: modelData.symbol
                        implicitWidth: Math.max(kind === "primary" ? 42 : 0,
                                                implicitContentWidth + leftPadding + rightPadding)
                        onClicked: card.notice[modelData.action]()
                    }
                }
            }
        }
    }
}
