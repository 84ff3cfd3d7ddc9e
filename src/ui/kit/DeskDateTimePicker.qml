// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// A date and a time of day: a button opening a month calendar, then hour and minute fields that the arrow
// keys, typing and the wheel change. It shows the parts it is given and reports every change as
// `picked`; the owner turns the parts into an instant and hands them back. The owner's `dates` writes
// the texts: `dayText(year, month, day)`, `spokenDay(year, month, day)`, `monthText(year, month)` and the
// `localeName` of the names of days (months 1-12). The calendar opens inside `bounds` (the window
// without one).
Row {
    id: picker
    property int year: 2000
    // 1-12.
    property int month: 1
    property int day: 1
    property int hour: 0
    property int minute: 0
    property string label: ""
    property QtObject dates: null
    property Item bounds: null
    signal picked(int year, int month, int day, int hour, int minute)

    readonly property var calendarLocale: Qt.locale(dates ? dates.localeName : "")
    spacing: 6
    Accessible.role: Accessible.Grouping
    Accessible.name: label

    function two(n) { return n < 10 ? "0" + n : String(n) }
    function wrap(n, count) { return ((n % count) + count) % count }
    function setHour(h) { picked(year, month, day, wrap(h, 24), minute) }
    function setMinute(m) { picked(year, month, day, hour, wrap(m, 60)) }

    DeskControlButton {
        id: dateButton
        objectName: "pickerDate"
        anchors.verticalCenter: parent.verticalCenter
        symbol: "calendar"
        text: picker.dates ? picker.dates.dayText(picker.year, picker.month, picker.day) : ""
        Accessible.name: picker.label + " " + text
        onClicked: {
            calendar.shownYear = picker.year
            calendar.shownMonth = picker.month - 1
            calendar.place()
            calendar.open()
        }

        Basic.Popup {
            id: calendar
            objectName: "pickerCalendar"
            property int shownYear: picker.year
            property int shownMonth: picker.month - 1
            y: dateButton.height + 4
            padding: 10
            // Below the button when the whole calendar fits inside the bounds, else above it, else as low as
            // it may go.
            function place() {
                const area = picker.bounds ? picker.bounds : picker.Window.contentItem
                if (!area) return
                const top = area.mapToItem(null, 0, 0).y
                const bottom = area.mapToItem(null, 0, area.height).y
                const button = dateButton.mapToItem(null, 0, 0).y
                const below = button + dateButton.height + 4
                const above = button - 4 - implicitHeight
                const at = below + implicitHeight <= bottom ? below
                         : above >= top ? above
                         : Math.max(top, bottom - implicitHeight)
                y = at - button
            }
            focus: true
            background: DeskControlSurface {}
            contentItem: Column {
                spacing: 6
                Row {
                    spacing: 4
                    DeskPlanIconButtonLike {
                        symbol: "chevron.left"
                        title: "上个月"
                        onActivated: calendar.step(-1)
                    }
                    Text {
                        objectName: "pickerMonthTitle"
                        width: 7 * 30 - 2 * 28 - 8
                        height: 28
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: picker.dates ? picker.dates.monthText(calendar.shownYear, calendar.shownMonth + 1) : ""
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: DeskTheme.label
                    }
                    DeskPlanIconButtonLike {
                        symbol: "chevron.right"
                        title: "下个月"
                        onActivated: calendar.step(1)
                    }
                }
                Basic.DayOfWeekRow {
                    width: 7 * 30
                    locale: picker.calendarLocale
                    delegate: Text {
                        required property string shortName
                        text: shortName
                        horizontalAlignment: Text.AlignHCenter
                        font: DeskTheme.caption
                        color: DeskTheme.role("label", 0.6)
                    }
                }
                Basic.MonthGrid {
                    id: grid
                    objectName: "pickerMonth"
                    width: 7 * 30
                    locale: picker.calendarLocale
                    year: calendar.shownYear
                    month: calendar.shownMonth
                    delegate: Rectangle {
                        id: cell
                        required property int day
                        required property int month
                        required property int year
                        readonly property bool chosen: year === picker.year && month === picker.month - 1
                                                       && day === picker.day
                        implicitWidth: 30
                        implicitHeight: 26
                        radius: 6
                        color: chosen ? DeskTheme.controlTint : cellMouse.containsMouse ? DeskTheme.selectionHover
                                                                                        : "transparent"
                        opacity: month === grid.month ? 1 : 0.4
                        Accessible.role: Accessible.Button
                        Accessible.name: picker.dates ? picker.dates.spokenDay(year, month + 1, day) : ""
                        Text {
                            anchors.centerIn: parent
                            text: cell.day
                            font.pixelSize: 12
                            color: cell.chosen ? "white" : DeskTheme.label
                        }
                        MouseArea {
                            id: cellMouse
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: {
                                picker.picked(cell.year, cell.month + 1, cell.day, picker.hour, picker.minute)
                                calendar.close()
                            }
                        }
                    }
                }
            }
            function step(by) {
                const month = shownMonth + by
                shownYear += Math.floor(month / 12)
                shownMonth = picker.wrap(month, 12)
            }
        }
    }

    component DeskPlanIconButtonLike: MouseArea {
        id: arrow
        property string symbol
        property string title
        signal activated()
        width: 28
        height: 28
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: title
        Accessible.onPressAction: activated()
        onClicked: activated()
        DeskSymbol {
            anchors.centerIn: parent
            name: arrow.symbol
            size: 14
        }
    }

    component TimeField: DeskField {
        id: field
        property int value: 0
        property int count: 24
        // Typed text is left alone until editing ends.
        property bool typing: false
        signal adjusted(int value)
        implicitWidth: 44
        width: 44
        horizontalAlignment: TextInput.AlignHCenter
        font.family: "monospace"
        maximumLength: 2
        inputMethodHints: Qt.ImhDigitsOnly
        validator: IntValidator { bottom: 0; top: field.count - 1 }
        Component.onCompleted: text = picker.two(value)
        onValueChanged: if (!typing) text = picker.two(value)
        Keys.onUpPressed: { typing = false; adjusted(value + 1) }
        Keys.onDownPressed: { typing = false; adjusted(value - 1) }
        onTextEdited: {
            typing = true
            const typed = parseInt(text, 10)
            if (!isNaN(typed) && typed >= 0 && typed < count)
                adjusted(typed)
        }
        onEditingFinished: {
            typing = false
            text = picker.two(value)
        }
        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: event => {
                field.typing = false
                field.adjusted(field.value + (event.angleDelta.y > 0 ? 1 : -1))
            }
        }
    }

    TimeField {
        objectName: "pickerHour"
        anchors.verticalCenter: parent.verticalCenter
        value: picker.hour
        count: 24
        Accessible.name: picker.label + " 小时"
        onAdjusted: value => picker.setHour(value)
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: ":"
        color: DeskTheme.label
    }
    TimeField {
        objectName: "pickerMinute"
        anchors.verticalCenter: parent.verticalCenter
        value: picker.minute
        count: 60
        Accessible.name: picker.label + " 分钟"
        onAdjusted: value => picker.setMinute(value)
    }
}
