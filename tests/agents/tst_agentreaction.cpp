// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder card over the main cat and the cat's reaction to a new first notice.
#include "planner/model/DeskFocus.h"
#include "support/AgentSpool.h"
#include "support/ControllerRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

// Checks when the reminder card shows over the main cat and when the page is told to play a
// reaction. The tests report session statuses through the spool, run an inbox pass, call
// showAgentReminder() as a tick would, and read the agentAction messages kept by the fake web
// view. The two follow different rules: the card shows even while the cat is busy, but the
// reaction waits until the cat is free and is then sent once for a new first notice. Both need a
// ready page. The home folders are moved to a temporary directory before the first controller
// starts.
class TestAgentReaction : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cardShowsOverTheCat();
    void reactionWaitsUntilTheCatIsFree_data();
    void reactionWaitsUntilTheCatIsFree();
    void reactionWakesAndStopsALocalWalk();
    void hiddenWhileThePageIsNotReady();

private:
    QTemporaryDir home;
};

namespace {

// The values of every "agentAction" the page received.
QStringList actions(FakeWebView* web)
{
    // The fake view keeps its messages for the whole test, so an expected list names all actions
    // since the start, not just the latest.
    QStringList values;
    for (const QJsonValue& value : web->payloads(QStringLiteral("agentAction")))
        values.append(value.toString());
    return values;
}

// The inbox of a controller sees Claude Code linked, and its spool is empty.
void linkClaude(MewlinController& c)
{
    // The folder outlives each controller, so the files of the previous test have to go before the
    // first pass.
    AgentSpool::clear();
    c.agents().inbox().setLinkCheck(
        [](const DeskAgentSource& source) { return source.name == QStringLiteral("Claude Code"); });
}

// The hook handler reports each session's status ("idle" ends its notice); one inbox pass a second later.
void report(ControllerRig& rig, const QList<std::pair<char, QString>>& sessions)
{
    // Read once, before the loop: all events of one report carry the same time, and their order
    // rests on status and then key.
    const double now = double(rig.clock.now().toMSecsSinceEpoch()) / 1000;
    for (const auto& [digit, status] : sessions)
        AgentSpool::drop(now, status, 0, AgentSpool::session(digit));
    // With no sessions given this is still a full pass; the tests use that to show that an
    // unchanged list brings no second reaction.
    rig.clock.advance(1);
    rig.controller->agents().poll(rig.clock.uptime());
}

// What keeps the main cat busy, set and cleared through the areas' operations and the page's reports.
enum class Busy { pressed, toy, keyboard, focus, reminderMotion, walk, performance, statusMenu };

// Clearing presumes that the same state was set before on this rig. For a performance, for
// example, the token is dereferenced, and it exists only while one is running.
void setBusy(ControllerRig& rig, Busy busy, bool on)
{
    MewlinController& c = *rig.controller;
    switch (busy) {
    case Busy::pressed:
        if (on)
            c.primaryCat().input()->pressed(true);
        else
            c.primaryCat().input()->released(PetInputView::Release::prop());
        break;
    case Busy::toy:
        if (on)
            c.toys().pickToy(DeskToy::yarn);
        else
            c.toys().clearToy();
        break;
    case Busy::keyboard:
        if (on)
            c.keyboard().pickKeyboard(DeskKeyboardSkin::amber);
        else
            c.keyboard().clearKeyboard();
        break;
    case Busy::focus:
        // A session left to run out: finished, it still holds the cat until it ends.
        if (on) {
            QVERIFY(c.planner().startFocus(25, std::nullopt));
            // 25 minutes are 25 * 60 = 1500 seconds. Moving the clock alone changes nothing in the
            // planner; the call to updateFocusClock() makes it notice that the time is up.
            rig.clock.advance(25 * 60);
            c.planner().updateFocusClock();
            QVERIFY(c.planner().focus() == DeskFocus::finished());
        } else {
            QVERIFY(c.planner().performWork({DeskWorkCommand::End{}}));
        }
        break;
    case Busy::reminderMotion:
        if (on)
            QVERIFY(c.planner().playReminderMotion(DeskReminderMotion::drink, std::nullopt));
        else
            c.planner().endReminderMotion(false, false);
        break;
    // A walk under this name holds the reaction back, while the one named localWalk is broken off
    // for it, as reactionWakesAndStopsALocalWalk() shows.
    case Busy::walk:
        if (on)
            c.mainCatState().beginWalk(QStringLiteral("walk"), {}, {});
        else
            c.mainCat().stopWalk(false);
        break;
    // The page reports the end of a performance together with its token, so the token is read from
    // the cat's state at that moment.
    case Busy::performance:
        if (on)
            c.mainCat().playAction(QStringLiteral("stretch"));
        else
            rig.web()->post(
                {{"type", "performanceFinished"}, {"token", *c.mainCatState().performanceToken()}});
        break;
    case Busy::statusMenu:
        c.menus().setStatusMenuOpen(on);
        break;
    }
}

// A started controller with a ready page, the state in which a notice can reach the cat.
struct Desk {
    ControllerRig rig;
    MewlinController* c = nullptr;
    Desk()
    {
        c = &rig.start();
        // Comes before ready(), because a page turning ready can show the reminder at once, and by
        // then the spool has to be empty and the link check in place.
        linkClaude(*c);
        rig.ready();
    }
    AgentNotices& agents() const { return c->agents(); }
};

} // namespace

// Makes Busy known to Qt's meta-type system, which addColumn and QFETCH use. The macro has to
// stand at global scope, so it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Busy)

