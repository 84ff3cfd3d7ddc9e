// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor hunt: the shake detector, when the system cursor may be hunted, the catch and its grip, the
// jump viewport and the walk home, driven through the page's messages on a fake page.
#include "activities/model/DeskMouseHunt.h"
#include "platform/qt/Panel.h"
#include "support/ControllerRig.h"

#include <QJsonArray>
#include <QtTest>

#include <cmath>

// Drives the hunt mostly from outside: a ControllerRig starts the controller on fakes, a test
// posts the page's messages, and the scripts sent back to the page are read as the answer. The
// shake detector and cursorJumpBounds need no controller and are called directly. Rows come from
// the _data functions, and startReady gives the controller tests one common state from which a row
// then departs. Scripts are cleared between the preparation and the message under test, so an
// earlier reply cannot pass for the new one. Time, pointer, buttons and screens are values on the
// rig that a test changes by hand.
class TestCursorHunt : public QObject {
    Q_OBJECT
private slots:
    void shake_data();
    void shake();
    void canHuntSystemCursor_data();
    void canHuntSystemCursor();
    void claimCatch_data();
    void claimCatch();
    void gripLetsGo_data();
    void gripLetsGo();
    void cursorJumpBounds_data();
    void cursorJumpBounds();
    void jumpViewport_data();
    void jumpViewport();
    void goHome_data();
    void goHome();
};

namespace {

// The panel 356 × 272 at (800, 100) on a 1920 × 1050 visible frame; head and body in panel points.
const Rect petFrame(800, 100, 356, 272);
// Beside the cat, inside the panel: the "side" zone within reach, where a third area (a raised paw) makes
// the panel take the mouse.
const Point besideLocal{300, 100};
// The first number, 178, is half the panel's width of 356; jumpViewport follows it to see that the
// areas shift when the panel's left edge moves.
const QList<QList<double>> catAreas{{178, 150, 60, 50}, {178, 80, 90, 45}, {300, 100, 20, 20}};

QJsonArray areasJson(const QList<QList<double>>& areas)
{
    QJsonArray list;
    for (const QList<double>& area : areas)
        list.append(QJsonArray{area[0], area[1], area[2], area[3]});
    return list;
}

// Order matters here: the page is made ready before its areas are posted, and the frame is set
// before the pointer is placed relative to it. Clearing the scripts comes last, so what start-up
// sent is not taken for an answer.
MewlinController& startReady(ControllerRig& rig, const Rect& frame = petFrame)
{
    MewlinController& c = rig.start();
    rig.ready();
    c.primaryCat().panel()->setFrame(frame);
    rig.web()->post({{"type", "frame"}, {"hit", areasJson(catAreas)}});
    c.primaryCat().panel()->setIgnoresMouseEvents(false);
    // Computed from the frame passed in, so the pointer is inside the panel wherever a row puts
    // it. With petFrame it is at (1100, 200) on the screen.
    rig.screens.pointer = frame.origin + besideLocal;
    rig.web()->scripts.clear();
    return c;
}

// The hunt step has sent the pointer beside the cat, replaceable.
void huntBeside(MewlinController& c)
{
    c.cursorHunt().huntCursor(besideLocal, true, QStringLiteral("side"));
}

// An empty result means that the page was sent nothing under this name, which the tests must tell
// apart from a reply that says no.
std::optional<QJsonValue> lastPayload(const FakeWebView* web, const QString& name)
{
    const QList<QJsonValue> values = web->payloads(name);
    if (values.isEmpty())
        return std::nullopt;
    return values.last();
}

// The page's position of the real pointer.
Point pagePoint(const ControllerRig& rig, const Rect& frame = petFrame)
{
    // Screen y grows upwards and page y grows down from the panel's top edge, so y is flipped. For
    // the pointer at (1100, 200) and petFrame, whose top is 100 + 272 = 372, the page position is
    // (1100 - 800, 372 - 200) = (300, 172).
    return {rig.screens.pointer.x - frame.minX(), frame.maxY() - rig.screens.pointer.y};
}

} // namespace

// --- The shake detector on the injected clock

