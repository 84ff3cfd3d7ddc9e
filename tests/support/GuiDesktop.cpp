// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/GuiDesktop.h"

#include "app/commands/CenterBindings.h"
#include "center/DeskControlWindow.h"
#include "pet/page/PetWebView.h"
#include "platform/WebView.h"
#include "platform/qt/QtFilePanels.h"
#include "support/QmlWarnings.h"
#include "support/QuickItems.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// Builds a desktop controller for gui tests, then drives its windows and page until a test can use
// them. The service table holds pointers to members of the GuiDesktop, which are declared ahead of
// the controller so that they exist before it and outlive it. openControlWindow() sends the
// command and leaves the waiting to awaitControlWindow(). The waits run Qt's event loop, so
// windows and pages go on working while the test stands still.
static DesktopServices services(GuiDesktop& desktop, SoundPlayback* sounds, HotKeys* hotKeys)
{
    failOnQmlWarnings();
    DesktopServices s{&desktop.clock, &desktop.random, &desktop.prefs, &desktop.screens,
                      [](QObject* parent) { return makePetWebView(parent); }};
    s.sounds = sounds;
    s.hotKeys = hotKeys;
    s.planClock = &desktop.planClock;
    // The table keeps a bare pointer, so the object has to live on after this function returns;
    // one instance serves each GuiDesktop of the process.
    static QtFilePanels files;
    s.files = &files;
    return s;
}

GuiDesktop::GuiDesktop(SoundPlayback* sounds, HotKeys* hotKeys) : controller(services(*this, sounds, hotKeys))
{
}

bool GuiDesktop::start()
{
    // wait() counts only signals that arrive after it begins, so "ready" has to come from the
    // event loop and not from inside startDesktop().
    QSignalSpy ready(&controller, &MewlinController::rendererReady);
    controller.startDesktop();
    return ready.wait(30000);
}

QQuickItem* openControlWindow(GuiDesktop& desktop, const QUuid& cat, DeskCenterPage page,
                              ControlWindowWait wait)
{
    desktop.controller.centerBindings().openControlCenter(cat, page);
    return awaitControlWindow(desktop, wait);
}

QQuickItem* awaitControlWindow(GuiDesktop& desktop, ControlWindowWait wait)
{
    DeskControlWindow& center = desktop.controller.centerBindings().controlWindow();
    const auto fail = [](const char* what) -> QQuickItem* {
        qWarning("The control window: %s", what);
        return nullptr;
    };
    // The window is read anew at each poll, since it may still be null at the first ones.
    if (!QTest::qWaitFor([&] { return center.window() && center.window()->isVisible(); }, 10000))
        return fail("not shown");
    if (!QTest::qWaitForWindowExposed(center.window()))
        return fail("not exposed");
    // The tab bar's first tab, laid out: the view is built.
    const auto tabBar = [&] {
        // namedItem() answers null for a null root, so polling may begin before the view exists.
        QQuickItem* tab = namedItem(center.view(), QStringLiteral("tab.companion"));
        return tab && tab->isVisible() && tab->width() > 0;
    };
    if (!QTest::qWaitFor(tabBar, 10000))
        return fail("no tab bar");
    // With `shown` the editor is not asked about at all. With `studio` this adds up to 30 s to the
    // waits above.
    if (wait == ControlWindowWait::studio && !QTest::qWaitFor([&] { return center.editorReady(); }, 30000))
        return fail("the studio page not ready");
    return center.view();
}

bool xdotool(const QStringList& commands)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), commands);
    if (!process.waitForStarted(5000))
        return false;
    QElapsedTimer timer;
    timer.start();
    // waitForFinished() would block the event loop, and the application has to handle the very
    // input xdotool sends.
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 30000)
        QTest::qWait(10);
    return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QStringList receivedCalls(WebView* web)
{
    QStringList names;
    bool done = false;
    // The names cross over as one JSON text. Anything that does not parse as an array leaves the
    // list empty, as does a page that received no calls.
    web->evaluate(QStringLiteral("JSON.stringify(window.orvoReceived.map(function (c) { return c.name; }))"),
                  [&](const QVariant& result) {
                      for (const QJsonValue& v : QJsonDocument::fromJson(result.toString().toUtf8()).array())
                          names.append(v.toString());
                      done = true;
                  });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return {};
    return names;
}
