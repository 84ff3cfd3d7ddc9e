// SPDX-License-Identifier: GPL-3.0-or-later
// A companion cat on its own stack over a fake page: the messages it accepts, its body, hit test and
// pointer play, the corner hide-out, routes and their tokens, renderer recovery and the automatic nap.
#include "pet/cat/DeskCat.h"
#include "pet/cat/DeskCatActions.h"
#include "pet/cat/DeskCatCompany.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/Random.h"
#include "settings/model/DeskIdleSleep.h"
#include "society/DeskCompanion.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/Fakes.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

namespace {

// Each inner list becomes one JSON array, whatever its length or values, so the hit tests can also
// pass malformed shapes such as five numbers or a zero radius.
QJsonArray shapes(const QList<QList<double>>& list)
{
    QJsonArray array;
    for (const QList<double>& shape : list) {
        QJsonArray numbers;
        for (double n : shape)
            numbers.append(n);
        array.append(numbers);
    }
    return array;
}

// One companion at (400, 0) on a 1920 x 1080 display, its callbacks written to `events`.
struct Companion {
    // The services receive raw pointers to these fakes. They are declared before `cat`, and
    // members are destroyed in reverse order, so they outlive the companion that uses them.
    FakeClock clock;
    SystemRandom random{5};
    FakeScreens screens;
    FakeGlobalInput input;
    FakeAccessibilitySettings accessibility;
    // Filled in by the makeWebView factory, which has run by the time the DeskCompanion
    // constructor returns. The view is created with the parent it is handed, so this pointer is
    // for access and must not be deleted.
    FakeWebView* web = nullptr;
    std::unique_ptr<DeskCompanion> cat;
    QStringList events;

    // The callbacks below capture `this`, so a Companion has to stay at the address where it was
    // built. They are attached after the DeskCompanion exists, which means nothing reported during
    // its construction reaches `events`.
    explicit Companion(DeskCatProfile profile = {})
    {
        // Coordinates grow upwards. The visible frame begins 30 pt above the display's bottom, so
        // a cat with y = 30 stands on the lower edge of the visible area.
        screens.list = {makeScreen(1, Rect(0, 0, 1920, 1080), Rect(0, 30, 1920, 1050), QStringLiteral("A"))};
        DesktopServices services;
        services.clock = &clock;
        services.random = &random;
        services.screens = &screens;
        services.globalInput = &input;
        services.accessibility = &accessibility;
        services.makeWebView = [this](QObject* parent) { return web = new FakeWebView(parent); };
        cat = std::make_unique<DeskCompanion>(profile, Point{400, 30}, services);
        DeskCompanion& c = *cat;
        c.onPurr = [this](double level) { events << QStringLiteral("purr %1").arg(level); };
        // The text holds name, volume and rate in that order; "sound meow 0.44 1" is a meow at
        // volume 0.44 and normal rate.
        c.playSound = [this](const QString& name, double volume, double rate) {
            events << QStringLiteral("sound %1 %2 %3").arg(name).arg(volume).arg(rate);
        };
        c.onStepAside = [this](int side) { events << QStringLiteral("stepAside %1").arg(side); };
        c.onBond = [this](const QJsonObject&) { events << QStringLiteral("bond"); };
        c.arrived = [this](const QUuid&) { events << QStringLiteral("arrived"); };
        // A bool is formatted as 0 or 1, so "routeEnded 1" is the end of a walk that followed a
        // leader and "routeEnded 0" that of any other route.
        QObject::connect(&c, &DeskCompanion::routeEnded, [this](const QUuid&, bool following) {
            events << QStringLiteral("routeEnded %1").arg(following);
        });
        QObject::connect(&c, &DeskCompanion::walkStarted, [this](const QUuid&, const DeskWalkPlan&) {
            events << QStringLiteral("walkStarted");
        });
        c.companyMoved = [this](int token, double distance) {
            events << QStringLiteral("companyMoved %1 %2").arg(token).arg(distance);
        };
        QObject::connect(&c, &DeskCompanion::professionChanged,
                         [this](bool on) { events << QStringLiteral("profession %1").arg(on); });
        c.readyChanged = [this] { events << QStringLiteral("ready"); };
    }
    // Shown, ready, awake for a while; what was sent and reported so far is forgotten.
    void start()
    {
        // The order matters: "ready" lets scripts through to the page, and the sync it causes is
        // cleared along with the events. Indices such as value(0) in the tests then count from the
        // first call after start(). The clock moves by 5 s, which counts as time awake.
        cat->setVisible(true);
        web->post({{"type", "ready"}});
        clock.advance(5);
        web->scripts.clear();
        events.clear();
    }
    void post(const QJsonObject& message) { web->post(message); }
    // Lifted to the display's right edge and released: into the corner.
    void liftToCorner()
    {
        // The second point of the move lies at x 1919, one short of the right edge at 1920. Press,
        // move and release must come in this order; the lifted release is what sends the cat into
        // the corner, and the exit motion still waits for the page's "cornerFinished".
        PetInputView* input = cat->cat().input();
        input->pressed(false);
        input->moved({1700, 30}, {1919, 60}, PetInputView::Drag::air({0, 0}));
        input->released(PetInputView::Release::lifted());
    }
    // Read from the panel on each call, so a comparison after a message sees the position that
    // message produced.
    Point origin() const { return cat->panel()->frame().origin; }
    // Payloads of the page calls with this name, oldest first, since `scripts` was last cleared.
    QList<QJsonValue> sent(const QString& name) const { return web->payloads(name); }
};

} // namespace

