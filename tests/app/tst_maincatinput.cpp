// SPDX-License-Identifier: GPL-3.0-or-later
// The main cat's reactions to its input view: releases, props, moves along the ground and in the air.
#include "platform/qt/QtScreens.h"
#include "support/ControllerRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

using Release = PetInputView::Release;
using Drag = PetInputView::Drag;

// Drives the main cat's input view on a started controller with a fake web view, then checks the
// calls recorded for the page together with the panel's place, the stored position and the cat's
// state. Some tests send mouse events through the view's own handling; others call its pressed,
// moved, released and propEvent directly with ready-made values. Screen and panel points have y
// running upwards, while hat, toy and key points reach the page with y running down from the
// panel's top. setActivities() wipes the recorded calls, so it must come before the input whose
// calls are counted.
QList<QJsonValue> sentAs(const FakeWebView* web, const QString& name)
{
    return web->payloads(name);
}

// Starts the controller and brings its page to ready, so a test can send input at once. c points
// to what rig.start() returned, so it must not be used after the rig is gone. Each test builds its
// own, and no state passes from one data row to the next.
struct StartedRig {
    ControllerRig rig;
    MewlinController* c = nullptr;
    StartedRig()
    {
        c = &rig.start();
        rig.ready();
    }
    FakeWebView* web() const { return rig.web(); }
    DeskPetPanel* panel() const { return c->primaryCat().panel(); }
    PetInputView* input() const { return c->primaryCat().input(); }
    MainCat& cat() const { return c->mainCat(); }
    MainCatState& state() const { return c->mainCatState(); }

    // The prop shapes the page reports in a frame; a keyboard's area counts only while one is out.
    void setProps(const MainCat::Areas& hats, const MainCat::Areas& toys, std::optional<Rect> keyboard) const
    {
        // Each area must hold at least four numbers, as they are read by index.
        const auto json = [](const MainCat::Areas& areas) {
            QJsonArray list;
            for (const QList<double>& area : areas)
                list.append(QJsonArray{area[0], area[1], area[2], area[3]});
            return list;
        };
        // Without a keyboard the key is left out of the frame altogether rather than sent as an
        // empty area.
        QJsonObject frame{{"type", "frame"}, {"hats", json(hats)}, {"toys", json(toys)}};
        if (keyboard)
            frame.insert(QStringLiteral("keyboard"), QJsonArray{keyboard->minX(), keyboard->minY(),
                                                                keyboard->width(), keyboard->height()});
        web()->post(frame);
        // Checks that the controller took the frame. A test that passes a keyboard area must
        // therefore have put a keyboard out with setActivities() first.
        QCOMPARE(c->mainCat().keyboardArea(), keyboard);
    }
    // Puts a toy or a keyboard out as the menus do; secure input seen a moment ago pauses the keys. The
    // panel takes a toy's height (367) or a keyboard's (301); the page's y runs downwards from its top.
    void setActivities(std::optional<DeskToy> toy, std::optional<DeskKeyboardSkin> keyboard,
                       bool keyboardPrivacy = false)
    {
        if (toy)
            c->toys().pickToy(*toy);
        if (keyboard)
            c->keyboard().pickKeyboard(*keyboard);
        // Secure input is on for this one check only. The privacy pause must outlast it, which the
        // QVERIFY confirms after it has been switched off again.
        if (keyboardPrivacy) {
            rig.secureInput.on = true;
            c->keyboard().checkKeyboardPrivacy(rig.clock.uptime());
            rig.secureInput.on = false;
            QVERIFY(c->keyboard().keyboardPrivacy());
        }
        // Forgets the calls made by the picking itself, so that a test counts only those its own
        // input causes.
        web()->scripts.clear();
    }

    // A mouse event on the input view at a screen point.
    void mouse(QEvent::Type type, Point p) const
    {
        // Turns the upward screen y into Qt's downward one. The local position is taken from the
        // panel's top left corner, so it is right only while the input view starts at that corner.
        const QPointF global = QtScreens::coordinates().toQt(p);
        const QPointF local = global - QPointF(panel()->geometry().topLeft());
        // Qt reports the buttons still held after the event, so a release carries none while a
        // press or a move carries the left one.
        QMouseEvent event(type, local, local, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers before it returns, so the effects can be checked on the next line.
        QCoreApplication::sendEvent(input(), &event);
    }
};

} // namespace

