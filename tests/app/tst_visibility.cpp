// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Random.h"
#include "platform/qt/Panel.h"
#include "support/ControllerRig.h"

#include <QtTest>

// Whether the main cat is on screen, and hiding it over full-screen windows of other applications.
class TestVisibility : public QObject {
    Q_OBJECT
private slots:
    void ladder_data();
    void ladder();
    void fullScreenHidesAndComesBackAfterTheGrace();
    void unreadableWindowListKeepsTheCatHidden();
    void settingOffShowsAtOnce();
    void loopChecksAtMostOncePerSecond();
    void toggleVisibility();
    void noTimerBeforeTheDesktopStarts();
};

namespace {

// Builds the window that stands for another application in full screen. Just the pid and the
// bounds are set, so the remaining fields keep WindowInfo's defaults; the tests count on this
// being enough for the check to hide the cat.
WindowInfo fullScreenWindow()
{
    WindowInfo window;
    window.pid = 4242;
    window.bounds = Rect(0, 0, 1920, 1080);
    return window;
}

bool sent(FakeWebView* web, const QString& call)
{
    // The call has to match a recorded script in full: sent(web, "visible(false)") looks for
    // window.orvoDesktop?.visible(false).
    return web->scripts.contains(QStringLiteral("window.orvoDesktop?.") + call);
}

} // namespace

// The rows fix an order of precedence. Suspension and full screen win over study, study wins over
// hidden and tucked, and a reminder's reveal lifts hidden and tucked but not full screen.
void TestVisibility::ladder_data()
{
    QTest::addColumn<bool>("suspended");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("study");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("tucked");
    QTest::addColumn<bool>("reveal");
    QTest::addColumn<bool>("showing");

    QTest::newRow("nothing in the way") << false << false << false << false << false << false << true;
    QTest::newRow("suspended beats study") << true << false << true << false << false << false << false;
    QTest::newRow("full screen beats study") << false << true << true << false << false << false << false;
    QTest::newRow("full screen beats a reminder") << false << true << false << false << true << true << false;
    QTest::newRow("study shows a hidden cat") << false << false << true << true << false << false << true;
    QTest::newRow("study shows a tucked cat") << false << false << true << false << true << false << true;
    QTest::newRow("hidden by the user") << false << false << false << true << false << false << false;
    QTest::newRow("tucked") << false << false << false << false << true << false << false;
    QTest::newRow("tucked, revealed for a reminder")
        << false << false << false << false << true << true << true;
    // Tucked is set here too because ladder() passes the reveal on only for a tucked cat; with
    // hidden alone the reveal column would have no effect.
    QTest::newRow("hidden, revealed for a reminder")
        << false << false << false << true << true << true << true;
}

void TestVisibility::ladder()
{
    QFETCH(bool, suspended);
    QFETCH(bool, fullScreen);
    QFETCH(bool, study);
    QFETCH(bool, hidden);
    QFETCH(bool, tucked);
    QFETCH(bool, reveal);
    QFETCH(bool, showing);

    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    if (study)
        QVERIFY(rig.study());
    // The check is called directly, so the row does not wait for the desktop loop. Verifying the
    // flag here makes sure that a false result in the end comes from full screen and not from a
    // cat that never showed.
    if (fullScreen) {
        rig.windows.windows = QList<WindowInfo>{fullScreenWindow()};
        c.visibility().updateFullScreenVisibility();
        QVERIFY(c.visibility().hiddenForFullScreen());
    }
    c.visibility().setHidden(hidden);
    if (tucked) {
        rig.tuck();
        c.corner().setRevealsReminderCat(reveal);
    }
    if (suspended)
        c.setWorkspaceActive(false);
    QCOMPARE(c.visibility().showingPet(), showing);
}

