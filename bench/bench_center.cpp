// SPDX-License-Identifier: GPL-3.0-or-later
// The control window in the running desktop, for bench/center_perf.sh: opening to mapped and drawn (root
// window probe) and to the studio page ready, PSS of the process tree at rest, open/close cycles, tab
// clicks to the new page drawn (root window probe, real X clicks) and a live resize. Prints one line per
// figure on stdout and quits.
//
//   bench_center PROBE [--cycles N] [--switches N]
#include "app/commands/CenterBindings.h"
#include "app/hub/MewlinController.h"
#include "app/hub/Termination.h"
#include "center/DeskControlWindow.h"
#include "center/views/DeskCenterState.h"
#include "pet/page/PetWebView.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/WebView.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/WebEngineProcess.h"
#include "platform/qt/X11GlobalInput.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The helper program to run, taken from the command line; main sets it before a Probe is created.
QString probe;

// Runs the event loop until `done` or `ms` passed.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested first, so one that already holds returns at once. After that it is
    // looked at about every 2 ms, which is also the resolution of times measured through this
    // wait.
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void pause(int ms)
{
    // A condition that never holds makes waitFor() run the event loop for the whole time, so the
    // desktop stays live meanwhile.
    waitFor([] { return false; }, ms);
}

QList<int> tree(int pid)
{
    QList<int> all{pid};
    // Breadth-first: children found are appended to the list being walked, so their own children
    // are looked for in turn. It goes by index because appending may move the storage.
    for (int i = 0; i < all.size(); ++i) {
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString& entry : entries) {
            bool number = false;
            const int child = entry.toInt(&number);
            if (!number)
                continue;
            // A process can end between the listing and this open; it is then left out.
            QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QString line = QString::fromLatin1(stat.readAll());
            // The command name stands in parentheses and may itself hold spaces or brackets, so
            // fields are counted from after the last one: "42 (a b) S 7 ..." leaves "S 7 ...", and
            // fields[1] is the parent, 7.
            const QStringList fields = line.mid(line.lastIndexOf(u')') + 2).split(u' ');
            if (fields.size() > 1 && fields[1].toInt() == all[i])
                all.append(child);
        }
    }
    return all;
}

// PSS of this process and its descendants in MB.
double treePss(int* processes = nullptr)
{
    double kb = 0;
    const QList<int> pids = tree(int(QCoreApplication::applicationPid()));
    for (const int pid : pids) {
        // PSS divides each shared page among the processes mapping it, so adding up the tree
        // doesn't count shared libraries once per process.
        QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The colon keeps out lines such as "Pss_Anon:". "Pss:   1234 kB" gives 1234, and the sum
        // in kB is turned into MB at the end.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                kb += line.mid(4).trimmed().split(' ').first().toDouble();
    }
    // The count includes this process, as well as those whose memory file couldn't be read.
    if (processes)
        *processes = int(pids.size());
    return kb / 1024;
}

// A probe started before the action; `start` hands it the start and runs the action.
struct Probe {
    QProcess process;
    explicit Probe(const QStringList& arguments)
    {
        // Start-up and baseline are over before result() is called, so they fall outside the
        // measured time. A Probe serves one measurement, as result() closes its input.
        process.start(probe, arguments);
        process.waitForStarted();
        pause(300); // its baseline
    }
    // The probe's line once it answered.
    QString result(const std::function<void()>& action)
    {
        // Milliseconds scaled to nanoseconds since the epoch, written just before the action.
        // Closing the channel then gives the helper an end of input.
        process.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch() * 1000000) + '\n');
        process.closeWriteChannel();
        action();
        // Waits with the event loop running, because the window the probe watches is drawn by this
        // very process. After 15 s it returns whatever was printed, possibly nothing, so callers
        // check the line before using it.
        waitFor([this] { return process.state() == QProcess::NotRunning; }, 15000);
        return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
    }
};