// Qt Test runs every private slot as a test, and a slot with a matching _data function once per
// row. Each test builds its own Companion, so clock, route tokens and events start afresh and the
// order of the tests has no influence.
class TestCompanion : public QObject {
    Q_OBJECT
private slots:
    void construction();
    void readySync();
    void messages_data();
    void messages();
    void body_data();
    void body();
    void hit_data();
    void hit();
    void pointer_data();
    void pointer();
    void routes();
    void freeWalk_data();
    void freeWalk();
    void crashes();
    void corner();
    void displayChange();
    void deferredCommands();
    void automaticNap_data();
    void automaticNap();
    void commands();
};

// Checks the state before the page has loaded: the panel exists at its scaled size with the
// profile's name, but is hidden, lets clicks through and holds back all scripts.
void TestCompanion::construction()
{
    DeskCatProfile profile;
    profile.name = QStringLiteral("团子");
    profile.percent = 50;
    Companion c(profile);
    QCOMPARE(c.web->loads, QList<QUrl>{QUrl(QStringLiteral("orvopet://bundle/pet.html?companion=1"))});
    // The full size is 356 x 272, so 50 percent gives 178 x 136.
    QCOMPARE(c.cat->panel()->frame(), Rect(400, 30, 178, 136));
    QCOMPARE(c.cat->panel()->windowTitle(), QStringLiteral("团子"));
    QVERIFY(!c.cat->panel()->isVisible());
    QVERIFY(c.cat->panel()->ignoresMouseEvents());
    // y is limited to 1000 - 272 = 728. The area is narrower than the cat, 300 against 356, which
    // would put the right limit at -56; the left edge wins and x becomes 0.
    QCOMPARE(DeskCompanion::clamp({-50, 2000}, {356, 272}, Rect(0, 0, 300, 1000)), (Point{0, 728}));

    // Nothing reaches the page before "ready".
    c.cat->cat().actions()->meow();
    // Visibility set this early isn't sent as a script. The page learns it from the sync that
    // follows "ready".
    c.cat->setVisible(true);
    QVERIFY(c.web->scripts.isEmpty());
    QVERIFY(!c.cat->isReady());
}

// A page that reports "ready" again has lost its state, so the companion must send everything it
// holds. The test puts it to sleep and into focus rest first, so that those two appear in the sync
// as well.
void TestCompanion::readySync()
{
    DeskCatProfile profile;
    profile.percent = 80;
    profile.nest = DeskNest::oat;
    Companion c(profile);
    c.start();
    c.cat->cat().actions()->toggleSleep();
    c.cat->setFocusRest(true);
    c.web->scripts.clear();
    c.post({{"type", "ready"}});
    // The whole list is compared, so an extra call, a missing one or a change of order fails here.
    QCOMPARE(c.web->calls(), (QStringList{"visible", "scale", "appearance", "nest", "nap", "focus"}));
    QCOMPARE(c.sent("scale").value(0).toDouble(), 0.8);
    // The cat was already asleep, so the page is told to show the nap without the motion of lying
    // down. A nap that begins while the page is running is sent with animate true, as
    // automaticNap() checks.
    QCOMPARE(c.sent("nap").value(0).toObject(), (QJsonObject{{"animate", false}}));
    QCOMPARE(c.sent("nest").value(0).toString(), QStringLiteral("oat"));
    QCOMPARE(c.events.last(), QStringLiteral("ready"));
}

