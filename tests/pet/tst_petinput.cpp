// SPDX-License-Identifier: GPL-3.0-or-later
// The input view over a cat: press, drag, lift, drop, menu and note drops, driven by synthetic
// events and a hand-moved clock.
#include "pet/panel/DeskPetPanel.h"
#include "pet/panel/PetInputView.h"
#include "platform/qt/QtScreens.h"
#include "support/Fakes.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMimeData>
#include <QtTest>

#include <cmath>

// Drives the input view with hand-made mouse, drop and accessibility events and checks the
// callbacks it makes and the panel frame it sets. Events are sent synchronously, so the callbacks
// for a press, move or release have run when the send returns; the fall of a dropped cat needs the
// event loop as well as the fake clock. Screen points have y going up, with the panel's bottom
// edge at y 0 at the start. The view proposes positions through `moved`, and the panel follows
// only where a test calls holdPet or a drop runs.
Q_DECLARE_METATYPE(PetInputView::Release::Kind)

namespace {

using Kind = PetInputView::Release::Kind;

// One call of `moved`, with the drag state copied so that later events cannot change what was
// recorded.
struct Move {
    Point origin;
    Point mouse;
    PetInputView::Drag drag;
};

// A view in a cat-sized panel standing on the floor at (100, 0), recording every callback.
struct InputRig {
    // Declared before the panel and so destroyed after it: the view in the panel was given a
    // pointer to this clock.
    FakeClock clock;
    DeskPetPanel panel{Size{356, 272}};
    PetInputView* view = nullptr;
    QList<bool> presses;
    QList<Move> moves;
    QList<PetInputView::Release> releases;
    QStringList propEvents;
    QList<Point> menus;

    // The callbacks capture `this`, so a rig must stay where it was built. They only record; a
    // test that needs the cat to hang or fall replaces `moved` or `released` with its own.
    InputRig()
    {
        view = new PetInputView(&clock);
        panel.setContent(view);
        panel.setFrame(Rect(100, 0, 356, 272));
        view->setGeometry(0, 0, 356, 272);
        view->pressed = [this](bool onProp) { presses.append(onProp); };
        view->moved = [this](Point origin, Point mouse, const PetInputView::Drag& drag) {
            moves.append({origin, mouse, drag});
        };
        view->released = [this](const PetInputView::Release& r) { releases.append(r); };
        view->propEvent = [this](const QString& type, Point) { propEvents.append(type); };
        view->showMenu = [this](Point p) { menus.append(p); };
    }

    // Turns a y-up screen point into Qt's global point and then into one relative to the panel's
    // current top left corner, so it stays right after the panel has moved. As in real Qt events,
    // a move names no button of its own but reports the held one, and a release reports none held.
    void send(QEvent::Type type, Point screen, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF global = QtScreens::coordinates().toQt(screen);
        const QPointF local = global - QPointF(panel.geometry().topLeft());
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : button,
                          buttons, modifiers);
        QCoreApplication::sendEvent(view, &event);
    }
    void press(Point p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, modifiers);
    }
    void move(Point p) { send(QEvent::MouseMove, p); }
    void release(Point p) { send(QEvent::MouseButtonRelease, p); }
};

// With the panel at (100, 0), this is 200 points from its left edge and 100 above its bottom, so
// 172 below its top.
const Point kPress{300, 100};

} // namespace

// Qt Test runs each slot ending in _data first, to fill the table for the slot of the same name.
// Every run builds its own rig or view, so rows and tests share no state.
class TestPetInput : public QObject {
    Q_OBJECT
private slots:
    void releaseKinds_data();
    void releaseKinds();
    void groundDragKeepsTheHeight();
    void dragPaths_data();
    void dragPaths();
    void velocityFilter_data();
    void velocityFilter();
    void liftedReleaseMovesOnceMore();
    void airtime_data();
    void airtime();
    void holdingNeverSinksBelowTheArea();
    void landingNeedsContactAndTheCurrentToken();
    void landingGraceEndsTheDrop();
    void liftDuringDropStartsFromItsTarget();
    void controlClickOnlyOpensTheMenu();
    void withoutWindow();
    void noteDrops_data();
    void noteDrops();
    void dropHandsOverTheUntrimmedText();
    void heldCursorIsBlank();
    void accessibilityActions();
};