void TestCursorHunt::shake_data()
{
    QTest::addColumn<QList<double>>("xs");    // pointer x of each sample (y stays)
    QTest::addColumn<QList<double>>("times"); // uptime of each sample
    QTest::addColumn<QList<bool>>("hunting"); // the answer to each sample

    const double dt = 1.0 / 30;
    // At 30 samples a second the second term, 540 / 30, wins over 14. The lower bound of 14 would
    // count only for samples closer together than about 0.026 s.
    const double step = std::max(14.0, 540 * dt); // 18 points
    QList<double> steadyX, steadyT;
    QList<bool> never;
    // Each sample moves 33.3 points, well over the 18 of one step, but in one direction
    // throughout: speed without a reversal must not start a hunt.
    for (int i = 0; i < 12; ++i) {
        steadyX << 1000 - i * 1000 * dt;
        steadyT << 10 + i * dt;
        never << false;
    }
    QTest::newRow("steady 1000 pt/s never hunts") << steadyX << steadyT << never;

    // left, right, left: two reversals within 0.4 s hunt until the second + 0.8 s
    const QList<double> shakeX{500, 500 - step, 500, 500 - step};
    const QList<double> shakeT{10, 10 + dt, 10 + 2 * dt, 10 + 3 * dt};
    // The positions 500, 482, 500, 482 turn at the third and the fourth sample, so the first true
    // is the answer at 10.1 s. The two samples added after that do not move and show that the hunt
    // goes on without more shaking.
    QTest::newRow("left, right, left hunts") << (shakeX + QList<double>{500 - step, 500 - step})
                                             << (shakeT + QList<double>{10 + 3 * dt + 0.1, 10 + 3 * dt + 0.2})
                                             << QList<bool>{false, false, false, true, true, true};
    // The still samples are 0.1 s apart, shorter than the gap that resets the detector in a later
    // row. The last one falls 0.8 s after the second reversal and is already false, so the end
    // itself is no longer part of the hunt.
    QTest::newRow("hunting ends 0.8 s after the second reversal")
        << (shakeX + QList<double>{500 - step, 500 - step, 500 - step, 500 - step, 500 - step, 500 - step,
                                   500 - step, 500 - step})
        << (shakeT + QList<double>{10 + 3 * dt + 0.1, 10 + 3 * dt + 0.2, 10 + 3 * dt + 0.3, 10 + 3 * dt + 0.4,
                                   10 + 3 * dt + 0.5, 10 + 3 * dt + 0.6, 10 + 3 * dt + 0.7,
                                   10 + 3 * dt + 0.8})
        << QList<bool>{false, false, false, true, true, true, true, true, true, true, true, false};
    // Moves of 13 points, with the same timing and the same turns as the row that hunts; only the
    // distance is too small.
    QTest::newRow("short moves are no shake")
        << QList<double>{500, 487, 500, 487} << shakeT << QList<bool>{false, false, false, false};
    // The same positions as in the row that hunts, but the third sample comes 0.13 s after the
    // second. What was gathered before the gap is dropped, and the moves left over are too few for
    // two reversals.
    QTest::newRow("a 0.13 s gap resets")
        << QList<double>{500, 500 - step, 500, 500 - step}
        << QList<double>{10, 10 + dt, 10 + dt + 0.13, 10 + 0.2} << QList<bool>{false, false, false, false};
    {
        // Two more reversals right after the hunt starts carry it past 0.8 s from the start.
        const double t = 10 + 3 * dt;
        QList<double> x = shakeX + QList<double>{500, 500 - step};
        QList<double> at = shakeT + QList<double>{t + dt, t + 2 * dt};
        QList<bool> answers{false, false, false, true, true, true};
        // The last reversal is at t + 0.067 s. Sample 7 comes 0.77 s after it and 0.837 s after
        // the hunt began, so it is true only because the end was moved; sample 8, at 0.88 s after
        // the last reversal, is false.
        for (int k = 1; k <= 8; ++k) {
            x << 500 - step;
            at << t + 2 * dt + 0.11 * k;
            answers << (k <= 7);
        }
        QTest::newRow("a reversal while hunting extends it") << x << at << answers;
    }
    {
        // A first reversal, a pause, then a second pair: the turns are 0.5 s apart.
        QList<double> x{500, 500 - step, 500};
        QList<double> at{10, 10 + dt, 10 + 2 * dt};
        // The pause is made of still samples 0.11 s apart, so that no single gap is long enough to
        // reset the detector. They run from the first reversal at 10.067 s to 10.507 s, and the
        // next move to the left comes at 10.54 s, 0.47 s after that reversal.
        for (int k = 1; k <= 4; ++k) {
            x << 500;
            at << 10 + 2 * dt + 0.11 * k;
        }
        x << 500 - step << 500;
        at << at.last() + dt << at.last() + 2 * dt;
        QTest::newRow("reversals 0.5 s apart do not hunt") << x << at << QList<bool>(x.size(), false);
    }
}

