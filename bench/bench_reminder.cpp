// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder card over 1,000 unchanged desktop ticks: how often it lays out (goal 0) and how often its
// view is moved. Three notices, the list unfolded, the cat at rest.
//
//   bench_reminder [ticks]
#include "support/AgentSpool.h"
#include "support/ControllerRig.h"

#include <QApplication>
#include <QQuickWidget>
#include <QTemporaryDir>

#include <cstdio>

// Runs a rig's controller on a clock moved by hand, so ticks cost no waiting. Three spooled
// notices are polled in and the card is unfolded before counting starts. The measured loop then
// changes nothing but the time, and the counter difference and the signal count are printed.
int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform plugin while being
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir home;
    // Set before the rig is built, so paths it derives from these variables land in the temporary
    // folder.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());

    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    c.primaryCat().panel()->setFrame(Rect(1500, 20, 356, 272));
    c.loop().setInputIdle(true);
    AgentNotices& agents = c.agents();
    AgentSpool::clear();
    agents.inbox().setLinkCheck([](const DeskAgentSource& source) { return source.name == "Claude Code"; });
    const double now = double(rig.clock.now().toMSecsSinceEpoch()) / 1000;
    AgentSpool::drop(now, "working", 0, AgentSpool::session('a'));
    AgentSpool::drop(now, "done", 0, AgentSpool::session('b'));
    AgentSpool::drop(now, "working", 0, AgentSpool::session('c'));
    // Twenty polls of 0.1 s give the notices two seconds of rig time before the card is unfolded.
    for (int i = 0; i < 20; ++i) {
        rig.clock.advance(0.1);
        c.loop().pollDesktop();
    }
    agents.reminder().card().toggleChoices();
    rig.clock.advance(0.1);
    c.loop().pollDesktop();

    int moves = 0;
    QObject::connect(&agents.reminder().card(), &DeskAgentReminderCard::layoutChanged, [&] { ++moves; });
    // Baseline taken after the unfolding, whose own layouts must not count.
    const qint64 before = agents.reminder().card().layoutCount();
    for (int i = 0; i < ticks; ++i) {
        rig.clock.advance(0.1);
        c.loop().pollDesktop();
        agents.updateAgentNotices();
    }
    std::printf("ticks %d: %lld layouts, %d layout signals, card %s\n", ticks,
                static_cast<long long>(agents.reminder().card().layoutCount() - before), moves,
                agents.reminder().card().shown() ? "shown" : "hidden");
    return 0;
}
