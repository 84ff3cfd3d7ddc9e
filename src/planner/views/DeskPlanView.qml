// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Mewlin

// The planner page: the sidebar of sections with do-not-disturb, the header of the chosen section and its
// content. The host sets the inputs and answers `onStartPreview`, `onDismissPreview` and
// `onWaterResponse`.
Rectangle {
    id: view
    property alias plan: page.plan
    property alias memos: page.memos
    property alias draft: page.draft
    property alias preview: page.preview
    readonly property alias page: page
    readonly property int section: page.draft ? page.draft.section : 0
    readonly property var current: page.sections[section]

    color: DeskTheme.background
    implicitWidth: 860
    implicitHeight: 560

    DeskPlanPage {
        id: page
    }

    component SectionIcon: Rectangle {
        id: icon
        property int section: 0
        property int size: 25
        readonly property var row: page.sections[section]
        readonly property color tint: DeskTheme.color(row.light, row.dark)
        width: size
        height: size
        radius: size * 0.25
        color: Qt.rgba(tint.r, tint.g, tint.b, 0.13)
        Accessible.ignored: true
        DeskSymbol {
            anchors.centerIn: parent
            name: icon.row.symbol
            size: Math.round(icon.size * 0.48)
            tint: icon.tint
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Sidebar
        Rectangle {
            objectName: "planSidebar"
            Layout.preferredWidth: 190
            Layout.fillHeight: true
            color: DeskTheme.fieldSurface

            ColumnLayout {
                anchors.fill: parent
                anchors.topMargin: 17
                anchors.bottomMargin: 14
                spacing: 10

                Row {
                    Layout.leftMargin: 17
                    Layout.rightMargin: 17
                    spacing: 6
                    Accessible.role: Accessible.Heading
                    Accessible.name: "任务提醒"
                    DeskSymbol { anchors.verticalCenter: parent.verticalCenter; name: "bell"; size: 15 }
                    Text {
                        text: "任务提醒"
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: DeskTheme.label
                    }
                }

                ColumnLayout {
                    Layout.leftMargin: 10
                    Layout.rightMargin: 10
                    Layout.fillWidth: true
                    spacing: 4
                    Repeater {
                        model: page.sections
                        DeskSelectionButton {
                            id: row
                            required property int index
                            required property var modelData
                            objectName: "sectionRow_" + index
                            Layout.fillWidth: true
                            Layout.minimumHeight: 35
                            horizontalPadding: 8
                            selected: view.section === index
                            text: modelData.title
                            Accessible.selected: selected
                            onClicked: page.chooseSection(index)
                            contentItem: RowLayout {
                                spacing: 9
                                SectionIcon { section: row.index; size: 25 }
                                Text {
                                    Layout.fillWidth: true
                                    text: row.text
                                    textFormat: Text.PlainText
                                    font: row.font
                                    color: row.ink
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }

                Item { Layout.fillHeight: true }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    height: 1
                    color: DeskTheme.stroke
                }

                RowLayout {
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.fillWidth: true
                    spacing: 5
                    DeskSymbol {
                        name: page.quiet ? "moon.fill" : "moon"
                        size: 13
                        tint: DeskTheme.label
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "免打扰"
                        font.pixelSize: 12
                        color: DeskTheme.label
                    }
                    DeskSwitch {
                        id: quietSwitch
                        objectName: "quietSwitch"
                        on: page.quiet
                        Accessible.name: "免打扰"
                        onFlipped: page.toggleQuiet()
                        Basic.ToolTip.visible: hovered
                        Basic.ToolTip.text: "开启后暂停提醒并收起猫咪"
                        Basic.ToolTip.delay: 600
                    }
                }
            }
        }

        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: DeskTheme.stroke
        }

        // Detail column
        ColumnLayout {
            id: detailColumn
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            RowLayout {
                objectName: "planHeader"
                Layout.fillWidth: true
                Layout.maximumWidth: 688
                Layout.alignment: Qt.AlignHCenter
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.topMargin: 14
                Layout.bottomMargin: 14
                spacing: 12

                SectionIcon { section: view.section; size: 40 }
                ColumnLayout {
                    spacing: 3
                    Text {
                        objectName: "planTitle"
                        text: view.current.title
                        font.pixelSize: 22
                        font.weight: Font.DemiBold
                        color: DeskTheme.label
                        Accessible.role: Accessible.Heading
                    }
                    Text {
                        objectName: "planDate"
                        visible: view.section === 0
                        text: visible ? page.lists.today : ""
                        font: DeskTheme.caption
                        color: DeskTheme.role("label", 0.6)
                    }
                }
                Item { Layout.fillWidth: true }
                DeskControlButton {
                    id: previewButton
                    objectName: "waterPreview"
                    visible: view.section === 1
                    text: "预览喝水动作"
                    symbol: "play.rectangle"
                    enabled: !page.quiet
                    onClicked: page.water.previewDrink()
                    // The tooltip shows also while disabled.
                    HoverHandler { id: previewHover }
                    Basic.ToolTip.visible: previewHover.hovered
                    Basic.ToolTip.text: page.quiet ? "关闭免打扰后可以预览" : "预览喝水动作"
                    Basic.ToolTip.delay: 600

                    Basic.Popup {
                        id: drinkPopover
                        objectName: "drinkPopover"
                        y: -height - 6
                        x: (previewButton.width - width) / 2
                        padding: 10
                        visible: page.water.drinkPopoverShown
                        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
                        onClosed: if (page.water.drinkPopoverShown) page.dismissPreview()
                        contentItem: Item {
                            implicitWidth: 176
                            implicitHeight: 126
                            Accessible.name: "预览喝水动作"
                            DeskReminderSprite {
                                objectName: "drinkSprite"
                                anchors.fill: parent
                                motion: drinkPopover.visible ? "drink" : ""
                                reduceMotion: DeskAccessibility.reduceMotion
                            }
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: DeskTheme.stroke
            }

            Loader {
                id: content
                objectName: "planContent"
                Layout.fillWidth: true
                Layout.fillHeight: true
                // Keyed by section: every switch builds the content anew.
                readonly property int key: view.section
                onKeyChanged: {
                    active = false
                    active = true
                }
                sourceComponent: key === 3 ? memoPage : detailPane
            }
        }
    }

    Component {
        id: memoPage
        DeskMemoPage {
            store: page.memos
            draft: page.draft ? page.draft.memo : null
            planDraft: page.draft
        }
    }

    // The scrolling cards of the to-do, water and countdown sections.
    Component {
        id: detailPane
        Flickable {
            id: detail
            objectName: "detailPane"
            clip: true
            contentWidth: width
            contentHeight: cards.implicitHeight + 36
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {}

            // Counts the destination requests: a newer one, or the pane going away, drops an older one.
            property int generation: 0

            function named(item, name) {
                if (!item)
                    return null
                if (item.objectName === name)
                    return item
                for (let i = 0; i < item.children.length; ++i) {
                    const found = named(item.children[i], name)
                    if (found)
                        return found
                }
                return null
            }
            // Scrolls at once so that the card's top (or its bottom) is at the top (or the bottom) of the view;
            // nothing for a card that is absent.
            // Lays out `item` and everything in it now, innermost first, as the next frame would: the header
            // and the pane's own height may still follow a section change.
            function polish(item) {
                for (let i = 0; i < item.children.length; ++i)
                    polish(item.children[i])
                item.ensurePolished()
            }
            function reveal(name, bottom) {
                const card = named(cards, name)
                if (!card || !card.visible)
                    return
                polish(detailColumn)
                const top = card.mapToItem(detail.contentItem, 0, 0).y
                const wanted = bottom ? top + card.height - detail.height : top
                detail.contentY = Math.max(0, Math.min(wanted, detail.contentHeight - detail.height))
            }
            function arrive() {
                const draft = page.draft
                if (!draft || draft.destination < 0 || draft.destination === 4)
                    return
                const sections = [0, 0, 1, 2]
                if (sections[draft.destination] !== draft.section)
                    return
                const run = ++generation
                const wanted = draft.destination
                Qt.callLater(() => {
                    if (run !== detail.generation || !page.draft || page.draft.destination !== wanted
                            || sections[wanted] !== page.draft.section)
                        return
                    if (wanted === 0) {
                        reveal("editorCard", false)
                        page.focusedField = 0
                    } else if (wanted === 1) {
                        page.focusedField = -1
                        detail.forceActiveFocus()
                        reveal("thoughtsCard", true)
                    } else if (wanted === 2) {
                        reveal("waterScheduleCard", true)
                        page.focusedField = 5
                    } else {
                        page.focusedField = -1
                        detail.forceActiveFocus()
                        reveal("timerFormCard", false)
                    }
                    page.draft.destination = -1
                })
            }
            Component.onCompleted: arrive()
            Component.onDestruction: ++generation
            // A draft handed in after the pane was made may carry a request already.
            readonly property var draft: page.draft
            onDraftChanged: arrive()
            Connections {
                target: page.draft
                function onDestinationChanged() { detail.arrive() }
            }
            Connections {
                target: page.draft ? page.draft.item : null
                function onEditedChanged() {
                    if (page.draft.item.edited !== "")
                        detail.reveal("editorCard", false)
                }
            }

            ColumnLayout {
                id: cards
                y: 16
                width: Math.min(688, detail.width - 48)
                x: (detail.width - width) / 2
                spacing: 14
                // The plan store's error, above the section's cards until its next good write.
                DeskCenterCard {
                    objectName: "planErrorCard"
                    visible: page.planError !== ""
                    padding: 12
                    contentItem: DeskFieldMessage {
                        objectName: "planError"
                        text: page.planError
                        isError: true
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    active: view.section === 0 && page.draft !== null
                    sourceComponent: taskCards
                }
                Loader {
                    Layout.fillWidth: true
                    active: view.section === 1 && page.draft !== null
                    sourceComponent: DeskPlanWater { page: view.page }
                }
                Loader {
                    Layout.fillWidth: true
                    active: view.section === 2 && page.draft !== null
                    sourceComponent: DeskPlanCountdowns { page: view.page }
                }
            }

            Component {
                id: taskCards
                ColumnLayout {
                    spacing: 14
                    DeskCenterCard {
                        objectName: "editorCard"
                        contentItem: DeskPlanEditor {
                            page: view.page
                            bounds: view
                        }
                    }
                    DeskCenterCard {
                        objectName: "itemsCard"
                        contentItem: DeskPlanItemList {
                            page: view.page
                            flick: detail
                        }
                    }
                    DeskCenterCard {
                        objectName: "thoughtsCard"
                        visible: view.page.lists.parkedItems.count > 0
                        contentItem: DeskPlanThoughts { page: view.page }
                    }
                }
            }
        }
    }

    Basic.Dialog {
        id: alert
        objectName: "planAlert"
        anchors.centerIn: parent
        modal: true
        width: 320
        visible: page.confirming
        title: page.confirmationTitle
        onClosed: page.dismissConfirmation()
        contentItem: Text {
            text: page.confirmationMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: DeskTheme.label
        }
        footer: Row {
            spacing: 8
            padding: 12
            width: parent ? parent.width : 0
            layoutDirection: Qt.RightToLeft
            DeskControlButton {
                objectName: "alertConfirm"
                kind: "destructive"
                text: page.confirmationButton
                onClicked: page.confirmPending()
            }
            DeskControlButton {
                objectName: "alertCancel"
                text: "取消"
                onClicked: page.dismissConfirmation()
            }
        }
    }
}