// Each row is one page message and the exact events it may cause. An empty list means the message
// is dropped without any report.
void TestCompanion::messages_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<QStringList>("events");

    const auto sound = [](const QString& name, double volume) {
        return QJsonObject{{"type", "sound"}, {"name", name}, {"volume", volume}};
    };
    // The page's volume is limited to 0..1 and then scaled per sound: 10 counts as 1, which gives
    // 0.44 for a meow and 0.25 for a paw, while -1 counts as 0.
    QTest::newRow("meow at volume 10") << sound("meow", 10) << true << QStringList{"sound meow 0.44 1"};
    QTest::newRow("paw at volume 10") << sound("paw", 10) << true << QStringList{"sound paw 0.25 1"};
    QTest::newRow("greet at 0.5") << sound("greet", 0.5) << true << QStringList{"sound greet 0.36 1"};
    QTest::newRow("land at -1") << sound("land", -1) << true << QStringList{"sound land 0 1"};
    // NaN can't be clamped to a meaningful volume, so the whole message is dropped and no sound is
    // played.
    QTest::newRow("NaN volume") << sound("meow", qQNaN()) << true << QStringList{};
    QTest::newRow("unknown sound") << sound("purr", 0.5) << true << QStringList{};
    // The same message from the main frame would play; only the frame it comes from makes it
    // invalid.
    QTest::newRow("sound from a sub-frame") << sound("meow", 0.5) << false << QStringList{};
    QTest::newRow("purr") << QJsonObject{{"type", "purr"}, {"level", 0.7}} << true << QStringList{"purr 0.7"};
    // A missing level is reported as 0, unlike a bad volume or side, which suppresses the event.
    QTest::newRow("purr without level") << QJsonObject{{"type", "purr"}} << true << QStringList{"purr 0"};
    QTest::newRow("step aside") << QJsonObject{{"type", "stepAside"}, {"side", -1}} << true
                                << QStringList{"stepAside -1"};
    QTest::newRow("step aside, side not an integer")
        << QJsonObject{{"type", "stepAside"}, {"side", 0.5}} << true << QStringList{};
    QTest::newRow("bond") << QJsonObject{{"type", "bond"}, {"x", 1}} << true << QStringList{"bond"};
    QTest::newRow("profile options") << QJsonObject{{"type", "profileOptions"}, {"profession", true}} << true
                                     << QStringList{"profession 1"};
    // A value of the wrong type counts as false and is still reported, so a malformed option
    // switches the profession off.
    QTest::newRow("profile options, not a Boolean")
        << QJsonObject{{"type", "profileOptions"}, {"profession", "yes"}} << true
        << QStringList{"profession 0"};
    QTest::newRow("company move") << QJsonObject{{"type", "frame"},
                                                 {"companyToken", 4},
                                                 {"companyDistance", 12.5}}
                                  << true << QStringList{"companyMoved 4 12.5"};
    // The token is valid, yet an infinite distance must not reach companyMoved, where it would be
    // used as a position.
    QTest::newRow("company move, infinite distance")
        << QJsonObject{{"type", "frame"}, {"companyToken", 4}, {"companyDistance", qInf()}} << true
        << QStringList{};
    QTest::newRow("no type") << QJsonObject{{"name", "meow"}} << true << QStringList{};
    QTest::newRow("type not a string") << QJsonObject{{"type", 3}} << true << QStringList{};
    QTest::newRow("unknown type") << QJsonObject{{"type", "napStarted"}} << true << QStringList{};
}

void TestCompanion::messages()
{
    QFETCH(QJsonObject, message);
    QFETCH(bool, mainFrame);
    QFETCH(QStringList, events);
    Companion c;
    c.start();
    c.web->post(message, mainFrame);
    QCOMPARE(c.events, events);

    // Bodies that are no objects and other handlers are ignored.
    emit c.web->messageReceived(QStringLiteral("orvoDesktop"), QJsonValue(5), true);
    // The message of the row is sent again unchanged, so for the valid rows the handler's name is
    // the sole reason for ignoring it.
    emit c.web->messageReceived(QStringLiteral("other"), message, true);
    QCOMPARE(c.events, events);
}

// Expected values after the page's numbers have been limited: lying to 0..1 and lift to 0..2. Keys
// left out of a frame read as 0.
void TestCompanion::body_data()
{
    QTest::addColumn<QJsonObject>("frame");
    QTest::addColumn<double>("heading");
    QTest::addColumn<double>("lying");
    QTest::addColumn<double>("lift");

    QTest::newRow("in range") << QJsonObject{{"yaw", 0.5}, {"lying", 0.5}, {"lift", 1.5}} << 0.5 << 0.5
                              << 1.5;
    QTest::newRow("clamped high") << QJsonObject{{"lying", 3}, {"lift", 5}} << 0.0 << 1.0 << 2.0;
    QTest::newRow("clamped low") << QJsonObject{{"lying", -1}, {"lift", -1}} << 0.0 << 0.0 << 0.0;
    // Values that aren't finite fall back to 0 instead of going to the nearest limit: an infinite
    // yaw gives 0.
    QTest::newRow("not finite") << QJsonObject{{"yaw", qInf()}, {"lying", qQNaN()}, {"lift", -qInf()}} << 0.0
                                << 0.0 << 0.0;
}

void TestCompanion::body()
{
    QFETCH(QJsonObject, frame);
    QFETCH(double, heading);
    QFETCH(double, lying);
    QFETCH(double, lift);
    Companion c;
    c.start();
    // The rows hold just the body values; without this type the message would be ignored.
    frame.insert("type", "frame");
    c.post(frame);
    const DeskCatBody body = c.cat->groundBody();
    QCOMPARE(body.yaw, heading);
    QCOMPARE(body.lying, lying);
    QCOMPARE(body.lift, lift);
    QCOMPARE(body.origin, c.origin());
}

