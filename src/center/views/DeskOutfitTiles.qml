// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Shapes
import QtQuick.Controls.Basic as Basic
import Mewlin

// A tile group of the quick-outfit controls: the field's pop-up row and, under it, a grid of picture
// tiles for the same options. It shows `value` only; a choice emits `chosen` with the option's id.
Item {
    id: group
    property string title
    property string field
    // DeskQuickOutfit.tiles(field, dark).
    property var tiles: []
    property string value
    // The controls' model, for the grid's columns.
    property DeskQuickOutfit outfit
    signal chosen(string id)

    readonly property var layout: outfit ? outfit.tileGrid(width) : { "columns": 1, "cellWidth": 32 }
    readonly property int rows: Math.ceil(tiles.length / layout.columns)
    implicitWidth: 180
    implicitHeight: row.implicitHeight + 6 + (rows > 0 ? rows * 32 + (rows - 1) * 5 : 0)

    DeskPickerRow {
        id: row
        objectName: group.field
        width: group.width
        title: group.title
        compact: true
        selection: group.value
        options: group.tiles.map(tile => ({ text: tile.title, value: tile.id }))
        onChosen: id => group.chosen(id)
    }

    // The grid, centred in the group's width.
    Grid {
        id: grid
        y: row.height + 6
        x: Math.max(0, (group.width - width) / 2)
        columns: group.layout.columns
        columnSpacing: 5
        rowSpacing: 5

        Repeater {
            model: group.tiles
            DeskSelectionButton {
                id: tile
                required property var modelData
                readonly property bool chosen: group.value === modelData.id
                objectName: group.field + "." + modelData.id
                width: group.layout.cellWidth
                height: 32
                padding: 0
                selected: chosen
                recessed: true
                text: modelData.title
                Accessible.name: group.title + "，" + modelData.title
                Accessible.selected: chosen
                Basic.ToolTip.text: modelData.title
                Basic.ToolTip.visible: hovered
                Basic.ToolTip.delay: 800
                onClicked: group.chosen(modelData.id)

                contentItem: Item {
                    TilePicture {
                        anchors.centerIn: parent
                        tile: tile.modelData
                    }
                }

                // The selected mark: a white check on a disc of the control tint.
                Item {
                    objectName: "selectedMark"
                    visible: tile.chosen
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 2
                    width: 10
                    height: 10
                    Accessible.ignored: true
                    Rectangle {
                        anchors.centerIn: parent
                        width: 7
                        height: 7
                        radius: 3.5
                        color: "white"
                    }
                    DeskSymbol {
                        anchors.fill: parent
                        name: "checkmark.circle.fill"
                        size: 10
                        tint: DeskTheme.controlTint
                    }
                }
            }
        }
    }

    // The picture inside a tile: the accessory picture, the tinted symbol or the swatch.
    component TilePicture: Item {
        id: picture
        property var tile
        readonly property string kind: tile ? tile.kind : "swatch"
        implicitWidth: kind === "thumbnail" ? 31 : kind === "symbol" ? symbol.width : 17
        implicitHeight: kind === "thumbnail" ? 27 : 17
        Accessible.ignored: true

        Image {
            objectName: "tileThumbnail"
            anchors.fill: parent
            visible: picture.kind === "thumbnail"
            source: visible ? "image://center/accessory/" + encodeURIComponent(picture.tile.id) : ""
            sourceSize: Qt.size(62, 54)
            fillMode: Image.PreserveAspectFit
            smooth: true
            Accessible.ignored: true
        }

        DeskSymbol {
            id: symbol
            objectName: "tileSymbol"
            anchors.centerIn: parent
            visible: picture.kind === "symbol"
            name: visible ? picture.tile.symbol : ""
            size: 15
            tint: visible ? picture.tile.tint : "transparent"
        }

        Item {
            id: swatch
            objectName: "tileSwatch"
            anchors.centerIn: parent
            width: 17
            height: 17
            visible: picture.kind === "swatch"
            readonly property var tones: visible ? picture.tile.tones : []

            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeWidth: -1
                    fillColor: swatch.tones.length > 0 ? swatch.tones[0] : "transparent"
                    // Top-leading to bottom-trailing over the first and last tone (no table has more).
                    fillGradient: swatch.tones.length > 1 ? gradient : null
                    PathAngleArc {
                        centerX: 8.5
                        centerY: 8.5
                        radiusX: 8.5
                        radiusY: 8.5
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
                ShapePath {
                    strokeWidth: 1
                    strokeColor: DeskTheme.swatchStroke
                    fillColor: "transparent"
                    PathAngleArc {
                        centerX: 8.5
                        centerY: 8.5
                        radiusX: 8
                        radiusY: 8
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
                LinearGradient {
                    id: gradient
                    x1: 0
                    y1: 0
                    x2: 17
                    y2: 17
                    GradientStop {
                        position: 0
                        color: swatch.tones.length > 0 ? swatch.tones[0] : "transparent"
                    }
                    GradientStop {
                        position: 1
                        color: swatch.tones.length > 0 ? swatch.tones[swatch.tones.length - 1] : "transparent"
                    }
                }
            }
            Rectangle {
                objectName: "tileIris"
                anchors.centerIn: parent
                visible: !!picture.tile && picture.tile.iris !== undefined && picture.tile.iris !== null
                width: picture.tile ? picture.tile.irisSize : 0
                height: width
                radius: width / 2
                color: visible ? picture.tile.iris : "transparent"
            }
            Rectangle {
                objectName: "tilePupil"
                anchors.centerIn: parent
                visible: !!picture.tile && picture.tile.pupil !== undefined && picture.tile.pupil !== null
                width: picture.tile ? picture.tile.pupilSize : 0
                height: width
                radius: width / 2
                color: visible ? picture.tile.pupil : "transparent"
            }
        }
    }
}
