// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Mewlin

// The memos section: the saved memos on the left, the open memo's editor card on the right. It attaches
// the draft when it comes on screen and saves when it leaves.
Item {
    id: memoPage
    property QtObject store: null
    property DeskMemoDraft draft: null
    // The planner's draft, whose `destination` the page consumes when it is the memos.
    property DeskPlanDraft planDraft: null
    property string memoToDelete: ""
    readonly property alias list: list
    readonly property alias titleField: titleField

    DeskMemoList {
        id: list
        store: memoPage.store
        draft: memoPage.draft
    }

    Component.onCompleted: {
        list.attach()
        consumeDestination()
    }
    Component.onDestruction: if (memoPage.draft) memoPage.draft.flush()

    Connections {
        target: memoPage.planDraft
        function onDestinationChanged() { memoPage.consumeDestination() }
    }

    // The request for the memos: focus the title of a new memo, then clear it, once the page exists.
    function consumeDestination() {
        if (!planDraft || planDraft.destination !== 4)
            return
        Qt.callLater(() => {
            if (!memoPage.planDraft || memoPage.planDraft.destination !== 4)
                return
            if (list.openID === "")
                titleField.forceActiveFocus()
            memoPage.planDraft.destination = -1
        })
    }

    function newMemo() {
        if (list.openNew())
            titleField.forceActiveFocus()
    }

    Shortcut {
        sequence: "Ctrl+N"
        onActivated: memoPage.newMemo()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // List column
        Rectangle {
            objectName: "memoList"
            Layout.preferredWidth: 182
            Layout.fillHeight: true
            color: DeskTheme.role("fieldSurface", 0.55)

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 43
                    Layout.leftMargin: 13
                    Layout.rightMargin: 13
                    Text {
                        text: "已保存"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: DeskTheme.label
                        Accessible.role: Accessible.Heading
                    }
                    Item { Layout.fillWidth: true }
                    DeskControlButton {
                        objectName: "newMemo"
                        kind: "quiet"
                        symbol: "square.and.pencil"
                        implicitWidth: 34
                        Accessible.name: "新建备忘录"
                        Basic.ToolTip.visible: hovered
                        Basic.ToolTip.text: "新建备忘录"
                        Basic.ToolTip.delay: 600
                        onClicked: memoPage.newMemo()
                    }
                }

                Column {
                    objectName: "memoEmpty"
                    visible: list.count === 0
                    Layout.fillWidth: true
                    Layout.topMargin: 30
                    spacing: 6
                    DeskSymbol {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "note.text"
                        size: 20
                        tint: DeskTheme.role("label", 0.6)
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "还没有备忘录"
                        font: DeskTheme.caption
                        color: DeskTheme.role("label", 0.6)
                    }
                }
                Item {
                    visible: list.count === 0
                    Layout.fillHeight: true
                }

                ListView {
                    id: rows
                    objectName: "memoRows"
                    visible: list.count > 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.leftMargin: 7
                    Layout.rightMargin: 7
                    Layout.bottomMargin: 9
                    clip: true
                    spacing: 4
                    model: list.rows
                    reuseItems: true
                    Basic.ScrollBar.vertical: Basic.ScrollBar {}
                    delegate: DeskSelectionButton {
                        id: row
                        required property var modelData
                        objectName: "memoRow_" + modelData.id
                        width: ListView.view.width
                        cornerRadius: 7
                        selected: list.openID === modelData.id
                        text: modelData.title
                        Accessible.selected: selected
                        topPadding: 6
                        bottomPadding: 6
                        horizontalPadding: 9
                        onClicked: {
                            if (list.openID === modelData.id || list.openMemo(modelData.id))
                                titleField.focus = false
                        }
                        contentItem: Column {
                            spacing: 5
                            Text {
                                width: parent.width
                                height: Math.max(implicitHeight, row.modelData.hasPreview ? 0 : 22)
                                verticalAlignment: Text.AlignVCenter
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                color: row.ink
                            }
                            Text {
                                width: parent.width
                                visible: row.modelData.hasPreview
                                text: row.modelData.preview
                                textFormat: Text.PlainText
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                font: DeskTheme.caption
                                color: DeskTheme.role("label", 0.6)
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: DeskTheme.stroke
        }

        // Editor card
        Rectangle {
            objectName: "memoEditor"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 13
            radius: 11
            color: DeskTheme.surface
            border.color: DeskTheme.stroke
            border.width: 1
            clip: true

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 12
                    Basic.TextField {
                        id: titleField
                        objectName: "memoTitle"
                        Layout.fillWidth: true
                        background: null
                        placeholderText: "标题（选填）"
                        placeholderTextColor: DeskTheme.role("label", 0.42)
                        color: DeskTheme.label
                        font.pixelSize: 19
                        font.weight: Font.DemiBold
                        Accessible.name: "备忘录标题"
                        text: memoPage.draft ? memoPage.draft.title : ""
                        onTextEdited: memoPage.draft.title = text
                        onAccepted: memoPage.draft.focusBody()
                    }
                    DeskControlButton {
                        objectName: "deleteMemo"
                        visible: list.openID !== ""
                        kind: "quiet"
                        symbol: "trash"
                        implicitWidth: 30
                        Accessible.name: "删除备忘录"
                        Basic.ToolTip.visible: hovered
                        Basic.ToolTip.text: "删除备忘录"
                        Basic.ToolTip.delay: 600
                        onClicked: memoPage.memoToDelete = list.openID
                    }
                }

                Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: DeskTheme.stroke }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 33
                    color: DeskTheme.role("fieldSurface", 0.6)
                    Row {
                        objectName: "memoMarks"
                        anchors.verticalCenter: parent.verticalCenter
                        x: 10
                        spacing: 4
                        Repeater {
                            model: memoPage.draft ? memoPage.draft.markChoices : []
                            DeskSelectionButton {
                                required property var modelData
                                objectName: "mark_" + modelData.raw
                                width: 27
                                height: 25
                                padding: 0
                                horizontalPadding: 6
                                cornerRadius: 7
                                symbol: modelData.raw
                                focusPolicy: Qt.NoFocus
                                selected: memoPage.draft.marks.indexOf(modelData.raw) >= 0
                                Accessible.name: modelData.title
                                Accessible.selected: selected
                                Basic.ToolTip.visible: hovered
                                Basic.ToolTip.text: modelData.title
                                Basic.ToolTip.delay: 600
                                onClicked: memoPage.draft.toggle(modelData.raw)
                            }
                        }
                    }
                }

                Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: DeskTheme.stroke }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Loader {
                        id: body
                        objectName: "memoBodyLoader"
                        anchors.fill: parent
                        // A new editor for every document the draft opens.
                        readonly property string documentID: memoPage.draft ? memoPage.draft.document : ""
                        onDocumentIDChanged: {
                            active = false
                            active = memoPage.draft !== null
                        }
                        active: false
                        sourceComponent: DeskMemoRichEditor {
                            draft: memoPage.draft
                        }
                    }
                    Text {
                        objectName: "memoPlaceholder"
                        visible: list.bodyEmpty
                        x: 22
                        y: 12
                        text: "写下备忘录内容…"
                        font.pixelSize: 14
                        color: DeskTheme.role("label", 0.3)
                        Accessible.ignored: true
                    }
                }

                Rectangle {
                    visible: list.error !== ""
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: DeskTheme.stroke
                }
                RowLayout {
                    objectName: "memoErrorRow"
                    visible: list.error !== ""
                    Layout.fillWidth: true
                    Layout.margins: 10
                    spacing: 8
                    DeskFieldMessage {
                        Layout.fillWidth: true
                        text: list.error
                        isError: true
                    }
                    DeskControlButton {
                        objectName: "memoRetry"
                        visible: list.pendingChanges
                        kind: "secondary"
                        compact: true
                        text: "重试"
                        onClicked: memoPage.draft.flush()
                    }
                }
            }
        }
    }

    Basic.Dialog {
        objectName: "memoDeleteAlert"
        anchors.centerIn: parent
        modal: true
        width: 320
        visible: memoPage.memoToDelete !== ""
        title: "删除备忘录？"
        onClosed: memoPage.memoToDelete = ""
        contentItem: Text {
            text: "这条备忘录及其内容将被删除。"
            color: DeskTheme.label
        }
        footer: Row {
            spacing: 8
            padding: 12
            width: parent ? parent.width : 0
            layoutDirection: Qt.RightToLeft
            DeskControlButton {
                objectName: "memoDeleteConfirm"
                kind: "destructive"
                text: "删除"
                onClicked: {
                    const id = memoPage.memoToDelete
                    memoPage.memoToDelete = ""
                    list.remove(id)
                }
            }
            DeskControlButton {
                objectName: "memoDeleteCancel"
                text: "取消"
                onClicked: memoPage.memoToDelete = ""
            }
        }
    }
}
