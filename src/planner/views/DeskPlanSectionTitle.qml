// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// A card's heading: the symbol in the shown section's tint, then the text.
Row {
    id: heading
    property string text
    property string symbol
    property color tint: DeskTheme.selectionInk

    spacing: 6
    Accessible.role: Accessible.Heading
    Accessible.name: text

    Item {
        width: 17
        height: label.height
        DeskSymbol {
            anchors.centerIn: parent
            name: heading.symbol
            size: 14
            tint: heading.tint
        }
    }
    Text {
        id: label
        text: heading.text
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: DeskTheme.label
    }
}
