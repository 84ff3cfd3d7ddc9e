// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Mewlin

// The settings: the cat pages, or the preference sidebar beside the chosen section's pane. The controls
// never write a setting: options go through the face, desk switches through the control window's
// requests (`center`, the control center's `DeskCenterSwitches`), and each control shows what the controller published back.
Item {
    id: root
    property DeskSettingsFace face
    property QtObject center
    property bool managesCats: false
    property var onBack: function() {}
    property string initialPreference: "桌面与鼠标"
    property string preference: initialPreference
    // The cat pages' view state: the nickname field has focus; the family builder asks to confirm.
    property bool editingName: false
    property bool confirmFamily: false
    // The cat pages' back button: `onBack` runs, then the signal goes to whoever hosts the view.
    signal backRequested()
    function back() {
        if (typeof onBack === "function")
            onBack()
        backRequested()
    }

    readonly property var sections: face ? face.preferenceSections : []
    readonly property int sectionIndex: sections.findIndex(s => s.title === preference)

    // The global options' field `field`, changed in a copy sent to the controller.
    function option(field, value) {
        if (face)
            face.setOption(field, value)
    }
    // Calls `action` once when `value` differs from what `getter` returns now.
    function controlToggle(getter, action, value) {
        if (value !== getter())
            action()
    }
    // The study options' field `field`, changed in a copy sent to the controller.
    function vocabularyOption(field, value) {
        if (face)
            face.setVocabularyOption(field, value)
    }
    function centerFlag(name, fallback) {
        return center ? center[name] : fallback
    }
    function centerCall(name, ...args) {
        if (center)
            center[name](...args)
    }

    // The cat pages, made only when shown.
    Loader {
        active: root.managesCats
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        sourceComponent: DeskCatPages { view: root }
    }

    RowLayout {
        visible: !root.managesCats
        anchors.fill: parent
        spacing: 0

        // Sidebar.
        Rectangle {
            objectName: "preferenceSidebar"
            Layout.preferredWidth: 184
            Layout.fillHeight: true
            color: DeskTheme.fieldSurface
            ColumnLayout {
                anchors.fill: parent
                anchors.topMargin: 17
                spacing: 8
                Text {
                    objectName: "sidebarHeading"
                    Layout.leftMargin: 22
                    Layout.rightMargin: 22
                    text: "设置"
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: DeskTheme.label
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Flickable {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentHeight: list.implicitHeight + 8
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    Basic.ScrollBar.vertical: Basic.ScrollBar {}
                    Column {
                        id: list
                        x: 12
                        width: parent.width - 24
                        spacing: 3
                        Repeater {
                            model: root.sections
                            DeskSelectionButton {
                                required property var modelData
                                required property int index
                                objectName: "section" + index
                                width: list.width
                                height: Math.max(31, implicitHeight)
                                horizontalPadding: 9
                                text: modelData.title
                                symbol: modelData.symbol
                                selected: root.preference === modelData.title
                                Accessible.selected: selected
                                onClicked: root.preference = modelData.title
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: DeskTheme.stroke
        }

        // The pane, made anew for each section, so it starts at its top.
        Item {
            id: paneHost
            Layout.fillWidth: true
            Layout.fillHeight: true
            Repeater {
                model: [root.preference]
                Flickable {
                    id: pane
                    required property string modelData
                    objectName: "pane"
                    width: paneHost.width
                    height: paneHost.height
                    contentHeight: content.implicitHeight + 40
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    Basic.ScrollBar.vertical: Basic.ScrollBar {}
                    ColumnLayout {
                        id: content
                        x: 24
                        y: 20
                        width: Math.min(640, pane.width - 48)
                        spacing: 16
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                objectName: "paneHeading"
                                text: pane.modelData
                                textFormat: Text.PlainText
                                font.pixelSize: 21
                                font.weight: Font.DemiBold
                                color: DeskTheme.label
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                            Item { Layout.fillWidth: true }
                            Text {
                                objectName: "autoSaveHint"
                                visible: root.sectionIndex >= 0 && root.sections[root.sectionIndex].saves
                                text: "自动保存"
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                color: DeskTheme.label
                                opacity: 0.62
                            }
                        }
                        Loader {
                            Layout.fillWidth: true
                            sourceComponent: [desktopSection, activitySection, soundSection,
                                              integrationSection, vocabularySection, workPropsSection,
                                              petSection, keyboardSection, tabletSection, broadcastSection,
                                              displaysSection, reloadSection,
                                              aboutSection][root.sectionIndex] || null
                        }
                    }
                }
            }
        }
    }

    Component {
        id: desktopSection
        DeskSettingsGroup {
            DeskSettingToggle {
                objectName: "hideInFullScreen"
                title: "全屏时收起猫咪"
                note: "进入全屏应用后，猫咪会在该屏幕上收起。"
                on: root.face ? root.face.options.hideInFullScreen : false
                onFlipped: value => root.option("hideInFullScreen", value)
            }
            DeskSettingSeparator {}
            DeskSettingToggle {
                objectName: "clickThrough"
                title: "鼠标穿透"
                note: "点击会传给猫咪后面的窗口，可从菜单栏的 Mewlin 图标关闭。"
                on: root.face ? root.face.options.clickThrough : false
                onFlipped: value => root.option("clickThrough", value)
            }
            DeskSettingSeparator {}
            DeskSettingToggle {
                objectName: "startAtLogin"
                title: "登录时启动 Mewlin"
                on: root.centerFlag("loginRegistered", false)
                onFlipped: value => root.controlToggle(() => root.centerFlag("loginRegistered", value),
                                                       () => root.centerCall("performPet", "toggleLogin"), value)
            }
        }
    }

    Component {
        id: activitySection
        DeskSettingsGroup {
            DeskSettingToggle {
                objectName: "automaticWalk"
                title: "自动散步"
                on: root.face ? root.face.options.automaticWalk : false
                onFlipped: value => root.option("automaticWalk", value)
            }
            DeskSettingSeparator {}
            DeskSettingToggle {
                objectName: "automaticVisits"
                title: "自动串门和日常小动作"
                on: root.face ? root.face.options.automaticVisits : false
                onFlipped: value => root.option("automaticVisits", value)
            }
            DeskSettingSeparator {}
            DeskSettingsRow {
                width: parent.width
                contentItem: DeskPickerRow {
                    objectName: "idleSleep"
                    title: "空闲入睡"
                    options: root.face ? root.face.idleSleepChoices : []
                    selection: root.face ? root.face.options.idleSleep : 30
                    onChosen: value => root.option("idleSleep", value)
                }
            }
        }
    }

    Component {
        id: soundSection
        DeskSettingsGroup {
            DeskSettingToggle {
                objectName: "sound"
                title: "桌宠音效"
                on: root.face ? !root.face.options.muted : false
                onFlipped: value => root.option("muted", !value)
            }
            DeskSettingSeparator {}
            DeskSettingsRow {
                objectName: "volumeRow"
                width: parent.width
                enabled: root.face ? !root.face.options.muted : false
                contentItem: RowLayout {
                    spacing: 12
                    Text {
                        text: "桌宠音量"
                        textFormat: Text.PlainText
                        font: DeskTheme.body
                        color: DeskTheme.label
                    }
                    Item { Layout.fillWidth: true }
                    DeskSlider {
                        objectName: "volumeSlider"
                        Layout.fillWidth: true
                        Layout.maximumWidth: 218
                        current: root.face ? root.face.options.volume : 0
                        Accessible.name: "桌宠音量"
                        Accessible.description: readout.text
                        onMovedTo: value => root.option("volume", value)
                    }
                    Text {
                        id: readout
                        objectName: "volumeReadout"
                        Layout.preferredWidth: 35
                        horizontalAlignment: Text.AlignRight
                        text: root.face ? root.face.options.volumeText : ""
                        textFormat: Text.PlainText
                        font.family: DeskTheme.caption.family
                        font.pixelSize: 11
                        color: DeskTheme.label
                        opacity: 0.62
                    }
                }
            }
            DeskSettingSeparator {}
            DeskSettingToggle {
                objectName: "focusChime"
                title: "专注结束时播放提示音"
                on: root.face ? root.face.options.focusChime : false
                onFlipped: value => root.option("focusChime", value)
            }
        }
    }

    Component {
        id: workPropsSection
        DeskSettingsGroup {
            DeskSettingToggle {
                objectName: "showsWorkProps"
                title: "显示桌边道具"
                on: root.centerFlag("showsWorkProps", false)
                onFlipped: value => root.controlToggle(() => root.centerFlag("showsWorkProps", value),
                                                       () => root.centerCall("workPropsToggle"), value)
            }
        }
    }

    Component {
        id: petSection
        DeskSettingsGroup {
            DeskSettingToggle {
                objectName: "petShown"
                title: "在桌面显示桌宠"
                on: !root.centerFlag("petHidden", true)
                onFlipped: value => root.controlToggle(() => !root.centerFlag("petHidden", !value),
                                                       () => root.centerCall("performPet", "hide"), value)
            }
        }
    }

    Component {
        id: tabletSection
        DeskSettingsGroup {
            DeskSettingToggle {
                objectName: "tabletFollowing"
                title: "跟随数位笔"
                note: "笔尖靠近时唤出桌边画板。"
                on: root.centerFlag("tabletFollowing", false)
                onFlipped: value => root.controlToggle(() => root.centerFlag("tabletFollowing", value),
                                                       () => root.centerCall("tabletToggle"), value)
            }
        }
    }

    Component {
        id: reloadSection
        DeskSettingsGroup {
            DeskSettingAction {
                objectName: "reload"
                title: "重新载入桌宠画面"
                button: "重新载入"
                icon: "arrow.clockwise"
                onTriggered: root.centerCall("performPet", "reload")
            }
        }
    }

    Component {
        id: broadcastSection
        DeskSettingsGroup {
            DeskSettingsRow {
                width: parent.width
                contentItem: RowLayout {
                    spacing: 8
                    Text {
                        text: "采集画面"
                        textFormat: Text.PlainText
                        font: DeskTheme.body
                        color: DeskTheme.label
                    }
                    Item { Layout.fillWidth: true }
                    DeskControlButton {
                        objectName: "captureTransparent"
                        text: "透明输出"
                        symbol: "checkerboard.rectangle"
                        onClicked: root.centerCall("captureVideo", "transparent")
                    }
                    DeskControlButton {
                        objectName: "captureGreen"
                        text: "绿幕输出"
                        symbol: "rectangle.fill"
                        onClicked: root.centerCall("captureVideo", "green")
                    }
                    DeskControlButton {
                        objectName: "captureClose"
                        text: "关闭采集画面"
                        symbol: "video.slash"
                        onClicked: root.centerCall("captureVideo", "")
                    }
                }
            }
            DeskSettingSeparator {}
            // The loopback browser source, as the status menu's streaming items offer it.
            DeskSettingsRow {
                width: parent.width
                contentItem: RowLayout {
                    spacing: 8
                    Text {
                        text: "浏览器源"
                        textFormat: Text.PlainText
                        font: DeskTheme.body
                        color: DeskTheme.label
                    }
                    Item { Layout.fillWidth: true }
                    DeskControlButton {
                        objectName: "copyBroadcastURL"
                        text: "复制 OBS 浏览器源地址"
                        symbol: "link"
                        onClicked: root.centerCall("performPet", "copyBroadcastURL")
                    }
                    DeskControlButton {
                        objectName: "stopBroadcast"
                        text: "停止浏览器源"
                        symbol: "stop.fill"
                        enabled: root.centerFlag("broadcasting", false)
                        onClicked: root.centerCall("performPet", "stopBroadcast")
                    }
                }
            }
            DeskSettingSeparator {}
            DeskSettingToggle {
                objectName: "broadcastOnly"
                title: "仅直播显示"
                enabled: root.centerFlag("broadcasting", false)
                on: root.centerFlag("broadcastOnly", false)
                onFlipped: value => root.controlToggle(() => root.centerFlag("broadcastOnly", value),
                                                       () => root.centerCall("performPet", "toggleBroadcastOnly"),
                                                       value)
            }
        }
    }

    Component {
        id: displaysSection
        DeskSettingsGroup {
            id: displayGroup
            readonly property var displays: root.centerFlag("displays", []) || []
            DeskSettingsRow {
                objectName: "displaysNote"
                visible: displayGroup.displays.length < 2
                width: parent.width
                contentItem: Text {
                    text: "连接多个显示器后，可选择将桌宠移到哪个屏幕。"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: DeskTheme.body
                    color: DeskTheme.label
                    opacity: 0.62
                }
            }
            Repeater {
                model: displayGroup.displays.length < 2 ? [] : displayGroup.displays
                Column {
                    required property var modelData
                    required property int index
                    width: parent ? parent.width : 0
                    DeskSettingSeparator {
                        objectName: "displaySeparator" + index
                        visible: modelData.id !== displayGroup.displays[0].id
                    }
                    DeskSettingAction {
                        objectName: "display" + index
                        title: String(modelData.name).replace(/\s+/g, " ")
                        button: "移到此屏幕"
                        icon: "display"
                        accessibleName: "移到" + modelData.name
                        onTriggered: root.centerCall("performPet", "moveToDisplay", modelData.id)
                    }
                }
            }
        }
    }

    Component {
        id: integrationSection
        DeskAgentLinkCard {}
    }

    Component {
        id: vocabularySection
        DeskSettingsGroup {
            id: studyGroup
            readonly property var study: root.face ? root.face.vocabularyOptions : null
            DeskSettingsRow {
                width: parent.width
                contentItem: DeskPickerRow {
                    objectName: "roundSize"
                    title: "每轮单词数"
                    options: root.face ? root.face.roundSizeChoices : []
                    selection: studyGroup.study ? studyGroup.study.roundSize : 5
                    onChosen: value => root.vocabularyOption("roundSize", value)
                }
            }
            DeskSettingSeparator {}
            DeskSettingsRow {
                width: parent.width
                contentItem: DeskPickerRow {
                    objectName: "studyMode"
                    title: "学习模式"
                    options: root.face ? root.face.modeChoices : []
                    selection: studyGroup.study ? studyGroup.study.mode : "reviewFirst"
                    onChosen: value => root.vocabularyOption("mode", value)
                }
            }
            DeskSettingSeparator {}
            DeskSettingsRow {
                objectName: "scopeRow"
                width: parent.width
                enabled: !studyGroup.study || studyGroup.study.mode !== "reviewOnly"
                contentItem: DeskPickerRow {
                    objectName: "studyScope"
                    title: "新词范围"
                    options: root.face ? root.face.scopeChoices : []
                    selection: studyGroup.study ? studyGroup.study.scope : "advanced"
                    onChosen: value => root.vocabularyOption("scope", value)
                }
            }
            DeskSettingSeparator {}
            DeskSettingToggle {
                objectName: "automaticSpeech"
                title: "自动发音"
                note: "切换到单词时朗读，使用桌宠音量。"
                on: studyGroup.study ? studyGroup.study.automaticSpeech : false
                onFlipped: value => root.vocabularyOption("automaticSpeech", value)
            }
            DeskSettingSeparator {}
            DeskSettingToggle {
                objectName: "showPhonetics"
                title: "练习时显示音标"
                on: studyGroup.study ? studyGroup.study.showPhonetics : false
                onFlipped: value => root.vocabularyOption("showPhonetics", value)
            }
            DeskSettingSeparator {}
            DeskSettingAction {
                objectName: "startVocabulary"
                title: "学习设置从下一轮生效"
                button: "开始背单词"
                icon: "book"
                onTriggered: {
                    if (root.face)
                        root.face.startVocabulary()
                }
            }
        }
    }

    Component {
        id: keyboardSection
        DeskSettingsGroup {
            id: keyboardGroup
            readonly property var skins: root.face ? root.face.keyboardChoices : []
            readonly property string skin: root.centerFlag("keyboard", "") || ""
            readonly property var follow: root.face ? root.face.keyFollow(root.centerFlag("keyboardFollowing", "off"))
                                                    : ({ selected: false, detail: "", needsPermission: false })
            readonly property string typing: root.centerFlag("typingStatus", "") || ""
            DeskSettingsRow {
                width: parent.width
                contentItem: RowLayout {
                    spacing: 12
                    Text {
                        text: "键盘款式"
                        textFormat: Text.PlainText
                        font: DeskTheme.body
                        color: DeskTheme.label
                        Accessible.ignored: true
                    }
                    Item { Layout.fillWidth: true }
                    DeskSegmentedPicker {
                        id: skinPicker
                        objectName: "keyboardSkin"
                        label: "键盘款式"
                        implicitWidth: keyboardGroup.skins.length * 66
                        model: keyboardGroup.skins.map(s => s.text)
                        currentIndex: keyboardGroup.skins.findIndex(s => s.value === keyboardGroup.skin)
                        onActivated: index => {
                            if (index === currentIndex)
                                return
                            const value = keyboardGroup.skins[index].value
                            if (value === "")
                                root.centerCall("performPet", "clearKeyboard")
                            else
                                root.centerCall("performPet", "keyboard", value)
                        }
                    }
                }
            }
            DeskSettingSeparator {}
            DeskSettingToggle {
                objectName: "followKeyboard"
                title: "跟随实体键盘"
                note: keyboardGroup.follow.detail
                on: keyboardGroup.follow.selected
                onFlipped: value => root.controlToggle(() => root.center ? keyboardGroup.follow.selected : value,
                                                       () => root.centerCall("performPet", "followKeyboard"), value)
            }
            DeskSettingSeparator {
                visible: keyboardGroup.follow.needsPermission
            }
            DeskSettingAction {
                objectName: "keyboardPermission"
                visible: keyboardGroup.follow.needsPermission
                title: "输入监控"
                button: "查看输入监控设置"
                icon: "gearshape"
                onTriggered: root.centerCall("performPet", "openKeyboardPermissions")
            }
            DeskSettingSeparator {
                objectName: "typingSeparator"
                visible: keyboardGroup.typing !== ""
            }
            DeskSettingsRow {
                objectName: "typingRow"
                visible: keyboardGroup.typing !== ""
                width: parent.width
                contentItem: Text {
                    objectName: "typingStatus"
                    text: keyboardGroup.typing
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    font.family: "monospace"
                    font.pixelSize: DeskTheme.caption.pixelSize > 0 ? DeskTheme.caption.pixelSize : 11
                    color: DeskTheme.label
                    opacity: 0.62
                }
            }
        }
    }

    Component {
        id: aboutSection
        DeskSettingsGroup {
            DeskSettingsRow {
                width: parent.width
                contentItem: RowLayout {
                    spacing: 12
                    Image {
                        objectName: "aboutBrand"
                        // Nothing takes its place when the picture is missing.
                        visible: status === Image.Ready
                        Layout.preferredWidth: 42
                        Layout.preferredHeight: 42
                        sourceSize: Qt.size(84, 84)
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                        source: "image://center/native/brand"
                        Accessible.ignored: true
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            text: "Mewlin"
                            textFormat: Text.PlainText
                            font.pixelSize: 17
                            font.weight: Font.DemiBold
                            color: DeskTheme.label
                        }
                        Text {
                            Layout.fillWidth: true
                            text: "一只陪你工作、专注和记待办的桌面猫咪。"
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: DeskTheme.body
                            color: DeskTheme.label
                            opacity: 0.62
                        }
                    }
                }
            }
            DeskSettingSeparator {}
            DeskSettingsRow {
                width: parent.width
                contentItem: RowLayout {
                    spacing: 10
                    Text {
                        text: "版本号"
                        textFormat: Text.PlainText
                        font: DeskTheme.body
                        color: DeskTheme.label
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "version"
                        text: root.face ? root.face.version() : "未知"
                        textFormat: Text.PlainText
                        font.family: "monospace"
                        font.pixelSize: 12
                        color: DeskTheme.label
                        opacity: 0.62
                    }
                    DeskControlButton {
                        objectName: "checkUpdates"
                        text: "检查更新"
                        symbol: "arrow.clockwise"
                        onClicked: {
                            if (root.face)
                                root.face.checkUpdates()
                        }
                    }
                }
            }
        }
    }
}
