// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// A layer's effect (`layer.effect`): the soft shadow under a glass plate. The shader effect itself
// (DeskGlassShadowEffect.qml) loads when a layer turns on, so that the software renderer, where layers
// stay off, never loads the effects module.
Item {
    id: shadow
    // The layer's texture.
    property var source
    property color color: "black"

    Loader {
        anchors.fill: parent
        source: "DeskGlassShadowEffect.qml"
        onLoaded: {
            item.source = Qt.binding(() => shadow.source)
            item.color = Qt.binding(() => shadow.color)
        }
    }
}
