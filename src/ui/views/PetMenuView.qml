// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Mewlin

// The context menu of a cat: the header, a scrolling body with the quick card and the page card, and the
// page tabs. It renders `menuState` and `selection.page`, changes nothing but the page and the tabs' focus,
// and sends every command through the selection; the close button asks the selection to close the menu.
Item {
    id: menuView
    property PetMenuSelection selection
    property PetMenuStateView menuState: selection ? selection.state : null
    // The time source of the focus page.
    property PetMenuFocusClock clock: PetMenuFocusClock {}
    property real cornerRadius: 17
    // Subdued texts and marks.
    property color quiet: DeskTheme.role("label", 0.6)
    // The page whose tab has keyboard focus, empty when no tab has it.
    readonly property string focusedTab: frame.item ? frame.item.tabBar.focusedPage : ""

    function perform(kind, value) {
        if (selection)
            selection.perform(kind, value)
    }
    function close() {
        if (selection)
            selection.close()
    }

    implicitWidth: 388
    implicitHeight: 460

    Item {
        id: clipped
        anchors.fill: parent
        // The graphics API is known once the item is in a window.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software && GraphicsInfo.api !== GraphicsInfo.Unknown
                       && width > 0 && height > 0
        layer.effect: DeskRoundedClip { cornerRadius: menuView.cornerRadius }

        DeskCompanionBackdrop { anchors.fill: parent }

        Loader {
            id: frame
            anchors.fill: parent
            active: menuView.menuState !== null && menuView.selection !== null
            sourceComponent: ColumnLayout {
                readonly property alias tabBar: tabBar
                spacing: 0

                PetMenuHeader {
                    menu: menuView
                    Layout.fillWidth: true
                    Layout.preferredHeight: 56
                }

                Flickable {
                    id: scroller
                    objectName: "scroller"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    contentWidth: width
                    contentHeight: cards.implicitHeight + 22
                    boundsBehavior: Flickable.StopAtBounds
                    Basic.ScrollBar.vertical: Basic.ScrollBar {
                        policy: scroller.contentHeight > scroller.height ? Basic.ScrollBar.AlwaysOn
                                                                           : Basic.ScrollBar.AsNeeded
                    }

                    ColumnLayout {
                        id: cards
                        x: 16
                        y: 11
                        width: scroller.width - 32
                        spacing: 10

                        PetMenuQuickCard {
                            menu: menuView
                            Layout.fillWidth: true
                        }
                        DeskCenterCard {
                            objectName: "pageCard"
                            padding: 10
                            Layout.fillWidth: true
                            contentItem: PetMenuPage { menu: menuView }
                        }
                    }
                }

                PetMenuTabBar {
                    id: tabBar
                    menu: menuView
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                }
            }
        }
    }

    // The outline, over everything and without input.
    Rectangle {
        anchors.fill: parent
        radius: menuView.cornerRadius
        antialiasing: true
        color: "transparent"
        border.width: 1
        border.color: DeskTheme.stroke
    }
}
