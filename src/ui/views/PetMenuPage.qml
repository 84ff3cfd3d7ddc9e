// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The content of the page card: the page the selection shows.
Loader {
    id: page
    required property var menu
    objectName: "page." + (menu.selection ? menu.selection.page : "")
    sourceComponent: {
        switch (menu.selection ? menu.selection.page : "") {
        case "toys": return toysPage
        case "keyboard": return keyboardPage
        case "actions": return actionsPage
        case "focus": return focusPage
        case "settings": return settingsPage
        }
        return null
    }

    Component { id: toysPage; PetMenuToysPage { menu: page.menu } }
    Component { id: keyboardPage; PetMenuKeyboardPage { menu: page.menu } }
    Component { id: actionsPage; PetMenuActionsPage { menu: page.menu } }
    Component { id: focusPage; PetMenuFocusPage { menu: page.menu } }
    Component { id: settingsPage; PetMenuSettingsPage { menu: page.menu } }
}
