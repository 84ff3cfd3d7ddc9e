// SPDX-License-Identifier: GPL-3.0-or-later
// Toys and pointer play over the fake page: strokes on the cat, the toy cursor's aim, clicks near the cat,
// bringing toys out of the menus and putting them away.
#include "platform/qt/Panel.h"
#include "support/ControllerRig.h"

#include <QJsonArray>
#include <QtTest>

// Moves a pointer, clicks and picks toys on a started controller, then reads what reached the fake
// page. Most tests go through startReady, which fixes the panel's frame, reports the cat's areas
// and empties the record, so later payloads come from the action under test. Points are local to
// the panel with y upward, while the page counts y downward, which is why expected values use 272
// - y. A null payload is the page's signal that a stroke, cursor toy, toy or keyboard has ended,
// and several tests check that it is sent only once.
class TestToyPlay : public QObject {
    Q_OBJECT
private slots:
    void nearPet_data();
    void nearPet();
    void strokes();
    void noStroke_data();
    void noStroke();
    void toyCursorAims();
    void mouseClicks_data();
    void mouseClicks();
    void globalClickReachesThePage();
    void pickToy_data();
    void pickToy();
    void clearToy();
};

namespace {

// Tests add this origin to a local point to get the screen point, and its height 272 is the one
// used to flip y for the page.
const Rect petFrame(800, 100, 356, 272);
// Each area is a centre followed by its half width and half height: the head around (178, 150),
// the body around (178, 80). The body therefore covers x 88 to 268.
const QList<QList<double>> catAreas{{178, 150, 60, 50}, {178, 80, 90, 45}};
// Within the body and below the head, whose lower end is at 150 - 50 = 100.
const Point onBody{178, 70};

QJsonArray areasJson(const QList<QList<double>>& areas)
{
    QJsonArray list;
    for (const QList<double>& area : areas)
        list.append(QJsonArray{area[0], area[1], area[2], area[3]});
    return list;
}

// Brings the cat to a known place. The areas can only be posted once the page is ready, and the
// record is cleared last so that messages caused by the setup itself are not counted by the tests.
MewlinController& startReady(ControllerRig& rig, const QString& cursor = QStringLiteral("system"))
{
    MewlinController& c = rig.start();
    rig.ready();
    c.primaryCat().panel()->setFrame(petFrame);
    rig.web()->post({{"type", "frame"}, {"hit", areasJson(catAreas)}});
    // A panel that ignores the mouse gets no strokes, as a row of the stroke test shows, so the
    // flag is turned off here.
    c.primaryCat().panel()->setIgnoresMouseEvents(false);
    DeskAppearance look = c.records().appearance();
    look.cursor = cursor;
    c.records().setAppearance(look);
    rig.web()->scripts.clear();
    return c;
}

// Sends one pointer position as both a panel point and a screen point, which must describe the
// same place. The time comes from the rig's clock, so a test has to advance it to get past the
// throttle.
void play(ControllerRig& rig, MewlinController& c, Point local, bool onHead = false)
{
    c.toys().updatePointerPlay(local, petFrame.origin + local, rig.clock.uptime(), true, onHead);
}

} // namespace

void TestToyPlay::nearPet_data()
{
    QTest::addColumn<Point>("local");
    QTest::addColumn<double>("percent");
    QTest::addColumn<bool>("near");

    // The body reaches 90 to each side of x 178: with 57 of padding, to 178 ± 147.
    QTest::newRow("on the body") << onBody << 100.0 << true;
    QTest::newRow("56 beside the body") << Point{178 + 146, 80} << 100.0 << true;
    QTest::newRow("58 beside the body") << Point{178 + 148, 80} << 100.0 << false;
    // The head ends at 150 + 50 = 200, and 57 of padding reaches 257: 256 is near, and 258 in the
    // next row is not.
    QTest::newRow("above the head within 57") << Point{178, 150 + 106} << 100.0 << true;
    QTest::newRow("above the head beyond 57") << Point{178, 150 + 108} << 100.0 << false;
    // The padding grows with the scale: 200 - 90 = 110 lies within 2 × 57 = 114, though it would
    // be far outside at 100 percent.
    QTest::newRow("scale 2: 110 beside the body") << Point{178 + 200, 80} << 200.0 << true;
}