double median(QList<double> values)
{
    // NaN marks a missing figure: with a single cycle there are no later openings, and their
    // medians print as nan.
    if (values.isEmpty())
        return qQNaN();
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QPoint centre(QQuickItem* item)
{
    // Global coordinates, because the pointer is moved by an external tool that knows nothing of
    // the window.
    return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QQuickItem* named(QQuickItem* root, const QString& name)
{
    // A null root is returned as it is, so a failed lookup gives null.
    if (!root || root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = named(child, name))
            return found;
    return nullptr;
}

void run(MewlinController& controller, int cycles, int switches)
{
    DeskControlWindow& center = controller.centerBindings().controlWindow();
    const auto open = [&] {
        controller.centerBindings().openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::companion);
    };
    int processes = 0;
    // The baseline for the later memory figures, read before the control window is opened for the
    // first time.
    const double restPss = treePss(&processes);
    std::printf("rest: PSS %.1f MB, %d processes\n", restPss, processes);

    // Openings: mapped and drawn by the probe; the studio page ready.
    QList<double> mapped, drawn, ready;
    double firstClosePss = 0;
    for (int i = 0; i < cycles; ++i) {
        // Built anew for every opening and before the clock starts, so its 300 ms baseline isn't
        // part of any figure.
        Probe window({QStringLiteral("menu"), QStringLiteral("-"), QStringLiteral("10")});
        QElapsedTimer since;
        const QString line = window.result([&] {
            since.start();
            open();
        });
        waitFor([&] { return center.editorReady(); }, 15000);
        // Read once the probe has ended and the editor is ready, whichever comes later, and
        // counted from just before the window was opened.
        const double readyMs = since.elapsed();
        const QStringList parts = line.split(u' ');
        // Only a line with both numbers counts: "12.5 30.1" adds 12.5 to mapped and 30.1 to drawn.
        // The ready time is added regardless, so the lists can differ in length.
        if (parts.size() >= 2) {
            mapped.append(parts[0].toDouble());
            drawn.append(parts[1].toDouble());
        }
        ready.append(readyMs);
        std::printf("open %d: mapped/drawn %s ms, studio ready %.0f ms\n", i + 1, qPrintable(line), readyMs);
        pause(1500);
        if (i == 0) {
            const double openPss = treePss(&processes);
            std::printf("open on companion: PSS %.1f MB (+%.1f over rest), %d processes\n", openPss,
                        openPss - restPss, processes);
        }
        center.window()->close();
        // Closing takes effect through the event loop; the next cycle should open a new window, so
        // it waits until the old one is gone. The extra second lets memory settle before it is
        // read.
        waitFor([&] { return !center.window(); }, 5000);
        pause(1000);
        const double closedPss = treePss(&processes);
        // The first close is the reference for growth: the first opening also loads what stays in
        // memory afterwards, so rest would be an unfair starting point.
        if (i == 0)
            firstClosePss = closedPss;
        if (i == 0 || i == cycles - 1)
            std::printf("after close %d: PSS %.1f MB, %d processes\n", i + 1, closedPss, processes);
    }
    // The first opening is reported alone and mid(1) leaves it out of the medians, since it
    // carries one-time loading. value(0) gives 0 when no opening was measured.
    std::printf("openings: first mapped %.1f drawn %.1f ready %.0f ms; later medians mapped %.1f drawn %.1f "
                "ready %.0f ms; PSS after the last close %+.1f MB over the first\n",
                mapped.value(0), drawn.value(0), ready.value(0), median(mapped.mid(1)), median(drawn.mid(1)),
                median(ready.mid(1)), treePss() - firstClosePss);

    // Tab clicks, real X clicks, to the new page drawn in the page area.
    open();
    waitFor([&] { return center.editorReady(); }, 15000);
    pause(1500);
    // A mark on the page's global object lives only as long as the document. Reading it back after
    // the tab switches tells whether the page was reloaded in between.
    center.web()->evaluate(QStringLiteral("window.centerMark = 'kept'"));
    QQuickItem* root = center.view();
    QQuickItem* area = named(root, QStringLiteral("pageArea"));
    // The window was opened on the companion page, so the order starts elsewhere and ends there.
    // Each click thus changes the page, also across the wrap: switch 5 goes to companion and
    // switch 6 to tasks.
    const QStringList order{"tasks", "focus", "outfit", "settings", "companion"};
    QList<double> switchMs;
    for (int i = 0; i < switches; ++i) {
        const QString tab = order[i % order.size()];
        QQuickItem* button = named(root, QStringLiteral("tab.") + tab);
        const QPoint at = centre(button);
        // The page area in global coordinates, handed to the probe as the rectangle to watch.
        const QRect page(area->mapToGlobal(QPointF(0, 0)).toPoint(), area->size().toSize());
        Probe redraw({QStringLiteral("area"), QStringLiteral("-"), QStringLiteral("5"),
                      QString::number(page.x()), QString::number(page.y()), QString::number(page.width()),
                      QString::number(page.height())});
        const QString line = redraw.result([&] {
            // The click comes from a separate process through the X server, so the figure includes
            // starting that tool and the delivery of the input.
            QProcess::startDetached(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()),
                                                                QString::number(at.y()), "click", "1"});
        });
        // The state must have taken over the tab's label before the next round, or a late switch
        // could be mistaken for the following one.
        waitFor([&] { return center.state()->tabTitle() == button->property("text").toString(); }, 5000);
        bool number = false;
        // Anything but a plain number is printed as it is and kept out of the statistics, so the
        // summary gives how many switches were measured.
        const double ms = line.toDouble(&number);
        if (number)
            switchMs.append(ms);
        else
            std::printf("switch %d to %s: %s\n", i + 1, qPrintable(tab), qPrintable(line));
        pause(250);
    }
    QString mark;
    bool answered = false;
    // The answer comes back asynchronously. Without one within 5 s the mark stays empty and the
    // summary says "reloaded".
    center.web()->evaluate(QStringLiteral("window.centerMark"), [&](const QVariant& value) {
        mark = value.toString();
        answered = true;
    });
    waitFor([&] { return answered; }, 5000);
    // Sorted so that the last element is the maximum; median() sorts a copy of its own.
    std::sort(switchMs.begin(), switchMs.end());
    std::printf("tab switches: %lld measured of %d, median %.1f ms, max %.1f ms; studio %s\n",
                qlonglong(switchMs.size()), switches, median(switchMs),
                switchMs.isEmpty() ? qQNaN() : switchMs.last(),
                mark == u"kept" ? "never reloaded" : "reloaded");

    // A live resize from 860×560 to 1400×900: each step to the view's frame with the new size.
    auto* view = center.window()->findChild<QQuickWidget*>(QStringLiteral("centerView"));
    QList<double> frames;
    const int steps = 30;
    for (int i = 0; i <= steps; ++i) {
        // Integer interpolation over 31 sizes: step 0 is 860×560, step 15 is 1130×730 and step 30
        // is exactly 1400×900.
        const QSize size(860 + (1400 - 860) * i / steps, 560 + (900 - 560) * i / steps);
        bool framed = false;
        // Made and removed within each step, because the lambda refers to `framed`, which lives
        // for one step only.
        const QMetaObject::Connection c = QObject::connect(view->quickWindow(), &QQuickWindow::afterRendering,
                                                           view, [&] { framed = true; });
        QElapsedTimer timer;
        timer.start();
        center.window()->resize(size);
        // A frame alone isn't enough, as it may still have the old size; the Quick window must
        // also match the widget. A step that never gets there is recorded at about its 2 s limit.
        waitFor([&] { return framed && view->quickWindow()->size() == view->size(); }, 2000);
        QCoreApplication::processEvents();
        frames.append(timer.nsecsElapsed() / 1e6);
        QObject::disconnect(c);
    }
    std::sort(frames.begin(), frames.end());
    // Names the renderer beside the figures, since software and hardware drawing times aren't
    // comparable.
    std::printf(
        "resize 860x560 to 1400x900 in %d steps (%s): median %.1f ms, max %.1f ms\n", steps + 1,
        qPrintable(view->quickWindow()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software
                       ? QStringLiteral("software renderer")
                       : QStringLiteral("hardware renderer")),
        median(frames), frames.last());
}

} // namespace

