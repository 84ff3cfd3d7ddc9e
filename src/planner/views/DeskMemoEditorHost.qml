// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The memo editor on its own: the title field, the formatting bar, the error line and the body, which is
// made anew for every document the draft opens.
Rectangle {
    id: host
    property DeskMemoDraft draft: null

    color: DeskTheme.background
    implicitWidth: 520
    implicitHeight: 420

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: host.draft !== null

        DeskField {
            id: titleField
            objectName: "memoTitle"
            Layout.fillWidth: true
            Layout.margins: 12
            placeholderText: "标题"
            text: host.draft ? host.draft.title : ""
            onTextEdited: host.draft.title = text
            onAccepted: host.draft.focusBody()
        }

        Row {
            objectName: "memoMarks"
            Layout.leftMargin: 12
            spacing: 4
            Repeater {
                model: host.draft ? host.draft.markChoices : []
                DeskSelectionButton {
                    required property var modelData
                    objectName: "mark_" + modelData.raw
                    symbol: modelData.raw
                    focusPolicy: Qt.NoFocus
                    selected: host.draft.marks.indexOf(modelData.raw) >= 0
                    Accessible.name: modelData.title
                    onClicked: host.draft.toggle(modelData.raw)
                }
            }
        }

        DeskFieldMessage {
            objectName: "memoSaveError"
            Layout.fillWidth: true
            Layout.margins: 12
            visible: host.draft !== null && host.draft.saveError !== ""
            text: host.draft ? host.draft.saveError : ""
            isError: true
        }

        Loader {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property string documentID: host.draft ? host.draft.document : ""
            onDocumentIDChanged: {
                active = false
                active = host.draft !== null
            }
            active: false
            sourceComponent: DeskMemoRichEditor {
                draft: host.draft
            }
        }
    }
}
