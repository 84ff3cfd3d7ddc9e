// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A segmented control tinted with the accent. `currentIndex` is the segment shown as chosen (-1: none);
// a click only reports `activated`, the owner decides what is chosen.
Rectangle {
    id: picker
    property var model: []
    property int currentIndex: -1
    property string label: ""
    // The segments' object names by index; "segment_<index>" where none is given.
    property var segmentNames: []
    signal activated(int index)

    implicitWidth: 238
    implicitHeight: 26
    radius: 7
    color: DeskTheme.controlFill
    border.color: DeskTheme.stroke
    border.width: 1
    Accessible.role: Accessible.PageTabList
    Accessible.name: label

    RowLayout {
        anchors.fill: parent
        anchors.margins: 2
        spacing: 2
        Repeater {
            model: picker.model
            MouseArea {
                id: segment
                required property int index
                required property var modelData
                readonly property var look: DeskStyle.segment(index === picker.currentIndex, picker.enabled,
                                                              containsMouse)
                objectName: picker.segmentNames[index] ?? ("segment_" + index)
                Layout.fillWidth: true
                Layout.fillHeight: true
                hoverEnabled: true
                opacity: look.opacity
                Accessible.role: Accessible.PageTab
                Accessible.name: String(modelData)
                Accessible.selected: index === picker.currentIndex
                onClicked: picker.activated(index)

                Rectangle {
                    anchors.fill: parent
                    radius: 5
                    color: DeskTheme.role(segment.look.fill)
                }
                Text {
                    anchors.centerIn: parent
                    width: parent.width - 8
                    horizontalAlignment: Text.AlignHCenter
                    text: String(segment.modelData)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    font.weight: segment.look.semibold ? Font.DemiBold : Font.Normal
                    color: DeskTheme.role(segment.look.ink)
                }
            }
        }
    }
}