void TestPetInput::releaseKinds_data()
{
    QTest::addColumn<Point>("offset");
    QTest::addColumn<bool>("onProp");
    QTest::addColumn<Kind>("kind");

    QTest::newRow("still") << Point{0, 0} << false << Kind::click;
    // Widgets get whole points: 4.47 pt and 4 pt stay clicks, 5 pt is a touch.
    QTest::newRow("4.47 pt diagonal is a click") << Point{2, 4} << false << Kind::click;
    QTest::newRow("4 pt is a click") << Point{0, 4} << false << Kind::click;
    QTest::newRow("5 pt is a touch") << Point{0, 5} << false << Kind::touch;
    QTest::newRow("5 pt diagonal is a touch") << Point{3, 4} << false << Kind::touch;
    // The lift starts between a rise of 24 and one of 25. Height alone is not enough: in the row
    // with 30 up and 31 sideways the sideways part is larger, and the cat stays on the ground.
    QTest::newRow("up 25, 10 sideways lifts") << Point{10, 25} << false << Kind::lifted;
    QTest::newRow("up 24 never lifts") << Point{0, 24} << false << Kind::touch;
    QTest::newRow("up 30, 31 sideways drags") << Point{31, 30} << false << Kind::movedOnGround;
    // The same 6 points to the right give a touch with a rise of 7 but a ground drag with a fall
    // of 20, so only upward travel holds the drag back.
    QTest::newRow("right 6 up 7 no drag") << Point{6, 7} << false << Kind::touch;
    QTest::newRow("right 6 down 20 drags") << Point{6, -20} << false << Kind::movedOnGround;
    QTest::newRow("left 5 drags") << Point{-5, 0} << false << Kind::movedOnGround;
    QTest::newRow("on a prop") << Point{40, 40} << true << Kind::prop;
}

void TestPetInput::releaseKinds()
{
    QFETCH(Point, offset);
    QFETCH(bool, onProp);
    QFETCH(Kind, kind);

    InputRig rig;
    rig.view->propHit = [onProp](Point) { return onProp; };
    rig.press(kPress);
    rig.clock.advance(0.02);
    // The "still" row sends no move at all, so its click comes from a bare press and release.
    if (offset != Point{0, 0})
        rig.move(kPress + offset);
    rig.release(kPress + offset);

    QCOMPARE(rig.presses, QList<bool>{onProp});
    QCOMPARE(rig.releases.size(), 1);
    QCOMPARE(rig.releases[0].kind, kind);
    if (kind == Kind::click) {
        // View coordinates, y from the top: the press was 100 pt above the panel's bottom.
        QVERIFY(rig.releases[0].point);
        // For the offset (2, 4) this is 272 - 104 = 168. A ground drag reports its release point
        // with y up instead.
        QCOMPARE(rig.releases[0].point->y, 272 - (100 + offset.y));
    }
    if (kind == Kind::prop)
        QCOMPARE(rig.propEvents, (QStringList{"pointerdown", "pointermove", "pointerup"}));
    else
        QVERIFY(rig.propEvents.isEmpty());
    // The rig's `released` starts no drop, so even a lifted release leaves no ground origin
    // behind. In airtime() the callback does start one, and the origin then stays as the drop's
    // target.
    QVERIFY(!rig.view->isPressingPet());
    QVERIFY(!rig.view->dragGroundOrigin());
}

void TestPetInput::groundDragKeepsTheHeight()
{
    InputRig rig;
    rig.press(kPress);
    rig.clock.advance(0.02);
    rig.move(kPress + Point{4, 0}); // not yet a drag
    QVERIFY(rig.moves.isEmpty());
    QVERIFY(rig.view->isPressingPet());
    rig.clock.advance(0.02);
    rig.move(kPress + Point{40, -15});
    QCOMPARE(rig.moves.size(), 1);
    // The 40 points sideways go into the origin, 100 + 40, while the 15 down appear only as
    // verticalOffset. The rig does not apply this origin, so the panel is still at x 100 on
    // release, and the point reported there is 340 - 100 = 240 across.
    QCOMPARE(rig.moves[0].origin, (Point{140, 0}));
    QCOMPARE(rig.moves[0].mouse, (kPress + Point{40, -15}));
    QCOMPARE(rig.moves[0].drag.kind, PetInputView::Drag::Kind::ground);
    QCOMPARE(rig.moves[0].drag.verticalOffset, -15.0);
    rig.release(kPress + Point{40, -15});
    QCOMPARE(rig.releases[0].kind, Kind::movedOnGround);
    // The release point in view coordinates, y up.
    QCOMPARE(*rig.releases[0].point, (Point{240, 85}));
}

