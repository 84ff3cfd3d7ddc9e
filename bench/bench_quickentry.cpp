// SPDX-License-Identifier: GPL-3.0-or-later
// Time recognizer cost per call, the pattern compiled anew each time as the planner page does per
// keystroke: a text with a full phrase, one on a daylight-saving day, one without a phrase, and a long
// note. Median over batches of wall time and of the thread's CPU time (the latter unaffected by other
// programs taking the processor).
#include "planner/model/DeskQuickEntry.h"

#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double threadMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double median(std::vector<double>& values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Microseconds of one call, wall and CPU: medians of `samples` batches of `batch` calls.
std::pair<double, double> measure(const QString& text, const QDateTime& now, const QTimeZone& zone,
                                  int samples, int batch)
{
    std::vector<double> wall, cpu;
    volatile qsizetype sink = 0;
    for (int s = 0; s < samples; ++s) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = threadMicroseconds();
        for (int i = 0; i < batch; ++i)
            sink = sink + DeskPlanRules::quickEntry(text, now, zone).title.size();
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        wall.push_back(elapsed.count() / batch);
        cpu.push_back((threadMicroseconds() - startCpu) / batch);
    }
    return {median(wall), median(cpu)};
}

} // namespace

int main()
{
    const QTimeZone shanghai("Asia/Shanghai");
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), shanghai);
    const QDateTime beforeGap(QDate(2026, 3, 28), QTime(21, 0), berlin);

    QString note;
    for (int i = 0; i < 40; ++i)
        note += QStringLiteral("记得把周报里的数据再核对一遍，");
    note += QStringLiteral("明天下午3点半 交");

    const struct {
        const char* name;
        QString text;
        QDateTime now;
        QTimeZone zone;
    } cases[] = {
        {"phrase", QStringLiteral("明天下午3点 交报告"), now, shanghai},
        {"gap day, Europe/Berlin", QStringLiteral("明天2点30分 取快递"), beforeGap, berlin},
        {"no phrase", QStringLiteral("买牛奶"), now, shanghai},
        {"phrase after 600 characters", note, now, shanghai},
    };
    for (const auto& c : cases) {
        const auto [wall, cpu] = measure(c.text, c.now, c.zone, 301, 20);
        std::printf("%-28s wall %7.1f us   cpu %7.1f us\n", c.name, wall, cpu);
    }
    return 0;
}
