// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/Panel.h"
#include "support/ControllerRig.h"

#include <QJsonDocument>
#include <QtTest>

// The main cat in the screen corner: tucking in by a drop, peeks on approach, leaving and arriving.
class TestCornerHideOut : public QObject {
    Q_OBJECT
private slots:
    void dropIntoTheCornerTucksTheCat();
    void approachPeekEndsAtItsDeadline();
    void approachPeekHoldsThenWithdraws();
    void reminderReturnIsSentAsReturn();
    void immediateLeavePlacesBesideTheCorner();
    void secondWaitKeepsOnlyTheLastCallback();
    void staleReportsAndFramesAreIgnored();
};

namespace {

// The bodies of every call of `name` the page received, in order.
QList<QJsonValue> calls(FakeWebView* web, const QString& name)
{
    return web->payloads(name);
}

// A started desktop with a ready page and the cat tucked in the corner (its exit motion finished).
struct Tucked {
    // c keeps the address of the controller that rig.start() returns by reference, so use a Tucked
    // where it was built: a copy would still point at the first one's controller.
    ControllerRig rig;
    MewlinController* c = nullptr;
    Tucked()
    {
        c = &rig.start();
        rig.ready();
        c->corner().tuckCat(rig.screens.list.first());
        // A finish report counts only when it carries the id of the running motion, so the id is
        // read between the tuck and the report.
        const QString id = c->corner().animation()->id;
        rig.web()->post(QJsonObject{{"type", "cornerFinished"}, {"id", id}});
        // Forget what start-up and the tuck sent, so that a test sees just the calls its own steps
        // cause.
        rig.web()->scripts.clear();
    }
    Panel* panel() const { return c->primaryCat().panel(); }
};

} // namespace

void TestCornerHideOut::dropIntoTheCornerTucksTheCat()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    const ScreenInfo screen = rig.screens.list.first();
    // Held in the air 20 pt from the right edge and let go.
    PetInputView* input = c.primaryCat().input();
    input->pressed(false);
    input->moved({1700, 10}, {1900, 100}, PetInputView::Drag::air({}));
    input->released(PetInputView::Release::lifted());

    // The cat counts as in the corner from the drop on, while the exit motion is still running.
    QVERIFY(c.corner().isInCorner());
    Panel* panel = c.primaryCat().panel();
    QCOMPARE(panel->frame().origin,
             DeskCatCorner::peekOrigin(panel->frame().size, screen.frame, screen.visibleFrame));
    const QList<QJsonValue> motions = calls(rig.web(), "cornerMotion");
    QCOMPARE(motions.size(), 1);
    QCOMPARE(motions.first()["kind"].toString(), QStringLiteral("exit"));
    QCOMPARE(motions.first()["reason"].toString(), QStringLiteral("farewell"));
    QCOMPARE(calls(rig.web(), "visible").last(), QJsonValue(true));
    QVERIFY(!c.mainCat().drag().cornerDrop());

    // The page never reports: the tick at 3.8 s (2.95 + 0.85) ends the exit.
    rig.clock.advance(3.7);
    c.loop().pollDesktop();
    QVERIFY(panel->isVisible());
    rig.clock.advance(0.1);
    c.loop().pollDesktop();
    QVERIFY(!panel->isVisible());
    QCOMPARE(calls(rig.web(), "visible").last(), QJsonValue(false));
    // Motion and corner state are separate: the end of the exit clears the animation and hides the
    // panel, yet the cat stays in the corner.
    QVERIFY(!c.corner().animation());
    QVERIFY(c.corner().isInCorner());
}

void TestCornerHideOut::approachPeekEndsAtItsDeadline()
{
    Tucked t;
    CornerHideOut& corner = t.c->corner();
    const double start = t.rig.clock.uptime();
    corner.pollCorner(start, {1000, 600}, true, true); // arms the approach from outside
    corner.pollCorner(start, {1900, 20}, true, true);
    t.rig.clock.advance(0.2);
    corner.pollCorner(t.rig.clock.uptime(), {1900, 20}, true, true);
    QVERIFY(corner.animation());
    QCOMPARE(corner.animation()->reason, DeskCatCorner::Reason::approach);
    QVERIFY(corner.showingCornerPeek());
    // The clock stands still from here, because pollCorner takes the time as an argument. The peek
    // is alive after 2.29 s and over after 2.32 s although the pointer stays at the corner. No
    // cornerFrame is posted here, unlike in the next test, where the peek outlasts this deadline.
    const double began = t.rig.clock.uptime();

    corner.pollCorner(began + 2.29, {1900, 20}, true, true);
    QVERIFY(corner.animation());
    corner.pollCorner(began + 2.32, {1900, 20}, true, true);
    QVERIFY(!corner.animation());
    QVERIFY(!t.panel()->isVisible());
}

