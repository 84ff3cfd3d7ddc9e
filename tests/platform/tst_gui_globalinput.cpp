// SPDX-License-Identifier: GPL-3.0-or-later
// Global input against a real X server: presses come from xdotool (XTEST).
#include "platform/qt/X11GlobalInput.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QtTest>

// Feeds X11GlobalInput with presses, motion and keys made by xdotool and checks what its monitors
// and state queries report. One `input` serves all tests, so each test's monitors end with its
// scope or an explicit reset, before the next test begins. A skip in initTestCase skips the whole
// class.
class TestGlobalInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void leftAndRightPresses();
    void otherButtonsAreNotClicks_data();
    void otherButtonsAreNotClicks();
    void droppedMonitorStopsDelivery();
    void activityMonitorSeesMotionAndKeys_data();
    void activityMonitorSeesMotionAndKeys();
    void pressedButtons_data();
    void pressedButtons();
    void idleTimeGrows();
    void penDevices_data();
    void penDevices();

private:
    static void xdotool(const QStringList& arguments);
    // Waits for `count` events or a few seconds.
    static bool waitFor(const QList<GlobalMouseDown>& events, int count);

    X11GlobalInput input;
    // Set in initTestCase and used to turn xdotool's y, counted from the top, into the y of the
    // events.
    double screenHeight = 0;
};

void TestGlobalInput::xdotool(const QStringList& arguments)
{
    // execute() blocks until xdotool has ended. A failed comparison here marks the test as failed
    // but returns only from this helper, so the caller runs on.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
}

bool TestGlobalInput::waitFor(const QList<GlobalMouseDown>& events, int count)
{
    // The wait runs the event loop, which lets the monitors' callbacks arrive. It accepts more
    // events than asked for, so callers compare the exact count afterwards.
    return QTest::qWaitFor([&] { return events.size() >= count; }, 5000);
}

void TestGlobalInput::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("needs xdotool");
    screenHeight = QGuiApplication::primaryScreen()->geometry().height();
}

void TestGlobalInput::leftAndRightPresses()
{
    // The list is declared before the monitor whose callback refers to it, so the monitor is gone
    // before the list is.
    QList<GlobalMouseDown> events;
    auto monitor = input.addMouseDownMonitor([&](const GlobalMouseDown& e) { events.append(e); });
    QVERIFY(monitor);

    xdotool({"mousemove", "300", "200", "click", "1"});
    // Waiting here before the second click ties each event to its own press.
    QVERIFY(waitFor(events, 1));
    xdotool({"mousemove", "640", "480", "click", "3"});
    QVERIFY(waitFor(events, 2));
    // The extra time gives a doubled event the chance to show up before the count is compared.
    QTest::qWait(200);

    QCOMPARE(events.size(), 2);
    // X numbers the left button 1 and the right one 3; the events call them 0 and 1.
    QCOMPARE(events[0].button, 0);
    QCOMPARE(events[0].location.x, 300.0);
    // On a screen 1080 high, for example, 200 from the top becomes 880.
    QCOMPARE(events[0].location.y, screenHeight - 200); // y up from the bottom edge
    QCOMPARE(events[0].tabletPoint, false);             // XTEST is no pen
    QCOMPARE(events[1].button, 1);
    QCOMPARE(events[1].location.x, 640.0);
    QCOMPARE(events[1].location.y, screenHeight - 480);
}

void TestGlobalInput::otherButtonsAreNotClicks_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("middle") << "2";
    // X reports wheel steps as presses of buttons 4 to 7, so without a filter scrolling would look
    // like clicking.
    QTest::newRow("wheel up") << "4";
    QTest::newRow("wheel down") << "5";
    QTest::newRow("wheel left") << "6";
    QTest::newRow("wheel right") << "7";
}

void TestGlobalInput::otherButtonsAreNotClicks()
{
    QFETCH(QString, button);
    QList<GlobalMouseDown> events;
    auto monitor = input.addMouseDownMonitor([&](const GlobalMouseDown& e) { events.append(e); });
    // A left click after it shows the other press has been read by then.
    xdotool({"mousemove", "100", "100", "click", button, "click", "1"});
    QVERIFY(waitFor(events, 1));
    QTest::qWait(200);
    // If the tested button came through, there would be two events, and the first would not be the
    // left click.
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].button, 0);
}

void TestGlobalInput::droppedMonitorStopsDelivery()
{
    QList<GlobalMouseDown> dropped;
    QList<GlobalMouseDown> kept;
    auto first = input.addMouseDownMonitor([&](const GlobalMouseDown& e) { dropped.append(e); });
    auto second = input.addMouseDownMonitor([&](const GlobalMouseDown& e) { kept.append(e); });
    xdotool({"click", "1"});
    QVERIFY(waitFor(kept, 1));
    // `dropped` gets no wait of its own: by the time `kept` has the press, the other monitor must
    // have had it too.
    QCOMPARE(dropped.size(), 1);

    // Resetting the handle is what ends a subscription.
    first.reset();
    xdotool({"click", "1"});
    QVERIFY(waitFor(kept, 2));
    // `kept` has reached 2, so the press did arrive; a count still at 1 means it was withheld, not
    // merely late.
    QCOMPARE(dropped.size(), 1);

    // With no monitor left nothing is delivered, and a new monitor starts afresh.
    second.reset();
    xdotool({"click", "1"});
    // No monitor is left to wait on, so a fixed pause gives the press time to pass.
    QTest::qWait(300);
    QList<GlobalMouseDown> later;
    auto third = input.addMouseDownMonitor([&](const GlobalMouseDown& e) { later.append(e); });
    xdotool({"click", "3"});
    QVERIFY(waitFor(later, 1));
    QTest::qWait(200);
    QCOMPARE(kept.size(), 2);
    // The press made without a monitor was a left one and this is a right one. A held-back press
    // would therefore show as a second event or as button 0.
    QCOMPARE(later.size(), 1);
    QCOMPARE(later[0].button, 1);
}

