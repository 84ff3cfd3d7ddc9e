// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The selected cat's bond: the summary, the first-time moments, and the backup buttons with their
// feedback, which is cleared when the page goes.
ColumnLayout {
    id: page
    property DeskSettingsFace face
    property Item pages
    readonly property DeskBondFace bonds: face ? face.bond : null
    readonly property var bond: bonds ? bonds.selectedBond : ({})
    readonly property string catId: face && face.selectedCat.catId ? face.selectedCat.catId : ""

    spacing: 14
    Component.onDestruction: if (bonds) bonds.clearBondFeedback()

    DeskCenterCard {
        objectName: "bondSummary"
        Layout.fillWidth: true
        contentItem: ColumnLayout {
            spacing: 9
            Text {
                objectName: "bondTitle"
                Layout.fillWidth: true
                text: page.pages ? page.pages.oneLine(page.bond.title) : (page.bond.title || "")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: DeskTheme.sectionTitle
                color: DeskTheme.label
            }
            Row {
                objectName: "favoriteTouch"
                visible: !!page.bond.touch
                spacing: 6
                DeskSymbol { anchors.verticalCenter: parent.verticalCenter; name: "hand.draw"; size: 14 }
                Text {
                    text: "最熟悉的摸法：" + (page.bond.touch || "")
                    textFormat: Text.PlainText
                    font: DeskTheme.body
                    color: DeskTheme.label
                }
            }
            RowLayout {
                objectName: "favoriteToy"
                Layout.fillWidth: true
                visible: !!page.bond.toy
                spacing: 6
                DeskSymbol { name: "pawprint"; size: 14 }
                Text {
                    text: "常玩的玩具：" + (page.bond.toy || "")
                    textFormat: Text.PlainText
                    font: DeskTheme.body
                    color: DeskTheme.label
                }
                Item { Layout.fillWidth: true }
                DeskControlButton {
                    objectName: "playAgain"
                    visible: !!page.bond.playAgain
                    compact: true
                    text: "再玩一次"
                    symbol: "play"
                    onClicked: page.bonds.playFavorite(page.bond.toyRaw)
                }
            }
            Row {
                objectName: "favoriteNest"
                visible: !!page.bond.nest
                spacing: 6
                DeskSymbol { anchors.verticalCenter: parent.verticalCenter; name: "moon.zzz"; size: 14 }
                Text {
                    text: "常睡的猫窝：" + (page.bond.nest || "")
                    textFormat: Text.PlainText
                    font: DeskTheme.body
                    color: DeskTheme.label
                }
            }
            Text {
                objectName: "bondHint"
                Layout.fillWidth: true
                visible: !!page.bond.hint
                text: "在猫咪的头顶、下巴或背上缓缓来回移动鼠标。它放松下来后，这里会留下第一次互动。"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: DeskTheme.body
                color: DeskTheme.role("label", 0.62)
            }
        }
    }

    DeskCenterCard {
        objectName: "momentsCard"
        Layout.fillWidth: true
        visible: !!page.bond.canBackUp
        contentItem: ColumnLayout {
            spacing: 9
            Text {
                text: "一起经历的第一次"
                textFormat: Text.PlainText
                font: DeskTheme.sectionTitle
                color: DeskTheme.label
            }
            Repeater {
                model: page.bond.moments || []
                RowLayout {
                    required property var modelData
                    required property int index
                    objectName: "moment" + index
                    Layout.fillWidth: true
                    Text {
                        objectName: "momentText"
                        text: modelData.text
                        textFormat: Text.PlainText
                        font: DeskTheme.body
                        color: DeskTheme.label
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "momentDate"
                        text: modelData.date
                        textFormat: Text.PlainText
                        font: DeskTheme.caption
                        color: DeskTheme.role("label", 0.62)
                    }
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        RowLayout {
            DeskControlButton {
                objectName: "backupBond"
                compact: true
                text: "备份记录…"
                symbol: "square.and.arrow.up"
                enabled: !!page.bond.canBackUp
                onClicked: page.bonds.backupBond(page.catId)
            }
            DeskControlButton {
                objectName: "importBond"
                compact: true
                text: "导入备份…"
                symbol: "square.and.arrow.down"
                onClicked: page.bonds.importBond(page.catId)
            }
        }
        Text {
            objectName: "bondFeedback"
            Layout.fillWidth: true
            visible: !!page.bonds && page.bonds.bondFeedback !== ""
            text: page.bonds ? page.bonds.bondFeedback : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: DeskTheme.caption
            color: DeskTheme.role("label", 0.62)
        }
    }
}