void TestAgentReaction::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    // A failure here keeps the tests from running, so events are not cleared or dropped outside
    // the temporary home.
    QVERIFY(AgentSpool::folder().startsWith(home.path()));
}

// The card lies near the top of the cat's panel, takes the pointer there, and the cat reacts once.
void TestAgentReaction::cardShowsOverTheCat()
{
    Desk d;
    AgentNotices& agents = d.agents();
    report(d.rig, {{'a', "waiting"}, {'b', "working"}});
    agents.showAgentReminder();

    // A reference, so the checks further down see the card as it is after each change.
    const DeskAgentReminderCard& card = agents.reminder().card();
    QVERIFY(card.shown());
    const Rect panel = d.c->primaryCat().panel()->frame();
    // The frame is relative to the panel and y grows upwards: on a panel 200 high the card's top
    // edge lies at 190.
    QCOMPARE(card.frame().maxY(), panel.height() - 10);
    QCOMPARE(card.frame().midX(), panel.width() / 2);
    QVERIFY(agents.reminderContains(card.frame().center()));
    // One unit under the card's lower edge the pointer no longer belongs to the card.
    QVERIFY(!agents.reminderContains(Point{card.frame().midX(), card.frame().minY() - 1}));
    QCOMPARE(actions(d.rig.web()), QStringList{"waiting"});

    // Later ticks and the same list again send nothing more; a new first notice does.
    agents.showAgentReminder();
    report(d.rig, {});
    agents.showAgentReminder();
    QCOMPARE(actions(d.rig.web()), QStringList{"waiting"});
    // Session a has to end here. Its waiting notice would otherwise stay above the failed one, and
    // a notice that is not first brings no reaction.
    report(d.rig, {{'a', "idle"}, {'b', "idle"}, {'c', "failed"}});
    agents.showAgentReminder();
    QCOMPARE(actions(d.rig.web()), (QStringList{"waiting", "failed"}));

    // Opening the failed notice marks it read.
    agents.openAgentNotice(agents.notices().first());
    report(d.rig, {});
    agents.showAgentReminder();
    QVERIFY(!card.shown());
    // The hit area goes with the card: once hidden, even the centre of its frame takes no pointer.
    QVERIFY(!agents.reminderContains(card.frame().center()));
}

// One row for each value of Busy; each state has to hold the reaction back by itself.
void TestAgentReaction::reactionWaitsUntilTheCatIsFree_data()
{
    QTest::addColumn<Busy>("busy");
    QTest::newRow("pressed") << Busy::pressed;
    QTest::newRow("toy") << Busy::toy;
    QTest::newRow("keyboard") << Busy::keyboard;
    QTest::newRow("focus session, even finished") << Busy::focus;
    QTest::newRow("reminder motion") << Busy::reminderMotion;
    QTest::newRow("walk that is not local") << Busy::walk;
    QTest::newRow("performance") << Busy::performance;
    QTest::newRow("status menu") << Busy::statusMenu;
}

void TestAgentReaction::reactionWaitsUntilTheCatIsFree()
{
    QFETCH(Busy, busy);
    Desk d;
    setBusy(d.rig, busy, true);
    report(d.rig, {{'a', "waiting"}});
    d.agents().showAgentReminder();
    // The second call shows that repeated ticks neither send the reaction nor use it up while the
    // cat is busy.
    d.agents().showAgentReminder();
    QVERIFY(d.agents().reminder().card().shown());
    QVERIFY(actions(d.rig.web()).isEmpty());
    // If the notice counted as presented already, the reaction would be lost once the cat is free.
    QVERIFY(d.agents().presented().isEmpty());

    setBusy(d.rig, busy, false);
    d.agents().showAgentReminder();
    // The first call after the release sends the reaction; this one must add nothing.
    d.agents().showAgentReminder();
    QCOMPARE(actions(d.rig.web()), QStringList{"waiting"});
}

void TestAgentReaction::reactionWakesAndStopsALocalWalk()
{
    Desk d;
    d.rig.nap(CatNap::Stage::asleep());
    d.c->mainCatState().beginWalk(QStringLiteral("localWalk"), {}, {});
    report(d.rig, {{'a', "done"}});
    // A single call is enough: neither sleep nor a local walk delays the reaction, as the states
    // in Busy do.
    d.agents().showAgentReminder();
    QCOMPARE(actions(d.rig.web()), QStringList{"done"});
    QVERIFY(!d.c->mainCatState().patrol());
    QCOMPARE(d.c->mainCatState().nap().stage(), CatNap::Stage::awake());
    // After waking and stopping, the main cat must have an idle action pending, or its routine
    // would not go on.
    QVERIFY(d.c->routine().hasIdleAction(DeskCatProfile::primaryID));
}

void TestAgentReaction::hiddenWhileThePageIsNotReady()
{
    // Desk is no use here, because its constructor already makes the page ready.
    ControllerRig rig;
    MewlinController& c = rig.start();
    linkClaude(c);
    report(rig, {{'a', "waiting"}});
    c.agents().showAgentReminder();
    QVERIFY(!c.agents().reminder().card().shown());
    // The notice must not count as presented while no page can play the reaction.
    QVERIFY(c.agents().presented().isEmpty());
    rig.ready();
    // The ready report brings up the card by itself, without another showAgentReminder() call.
    QVERIFY(c.agents().reminder().card().shown());
}

QTEST_MAIN(TestAgentReaction)
#include "society/IdleRoutine.h"
#include "tst_agentreaction.moc"
