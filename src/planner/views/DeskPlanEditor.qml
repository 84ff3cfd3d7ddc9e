// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The to-do editor card's content: quick adding, or editing the to-do the draft holds. The rules are the
// page's; this only shows the draft and forwards the user's acts.
ColumnLayout {
    id: editor
    required property DeskPlanPage page
    // The page the editor is on: pop-ups stay inside it.
    property Item bounds: null
    readonly property DeskPlanItemDraft draft: page.draft ? page.draft.item : null
    readonly property color secondary: DeskTheme.role("label", 0.6)

    spacing: 11
    Keys.onEscapePressed: page.editor.escape()

    // Moves the keyboard focus to the page's focus target, when it is one of the editor's fields.
    function focusTarget() {
        const field = page.focusedField === 0 ? titleField
                    : page.focusedField === 1 && panel.item && panel.item.field ? panel.item.field
                    : page.focusedField === 2 && panel.item && panel.item.field ? panel.item.field
                    : null
        if (field && !field.activeFocus)
            field.forceActiveFocus()
    }
    Connections {
        target: editor.page
        function onFocusedFieldChanged() { editor.focusTarget() }
    }

    component OptionButton: DeskControlButton {
        property int option: 0
        readonly property bool open: editor.draft.itemOption === option
        kind: open ? "selected" : "secondary"
        Accessible.description: open ? "已展开" : "已折叠"
        onClicked: editor.page.editor.toggleOption(option)
    }

    RowLayout {
        Layout.fillWidth: true
        DeskPlanSectionTitle {
            text: editor.page.editor.editing ? "编辑待办" : "快速添加"
            symbol: editor.page.editor.editing ? "pencil" : "plus.circle"
        }
        Item { Layout.fillWidth: true }
        DeskControlButton {
            objectName: "cancelEdit"
            visible: editor.page.editor.editing
            text: "取消编辑"
            symbol: "xmark"
            kind: "secondary"
            compact: true
            onClicked: editor.page.editor.resetEditor()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 9
        DeskField {
            id: titleField
            objectName: "titleField"
            Layout.fillWidth: true
            placeholderText: "例如：明天下午 3 点回报价"
            text: editor.draft.title
            Accessible.name: "待办内容"
            onTextEdited: editor.draft.title = text
            onAccepted: editor.page.editor.saveItem()
            onActiveFocusChanged: editor.page.followFocus(0, activeFocus)
        }
        DeskControlButton {
            objectName: "saveItem"
            kind: "primary"
            text: editor.page.editor.editing ? "保存修改" : "添加待办"
            symbol: editor.page.editor.editing ? "checkmark" : "plus"
            enabled: editor.page.editor.canSave
            onClicked: editor.page.editor.saveItem()
        }
    }

    DeskFieldMessage {
        objectName: "recognisedTime"
        Layout.fillWidth: true
        visible: editor.page.editor.recognisedTime !== ""
        text: editor.page.editor.recognisedTime
    }

    RowLayout {
        spacing: 7
        OptionButton {
            objectName: "reminderOption"
            option: 0
            text: editor.page.editor.reminderLabel
            symbol: "bell"
        }
        OptionButton {
            objectName: "repeatOption"
            option: 1
            text: editor.page.editor.repeatLabel
            symbol: "repeat"
        }
        OptionButton {
            objectName: "linkOption"
            option: 2
            text: editor.page.editor.linkLabel
            symbol: "link"
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        visible: editor.draft.itemOption >= 0
        color: DeskTheme.stroke
    }

    Loader {
        id: panel
        objectName: "optionPanel"
        Layout.fillWidth: true
        // An unloaded panel keeps the Loader's last implicit height: it takes no room in the column.
        Layout.preferredHeight: item ? item.implicitHeight : 0
        visible: active
        readonly property int option: editor.draft.itemOption
        active: option >= 0
        sourceComponent: option === 0 ? reminderPanel : option === 1 ? repeatPanel : linkPanel
    }

    DeskFieldMessage {
        objectName: "itemError"
        Layout.fillWidth: true
        visible: editor.page.editor.itemError !== ""
        text: editor.page.editor.itemError
        isError: true
    }

    Component {
        id: reminderPanel
        ColumnLayout {
            readonly property var field: null
            spacing: 10
            DeskSegmentedPicker {
                objectName: "reminderMode"
                Layout.preferredWidth: 246
                label: "提醒方式"
                model: editor.page.editor.reminderModes
                currentIndex: editor.draft.reminder
                onActivated: index => editor.page.editor.chooseReminder(index)
            }
            DeskDateTimePicker {
                objectName: "duePicker"
                visible: editor.draft.reminder === 1
                label: "提醒时间"
                dates: editor.page.editor
                bounds: editor.bounds
                year: editor.page.editor.dueParts.year
                month: editor.page.editor.dueParts.month
                day: editor.page.editor.dueParts.day
                hour: editor.page.editor.dueParts.hour
                minute: editor.page.editor.dueParts.minute
                onPicked: (year, month, day, hour, minute) => editor.page.editor.pickDue(year, month, day, hour, minute)
            }
            Text {
                Layout.fillWidth: true
                visible: editor.draft.reminder === 0 && editor.page.editor.recognisedTime === ""
                text: "在待办内容里输入时间，即可自动设置提醒。"
                wrapMode: Text.Wrap
                font: DeskTheme.caption
                color: editor.secondary
            }
            Row {
                visible: editor.draft.reminder !== 2
                spacing: 7
                DeskControlButton {
                    objectName: "inAnHour"
                    compact: true
                    text: "1 小时后"
                    onClicked: editor.page.editor.remindInAnHour()
                }
                DeskControlButton {
                    objectName: "tomorrowMorning"
                    compact: true
                    text: "明早 9 点"
                    onClicked: editor.page.editor.remindTomorrowMorning()
                }
            }
        }
    }

    Component {
        id: repeatPanel
        RowLayout {
            readonly property alias field: repeatField
            spacing: 8
            Text {
                text: "完成后每隔"
                font.pixelSize: 13
                color: DeskTheme.label
            }
            DeskField {
                id: repeatField
                objectName: "repeatField"
                Layout.preferredWidth: 66
                implicitWidth: 66
                horizontalAlignment: TextInput.AlignHCenter
                font.family: "monospace"
                placeholderText: "\u2014"
                text: editor.draft.repeatDays
                invalid: editor.page.editor.itemErrorField === 2
                Accessible.name: "重复天数"
                onTextEdited: editor.draft.repeatDays = text
                onAccepted: editor.page.editor.saveItem()
                onActiveFocusChanged: editor.page.followFocus(2, activeFocus)
                Component.onCompleted: {
                    editor.page.focusedField = 2
                    forceActiveFocus()
                }
            }
            Text {
                text: "天"
                font.pixelSize: 13
                color: DeskTheme.label
            }
            Item { Layout.fillWidth: true }
            DeskControlButton {
                objectName: "closeRepeat"
                text: "关闭重复"
                symbol: "xmark.circle"
                enabled: editor.draft.repeatDays !== ""
                onClicked: editor.page.editor.closeRepeat()
            }
        }
    }

    Component {
        id: linkPanel
        DeskField {
            id: linkField
            readonly property var field: linkField
            objectName: "linkField"
            placeholderText: editor.page.editor.linkExample
            text: editor.draft.link
            invalid: editor.page.editor.itemErrorField === 1
            Accessible.name: "待办链接"
            onTextEdited: editor.draft.link = text
            onAccepted: editor.page.editor.saveItem()
            onActiveFocusChanged: editor.page.followFocus(1, activeFocus)
            Component.onCompleted: {
                editor.page.focusedField = 1
                forceActiveFocus()
            }
        }
    }
}
