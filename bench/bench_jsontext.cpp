// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing other programs' configuration files with `DeskJsonText`: an object of 80,000 keys
// (about 1.3 MB), and its reading at 10,000, 20,000, 40,000 and 80,000 keys to show the growth; then
// arrays nested 512 deep. Prints medians.
//
//   bench_jsontext [repeats]
#include "agents/model/DeskJsonText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Works on its own copy, so the caller's order is kept. An even count gives the upper of the two
// middle values, and the list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each run is timed on its own, so one slow run shifts the median little. `repeats` must be at
// least 1, or the median has nothing to read.
template <typename F> double millisecondsOf(int repeats, F&& work)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return median(times);
}

QByteArray object(int keys)
{
    QByteArray text = "{";
    // Every entry ends with a comma and the last one is cut off below, so `keys` must be at least
    // 1: with 0 the cut would take the opening brace.
    for (int i = 0; i < keys; ++i)
        text += "\"setting number " + QByteArray::number(i) + "\": " + QByteArray::number(i) + ",";
    text.chop(1);
    return text + "}";
}

} // namespace

int main(int argc, char** argv)
{
    // An argument that is not a number reads as 0 and is raised to 1.
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    for (int keys : {10000, 20000, 40000, 80000}) {
        const QByteArray text = object(keys);
        const double read = millisecondsOf(repeats, [&] { (void)DeskJsonText::parse(text); });
        std::printf("read %d keys (%.2f MB): %.1f ms\n", keys, text.size() / 1e6, read);
        if (keys == 80000) {
            // Parsed once outside the timing, so the figure covers `pretty()` alone.
            const DeskJsonText value = *DeskJsonText::parse(text);
            const double write = millisecondsOf(repeats, [&] { (void)value.pretty(); });
            std::printf("write %d keys: %.1f ms\n", keys, write);
        }
    }
    // 1,024 bytes of brackets, the innermost array empty.
    const QByteArray deep = QByteArray(512, '[') + QByteArray(512, ']');
    const double read = millisecondsOf(repeats, [&] { (void)DeskJsonText::parse(deep); });
    const DeskJsonText value = *DeskJsonText::parse(deep);
    QByteArray written;
    const double write = millisecondsOf(repeats, [&] { written = value.pretty(); });
    std::printf("512 deep: read %.2f ms, write %.2f ms, %lld bytes written\n", read, write,
                static_cast<long long>(written.size()));
    return 0;
}
