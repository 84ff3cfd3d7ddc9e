// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// A layer's effect (`layer.effect`) that clips the layer to rounded corners. The shader effect itself
// (DeskRoundedClipEffect.qml) loads when a layer turns on, so that the software renderer, where layers
// stay off, never loads the effects module.
Item {
    id: clip
    // The layer's texture.
    property var source
    property real cornerRadius: 0

    Loader {
        anchors.fill: parent
        source: "DeskRoundedClipEffect.qml"
        onLoaded: {
            item.source = Qt.binding(() => clip.source)
            item.cornerRadius = Qt.binding(() => clip.cornerRadius)
        }
    }
}