// Points are relative to the panel's lower-left corner at full size, 356 x 272. Until the page is
// ready there are no shapes, and a circle of 44 pt around the centre (178, 136) stands in for the
// cat.
void TestCompanion::hit_data()
{
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QJsonObject>("frame");
    QTest::addColumn<Point>("local");
    QTest::addColumn<bool>("hit");

    // A shape is centre x, centre y, horizontal radius and vertical radius. Here the ellipse
    // covers x 60 to 140 at its middle height.
    const QJsonObject head{{"hit", shapes({{100, 150, 40, 30}})}};
    QTest::newRow("before ready, 44 pt from the centre")
        << false << QJsonObject{} << Point{178 + 44, 136} << true;
    QTest::newRow("before ready, 45 pt from the centre")
        << false << QJsonObject{} << Point{178 + 45, 136} << false;
    // (30/40)² + (10/30)² is about 0.67, below 1 and so inside. The next row has (41/40)², about
    // 1.05, and is outside.
    QTest::newRow("in an ellipse") << true << head << Point{130, 160} << true;
    QTest::newRow("beside the ellipse") << true << head << Point{141, 150} << false;
    // The point is the centre of the first four numbers, so a miss shows that a shape of the wrong
    // length is discarded, not cut to four.
    QTest::newRow("five numbers") << true << QJsonObject{{"hit", shapes({{100, 150, 40, 30, 1}})}}
                                  << Point{100, 150} << false;
    QTest::newRow("zero radius") << true << QJsonObject{{"hit", shapes({{100, 150, 0, 30}})}}
                                 << Point{100, 150} << false;
    // Hats arrive under their own key and count for the hit test without any "hit" shapes in the
    // frame.
    QTest::newRow("the loose hat") << true << QJsonObject{{"hats", shapes({{30, 20, 15, 10}})}}
                                   << Point{30, 20} << true;
    QTest::newRow("outside the panel") << true << head << Point{-5, 150} << false;
}

void TestCompanion::hit()
{
    QFETCH(bool, ready);
    QFETCH(QJsonObject, frame);
    QFETCH(Point, local);
    QFETCH(bool, hit);
    Companion c;
    // The rows without a ready page stop here, visible but not ready, so that hit() has to use the
    // circle.
    c.cat->setVisible(true);
    if (ready) {
        c.start();
        frame.insert("type", "frame");
        c.post(frame);
    }
    // hit() takes screen coordinates, so the local point is moved by the panel's origin.
    QCOMPARE(c.cat->hit({c.origin().x + local.x, c.origin().y + local.y}), hit);
}

// `calls` is the exact order of page calls for one pointer() while the cat has the pointer.
// pointer() derives from it what leaving must undo.
void TestCompanion::pointer_data()
{
    QTest::addColumn<QString>("cursor");
    QTest::addColumn<Point>("local");
    QTest::addColumn<QStringList>("calls");

    // Head, body, then a third shape.
    QTest::newRow("over the head: a stroke and the gaze")
        << "system" << Point{100, 150} << QStringList{"stroke", "pointer"};
    QTest::newRow("over the third shape: gaze only") << "system" << Point{300, 60} << QStringList{"pointer"};
    // With a toy cursor the same spot on the head gives no stroke; the page gets the toy instead.
    QTest::newRow("a toy cursor over the cat")
        << "mouse" << Point{100, 150} << QStringList{"pointer", "cursorToy"};
    // 3 x 356 = 1068 pt from the panel's left edge the cat no longer follows the pointer, so not
    // even the gaze is sent.
    QTest::newRow("three widths away") << "system" << Point{3 * 356, 150} << QStringList{};
}

void TestCompanion::pointer()
{
    QFETCH(QString, cursor);
    QFETCH(Point, local);
    QFETCH(QStringList, calls);
    DeskCatProfile profile;
    profile.look.cursor = cursor;
    Companion c(profile);
    c.start();
    c.post({{"type", "frame"}, {"hit", shapes({{100, 150, 40, 30}, {180, 80, 80, 50}, {300, 60, 30, 30}})}});
    c.web->scripts.clear();
    const Point mouse{c.origin().x + local.x, c.origin().y + local.y};
    // The last argument decides whether the panel takes mouse events. The row with the pointer
    // three widths away shows this: no shape is under the pointer, yet the panel accepts the mouse
    // while the flag is true.
    c.cat->pointer(mouse, c.clock.uptime(), true);
    QCOMPARE(c.web->calls(), calls);
    QVERIFY(!c.cat->panel()->ignoresMouseEvents());

    // Leaving: a stroke under way ends once, a toy cursor is taken away once.
    c.web->scripts.clear();
    // Two calls with the pointer gone: the first may send the closing null, the second must stay
    // silent. Comparing the full lists finds both a missing and a repeated null.
    c.clock.advance(1);
    c.cat->pointer({0, 1000}, c.clock.uptime(), false);
    c.clock.advance(1);
    c.cat->pointer({0, 1000}, c.clock.uptime(), false);
    QVERIFY(c.cat->panel()->ignoresMouseEvents());
    QCOMPARE(c.sent("stroke"),
             calls.contains("stroke") ? QList<QJsonValue>{QJsonValue::Null} : QList<QJsonValue>{});
    QCOMPARE(c.sent("cursorToy"),
             calls.contains("cursorToy") ? QList<QJsonValue>{QJsonValue::Null} : QList<QJsonValue>{});

    // The gaze at two units to the right.
    c.web->scripts.clear();
    const Rect frame = c.cat->panel()->frame();
    // The gaze is sent relative to the panel's centre, with 110 pt to a unit at full size: 220 pt
    // to the right gives x 2.
    c.cat->pointer({frame.midX() + 220, frame.midY()}, c.clock.uptime() + 1, false);
    QCOMPARE(c.sent("pointer").value(0).toObject(), (QJsonObject{{"x", 2}, {"y", 0}}));
}