void TestCursorHunt::shake()
{
    QFETCH(QList<double>, xs);
    QFETCH(QList<double>, times);
    QFETCH(QList<bool>, hunting);
    QCOMPARE(xs.size(), times.size());
    // One detector takes the whole row in order, since an answer depends on the samples before it;
    // a new one for each row keeps rows from affecting each other.
    DeskMouseHunt hunt;
    QList<bool> answers;
    for (int i = 0; i < xs.size(); ++i)
        answers << hunt.update(Point{xs[i], 300}, times[i]);
    QCOMPARE(answers, hunting);
}

// --- When the system cursor may be hunted

void TestCursorHunt::canHuntSystemCursor_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("expected");

    // The state that startReady leaves. Each later row changes one condition from here, so a false
    // answer can be traced to that condition.
    QTest::newRow("free") << "" << true;
    QTest::newRow("hat areas") << "hat" << false;
    QTest::newRow("a toy out") << "toy" << false;
    QTest::newRow("asleep") << "asleep" << false;
    QTest::newRow("status menu") << "menu" << false;
    QTest::newRow("pressed") << "interacting" << false;
    QTest::newRow("click-through") << "clickThrough" << false;
    QTest::newRow("desk keyboard") << "keyboard" << false;
    QTest::newRow("toy cursor look") << "feather" << false;
    QTest::newRow("button held") << "button" << false;
    QTest::newRow("secure input") << "secure" << false;
    QTest::newRow("walking") << "walk" << false;
    QTest::newRow("hidden") << "hidden" << false;
}

void TestCursorHunt::canHuntSystemCursor()
{
    QFETCH(QString, state);
    QFETCH(bool, expected);
    ControllerRig rig;
    MewlinController& c = startReady(rig);
    if (state == u"feather") {
        DeskAppearance look = c.records().appearance();
        look.cursor = QStringLiteral("feather");
        c.records().setAppearance(look);
    } else if (state == u"hat")
        rig.web()->post({{"type", "frame"},
                         {"hit", areasJson(catAreas)},
                         {"hats", QJsonArray{QJsonArray{10, 10, 5, 5}}}});
    else if (state == u"toy")
        c.toys().pickToy(DeskToy::bell);
    else if (state == u"asleep")
        rig.nap(CatNap::Stage::asleep());
    else if (state == u"menu")
        c.menus().setStatusMenuOpen(true);
    else if (state == u"interacting")
        c.primaryCat().input()->pressed(true);
    else if (state == u"clickThrough")
        c.mainCat().switches().toggleClickThrough();
    else if (state == u"keyboard")
        c.keyboard().pickKeyboard(DeskKeyboardSkin::amber);
    else if (state == u"button")
        rig.globalInput.buttons = 1;
    else if (state == u"secure")
        rig.secureInput.on = true;
    else if (state == u"walk")
        c.mainCatState().beginWalk(QStringLiteral("walk"), {}, {});
    else if (state == u"hidden") {
        c.visibility().setHidden(true);
        c.visibility().updateVisibility();
    }
    QCOMPARE(c.cursorHunt().canHuntSystemCursor(), expected);
}

// --- The catch

