// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop as the application runs it, with switches for states the application cannot yet be put in
// from outside: the cat hidden by the user, or desktop input reported idle. Used by bench/cpu_idle.sh.
// Prints "bench desktop ready" on stderr once the page is ready and the state is set.
//
//   bench_desktop [--hidden] [--input-idle]
#include "app/hub/MewlinController.h"
#include "app/hub/Termination.h"
#include "app/loop/DesktopLoop.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/WebEngineProcess.h"
#include "platform/qt/X11GlobalInput.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    bool hidden = false;
    bool inputIdle = false;
    for (int i = 1; i < argc; ++i) {
        hidden = hidden || qstrcmp(argv[i], "--hidden") == 0;
        inputIdle = inputIdle || qstrcmp(argv[i], "--input-idle") == 0;
    }
    useOneRendererPerSite();
    registerPetScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    SystemClock clock;
    SystemRandom random;
    Preferences defaults(Files::configFolder() + QStringLiteral("/preferences.json"));
    QtScreens screens;
    X11GlobalInput globalInput;
    DesktopServices services{&clock, &random, &defaults, &screens,
                             [](QObject* parent) { return makePetWebView(parent); }};
    services.globalInput = &globalInput;
    MewlinController controller(services);
    QObject::connect(&controller, &MewlinController::rendererReady, &controller, [&] {
        // A little later, as a user would: the page has drawn by then.
        QTimer::singleShot(2000, &controller, [&] {
            if (hidden) {
                // What hiding the cat does to the panel.
                controller.visibility().setHidden(true);
                controller.primaryCat().panel()->orderOut();
            }
            DesktopLoop& loop = controller.loop();
            if (inputIdle)
                loop.setInputIdle(true);
            loop.refreshDesktopTimer();
            std::fprintf(stderr, "bench desktop ready, interval %d ms\n",
                         loop.timer() ? loop.timer()->interval() : -1);
        });
    });
    QTimer::singleShot(0, &controller, &MewlinController::startDesktop);
    const int status = app.exec();
    controller.termination().applicationWillTerminate();
    return status;
}
