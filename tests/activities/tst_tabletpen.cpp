// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskTabletPen.h"
#include "platform/TabletEvents.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

using Type = TabletEvent::Type;
using Pointer = TabletEvent::Pointer;

// An event at a time, or (without one) what `current` answers then.
struct Step {
    // Seconds on the row's own time line. The pen model gets its time from the caller, so 8
    // seconds pass without any waiting.
    double at = 0;
    // When set, the step feeds this event to the pen and expect is not read.
    std::optional<TabletEvent> event;
    // Empty means that no sample may exist at this time, which differs from a sample with zero
    // pressure.
    std::optional<DeskTabletSample> expect;
};

// Builds a tool entering or leaving the tablet's range. The pointer kind travels only with these
// events; the pen points built below leave it at its default.
Step proximity(double at, int device, Pointer pointer, bool entering, Point where = {100, 100})
{
    TabletEvent e;
    e.type = Type::tabletProximity;
    e.device = device;
    e.pointer = pointer;
    e.entering = entering;
    e.location = where;
    return {at, e, {}};
}

// A pen event: raw motion (moved) or a button of the pen, carrying the tablet-point subtype.
Step pen(double at, double pressure, Point where = {100, 100}, Type type = Type::moved, int device = 5)
{
    // Device 5 is the default and matches the proximity rows, so a pen point belongs to the tool
    // that entered unless a row names another device.
    TabletEvent e;
    e.type = type;
    e.subtype = TabletEvent::Subtype::tabletPoint;
    e.device = device;
    e.pressure = pressure;
    e.location = where;
    return {at, e, {}};
}

// Leaves the subtype at its default and uses a device number of its own, so the event looks like
// plain mouse input and not like a pen point.
Step mouse(double at, Type type, Point where = {100, 100})
{
    TabletEvent e;
    e.type = type;
    e.device = 2;
    e.location = where;
    return {at, e, {}};
}

// Leaves the event empty, which is what makes the sequence test ask for the current sample instead
// of feeding something in.
Step expect(double at, std::optional<DeskTabletSample> sample)
{
    return {at, {}, sample};
}

// The position equals the default location of the event builders, so rows that do not move the pen
// need no coordinates.
DeskTabletSample at100(double pressure, bool eraser = false)
{
    return {{100, 100}, pressure, eraser};
}

} // namespace

// Test columns store their values as registered metatypes. The declaration has to stand outside
// any namespace and before the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(QList<Step>)
Q_DECLARE_METATYPE(TabletDeviceDescription)

class TestTabletPen : public QObject {
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void devices_data();
    void devices();
    void pressureAxis_data();
    void pressureAxis();
};

