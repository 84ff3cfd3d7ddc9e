// SPDX-License-Identifier: GPL-3.0-or-later
// The capture window's page contract: what each tick tells the page, where the window opens, and the
// messages from and to its page (on a stand-in view; the real window is tst_gui_capture).
#include "activities/CaptureStreaming.h"
#include "activities/DeskCapture.h"
#include "activities/model/DeskCaptureFeed.h"
#include "platform/Preferences.h"
#include "support/FakeRoles.h"
#include "support/Fakes.h"

#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using Message = DeskCaptureFeed::Message;
using Messages = QList<Message>;

namespace {

// The message as the page receives it. In the rows of feed_data the values are offsets from the
// middle of the display, in units of half its size.
Message pointer(double x, double y)
{
    return {QStringLiteral("pointer"), QJsonObject{{"x", x}, {"y", y}}};
}
Message privacy(bool on)
{
    return {QStringLiteral("keyboardPrivacy"), on};
}
// Without a pen the message carries an explicit null, which tells the page that the pen is gone.
// The payload comes from the sample itself, so these tests check when it is sent and for which
// display, not what it contains.
Message tablet(const std::optional<DeskTabletSample>& pen, const Rect& display)
{
    return {QStringLiteral("tablet"), pen ? QJsonValue(pen->payload(display)) : QJsonValue(QJsonValue::Null)};
}

// Two displays of equal size side by side, so one mouse position gives different values on each.
const Rect display(0, 0, 200, 100);
const Rect other(200, 0, 200, 100);
const DeskTabletSample pen{{50, 50}, 0.5, false};

// The arguments of one feed.update() call, in its order. `secure` comes last with a default, so
// rows mention it only when it is on.
struct Tick {
    Point mouse;
    std::optional<DeskTabletSample> pen;
    Rect display;
    bool secure = false;
};

} // namespace

// Lets the lists serve as test data columns. The macro specialises a Qt template and so has to
// stand outside the anonymous namespace.
Q_DECLARE_METATYPE(QList<Tick>)
Q_DECLARE_METATYPE(QList<Messages>)

class TestCapture : public QObject {
    Q_OBJECT
private slots:
    void feed_data();
    void feed();
    void frame_data();
    void frame();
    void pageContract();
    void failures_data();
    void failures();
    void menuAndBroadcastOnly();
};

// Entry i of `sent` is what tick i must produce, so both lists have the same length; an empty
// entry means that the tick sends nothing.
void TestCapture::feed_data()
{
    QTest::addColumn<QList<Tick>>("ticks");
    QTest::addColumn<QList<Messages>>("sent");
    // Distance counts from the last pointer sent, not from the last tick: 102 is only 0.5 from
    // 101.5 but 2 from 100. On a display 200 wide, 2 points right of the middle give 2 / 100 =
    // 0.02.
    QTest::newRow("first pointer, then 1.5 pt nothing, 2 pt again")
        << QList<Tick>{{{100, 50}, {}, display}, {{101.5, 50}, {}, display}, {{102, 50}, {}, display}}
        << QList<Messages>{{pointer(0, 0)}, {}, {pointer(0.02, 0)}};
    // The mouse stays at 100 while the middle moves to 300. That is two half-widths to the left,
    // and the value sent stops at -1.
    QTest::newRow("a display change sends the pointer without a move")
        << QList<Tick>{{{100, 50}, {}, display}, {{100, 50}, {}, other}}
        << QList<Messages>{{pointer(0, 0)}, {pointer(-1, 0)}};
    // Privacy goes out before the pen's null. The second secure tick moves the mouse and still
    // sends nothing, as both were already told. Afterwards the pointer is sent without waiting for
    // a move.
    QTest::newRow("secure: privacy, pen gone, no pointer; after it a pointer at once")
        << QList<Tick>{{{100, 50}, pen, display},
                       {{100, 50}, pen, display, true},
                       {{150, 50}, pen, display, true},
                       {{100, 50}, {}, display}}
        << QList<Messages>{{tablet(pen, display)},
                           {privacy(true), tablet({}, display)},
                           {},
                           {privacy(false), pointer(0, 0)}};
    // While a pen is present its sample takes the pointer's place, even though the mouse moves by
    // 80. Another display makes the same pen new, since its payload is worked out against the
    // display.
    QTest::newRow("the same pen on the same display sends nothing, and no pointer")
        << QList<Tick>{{{100, 50}, pen, display}, {{180, 90}, pen, display}, {{180, 90}, pen, other}}
        << QList<Messages>{{tablet(pen, display)}, {}, {tablet(pen, other)}};
    // The null and the pointer go out in the same tick; the third tick has nothing new to tell.
    QTest::newRow("the pen leaves: null once, then the pointer")
        << QList<Tick>{{{100, 50}, pen, display}, {{100, 50}, {}, display}, {{100, 50}, {}, display}}
        << QList<Messages>{{tablet(pen, display)}, {tablet({}, display), pointer(0, 0)}, {}};
}

