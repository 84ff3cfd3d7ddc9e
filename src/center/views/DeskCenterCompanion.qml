// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Mewlin

// The companion page's two columns over the live cat: the selected cat's card on the left, the corner
// items and the toys on the right. The gap between them takes no input, so the cat underneath gets it.
Item {
    id: root
    property DeskCenterState center
    readonly property real columnWidth: center ? center.sidePanelWidth(width) : 174
    readonly property alias page: page

    DeskCompanionPage {
        id: page
        center: root.center
        reduceMotion: DeskAccessibility.reduceMotion
    }

    // One action tile: artwork or symbol over the title.
    component ActionTile: DeskControlButton {
        id: tile
        required property var modelData
        objectName: "action." + modelData.name
        kind: "secondary"
        compact: true
        text: modelData.title
        Layout.fillWidth: true
        Layout.minimumWidth: 10
        Layout.preferredWidth: 10
        topPadding: 3
        bottomPadding: 3
        leftPadding: 2
        rightPadding: 2
        Accessible.name: modelData.title
        Basic.ToolTip.text: modelData.help
        Basic.ToolTip.visible: hovered
        Basic.ToolTip.delay: 800
        onClicked: page.runAction(modelData.name)
        contentItem: Column {
            spacing: 2
            Item {
                width: 21
                height: 21
                anchors.horizontalCenter: parent.horizontalCenter
                Image {
                    anchors.fill: parent
                    visible: tile.modelData.artwork !== ""
                    source: tile.modelData.artwork
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    Accessible.ignored: true
                }
                DeskSymbol {
                    anchors.centerIn: parent
                    visible: tile.modelData.artwork === ""
                    name: tile.modelData.symbol
                    size: 17
                    tint: tile.ink
                }
            }
            Text {
                width: tile.availableWidth
                horizontalAlignment: Text.AlignHCenter
                text: tile.modelData.title
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: tile.ink
                elide: Text.ElideRight
            }
        }
    }

    Flickable {
        id: left
        objectName: "companionLeft"
        x: 20
        y: 0
        width: root.columnWidth
        height: root.height
        contentHeight: catCard.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        DeskCenterCard {
            id: catCard
            objectName: "catCard"
            width: left.width
            padding: 12
            contentItem: ColumnLayout {
                spacing: 11

                Text {
                    objectName: "catName"
                    Layout.fillWidth: true
                    text: page.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    color: DeskTheme.label
                }
                Text {
                    objectName: "catTemperament"
                    Layout.fillWidth: true
                    visible: page.temperament !== ""
                    text: page.temperament
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: DeskTheme.body
                    color: DeskTheme.label
                    opacity: 0.62
                }

                RowLayout {
                    objectName: "catPickerRow"
                    Layout.fillWidth: true
                    visible: page.showsPicker
                    spacing: 6
                    DeskCenterCatPicker {
                        objectName: "catPicker"
                        Layout.fillWidth: true
                        center: root.center
                    }
                    DeskControlButton {
                        objectName: "deleteCat"
                        kind: "destructive"
                        compact: true
                        enabled: page.removable
                        Accessible.name: "删除当前猫咪"
                        Basic.ToolTip.text: page.deleteHelp
                        Basic.ToolTip.visible: hovered
                        Basic.ToolTip.delay: 800
                        onClicked: page.askRemoval()
                        contentItem: DeskSymbol {
                            objectName: "deleteCatSymbol"
                            name: "trash"
                            size: 16
                            tint: page.removable ? DeskTheme.danger : DeskTheme.role("label", 0.55)
                        }
                    }
                }

                // The actions block.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 5
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            text: "猫咪动作"
                            textFormat: Text.PlainText
                            font: DeskTheme.sectionTitle
                            color: DeskTheme.label
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
                        DeskControlButton {
                            id: moreButton
                            objectName: "moreActions"
                            kind: "quiet"
                            compact: true
                            text: "更多"
                            font: DeskTheme.caption
                            Accessible.name: "更多猫咪动作"
                            onClicked: moreMenu.popup(moreButton, 0, moreButton.height)
                        }
                    }
                    GridLayout {
                        Layout.fillWidth: true
                        columns: 3
                        columnSpacing: 4
                        rowSpacing: 4
                        Repeater {
                            model: page.actions
                            ActionTile {}
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: DeskTheme.stroke
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: page.links
                        ColumnLayout {
                            id: link
                            required property var modelData
                            readonly property color tint: DeskTheme.color(modelData.light, modelData.dark)
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            spacing: 4
                            DeskSelectionButton {
                                objectName: "link." + link.modelData.raw
                                Layout.fillWidth: true
                                implicitHeight: 36
                                padding: 0
                                text: link.modelData.title
                                Basic.ToolTip.text: link.modelData.title
                                Basic.ToolTip.visible: hovered
                                Basic.ToolTip.delay: 800
                                onClicked: page.openSection(link.modelData.raw)
                                contentItem: Rectangle {
                                    radius: 8
                                    color: Qt.rgba(link.tint.r, link.tint.g, link.tint.b, 0.11)
                                    DeskSymbol {
                                        anchors.centerIn: parent
                                        name: link.modelData.symbol
                                        size: 19
                                        tint: link.tint
                                    }
                                }
                            }
                            Text {
                                Layout.alignment: Qt.AlignHCenter
                                text: link.modelData.title
                                textFormat: Text.PlainText
                                font: DeskTheme.caption
                                color: DeskTheme.label
                                opacity: 0.62
                                Accessible.ignored: true
                            }
                        }
                    }
                }

                DeskAddCatButton {
                    Layout.fillWidth: true
                    face: root.center ? root.center.settings : null
                }
            }
        }
    }

    Flickable {
        id: right
        objectName: "companionRight"
        x: root.width - 20 - width
        y: 0
        width: root.columnWidth
        height: root.height
        contentHeight: tools.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        Column {
            id: tools
            width: right.width
            spacing: 9

            DeskCenterCard {
                objectName: "cornerCard"
                width: parent.width
                padding: 12
                contentItem: ColumnLayout {
                    spacing: 7
                    Text {
                        text: "Mewlin 生活角"
                        textFormat: Text.PlainText
                        font: DeskTheme.sectionTitle
                        color: DeskTheme.label
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "选择要摆上桌面的物件，可多选。"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: DeskTheme.caption
                        color: DeskTheme.label
                        opacity: 0.62
                    }
                    Repeater {
                        model: page.cornerItems
                        DeskSelectionButton {
                            id: cornerTile
                            required property var modelData
                            readonly property bool on: !!root.center
                                                       && root.center.companion.cornerSelection.indexOf(modelData.raw) >= 0
                            objectName: "corner." + modelData.raw
                            Layout.fillWidth: true
                            selected: on
                            recessed: true
                            cornerRadius: 9
                            padding: 5
                            text: modelData.title
                            Accessible.name: modelData.title
                            Accessible.description: on ? "已摆放" : "已收起"
                            Accessible.selected: on
                            onClicked: page.pressCorner(modelData.raw)
                            contentItem: RowLayout {
                                spacing: 8
                                Rectangle {
                                    visible: cornerTile.modelData.artwork !== ""
                                    implicitWidth: 36
                                    implicitHeight: 36
                                    radius: 7
                                    color: DeskTheme.fieldSurface
                                    Accessible.ignored: true
                                    Image {
                                        anchors.fill: parent
                                        anchors.margins: 4
                                        source: cornerTile.modelData.artwork
                                        fillMode: Image.PreserveAspectFit
                                        smooth: true
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        Layout.fillWidth: true
                                        text: cornerTile.modelData.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: DeskTheme.body.pixelSize
                                        font.weight: Font.DemiBold
                                        color: cornerTile.ink
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        text: cornerTile.modelData.note
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font: DeskTheme.caption
                                        color: DeskTheme.label
                                        opacity: 0.62
                                    }
                                }
                                DeskSymbol {
                                    objectName: "corner." + cornerTile.modelData.raw + ".mark"
                                    Layout.leftMargin: 2
                                    name: cornerTile.on ? "checkmark.circle.fill" : "circle"
                                    size: 13
                                    tint: cornerTile.on ? DeskTheme.selectionInk
                                                                  : DeskTheme.role("label", 0.55)
                                }
                            }
                        }
                    }
                }
            }

            DeskCenterCard {
                objectName: "toyCard"
                width: parent.width
                padding: 12
                contentItem: ColumnLayout {
                    spacing: 9
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 22
                        DeskSymbol {
                            name: "sparkles"
                            size: 14
                            tint: DeskTheme.label
                        }
                        Text {
                            text: "逗猫工具"
                            textFormat: Text.PlainText
                            font: DeskTheme.sectionTitle
                            color: DeskTheme.label
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Item { Layout.fillWidth: true }
                        DeskControlButton {
                            objectName: "toy.putAway"
                            kind: "quiet"
                            compact: true
                            symbol: "xmark.circle.fill"
                            opacity: page.holdsToy ? 1 : 0
                            enabled: page.holdsToy
                            Accessible.ignored: !page.holdsToy
                            Accessible.name: "收起工具"
                            Basic.ToolTip.text: "收起工具"
                            Basic.ToolTip.visible: hovered && page.holdsToy
                            Basic.ToolTip.delay: 800
                            onClicked: page.putAway()
                        }
                    }
                    Repeater {
                        model: page.toyGroups
                        ColumnLayout {
                            id: group
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            spacing: 5
                            Rectangle {
                                visible: group.index > 0
                                Layout.fillWidth: true
                                implicitHeight: 1
                                color: DeskTheme.stroke
                            }
                            Text {
                                text: group.modelData.title
                                textFormat: Text.PlainText
                                font.pixelSize: DeskTheme.caption.pixelSize
                                font.weight: Font.DemiBold
                                color: DeskTheme.label
                                opacity: 0.62
                            }
                            GridLayout {
                                Layout.fillWidth: true
                                columns: 2
                                columnSpacing: 6
                                rowSpacing: 6
                                Repeater {
                                    model: group.modelData.toys
                                    DeskSelectionButton {
                                        id: toyTile
                                        required property var modelData
                                        readonly property bool held: !!root.center
                                                                     && root.center.companion.tool === modelData.raw
                                        objectName: "toy." + modelData.raw
                                        Layout.fillWidth: true
                                        Layout.minimumWidth: 10
                                        Layout.preferredWidth: 10
                                        implicitHeight: Math.max(45, implicitContentHeight + topPadding
                                                                 + bottomPadding)
                                        selected: held
                                        recessed: true
                                        padding: 4
                                        text: modelData.title
                                        Accessible.selected: held
                                        onClicked: page.pressToy(modelData.raw)
                                        contentItem: Column {
                                            spacing: 3
                                            Item {
                                                width: 23
                                                height: 21
                                                anchors.horizontalCenter: parent.horizontalCenter
                                                Image {
                                                    objectName: "toy." + toyTile.modelData.raw + ".artwork"
                                                    anchors.fill: parent
                                                    visible: toyTile.modelData.artwork !== ""
                                                    source: toyTile.modelData.artwork
                                                    fillMode: Image.PreserveAspectFit
                                                    smooth: true
                                                    Accessible.ignored: true
                                                }
                                                DeskSymbol {
                                                    anchors.centerIn: parent
                                                    visible: toyTile.modelData.artwork === ""
                                                    name: toyTile.modelData.symbol
                                                    size: 17
                                                    tint: toyTile.ink
                                                }
                                            }
                                            Text {
                                                width: toyTile.availableWidth
                                                horizontalAlignment: Text.AlignHCenter
                                                text: toyTile.modelData.title
                                                textFormat: Text.PlainText
                                                elide: Text.ElideRight
                                                font: DeskTheme.caption
                                                color: toyTile.ink
                                            }
                                        }
                                        DeskSymbol {
                                            objectName: "toy." + toyTile.modelData.raw + ".mark"
                                            z: 11
                                            visible: toyTile.held
                                            anchors.top: parent.top
                                            anchors.right: parent.right
                                            anchors.margins: 4
                                            name: "checkmark.circle.fill"
                                            size: 10
                                            tint: DeskTheme.selectionInk
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The "更多" menu: quick actions, performances and their stop.
    Basic.Menu {
        id: moreMenu
        objectName: "moreMenu"
        Basic.Menu {
            id: quickMenu
            objectName: "quickMenu"
            title: "快捷动作"
            Instantiator {
                model: page.quickActions
                delegate: Basic.MenuItem {
                    required property var modelData
                    objectName: "quick." + modelData.raw
                    text: modelData.title
                    icon.source: "image://symbol/" + encodeURIComponent(modelData.symbol) + "?size=16"
                    onTriggered: page.quickAction(modelData.raw)
                }
                onObjectAdded: (index, object) => quickMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => quickMenu.removeItem(object)
            }
        }
        Basic.Menu {
            id: showMenu
            objectName: "performanceMenu"
            title: "表演"
            Basic.MenuItem {
                id: professionItem
                objectName: "performance.profession"
                text: "职业招牌动作"
                visible: page.showsProfession
                height: visible ? implicitHeight : 0
                onTriggered: page.perform("profession")
            }
            Instantiator {
                model: page.performanceGroups
                delegate: Basic.Menu {
                    id: groupMenu
                    required property var modelData
                    title: modelData.title
                    Instantiator {
                        model: groupMenu.modelData.actions
                        delegate: Basic.MenuItem {
                            required property var modelData
                            objectName: "performance." + modelData.id
                            text: modelData.label
                            onTriggered: page.perform(modelData.id)
                        }
                        onObjectAdded: (index, object) => groupMenu.insertItem(index, object)
                        onObjectRemoved: (index, object) => groupMenu.removeItem(object)
                    }
                }
                onObjectAdded: (index, object) => showMenu.insertMenu(index + 1, object)
                onObjectRemoved: (index, object) => showMenu.removeMenu(object)
            }
            Basic.MenuSeparator {}
            Basic.MenuItem {
                objectName: "performance.stop"
                text: "停止表演"
                onTriggered: page.stopPerformance()
            }
        }
    }

    // "删除猫咪？" about the cat presented; either button ends it.
    Basic.Popup {
        id: removal
        objectName: "removalConfirmation"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        visible: page.confirming
        closePolicy: Basic.Popup.CloseOnEscape
        onClosed: page.dismissRemoval()
        padding: 16
        background: Rectangle {
            radius: 12
            color: DeskTheme.surface
            border.width: 1
            border.color: DeskTheme.stroke
        }
        contentItem: ColumnLayout {
            spacing: 10
            Text {
                text: "删除猫咪？"
                textFormat: Text.PlainText
                font: DeskTheme.sectionTitle
                color: DeskTheme.label
            }
            Text {
                objectName: "removalMessage"
                Layout.maximumWidth: 260
                text: page.removalMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: DeskTheme.body
                color: DeskTheme.label
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                DeskControlButton {
                    objectName: "removal.cancel"
                    text: "取消"
                    onClicked: page.dismissRemoval()
                }
                DeskControlButton {
                    objectName: "removal.confirm"
                    kind: "destructive"
                    text: "确认删除"
                    onClicked: page.confirmRemoval()
                }
            }
        }
    }
}
