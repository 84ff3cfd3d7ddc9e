// The desktop application, opened at run time by the `mewlin` executable.
#include "app/MewlinController.h"
#include "app/PetWebView.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "platform/QtScreens.h"
#include "platform/Random.h"

#include <QApplication>
#include <QTimer>

#include <csignal>

namespace {

void useOneRendererPerSite()
{
    // Every cat page is one site: let them share one renderer process.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Flags already in the environment are kept, and the switch is not added twice. With the
    // variable unset the result starts with a space, which trimmed() removes.
    if (!flags.contains("--process-per-site"))
        flags += " --process-per-site";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

}  // namespace

// C linkage and default visibility keep the symbol exported under its plain name, so it can be
// looked up at run time.
extern "C" __attribute__((visibility("default"))) int mewlin_desktop_main(int argc, char** argv)
{
    // These three steps come before QApplication: Qt expects custom schemes and context sharing to
    // be set up by then, and Chromium reads its flags when it starts.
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
    DesktopServices services{&clock, &random, &defaults, &screens,
                             [](QObject* parent) { return makePetWebView(parent); }};
    // Declared last, so it is destroyed first, while the services it points to still exist.
    MewlinController controller(services);
    QTimer::singleShot(0, &controller, &MewlinController::applicationDidFinishLaunching);

    const int status = app.exec();
    defaults.flush();
    return status;
}
