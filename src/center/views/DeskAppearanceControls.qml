// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Mewlin

// The quick-outfit controls: an editor of one cat's look in four categories. It owns no data: every
// control reads the look through `binding` and writes the changed look back through it at once.
ColumnLayout {
    id: controls
    // The settings face's lookBinding(catId).
    property QtObject binding
    // The cat whose look is edited; another cat starts again at the eyes, with no confirmation open.
    property string catId
    property string category: "猫眼"
    property bool confirmsReset: false
    readonly property var look: quick.look
    readonly property bool dark: DeskTheme.darkAppearance

    spacing: 9
    onCatIdChanged: {
        category = "猫眼"
        confirmsReset = false
    }

    DeskQuickOutfit {
        id: quick
        binding: controls.binding
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            objectName: "quickOutfitTitle"
            text: "快捷装扮"
            textFormat: Text.PlainText
            font: DeskTheme.sectionTitle
            color: DeskTheme.label
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { Layout.fillWidth: true }
        DeskControlButton {
            objectName: "resetLook"
            kind: "quiet"
            compact: true
            symbol: "arrow.counterclockwise"
            implicitWidth: 18 + leftPadding + rightPadding
            implicitHeight: 20 + topPadding + bottomPadding
            horizontalPadding: 4
            enabled: controls.look.canReset
            Accessible.name: controls.look.resetTitle
            Basic.ToolTip.text: controls.look.resetTitle
            Basic.ToolTip.visible: hovered
            Basic.ToolTip.delay: 800
            onClicked: controls.confirmsReset = true
        }
    }

    Text {
        objectName: "weeklyHint"
        Layout.fillWidth: true
        visible: controls.look.weekly
        text: "这里编辑基础搭配。每日造型可在「一周穿搭」调整。"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: DeskTheme.label
        opacity: 0.62
    }

    DeskSegmentedPicker {
        objectName: "outfitCategory"
        Layout.fillWidth: true
        label: "快捷装扮分类"
        model: quick.categories
        currentIndex: quick.categories.indexOf(controls.category)
        onActivated: index => controls.category = quick.categories[index]
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: DeskTheme.stroke
    }

    // One scroll area per category: switching builds a fresh one that starts at the top.
    Repeater {
        model: [controls.category]
        Flickable {
            id: scroll
            required property string modelData
            objectName: "outfitScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: pageColumn.implicitHeight + 4
            clip: true
            contentWidth: width
            contentHeight: pageColumn.implicitHeight + 4
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AlwaysOn }

            ColumnLayout {
                id: pageColumn
                x: 2
                y: 2
                width: scroll.width - 4 - 8
                spacing: 10
                Loader {
                    objectName: "outfitPage"
                    Layout.fillWidth: true
                    sourceComponent: scroll.modelData === "毛色" ? coatOptions
                                   : scroll.modelData === "配饰" ? accessories
                                   : scroll.modelData === "鼠标" ? cursorOptions
                                   : eyeOptions
                }
            }
        }
    }

    // A pop-up row of a choice list.
    component ChoiceRow: DeskPickerRow {
        Layout.fillWidth: true
        compact: true
    }

    // A segmented row over an optional field whose default is "normal".
    component SegmentedRow: RowLayout {
        id: segmentedRow
        property string title
        property string field
        property var choices: []
        Layout.fillWidth: true
        spacing: 6
        Text {
            Layout.fillWidth: true
            text: segmentedRow.title
            textFormat: Text.PlainText
            font: DeskTheme.body
            color: DeskTheme.label
            horizontalAlignment: Text.AlignLeft
            Accessible.ignored: true
        }
        DeskSegmentedPicker {
            objectName: segmentedRow.field
            label: segmentedRow.title
            implicitWidth: 150
            implicitHeight: 22
            model: segmentedRow.choices.map(choice => choice.text)
            currentIndex: segmentedRow.choices.findIndex(choice => choice.value === controls.look[segmentedRow.field])
            onActivated: index => quick.setSelection(segmentedRow.field, segmentedRow.choices[index].value)
        }
    }

    // A check box that shows the look and writes the wanted value.
    component LookCheckbox: DeskCheckbox {
        property string field
        objectName: field
        checkable: false
        checked: !!controls.look[field]
        onClicked: quick.setToggle(field, !checked)
    }

    Component {
        id: eyeOptions
        DeskOutfitTiles {
            title: "猫眼"
            field: "eyes"
            outfit: quick
            tiles: quick.tiles("eyes", controls.dark)
            value: controls.look.eyes
            onChosen: id => quick.select("eyes", id)
        }
    }

    Component {
        id: coatOptions
        ColumnLayout {
            spacing: 7
            DeskOutfitTiles {
                Layout.fillWidth: true
                title: "毛色预设"
                field: "fur"
                outfit: quick
                tiles: quick.tiles("fur", controls.dark)
                value: controls.look.fur
                onChosen: id => quick.select("fur", id)
            }
            RowLayout {
                spacing: 8
                // The colour well: the colour shown, opening the colour panel.
                Row {
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "自选底色"
                        textFormat: Text.PlainText
                        font: DeskTheme.body
                        color: DeskTheme.label
                        Accessible.ignored: true
                    }
                    Rectangle {
                        objectName: "baseColor"
                        width: 38
                        height: 20
                        radius: 5
                        color: DeskTheme.controlFill
                        border.width: 1
                        border.color: DeskTheme.stroke
                        Accessible.role: Accessible.Button
                        Accessible.name: "自选底色"
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 3
                            radius: 3
                            color: controls.look.baseColor
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: quick.pickBaseColor()
                        }
                    }
                }
                DeskControlButton {
                    objectName: "usePresetColor"
                    visible: controls.look.baseColorSet
                    kind: "quiet"
                    compact: true
                    symbol: "arrow.uturn.backward"
                    text: "使用预设色"
                    onClicked: quick.usePresetColor()
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: DeskTheme.stroke
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                ChoiceRow {
                    objectName: "pattern"
                    title: "花纹"
                    options: controls.look.patternChoices
                    selection: controls.look.pattern
                    onChosen: value => quick.setSelection("pattern", value)
                }
                RowLayout {
                    spacing: 16
                    LookCheckbox {
                        field: "whitePaws"
                        text: "白爪"
                    }
                    LookCheckbox {
                        field: "whiteBib"
                        text: "白胸"
                    }
                }
                ChoiceRow {
                    objectName: "tailTip"
                    title: "尾尖颜色"
                    options: quick.choices("tailTips")
                    selection: controls.look.tailTip
                    onChosen: value => quick.setSelection("tailTip", value)
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: DeskTheme.stroke
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                SegmentedRow {
                    title: "体型"
                    field: "build"
                    choices: quick.choices("builds")
                }
                SegmentedRow {
                    title: "毛长"
                    field: "coatLength"
                    choices: quick.choices("coatLengths")
                }
                SegmentedRow {
                    title: "尾巴蓬松度"
                    field: "tailLoft"
                    choices: quick.choices("tailLofts")
                }
            }
        }
    }

    Component {
        id: accessories
        ColumnLayout {
            readonly property var neckwear: controls.look.storedNeckwear
            spacing: 10
            ChoiceRow {
                objectName: "garment"
                title: "服装"
                options: quick.choices("garments")
                selection: controls.look.garment
                onChosen: value => quick.setCustomization("garment", value)
            }
            DeskOutfitTiles {
                Layout.fillWidth: true
                title: "头部配饰"
                field: "accessory"
                outfit: quick
                tiles: quick.tiles("accessory", controls.dark)
                value: controls.look.accessory
                onChosen: id => quick.select("accessory", id)
            }
            ChoiceRow {
                objectName: "neckwear"
                title: "颈部配饰"
                options: quick.choices("neckwear")
                selection: controls.look.neckwear
                onChosen: value => quick.setCustomization("neckwear", value)
            }
            ChoiceRow {
                objectName: "bandanaStyle"
                visible: parent.neckwear === "scarf"
                title: "领巾花色"
                options: quick.choices("bandanaStyles")
                selection: controls.look.bandanaStyle
                onChosen: value => quick.setCustomization("bandanaStyle", value)
            }
            ChoiceRow {
                objectName: "collar"
                visible: parent.neckwear !== "scarf" && parent.neckwear !== "knit"
                title: "项圈"
                options: quick.choices("collars")
                selection: controls.look.collar
                onChosen: value => quick.setSelection("collar", value)
            }
            LookCheckbox {
                field: "tag"
                visible: controls.look.collarSet || parent.neckwear === "scarf" || parent.neckwear === "knit"
                text: "显示昵称名牌"
            }
            ChoiceRow {
                objectName: "bag"
                title: "挎包"
                options: quick.choices("bags")
                selection: controls.look.bag
                onChosen: value => quick.setCustomization("bag", value)
            }
        }
    }

    Component {
        id: cursorOptions
        ColumnLayout {
            spacing: 10
            DeskOutfitTiles {
                Layout.fillWidth: true
                title: "鼠标样式"
                field: "cursor"
                outfit: quick
                tiles: quick.tiles("cursor", controls.dark)
                value: controls.look.cursor
                onChosen: id => quick.select("cursor", id)
            }
            Text {
                objectName: "brushHint"
                Layout.fillWidth: true
                visible: controls.look.cursor === "brush"
                text: "沿着猫咪的背慢慢移动鼠标，梳过的毛会贴伏下来。"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: DeskTheme.caption
                color: DeskTheme.label
                opacity: 0.62
            }
        }
    }

    Basic.Dialog {
        id: confirmation
        objectName: "resetConfirmation"
        // Over the panel: the studio's web view lies over the stage beside it.
        x: (controls.width - width) / 2
        y: 64
        modal: true
        // The message wraps to a width taken from the panel, not from the dialog's own geometry: read
        // through the dialog, its height fed back into the dialog's while the dialog laid itself out.
        readonly property real dialogWidth: Math.max(180, Math.min(320, controls.width + 24))
        readonly property real messageWidth: dialogWidth - leftPadding - rightPadding
        width: dialogWidth
        visible: controls.confirmsReset
        title: controls.look.resetTitle + "？"
        onClosed: controls.confirmsReset = false
        contentItem: Item {
            implicitWidth: confirmation.messageWidth
            implicitHeight: message.implicitHeight
            Text {
                id: message
                objectName: "resetMessage"
                width: confirmation.messageWidth
                text: controls.look.resetMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: DeskTheme.label
            }
        }
        footer: Item {
            implicitHeight: 46
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                DeskControlButton {
                    objectName: "resetCancel"
                    text: "取消"
                    onClicked: controls.confirmsReset = false
                }
                DeskControlButton {
                    objectName: "resetConfirm"
                    kind: "destructive"
                    text: "确认恢复"
                    onClicked: {
                        quick.reset()
                        controls.confirmsReset = false
                    }
                }
            }
        }
    }
}
