// SPDX-License-Identifier: GPL-3.0-or-later
// The workspace's activity: the system, the screens and the user session together, told only when the
// combination flips; the planner following the desktop's moments; and the desktop suspended by them.
#include "pet/DeskMoments.h"
#include "pet/WorkspaceActivity.h"
#include "planner/DeskPlanController.h"
#include "platform/Workspace.h"
#include "support/ControllerRig.h"

#include <QTimer>
#include <QtTest>

// Emits the desktop's signals by hand and checks how three layers answer. The table test plays
// named Workspace signals in order and collects what WorkspaceActivity reports as a string of
// digits. The planner tests skip that layer: they emit DeskMoments signals straight at a started
// DeskPlanController, since following begins with start() and ends with stop(). The last test goes
// through a whole ControllerRig, from a screen signal on its workspace to the controller's loop
// and timer.
class TestWorkspaceActivity : public QObject {
    Q_OBJECT
private slots:
    void reports_data();
    void reports();
    void plannerFollowsTheMoments();
    void stopEndsFollowing();
    void sleepingScreensSuspendTheDesktop();
};

namespace {

// Looks up the signal by name and emits it on the given workspace. QVERIFY2 returns from this
// helper only, so an unknown name marks the test failed while the caller's loop goes on; the early
// return also keeps a null member pointer from being called.
void emitEvent(Workspace& w, const QString& name)
{
    static const QHash<QString, void (Workspace::*)()> events{
        {"willSleep", &Workspace::willSleep},           {"didWake", &Workspace::didWake},
        {"screensSleep", &Workspace::screensDidSleep},  {"screensWake", &Workspace::screensDidWake},
        {"resign", &Workspace::sessionDidResignActive}, {"become", &Workspace::sessionDidBecomeActive},
        {"clock", &Workspace::clockDidChange},
    };
    QVERIFY2(events.contains(name), qPrintable(name));
    (w.*events.value(name))();
}

} // namespace

void TestWorkspaceActivity::reports_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("reported"); // each report: 1 active, 0 inactive

    QTest::newRow("screens sleep and wake") << QStringList{"screensSleep", "screensWake"} << "01";
    QTest::newRow("system sleeps and wakes") << QStringList{"willSleep", "didWake"} << "01";
    QTest::newRow("session resigns and returns") << QStringList{"resign", "become"} << "01";
    // The wake concerns the screens only. willSleep reports 0, and with the system still asleep
    // the combination stays inactive, so no 1 follows.
    QTest::newRow("screens wake while the system sleeps") << QStringList{"willSleep", "screensWake"} << "0";
    QTest::newRow("sleep, screens sleep, both wake")
        << QStringList{"willSleep", "screensSleep", "didWake", "screensWake"} << "01";
    // Reasons to be inactive overlap here: resign reports 0, the sleep and wake change nothing
    // while the session is away, and only become reports 1.
    QTest::newRow("session inactive through a sleep")
        << QStringList{"resign", "willSleep", "didWake", "become"} << "01";
    QTest::newRow("repeated sleep reports once") << QStringList{"screensSleep", "screensSleep"} << "0";
    // The state starts out active, so a wake with no sleep before it is no flip.
    QTest::newRow("wake while awake reports nothing")
        << QStringList{"didWake", "screensWake", "become"} << "";
    QTest::newRow("other events are no activity") << QStringList{"clock"} << "";
}

void TestWorkspaceActivity::reports()
{
    QFETCH(QStringList, events);
    QFETCH(QString, reported);

    Workspace workspace;
    WorkspaceActivity activity(workspace);
    QString got;
    connect(&activity, &WorkspaceActivity::activeChanged, this,
            [&](bool active) { got += active ? u'1' : u'0'; });
    for (const QString& e : events)
        emitEvent(workspace, e);
    QCOMPARE(got, reported);
    // The current state must agree with the last digit reported; with no report at all it must
    // still be the initial active state.
    QCOMPARE(activity.active(), reported.isEmpty() || reported.endsWith(u'1'));
}

// Asleep, the planner closes its card, ends what reminds and suspends the store; awake, it resumes.
void TestWorkspaceActivity::plannerFollowsTheMoments()
{
    // Declared before the planner, so it is destroyed after it and the pointer given to start()
    // stays valid for the planner's whole life.
    DeskMoments moments;
    DeskPlanController planner(new DeskPlan(std::nullopt));
    int suppressions = 0;
    connect(&planner, &DeskPlanController::motionsSuppressed, this, [&] { ++suppressions; });
    planner.start({nullptr, &moments});
    QVERIFY(planner.workspaceActive());

    emit moments.workspaceAsleep();
    QVERIFY(!planner.workspaceActive());
    QVERIFY(planner.store().suspended());
    QVERIFY(!planner.canPreview());
    QCOMPARE(suppressions, 1);

    emit moments.workspaceAwake();
    QVERIFY(planner.workspaceActive());
    QVERIFY(!planner.store().suspended());
    // Still one: waking resumes the store without suppressing motions a second time.
    QCOMPARE(suppressions, 1);
}

void TestWorkspaceActivity::stopEndsFollowing()
{
    DeskMoments moments;
    DeskPlanController planner(new DeskPlan(std::nullopt));
    planner.start({nullptr, &moments});
    planner.stop();
    // Emitted after stop(), so the planner must keep its active state and leave the store running.
    emit moments.workspaceAsleep();
    QVERIFY(planner.workspaceActive());
    QVERIFY(!planner.store().suspended());
}

void TestWorkspaceActivity::sleepingScreensSuspendTheDesktop()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    // The timer has to exist before the screens sleep, or its absence afterwards would prove
    // nothing.
    QVERIFY(c.loop().timer());

    emit rig.workspace.screensDidSleep();
    QVERIFY(c.loop().isSuspended());
    QVERIFY(!c.loop().timer());

    // Set during the suspension so that the last check means something: waking itself has to clear
    // the idle flag.
    c.loop().setInputIdle(true);
    emit rig.workspace.screensDidWake();
    QVERIFY(!c.loop().isSuspended());
    QVERIFY(c.loop().timer());
    QVERIFY(!c.loop().isInputIdle());
}

QTEST_MAIN(TestWorkspaceActivity)
#include "tst_workspaceactivity.moc"
