// SPDX-License-Identifier: GPL-3.0-or-later
// The plan store's reconciliation, `DeskPlan::reconcile`, on plans with 100, 1,000 and 10,000 to-dos: a
// pass that takes nothing (the due pass, the comparison and the next wake-up; no write), and a pass that
// takes one reminder (the same plus the whole-file write and the notice); medians.
#include "planner/model/DeskPlan.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

double median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// To-dos due over the coming days, half of them taken, every fifth repeating; three countdowns and water.
DeskPlanState plan(int items, const QDateTime& now)
{
    const double start = DeskDate::fromDateTime(now).seconds;
    DeskPlanState state;
    for (int i = 0; i < items; ++i) {
        DeskPlanItem item(QUuid::createUuid(), QStringLiteral("给猫咪买罐头 %1").arg(i),
                          i % 3 ? QString() : QStringLiteral("https://example.com/list/%1").arg(i),
                          DeskDate{start + 3600 + i * 60.5}, i % 5 ? std::nullopt : std::optional<qint64>(1));
        item.acknowledged = i % 2;
        state.items.append(item);
    }
    for (int i = 0; i < 3; ++i)
        state.countdowns.append(
            DeskCountdown(QUuid::createUuid(), QStringLiteral("考试"), DeskDate{start + 7200 + i * 600}));
    state.water = DeskWaterSchedule{45, DeskDate{start + 1800}, std::nullopt};
    return state;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // On a disk by default: /tmp may be a memory file system, where fsync costs nothing.
    QTemporaryDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/plan-XXXXXX")
                               : QStringLiteral("/var/tmp/mewlin-bench-reconcile-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    DeskPlan store(dir.path() + QStringLiteral("/OrvoDesktop/Plan.json"));
    int notices = 0;
    QObject::connect(&store, &DeskPlan::noticesDue, &store,
                     [&notices](const QList<DeskPlanNotice>& list) { notices += int(list.size()); });

    for (const int items : {100, 1000, 10000}) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const DeskPlanState state = plan(items, now);
        const int samples = items >= 10000 ? 15 : 41;
        if (!store.persist(state)) {
            std::fprintf(stderr, "the plan could not be written\n");
            return 1;
        }

        std::vector<double> quiet;
        for (int s = 0; s < samples; ++s) {
            const auto begin = Steady::now();
            store.reconcile(now);
            quiet.push_back(std::chrono::duration<double, std::milli>(Steady::now() - begin).count());
        }

        // One reminder falls due before each pass: the middle to-do, reset outside the measurement.
        std::vector<double> taking;
        const int before = notices;
        for (int s = 0; s < samples; ++s) {
            DeskPlanState due = state;
            due.items[items / 2].acknowledged = false;
            due.items[items / 2].due = DeskDate::fromDateTime(now.addSecs(-1));
            store.persist(due);
            const auto begin = Steady::now();
            store.reconcile(now);
            taking.push_back(std::chrono::duration<double, std::milli>(Steady::now() - begin).count());
        }
        std::printf("%6d items: nothing due %7.3f ms, one reminder taken %7.2f ms (%d notices)\n", items,
                    median(quiet), median(taking), notices - before);
    }
    return 0;
}