void TestToyPlay::nearPet()
{
    QFETCH(Point, local);
    QFETCH(double, percent);
    QFETCH(bool, near);
    ControllerRig rig;
    MewlinController& c = startReady(rig);
    // Preferences are read as a copy and written back whole, so the other settings stay as they
    // were.
    DeskPreferences preferences = c.records().preferences();
    preferences.scalePercent = percent;
    c.records().setPreferences(preferences);
    QCOMPARE(c.toys().nearPet(local), near);
}

void TestToyPlay::strokes()
{
    ControllerRig rig;
    MewlinController& c = startReady(rig);
    play(rig, c, onBody);
    QCOMPARE(rig.web()->payloads(QStringLiteral("stroke")),
             (QList<QJsonValue>{
                 // The point's y of 70 becomes 272 - 70 = 202 for the page.
                 QJsonObject{{"x", onBody.x}, {"y", 272 - onBody.y}, {"moved", true}, {"head", false}}}));
    // Throttled: nothing within a thirty-second of a second.
    rig.clock.advance(0.01);
    play(rig, c, onBody + Point{5, 0});
    QCOMPARE(rig.web()->payloads(QStringLiteral("stroke")).size(), 1);
    // Now 0.06 seconds have passed since the stroke that was sent, so the same point goes through,
    // this time marked as on the head.
    rig.clock.advance(0.05);
    play(rig, c, onBody + Point{5, 0}, true);
    QCOMPARE(rig.web()->payloads(QStringLiteral("stroke")).last().toObject().value("head"), QJsonValue(true));
    rig.web()->scripts.clear();

    // Off the cat: one null, then nothing.
    rig.clock.advance(0.05);
    play(rig, c, {330, 230});
    // The clock moves on between the two calls, so the missing second null is not the throttle's
    // doing: the end of a stroke is reported once.
    rig.clock.advance(0.05);
    play(rig, c, {330, 230});
    QCOMPARE(rig.web()->payloads(QStringLiteral("stroke")), (QList<QJsonValue>{QJsonValue::Null}));
}

// Each row changes one condition from the free case. The brush is a cursor that still strokes,
// while a toy cursor such as the feather replaces stroking with its own play.
void TestToyPlay::noStroke_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("stroked");

    QTest::newRow("free") << "" << true;
    QTest::newRow("the grooming brush") << "brush" << true;
    QTest::newRow("a desk keyboard out") << "keyboard" << false;
    QTest::newRow("a button held off the cat") << "cannotTouch" << false;
    QTest::newRow("click-through") << "clickThrough" << false;
    QTest::newRow("panel ignores the mouse") << "ignores" << false;
    QTest::newRow("a toy cursor") << "feather" << false;
    QTest::newRow("a menu open") << "menu" << false;
}

void TestToyPlay::noStroke()
{
    QFETCH(QString, state);
    QFETCH(bool, stroked);
    ControllerRig rig;
    // The cursor is part of the appearance and has to be chosen during the setup; the other states
    // are applied afterwards.
    MewlinController& c = startReady(rig, state == u"brush"     ? QStringLiteral("brush")
                                          : state == u"feather" ? QStringLiteral("feather")
                                                                : QStringLiteral("system"));
    if (state == u"keyboard")
        c.keyboard().pickKeyboard(DeskKeyboardSkin::amber);
    else if (state == u"clickThrough")
        c.mainCat().switches().toggleClickThrough();
    else if (state == u"ignores")
        c.primaryCat().panel()->setIgnoresMouseEvents(true);
    else if (state == u"menu")
        c.menus().setStatusMenuOpen(true);
    // Called directly and not through play, because the fourth argument, which says whether the
    // cat may be touched, has to be false in one row.
    c.toys().updatePointerPlay(onBody, petFrame.origin + onBody, rig.clock.uptime(), state != u"cannotTouch",
                               false);
    QCOMPARE(rig.web()->calls().contains(QStringLiteral("stroke")), stroked);
}