void TestCapture::feed()
{
    QFETCH(QList<Tick>, ticks);
    QFETCH(QList<Messages>, sent);
    // One feed for all ticks of a row, because it compares each tick with what it sent before.
    DeskCaptureFeed feed;
    for (int i = 0; i < ticks.size(); ++i) {
        const Tick& t = ticks[i];
        QCOMPARE(feed.update(t.mouse, t.pen, t.display, t.secure), sent[i]);
    }
}

void TestCapture::frame_data()
{
    QTest::addColumn<std::optional<Rect>>("stored");
    QTest::addColumn<Rect>("placed");
    // (1920 - 320) / 2 = 800 and (1080 - 256) / 2 = 412.
    QTest::newRow("first time: centred on the main screen")
        << std::optional<Rect>() << Rect(800, 412, 320, 256);
    QTest::newRow("kept where it was left")
        << std::optional<Rect>(Rect(10, 20, 320, 256)) << Rect(10, 20, 320, 256);
    QTest::newRow("on the second screen")
        << std::optional<Rect>(Rect(2000, 100, 320, 256)) << Rect(2000, 100, 320, 256);
    // The frame spans 1700 to 2020 and so reaches 100 points into the second screen, but it goes
    // back to the first: 1920 - 320 = 1600, and y rises from -100 to 0.
    QTest::newRow("half off the edge: moved wholly on")
        << std::optional<Rect>(Rect(1700, -100, 320, 256)) << Rect(1600, 0, 320, 256);
    // Touches neither screen, so there is nothing to move it onto and the stored place is dropped.
    QTest::newRow("off every screen: centred")
        << std::optional<Rect>(Rect(9000, 9000, 320, 256)) << Rect(800, 412, 320, 256);
    QTest::newRow("degenerate: centred")
        << std::optional<Rect>(Rect(10, 10, 0, 0)) << Rect(800, 412, 320, 256);
}

void TestCapture::frame()
{
    QFETCH(std::optional<Rect>, stored);
    QFETCH(Rect, placed);
    // The main screen comes first and the second one adjoins it at x = 1920, where the "second
    // screen" row lies.
    const QList<Rect> screens{Rect(0, 0, 1920, 1080), Rect(1920, 0, 1280, 1024)};
    QCOMPARE(captureWindowFrame(stored, screens, Size{320, 256}), placed);
}

namespace {

// A capture window on stand-in views, with the views it made.
struct CaptureRig {
    // Members are built in this order and destroyed in reverse: the folder before the preferences
    // file in it, and the fakes before `capture`, which is given their addresses.
    QTemporaryDir dir;
    FakeClock clock;
    FakeScreens screens;
    FakeAlerts alerts;
    Preferences prefs{dir.path() + QStringLiteral("/preferences.json")};
    QList<FakeWebView*> views;
    // The factory keeps `this` to record each view, so the rig has to stay where it was built.
    // Each view gets the parent that `capture` passes in, and `views` only points to them.
    DeskCapture capture{DeskCapture::Services{&clock, &prefs, &screens,
                                              [this](QObject* parent) {
                                                  auto* view = new FakeWebView(parent);
                                                  views.append(view);
                                                  return view;
                                              },
                                              &alerts}};
    CaptureRig() { screens.setScreens({ScreenInfo{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080)}}); }
    // The newest view, since a window opened again gets a new one.
    FakeWebView* view() const { return views.isEmpty() ? nullptr : views.last(); }
};

const DeskStringMap look{{"skin", "tabby"}};

} // namespace

void TestCapture::pageContract()
{
    CaptureRig rig;
    rig.capture.update({10, 10}, std::nullopt, display, false); // closed: nothing
    rig.capture.show(DeskCaptureMode::transparent, look);
    // The update before show() made no view; only show() does.
    QCOMPARE(rig.views.size(), 1);
    FakeWebView* view = rig.view();
    QCOMPARE(view->loads.size(), 1);
    QCOMPARE(view->loads.first().query(), QStringLiteral("capture"));
    QVERIFY(view->calls().isEmpty()); // not ready: dropped
    rig.capture.update({10, 10}, std::nullopt, display, false);
    QVERIFY(view->calls().isEmpty());

    view->post({{"type", "ready"}}, false); // a sub-frame does not count
    QVERIFY(!rig.capture.isReady());
    view->post({{"type", "ready"}});
    // The exact list shows that the pointer update from before "ready" was dropped and is not sent
    // late. Background and look come in this order.
    QCOMPARE(view->calls(), (QStringList{"captureBackground", "appearance"}));
    // False for the transparent mode; the green one below sends true.
    QCOMPARE(view->payloads("captureBackground").last(), QJsonValue(false));
    QCOMPARE(view->payloads("appearance").last(), QJsonValue(QJsonObject{{"skin", "tabby"}}));

    // Another mode restyles the open window without a reload.
    rig.capture.show(DeskCaptureMode::green, look);
    QCOMPARE(rig.views.size(), 1);
    QCOMPARE(view->loads.size(), 1);
    QCOMPARE(view->payloads("captureBackground").last(), QJsonValue(true));
    QCOMPARE(rig.capture.mode(), DeskCaptureMode::green);

    rig.capture.apply({{"skin", "black"}});
    QCOMPARE(view->payloads("appearance").last(), QJsonValue(QJsonObject{{"skin", "black"}}));
    rig.capture.refreshWardrobe();
    QCOMPARE(view->calls().last(), QStringLiteral("refreshWardrobe"));
    rig.capture.update({100, 50}, std::nullopt, display, false);
    QCOMPARE(view->calls().last(), QStringLiteral("pointer"));

    rig.capture.close();
    QVERIFY(!rig.capture.mode());
    QVERIFY(!rig.capture.window());
    // The old view is used once more here and must still exist, so close() may not delete it
    // within the call.
    view->post({{"type", "error"}}); // after closing: ignored
    QVERIFY(rig.alerts.shown.isEmpty());
    rig.capture.show(DeskCaptureMode::transparent, look);
    QCOMPARE(rig.views.size(), 2); // a closed window is made anew
    rig.view()->post({{"type", "ready"}});
    QCOMPARE(rig.view()->calls(), (QStringList{"captureBackground", "appearance"}));
}