class TestMainCatInput : public QObject {
    Q_OBJECT
private slots:
    void pressMarksInteraction();
    void liftedReleaseDropsTheCat();
    void groundReleaseReleasesThePull();
    void releaseOverTheCornerDropsNothing();
    void touchAndPropOnlyDefer();
    void propHit_data();
    void propHit();
    void hatEvents();
    void keyboardPoint_data();
    void keyboardPoint();
    void toyEvents();
    void groundMovePullsThePanel();
    void airMoveHoldsThePanel();
    void airMoveOverTheCorner_data();
    void airMoveOverTheCorner();
};

void TestMainCatInput::pressMarksInteraction()
{
    StartedRig s;
    s.input()->pressed(false);
    QVERIFY(s.cat().isInteracting());
    s.input()->released(Release::click(Point{10, 20}));
    QVERIFY(!s.cat().isInteracting());
}

void TestMainCatInput::liftedReleaseDropsTheCat()
{
    StartedRig s;
    MewlinController& c = *s.c;
    DeskPetPanel* panel = s.panel();
    PetInputView* input = s.input();
    panel->setFrameOrigin({500, 0});
    // Lift the cat and hang it 200 pt up: the pointer holds it 54 pt below its top edge.
    const Point press{678, 136};
    s.mouse(QEvent::MouseButtonPress, press);
    QVERIFY(c.mainCat().isInteracting());
    s.mouse(QEvent::MouseMove, press + Point{0, 30});
    // The pointer goes to y 418. Held 54 pt below the top of a 272 pt panel, it is 218 pt above
    // the bottom edge, which puts that edge at 418 - 218 = 200.
    s.mouse(QEvent::MouseMove, {678, 200 + 272 - 54});
    QCOMPARE(panel->frame().minY(), 200.0);
    // Removed so that the position found later can only have been written after this point.
    s.rig.prefs().remove("position");
    s.rig.clock.advance(10);
    // Read after the clock moves on, because the next walk is counted from the uptime at the
    // release.
    const double now = s.rig.clock.uptime();
    s.mouse(QEvent::MouseButtonRelease, {678, 200 + 272 - 54});
    QVERIFY(!c.mainCat().isInteracting());

    const QList<QJsonValue> drops = sentAs(s.web(), "dropPet");
    QCOMPARE(drops.size(), 1);
    const QJsonObject drop = drops[0].toObject();
    QCOMPARE(drop.value("height").toDouble(), 200.0);
    QVERIFY(input->isReturning());
    // Saved where it will land, and the next walk is 55 to 95 s away.
    QCOMPARE(s.rig.prefs().array("position")->at(1).toDouble(), 0.0);
    QVERIFY(c.mainCatState().nextWalk() >= now + 55 && c.mainCatState().nextWalk() <= now + 95);

    // The rig's clock moves only by hand, so the fall needs this push to reach its end; the wait
    // below then runs the event loop. The landing carries the token of the drop it belongs to.
    s.rig.clock.advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(sentAs(s.web(), "dragGrounded").size(), 1, 5000);
    QCOMPARE(sentAs(s.web(), "dragGrounded")[0], drop.value("token"));
    QCOMPARE(panel->frame().minY(), 0.0);
}

void TestMainCatInput::groundReleaseReleasesThePull()
{
    StartedRig s;
    s.input()->released(Release::movedOnGround(Point{120, 44}));
    // The y is passed on unchanged here, 44 staying 44, unlike the hat, toy and key points, which
    // are flipped.
    QCOMPARE(sentAs(s.web(), "releasePull"), (QList<QJsonValue>{QJsonObject{{"x", 120}, {"y", 44}}}));
    QVERIFY(s.rig.prefs().contains("position"));
}

void TestMainCatInput::releaseOverTheCornerDropsNothing()
{
    StartedRig s;
    // The pointer at x 1900 is 20 pt from the right edge of the 1920 pt screen, near enough to set
    // a corner drop. The release must then clear it without letting the cat fall.
    s.input()->moved({1700, 10}, {1900, 100}, Drag::air({}));
    s.input()->released(Release::lifted());
    QVERIFY(sentAs(s.web(), "dropPet").isEmpty());
    QVERIFY(!s.input()->isReturning());
    QVERIFY(!s.cat().drag().cornerDrop());
}

