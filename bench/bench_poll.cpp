// One desktop tick (`pollDesktop`) at rest: the main cat alone, or with companion cats (their own stacks on
// fake pages) standing apart along the ground. Prints the wall time per tick; under callgrind
// (bench/poll_instructions.sh) the instructions per tick are counted.
//
//   bench_poll [companions] [ticks]
#include "society/CatRoster.h"
#include "society/DeskCompanion.h"
#include "support/ControllerRig.h"

#include <QApplication>
#include <QJsonArray>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int companions = argc > 1 ? std::atoi(argv[1]) : 0;
    const int ticks = argc > 2 ? std::atoi(argv[2]) : 1000;

    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    c.primaryCat().panel()->setFrame(Rect(1500, 20, 356, 272));
    rig.web()->post(
        {{"type", "frame"}, {"hit", QJsonArray{QJsonArray{178, 150, 60, 50}, QJsonArray{178, 80, 90, 45}}}});
    c.loop().setInputIdle(true);
    for (int i = 0; i < companions; ++i) {
        DeskCatProfile profile;
        profile.name = QStringLiteral("猫%1").arg(i);
        DeskCompanion* companion = c.roster().makeCompanion(profile, {40.0 + 290 * i, 20.0 + 40 * (i % 2)});
        companion->setVisible(true);
        rig.webs.last()->post({{"type", "ready"}});
        rig.webs.last()->post(
            {{"type", "frame"},
             {"hit", QJsonArray{QJsonArray{178, 150, 60, 50}, QJsonArray{178, 80, 90, 45}}}});
    }
    rig.screens.pointer = {960, 700};

    // Settle once: levels assigned, first reports sent.
    for (int i = 0; i < 20; ++i) {
        rig.clock.advance(0.1);
        c.loop().pollDesktop();
    }
    rig.web()->scripts.clear();

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) {
        rig.clock.advance(0.1);
        c.loop().pollDesktop();
    }
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("cats %d, ticks %d: %.2f us per tick, %lld page calls\n", companions + 1, ticks,
                elapsed.count() / ticks, static_cast<long long>(rig.web()->scripts.size()));
    return 0;
}
