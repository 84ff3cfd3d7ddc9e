// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// The memo body: a rich-text area in a scroll view, driven by a DeskMemoTextView that the draft knows as
// its editor. The memo page makes a new one for every opened document, so undo never crosses memos.
Item {
    id: editor
    required property DeskMemoDraft draft
    readonly property alias textView: textView
    readonly property alias area: area

    Basic.ScrollView {
        anchors.fill: parent
        clip: true

        DeskTextArea {
            id: area
            objectName: "memoBody"
            textFormat: TextEdit.RichText
            font.pixelSize: 14
            leftPadding: 17
            rightPadding: 17
            topPadding: 12
            bottomPadding: 12
            Accessible.name: "备忘录正文"
        }
    }

    DeskMemoTextView {
        id: textView
        objectName: "memoTextView"
        draft: editor.draft
    }

    // Once the text area is complete: completing it sets its document's content.
    Component.onCompleted: textView.target = area
}
