// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The hint or error line under a form field; it wraps onto as many lines as
// it needs.
RowLayout {
    id: root
    property string text
    property bool isError: false
    readonly property color tone: isError ? DeskTheme.danger : DeskTheme.selectionInk

    spacing: 4

    DeskSymbol {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 1
        name: root.isError ? "exclamationmark.circle.fill" : "checkmark.circle"
        size: 12
        tint: root.tone
    }
    Text {
        Layout.fillWidth: true
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: DeskTheme.caption
        color: root.tone
        Accessible.role: Accessible.StaticText
        Accessible.name: root.text
    }
}
