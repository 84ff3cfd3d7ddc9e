// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T

// A settings row: 14 px left and right, 10 px top and bottom, at least 44 px high, content centred.
T.Control {
    leftPadding: 14
    rightPadding: 14
    topPadding: 10
    bottomPadding: 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
}
