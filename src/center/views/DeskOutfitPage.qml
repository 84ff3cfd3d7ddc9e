// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Mewlin

// The outfit page around the live cat: the quick outfit (a title row and the selected cat's panel on
// the right) or the fine editor (tabs and the apply button, the studio's choices and inspector columns
// beside the stage, the tool strip under it). The editor draws the control tree the studio publishes;
// its highlight, columns and apply button follow that tree only.
Item {
    id: page
    property DeskCenterState center
    property bool editing: false
    readonly property QtObject face: center ? center.settings : null
    readonly property DeskEditorState editorState: center ? center.editor : null
    readonly property string tab: editorState ? editorState.controlsTab : "wardrobe"
    readonly property bool wardrobe: tab === "wardrobe" || tab === "weekly"
    readonly property real panelWidth: center ? center.sidePanelWidth(width) : 174
    readonly property color secondary: DeskTheme.role("label", 0.6)

    readonly property var primaryTabs: [{ id: "wardrobe", title: "穿搭" }, { id: "weekly", title: "一周穿搭" }]
    readonly property var otherTabs: [
        { id: "shape", title: "塑形" }, { id: "coat", title: "毛色" }, { id: "patterns", title: "花纹" },
        { id: "eyes", title: "眼睛" }, { id: "profession", title: "职业装扮" }, { id: "accessories", title: "配饰" },
        { id: "profile", title: "声音与性格" }, { id: "paint", title: "绘画" }, { id: "library", title: "外观库" }]

    Loader {
        anchors.fill: parent
        sourceComponent: page.editing ? editor : quick
    }

    // Content shown whole when it fits the width offered, else scrolling sideways.
    component Strip: Flickable {
        id: strip
        objectName: "editorStrip"
        default property alias content: holder.data
        readonly property bool scrolls: contentWidth > width + 0.5
        implicitWidth: holder.childrenRect.width
        implicitHeight: holder.childrenRect.height + (scrolls ? 8 : 0)
        contentWidth: holder.childrenRect.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        interactive: scrolls
        clip: scrolls
        boundsBehavior: Flickable.StopAtBounds
        Item {
            id: holder
            width: childrenRect.width
            height: childrenRect.height
        }
        Basic.ScrollBar.horizontal: Basic.ScrollBar {
            objectName: "stripScrollBar"
            policy: strip.scrolls ? Basic.ScrollBar.AlwaysOn : Basic.ScrollBar.AlwaysOff
        }
    }

    // A strip of tab buttons over {id, title} pairs; the studio's current tab is drawn selected.
    component Tabs: DeskControlSurface {
        property var entries: []
        cornerRadius: 9
        padding: 3
        contentItem: Row {
            spacing: 2
            Repeater {
                model: parent.parent.entries
                DeskSelectionButton {
                    required property var modelData
                    objectName: "editorTab." + modelData.id
                    text: modelData.title
                    selected: page.tab === modelData.id
                    recessed: false
                    cornerRadius: 7
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 3
                    bottomPadding: 3
                    implicitHeight: Math.max(25, implicitContentHeight + topPadding + bottomPadding)
                    Accessible.selected: selected
                    onClicked: if (page.editorState) page.editorState.selectTab(modelData.id)
                }
            }
        }
    }

    // One editor column: the nodes on a panel, or the loading note while there are none.
    component Panel: DeskControlSurface {
        id: panel
        property DeskEditorNodes nodes
        cornerRadius: 12
        padding: page.wardrobe ? 13 : 12
        contentItem: Item {
            implicitHeight: panel.nodes && panel.nodes.count > 0 ? list.implicitHeight : loading.implicitHeight
            Text {
                id: loading
                objectName: "loadingNote"
                visible: !panel.nodes || panel.nodes.count === 0
                text: "正在加载猫咪…"
                textFormat: Text.PlainText
                color: page.secondary
                font: DeskTheme.body
            }
            DeskEditorChildren {
                id: list
                width: parent.width
                waitsForWidth: true
                visible: !loading.visible
                spacing: page.wardrobe ? 10 : 12
                nodes: panel.nodes
                editor: page.editorState
            }
        }
    }

    // A column beside the stage, back at its top on every new tab.
    component EditorColumn: Flickable {
        id: column
        property alias nodes: panel.nodes
        contentWidth: width
        contentHeight: panel.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }
        Connections {
            target: page
            function onTabChanged() { column.contentY = 0 }
        }
        Panel {
            id: panel
            width: column.width
            height: Math.max(implicitHeight, column.height)
        }
    }

    Component {
        id: quick
        ColumnLayout {
            spacing: 11
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 15
                spacing: 12
                Text {
                    objectName: "sceneTitle"
                    text: "装扮"
                    textFormat: Text.PlainText
                    font: DeskTheme.pageTitle
                    color: DeskTheme.label
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Item { Layout.fillWidth: true }
                DeskControlSurface {
                    objectName: "catPickerSurface"
                    Layout.maximumWidth: 190
                    cornerRadius: 8
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 5
                    bottomPadding: 5
                    contentItem: DeskCenterCatPicker {
                        objectName: "catPicker"
                        center: page.center
                    }
                }
                DeskControlButton {
                    objectName: "weeklyButton"
                    kind: "secondary"
                    symbol: "calendar"
                    text: "一周穿搭"
                    onClicked: {
                        if (!page.center)
                            return
                        page.center.navigate("装扮", true)
                        page.editorState.selectTab("weekly")
                    }
                }
                DeskControlButton {
                    objectName: "fineEditButton"
                    kind: "primary"
                    symbol: "slider.horizontal.3"
                    text: "精细编辑"
                    onClicked: if (page.center) page.center.navigate("装扮", true)
                }
            }
            RowLayout {
                Layout.fillHeight: true
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.bottomMargin: 18
                spacing: 0
                // The stage shows through and takes the pointer here.
                Item { Layout.fillWidth: true }
                // The selected cat's panel, made anew for another cat.
                Repeater {
                    model: page.face && page.face.selectedCat.catId ? [page.face.selectedCat.catId] : []
                    DeskControlSurface {
                        required property string modelData
                        readonly property string cat: modelData
                        objectName: "quickPanel"
                        Layout.preferredWidth: page.panelWidth
                        Layout.fillHeight: true
                        cornerRadius: 12
                        padding: 12
                        contentItem: DeskAppearanceControls {
                            objectName: "appearanceControls"
                            catId: modelData
                            binding: page.face ? page.face.lookBinding(modelData) : null
                        }
                    }
                }
            }
        }
    }

    Component {
        id: editor
        ColumnLayout {
            spacing: 9
            RowLayout {
                objectName: "editorHeader"
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 8
                DeskControlButton {
                    objectName: "quickOutfitButton"
                    kind: "secondary"
                    symbol: "chevron.left"
                    text: "快捷装扮"
                    onClicked: if (page.center) page.center.navigate("装扮", false)
                }
                Tabs {
                    objectName: "primaryTabs"
                    entries: page.primaryTabs
                }
                Strip {
                    objectName: "otherTabsStrip"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    Layout.preferredWidth: contentWidth
                    Layout.maximumWidth: contentWidth
                    Layout.preferredHeight: implicitHeight
                    Tabs {
                        objectName: "otherTabs"
                        entries: page.otherTabs
                    }
                }
                Item { Layout.fillWidth: true }
                DeskControlButton {
                    objectName: "applyButton"
                    kind: "primary"
                    symbol: "checkmark"
                    text: page.editorState ? page.editorState.applyTitle : "应用外观"
                    enabled: !!page.editorState && page.editorState.applyEnabled
                    onClicked: page.editorState.activate("save", "", false)
                }
            }
            RowLayout {
                Layout.fillHeight: true
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 8
                EditorColumn {
                    objectName: "choicesColumn"
                    Layout.fillHeight: true
                    Layout.preferredWidth: page.editorState ? page.editorState.editorChoicesWidth(page.width, page.tab) : 176
                    nodes: page.editorState ? page.editorState.choices : null
                }
                Item { Layout.fillWidth: true }
                EditorColumn {
                    objectName: "inspectorColumn"
                    Layout.fillHeight: true
                    Layout.preferredWidth: page.editorState ? page.editorState.editorInspectorWidth(page.width, page.tab) : 222
                    nodes: page.editorState ? page.editorState.inspector : null
                }
            }
            Strip {
                objectName: "toolStrip"
                Layout.alignment: Qt.AlignHCenter
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.bottomMargin: 12
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.maximumWidth: contentWidth
                Layout.preferredWidth: contentWidth
                Layout.preferredHeight: implicitHeight
                DeskControlSurface {
                    cornerRadius: 10
                    padding: 6
                    contentItem: Row {
                        spacing: 9
                        Row {
                            spacing: 4
                            DeskControlButton {
                                objectName: "zoomOut"
                                kind: "secondary"
                                symbol: "minus.magnifyingglass"
                                Accessible.name: "缩小 3D 猫咪"
                                Basic.ToolTip.visible: hovered
                                Basic.ToolTip.delay: 600
                                Basic.ToolTip.text: "缩小 3D 猫咪"
                                onClicked: if (page.editorState) page.editorState.zoom(-1)
                            }
                            DeskControlButton {
                                objectName: "zoomIn"
                                kind: "secondary"
                                symbol: "plus.magnifyingglass"
                                Accessible.name: "放大 3D 猫咪"
                                Basic.ToolTip.visible: hovered
                                Basic.ToolTip.delay: 600
                                Basic.ToolTip.text: "放大 3D 猫咪"
                                onClicked: if (page.editorState) page.editorState.zoom(1)
                            }
                        }
                        DeskEditorChildren {
                            objectName: "toolNodes"
                            anchors.verticalCenter: parent.verticalCenter
                            layout: "row"
                            spacing: 9
                            nodes: page.editorState ? page.editorState.tools : null
                            editor: page.editorState
                        }
                    }
                }
            }
        }
    }
}
