// SPDX-License-Identifier: GPL-3.0-or-later
// The plan store's whole-file write: `DeskPlan::persist` of plans with 100, 1,000 and 10,000 to-dos on a
// real disk (encode, write, fsync, rename, folder fsync), and the encoding alone; medians.
#include "planner/model/DeskPlan.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double medianMilliseconds(const std::function<void()>& run, int samples)
{
    std::vector<double> times;
    for (int s = 0; s < samples; ++s) {
        const auto start = Clock::now();
        run();
        const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
        times.push_back(elapsed.count());
    }
    std::nth_element(times.begin(), times.begin() + samples / 2, times.end());
    return times[size_t(samples / 2)];
}

DeskPlanState plan(int items)
{
    DeskPlanState state;
    for (int i = 0; i < items; ++i) {
        DeskPlanItem item(QUuid::createUuid(), QStringLiteral("给猫咪买罐头 %1").arg(i),
                          i % 3 ? QString() : QStringLiteral("https://example.com/list/%1").arg(i),
                          DeskDate{757382400.125 + i * 60.5},
                          i % 5 ? std::nullopt : std::optional<qint64>(1));
        item.acknowledged = i % 2;
        state.items.append(item);
    }
    state.countdowns.append(DeskCountdown(QUuid::createUuid(), QStringLiteral("考试"), DeskDate{757382400}));
    return state;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // On a disk by default: /tmp may be a memory file system, where fsync costs nothing.
    QTemporaryDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/plan-XXXXXX")
                               : QStringLiteral("/var/tmp/mewlin-bench-plan-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    DeskPlan store(dir.path() + QStringLiteral("/OrvoDesktop/Plan.json"));
    for (const int items : {100, 1000, 10000}) {
        const DeskPlanState state = plan(items);
        const int samples = items >= 10000 ? 15 : 41;
        const qsizetype bytes = state.encoded()->size();
        const double encode = medianMilliseconds([&] { (void)state.encoded(); }, samples);
        bool ok = true;
        DeskPlanState next = state;
        const double persist = medianMilliseconds(
            [&] {
                next.quiet = !next.quiet; // a change, as every operation makes one
                ok = store.persist(next) && ok;
            },
            samples);
        std::printf("%6d items, %8.1f KiB: encode %7.2f ms, persist %7.2f ms%s\n", items, bytes / 1024.0,
                    encode, persist, ok ? "" : " (a write failed)");
    }
    return 0;
}