void TestVisibility::fullScreenHidesAndComesBackAfterTheGrace()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    Panel* panel = c.primaryCat().panel();
    QVERIFY(panel->isVisible());

    rig.windows.windows = QList<WindowInfo>{fullScreenWindow()};
    c.visibility().updateFullScreenVisibility();
    QVERIFY(c.visibility().hiddenForFullScreen());
    QVERIFY(!panel->isVisible());
    QVERIFY(sent(rig.web(), "visible(false)"));

    // The window closes: hidden 1.25 s more after the check that saw it go, shown by the first check after.
    rig.web()->scripts.clear();
    rig.windows.windows = QList<WindowInfo>{};
    // This second passes before the check that first misses the window. If the grace ran from the
    // last sighting, 1 + 1.2 = 2.2 s would already be over it and the next check would show the
    // cat too early.
    rig.clock.advance(1);
    c.visibility().updateFullScreenVisibility();
    rig.clock.advance(1.2);
    c.visibility().updateFullScreenVisibility();
    QVERIFY(c.visibility().hiddenForFullScreen());
    QVERIFY(!panel->isVisible());
    // 1.2 s was still inside the 1.25 s grace; 1.2 + 0.1 = 1.3 s is past it.
    rig.clock.advance(0.1);
    c.visibility().updateFullScreenVisibility();
    QVERIFY(!c.visibility().hiddenForFullScreen());
    QVERIFY(panel->isVisible());
    QVERIFY(sent(rig.web(), "visible(true)"));
}

void TestVisibility::unreadableWindowListKeepsTheCatHidden()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    rig.windows.windows = QList<WindowInfo>{fullScreenWindow()};
    c.visibility().updateFullScreenVisibility();
    // An empty optional means that the list could not be read, unlike an empty list, which means
    // that no window is open.
    rig.windows.windows.reset();
    // Five seconds are well past the grace, so a failed reading must not count as the window
    // having gone.
    rig.clock.advance(5);
    c.visibility().updateFullScreenVisibility();
    QVERIFY(c.visibility().hiddenForFullScreen());

    // Without anything readable from the start, nothing is hidden.
    ControllerRig fresh;
    fresh.windows.windows.reset();
    MewlinController& other = fresh.start();
    other.visibility().updateFullScreenVisibility();
    QVERIFY(!other.visibility().hiddenForFullScreen());
}

void TestVisibility::settingOffShowsAtOnce()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    rig.windows.windows = QList<WindowInfo>{fullScreenWindow()};
    c.visibility().updateFullScreenVisibility();
    QVERIFY(c.visibility().hiddenForFullScreen());

    DeskPreferences preferences = c.records().preferences();
    preferences.hideInFullScreen = false;
    c.records().setPreferences(preferences);
    // The clock has not moved and the window is still listed, so the changed setting alone brings
    // the cat back, without the grace.
    c.visibility().updateFullScreenVisibility();
    QVERIFY(!c.visibility().hiddenForFullScreen());
    QVERIFY(c.primaryCat().panel()->isVisible());
}

void TestVisibility::loopChecksAtMostOncePerSecond()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    // Two seconds make this poll due whatever was checked during the start, so the next second is
    // counted from here.
    rig.clock.advance(2);
    c.loop().pollDesktop();
    rig.windows.windows = QList<WindowInfo>{fullScreenWindow()};
    rig.clock.advance(0.5);
    c.loop().pollDesktop();
    QVERIFY(!c.visibility().hiddenForFullScreen());
    // 0.5 + 0.5 makes exactly one second, so the limit itself already allows a check.
    rig.clock.advance(0.5);
    c.loop().pollDesktop();
    QVERIFY(c.visibility().hiddenForFullScreen());
}

void TestVisibility::toggleVisibility()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    c.visibility().toggleVisibility();
    QVERIFY(c.visibility().hidden());
    QVERIFY(c.centerBindings().controlWindow().petHidden);
    QVERIFY(!c.primaryCat().panel()->isVisible());
    QVERIFY(!c.loop().isPointerHunting());
    c.visibility().toggleVisibility();
    QVERIFY(!c.visibility().hidden());
    QVERIFY(c.primaryCat().panel()->isVisible());
    // Comparing the last script also demands that nothing is sent to the page after the cat is
    // shown.
    QCOMPARE(rig.web()->scripts.last(), QStringLiteral("window.orvoDesktop?.visible(true)"));
}

// What is shown is applied before the desktop starts (displays, the page): no desktop timer starts early.
void TestVisibility::noTimerBeforeTheDesktopStarts()
{
    ControllerRig rig;
    // make() is used where the other tests use start(), because this test calls startDesktop()
    // itself between the two looks at the timer.
    MewlinController& c = rig.make();
    c.visibility().updateVisibility();
    QVERIFY(!c.loop().timer());
    c.startDesktop();
    QVERIFY(c.loop().timer());
    c.visibility().toggleVisibility();
    QVERIFY(c.loop().timer());
}

// The panels need an application object, which QTEST_MAIN creates before it runs the slots. The
// moc file is included at the end because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestVisibility)
#include "tst_visibility.moc"