void TestPetInput::dragPaths_data()
{
    // Pointer paths from the press in even steps of 30 ms, 15 steps per leg, as a hand or xdotool
    // moves it; a leg is the offset from the press where it ends.
    QTest::addColumn<QList<Point>>("legs");
    QTest::addColumn<Kind>("kind");

    // An upward pull lifts only while it rises more than it runs sideways since the last sideways
    // stretch: a diagonal at exactly 45 degrees never does, and stays on the ground however high the
    // pointer goes.
    QTest::newRow("45 degrees up-left slides") << QList<Point>{{-400, 400}} << Kind::movedOnGround;
    QTest::newRow("45 degrees up-right slides") << QList<Point>{{400, 400}} << Kind::movedOnGround;
    QTest::newRow("40 degrees slides") << QList<Point>{{-470, 400}} << Kind::movedOnGround;
    // 415 up against 400 sideways is just over 45 degrees, the nearest row on the lifting side of
    // the limit.
    QTest::newRow("46 degrees lifts") << QList<Point>{{-400, 415}} << Kind::lifted;
    QTest::newRow("60 degrees lifts") << QList<Point>{{-230, 400}} << Kind::lifted;
    QTest::newRow("down and sideways slides") << QList<Point>{{-300, -300}} << Kind::movedOnGround;
    QTest::newRow("sideways, then straight up lifts") << QList<Point>{{-200, 0}, {-200, 300}} << Kind::lifted;
    // The second leg alone rises 225 while running 130 sideways. Measured from the press it would
    // be 225 against 330 and never lift, so this row needs the count to start again after the
    // sideways stretch.
    QTest::newRow("sideways, then up at 60 degrees lifts")
        << QList<Point>{{-200, 0}, {-330, 225}} << Kind::lifted;
    QTest::newRow("sideways, then 45 degrees up slides")
        << QList<Point>{{-200, 0}, {-500, 300}} << Kind::movedOnGround;
}

void TestPetInput::dragPaths()
{
    QFETCH(QList<Point>, legs);
    QFETCH(Kind, kind);

    InputRig rig;
    rig.press(kPress);
    Point from{0, 0};
    for (const Point& to : legs) {
        // At i = 15 the factor is exactly 1, so a leg ends on its listed point and the next one
        // starts there without drift.
        for (int i = 1; i <= 15; ++i) {
            rig.clock.advance(0.03);
            rig.move(kPress + from + (to - from) * (i / 15.0));
        }
        from = to;
    }
    // While on the ground the cat keeps its height; once lifted it hangs under the pointer.
    const Move last = rig.moves.last();
    // Checked before the release, because releasing a lifted cat makes one more `moved` call.
    if (kind == Kind::lifted) {
        QCOMPARE(last.drag.kind, PetInputView::Drag::Kind::air);
        QCOMPARE(last.origin, (Point{100, 0} + from));
    } else {
        QCOMPARE(last.drag.kind, PetInputView::Drag::Kind::ground);
        // In the row that goes 400 left and 400 up, the origin is (-300, 0) and the whole climb of
        // 400 is in verticalOffset.
        QCOMPARE(last.origin, (Point{100 + from.x, 0}));
        QCOMPARE(last.drag.verticalOffset, from.y);
    }
    rig.release(kPress + from);
    QCOMPARE(rig.releases.size(), 1);
    QCOMPARE(rig.releases[0].kind, kind);
}

