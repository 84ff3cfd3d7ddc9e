// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Mewlin

// The page tabs on glass. Pressing a tab shows its page and focuses it; while a tab has keyboard focus,
// the focus follows every change of the page.
Rectangle {
    id: bar
    required property var menu
    readonly property var symbols: ({ toys: "sparkles", keyboard: "keyboard", actions: "pawprint",
                                      focus: "timer", settings: "gearshape" })
    // The page whose tab has keyboard focus, empty when none has.
    readonly property string focusedPage: {
        for (let i = 0; i < tabs.count; ++i) {
            const tab = tabs.itemAt(i)
            if (tab && tab.activeFocus)
                return tab.page
        }
        return ""
    }

    implicitHeight: 9 + 4 + 40 + 4 + 11
    color: DeskTheme.role("surface", DeskAccessibility.reduceTransparency ? 1.0 : 0.32)

    function tab(page) {
        for (let i = 0; i < tabs.count; ++i) {
            if (tabs.itemAt(i) && tabs.itemAt(i).page === page)
                return tabs.itemAt(i)
        }
        return null
    }

    Connections {
        target: bar.menu.selection
        function onPageChanged() {
            const focused = bar.tab(bar.focusedPage)
            const next = bar.tab(bar.menu.selection.page)
            if (focused && next && focused !== next)
                next.forceActiveFocus(focused.focusReason)
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: DeskTheme.stroke
        opacity: 0.6
    }

    DeskNavigationGlass {
        id: glass
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 9
        anchors.bottomMargin: 11
        cornerRadius: 16
    }

    RowLayout {
        objectName: "tabs"
        anchors.fill: glass
        anchors.margins: 4
        spacing: 4
        Accessible.role: Accessible.PageTabList
        Accessible.name: "快捷菜单导航"
        Accessible.description: "用左右方向键切换栏目"

        HoverHandler { id: barHover }
        Basic.ToolTip.text: "用左右方向键切换栏目"
        Basic.ToolTip.visible: barHover.hovered
        Basic.ToolTip.delay: 1200

        Repeater {
            id: tabs
            model: bar.menu.selection ? bar.menu.selection.pages : []
            delegate: DeskSelectionButton {
                id: tab
                required property string modelData
                readonly property string page: modelData
                objectName: "tab." + page
                text: bar.menu.selection.titleOf(page)
                selected: bar.menu.selection.page === page
                recessed: false
                cornerRadius: 12
                padding: 0
                Layout.fillWidth: true
                Layout.preferredWidth: 10
                Layout.fillHeight: true
                Layout.minimumHeight: 40
                Accessible.role: Accessible.PageTab
                Accessible.selectable: true
                Accessible.selected: selected
                onClicked: {
                    bar.menu.selection.page = page
                    tab.forceActiveFocus(Qt.MouseFocusReason)
                }

                contentItem: Item {
                    implicitHeight: 40
                    Column {
                        anchors.centerIn: parent
                        spacing: 3
                        Item {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 18
                            height: 18
                            Accessible.ignored: true
                            DeskSymbol {
                                anchors.centerIn: parent
                                name: bar.symbols[tab.page] + (tab.selected ? ".fill" : "")
                                size: 16
                                tint: tab.ink
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tab.text
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            font.pixelSize: 11
                            font.weight: tab.selected ? Font.DemiBold : Font.Medium
                            color: tab.ink
                        }
                    }
                }
            }
        }
    }
}
