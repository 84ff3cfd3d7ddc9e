// SPDX-License-Identifier: GPL-3.0-or-later
// The companion and focus pages on the running desktop (real engine, studio page and screens; run under
// scripts/gui-session): a real click on the companion tab to the first frame of the page drawn; a real
// click on a toy tile to the studio page having taken its "toy" message (a script queued after it dates
// itself by the page's clock; its answer back is reported too); the CPU time of the whole process tree
// over a window with a 25-minute session running while the focus page is shown, while the settings page
// is shown, and with the focus page shown at rest.
//
//   bench_centerpages [repeats] [seconds]
#include "app/commands/CenterBindings.h"
#include "center/DeskControlWindow.h"
#include "center/views/DeskCenterState.h"
#include "pet/page/PetWebView.h"
#include "planner/PlannerHooks.h"
#include "platform/WebView.h"
#include "support/GuiDesktop.h"
#include "support/QuickItems.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

double median(QList<double> values)
{
    if (values.isEmpty())
        return qQNaN();
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU seconds (user + system) of this process and its descendants.
double treeCpu()
{
    QList<int> all{int(QCoreApplication::applicationPid())};
    double ticks = 0;
    for (int i = 0; i < all.size(); ++i) {
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const int pid = entry.toInt(&number);
            if (!number)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QString line = QString::fromLatin1(stat.readAll());
            const QStringList fields = line.mid(line.lastIndexOf(u')') + 2).split(u' ');
            if (fields.size() > 12 && fields[1].toInt() == all[i])
                all.append(pid);
        }
        QFile own(QStringLiteral("/proc/%1/stat").arg(all[i]));
        if (own.open(QIODevice::ReadOnly)) {
            const QString line = QString::fromLatin1(own.readAll());
            const QStringList fields = line.mid(line.lastIndexOf(u')') + 2).split(u' ');
            if (fields.size() > 12)
                ticks += fields[11].toDouble() + fields[12].toDouble();
        }
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// Per cent of a core the tree used over `seconds` of the event loop.
double cpuShare(int seconds)
{
    const double before = treeCpu();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(seconds * 1000);
    return 100 * (treeCpu() - before) / (wall.nsecsElapsed() / 1e9);
}

// Wall-clock milliseconds, comparable with a web page's performance.timeOrigin + performance.now().
double epochMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void startClick(const QPoint& at)
{
    QProcess::startDetached(QStringLiteral("xdotool"),
                            {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

} // namespace

int main(int argc, char** argv)
{
    registerPetScheme();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mewlin"));
    const int repeats = argc > 1 ? QByteArray(argv[1]).toInt() : 11;
    const int seconds = argc > 2 ? QByteArray(argv[2]).toInt() : 30;

    GuiDesktop desktop;
    if (!desktop.start())
        return 1;
    MewlinController& c = desktop.controller;
    CenterBindings& bindings = c.centerBindings();
    DeskControlWindow& center = bindings.controlWindow();
    bindings.openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::tasks);
    if (!QTest::qWaitFor([&] { return center.editorReady(); }, 30000))
        return 2;
    QTest::qWait(1500);
    auto* view = center.window()->findChild<QQuickWidget*>(QStringLiteral("centerView"));
    QQuickItem* root = center.view();

    // The companion tab clicked from the tasks page, to the first frame drawn with the page.
    QList<double> drawn, fromPage;
    for (int i = 0; i < repeats; ++i) {
        center.navigate(DeskCenterPage::tasks, false);
        QTest::qWait(600);
        QElapsedTimer click, page;
        bool framed = false;
        const auto paged =
            QObject::connect(center.state(), &DeskCenterState::pageChanged, view, [&] { page.start(); });
        const auto frame = QObject::connect(view->quickWindow(), &QQuickWindow::afterRendering, view, [&] {
            if (!framed && page.isValid())
                framed = true, drawn.append(click.nsecsElapsed() / 1e6),
                fromPage.append(page.nsecsElapsed() / 1e6);
        });
        click.start();
        startClick(centre(namedItem(root, QStringLiteral("tab.companion"))));
        (void)QTest::qWaitFor([&] { return framed; }, 5000);
        QObject::disconnect(paged);
        QObject::disconnect(frame);
    }
    std::printf("companion tab click to drawn: median %.1f ms (max %.1f), page change to drawn %.1f ms\n",
                median(drawn), drawn.isEmpty() ? qQNaN() : *std::max_element(drawn.begin(), drawn.end()),
                median(fromPage));

    // A toy tile clicked to the studio page having taken the "toy" message.
    QTest::qWait(800);
    // For reference: a bare script's round trip to the studio page at rest.
    QList<double> trips;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer trip;
        bool answered = false;
        trip.start();
        center.web()->evaluate(QStringLiteral("1"), [&](const QVariant&) {
            answered = true;
            trips.append(trip.nsecsElapsed() / 1e6);
        });
        (void)QTest::qWaitFor([&] { return answered; }, 5000);
        QTest::qWait(200);
    }
    std::printf("a bare script's round trip to the studio page: median %.1f ms\n", median(trips));
    // The studio page's own clock (epoch milliseconds) dates when it ran the script queued behind "toy";
    // the answer reaches this process only once its main thread is free again.
    QList<double> taken, takenFromTool, toys, fromTool, inProcess;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer click, tool;
        double clickAt = 0, toolAt = 0;
        bool answered = false;
        const auto held =
            QObject::connect(center.state()->companion(), &DeskCompanionState::toolChanged, view, [&] {
                tool.start();
                toolAt = epochMs();
                // Queued behind the "toy" script the control window sends right after.
                QTimer::singleShot(0, view, [&] {
                    inProcess.append(tool.nsecsElapsed() / 1e6);
                    center.web()->evaluate(QStringLiteral("performance.timeOrigin + performance.now()"),
                                           [&](const QVariant& ran) {
                                               if (answered)
                                                   return;
                                               answered = true;
                                               taken.append(ran.toDouble() - clickAt);
                                               takenFromTool.append(ran.toDouble() - toolAt);
                                               toys.append(click.nsecsElapsed() / 1e6);
                                               fromTool.append(tool.nsecsElapsed() / 1e6);
                                           });
                });
            });
        click.start();
        clickAt = epochMs();
        startClick(centre(namedItem(center.view(), QStringLiteral("toy.feather"))));
        (void)QTest::qWaitFor([&] { return answered; }, 5000);
        QObject::disconnect(held);
        QTest::qWait(400);
    }
    std::printf("toy tile click to the studio page running \"toy\" (its clock): median %.1f ms (max %.1f), "
                "from the press handled %.1f ms; in this process %.1f ms\n",
                median(taken), taken.isEmpty() ? qQNaN() : *std::max_element(taken.begin(), taken.end()),
                median(takenFromTool), median(inProcess));
    std::printf("  its answer back in this process: %.1f ms after the click, %.1f ms after the press\n",
                median(toys), median(fromTool));
    // The toy put away: a held toy keeps the desktop cat playing.
    center.chooseTool(std::nullopt);

    // CPU of the whole tree: the focus page at rest, then with a session running, then another page.
    center.navigate(DeskCenterPage::focus, false);
    QTest::qWait(3000);
    const double rest = cpuShare(seconds);
    c.planner().performWork(DeskWorkCommand(DeskWorkCommand::Start{25, QString()}));
    QTest::qWait(3000);
    const double focus = cpuShare(seconds);
    center.navigate(DeskCenterPage::settings, false);
    QTest::qWait(3000);
    const double other = cpuShare(seconds);
    std::printf("whole tree over %d s, session running: focus page %.2f %%, settings page %.2f %% "
                "(difference %.2f %%); focus page without a session %.2f %%\n",
                seconds, focus, other, focus - other, rest);
    return 0;
}
