// SPDX-License-Identifier: GPL-3.0-or-later
// The planner controller's report of the workspace's activity: the system, the screens and the user
// session together, reported only when the combination flips; and the desktop suspended by it.
#include "planner/DeskPlanController.h"
#include "platform/Workspace.h"
#include "support/ControllerRig.h"

#include <QTimer>
#include <QtTest>

class TestWorkspaceActivity : public QObject {
    Q_OBJECT
private slots:
    void reports_data();
    void reports();
    void stopEndsFollowing();
    void sleepingScreensSuspendTheDesktop();
};

namespace {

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
    QTest::addColumn<int>("suppressed");   // calls of onSuppressAnimation

    QTest::newRow("screens sleep and wake") << QStringList{"screensSleep", "screensWake"} << "01" << 1;
    QTest::newRow("system sleeps and wakes") << QStringList{"willSleep", "didWake"} << "01" << 1;
    QTest::newRow("session resigns and returns") << QStringList{"resign", "become"} << "01" << 1;
    QTest::newRow("screens wake while the system sleeps")
        << QStringList{"willSleep", "screensWake"} << "0" << 2;
    QTest::newRow("sleep, screens sleep, both wake")
        << QStringList{"willSleep", "screensSleep", "didWake", "screensWake"} << "01" << 3;
    QTest::newRow("session inactive through a sleep")
        << QStringList{"resign", "willSleep", "didWake", "become"} << "01" << 3;
    QTest::newRow("repeated sleep reports once") << QStringList{"screensSleep", "screensSleep"} << "0" << 2;
    QTest::newRow("wake while awake reports nothing")
        << QStringList{"didWake", "screensWake", "become"} << "" << 0;
    QTest::newRow("other events are no activity") << QStringList{"clock"} << "" << 0;
}

void TestWorkspaceActivity::reports()
{
    QFETCH(QStringList, events);
    QFETCH(QString, reported);
    QFETCH(int, suppressed);

    Workspace workspace;
    DeskPlanController planner;
    QString got;
    int suppressions = 0;
    planner.onWorkspaceActivityChange = [&](bool active) { got += active ? u'1' : u'0'; };
    planner.onSuppressAnimation = [&] { ++suppressions; };
    planner.start(&workspace);
    for (const QString& e : events)
        emitEvent(workspace, e);
    QCOMPARE(got, reported);
    QCOMPARE(suppressions, suppressed);
    QCOMPARE(planner.workspaceActive(), reported.isEmpty() || reported.endsWith(u'1'));
}

void TestWorkspaceActivity::stopEndsFollowing()
{
    Workspace workspace;
    DeskPlanController planner;
    int reports = 0;
    planner.onWorkspaceActivityChange = [&](bool) { ++reports; };
    planner.start(&workspace);
    planner.stop();
    emit workspace.screensDidSleep();
    QCOMPARE(reports, 0);
    QVERIFY(planner.workspaceActive());
}

void TestWorkspaceActivity::sleepingScreensSuspendTheDesktop()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    QVERIFY(c.loop().timer());

    emit rig.workspace.screensDidSleep();
    QVERIFY(c.loop().isSuspended());
    QVERIFY(!c.loop().timer());

    c.loop().setInputIdle(true);
    emit rig.workspace.screensDidWake();
    QVERIFY(!c.loop().isSuspended());
    QVERIFY(c.loop().timer());
    QVERIFY(!c.loop().isInputIdle());
}

QTEST_MAIN(TestWorkspaceActivity)
#include "tst_workspaceactivity.moc"
