// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// A card of settings rows, stacked without spacing.
DeskControlSurface {
    id: group
    default property alias rows: stack.data
    cornerRadius: 10
    padding: 0
    contentItem: Column {
        id: stack
        width: group.availableWidth
    }
}