void TestToyPlay::toyCursorAims()
{
    ControllerRig rig;
    MewlinController& c = startReady(rig, QStringLiteral("feather"));
    // The head is centred on (178, 150) with a half width of 60, so this is 90 / 60 = 1.5 half
    // widths out, and the expected aimX of 1 shows that the aim is capped.
    const Point beside{178 + 90, 150}; // level with the head, 90 to its right
    play(rig, c, beside);
    QCOMPARE(
        rig.web()->payloads(QStringLiteral("cursorToy")),
        (QList<QJsonValue>{QJsonObject{{"x", beside.x}, {"y", 272 - beside.y}, {"aimX", 1}, {"aimY", 0}}}));
    // Held still, and moved less than 0.6 points: nothing more.
    play(rig, c, beside);
    // The clock does not advance in this test, so distance decides whether a new position is sent.
    play(rig, c, beside + Point{0.5, 0});
    QCOMPARE(rig.web()->payloads(QStringLiteral("cursorToy")).size(), 1);
    // 0.625 points is just past the 0.6 limit. The aim is measured in half heights of the head,
    // hence -0.625 / 50 = -0.0125, negative because the pointer is below the head's centre.
    play(rig, c, beside + Point{0, -0.625});
    QCOMPARE(rig.web()->payloads(QStringLiteral("cursorToy")).size(), 2);
    QCOMPARE(rig.web()->payloads(QStringLiteral("cursorToy")).last().toObject().value("aimY").toDouble(),
             -0.625 / 50);
    // Away from the cat: one null.
    rig.web()->scripts.clear();
    play(rig, c, {20, 260});
    // Repeated at the same place to show that leaving is reported once and not on each move.
    play(rig, c, {20, 260});
    QCOMPARE(rig.web()->payloads(QStringLiteral("cursorToy")), (QList<QJsonValue>{QJsonValue::Null}));
    QVERIFY(!rig.web()->calls().contains(QStringLiteral("stroke")));
}

// The sideways limit is the body's 90 plus 57 of padding: 140 from the centre passes and 150 does
// not. The later rows use points near the cat, so it is the state that blocks them, or onPet that
// lets one through.
void TestToyPlay::mouseClicks_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<Point>("local");
    QTest::addColumn<bool>("onPet");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("passed");

    QTest::newRow("right click near the cat") << 1 << Point{178 + 140, 80} << false << "" << true;
    QTest::newRow("left click on the cat") << 0 << onBody << false << "" << true;
    QTest::newRow("right click far") << 1 << Point{178 + 150, 80} << false << "" << false;
    QTest::newRow("on the desktop far away") << 1 << Point{-600, 500} << false << "" << false;
    QTest::newRow("in the keyboard area") << 0 << Point{178 + 140, 20} << false << "keyboardArea" << false;
    // The same point as in the row above is let through when the click is known to be on the cat,
    // so onPet overrides the keyboard area.
    QTest::newRow("on the cat's own menu, in the keyboard area")
        << 1 << Point{178 + 140, 20} << true << "keyboardArea" << true;
    QTest::newRow("while dragged") << 0 << onBody << false << "interacting" << false;
    QTest::newRow("a toy out") << 0 << onBody << false << "toy" << false;
    QTest::newRow("asleep") << 0 << onBody << false << "asleep" << false;
}

