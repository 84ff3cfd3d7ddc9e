// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A card of the control center, the settings and the planner pages: padded
// content on a rounded surface, as wide as it is offered.
DeskControlSurface {
    padding: 16
    cornerRadius: 12
    Layout.fillWidth: true
}
