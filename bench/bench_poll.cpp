// SPDX-License-Identifier: GPL-3.0-or-later
// One desktop tick (`pollDesktop`) at rest: the main cat alone, or with companion cats (their own stacks on
// fake pages) standing apart along the ground, optionally with a 25-minute focus session running. Prints the
// wall time per tick and, with a session, how often "work" went to the page and the status text changed;
// under callgrind (bench/poll_instructions.sh) the instructions per tick are counted.
//
//   bench_poll [companions] [ticks] [focus]
#include "society/CatRoster.h"
#include "society/DeskCompanion.h"
#include "support/ControllerRig.h"

#include <QApplication>
#include <QJsonArray>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int companions = argc > 1 ? std::atoi(argv[1]) : 0;
    const int ticks = argc > 2 ? std::atoi(argv[2]) : 1000;
    const bool focus = argc > 3 && std::strcmp(argv[3], "focus") == 0;

    ControllerRig rig;
    // The plan file of the run, not the user's.
    qputenv("XDG_DATA_HOME", rig.dir.path().toUtf8());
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
    int statusChanges = 0;
    if (focus) {
        c.planner().startFocus(25, std::nullopt);
        QObject::connect(&c.planner(), &PlannerHooks::statusTextChanged,
                         [&statusChanges] { ++statusChanges; });
    }

    // Settle once: levels assigned, first reports sent.
    for (int i = 0; i < 20; ++i) {
        rig.clock.advance(0.1);
        c.loop().pollDesktop();
    }
    rig.web()->scripts.clear();
    statusChanges = 0;

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) {
        rig.clock.advance(0.1);
        c.loop().pollDesktop();
    }
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("cats %d, ticks %d: %.2f us per tick, %lld page calls\n", companions + 1, ticks,
                elapsed.count() / ticks, static_cast<long long>(rig.web()->scripts.size()));
    if (focus)
        std::printf("focus running, %.1f s: %lld \"work\", %d status text changes\n", ticks * 0.1,
                    static_cast<long long>(rig.web()->payloads(QStringLiteral("work")).size()),
                    statusChanges);
    return 0;
}