void TestCursorHunt::claimCatch_data()
{
    QTest::addColumn<QJsonObject>("body"); // "x", "y" as offsets from the real pointer's page position
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("reply"); // -1 none, 0 rejected, 1 accepted

    // A row gives offsets and not positions because the pointer's page position is known only once
    // the rig is running; claimCatch adds the two.
    const auto at = [](double dx, double dy, QJsonValue token = 3) {
        return QJsonObject{{"type", "cursorHuntCatch"}, {"token", token}, {"x", dx}, {"y", dy}};
    };
    QTest::newRow("on the pointer") << at(0, 0) << "" << 1;
    // The distance is the straight line, here the root of 36 + 64. With the next row it places the
    // limit between 10 and 12 points, and the scale 2 rows place it between 20 and 24, so the
    // reach grows with the cat.
    QTest::newRow("10 pt away") << at(6, 8) << "" << 1;
    QTest::newRow("12 pt away") << at(0, 12) << "" << 0;
    QTest::newRow("scale 2: 20 pt away") << at(12, 16) << "scale2" << 1;
    QTest::newRow("scale 2: 24 pt away") << at(24, 0) << "scale2" << 0;
    // A token that is not a positive whole number gets no reply at all, not even a refusal. The
    // string "3" is not converted.
    QTest::newRow("token 0") << at(0, 0, 0) << "" << -1;
    QTest::newRow("token -2") << at(0, 0, -2) << "" << -1;
    QTest::newRow("token 1.5") << at(0, 0, 1.5) << "" << -1;
    QTest::newRow("token a string") << at(0, 0, "3") << "" << -1;
    // The token is valid here, so the page does get an answer for it, and the missing coordinate
    // turns that answer into a refusal.
    QTest::newRow("x not a number") << QJsonObject{{"type", "cursorHuntCatch"}, {"token", 3}, {"y", 0}} << ""
                                    << 0;
    // From here on the claim is exactly on the pointer, so distance cannot be the cause of the
    // refusal; only the named state can.
    QTest::newRow("grip held") << at(0, 0) << "grip" << 0;
    QTest::newRow("no hunt sample") << at(0, 0) << "noSample" << 0;
    QTest::newRow("sample not replaceable") << at(0, 0) << "notReplaceable" << 0;
    QTest::newRow("sample on the head") << at(0, 0) << "head" << 0;
    QTest::newRow("cannot hunt") << at(0, 0) << "menu" << 0;
    QTest::newRow("panel ignores the mouse") << at(0, 0) << "ignores" << 0;
    QTest::newRow("pointer outside the panel") << at(0, 0) << "outside" << 0;
}

void TestCursorHunt::claimCatch()
{
    QFETCH(QJsonObject, body);
    QFETCH(QString, state);
    QFETCH(int, reply);
    ControllerRig rig;
    MewlinController& c = startReady(rig);
    CursorHunt& hunt = c.cursorHunt();
    if (state == u"scale2") {
        DeskPreferences preferences = c.records().preferences();
        preferences.scalePercent = 200;
        c.records().setPreferences(preferences);
    }
    // The hunt sample is given before the menu is opened, the panel made to ignore the mouse or
    // the pointer moved out. Those rows thus hold a good sample, and the refusal comes from the
    // state set afterwards.
    if (state == u"notReplaceable")
        hunt.huntCursor(besideLocal, false, QStringLiteral("side"));
    else if (state == u"head")
        hunt.huntCursor(besideLocal, true, QStringLiteral("head"));
    else if (state != u"noSample")
        huntBeside(c);
    if (state == u"grip") {
        // A first catch under another token has to succeed, so that the later claim with token 3
        // meets a grip that is really held.
        rig.web()->post(
            {{"type", "cursorHuntCatch"}, {"token", 1}, {"x", pagePoint(rig).x}, {"y", pagePoint(rig).y}});
        QVERIFY(hunt.cursorGrip());
    } else if (state == u"menu") {
        c.menus().setStatusMenuOpen(true);
    } else if (state == u"ignores") {
        c.primaryCat().panel()->setIgnoresMouseEvents(true);
    } else if (state == u"outside") {
        // Two points left of the panel. The claim is computed from the moved pointer, page x -2,
        // so it still matches and only being outside can refuse it.
        rig.screens.pointer = petFrame.origin + Point{-2, 100};
    }
    rig.web()->scripts.clear();
    const Point p = pagePoint(rig);
    // A row without x must stay without it: inserting one here would turn the malformed message
    // into a valid claim on the pointer.
    if (body.contains(QStringLiteral("x")))
        body.insert(QStringLiteral("x"), p.x + body.value(QStringLiteral("x")).toDouble());
    body.insert(QStringLiteral("y"), p.y + body.value(QStringLiteral("y")).toDouble());
    // In the "grip held" row this is true, and the refused second claim must leave the first grip
    // in place.
    const bool heldBefore = hunt.cursorGrip().has_value();
    rig.web()->post(body);

    const auto sent = lastPayload(rig.web(), QStringLiteral("cursorHuntCapture"));
    QCOMPARE(sent.has_value(), reply >= 0);
    if (reply < 0) {
        QVERIFY(!hunt.cursorGrip());
        return;
    }
    const QJsonObject answer = sent->toObject();
    QCOMPARE(answer.value("token").toInt(), 3);
    QCOMPARE(answer.value("accepted").toBool(), reply == 1);
    if (reply == 1) {
        // The answer carries the pointer's own position and not the one claimed. In the row 10
        // points away the page claims (306, 180) and is told (300, 172).
        QCOMPARE(answer.value("x").toDouble(), p.x);
        QCOMPARE(answer.value("y").toDouble(), p.y);
        QCOMPARE(hunt.cursorGrip()->token, 3);
        QCOMPARE(hunt.cursorGrip()->point, rig.screens.pointer);
        // Exact equality works because the test has not advanced the rig's clock since the catch.
        QCOMPARE(hunt.cursorGrip()->expiresAt, rig.clock.uptime() + 1.44);
        // The input view shows the transparent cursor.
        QVERIFY(c.primaryCat().input()->testAttribute(Qt::WA_SetCursor));
    } else {
        QCOMPARE(hunt.cursorGrip().has_value(), heldBefore);
    }
}