int main(int argc, char** argv)
{
    int cycles = 20;
    int switches = 50;
    for (int i = 1; i < argc; ++i) {
        // An option consumes the argument after it, and at least one round is kept: atoi gives 0
        // for text, which becomes 1.
        if (qstrcmp(argv[i], "--cycles") == 0 && i + 1 < argc)
            cycles = std::max(1, atoi(argv[++i]));
        else if (qstrcmp(argv[i], "--switches") == 0 && i + 1 < argc)
            switches = std::max(1, atoi(argv[++i]));
        else
            probe = QString::fromLocal8Bit(argv[i]);
    }
    useOneRendererPerSite();
    registerPetScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Each cycle closes the control window; if it were the last one open, Qt would otherwise end
    // the application in the middle of the run.
    QApplication::setQuitOnLastWindowClosed(false);

    SystemClock clock;
    SystemRandom random;
    Preferences defaults(Files::configFolder() + QStringLiteral("/preferences.json"));
    QtScreens screens;
    X11GlobalInput globalInput;
    // Holds plain pointers to the locals above, which are declared before the controller and so
    // are destroyed after it.
    DesktopServices services{&clock, &random, &defaults, &screens,
                             [](QObject* parent) { return makePetWebView(parent); }};
    services.globalInput = &globalInput;
    MewlinController controller(services);
    QObject::connect(&controller, &MewlinController::rendererReady, &controller, [&] {
        // Three seconds for the desktop to settle, so that the first memory reading is one at
        // rest. The whole run then happens inside this timer callback, on nested event loops, and
        // quits the outer one when done.
        QTimer::singleShot(3000, &controller, [&] {
            // Line buffering lets a script reading through a pipe see each figure as it is
            // printed.
            std::setvbuf(stdout, nullptr, _IOLBF, 0);
            run(controller, cycles, switches);
            QCoreApplication::quit();
        });
    });
    // Queued so that the start happens inside exec(), after rendererReady has been connected.
    QTimer::singleShot(0, &controller, &MewlinController::startDesktop);
    const int status = app.exec();
    // Called by hand after the loop has ended and while the controller and its services still
    // exist.
    controller.termination().applicationWillTerminate();
    return status;
}