// Each row is one time line played into a fresh pen. Together they fix when a sample starts, how
// long it lives without events, and which plain mouse events end it, keep it or lift its pressure.
void TestTabletPen::sequences_data()
{
    QTest::addColumn<QList<Step>>("steps");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // The limit itself is already too late: a sample from time 0 exists at 7.99 and is gone at 8.
    QTest::newRow("hovering 8 s without an event ends the sample")
        << QList<Step>{proximity(0, 5, Pointer::pen, true), expect(7.99, at100(0)), expect(8, std::nullopt),
                       expect(8.5, std::nullopt)};
    // The count restarts with each pen event: at 13.9 the entry is 13.9 seconds old, but the point
    // at 6 is only 7.9 seconds old.
    QTest::newRow("pen events keep the sample past 8 s")
        << QList<Step>{proximity(0, 5, Pointer::pen, true), pen(6, 0), expect(13.9, at100(0))};
    QTest::newRow("a cursor puck entering gives no sample")
        << QList<Step>{proximity(0, 7, Pointer::cursor, true), expect(0.1, std::nullopt)};
    QTest::newRow("an unknown tool entering gives no sample")
        << QList<Step>{proximity(0, 7, Pointer::unknown, true), expect(0.1, std::nullopt)};
    // The pen point itself does not say which end is in use. The eraser flag is remembered from
    // the proximity event and holds for points of the same device, here 6.
    QTest::newRow("the eraser end stays an eraser while it draws")
        << QList<Step>{proximity(0, 6, Pointer::eraser, true), expect(0.1, at100(0, true)),
                       pen(0.2, 0.5, {100, 100}, Type::moved, 6), expect(0.3, at100(0.5, true))};
    // Device 6 entered as an eraser, but the point comes from device 5, so the remembered flag
    // must not be applied to it.
    QTest::newRow("a pen point of another device is not an eraser")
        << QList<Step>{proximity(0, 6, Pointer::eraser, true), pen(0.1, 0.5, {100, 100}, Type::moved, 5),
                       expect(0.2, at100(0.5))};
    // A leave event ends the sample only if it comes from the device that is in use: 6 leaving
    // changes nothing, 5 leaving ends it.
    QTest::newRow("a second device leaving keeps the pen") << QList<Step>{
        proximity(0, 5, Pointer::pen, true), proximity(0.1, 6, Pointer::pen, false), expect(0.2, at100(0)),
        proximity(0.3, 5, Pointer::pen, false), expect(0.4, std::nullopt)};
    // Here the device number does match, yet a leaving cursor tool must not end the pen's sample,
    // so the pointer kind counts as well.
    QTest::newRow("a puck leaving leaves the pen alone")
        << QList<Step>{pen(0, 0.2), proximity(0.01, 5, Pointer::cursor, false), expect(0.02, at100(0.2))};
    // The type says moved and only the subtype says proximity, so the subtype has to be looked at
    // too. The lambda is there because the ready-made mouse step needs three more fields set.
    QTest::newRow("a mouse event with the proximity subtype is a proximity event") << [] {
        Step near = mouse(0, Type::moved);
        near.event->subtype = TabletEvent::Subtype::tabletProximity;
        near.event->pointer = Pointer::pen;
        near.event->entering = true;
        return QList<Step>{near, expect(0.1, at100(0))};
    }();
    // A plain move can be an echo of the pen, so it is judged by distance and age. This row and
    // the next two bracket the limits: 2 points after 0.1 seconds keeps the sample, while 4 points
    // or 0.2 seconds is enough to drop it.
    QTest::newRow("a move 2 pt away within 0.1 s keeps the sample")
        << QList<Step>{pen(0, 0.3), mouse(0.1, Type::moved, {102, 100}), expect(0.1, at100(0.3))};
    QTest::newRow("a move 4 pt away drops it")
        << QList<Step>{pen(0, 0.3), mouse(0.05, Type::moved, {100, 104}), expect(0.05, std::nullopt)};
    QTest::newRow("a move 0.2 s later drops it")
        << QList<Step>{pen(0, 0.3), mouse(0.2, Type::moved), expect(0.2, std::nullopt)};
    // The same place is no excuse once time has passed: the press after 0.01 seconds keeps the
    // sample with its pressure, the one after 0.5 seconds ends it.
    QTest::newRow("a right press judged like a move")
        << QList<Step>{pen(0, 0.3), mouse(0.01, Type::rightDown), expect(0.02, at100(0.3)),
                       mouse(0.5, Type::rightDown), expect(0.5, std::nullopt)};
    // The first left-up finds pressure 0.6 and only lifts it to 0, keeping the sample. The second
    // finds no pressure left, is judged like a move, and comes too late.
    QTest::newRow("left-up after pressing, then a second left-up later")
        << QList<Step>{pen(0, 0.6), mouse(0.05, Type::leftUp), expect(0.06, at100(0)),
                       mouse(0.3, Type::leftUp), expect(0.3, std::nullopt)};
    // With the pressure already lifted, the second left-up is about 1.4 points away and soon
    // enough to pass. The sample keeps its own position and does not take the mouse's.
    QTest::newRow("a second left-up soon and near keeps the sample") << QList<Step>{
        pen(0, 0.6), mouse(0.03, Type::leftUp), mouse(0.05, Type::leftUp, {101, 101}), expect(0.1, at100(0))};
    // Unlike a right press, a plain left press gets no allowance for being near and recent: 0.01
    // seconds later on the same spot it still ends the sample.
    QTest::newRow("left-down ends the sample at once")
        << QList<Step>{pen(0, 0.6), mouse(0.01, Type::leftDown), expect(0.01, std::nullopt)};
    QTest::newRow("plain mouse events without a sample do nothing")
        << QList<Step>{mouse(0, Type::leftDown), mouse(0.1, Type::moved), expect(0.1, std::nullopt)};
    // The event still reports 0.6 on release, so the pressure must come from the event's type here
    // and not from its value.
    QTest::newRow("the pen's own left-up lifts the pressure")
        << QList<Step>{pen(0, 0.6, {100, 100}, Type::leftDown), pen(0.1, 0.6, {100, 100}, Type::leftUp),
                       expect(0.2, at100(0))};
    // The sample takes its position from the latest pen point, and negative coordinates pass
    // through unclamped.
    QTest::newRow("a pen point follows the pointer") << QList<Step>{
        pen(0, 0.2), pen(0.1, 0.25, {300, -40}), expect(0.2, DeskTabletSample{{300, -40}, 0.25, false})};
    // Finite values are clamped to the range 0 to 1. Values that are not finite become 0, so
    // infinity does not count as full pressure.
    QTest::newRow("pressure 1.4 is 1") << QList<Step>{pen(0, 1.4), expect(0, at100(1))};
    QTest::newRow("pressure -0.2 is 0") << QList<Step>{pen(0, -0.2), expect(0, at100(0))};
    QTest::newRow("pressure NaN is 0") << QList<Step>{pen(0, nan), expect(0, at100(0))};
    QTest::newRow("pressure infinite is 0") << QList<Step>{pen(0, inf), expect(0, at100(0))};
}

