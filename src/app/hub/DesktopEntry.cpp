// The desktop application, opened at run time by the `mewlin` executable.
#include "app/hub/MewlinController.h"
#include "app/hub/Termination.h"
#include "planner/PlannerHooks.h"
#include "app/page/PetWebView.h"
#include "platform/qt/QtAlerts.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/qt/LinuxWorkspace.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/qt/QtScreens.h"
#include "platform/Random.h"
#include "platform/qt/X11GlobalInput.h"
#include "platform/qt/X11WindowList.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Signals that end the application reach the event loop through a socket pair.
int signalSockets[2] = {-1, -1};

void forwardSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[1], &byte, 1);
    errno = saved;
}

// SIGTERM and SIGINT, and SIGHUP, which the session sends right after SIGTERM when it ends.
bool catchQuitSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return false;
    ::fcntl(signalSockets[1], F_SETFL, ::fcntl(signalSockets[1], F_GETFL) | O_NONBLOCK);
    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int mewlin_desktop_main(int argc, char** argv)
{
    useOneRendererPerSite();
    registerPetScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mewlin"));
    QApplication::setOrganizationName(QStringLiteral("mewlin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mewlin"));
    QApplication::setQuitOnLastWindowClosed(false);

    SystemClock clock;
    SystemRandom random;
    Preferences defaults(Files::configFolder() + QStringLiteral("/preferences.json"));
    QtScreens screens;
    LinuxWorkspace workspace;
    X11GlobalInput globalInput;
    DesktopServices services{&clock, &random, &defaults, &screens,
                             [](QObject* parent) { return makePetWebView(parent); }};
    services.workspace = &workspace;
    services.globalInput = &globalInput;
    X11WindowList windows;
    services.windows = &windows;
    MewlinController controller(services);
    QtAlerts alerts;
    controller.termination().setAlerts(&alerts);

    // Every way out ends in the controller's quit: signals, the session ending, a quit of the event loop.
    std::unique_ptr<QSocketNotifier> quitSignals;
    if (catchQuitSignals()) {
        quitSignals = std::make_unique<QSocketNotifier>(signalSockets[0], QSocketNotifier::Read);
        QObject::connect(quitSignals.get(), &QSocketNotifier::activated, &controller, [&controller] {
            char bytes[16];
            const ssize_t n = ::read(signalSockets[0], bytes, sizeof bytes);
            if (n > 0) {
                qCInfo(lcDesktop, "Quitting on signal %d", int(bytes[n - 1]));
                controller.termination().terminate(false);
            }
        });
    } else {
        qCWarning(lcDesktop, "Quit signals cannot be caught");
    }
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &controller, [&controller](QSessionManager& manager) {
        // The session may be ending: save what the user is editing, asking only when allowed to.
        if (manager.allowsInteraction()) {
            if (controller.termination().applicationShouldTerminate() == Termination::TerminateReply::terminateCancel)
                manager.cancel();
            manager.release();
        } else {
            controller.planner().today().draft->memo->flush();
        }
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &controller,
                     [&controller] { controller.termination().applicationWillTerminate(); });

    QTimer::singleShot(0, &controller, &MewlinController::applicationDidFinishLaunching);

    const int status = app.exec();
    controller.termination().applicationWillTerminate();
    defaults.flush();
    return status;
}