void TestCursorHunt::gripLetsGo_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("released");
    QTest::addColumn<bool>("cancelSent");

    QTest::newRow("held on") << "" << false << false;
    QTest::newRow("expired") << "expire" << true << true;
    QTest::newRow("a button pressed") << "button" << true << true;
    // With the next row this puts the limit for pulling the pointer away between 100 and 105
    // points from where it was caught.
    QTest::newRow("pulled 105 pt away") << "pull" << true << true;
    QTest::newRow("pulled 100 pt away") << "pullLess" << false << false;
    // The page began this release itself, so it is not sent a cancel. When the desktop ends the
    // grip, the page has to be told.
    QTest::newRow("page releases it") << "release" << true << false;
    // A release is matched by its token, so a late message for another catch cannot open the
    // present grip.
    QTest::newRow("page releases another token") << "releaseOther" << false << false;
    QTest::newRow("a global click") << "click" << true << true;
}

void TestCursorHunt::gripLetsGo()
{
    QFETCH(QString, how);
    QFETCH(bool, released);
    QFETCH(bool, cancelSent);
    ControllerRig rig;
    MewlinController& c = startReady(rig);
    huntBeside(c);
    const Point p = pagePoint(rig);
    // The claim uses the pointer's exact page position, so the catch succeeds in every row and the
    // rows differ only in what follows.
    rig.web()->post({{"type", "cursorHuntCatch"}, {"token", 5}, {"x", p.x}, {"y", p.y}});
    QVERIFY(c.cursorHunt().cursorGrip());
    rig.web()->scripts.clear();

    const Point held = rig.screens.pointer;
    // Advancing by the full 1.44 s lands on the expiry time itself, which already counts as
    // expired.
    if (how == u"expire")
        rig.clock.advance(1.44);
    else if (how == u"button")
        rig.globalInput.buttons = 1;
    else if (how == u"pull")
        rig.screens.pointer = held + Point{-105, 0};
    else if (how == u"pullLess")
        rig.screens.pointer = held + Point{-100, 0};
    else if (how == u"release")
        rig.web()->post({{"type", "cursorHuntRelease"}, {"token", 5}});
    else if (how == u"releaseOther")
        rig.web()->post({{"type", "cursorHuntRelease"}, {"token", 6}});
    else if (how == u"click")
        rig.globalInput.click(GlobalMouseDown{0, rig.screens.pointer, false});
    // Time, buttons and pointer distance are noticed only when the desktop is polled. Page
    // messages and the global click act at once, so those rows run without a poll and would fail
    // if the release waited for one. The "held on" row is polled too, to show that a poll alone
    // does not let go.
    if (how != u"release" && how != u"releaseOther" && how != u"click")
        c.loop().pollDesktop();
    QCOMPARE(!c.cursorHunt().cursorGrip(), released);
    QCOMPARE(rig.web()->calls().contains(QStringLiteral("cancelCursorHunt")), cancelSent);
    // The transparent cursor must go with the grip, or the pointer would stay invisible over the
    // cat.
    if (released)
        QVERIFY(!c.primaryCat().input()->testAttribute(Qt::WA_SetCursor));
}

// --- The jump viewport