// Each route gets the next token, and page replies count only if they carry the current one. This
// keeps late messages of a replaced route from moving the cat.
void TestCompanion::routes()
{
    Companion c;
    c.start();
    c.cat->move(Point{600, 30});
    // Starting a second route ends the first, hence a single "routeEnded 0" and no arrival.
    c.cat->move(Point{800, 30});
    QCOMPARE(c.events, QStringList{"routeEnded 0"});
    // The goal is sent relative to the cat: 600 - 400 = 200.
    QCOMPARE(c.sent("meet").value(0).toObject(), (QJsonObject{{"x", 200}, {"y", 0}, {"token", 1}}));
    QCOMPARE(c.sent("meet").value(1).toObject().value("token").toInt(), 2);

    // Replies with the first token are stale; the walk plan needs its keys.
    c.post({{"type", "walkStarted"}, {"token", 1}, {"left", 0}, {"right", 10}, {"yaw", 1}, {"unit", 76}});
    // The token is current but the plan is incomplete, so walkStarted isn't reported. Below, the
    // events hold exactly one, from the full message.
    c.post({{"type", "walkStarted"}, {"token", 2}});
    c.post({{"type", "frame"}, {"token", 1}, {"distance", 50}});
    c.post({{"type", "finished"}, {"token", 1}});
    QCOMPARE(c.origin(), (Point{400, 30}));
    QVERIFY(c.cat->isMoving());
    c.post({{"type", "walkStarted"}, {"token", 2}, {"left", 0}, {"right", 10}, {"yaw", 1}, {"unit", 76}});
    // The distance is usable, but one value that isn't finite voids the whole frame, so the panel
    // stays where it is.
    c.post({{"type", "frame"}, {"token", 2}, {"distance", 50}, {"rise", qInf()}});
    QCOMPARE(c.origin(), (Point{400, 30}));
    c.post({{"type", "frame"}, {"token", 2}, {"distance", 50}, {"rise", 4}});
    // Distance and rise count from the start of the route: 400 + 50 and 30 + 4.
    QCOMPARE(c.origin(), (Point{450, 34}));
    // The end puts the cat exactly on its goal, although the last frame had it at 450 and 34.
    c.post({{"type", "finished"}, {"token", 2}});
    QCOMPARE(c.origin(), (Point{800, 30}));
    QVERIFY(!c.cat->isMoving());
    QCOMPARE(c.events, (QStringList{"routeEnded 0", "walkStarted", "arrived"}));

    // Following: the companion's own token replaces the leader's.
    c.events.clear();
    // The leader's token 7 belongs to another cat's count. The page gets 3, the next after the two
    // routes above, and must answer with that; the other keys pass through unchanged.
    c.cat->cat().company()->joinWalk(QJsonObject{{"token", 7}, {"leaderYaw", 1}}, {});
    QCOMPARE(c.sent("follow").value(0).toObject(), (QJsonObject{{"token", 3}, {"leaderYaw", 1}}));
    c.post({{"type", "finished"}, {"token", 3}});
    // A followed walk has no goal of its own, so it ends with routeEnded and without "arrived",
    // and the cat stays where the frames left it.
    QCOMPARE(c.events, QStringList{"routeEnded 1"});
    QCOMPARE(c.origin(), (Point{800, 30}));
}

// Room on the right is width + 89 - 456, where 456 is the cat's right edge. A width of 467 leaves
// 100 and no walk starts; 487 leaves 120, which is enough although the left side still has 100.
void TestCompanion::freeWalk_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QJsonObject>("walk");

    // The cat stands 100 pt from the left; the drag area reaches a quarter of its width (89 pt) beyond
    // the display's right edge.
    QTest::newRow("100 pt on each side: no walk") << 100 + 356 + 100 - 89.0 << QJsonObject{};
    QTest::newRow("120 pt on the right")
        << 100 + 356 + 120 - 89.0
        << QJsonObject{{"left", 100}, {"right", 120}, {"token", 1}, {"local", false}};
}

void TestCompanion::freeWalk()
{
    QFETCH(double, width);
    QFETCH(QJsonObject, walk);
    Companion c;
    // The display has to be replaced before the walk is requested, because the room is worked out
    // from its width.
    c.screens.list = {makeScreen(1, Rect(0, 0, width, 1080), Rect(0, 30, width, 1050))};
    const double x = 100;
    c.cat->panel()->setFrameOrigin({x, 30});
    c.start();
    c.cat->cat().actions()->toggleWalk();
    // If nothing was sent, value(0) is undefined and turns into an empty object, which equals the
    // empty `walk` of the first row.
    QCOMPARE(c.sent("walk").value(0).toObject(), walk);
    if (walk.isEmpty())
        return;
    // Toggling again settles the walk; it ends with the page's "finished".
    c.cat->cat().actions()->toggleWalk();
    QCOMPARE(c.sent("settle"), QList<QJsonValue>{true});
    // Settling is only a request. The route stays open until the page has brought the cat to a
    // stop.
    QVERIFY(c.cat->isMoving());
    c.post({{"type", "finished"}, {"token", 1}, {"stoppedAt", 40}});
    // stoppedAt replaces a goal: the cat ends 40 pt from where it set off. A free walk reports
    // neither "arrived" nor "routeEnded", so `events` stays empty.
    QCOMPARE(c.origin(), (Point{x + 40, 30}));
    QVERIFY(c.events.isEmpty());
}