// The expected speed is the first step of an exponential filter that starts at zero with a time
// constant of 24 ms. One move of 6 points is enough to begin a ground drag and so to report a
// speed.
void TestPetInput::velocityFilter_data()
{
    QTest::addColumn<double>("dt");
    QTest::addColumn<double>("velocity");

    // Events closer than 1/120 s count as that far apart: the raw speed is 6 * 120 = 720, the
    // weight about 0.293, and the result about 211 points per second.
    const double fast = 1 - std::exp(-(1.0 / 120) / 0.024);
    // Here the weight uses a step limited to 0.05 s, while the raw speed divides by the real 0.2
    // s: 6 / 0.2 = 30, times about 0.875, gives about 26.3.
    const double slow = 1 - std::exp(-0.05 / 0.024);
    QTest::newRow("1 ms apart: dt is 1/120 s") << 0.001 << fast * 6 * 120;
    QTest::newRow("0.2 s apart") << 0.2 << slow * 6 / 0.2;
}

void TestPetInput::velocityFilter()
{
    QFETCH(double, dt);
    QFETCH(double, velocity);

    InputRig rig;
    rig.press(kPress);
    rig.clock.advance(dt);
    rig.move(kPress + Point{6, 0});
    QCOMPARE(rig.moves.size(), 1);
    QVERIFY(std::abs(rig.moves[0].drag.velocity.x - velocity) < 1e-9);
    QCOMPARE(rig.moves[0].drag.velocity.y, 0.0);
}

void TestPetInput::liftedReleaseMovesOnceMore()
{
    InputRig rig;
    rig.press(kPress);
    rig.clock.advance(0.02);
    rig.move(kPress + Point{0, 30});
    QCOMPARE(rig.moves.size(), 1);
    QCOMPARE(rig.moves[0].drag.kind, PetInputView::Drag::Kind::air);
    QCOMPARE(rig.moves[0].origin, (Point{100, 30}));
    // Once lifted, the press no longer counts as pressing the pet, but the place it was picked up
    // from is kept for the drop.
    QVERIFY(!rig.view->isPressingPet());
    QCOMPARE(rig.view->dragGroundOrigin(), (Point{100, 0})); // the pickup origin
    // The pointer has moved since the last move event, so the release itself must bring the cat to
    // (107, 33) before it reports the lift.
    rig.release(kPress + Point{7, 33});
    QCOMPARE(rig.moves.size(), 2);
    QCOMPARE(rig.moves[1].origin, (Point{107, 33}));
    QCOMPARE(rig.releases[0].kind, Kind::lifted);
}

void TestPetInput::airtime_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("airtime");

    // The fall time is sqrt(2 * height / 2250), kept between 0.21 and 0.82 s. A height of 2250
    // would give 1.41 s, 10 would give 0.09 s, and 100 stays within the limits at about 0.298 s.
    QTest::newRow("2250 pt: capped") << 2250.0 << 0.82;
    QTest::newRow("10 pt: floored") << 10.0 << 0.21;
    QTest::newRow("100 pt") << 100.0 << std::sqrt(2 * 100.0 / 2250);
}

void TestPetInput::airtime()
{
    QFETCH(double, height);
    QFETCH(double, airtime);

    InputRig rig;
    // Large enough that the area never limits the position, even with the cat 2250 points up.
    const Rect work(0, 0, 100000, 100000);
    // Unlike the rig's recorder, this one moves the panel, so the drop has a real height to fall
    // from.
    rig.view->moved = [&](Point, Point mouse, const PetInputView::Drag& drag) {
        if (drag.kind == PetInputView::Drag::Kind::air)
            rig.view->holdPet(mouse, drag.velocity, 1, work);
    };
    QJsonObject drop;
    // The drop starts inside the release callback, while the view still knows the pickup origin.
    rig.view->released = [&](const PetInputView::Release& r) {
        if (r.kind == Kind::lifted)
            drop = rig.view->dropToGround({});
    };
    rig.press(kPress);
    rig.clock.advance(0.02);
    rig.move(kPress + Point{0, 30});
    // Hang the cat `height` above its ground: the pointer holds it 54 pt below the top edge.
    const Point high{kPress.x, height + 272 - 54};
    // For a height of 100 the pointer goes to y 318, and the panel's bottom edge to 318 - 272 + 54
    // = 100.
    rig.move(high);
    QCOMPARE(rig.panel.frame().minY(), height);
    QCOMPARE(rig.view->dragGroundOrigin()->y, 0.0);
    rig.release(high);

    // The page gets the time in milliseconds, so a fall from 100 points is about 298.
    QVERIFY(std::abs(drop.value("airtime").toDouble() - airtime * 1000) < 1e-6);
    QCOMPARE(drop.value("height").toDouble(), height);
    QCOMPARE(drop.value("distance").toDouble(), height);
    QCOMPARE(drop.value("token").toInt(), 1);
    QVERIFY(rig.view->isReturning());
    // The target is straight below where the cat hangs: the panel's own x, with the y of the
    // pickup.
    QCOMPARE(rig.view->dragGroundOrigin(), (Point{rig.panel.frame().minX(), 0}));
}