void TestCursorHunt::cursorJumpBounds_data()
{
    QTest::addColumn<Rect>("base");
    QTest::addColumn<Rect>("work");
    QTest::addColumn<double>("scale");
    QTest::addColumn<Rect>("expected");

    // The frame starts at y 30, so its top edge is 1080 and its right edge 1920; the expected
    // rectangles are cut at these.
    const Rect work(0, 30, 1920, 1050);
    // At scale 1 the viewport adds 185 points on each side and 126 above: 800 - 185 = 615, 356 +
    // 370 = 726 and 272 + 126 = 398. The bottom edge does not move.
    QTest::newRow("room everywhere") << Rect(800, 100, 356, 272) << work << 1.0 << Rect(615, 100, 726, 398);
    // The side without room is cut and not made up for on the other side: 356 + 185 = 541.
    QTest::newRow("left edge") << Rect(0, 30, 356, 272) << work << 1.0 << Rect(0, 30, 541, 398);
    QTest::newRow("right edge") << Rect(1564, 30, 356, 272) << work << 1.0 << Rect(1379, 30, 541, 398);
    // Full height would reach 780 + 398 = 1178, so the viewport ends at 1080 and 300 points
    // remain.
    QTest::newRow("near the top") << Rect(800, 780, 356, 272) << work << 1.0 << Rect(615, 780, 726, 300);
    // The margins scale with the cat: 370 on each side and 252 above give 400 - 370 = 30, 712 +
    // 740 = 1452 and 544 + 252 = 796.
    QTest::newRow("scale 2") << Rect(400, 30, 712, 544) << work << 2.0 << Rect(30, 30, 1452, 796);
    QTest::newRow("screen smaller than the reach")
        << Rect(100, 0, 356, 272) << Rect(0, 0, 500, 300) << 1.0 << Rect(0, 0, 500, 300);
}

void TestCursorHunt::cursorJumpBounds()
{
    QFETCH(Rect, base);
    QFETCH(Rect, work);
    QFETCH(double, scale);
    QFETCH(Rect, expected);
    QCOMPARE(CursorHunt::cursorJumpBounds(base, work, scale), expected);
}

void TestCursorHunt::jumpViewport_data()
{
    QTest::addColumn<Rect>("frame");
    QTest::addColumn<QString>("before"); // "", "open", "cannotHunt", "noScreen"
    QTest::addColumn<QJsonObject>("open");
    QTest::addColumn<int>("reply"); // -1 none, 0 rejected, 1 accepted
    QTest::addColumn<QJsonObject>("landed");
    QTest::addColumn<double>("offset"); // where the cat lands, from its base; NAN: not restored
    QTest::addColumn<bool>("saved");

    const QJsonObject open{{"type", "cursorJumpViewport"}, {"token", 4}};
    // An undefined offset leaves the key out of the message, which is how "landing in place" tests
    // that a missing offset counts as 0.
    const auto land = [](QJsonValue token, QJsonValue offset = QJsonValue::Undefined) {
        QJsonObject o{{"type", "cursorJumpLanded"}, {"token", token}};
        if (!offset.isUndefined())
            o.insert("offset", offset);
        return o;
    };
    const Rect mid(800, 0, 356, 272);
    QTest::newRow("landing in place") << mid << "" << open << 1 << land(4) << 0.0 << false;
    QTest::newRow("landing 40 to the right") << mid << "" << open << 1 << land(4, 40) << 40.0 << true;
    // The half point is still reported as a landing, but a shift this small does not store a new
    // position.
    QTest::newRow("landing 0.5 to the right") << mid << "" << open << 1 << land(4, 0.5) << 0.5 << false;
    // The cat would land at 1544 + 40 = 1584, but a panel 356 wide can start no further right than
    // 1920 - 356 = 1564, so 20 of the 40 points remain.
    QTest::newRow("landing past the right edge")
        << Rect(1544, 0, 356, 272) << "" << open << 1 << land(4, 40) << 20.0 << true;
    // A string is not converted to a number: the landing is accepted with an offset of 0.
    QTest::newRow("landing with offset NaN-like string")
        << mid << "" << open << 1 << land(4, "40") << 0.0 << false;
    // NAN marks a landing that is ignored, after which the wide viewport must still be there.
    QTest::newRow("landing for another token")
        << mid << "" << open << 1 << land(5, 40) << double(NAN) << false;
    QTest::newRow("landing with a fractional token")
        << mid << "" << open << 1 << land(4.5) << double(NAN) << false;
    QTest::newRow("at the left edge") << Rect(0, 0, 356, 272) << "" << open << 1 << land(4) << 0.0 << false;
    // Without a screen there is no edge to hold the cat to, so the full 40 points apply where the
    // row with a screen allows 20.
    QTest::newRow("landing on a screen gone: not bounded")
        << Rect(1544, 0, 356, 272) << "screenGoesAway" << open << 1 << land(4, 40) << 40.0 << true;
    QTest::newRow("no screen") << mid << "noScreen" << open << 0 << land(4) << double(NAN) << false;
    QTest::newRow("second viewport") << mid << "open" << open << 0 << land(4) << double(NAN) << false;
    QTest::newRow("cannot hunt") << mid << "cannotHunt" << open << 0 << land(4) << double(NAN) << false;
    QTest::newRow("token 0") << mid << "" << QJsonObject{{"type", "cursorJumpViewport"}, {"token", 0}} << -1
                             << land(0) << double(NAN) << false;
    QTest::newRow("token a string") << mid << ""
                                    << QJsonObject{{"type", "cursorJumpViewport"}, {"token", "4"}} << -1
                                    << land(4) << double(NAN) << false;
}