// The first loss of the renderer reloads the page by itself, a second one 30 s later doesn't, so a
// page that keeps crashing can't cause an endless reload. Only a reload asked for by the user
// starts it again.
void TestCompanion::crashes()
{
    Companion c;
    c.start();
    c.cat->move(Point{600, 30});
    c.events.clear();
    emit c.web->processTerminated();
    QVERIFY(!c.cat->isReady());
    QVERIFY(!c.cat->isMoving());
    // The dead page can't finish what it began, so the companion reports the end of purring and of
    // the route itself.
    QVERIFY(c.events.contains("purr 0") && c.events.contains("routeEnded 0"));
    QCOMPARE(c.web->loads.size(), 2);
    c.post({{"type", "ready"}});
    c.clock.advance(30);
    emit c.web->processTerminated();
    QCOMPARE(c.web->loads.size(), 2);
    QVERIFY(!c.cat->isReady());
    // The companion isn't ready after the second crash, so the command must not reach the page.
    c.cat->cat().actions()->meow();
    QVERIFY(c.sent("action").isEmpty());
    // The user's reload loads it again.
    c.cat->cat().actions()->reload();
    QCOMPARE(c.web->loads.size(), 3);
}

// Follows one complete stay: exit motion, hidden, peek, click, emerging. Each motion has an id,
// and the page's corner messages have to quote it.
void TestCompanion::corner()
{
    Companion c;
    c.start();
    PetInputView* input = c.cat->cat().input();
    c.liftToCorner();
    QVERIFY(c.cat->isTucked());
    const QJsonObject exit = c.sent("cornerMotion").value(0).toObject();
    QCOMPARE(exit.value("kind").toString(), QStringLiteral("exit"));
    QCOMPARE(exit.value("reason").toString(), QStringLiteral("farewell"));
    // The expected point comes from the same helper for the display's full and visible frames.
    // This checks that the panel is placed there, not the helper's own arithmetic.
    QCOMPARE(c.origin(),
             DeskCatCorner::peekOrigin({356, 272}, Rect(0, 0, 1920, 1080), Rect(0, 30, 1920, 1050)));
    // Tucking discards the shapes of the normal pose. Until the page sends shapes for the motion,
    // nothing can be hit, not even the centre.
    QVERIFY(c.cat->hit({c.origin().x + 178, c.origin().y + 136}) == false);
    c.post({{"type", "cornerFrame"}, {"id", exit.value("id")}, {"hit", shapes({{178, 136, 40, 40}})}});
    QVERIFY(c.cat->hit({c.origin().x + 178, c.origin().y + 136}));
    // Ordinary frames may still arrive during the exit; their shapes must not replace those of the
    // corner motion.
    c.post({{"type", "frame"}, {"hit", shapes({{10, 10, 5, 5}})}});
    QVERIFY(!c.cat->hit({c.origin().x + 10, c.origin().y + 10}));
    c.web->scripts.clear();
    // A finish with a foreign id is ignored. Otherwise a late message of an earlier motion could
    // hide the panel halfway through this one.
    c.post({{"type", "cornerFinished"}, {"id", "another"}});
    QVERIFY(c.cat->panel()->isVisible());
    c.post({{"type", "cornerFinished"}, {"id", exit.value("id")}});
    QVERIFY(!c.cat->panel()->isVisible() && !c.cat->visible());
    QCOMPARE(c.sent("visible"), QList<QJsonValue>{false});
    QVERIFY(c.cat->canWatchCorner());

    // The first peek comes 28 to 60 s later.
    c.web->scripts.clear();
    // 27.9 s is just short of the earliest time and 27.9 + 32.2 = 60.1 s just past the latest, so
    // the test holds for any delay drawn from the range.
    c.clock.advance(27.9);
    c.cat->pollCorner(c.clock.uptime(), {100, 500}, true, false);
    QVERIFY(c.sent("cornerMotion").isEmpty());
    c.clock.advance(32.2);
    c.cat->pollCorner(c.clock.uptime(), {100, 500}, true, false);
    const QJsonObject peek = c.sent("cornerMotion").value(0).toObject();
    QCOMPARE(peek.value("kind").toString(), QStringLiteral("peek"));

    // A click brings it out at the bottom-right of the visible frame.
    input->pressed(false);
    input->released(PetInputView::Release::click(Point{10, 10}));
    QVERIFY(!c.cat->isTucked() && c.cat->isEmerging());
    // Index 1, because the peek is still at 0 since the last clear.
    QCOMPARE(c.sent("cornerMotion").value(1).toObject().value("reason").toString(), QStringLiteral("click"));
    QCOMPARE(c.origin(), (Point{1920 - 356, 30}));
    // As on the way in, the old shapes don't count until the page reports new ones for this
    // motion.
    QVERIFY(!c.cat->hit({c.origin().x + 178, c.origin().y + 136}));

    // Dragged while it emerges: out at once, without the motion.
    c.cat->leaveCorner(false);
    QVERIFY(!c.cat->isEmerging());
    // The null payload tells the page to drop the motion under way.
    QCOMPARE(c.sent("cornerMotion").last(), QJsonValue());
}