void TestTabletPen::sequences()
{
    QFETCH(QList<Step>, steps);
    // One state serves the whole row, since later steps depend on what earlier events left behind.
    DeskTabletPen state;
    for (const Step& step : steps) {
        if (step.event) {
            state.receive(*step.event, step.at);
            continue;
        }
        const std::optional<DeskTabletSample> sample = state.current(step.at);
        // A mismatch returns from the test here, so the expected sample is not read below when it
        // is empty.
        QCOMPARE(sample.has_value(), step.expect.has_value());
        if (sample) {
            QCOMPARE(sample->position, step.expect->position);
            QCOMPARE(sample->pressure, step.expect->pressure);
            QCOMPARE(sample->eraser, step.expect->eraser);
        }
        // hasSample takes no time, so it is compared straight after current has been asked for
        // this moment. Once current reports an expired sample as gone, hasSample must agree.
        QCOMPARE(state.hasSample(), sample.has_value());
    }
}

namespace {

TabletDeviceDescription::Axis axis(int number, const char* label, double min, double max)
{
    return {number, QString::fromLatin1(label), min, max};
}

// The defaults describe an ordinary slave device without touch, so a row spells out those flags
// only when they decide the result. The id is fixed and only has to come back unchanged.
TabletDeviceDescription device(const char* name, const char* toolType,
                               QList<TabletDeviceDescription::Axis> axes, bool slavePointer = true,
                               bool touch = false)
{
    TabletDeviceDescription d;
    d.id = 11;
    d.name = QString::fromLatin1(name);
    d.toolType = QString::fromLatin1(toolType);
    d.slavePointer = slavePointer;
    d.touch = touch;
    d.axes = axes;
    return d;
}

// The axes of a wacom tool: x, y, pressure, tilt x, tilt y, wheel.
QList<TabletDeviceDescription::Axis> wacomAxes()
{
    // Pressure is axis 2, which is the number the pen rows expect back. Using the same list for
    // cursor and pad rows shows that having a pressure axis does not by itself make a pen.
    return {axis(0, "Abs X", 0, 44800),     axis(1, "Abs Y", 0, 29600),     axis(2, "Abs Pressure", 0, 2047),
            axis(3, "Abs Tilt X", -64, 63), axis(4, "Abs Tilt Y", -64, 63), axis(5, "Abs Wheel", 0, 1023)};
}

} // namespace

// The rows show what decides: the tool type where there is one, otherwise words in the name and
// the axes. Eraser and pressureAxis are read only in rows with pen true; there, -1 stands for a
// pen without a pressure axis.
void TestTabletPen::devices_data()
{
    QTest::addColumn<TabletDeviceDescription>("description");
    QTest::addColumn<bool>("pen");
    QTest::addColumn<bool>("eraser");
    QTest::addColumn<int>("pressureAxis");

    QTest::newRow("wacom stylus") << device("Wacom Intuos Pro M Pen stylus", "STYLUS", wacomAxes()) << true
                                  << false << 2;
    QTest::newRow("wacom eraser") << device("Wacom Intuos Pro M Pen eraser", "ERASER", wacomAxes()) << true
                                  << true << 2;
    QTest::newRow("wacom cursor") << device("Wacom Intuos Pro M Pen cursor", "CURSOR", wacomAxes()) << false
                                  << false << -1;
    QTest::newRow("wacom pad") << device("Wacom Intuos Pro M Pad pad", "PAD", wacomAxes()) << false << false
                               << -1;
    // The name says eraser and the tool type says stylus; the result is a pen that is not an
    // eraser.
    QTest::newRow("the tool type wins over the name")
        << device("Wacom Intuos Pro M Pen eraser", "STYLUS", wacomAxes()) << true << false << 2;
    QTest::newRow("libinput pen") << device("Wacom One by Wacom S Pen", "",
                                            {axis(0, "Abs X", 0, 15200), axis(1, "Abs Y", 0, 9500),
                                             axis(2, "Abs Pressure", 0, 65536),
                                             axis(3, "Abs Tilt X", -64, 63), axis(4, "Abs Tilt Y", -64, 63)})
                                  << true << false << 2;
    // A word in the name is enough to make a pen even though no axis reports pressure, so the axis
    // comes back as -1.
    QTest::newRow("libinput pen without pressure, by name")
        << device("HUION Huion Tablet_H640P stylus", "", {axis(0, "Abs X", 0, 1), axis(1, "Abs Y", 0, 1)})
        << true << false << -1;
    QTest::newRow("eraser by name") << device("UGTABLET 10 inch Pen eraser", "", wacomAxes()) << true << true
                                    << 2;
    // Neither the tool type nor the name helps here, so the pressure axis alone identifies the
    // pen.
    QTest::newRow("pressure axis without a word for it")
        << device("UC-Logic Deco 01 V2", "", wacomAxes()) << true << false << 2;
    // The axes are the same as in the row above, but the word in the name rules the device out.
    QTest::newRow("libinput pad") << device("Wacom One by Wacom S Pad", "", wacomAxes()) << false << false
                                  << -1;
    // This device has a pressure axis too, but it is flagged as touch, and that wins over the
    // axis.
    QTest::newRow("touch screen") << device("ELAN9008:00 04F3:2C82", "",
                                            {axis(0, "Abs MT Position X", 0, 3200),
                                             axis(1, "Abs MT Position Y", 0, 2000),
                                             axis(2, "Abs Pressure", 0, 255)},
                                            true, true)
                                  << false << false << -1;
    // The touch flag keeps its default of false here, so the device must be turned down without
    // its help.
    QTest::newRow("touch surface of a pen display")
        << device("Wacom HID 5256 Finger touch", "", {axis(0, "Abs MT Position X", 0, 3200)}) << false
        << false << -1;
    QTest::newRow("mouse") << device("Logitech USB Optical Mouse", "",
                                     {axis(0, "Rel X", -1, -1), axis(1, "Rel Y", -1, -1)})
                           << false << false << -1;
    // Only slavePointer differs from what would otherwise pass on its axes: a full set with
    // pressure is still refused for a master pointer.
    QTest::newRow("a master pointer is no pen")
        << device("Virtual core pointer", "", wacomAxes(), false) << false << false << -1;
}