void TestCornerHideOut::approachPeekHoldsThenWithdraws()
{
    Tucked t;
    CornerHideOut& corner = t.c->corner();
    // A local time moved by hand. After the 0.2 s step it marks the start of the peek, and the
    // later polls are offsets from it.
    double now = t.rig.clock.uptime();
    corner.pollCorner(now, {1000, 600}, true, true);
    corner.pollCorner(now, {1900, 20}, true, true);
    now += 0.2;
    corner.pollCorner(now, {1900, 20}, true, true);
    const QString id = corner.animation()->id;
    t.rig.web()->post(
        QJsonObject{{"type", "cornerFrame"}, {"id", id}, {"hit", QJsonArray{QJsonArray{100, 80, 60, 50}}}});
    // The page's frame for this motion leaves the panel fully opaque and supplies its single hit
    // ellipse.
    QCOMPARE(t.panel()->windowOpacity(), 1.0);
    QCOMPARE(t.c->primaryCat().hitAreas().size(), 1);

    // The pointer stays in the outer zone well past the deadline: the peek holds.
    corner.pollCorner(now + 10, {1800, 200}, true, true);
    QVERIFY(corner.animation());
    QVERIFY(calls(t.rig.web(), "withdrawCorner").isEmpty());

    // It leaves: the page is told to withdraw, and the peek ends 1.8 s later at the latest.
    corner.pollCorner(now + 11, {1000, 600}, true, true);
    QCOMPARE(calls(t.rig.web(), "withdrawCorner"), QList<QJsonValue>{QJsonValue(id)});
    // Withdrawn at 11 s, the peek may last until 12.8 s: 12.7 lies before that limit and 12.81
    // just past it.
    corner.pollCorner(now + 12.7, {1000, 600}, true, true);
    QVERIFY(corner.animation());
    corner.pollCorner(now + 12.81, {1000, 600}, true, true);
    QVERIFY(!corner.animation());
    // The later polls, with the pointer still away, must not ask the page to withdraw a second
    // time.
    QCOMPARE(calls(t.rig.web(), "withdrawCorner").size(), 1);
}

void TestCornerHideOut::reminderReturnIsSentAsReturn()
{
    Tucked t;
    // The page knows this reason as "return", so the text sent differs from the enumerator's name.
    t.c->corner().startCornerAnimation(DeskCatCorner::Motion::exit, DeskCatCorner::Reason::reminderReturn,
                                       std::nullopt, std::nullopt);
    QCOMPARE(calls(t.rig.web(), "cornerMotion").last()["reason"].toString(), QStringLiteral("return"));
}

void TestCornerHideOut::immediateLeavePlacesBesideTheCorner()
{
    Tucked t;
    t.c->corner().leaveCorner(false, DeskCatCorner::Reason::recall);
    QVERIFY(!t.c->corner().isInCorner());
    QVERIFY(!t.c->corner().animation());
    // Either no motion was sent or the last one sent was null. The empty check has to come first,
    // since last() needs a list with an entry.
    QVERIFY(calls(t.rig.web(), "cornerMotion").isEmpty() ||
            calls(t.rig.web(), "cornerMotion").last().isNull());
    const Rect work = t.rig.screens.list.first().visibleFrame;
    const Rect frame = t.panel()->frame();
    // Bottom right of the work area, as y grows upwards: a panel 356 wide in an area ending at x
    // 1920 would start at x 1564.
    QCOMPARE(frame.origin, Point(work.maxX() - frame.width(), work.minY()));
    QVERIFY(t.panel()->isVisible());
    QCOMPARE(calls(t.rig.web(), "visible").last(), QJsonValue(true));
}

void TestCornerHideOut::secondWaitKeepsOnlyTheLastCallback()
{
    Tucked t;
    int first = 0;
    int second = 0;
    QVERIFY(t.c->corner().waitForCornerArrival([&first] { ++first; }));
    // This motion's id is posted after the second wait. That wait therefore has to join the
    // running motion; if it started another under a new id, the report would be stale and neither
    // callback would run.
    const auto enter = t.c->corner().animation();
    QVERIFY(enter);
    QCOMPARE(enter->motion, DeskCatCorner::Motion::enter);
    QVERIFY(t.c->corner().waitForCornerArrival([&second] { ++second; }));
    t.rig.web()->post(QJsonObject{{"type", "cornerFinished"}, {"id", enter->id}});
    QCOMPARE(first, 0);
    QCOMPARE(second, 1);
    QVERIFY(!t.c->corner().animation());
    // Out of the corner with no motion: nothing to wait for.
    QVERIFY(!t.c->corner().waitForCornerArrival([&first] { ++first; }));
}

void TestCornerHideOut::staleReportsAndFramesAreIgnored()
{
    Tucked t;
    t.c->corner().leaveCorner(true, DeskCatCorner::Reason::click);
    const QString id = t.c->corner().animation()->id;
    t.rig.web()->post(QJsonObject{{"type", "cornerFinished"}, {"id", "not-" + id}});
    QVERIFY(t.c->corner().animation());
    // A plain frame that arrives during a corner motion must not set the hit areas, even with a
    // well-formed ellipse.
    t.rig.web()->post(QJsonObject{{"type", "frame"}, {"hit", QJsonArray{QJsonArray{1, 2, 3, 4}}}});
    QVERIFY(t.c->primaryCat().hitAreas().isEmpty());
    t.rig.web()->post(QJsonObject{{"type", "cornerFinished"}, {"id", id}});
    QVERIFY(!t.c->corner().animation());
}

// The Q_OBJECT class is defined in this .cpp, so its moc output must be included here, or the
// program would not link.
QTEST_MAIN(TestCornerHideOut)
#include "tst_cornerhideout.moc"