// A display can vanish under a standing cat or a tucked one. The first is pulled back into the
// drag area, the second moves to the corner of the new display.
void TestCompanion::displayChange()
{
    Companion c;
    c.start();
    c.cat->panel()->setFrameOrigin({1800, 30});
    const QList<ScreenInfo> wide = c.screens.list;
    c.screens.list = {makeScreen(2, Rect(0, 0, 1280, 1024), Rect(0, 0, 1280, 1000))};
    c.cat->repositionAfterDisplayChange();
    // The drag area reaches 89 pt beyond the right edge, so the largest x is 1280 + 89 - 356 =
    // 1013. The y of 30 still fits and is kept.
    QCOMPARE(c.origin(), (Point{1280 + 89 - 356, 30}));

    // Tucked: at the peek origin of the display it is on now.
    PetInputView* input = c.cat->cat().input();
    input->pressed(false);
    // x 1279 is one short of this display's right edge at 1280; the points of liftToCorner() suit
    // the wider display only.
    input->moved({1000, 0}, {1279, 40}, PetInputView::Drag::air({0, 0}));
    input->released(PetInputView::Release::lifted());
    QVERIFY(c.cat->isTucked());
    c.screens.list = wide;
    c.cat->repositionAfterDisplayChange();
    QCOMPARE(c.origin(),
             DeskCatCorner::peekOrigin({356, 272}, Rect(0, 0, 1920, 1080), Rect(0, 30, 1920, 1050)));
    // No "cornerFinished" was posted, so the exit motion was still running. The display change
    // ends it and leaves the cat hidden.
    QVERIFY(!c.cat->panel()->isVisible());
}

void TestCompanion::deferredCommands()
{
    Companion c;
    c.start();
    PetInputView* input = c.cat->cat().input();
    c.liftToCorner();
    // The exit has to be finished with its own id before the cat counts as hidden in the corner.
    c.post({{"type", "cornerFinished"}, {"id", c.sent("cornerMotion").value(0).toObject().value("id")}});
    c.web->scripts.clear();

    // Tucked: a command calls it out and waits for the enter motion; only the last one runs.
    c.cat->cat().actions()->toggleSleep();
    // There is room for one waiting command, so the meow replaces the sleep. No nap is sent later.
    c.cat->cat().actions()->meow();
    QVERIFY(c.cat->isEmerging());
    QVERIFY(c.sent("action").isEmpty());
    // The scripts were cleared after the exit, so index 0 is now the enter motion. Its end
    // releases the waiting command.
    c.post({{"type", "cornerFinished"}, {"id", c.sent("cornerMotion").value(0).toObject().value("id")}});
    QCOMPARE(c.sent("action"), QList<QJsonValue>{"meow"});
    QVERIFY(c.sent("nap").isEmpty());
    QVERIFY(c.cat->visible());

    // Dragging a tucked cat brings it out at once.
    c.liftToCorner();
    // last() is needed here: the list already holds the enter motion from before, and its id would
    // be ignored.
    c.post({{"type", "cornerFinished"}, {"id", c.sent("cornerMotion").last().toObject().value("id")}});
    QVERIFY(c.cat->isTucked());
    input->pressed(false);
    input->moved({1000, 30}, {1100, 60}, PetInputView::Drag::ground(0, 0));
    QVERIFY(!c.cat->isTucked() && !c.cat->isEmerging());
    QVERIFY(c.cat->panel()->isVisible());
}

// Both times must reach their limit. With 30 s, being awake for 20 s prevents the nap although the
// user is idle long enough, and an idle time of 29 s prevents it after 60 s awake.
void TestCompanion::automaticNap_data()
{
    QTest::addColumn<DeskIdleSleep>("delay");
    QTest::addColumn<double>("awake");
    QTest::addColumn<double>("idle");
    QTest::addColumn<bool>("asleep");

    QTest::newRow("idle 30 s, awake 30 s") << DeskIdleSleep::thirtySeconds << 30.0 << 30.0 << true;
    QTest::newRow("idle 30 s, awake 20 s") << DeskIdleSleep::thirtySeconds << 20.0 << 30.0 << false;
    QTest::newRow("idle 29 s") << DeskIdleSleep::thirtySeconds << 60.0 << 29.0 << false;
    QTest::newRow("one minute") << DeskIdleSleep::oneMinute << 60.0 << 60.0 << true;
    QTest::newRow("off") << DeskIdleSleep::off << 600.0 << 600.0 << false;
}