void TestGlobalInput::activityMonitorSeesMotionAndKeys_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Relative motion goes through the device (XTEST); a warp is no input.
    QTest::newRow("pointer motion") << QStringList{"mousemove_relative", "--", "30", "20"};
    QTest::newRow("key") << QStringList{"key", "shift"};
    QTest::newRow("button") << QStringList{"click", "2"};
}

void TestGlobalInput::activityMonitorSeesMotionAndKeys()
{
    QFETCH(QStringList, arguments);
    // Parks the pointer away from the edges, so the relative step of 30, 20 can really move it, to
    // 80, 70. It happens before the monitor exists, and the count of 0 below confirms that nothing
    // of it is reported late.
    xdotool({"mousemove", "50", "50"});
    QTest::qWait(100);
    int seen = 0;
    auto monitor = input.addActivityMonitor([&] { ++seen; });
    QVERIFY(monitor);
    QTest::qWait(100);
    QCOMPARE(seen, 0);
    xdotool(arguments);
    // One action may cause several events, such as a press and a release, so only "at least one"
    // is asked.
    QTRY_VERIFY(seen > 0);

    // Dropped, it hears nothing more.
    monitor.reset();
    const int before = seen;
    xdotool({"mousemove_relative", "--", "10", "10", "key", "shift"});
    QTest::qWait(300);
    QCOMPARE(seen, before);
}

void TestGlobalInput::pressedButtons_data()
{
    QTest::addColumn<QString>("button");
    // The value is a bit mask in the order left, right, middle: X button 3 gives 2 and X button 2
    // gives 4.
    QTest::addColumn<int>("bits");
    QTest::newRow("left") << "1" << 1;
    QTest::newRow("right") << "3" << 2;
    QTest::newRow("middle") << "2" << 4;
}

void TestGlobalInput::pressedButtons()
{
    QFETCH(QString, button);
    QFETCH(int, bits);
    // No button may be held at the start, or its bit would mix into the value compared next.
    QCOMPARE(input.pressedMouseButtons(), 0);
    // Press and release are sent apart, so the held state lasts long enough to be read.
    xdotool({"mousedown", button});
    QTRY_COMPARE(input.pressedMouseButtons(), bits);
    xdotool({"mouseup", button});
    QTRY_COMPARE(input.pressedMouseButtons(), 0);
}

void TestGlobalInput::idleTimeGrows()
{
    xdotool({"mousemove", "500", "500"});
    const double afterInput = input.secondsSinceLastInput();
    QTest::qWait(1200);
    // Only growth is compared, not the 1.2 s itself, which leaves room for timer grain. Input from
    // elsewhere during the pause would restart the idle time and fail the test.
    QVERIFY2(input.secondsSinceLastInput() > afterInput, "idle time did not grow");
}

void TestGlobalInput::penDevices_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("pen");
    const QStringList relative{"Rel X", "Rel Y", "Rel Horiz Wheel", "Rel Vert Wheel"};
    const QStringList tablet{"Abs X", "Abs Y", "Abs Pressure", "Abs Tilt X", "Abs Tilt Y"};
    QTest::newRow("wacom stylus") << "Wacom Intuos S Pen stylus" << tablet << true;
    QTest::newRow("wacom eraser") << "Wacom Intuos S Pen eraser" << tablet << true;
    // There is no pressure axis here, so the separate word "Pen" in the name has to decide.
    QTest::newRow("libinput pen") << "HUION Huion Tablet_H640P Pen (0)" << QStringList{"Abs X", "Abs Y"}
                                  << true;
    // The reverse case: "PenTablet" is no separate word, and the pressure axis decides.
    QTest::newRow("pressure axis, plain name") << "UGTABLET 10 inch PenTablet" << tablet << true;
    QTest::newRow("mouse") << "Logitech USB Optical Mouse" << relative << false;
    // "OpenRGB" holds the letters "pen", so a plain substring search would wrongly match this row.
    QTest::newRow("pen inside a word") << "OpenRGB Virtual Pointer" << relative << false;
    // Absolute axes alone don't make a pen, since a touch screen has them too.
    QTest::newRow("touch screen") << "ELAN Touchscreen"
                                  << QStringList{"Abs MT Position X", "Abs MT Position Y"} << false;
    QTest::newRow("XTEST") << "Virtual core XTEST pointer" << QStringList{"Rel X", "Rel Y"} << false;
}

void TestGlobalInput::penDevices()
{
    QFETCH(QString, name);
    QFETCH(QStringList, labels);
    QFETCH(bool, pen);
    // The answer depends on name and axis labels alone, so the devices in the table need not be
    // attached.
    QCOMPARE(X11GlobalInput::isPenDevice(name, labels), pen);
}

QTEST_MAIN(TestGlobalInput)
#include "tst_gui_globalinput.moc"
