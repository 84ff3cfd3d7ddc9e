// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The control center's root view: the backdrop, then the header, the page area with the live-cat stage
// under the page's content, the feedback capsule and the tab bar. The window places the studio's web
// view over `stageRect` while the stage is shown.
Item {
    id: view
    property DeskCenterState center
    property real headerHeight: 50
    property real headerLeadingInset: 80

    readonly property string page: center ? center.pageTitle : "陪伴"
    readonly property bool catPage: center ? center.showsCat : true
    readonly property bool editing: !!center && center.editing
    // The stage in the view's coordinates.
    readonly property rect stageRect: Qt.rect(pageArea.x + stage.x, pageArea.y + stage.y, stage.width,
                                              stage.height)

    // A page's title as its heading.
    component SceneTitle: Text {
        textFormat: Text.PlainText
        font: DeskTheme.pageTitle
        color: DeskTheme.label
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    DeskCompanionBackdrop {
        objectName: "companionBackdrop"
        anchors.fill: parent
        visible: view.catPage
    }
    Rectangle {
        objectName: "plainBackdrop"
        anchors.fill: parent
        visible: !view.catPage
        color: DeskTheme.background
        Accessible.ignored: true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        DeskCenterHeader {
            objectName: "centerHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: view.headerHeight
            center: view.center
            leadingInset: view.headerLeadingInset
        }

        Item {
            id: pageArea
            objectName: "pageArea"
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The live cat's place; the window puts the studio's view here. On pages without the
            // cat it stays, transparent, inert and hidden from accessibility.
            Item {
                id: stage
                objectName: "catStage"
                readonly property rect frame: view.center
                    ? view.center.stageRect(pageArea.width, pageArea.height, view.page, view.editing,
                                            view.center.editor.controlsTab)
                    : Qt.rect(0, 0, 1, 1)
                x: frame.x
                y: frame.y
                width: frame.width
                height: frame.height
                opacity: view.catPage ? 1 : 0
                enabled: view.catPage
                Accessible.ignored: !view.catPage
                Accessible.role: Accessible.Graphic
                Accessible.name: view.editing ? "实时 3D 猫咪，拖动可旋转或绘画" : "实时 3D 猫咪"
            }

            Loader {
                id: content
                objectName: "pageContent"
                anchors.fill: parent
                // One component per page: moving between the settings pages makes a fresh view.
                sourceComponent: {
                    switch (view.page) {
                    case "陪伴": return companionPage
                    case "任务提醒": return tasksPage
                    case "专注": return focusPage
                    case "装扮": return outfitPage
                    case "设置": return settingsPage
                    case "猫咪资料": return catsPage
                    case "AI 任务联动": return integrationPage
                    }
                    return null
                }
            }
        }

        DeskControlSurface {
            objectName: "feedbackCapsule"
            Layout.alignment: Qt.AlignHCenter
            visible: view.catPage && !!view.center && view.center.feedback !== ""
            capsule: true
            leftPadding: 9
            rightPadding: 9
            topPadding: 5
            bottomPadding: 5
            contentItem: Text {
                objectName: "feedbackText"
                text: view.center ? view.center.feedback : ""
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Medium
                color: DeskTheme.label
                opacity: 0.7
            }
        }

        DeskCenterNavigation {
            objectName: "centerNavigationBar"
            Layout.fillWidth: true
            selection: view.center ? view.center.tabTitle : "陪伴"
            tabs: view.center ? view.center.tabs : []
            // The open page's own tab does nothing; on a sub-page its tab goes back to the tab's page.
            onNavigate: page => {
                if (view.center && page !== view.page)
                    view.center.navigate(page, false)
            }
        }
    }

    Component {
        id: companionPage
        Item {
            objectName: "companionPage"
            SceneTitle {
                id: companionTitle
                objectName: "sceneTitle"
                x: 20
                y: 17
                text: "陪伴"
            }
            DeskCenterCompanion {
                objectName: "companionColumns"
                anchors.fill: parent
                anchors.topMargin: companionTitle.y + companionTitle.height + 10
                center: view.center
            }
        }
    }

    Component {
        id: outfitPage
        DeskOutfitPage {
            objectName: "outfitPage"
            center: view.center
            editing: view.editing
        }
    }

    Component {
        id: focusPage
        Item {
            objectName: "focusPage"
            SceneTitle {
                id: focusTitle
                objectName: "sceneTitle"
                x: 20
                y: 16
                text: "专注"
            }
            DeskCenterFocus {
                objectName: "focusContent"
                anchors.fill: parent
                anchors.topMargin: focusTitle.y + focusTitle.height + 12
                center: view.center
            }
        }
    }

    Component {
        id: tasksPage
        DeskPlanView {
            id: planner
            objectName: "plannerPage"
            plan: view.center ? view.center.plan : null
            memos: view.center ? view.center.memos : null
            draft: view.center ? view.center.draft : null
            preview: view.center ? view.center.preview : -1
            Connections {
                target: planner.page
                function onStartPreview(motion) {
                    if (view.center)
                        view.center.startPreview(motion)
                }
                function onDismissPreview() {
                    if (view.center)
                        view.center.dismissPreview()
                }
                function onWaterResponse(drank) {
                    if (view.center)
                        view.center.waterResponse(drank)
                }
                function onOpenURL(url) {
                    if (view.center)
                        view.center.openURL(url)
                }
            }
        }
    }

    Component {
        id: settingsPage
        DeskSettingsView {
            objectName: "settingsView"
            face: view.center ? view.center.settings : null
            center: view.center ? view.center.switches : null
            managesCats: false
            initialPreference: "桌面与鼠标"
        }
    }

    Component {
        id: integrationPage
        DeskSettingsView {
            objectName: "settingsView"
            face: view.center ? view.center.settings : null
            center: view.center ? view.center.switches : null
            managesCats: false
            initialPreference: "AI 任务联动"
        }
    }

    Component {
        id: catsPage
        DeskSettingsView {
            objectName: "settingsView"
            face: view.center ? view.center.settings : null
            center: view.center ? view.center.switches : null
            managesCats: true
            initialPreference: "桌面与鼠标"
            onBack: function() {
                if (view.center)
                    view.center.navigate("陪伴", false)
            }
        }
    }
}
