// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop and window activation as the window manager announces them on the root window; the screens
// sleeping with the X server's screen saver.
#include "platform/qt/LinuxWorkspace.h"

#include <QApplication>
#include <QProcess>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

#include <xcb/xcb.h>

// Root window properties are written with xprop, and the X screen saver is forced on and off,
// while signal spies count what LinuxWorkspace reports. The spies attach to a workspace built
// inside the test, after any starting value is written, so they count later changes alone. Without
// the xcb platform or xprop the whole case is skipped.
class TestWorkspaceRoot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rootProperties_data();
    void rootProperties();
    void screenSaverSleepsTheScreens();

private:
    static void setRootProperty(const QString& name, quint32 value);
};

void TestWorkspaceRoot::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        QSKIP("needs xprop");
}

// Format 32c makes xprop store the value as a 32-bit cardinal, for the active window too. A failed
// QCOMPARE here returns from this helper only, and the calling test runs on, already marked as
// failed.
void TestWorkspaceRoot::setRootProperty(const QString& name, quint32 value)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xprop"),
                               {"-root", "-f", name, "32c", "-set", name, QString::number(value)}),
             0);
}

void TestWorkspaceRoot::rootProperties_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("space"); // else application activation
    QTest::newRow("current desktop") << "_NET_CURRENT_DESKTOP" << true;
    QTest::newRow("active window") << "_NET_ACTIVE_WINDOW" << false;
}

void TestWorkspaceRoot::rootProperties()
{
    QFETCH(QString, property);
    QFETCH(bool, space);
    // Written before the workspace exists, so the first change it can report is the one from 1 to
    // 2.
    setRootProperty(property, 1);
    LinuxWorkspace workspace;
    QSignalSpy spaces(&workspace, &Workspace::activeSpaceDidChange);
    QSignalSpy activations(&workspace, &Workspace::didActivateApplication);
    QSignalSpy& expected = space ? spaces : activations;
    QSignalSpy& other = space ? activations : spaces;

    setRootProperty(property, 2);
    QTRY_COMPARE(expected.size(), 1);

    // The same value written again is no change; an unrelated property is none either.
    setRootProperty(property, 2);
    setRootProperty(QStringLiteral("_MEWLIN_TEST"), 3);
    setRootProperty(property, 3);
    QTRY_COMPARE(expected.size(), 2);
    // Two signals are due, for 2 and for 3. Had the repeated 2 counted as well, the wait above
    // could end before the signal for 3 arrived; this pause lets such a third one show.
    QTest::qWait(200);
    QCOMPARE(expected.size(), 2);
    QCOMPARE(other.size(), 0);
}

void TestWorkspaceRoot::screenSaverSleepsTheScreens()
{
    LinuxWorkspace workspace;
    QSignalSpy asleep(&workspace, &Workspace::screensDidSleep);
    QSignalSpy awake(&workspace, &Workspace::screensDidWake);
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();

    xcb_force_screen_saver(c, XCB_SCREEN_SAVER_ACTIVE);
    // xcb only queues the request; without the flush the server might not get it while the test
    // waits.
    xcb_flush(c);
    QTRY_COMPARE(asleep.size(), 1);
    QCOMPARE(awake.size(), 0);

    xcb_force_screen_saver(c, XCB_SCREEN_SAVER_RESET);
    xcb_flush(c);
    QTRY_COMPARE(awake.size(), 1);
    QCOMPARE(asleep.size(), 1);
}

QTEST_MAIN(TestWorkspaceRoot)
#include "tst_gui_workspace.moc"