void TestMainCatInput::touchAndPropOnlyDefer()
{
    StartedRig s;
    s.rig.prefs().remove("position");
    const double nextWalk = s.state().nextWalk();
    // Both releases run on the same rig, and after each one there must be no call to the page, no
    // saved position and an unchanged walk time.
    for (const Release& release : {Release::touch(), Release::prop()}) {
        s.input()->released(release);
        QVERIFY(s.web()->scripts.isEmpty());
        QVERIFY(!s.rig.prefs().contains("position"));
        QCOMPARE(s.state().nextWalk(), nextWalk);
    }
}

void TestMainCatInput::propHit_data()
{
    QTest::addColumn<bool>("toyOut");
    QTest::addColumn<Point>("point");
    QTest::addColumn<bool>("hit");

    QTest::newRow("on the hat") << false << Point{100, 200} << true;
    // The same point as in the next row, so only the toy being out makes the difference.
    QTest::newRow("on a toy, none out") << false << Point{300, 50} << false;
    QTest::newRow("on a toy while one is out") << true << Point{300, 50} << true;
    QTest::newRow("on the keyboard") << false << Point{30, 15} << true;
    QTest::newRow("elsewhere") << true << Point{200, 120} << false;
}

void TestMainCatInput::propHit()
{
    QFETCH(bool, toyOut);
    QFETCH(Point, point);
    QFETCH(bool, hit);

    StartedRig s;
    // A toy puts the keyboard away.
    if (toyOut)
        s.setActivities(DeskToy::mouse, std::nullopt);
    else
        s.setActivities(std::nullopt, DeskKeyboardSkin::amber);
    // The toy's shape is reported in every row, so a miss without a toy comes from the toy not
    // being out and not from a missing shape. The keyboard spans x 0 to 60 and y 0 to 30, with
    // {30, 15} at its middle.
    s.setProps({{100, 200, 20, 10}}, {{300, 50, 15, 15}},
               toyOut ? std::nullopt : std::optional(Rect(0, 0, 60, 30)));
    QCOMPARE(s.input()->propHit(point), hit);
}

void TestMainCatInput::hatEvents()
{
    StartedRig s;
    s.setProps({{100, 200, 20, 10}}, {}, std::nullopt);
    s.setActivities(DeskToy::feather, std::nullopt); // the hat comes first
    // The press on the hat claims the pointer until it is let go, so the move to {300, 20}, far
    // from the hat, is still the hat's.
    s.input()->propEvent("pointerdown", {100, 200});
    s.input()->propEvent("pointermove", {300, 20});
    s.input()->propEvent("pointerup", {300, 20});
    // The hat was let go: the next move is the toy's.
    s.input()->propEvent("pointermove", {310, 20});
    const QList<QJsonValue> hats = sentAs(s.web(), "hatInput");
    QCOMPARE(hats.size(), 3);
    // The panel is 367 pt high with a toy out, so y 200 from the bottom becomes 167 from the top,
    // and y 20 becomes 347.
    QCOMPARE(hats[0], QJsonValue(QJsonObject{{"type", "pointerdown"}, {"x", 100}, {"y", 367 - 200}}));
    QCOMPARE(hats[2], QJsonValue(QJsonObject{{"type", "pointerup"}, {"x", 300}, {"y", 367 - 20}}));
    QCOMPARE(sentAs(s.web(), "toyInput").size(), 1);
}

void TestMainCatInput::keyboardPoint_data()
{
    QTest::addColumn<bool>("privacy");
    QTest::addColumn<int>("points");

    QTest::newRow("one point for the press") << false << 1;
    QTest::newRow("none with keyboard privacy") << true << 0;
}

void TestMainCatInput::keyboardPoint()
{
    QFETCH(bool, privacy);
    QFETCH(int, points);

    StartedRig s;
    s.setActivities(std::nullopt, DeskKeyboardSkin::amber, privacy);
    // The area is accepted in both rows, as setProps() checks, so in the second row it is the
    // privacy that holds the point back and not a missing area.
    s.setProps({}, {}, Rect(0, 0, 200, 80));
    s.input()->propEvent("pointerdown", {40, 30});
    s.input()->propEvent("pointermove", {45, 30});
    s.input()->propEvent("pointerup", {45, 30});
    QCOMPARE(sentAs(s.web(), "keyPoint").size(), points);
    // Only the press is sent: x stays 40, and y becomes 301 - 30 = 271 in the keyboard's panel
    // height. The move to x 45 and the release add no call of any kind, as the total below shows.
    if (points)
        QCOMPARE(sentAs(s.web(), "keyPoint")[0], QJsonValue(QJsonObject{{"x", 40}, {"y", 301 - 30}}));
    QCOMPARE(s.web()->scripts.size(), points);
}

