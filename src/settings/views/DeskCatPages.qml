// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Mewlin

// The cat pages: a header with the back button, and beside the cat list the detail column with the
// section picker over the selected cat's profile or bond page.
ColumnLayout {
    id: catPages
    // The settings view: its face, `confirmFamily`, `editingName` and back().
    property Item view
    readonly property DeskSettingsFace face: view ? view.face : null
    readonly property var selectedCat: face ? face.selectedCat : ({})
    // The scroll area's identity: the selected cat and the section.
    readonly property string detailKey: (selectedCat.catId || "") + (face ? face.catSection : "")

    spacing: 14

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        DeskControlButton {
            objectName: "catPagesBack"
            kind: "secondary"
            compact: true
            symbol: "chevron.left"
            Accessible.name: "返回陪伴"
            onClicked: catPages.view.back()
        }
        Text {
            objectName: "catPageTitle"
            text: catPages.face && catPages.face.catSection === "bond" ? "相处记录" : "猫咪资料"
            textFormat: Text.PlainText
            font: DeskTheme.pageTitle
            color: DeskTheme.label
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { Layout.fillWidth: true }
        Row {
            spacing: 4
            DeskSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle"
                size: 12
                tint: DeskTheme.role("label", 0.62)
            }
            Text {
                text: "自动保存"
                textFormat: Text.PlainText
                font.family: DeskTheme.caption.family
                font.pixelSize: DeskTheme.caption.pixelSize
                font.weight: Font.Medium
                color: DeskTheme.role("label", 0.62)
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 16

        // The cat list.
        DeskControlSurface {
            objectName: "catList"
            Layout.preferredWidth: 173
            Layout.fillHeight: true
            cornerRadius: 12
            leftPadding: 13
            rightPadding: 13
            topPadding: 16
            bottomPadding: 15
            contentItem: ColumnLayout {
                spacing: 9
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.topMargin: 8
                    Text {
                        text: "桌面猫咪"
                        textFormat: Text.PlainText
                        font.family: DeskTheme.caption.family
                        font.pixelSize: DeskTheme.caption.pixelSize
                        font.weight: Font.DemiBold
                        color: DeskTheme.role("label", 0.62)
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "catCount"
                        text: (catPages.face ? catPages.face.cats.count : 0) + "/" + (catPages.face ? catPages.face.catLimit : 5)
                        textFormat: Text.PlainText
                        font: DeskTheme.caption
                        color: DeskTheme.role("label", 0.62)
                    }
                }
                Flickable {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentHeight: rows.implicitHeight + 4
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    Basic.ScrollBar.vertical: Basic.ScrollBar {}
                    Column {
                        id: rows
                        x: 2
                        y: 2
                        width: parent.width - 4
                        spacing: 5
                        Repeater {
                            model: catPages.face ? catPages.face.cats : null
                            DeskSelectionButton {
                                id: row
                                required property int index
                                required property string catId
                                required property string displayName
                                required property string role
                                required property string roleTitle
                                objectName: "catRow" + index
                                width: rows.width
                                height: Math.max(37, implicitHeight)
                                leftPadding: 10
                                rightPadding: 10
                                topPadding: 5
                                bottomPadding: 5
                                selected: !!catPages.face && catPages.face.selected === catId
                                Accessible.selected: selected
                                Accessible.name: displayName
                                onClicked: {
                                    catPages.view.confirmFamily = false
                                    catPages.face.selectCat(catId)
                                }
                                contentItem: RowLayout {
                                    spacing: 9
                                    DeskSymbol {
                                        Layout.preferredWidth: 18
                                        name: row.role === "mother" ? "heart.fill" : "pawprint"
                                        size: 15
                                        tint: row.ink
                                        Accessible.ignored: true
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 3
                                        Text {
                                            objectName: "catRowName"
                                            Layout.fillWidth: true
                                            text: catPages.oneLine(row.displayName)
                                            textFormat: Text.PlainText
                                            maximumLineCount: 1
                                            elide: Text.ElideRight
                                            font: DeskTheme.body
                                            color: row.ink
                                        }
                                        Text {
                                            Layout.fillWidth: true
                                            text: row.roleTitle
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font: DeskTheme.caption
                                            color: DeskTheme.role("label", 0.62)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                DeskAddCatButton {
                    Layout.fillWidth: true
                    face: catPages.face
                }
                // The family builder.
                DeskControlButton {
                    objectName: "familyButton"
                    Layout.fillWidth: true
                    visible: !catPages.view.confirmFamily
                    kind: "quiet"
                    text: "组成猫咪一家"
                    symbol: "heart.circle"
                    onClicked: catPages.view.confirmFamily = true
                }
                DeskCenterCard {
                    objectName: "familyCard"
                    visible: catPages.view.confirmFamily
                    padding: 9
                    contentItem: ColumnLayout {
                        spacing: 7
                        Text {
                            Layout.fillWidth: true
                            text: "栗糯会成为猫妈妈，其余猫咪成为小崽崽。猫咪不足三只时会补齐。"
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: DeskTheme.caption
                            color: DeskTheme.role("label", 0.62)
                        }
                        RowLayout {
                            spacing: 5
                            DeskControlButton {
                                objectName: "familyCancel"
                                kind: "quiet"
                                compact: true
                                text: "取消"
                                onClicked: catPages.view.confirmFamily = false
                            }
                            DeskControlButton {
                                objectName: "familyConfirm"
                                kind: "primary"
                                compact: true
                                text: "确认组成"
                                symbol: "checkmark"
                                onClicked: {
                                    catPages.view.confirmFamily = false
                                    catPages.face.makeFamily()
                                }
                            }
                        }
                    }
                }
            }
        }

        // The detail column.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 12
            DeskSectionPicker {
                Layout.fillWidth: true
                face: catPages.face
                onSwitching: catPages.view.editingName = false
            }
            Item {
                id: detailHost
                Layout.fillWidth: true
                Layout.fillHeight: true
                // Made anew for another cat or section, so it starts at its top.
                Repeater {
                    model: [catPages.detailKey]
                    Flickable {
                        id: scroll
                        objectName: "catDetailScroll"
                        width: detailHost.width
                        height: detailHost.height
                        contentHeight: detail.implicitHeight
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }
                        Loader {
                            id: detail
                            width: scroll.width - 12
                            sourceComponent: !catPages.selectedCat.catId ? null
                                           : catPages.face.catSection === "bond" ? bondPage : profilePage
                        }
                    }
                }
            }
        }
    }

    Component {
        id: profilePage
        DeskCatProfilePage { view: catPages.view; pages: catPages }
    }
    Component {
        id: bondPage
        DeskCatBondPage { face: catPages.face; pages: catPages }
    }

    // Outside text on one line.
    function oneLine(text) {
        return String(text === undefined ? "" : text).replace(/\s*[\r\n\u2028\u2029]+\s*/g, " ")
    }
}