void TestCapture::failures_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::newRow("error with a message") << "message"
                                          << "boom";
    // A message that is not a string is treated like a missing one, and the general text is shown.
    QTest::newRow("error whose message is 42") << "number"
                                               << "栗糯模型加载失败。";
    QTest::newRow("error without a message") << "none"
                                             << "栗糯模型加载失败。";
    QTest::newRow("load failed") << "load"
                                 << "net::ERR_FAILED";
    // This case brings no message from the page or the loader, so the text is a fixed one.
    QTest::newRow("renderer ended") << "renderer"
                                    << "3D 渲染进程已结束。";
}

void TestCapture::failures()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    CaptureRig rig;
    rig.capture.show(DeskCaptureMode::green, look);
    FakeWebView* view = rig.view();
    view->post({{"type", "ready"}});
    if (how == u"message")
        view->post({{"type", "error"}, {"message", "boom"}});
    else if (how == u"number")
        view->post({{"type", "error"}, {"message", 42}});
    else if (how == u"none")
        view->post({{"type", "error"}});
    else if (how == u"load")
        emit view->loadFailed(QStringLiteral("net::ERR_FAILED"));
    else
        emit view->processTerminated();
    // Whatever failed, the window closes and exactly one alert appears; only its informative text
    // differs by cause.
    QVERIFY(!rig.capture.mode());
    QCOMPARE(rig.alerts.shown.size(), 1);
    QCOMPARE(rig.alerts.shown.first().messageText, QStringLiteral("OBS 直播画面无法打开"));
    QCOMPARE(rig.alerts.shown.first().informativeText, text);
    QCOMPARE(rig.alerts.shown.first().buttons, QStringList{"好"});
    QCOMPARE(view->loads.size(), 1); // nothing retried
}

void TestCapture::menuAndBroadcastOnly()
{
    QTemporaryDir dir;
    FakeClock clock;
    FakeScreens screens;
    Preferences prefs(dir.path() + QStringLiteral("/preferences.json"));
    int views = 0;
    FakePanelPlace panel;
    panel.display = display;
    FakeVisibility visibility;
    FakeRecords records;
    // The getters and pointers in `desk` refer to the locals above it. They are declared before
    // `streaming`, so they are destroyed after it.
    CaptureStreaming::Desk desk;
    desk.main = {nullptr,
                 {},
                 [&panel]() -> CatPanelPlace& { return panel; },
                 [&visibility]() -> CatVisibility& { return visibility; }};
    desk.services.clock = &clock;
    desk.services.defaults = &prefs;
    desk.services.screens = &screens;
    desk.services.makeWebView = [&views](QObject* parent) {
        ++views;
        return new FakeWebView(parent);
    };
    desk.records = &records;
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    // Frees the port before `streaming` needs it, since the server binds it only when broadcasting
    // starts.
    probe.close();
    CaptureStreaming streaming(desk, DeskBroadcast::Options{port, 1000, dir.path()});
    QVERIFY(!streaming.isCapturing());
    streaming.showCapture(DeskCaptureMode::green);
    QCOMPARE(streaming.captureMode(), DeskCaptureMode::green);
    streaming.closeCapture();
    QVERIFY(!streaming.isCapturing());
    // Showing the window made one view, and closing it made no other.
    QCOMPARE(views, 1);

    // Broadcast-only mode closes the window and refuses it while on.
    streaming.showCapture(DeskCaptureMode::transparent);
    streaming.copyBroadcastURL();
    // The server reports its start on the event loop, so broadcasting is not yet on when the call
    // above returns.
    QTRY_VERIFY(streaming.isBroadcasting());
    streaming.toggleBroadcastOnly();
    QVERIFY(!streaming.isCapturing());
    streaming.showCapture(DeskCaptureMode::green);
    // The refusal is silent: the call returns and no window is open.
    QVERIFY(!streaming.isCapturing());
    streaming.stop();
}

QTEST_MAIN(TestCapture)
#include "tst_capture.moc"