void TestMainCatInput::toyEvents()
{
    StartedRig s;
    s.setActivities(DeskToy::yarn, std::nullopt);
    // No shapes were reported, yet all three events reach the toy: while one is out, a press need
    // not land on its shape.
    for (const char* type : {"pointerdown", "pointermove", "pointerup"})
        s.input()->propEvent(type, {300, 50});
    const QList<QJsonValue> toys = sentAs(s.web(), "toyInput");
    QCOMPARE(toys.size(), 3);
    QCOMPARE(toys[1], QJsonValue(QJsonObject{{"type", "pointermove"}, {"x", 300}, {"y", 367 - 50}}));
}

void TestMainCatInput::groundMovePullsThePanel()
{
    StartedRig s;
    MewlinController& c = *s.c;
    DeskPetPanel* panel = s.panel();
    PetInputView* input = s.input();
    panel->setFrameOrigin({500, 0});
    // The view asks for x 3000, but the panel stops at 1920 + 89 - 356 = 1653, where 89 is a
    // quarter of its 356 pt width.
    input->moved({3000, 0}, {3100, 100}, Drag::ground(0, 250));
    // Bounded by the drag area: a quarter width past the right edge.
    QCOMPARE(panel->frame().origin, (Point{1920 + 89 - 356, 0}));
    const QList<QJsonValue> pulls = sentAs(s.web(), "pullPet");
    QCOMPARE(pulls.size(), 1);
    // The request is split at the bound: travel is the 1153 pt the panel really moved, and blocked
    // the 1347 pt it was refused. The pointer is far past the edge, but a ground drag sets no
    // corner drop.
    QCOMPARE(pulls[0],
             QJsonValue(QJsonObject{{"velocity", 250}, {"travel", 1653 - 500}, {"blocked", 3000 - 1653}}));
    QVERIFY(!c.mainCat().drag().cornerDrop());
}

void TestMainCatInput::airMoveHoldsThePanel()
{
    StartedRig s;
    MewlinController& c = *s.c;
    DeskPetPanel* panel = s.panel();
    panel->setFrameOrigin({500, 0});
    const Point press{678, 136};
    s.mouse(QEvent::MouseButtonPress, press);
    s.mouse(QEvent::MouseMove, press + Point{0, 30});
    s.mouse(QEvent::MouseMove, {678, 500});
    // The pointer holds the cat 54 pt below the top edge; its ground stays on the floor.
    const QList<QJsonValue> drags = sentAs(s.web(), "dragPet");
    // One call for each move and none for the press; the second holds the final place.
    QCOMPARE(drags.size(), 2);
    const QJsonObject drag = drags[1].toObject();
    // With the pointer at y 500, the panel's bottom edge is at 282. That is also the distance
    // sent, as the floor is at 0, while pointerY is the pointer's 218 pt above that edge.
    QCOMPARE(panel->frame().minY(), 500.0 - 272 + 54);
    QVERIFY(drag.value("y").toDouble() > 0); // moving up
    QCOMPARE(drag.value("pointerY").toDouble(), 272.0 - 54);
    QCOMPARE(drag.value("distance").toDouble(), 500.0 - 272 + 54);
    QVERIFY(!c.mainCat().drag().cornerDrop());
}

void TestMainCatInput::airMoveOverTheCorner_data()
{
    QTest::addColumn<double>("mouseX");
    QTest::addColumn<bool>("corner");

    // The two rows lie on either side of the limit, which is somewhere between 20 and 30 pt from
    // the edge at 1920.
    QTest::newRow("20 pt from the right edge") << 1900.0 << true;
    QTest::newRow("30 pt from the right edge") << 1890.0 << false;
}

void TestMainCatInput::airMoveOverTheCorner()
{
    QFETCH(double, mouseX);
    QFETCH(bool, corner);

    StartedRig s;
    // The panel's place is the same in both rows, so the pointer's x alone decides whether a
    // corner drop is set.
    s.input()->moved({1700, 10}, {mouseX, 100}, Drag::air({}));
    QCOMPARE(s.cat().drag().cornerDrop().has_value(), corner);
}

QTEST_MAIN(TestMainCatInput)
#include "tst_maincatinput.moc"
