// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The control center's tab bar: the five tabs on the navigation glass, over a gradient (opaque under
// Reduce Transparency) with a divider along its top.
Item {
    id: bar
    // The title of the tab drawn as selected.
    property string selection
    // {name, title, symbol} per tab, in order.
    property var tabs: []
    // Called with the tapped tab's title.
    signal navigate(string page)

    implicitHeight: glass.height + 9 + 12

    Rectangle {
        objectName: "navigationBackground"
        anchors.fill: parent
        visible: DeskAccessibility.reduceTransparency
        color: DeskTheme.background
    }
    Rectangle {
        objectName: "navigationGradient"
        anchors.fill: parent
        visible: !DeskAccessibility.reduceTransparency
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop {
                position: 1
                color: DeskTheme.role("surface", DeskTheme.darkAppearance ? 0.24 : 0.48)
            }
        }
    }
    Rectangle {
        objectName: "navigationDivider"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: DeskTheme.stroke
        opacity: DeskAccessibility.increaseContrast ? 1 : 0.6
    }

    DeskNavigationGlass {
        id: glass
        objectName: "navigationGlass"
        y: 9
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(610, Math.max(0, bar.width - 40))
        height: row.implicitHeight + 10
    }

    Item {
        objectName: "centerNavigation"
        anchors.fill: glass
        Accessible.role: Accessible.PageTabList
        Accessible.name: "控制中心导航"

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: 5
            spacing: 5
            Repeater {
                model: bar.tabs
                delegate: DeskSelectionButton {
                    id: tab
                    required property var modelData
                    objectName: "tab." + modelData.name
                    selected: modelData.title === bar.selection
                    cornerRadius: 17
                    text: modelData.title
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.minimumHeight: 48
                    Accessible.role: Accessible.PageTab
                    Accessible.selected: selected
                    contentItem: Column {
                        spacing: 4
                        topPadding: Math.max(0, (tab.availableHeight - implicitHeight) / 2)
                        Item {
                            width: parent.width
                            height: 21
                            DeskSymbol {
                                anchors.centerIn: parent
                                name: tab.selected ? tab.modelData.symbol + ".fill" : tab.modelData.symbol
                                size: 18
                                tint: tab.ink
                            }
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: tab.modelData.title
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: tab.selected ? Font.DemiBold : Font.Medium
                            color: tab.ink
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    onClicked: bar.navigate(modelData.title)
                }
            }
        }
    }
}