void TestPetInput::holdingNeverSinksBelowTheArea()
{
    InputRig rig;
    const Rect work(0, 50, 1000, 800);
    rig.press(kPress);
    rig.move(kPress + Point{0, 30});
    // The pointer is low: the window stays on the area's floor and inside it sideways.
    const QJsonObject held = rig.view->holdPet({20, 60}, {3, 4}, 1, work);
    // Hanging from the pointer at y 60 would put the bottom edge at 60 - 218 = -158, so it is
    // raised to the floor at 50. The left edge stops at 0 in the same way.
    QCOMPARE(rig.panel.frame().origin, (Point{0, 50}));
    // x and y carry the speed passed in, not a position. The pointer is given relative to the
    // moved window, so its y is 60 - 50 = 10. The distance is 0 on the area's floor, although the
    // pickup was at y 0.
    QCOMPARE(held.value("x").toDouble(), 3.0);
    QCOMPARE(held.value("y").toDouble(), 4.0);
    QCOMPARE(held.value("pointerX").toDouble(), 20.0);
    QCOMPARE(held.value("pointerY").toDouble(), 10.0);
    QCOMPARE(held.value("distance").toDouble(), 0.0);
}

void TestPetInput::landingNeedsContactAndTheCurrentToken()
{
    InputRig rig;
    rig.press(kPress);
    rig.move(kPress + Point{0, 30});
    // Hangs the cat 100 points up, which makes the fall last about 0.298 s.
    rig.view->holdPet({kPress.x, 100 + 272 - 54}, {}, 1, Rect(0, 0, 100000, 100000));
    QList<int> contacts;
    const int token = rig.view->dropToGround([&](int t) { contacts.append(t); }).value("token").toInt();

    rig.view->finishLanding(token); // before contact: nothing
    QVERIFY(rig.view->isReturning());

    // Past the end of the fall. The view notices only when the event loop runs, which is why the
    // next check polls.
    rig.clock.advance(0.35);
    QTRY_COMPARE_WITH_TIMEOUT(contacts, QList<int>{token}, 5000);
    QCOMPARE(rig.panel.frame().minY(), 0.0);
    // A late answer that belongs to an earlier drop must not end the current one.
    rig.view->finishLanding(token - 1); // an older drop
    QVERIFY(rig.view->isReturning());
    rig.view->finishLanding(token);
    QVERIFY(!rig.view->isReturning());
    // Lets the event loop run a little longer, to show that contact is reported once per drop.
    QTest::qWait(50);
    QCOMPARE(contacts.size(), 1);
}

void TestPetInput::landingGraceEndsTheDrop()
{
    InputRig rig;
    rig.press(kPress);
    rig.move(kPress + Point{0, 30});
    rig.view->holdPet({kPress.x, 100 + 272 - 54}, {}, 1, Rect(0, 0, 100000, 100000));
    rig.view->dropToGround({});
    // One jump over the fall of about 0.298 s and some 1.2 s of waiting after it. finishLanding is
    // never called here, so the view has to end the drop by itself.
    rig.clock.advance(0.3 + 1.2);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.view->isReturning(), 5000);
    QCOMPARE(rig.panel.frame().minY(), 0.0);
}