void TestToyPlay::mouseClicks()
{
    QFETCH(int, button);
    QFETCH(Point, local);
    QFETCH(bool, onPet);
    QFETCH(QString, state);
    QFETCH(bool, passed);
    ControllerRig rig;
    MewlinController& c = startReady(rig);
    if (state == u"keyboardArea") {
        c.keyboard().pickKeyboard(DeskKeyboardSkin::amber);
        // Picking the keyboard is not enough; its area is known only once the page reports it in a
        // frame message.
        rig.web()->post(
            {{"type", "frame"}, {"hit", areasJson(catAreas)}, {"keyboard", QJsonArray{0, 0, 356, 40}}});
        QVERIFY(c.mainCat().keyboardArea());
        // Guards the row's meaning: if the point lay outside the area, the click would be judged
        // by distance alone and the row would test something else.
        QVERIFY(c.mainCat().keyboardArea()->contains(local));
    } else if (state == u"interacting") {
        c.primaryCat().input()->pressed(true);
    } else if (state == u"toy") {
        c.toys().pickToy(DeskToy::yarn);
    } else if (state == u"asleep") {
        rig.nap(CatNap::Stage::asleep());
    }
    // Bringing out a keyboard or toy sends messages of its own, which must not mix with the
    // click's.
    rig.web()->scripts.clear();
    // A keyboard or toy out sizes the panel anew: `local` stays in the panel's points.
    c.toys().playMouseClick(button, c.primaryCat().panel()->frame().origin + local, onPet);
    const QList<QJsonValue> sent = rig.web()->payloads(QStringLiteral("mousePlay"));
    // The page receives the bare button number, 0 for left and 1 for right, or nothing at all.
    QCOMPARE(sent, passed ? QList<QJsonValue>{button} : QList<QJsonValue>{});
}

// The global mouse-down monitor: the hunt reset first, then the click; a pen's click is no mouse click.
void TestToyPlay::globalClickReachesThePage()
{
    ControllerRig rig;
    MewlinController& c = startReady(rig);
    // Gives the hunt something to reset, so that the null point expected below has a cause.
    c.cursorHunt().huntCursor({178 + 140, 80}, false, QStringLiteral("side"));
    rig.web()->scripts.clear();
    rig.globalInput.click(GlobalMouseDown{1, petFrame.origin + Point{178 + 140, 80}, false});
    // The whole list is compared, so both the order and the absence of further calls are checked.
    const QStringList expected{"cursorHuntPoint", "mousePlay"};
    QCOMPARE(rig.web()->calls(), expected);
    QCOMPARE(rig.web()->payloads(QStringLiteral("cursorHuntPoint")), (QList<QJsonValue>{QJsonValue::Null}));
    rig.web()->scripts.clear();
    // The pen's click is dropped only as far as the tablet is followed, so that setting is
    // confirmed before the click is sent.
    QVERIFY(c.tabletPen().followsTablet());
    rig.globalInput.click(GlobalMouseDown{0, petFrame.origin + onBody, true});
    QVERIFY(!rig.web()->calls().contains(QStringLiteral("mousePlay")));
}

// Toy names must match exactly, including case, and must be text. A refused row expects that
// nothing changes: no toy, no message and the same frame.
void TestToyPlay::pickToy_data()
{
    QTest::addColumn<QVariant>("item"); // what the status menu's item represents
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("toy"); // empty: none comes out

    QTest::newRow("yarn") << QVariant(QStringLiteral("yarn")) << ""
                          << "yarn";
    QTest::newRow("a keyboard is put away") << QVariant(QStringLiteral("laser")) << "keyboard"
                                            << "laser";
    QTest::newRow("a hidden, sleeping cat comes out awake")
        << QVariant(QStringLiteral("fish")) << "hiddenAsleep"
        << "fish";
    QTest::newRow("no toy of that name") << QVariant(QStringLiteral("ball")) << ""
                                         << "";
    QTest::newRow("a name of another case") << QVariant(QStringLiteral("Yarn")) << ""
                                            << "";
    QTest::newRow("a number") << QVariant(3) << ""
                              << "";
    QTest::newRow("page not ready") << QVariant(QStringLiteral("bell")) << "notReady"
                                    << "";
}