void TestCursorHunt::jumpViewport()
{
    QFETCH(Rect, frame);
    QFETCH(QString, before);
    QFETCH(QJsonObject, open);
    QFETCH(int, reply);
    QFETCH(QJsonObject, landed);
    QFETCH(double, offset);
    QFETCH(bool, saved);

    ControllerRig rig;
    MewlinController& c = startReady(rig, frame);
    DeskPetPanel* panel = c.primaryCat().panel();
    const Rect base = panel->frame();
    const Rect work(0, 0, 1920, 1050);
    QCOMPARE(base, frame);
    if (before == u"open") {
        rig.web()->post({{"type", "cursorJumpViewport"}, {"token", 2}});
        QVERIFY(c.cursorHunt().cursorJumpOpen());
    } else if (before == u"cannotHunt") {
        c.menus().setStatusMenuOpen(true);
    } else if (before == u"noScreen") {
        rig.screens.setScreens({});
    }
    // Taken after the preparation, because in the "open" row the panel already has its wide frame.
    // A refusal must keep this frame and not go back to the base.
    const Rect opened = panel->frame();
    rig.web()->scripts.clear();
    rig.web()->post(open);

    const auto answer = lastPayload(rig.web(), QStringLiteral("cursorJumpViewport"));
    QCOMPARE(answer.has_value(), reply >= 0);
    if (reply <= 0) {
        QCOMPARE(panel->frame(), opened);
        // The refusal names the token of the request, 4, even while a viewport opened with token 2
        // is in place.
        if (reply == 0)
            QCOMPARE(answer->toObject(), (QJsonObject{{"token", 4}, {"accepted", false}}));
        return;
    }
    const Rect f = panel->frame();
    QCOMPARE(f, CursorHunt::cursorJumpBounds(base, work, 1));
    const double shift = base.minX() - f.minX();
    // For the base at x 800 the wide frame is (615, 0, 726, 398). That gives shift 185, center 978
    // - 615 = 363, and 126 for both top and headroom. minX and maxX are the furthest moves left
    // and right that keep the base panel on the screen: -800 and 1920 - 356 - 800 = 764.
    const QJsonObject expected{{"token", 4},
                               {"accepted", true},
                               {"center", base.midX() - f.minX()},
                               {"width", f.width()},
                               {"height", f.height()},
                               {"shift", shift},
                               {"top", f.height() - base.height()},
                               {"minX", -base.minX()},
                               {"maxX", 1920 - base.width() - base.minX()},
                               {"headroom", f.height() - base.height()}};
    QCOMPARE(answer->toObject(), expected);
    // The cat stays where it was on screen: its areas moved with the panel's origin.
    QCOMPARE(c.primaryCat().hitAreas().first().first(), catAreas.first().first() + shift);

    // Removes any position stored so far, so that the check at the end sees only what the landing
    // itself saves.
    rig.prefs().remove(QStringLiteral("position"));
    rig.web()->scripts.clear();
    // The screen goes only after the viewport was accepted; taking it earlier would test the
    // refusal of "noScreen" instead.
    if (before == u"screenGoesAway")
        rig.screens.setScreens({});
    rig.web()->post(landed);
    const auto restored = lastPayload(rig.web(), QStringLiteral("cursorJumpRestored"));
    if (std::isnan(offset)) {
        QVERIFY(!restored);
        QCOMPARE(panel->frame(), f);
        return;
    }
    QVERIFY(restored);
    // The window holds whole pixels: the cat lands within half a point of the offset.
    const Rect n = panel->frame();
    // Compared with a tolerance, while the reply below is compared with the frame actually
    // reached. The page must be told the real offset, or its drawing would drift from the window.
    QVERIFY(std::abs(n.minX() - base.minX() - offset) <= 0.5);
    QCOMPARE(n.origin.y, base.origin.y);
    QCOMPARE(n.size, base.size);
    // For an offset of 40 the panel goes from x 615 to 840, so shift is -225, and top is 272 - 398
    // = -126, the reverse of the growth on opening.
    QCOMPARE(restored->toObject(), (QJsonObject{{"token", 4},
                                                {"offset", n.minX() - base.minX()},
                                                {"width", base.width()},
                                                {"height", base.height()},
                                                {"shift", f.minX() - n.minX()},
                                                {"top", base.height() - f.height()}}));
    // No new areas have been posted since the opening, so they must still mark the same place on
    // the screen: with the panel at 840, 178 + 800 - 840 = 138, and 840 + 138 is again 978.
    QCOMPARE(c.primaryCat().hitAreas().first().first(), catAreas.first().first() + base.minX() - n.minX());
    QVERIFY(!c.cursorHunt().cursorJumpOpen());
    QCOMPARE(rig.prefs().contains(QStringLiteral("position")), saved);
}