void TestTabletPen::devices()
{
    QFETCH(TabletDeviceDescription, description);
    QFETCH(bool, pen);
    QFETCH(bool, eraser);
    QFETCH(int, pressureAxis);

    const std::optional<TabletPenDevice> device = tabletPenDevice(description);
    QCOMPARE(device.has_value(), pen);
    // For devices that are no pen the empty result is the whole expectation, and the fields below
    // could not be read.
    if (!device)
        return;
    QCOMPARE(device->id, description.id);
    QCOMPARE(device->eraser, eraser);
    QCOMPARE(device->pressureAxis, pressureAxis);
}

// Raw axis values are mapped to 0 to 1 by their place between min and max. Rows without a usable
// range, axis or value expect 0, which reads as a pen that does not press.
void TestTabletPen::pressureAxis_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("pressure");
    const double nan = std::numeric_limits<double>::quiet_NaN();

    QTest::newRow("half of 0...2047") << 2 << 0.0 << 2047.0 << 1023.5 << 0.5;
    QTest::newRow("full") << 2 << 0.0 << 2047.0 << 2047.0 << 1.0;
    // The minimum is taken off before scaling: (150 - 100) / (300 - 100) = 0.25.
    QTest::newRow("an offset range") << 2 << 100.0 << 300.0 << 150.0 << 0.25;
    QTest::newRow("above the range") << 2 << 0.0 << 2047.0 << 3000.0 << 1.0;
    QTest::newRow("below the range") << 2 << 0.0 << 2047.0 << -5.0 << 0.0;
    // Scaling would divide by 512 - 512 = 0, so an empty range has to be caught first.
    QTest::newRow("a range of zero width") << 2 << 512.0 << 512.0 << 512.0 << 0.0;
    // Plain scaling would give (5 - 10) / (0 - 10) = 0.5, a believable pressure, so a maximum
    // below the minimum must be refused explicitly.
    QTest::newRow("a reversed range") << 2 << 10.0 << 0.0 << 5.0 << 0.0;
    // The range and the value are both fine and would give about 0.49; the missing axis alone
    // makes the result 0.
    QTest::newRow("no pressure axis") << -1 << 0.0 << 2047.0 << 1000.0 << 0.0;
    QTest::newRow("not a number") << 2 << 0.0 << 2047.0 << nan << 0.0;
}

void TestTabletPen::pressureAxis()
{
    QFETCH(int, axis);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, value);
    QFETCH(double, pressure);

    // The values are given by position: id, eraser, axis, min, max. Changing the order of the
    // fields in the struct would change what this line tests.
    TabletPenDevice device{1, false, axis, min, max};
    QCOMPARE(device.pressure(value), pressure);
}

// The pen logic needs no windows, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestTabletPen)
#include "tst_tabletpen.moc"
