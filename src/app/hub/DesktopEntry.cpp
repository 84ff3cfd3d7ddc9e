// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop application, opened at run time by the `mewlin` executable.
#include "activities/CaptureStreaming.h"
#include "agents/AgentNotices.h"
#include "app/hub/MewlinController.h"
#include "app/hub/Termination.h"
#include "pet/page/PetWebView.h"
#include "planner/PlannerHooks.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/InstanceLock.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/QuitSignals.h"
#include "platform/Random.h"
#include "platform/qt/LinuxWorkspace.h"
#include "platform/qt/Panel.h"
#include "platform/qt/PortalAccessibilitySettings.h"
#include "platform/qt/ProcessSetup.h"
#include "platform/qt/QtAlerts.h"
#include "platform/qt/QtFilePanels.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/QtSoundPlayback.h"
#include "platform/qt/QtWebView.h"
#include "platform/qt/WebEngineProcess.h"
#include "platform/qt/X11Compositor.h"
#include "platform/qt/X11CursorArtwork.h"
#include "platform/qt/X11GlobalInput.h"
#include "platform/qt/X11HotKeys.h"
#include "platform/qt/X11SecureInput.h"
#include "platform/qt/X11WindowList.h"
#include "platform/qt/XdgUrlOpener.h"
#include "updates/DeskDistribution.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QQuickWindow>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>
#include <malloc.h>

namespace {
constexpr int kSettleMilliseconds = 5000;
}

extern "C" __attribute__((visibility("default"))) int mewlin_desktop_main(int argc, char** argv)
{
    // Two malloc arenas are enough for a desktop whose threads mostly belong to the web engine's helpers;
    // one per core keeps freed memory in many places.
    mallopt(M_ARENA_MAX, 2);
    ProcessSetup::quietQtLogging();
    if (!ProcessSetup::requireX11Display(argc, argv))
        return 1;
    // One instance per session, decided before the preferences are opened.
    InstanceLock lock;
    switch (lock.tryLock()) {
    case InstanceLock::Result::acquired:
        break;
    case InstanceLock::Result::heldElsewhere:
        if (lock.holder() > 0)
            std::fprintf(stderr,
                         "mewlin: Mewlin is already running (process %lld); this one leaves it alone\n",
                         lock.holder());
        else
            std::fprintf(stderr, "mewlin: Mewlin is already running; this one leaves it alone\n");
        return 1;
    case InstanceLock::Result::failed:
        qCWarning(lcDesktop, "Cannot make sure only one Mewlin runs: %s", qUtf8Printable(lock.error()));
        break;
    }
    ProcessSetup::moveDoubledFolders();
    useOneRendererPerSite();
    allowRendererAsRoot();
    skipZygoteWithoutSandbox();
    registerPetScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ProcessSetup::forgetPlatformRequest();
    // Without a graphics processor, Qt Quick's own software renderer draws the menus and the pages' frames
    // far cheaper than OpenGL emulated on the processor.
    if (ProcessSetup::softwareOpenGL())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The name is the windows' class; no organisation, so Qt's own folders are not doubled (~/.cache/mewlin).
    QApplication::setApplicationName(QStringLiteral("mewlin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mewlin"));
    QApplication::setApplicationVersion(QStringLiteral(MEWLIN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(MEWLIN_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/" MEWLIN_APP_ID ".svg")));
    QApplication::setQuitOnLastWindowClosed(false);
    // The web engine starts now, and the cat page's renderer process with it: the process comes up while the
    // areas are made, and the page takes it over once made (one renderer for the cat pages).
    QPointer<QObject> rendererStart = startPetRenderer(&app);

    SystemClock clock;
    SystemRandom random;
    Preferences defaults(Files::configFolder() + QStringLiteral("/preferences.json"));
    QtScreens screens;
    X11Compositor compositor;
    Panel::setCompositor(&compositor);
    LinuxWorkspace workspace;
    X11GlobalInput globalInput;
    DesktopServices services{&clock, &random, &defaults, &screens,
                             [](QObject* parent) { return makePetWebView(parent); }};
    services.workspace = &workspace;
    services.globalInput = &globalInput;
    X11SecureInput secureInput(X11SecureInput::readPromptClasses(Files::applicationResources() +
                                                                 QStringLiteral("/password-prompts.json")));
    services.secureInput = &secureInput;
    X11CursorArtwork cursorArtwork(Files::webResources() + QStringLiteral("/cursor-arrow.png"));
    services.cursorArtwork = &cursorArtwork;
    X11HotKeys hotKeys;
    services.hotKeys = &hotKeys;
    X11WindowList windows;
    services.windows = &windows;
    PortalAccessibilitySettings accessibility(&defaults);
    services.accessibility = &accessibility;
    // The pages see Reduce Motion as their reduced-motion media query.
    QtWebView::setReducedMotion(accessibility.reduceMotion());
    QObject::connect(&accessibility, &AccessibilitySettings::reduceMotionChanged, &accessibility,
                     [](bool on) { QtWebView::setReducedMotion(on); });
    XdgUrlOpener urls;
    services.urls = &urls;
    QtSoundPlayback sounds;
    services.sounds = &sounds;
    QtFilePanels files;
    services.files = &files;
    MewlinController controller(services);
    QtAlerts alerts;
    controller.termination().setAlerts(&alerts);
    controller.distribution().setAlerts(&alerts);
    controller.agents().setAlerts(&alerts);
    controller.streaming().setAlerts(&alerts);

    // Every way out ends in the controller's quit: signals, the session ending, a quit of the event loop.
    QuitSignals quitSignals;
    if (!quitSignals.isActive())
        qCWarning(lcDesktop, "Quit signals cannot be caught");
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &controller, [&controller](int signal) {
        qCInfo(lcDesktop, "Quitting on signal %d", signal);
        controller.termination().terminate(false);
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &controller,
                     [&controller](QSessionManager& manager) {
                         // The session may be ending: save what the user is editing, asking only when allowed
                         // to.
                         if (manager.allowsInteraction()) {
                             if (controller.termination().applicationShouldTerminate() ==
                                 Termination::TerminateReply::terminateCancel)
                                 manager.cancel();
                             manager.release();
                         } else {
                             controller.planner().today().draft->memo->flush();
                         }
                     });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &controller,
                     [&controller] { controller.termination().applicationWillTerminate(); });

    // Start-up frees much (the page's first load, the views made ahead of time): once the page is ready and
    // has settled, hand the free pages back.
    QObject::connect(
        &controller, &MewlinController::rendererReady, &controller,
        [&controller, &rendererStart] {
            delete rendererStart;
            QTimer::singleShot(kSettleMilliseconds, &controller, [] { malloc_trim(0); });
        },
        Qt::SingleShotConnection);

    QTimer::singleShot(0, &controller, &MewlinController::applicationDidFinishLaunching);

    const int status = app.exec();
    delete rendererStart; // before the profile
    controller.termination().applicationWillTerminate();
    defaults.flush();
    Panel::setCompositor(nullptr);
    return status;
}