// --- Home after the play

void TestCursorHunt::goHome_data()
{
    QTest::addColumn<Point>("origin");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("sent"); // "sit", "meet" or none

    // Home: the right edge of the visible frame (1920 − 356), 14 above its bottom.
    QTest::newRow("far from home walks") << Point{400, 14} << ""
                                         << "meet";
    // The distance is the straight line: 7 and 9 points make about 11.4, which is near enough to
    // sit. The next row is exactly 12 away and walks, so the limit itself counts as away.
    QTest::newRow("within 12 pt sits") << Point{1564 - 7, 14 + 9} << ""
                                       << "sit";
    QTest::newRow("12 pt away walks") << Point{1564 - 12, 14} << ""
                                      << "meet";
    // In this and the next two rows the cat is far enough to walk, so it is the state that must
    // keep both messages from being sent.
    QTest::newRow("a menu open") << Point{400, 14} << "menu"
                                 << "";
    QTest::newRow("click-through") << Point{400, 14} << "clickThrough"
                                   << "";
    QTest::newRow("a viewport open") << Point{400, 14} << "viewport"
                                     << "";
}

void TestCursorHunt::goHome()
{
    QFETCH(Point, origin);
    QFETCH(QString, state);
    QFETCH(QString, sent);
    ControllerRig rig;
    MewlinController& c = startReady(rig, Rect(origin, Size{356, 272}));
    if (state == u"menu")
        c.menus().setStatusMenuOpen(true);
    else if (state == u"clickThrough")
        c.mainCat().switches().toggleClickThrough();
    else if (state == u"viewport")
        rig.web()->post({{"type", "cursorJumpViewport"}, {"token", 2}});
    rig.web()->scripts.clear();
    // Read before the message, because the walk starts a new generation and the page gets that
    // number as its token.
    const int generation = c.mainCatState().generation();
    rig.web()->post({{"type", "cursorHuntGoHome"}});
    const QStringList calls = rig.web()->calls();
    if (sent == u"sit") {
        QCOMPARE(lastPayload(rig.web(), QStringLiteral("idleAction")), QJsonValue("sit"));
        // Sitting down must not leave a walk behind in the cat's state.
        QVERIFY(!c.mainCatState().patrol());
    } else if (sent == u"meet") {
        const QJsonObject meet = lastPayload(rig.web(), QStringLiteral("meet"))->toObject();
        QCOMPARE(meet.value("token").toInt(), generation + 1);
        QCOMPARE(meet.value("home").toBool(), true);
        // The target is sent relative to the panel's present origin. From (400, 14) it is (1164,
        // 0), and from 12 points away it is (12, 0).
        QCOMPARE(meet.value("x").toDouble(), 1564 - origin.x);
        QCOMPARE(meet.value("y").toDouble(), 14 - origin.y);
        QCOMPARE(c.mainCatState().patrol()->action, QStringLiteral("retreat"));
    } else {
        // Both names are checked, since a blocked cat may neither walk nor be told to sit.
        QVERIFY(!calls.contains(QStringLiteral("meet")));
        QVERIFY(!calls.contains(QStringLiteral("idleAction")));
    }
}

QTEST_MAIN(TestCursorHunt)
#include "tst_cursorhunt.moc"
