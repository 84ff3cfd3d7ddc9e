// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Mewlin

// The selected cat's profile: its nickname, role and nest, its size, the visit button and, for a
// companion, the removal card. Every control shows the stored profile and writes through the face.
ColumnLayout {
    id: page
    property Item view
    property Item pages
    readonly property DeskSettingsFace face: view ? view.face : null
    readonly property var cat: face ? face.selectedCat : ({})
    readonly property bool confirming: !!face && !!cat.catId && face.confirmRemove === cat.catId

    spacing: 14

    // The field's committed text goes to the controller; a composition in progress is not stored.
    function commitName() {
        if (!face || !cat.catId || nameField.inputMethodComposing)
            return
        face.setCatField(cat.catId, "name", nameField.text)
        // An edit the controller did not take (a 17th character) is dropped from the field at once.
        showStoredName()
    }
    // The stored name back into the field, the caret where it was.
    function showStoredName() {
        const stored = cat.name === undefined ? "" : cat.name
        if (nameField.inputMethodComposing || nameField.text === stored)
            return
        const caret = nameField.cursorPosition
        nameField.text = stored
        nameField.cursorPosition = Math.min(caret, nameField.length)
    }
    onCatChanged: showStoredName()

    Connections {
        target: page.view
        function onEditingNameChanged() {
            if (!page.view.editingName && nameField.activeFocus)
                nameField.focus = false
        }
    }

    DeskCenterCard {
        objectName: "profileCard"
        Layout.fillWidth: true
        contentItem: ColumnLayout {
            spacing: 14
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 9
                    Text {
                        objectName: "catHeading"
                        Layout.fillWidth: true
                        text: page.pages ? page.pages.oneLine(page.cat.displayName) : ""
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: DeskTheme.label
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            text: "昵称"
                            textFormat: Text.PlainText
                            font.family: DeskTheme.caption.family
                            font.pixelSize: DeskTheme.caption.pixelSize
                            font.weight: Font.DemiBold
                            color: DeskTheme.role("label", 0.62)
                        }
                        DeskField {
                            id: nameField
                            objectName: "nameField"
                            Layout.fillWidth: true
                            placeholderText: "最多 16 个字符"
                            focused: !!page.view && page.view.editingName
                            Accessible.name: "猫咪昵称"
                            Component.onCompleted: text = page.cat.name === undefined ? "" : page.cat.name
                            onTextEdited: page.commitName()
                            onInputMethodComposingChanged: {
                                if (!inputMethodComposing)
                                    page.commitName()
                            }
                            onActiveFocusChanged: if (page.view) page.view.editingName = activeFocus
                            onAccepted: if (page.view) page.view.editingName = false
                        }
                    }
                    DeskPickerRow {
                        objectName: "role"
                        Layout.fillWidth: true
                        title: "家庭角色"
                        options: page.face ? page.face.roleChoices : []
                        selection: page.cat.role
                        onChosen: value => page.face.setCatField(page.cat.catId, "role", value)
                    }
                    DeskPickerRow {
                        objectName: "nest"
                        Layout.fillWidth: true
                        title: "猫窝"
                        options: page.face ? page.face.nestChoices : []
                        selection: page.cat.nest
                        onChosen: value => page.face.setCatField(page.cat.catId, "nest", value)
                    }
                }
                // The preview tile.
                Rectangle {
                    objectName: "catPreview"
                    Layout.preferredWidth: 162
                    Layout.preferredHeight: 128
                    Layout.alignment: Qt.AlignTop
                    radius: 9
                    antialiasing: true
                    color: DeskTheme.role("label", 0.04)
                    Accessible.ignored: true
                    DeskSymbol {
                        anchors.centerIn: parent
                        name: "pawprint.fill"
                        size: 23
                        tint: DeskTheme.role("accent", 0.52)
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: DeskTheme.stroke
            }
            // Size.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        text: "桌面大小"
                        textFormat: Text.PlainText
                        font.family: DeskTheme.body.family
                        font.pixelSize: DeskTheme.body.pixelSize
                        font.weight: Font.DemiBold
                        color: DeskTheme.label
                    }
                    Item { Layout.fillWidth: true }
                    DeskControlButton {
                        objectName: "resetSize"
                        kind: "quiet"
                        compact: true
                        text: "重设大小"
                        symbol: "arrow.counterclockwise"
                        enabled: page.cat.percent !== undefined && page.cat.percent !== 100
                        onClicked: page.face.setCatField(page.cat.catId, "percent", 100)
                    }
                    Text {
                        objectName: "sizeText"
                        Layout.preferredWidth: 46
                        horizontalAlignment: Text.AlignRight
                        text: page.cat.percentText || ""
                        textFormat: Text.PlainText
                        font.family: DeskTheme.body.family
                        font.pixelSize: DeskTheme.body.pixelSize
                        font.weight: Font.DemiBold
                        color: DeskTheme.selectionInk
                    }
                }
                DeskSlider {
                    objectName: "sizeSlider"
                    Layout.fillWidth: true
                    from: 35
                    to: 200
                    stepSize: 1
                    current: page.cat.percent === undefined ? 100 : page.cat.percent
                    Accessible.name: "桌面大小"
                    Accessible.description: page.cat.percentText || ""
                    onMovedTo: value => page.face.setCatField(page.cat.catId, "percent", Math.round(value))
                }
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        text: "35%"
                        textFormat: Text.PlainText
                        font: DeskTheme.caption
                        color: DeskTheme.role("label", 0.62)
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        text: "200%"
                        textFormat: Text.PlainText
                        font: DeskTheme.caption
                        color: DeskTheme.role("label", 0.62)
                    }
                }
            }
            // Visits.
            RowLayout {
                Layout.fillWidth: true
                spacing: 9
                DeskControlButton {
                    id: visitButton
                    objectName: "visitButton"
                    kind: "secondary"
                    compact: true
                    text: "找伙伴玩"
                    symbol: "pawprint"
                    enabled: !!page.face && page.face.cats.count >= 2
                    Basic.ToolTip.text: "桌面有至少两只猫咪时可以串门"
                    Basic.ToolTip.visible: hovered
                    Basic.ToolTip.delay: 800
                    onClicked: page.face.visit(page.cat.catId)
                }
                Text {
                    objectName: "feedbackLine"
                    Layout.fillWidth: true
                    visible: !!page.face && page.face.feedback !== ""
                    text: page.face ? page.face.feedback : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: DeskTheme.caption
                    color: DeskTheme.role("label", 0.62)
                }
            }
        }
    }

    // Removal, never for the main cat.
    DeskCenterCard {
        objectName: "removalCard"
        Layout.fillWidth: true
        visible: page.cat.primary === false
        padding: 10
        contentItem: RowLayout {
            Text {
                objectName: "removeWarning"
                Layout.fillWidth: true
                visible: page.confirming
                text: "移除后会清除这只猫咪的设置和相处记录。"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: DeskTheme.caption
                color: DeskTheme.danger
            }
            Item {
                Layout.fillWidth: true
                visible: !page.confirming
            }
            DeskControlButton {
                objectName: "keepCat"
                visible: page.confirming
                kind: "quiet"
                compact: true
                text: "保留猫咪"
                onClicked: page.face.setConfirmRemove("")
            }
            DeskControlButton {
                objectName: "confirmRemove"
                visible: page.confirming
                kind: "destructive"
                compact: true
                text: "确认移除"
                symbol: "trash"
                onClicked: page.face.confirmRemoval(page.cat.catId)
            }
            DeskControlButton {
                objectName: "removeCat"
                visible: !page.confirming
                kind: "destructive"
                compact: true
                text: "移除猫咪"
                symbol: "trash"
                onClicked: page.face.setConfirmRemove(page.cat.catId)
            }
        }
    }
}
