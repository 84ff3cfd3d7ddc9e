// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// A system symbol by name, tinted; an unknown name draws nothing.
Image {
    id: root
    property string name
    property int size: 16
    property color tint: DeskTheme.label

    width: size
    height: size
    fillMode: Image.PreserveAspectFit
    smooth: true
    cache: true
    Accessible.ignored: true
    source: name === "" ? ""
          : "image://symbol/" + encodeURIComponent(name) + "?size=" + Math.ceil(size * Screen.devicePixelRatio)
            + "&tint=" + encodeURIComponent(tint.toString())
}
