// SPDX-License-Identifier: GPL-3.0-or-later
// The key monitor on a real X server (run it under scripts/gui-session): XTest press to `onKey`, the main
// thread's CPU time per key at 20 keys a second, and the cost of asking whether input is secure.
#include "activities/DeskKeyMonitor.h"
#include "platform/qt/X11GlobalInput.h"
#include "platform/qt/X11SecureInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

namespace {

using FakeKey = int (*)(Display*, unsigned int, Bool, unsigned long);

// Waits in an event loop of its own rather than sleeping, so Qt events are still handled
// meanwhile.
void spin(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU time of the calling thread only: time spent blocked in the event loop and the work of other
// threads do not count.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "needs an X server\n");
        return 1;
    }
    void* xtest = dlopen("libXtst.so.6", RTLD_NOW);
    // Looked up at run time, so the program links without libXtst; a missing library or symbol
    // both end as null and are caught below.
    auto fake = xtest ? reinterpret_cast<FakeKey>(dlsym(xtest, "XTestFakeKeyEvent")) : nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!fake || !display) {
        std::fprintf(stderr, "needs libXtst.so.6 and the display\n");
        return 1;
    }
    const unsigned int keycode = XKeysymToKeycode(display, XK_a);
    // Xlib buffers requests, so without the flush the press could stay in this process and the
    // wait would be added to the latency.
    auto type = [&] {
        fake(display, keycode, True, 0);
        fake(display, keycode, False, 0);
        XFlush(display);
    };

    X11GlobalInput input;
    X11SecureInput secure{QSet<QString>{}};
    DeskKeyMonitor monitor(&input, &secure);
    QElapsedTimer clock;
    clock.start();
    qint64 sentAt = 0;
    std::vector<double> latencies;
    // Measured from the latest `sentAt`, which must therefore be set before the press is sent;
    // nanoseconds become milliseconds.
    monitor.onKey = [&](const QString&) { latencies.push_back((clock.nsecsElapsed() - sentAt) / 1e6); };
    if (!monitor.start()) {
        std::fprintf(stderr, "the monitor does not start\n");
        return 1;
    }

    const int presses = 200;
    for (int i = 0; i < presses; ++i) {
        sentAt = clock.nsecsElapsed();
        type();
        QElapsedTimer wait;
        wait.start();
        // One report is expected per press, so press `i` is answered once the list holds `i + 1`
        // entries; after a second the loop gives up on it.
        while (latencies.size() < size_t(i + 1) && wait.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        spin(10);
    }
    // Sorted in place so that an index is a percentile: of 200 values, entry 100 is the median and
    // entry 180 the 90th percentile.
    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty())
        return 1;
    std::printf(
        "XTest press to onKey: %zu of %d reported, median %.3f ms, 90th percentile %.3f ms, max %.3f ms\n",
        latencies.size(), presses, latencies[latencies.size() / 2], latencies[latencies.size() * 9 / 10],
        latencies.back());

    // 20 keys a second for 5 s, with the monitor stopped (the sending and the loop alone) and running.
    auto typeFor5s = [&] {
        // 100 presses 50 ms apart make the 5 s. `onKey` still appends to `latencies` while
        // monitored, but those figures are already printed.
        const double start = threadSeconds();
        for (int i = 0; i < 100; ++i) {
            type();
            spin(50);
        }
        return threadSeconds() - start;
    };
    // The monitor still runs from the latency test, so it has to stop before the baseline is
    // taken.
    monitor.stop();
    const double without = typeFor5s();
    monitor.start();
    const double with = typeFor5s();
    // The difference cancels the cost of sending and of the loop: 12 ms against 10 ms would be 2
    // ms over 100 keys, or 20 us per key.
    std::printf(
        "Main thread CPU: %.1f us per key at 20 keys/s (5 s typing: %.1f ms monitored, %.1f ms not)\n",
        (with - without) / 100 * 1e6, with * 1e3, without * 1e3);

    const int asks = 10'000'000;
    int on = 0;
    // The clock is read only around the whole loop, so its own cost vanishes in the average;
    // printing `on` keeps the answers in use.
    const qint64 askStart = clock.nsecsElapsed();
    for (int i = 0; i < asks; ++i)
        on += monitor.secureInputEnabled();
    std::printf("secureInputEnabled(): %.2f ns per call (%d secure)\n",
                double(clock.nsecsElapsed() - askStart) / asks, on);
    XCloseDisplay(display);
    return 0;
}
