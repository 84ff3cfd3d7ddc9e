import QtQuick
import Mewlin

// The control window's header: its close and minimise buttons in the leading inset, the product title
// and the banner. Dragging its background moves the window.
Rectangle {
    id: header
    // Set by the window once the header exists.
    property DeskCenterState center
    // The leading space the window buttons take.
    property real leadingInset: 80

    implicitHeight: 50
    color: "transparent"

    MouseArea {
        objectName: "headerBackground"
        anchors.fill: parent
        onPressed: if (header.center) header.center.requestMove()
    }

    Row {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Repeater {
            model: [
                { name: "closeButton", label: "关闭", tint: "#ff5f57" },
                { name: "minimiseButton", label: "最小化", tint: "#febc2e" }
            ]
            delegate: Rectangle {
                required property var modelData
                objectName: modelData.name
                width: 14
                height: 14
                radius: 7
                color: modelData.tint
                border.color: Qt.darker(modelData.tint, 1.2)
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                MouseArea {
                    id: area
                    anchors.fill: parent
                    anchors.margins: -4
                    onClicked: {
                        if (!header.center)
                            return
                        if (modelData.name === "closeButton")
                            header.center.requestClose()
                        else
                            header.center.requestMinimise()
                    }
                }
            }
        }
    }

    Text {
        x: header.leadingInset
        anchors.verticalCenter: parent.verticalCenter
        text: "Mewlin"
        textFormat: Text.PlainText
        font: DeskTheme.windowTitle
        color: DeskTheme.label
    }

    Rectangle {
        objectName: "feedback"
        visible: !!header.center && header.center.feedback !== "" && header.center.showsCat
        anchors.centerIn: parent
        width: banner.implicitWidth + 18
        height: banner.implicitHeight + 10
        radius: height / 2
        color: DeskTheme.surface
        Text {
            id: banner
            anchors.centerIn: parent
            text: header.center ? header.center.feedback : ""
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Medium
            color: DeskTheme.label
            opacity: 0.7
        }
    }
}