void TestCompanion::automaticNap()
{
    QFETCH(DeskIdleSleep, delay);
    QFETCH(double, awake);
    QFETCH(double, idle);
    QFETCH(bool, asleep);
    Companion c;
    // Done by hand instead of through start(), whose 5 s would count as time awake and turn the 20
    // s row into 25 s.
    c.cat->setVisible(true);
    c.post({{"type", "ready"}});
    c.clock.advance(awake);
    c.cat->cat().company()->napWhenIdle(idle, rawValue(delay), c.clock.uptime());
    QCOMPARE(!c.cat->cat().company()->nap().isAwake(), asleep);
    if (!asleep)
        return;
    QCOMPARE(c.sent("nap").value(0).toObject(), (QJsonObject{{"animate", true}}));
    // The user comes back.
    c.cat->cat().company()->napWhenIdle(1.5, rawValue(delay), c.clock.uptime() + 1);
    QVERIFY(c.cat->cat().company()->nap().isAwake());
    QCOMPARE(c.sent("action"), QList<QJsonValue>{"wake"});

    // A nap ends after 18 to 30 s, or when the setting goes off.
    c.clock.advance(200);
    // The 200 s let the cat be awake long enough for another nap. The idle time then stays at 300
    // s, so the wake-up below can come only from the nap's own length.
    c.cat->cat().company()->napWhenIdle(300, rawValue(delay), c.clock.uptime());
    QVERIFY(!c.cat->cat().company()->nap().isAwake());
    c.cat->cat().company()->napWhenIdle(300, rawValue(delay), c.clock.uptime() + 17.9);
    QVERIFY(!c.cat->cat().company()->nap().isAwake());
    // 17.9 s is below the shortest nap and 30 s the longest, so both checks hold whatever length
    // was drawn.
    c.cat->cat().company()->napWhenIdle(300, rawValue(delay), c.clock.uptime() + 30);
    QVERIFY(c.cat->cat().company()->nap().isAwake());
    c.clock.advance(100);
    c.cat->cat().company()->napWhenIdle(300, rawValue(delay), c.clock.uptime());
    // A delay of 0 stands for the rule being off, and it wakes a cat that the rule put to sleep.
    c.cat->cat().company()->napWhenIdle(300, 0, c.clock.uptime());
    QVERIFY(c.cat->cat().company()->nap().isAwake());

    // A manual nap is never ended by the rule.
    c.cat->cat().actions()->toggleSleep();
    // User active and 1000 s gone: either would end an automatic nap, so staying asleep shows that
    // the manual one is kept apart.
    c.cat->cat().company()->napWhenIdle(0, rawValue(delay), c.clock.uptime() + 1000);
    QVERIFY(!c.cat->cat().company()->nap().isAwake());
}

void TestCompanion::commands()
{
    DeskCatProfile kitten;
    kitten.role = DeskCatRole::kitten;
    Companion c(kitten);
    c.start();
    c.cat->cat().actions()->meow();
    // The kitten's meow is played faster, at rate 1.08, where the default profile has 1 in
    // messages_data().
    QCOMPARE(c.events, QStringList{"sound meow 0.68 1.08"});

    // The note motion blocks idle actions for 2.25 s; a drag ends the block.
    QVERIFY(c.cat->cat().company()->mayIdle(DeskCatCompany::Idle::inPlace));
    QVERIFY(c.cat->cat().company()->takeNote());
    QCOMPARE(c.sent("remind"), QList<QJsonValue>{"takeNote"});
    QVERIFY(!c.cat->cat().company()->mayIdle(DeskCatCompany::Idle::inPlace));
    // The clock hasn't moved since the note, so it's the press and release that lift the block and
    // not the passing of its 2.25 s.
    c.cat->cat().input()->pressed(false);
    c.cat->cat().input()->released(PetInputView::Release::touch());
    QVERIFY(c.cat->cat().company()->mayIdle(DeskCatCompany::Idle::inPlace));

    // Reduce Motion keeps the profession.
    c.post({{"type", "profileOptions"}, {"profession", true}});
    c.accessibility.setReduceMotion(true);
    c.cat->cat().actions()->playProfession();
    QVERIFY(!c.sent("action").contains("profession"));
    c.accessibility.setReduceMotion(false);
    c.cat->cat().actions()->playProfession();
    QVERIFY(c.sent("action").contains("profession"));

    // Moving to a display: 98 pt left of its bottom-right corner, 14 pt above the bottom.
    const ScreenInfo second = makeScreen(2, Rect(1920, 0, 1280, 1024), Rect(1920, 0, 1280, 1000));
    c.screens.list.append(second);
    // Given a display, move() places the panel at once; given a point, as below, it starts a route
    // that the page has to walk.
    c.cat->move(second);
    // 1920 + 1280 - 356 - 98 = 2746 for x, and 14 above the visible bottom at 0.
    QCOMPARE(c.origin(), (Point{1920 + 1280 - 356 - 98, 14}));

    // Hiding ends purring and the route.
    c.cat->move(Point{2500, 14});
    c.events.clear();
    c.cat->setVisible(false);
    QVERIFY(!c.cat->panel()->isVisible() && !c.cat->isMoving());
    // Purring is ended before the route, and the comparison fixes that order.
    QCOMPARE(c.events, (QStringList{"purr 0", "routeEnded 0"}));
    QCOMPARE(c.sent("visible").last(), QJsonValue(false));
}

// The macro supplies main() with the application object that the panel windows need. The moc
// include after it is required because a Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TestCompanion)
#include "tst_companion.moc"