void TestToyPlay::pickToy()
{
    QFETCH(QVariant, item);
    QFETCH(QString, state);
    QFETCH(QString, toy);
    ControllerRig rig;
    MewlinController& c = rig.start();
    // The setup is done by hand here and not through startReady, because one row needs a page that
    // never reported ready.
    if (state != u"notReady") {
        rig.ready();
        c.primaryCat().panel()->setFrame(petFrame);
    }
    if (state == u"keyboard") {
        c.keyboard().pickKeyboard(DeskKeyboardSkin::amber);
    } else if (state == u"hiddenAsleep") {
        // The cat is hidden first and then put to sleep, so that picking a toy has to undo both.
        c.visibility().setHidden(true);
        c.visibility().updateVisibility();
        rig.nap(CatNap::Stage::asleep());
    }
    rig.web()->scripts.clear();
    // Taken after the row's state is set up, so the height is compared with a panel that may
    // already hold a keyboard.
    const Rect before = c.primaryCat().panel()->frame();

    // As the menus' views send it.
    if (const auto command = petMenuCommand(QStringLiteral("toy"), item))
        c.menus().perform(*command, {});
    if (toy.isEmpty()) {
        QVERIFY(!c.toys().activeToy());
        QVERIFY(!rig.web()->calls().contains(QStringLiteral("toy")));
        QCOMPARE(c.primaryCat().panel()->frame(), before);
        return;
    }
    QCOMPARE(rawValue(*c.toys().activeToy()), toy);
    QCOMPARE(rig.web()->payloads(QStringLiteral("toy")), (QList<QJsonValue>{toy}));
    QVERIFY(!c.keyboard().activeKeyboard());
    // Putting the keyboard away has to reach the page as a single null, besides clearing the
    // active keyboard on the controller's side.
    if (state == u"keyboard")
        QCOMPARE(rig.web()->payloads(QStringLiteral("keyboard")), (QList<QJsonValue>{QJsonValue::Null}));
    QVERIFY(c.mainCatState().nap().isAwake());
    QVERIFY(!c.visibility().hidden());
    // The panel takes its toy height, the bottom kept.
    QVERIFY(c.primaryCat().panel()->frame().height() > before.height());
    QCOMPARE(c.primaryCat().panel()->frame().minY(), before.minY());
}

// Clearing a toy has to undo all that the toy brought along: its areas, its sound, the taller
// panel and the pause in walking. Each is set up or recorded first, so that the checks after the
// call can fail.
void TestToyPlay::clearToy()
{
    ControllerRig rig;
    MewlinController& c = startReady(rig);
    c.toys().pickToy(DeskToy::mouse);
    // The page reports where the toy lies in the same frame message as the cat's areas. Without
    // this the later check for empty toy areas would pass from the start.
    rig.web()->post(
        {{"type", "frame"}, {"hit", areasJson(catAreas)}, {"toys", QJsonArray{QJsonArray{300, 30, 12, 12}}}});
    QVERIFY(!c.primaryCat().toyAreas().isEmpty());
    rig.web()->post({{"type", "sound"}, {"name", "chew"}, {"volume", 0.4}});
    QVERIFY(!rig.sounds.players.isEmpty());
    // Sounds are played by the rig's fake players; the last one belongs to the message just posted
    // and is kept so its state can be read after the toy is gone.
    FakeSoundPlayer* chew = rig.sounds.players.last();
    QVERIFY(chew->isPlaying());
    const Rect toyFrame = c.primaryCat().panel()->frame();
    rig.web()->scripts.clear();

    c.toys().clearToy();
    QVERIFY(!c.toys().activeToy());
    QVERIFY(!chew->isPlaying());
    QVERIFY(c.primaryCat().toyAreas().isEmpty());
    QCOMPARE(rig.web()->payloads(QStringLiteral("toy")), (QList<QJsonValue>{QJsonValue::Null}));
    QVERIFY(c.primaryCat().panel()->frame().height() < toyFrame.height());
    // The next walk is stored as a moment of uptime, so the present uptime is subtracted. The
    // delay is a range, so the test accepts 55 to 95 seconds and prints the value if it falls
    // outside.
    const double walkIn = c.mainCatState().nextWalk() - rig.clock.uptime();
    QVERIFY2(walkIn >= 55 && walkIn <= 95, qPrintable(QString::number(walkIn)));

    // Nothing out: nothing happens.
    rig.web()->scripts.clear();
    c.toys().clearToy();
    QVERIFY(rig.web()->calls().isEmpty());
}

QTEST_MAIN(TestToyPlay)
#include "tst_toyplay.moc"