void TestPetInput::liftDuringDropStartsFromItsTarget()
{
    InputRig rig;
    rig.press(kPress);
    rig.move(kPress + Point{0, 30});
    rig.view->holdPet({kPress.x, 100 + 272 - 54}, {}, 1, Rect(0, 0, 100000, 100000));
    // Set only after the cat has been lifted and hung by hand; the release below then starts the
    // drop from inside the callback.
    rig.view->released = [&](const PetInputView::Release&) { rig.view->dropToGround({}); };
    rig.release({kPress.x, 100 + 272 - 54});
    QVERIFY(rig.view->isReturning());
    const Point target = *rig.view->dragGroundOrigin();
    QCOMPARE(target.y, 0.0);

    // Caught in the air again: the lift starts from the drop's target and ends the drop.
    const Point again = rig.panel.frame().center();
    // The clock has not advanced since the release, so the cat is still in the air. Taking its
    // present height as the new ground would leave it hanging after the next drop.
    rig.press(again);
    rig.move(again + Point{0, 30});
    QVERIFY(!rig.view->isReturning());
    QCOMPARE(rig.view->dragGroundOrigin(), target);
}

void TestPetInput::controlClickOnlyOpensTheMenu()
{
    InputRig rig;
    rig.press(kPress, Qt::ControlModifier);
    // These two events carry no modifier, so it is the press with Control that keeps the view from
    // starting a drag, not a key still held.
    rig.move(kPress + Point{40, 0});
    rig.release(kPress + Point{40, 0});
    QCOMPARE(rig.menus, QList<Point>{kPress});
    QVERIFY(rig.presses.isEmpty());
    QVERIFY(rig.moves.isEmpty());
    QVERIFY(rig.releases.isEmpty());

    // The right button opens the menu on the press already; no release is sent.
    rig.send(QEvent::MouseButtonPress, kPress, Qt::RightButton);
    QCOMPARE(rig.menus.size(), 2);
    QVERIFY(rig.presses.isEmpty());
}

void TestPetInput::withoutWindow()
{
    FakeClock clock;
    PetInputView view(&clock);
    // With no panel around the view there is no window to move, and the empty object says so.
    QVERIFY(view.holdPet({10, 10}, {}, 1, Rect(0, 0, 100, 100)).isEmpty());
    // The pull from 40 to 70 cannot move anything, so all 30 points come back as blocked and the
    // speed passes through unchanged.
    const QJsonObject pull = view.groundPull(40, 70, 5);
    QCOMPARE(pull.value("travel").toDouble(), 0.0);
    QCOMPARE(pull.value("blocked").toDouble(), 30.0);
    QCOMPARE(pull.value("velocity").toDouble(), 5.0);
    // Only the token advances.
    QCOMPARE(view.dropToGround({}).value("token").toInt(), 1);
    QCOMPARE(view.dropToGround({}).value("token").toInt(), 2);
    QVERIFY(!view.isReturning());
    // The callback is set, so the refusal below comes from the lack of a window, not from a menu
    // nobody handles.
    view.showMenu = [](Point) {};
    QVERIFY(!view.accessibilityPerformShowMenu());
}

void TestPetInput::noteDrops_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asURL");
    QTest::addColumn<int>("offered"); // Qt::DropActions
    QTest::addColumn<int>("action");  // Qt::IgnoreAction when refused

    const int copyLink = Qt::CopyAction | Qt::LinkAction;
    // When both copy and link are offered, plain text is taken as a copy.
    QTest::newRow("text, copy") << "buy milk" << false << copyLink << int(Qt::CopyAction);
    QTest::newRow("plain text offered only as a link")
        << "buy milk" << false << int(Qt::LinkAction) << int(Qt::IgnoreAction);
    // The spaces and line break around the address do not stop it from counting as a link. The ftp
    // row below shows that the scheme decides as well.
    QTest::newRow("https text offered only as a link") << " https://example.com/a \n"
                                                       << false << int(Qt::LinkAction) << int(Qt::LinkAction);
    QTest::newRow("ftp text offered only as a link")
        << "ftp://example.com" << false << int(Qt::LinkAction) << int(Qt::IgnoreAction);
    QTest::newRow("a link") << "http://example.com" << true << int(Qt::LinkAction) << int(Qt::LinkAction);
    QTest::newRow("blank text") << " \n\t" << false << copyLink << int(Qt::IgnoreAction);
    QTest::newRow("move only") << "buy milk" << false << int(Qt::MoveAction) << int(Qt::IgnoreAction);
}

