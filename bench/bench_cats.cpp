// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop on the real engine with the main cat and `companions` companion cats standing apart, each
// with its own panel and page; logs "cats ready" once every page has reported "ready", then rests until
// it is stopped. bench/memory_pss.sh measures it.
//
//   bench_cats [companions]
#include "app/hub/MewlinController.h"
#include "pet/page/PetWebView.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/WebEngineProcess.h"
#include "platform/qt/X11Compositor.h"
#include "society/CatRoster.h"
#include "society/DeskCompanion.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    const int companions = argc > 1 ? std::atoi(argv[1]) : 4;
    useOneRendererPerSite();
    allowRendererAsRoot();
    registerPetScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    SystemClock clock;
    SystemRandom random;
    Preferences defaults(Files::configFolder() + QStringLiteral("/preferences.json"));
    QtScreens screens;
    X11Compositor compositor;
    Panel::setCompositor(&compositor);
    MewlinController controller(DesktopServices{&clock, &random, &defaults, &screens,
                                                [](QObject* parent) { return makePetWebView(parent); }});
    controller.startDesktop();

    QList<DeskCompanion*> cats;
    const Rect visible = screens.mainScreen()->visibleFrame;
    for (int i = 0; i < companions; ++i) {
        DeskCatProfile profile;
        profile.name = QStringLiteral("猫%1").arg(i + 1);
        DeskCompanion* cat =
            controller.roster().makeCompanion(profile, {visible.minX() + 20 + 300 * i, visible.minY()});
        cat->setVisible(true);
        cats.append(cat);
    }
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &check, [&] {
        if (std::all_of(cats.cbegin(), cats.cend(), [](const DeskCompanion* c) { return c->isReady(); })) {
            std::fprintf(stderr, "cats ready: %d\n", int(cats.size()) + 1);
            check.stop();
        }
    });
    check.start(200);
    return app.exec();
}
