// SPDX-License-Identifier: GPL-3.0-or-later
pragma Singleton
import QtQuick
import Mewlin

// The theme of every themed view; colours follow the desktop's appearance.
DeskThemeBase {
    id: theme
    darkAppearance: DeskAccessibility.darkAppearance

    // The colour of the current appearance from two 0xRRGGBB values.
    function color(light, dark) {
        return theme.resolve(light, dark, theme.darkAppearance)
    }

    // The colour of a style role (a colour of the theme, "white", "black" or
    // "" for clear), at `opacity` when given.
    function role(name, opacity) {
        let c = name === "white" ? Qt.rgba(1, 1, 1, 1)
              : name === "black" ? Qt.rgba(0, 0, 0, 1)
              : (name === undefined || name === "") ? Qt.rgba(0, 0, 0, 0)
              : theme[name]
        return opacity === undefined ? c : Qt.rgba(c.r, c.g, c.b, c.a * opacity)
    }
}