void TestPetInput::noteDrops()
{
    QFETCH(QString, text);
    QFETCH(bool, asURL);
    QFETCH(int, offered);
    QFETCH(int, action);

    FakeClock clock;
    PetInputView view(&clock);
    view.resize(356, 272);
    QMimeData data;
    if (asURL)
        data.setUrls({QUrl(text)});
    else
        data.setText(text);
    const auto enter = [&] {
        QDragEnterEvent event(QPoint(50, 50), Qt::DropActions(offered), &data, Qt::LeftButton,
                              Qt::NoModifier);
        // Clears the action and acceptance a new event may start with, so the result shows only
        // what the view set.
        event.setDropAction(Qt::IgnoreAction);
        event.ignore();
        QCoreApplication::sendEvent(&view, &event);
        return event.isAccepted() ? int(event.dropAction()) : int(Qt::IgnoreAction);
    };
    // Holds for every row, even those accepted below: without a receiver nothing can be dropped.
    QCOMPARE(enter(), int(Qt::IgnoreAction)); // no receiver yet
    view.allowNoteDrops([](const QString&) { return true; });
    QCOMPARE(enter(), action);
}

void TestPetInput::dropHandsOverTheUntrimmedText()
{
    FakeClock clock;
    PetInputView view(&clock);
    QStringList received;
    bool answer = false;
    view.allowNoteDrops([&](const QString& text) {
        received.append(text);
        return answer;
    });
    QMimeData data;
    data.setText(QStringLiteral("  water plants\n"));
    const auto drop = [&] {
        // Qt sends an enter event ahead of a drop, so the view gets the same order here.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
        return event.isAccepted();
    };
    // The receiver answers false this time, and its answer decides whether the drop counts as
    // accepted.
    QVERIFY(!drop());
    answer = true;
    QVERIFY(drop());
    // Two drops give two entries, so the enter events did not call the receiver. Spaces and line
    // break are kept, although a text of nothing but blanks is refused on entry.
    QCOMPARE(received, (QStringList{"  water plants\n", "  water plants\n"}));
}

void TestPetInput::heldCursorIsBlank()
{
    InputRig rig;
    // Qt sets this attribute when a widget gets a cursor of its own and clears it when that cursor
    // is removed.
    QVERIFY(!rig.view->testAttribute(Qt::WA_SetCursor));
    rig.view->showCursorHeld(true);
    QVERIFY(rig.view->isCursorHeld());
    QCOMPARE(rig.view->cursor().shape(), Qt::BitmapCursor);
    const QImage image = rig.view->cursor().pixmap().toImage();
    QCOMPARE(image.size(), QSize(16, 16));
    QCOMPARE(qAlpha(image.pixel(8, 8)), 0);
    QCOMPARE(rig.view->cursor().hotSpot(), QPoint(0, 0));
    // Holding twice is not counted: the single call with false below brings the normal cursor
    // back.
    rig.view->showCursorHeld(true);
    QCOMPARE(rig.view->cursor().shape(), Qt::BitmapCursor);
    rig.view->showCursorHeld(false);
    QVERIFY(!rig.view->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(rig.view->cursor().shape(), Qt::ArrowCursor);
}

void TestPetInput::accessibilityActions()
{
    InputRig rig;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(rig.view);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Button);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));

    // Stands for a whole click: a press off any prop, then a release without a point, since no
    // pointer was involved.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(rig.presses, QList<bool>{false});
    QCOMPARE(rig.releases.size(), 1);
    QCOMPARE(rig.releases[0].kind, Kind::click);
    QVERIFY(!rig.releases[0].point);

    actions->doAction(QAccessibleActionInterface::showMenuAction());
    // With no pointer position to use, the menu opens at the panel's centre in screen coordinates,
    // (278, 136) here.
    QCOMPARE(rig.menus, QList<Point>{rig.panel.frame().center()});

    // Without anyone to receive the click, the press must report that it did nothing.
    rig.view->released = nullptr;
    QVERIFY(!rig.view->accessibilityPerformPress());
}

// No web engine is used here, so nothing has to happen before the application object is created
// and the standard main will do.
QTEST_MAIN(TestPetInput)
#include "tst_petinput.moc"
