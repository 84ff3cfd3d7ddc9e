// SPDX-License-Identifier: GPL-3.0-or-later
// The AI link card in the control window on the running desktop (real engine and screens, a private HOME
// and a client list of five clients whose configuration files hold 1 MB each): the integration section
// chosen to its drawn frame, and a press of 启用 (then 关闭, to start again) to the redrawn row. Prints
// medians and the load average; run under scripts/gui-session.
//
//   bench_agentlink [repeats]
#include "app/commands/CenterBindings.h"
#include "app/hub/MewlinController.h"
#include "center/DeskControlWindow.h"
#include "pet/page/PetWebView.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/WebEngineProcess.h"
#include "platform/qt/X11Compositor.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Sorts its own copy and takes the element at size / 2: the sixth of 11 values, or the upper of
// the two middle ones for an even count. An empty list gives -1, which no real duration can be.
double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Keeps the first three space-separated fields of /proc/loadavg, the 1, 5 and 15 minute averages:
// "0.10 0.20 0.30 1/200 999" becomes "0.10 0.20 0.30". The result is empty if the file can't be
// opened.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2)
                                          : QString();
}

// Waits in a nested event loop, because the desktop under test lives on this thread: a plain sleep
// would stop its timers and its drawing.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// True if `signal` came within `ms`. A signal emitted before the call is not seen, so whatever
// triggers it must run later, from inside this loop.
template <typename Sender, typename Signal> bool waitFor(Sender* sender, Signal signal, int ms)
{
    QEventLoop loop;
    bool came = false;
    // The loop is the context of the connection and the target of the timer, so neither can fire
    // into this frame once the function has returned.
    const auto connection = QObject::connect(sender, signal, &loop, [&] {
        came = true;
        loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return came;
}

// Milliseconds from `action` to the window's next drawn frame.
double toFrame(QQuickWindow* window, const std::function<void()>& action)
{
    QElapsedTimer timer;
    bool swapped = false;
    // Connected before the action runs, so that a frame drawn while it runs counts too.
    const auto connection =
        QObject::connect(window, &QQuickWindow::afterRendering, window, [&] { swapped = true; });
    timer.start();
    action();
    // Asks for a frame explicitly; an action that changes nothing visible would otherwise leave
    // the loop waiting for its 5 s limit. Without a frame by then the result is -1.
    window->update();
    while (!swapped && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(connection);
    return swapped ? timer.nsecsElapsed() / 1e6 : -1;
}

// Depth-first search through the visual children, returning the first match. A null root gives
// null, so a failed lookup can be passed on as the next root.
QQuickItem* named(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = named(child, name))
            return found;
    return nullptr;
}

// The button's press as the view handles it.
void press(QQuickItem* button)
{
    // Emits the signal by its name, with no pointer event involved, so the time measured
    // afterwards holds no input delivery.
    QMetaObject::invokeMethod(button, "clicked");
}

bool write(const QString& path, const QByteArray& bytes)
{
    // The client folders don't exist in the fresh home yet, and opening a file doesn't create its
    // parents.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A private HOME, the resources with five clients, and 1 MB of the user's own settings in each file.
bool prepare(const QString& home)
{
    const QString from = Files::webResources();
    const QString to = home + QStringLiteral("/resources");
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy doesn't overwrite, so the tree has to be copied before the bench's own
        // client list is written into it.
        if (!QFile::copy(source, target))
            return false;
    }
    QByteArray list = "[";
    // The object starts with a hook of the user's own, so the file already has a "hooks" entry
    // before any client is linked.
    QByteArray settings = "{\"hooks\": {\"Notification\": [{\"hooks\": [{\"type\": \"command\", \"command\": "
                          "\"notify-send hi\"}]}]}";
    // Numbered keys stay distinct, so a JSON parser keeps them all. The loop ends with the first
    // entry that brings the text to 1 MiB, and the closing brace follows.
    for (int n = 0; settings.size() < 1024 * 1024; ++n)
        settings += ", \"setting" + QByteArray::number(n) + "\": {\"enabled\": true, \"note\": \"" +
                    QByteArray(24, 'x') + "\"}";
    settings += "}";
    const char* ids[] = {"claude", "codex", "trae", "gemini", "qwen"};
    for (int n = 0; n < 5; ++n) {
        const QByteArray id = ids[n];
        // The comma goes before every entry but the first. The "~" path names the same file that
        // is written below under the private home, once HOME points there.
        list += QByteArray(n ? "," : "") + "{\"id\": \"" + id + "\", \"name\": \"Client " + id +
                "\", \"path\": \"~/." + id +
                "/settings.json\", \"events\": {\"Stop\": \"done\", "
                "\"UserPromptSubmit\": \"working\", \"PreToolUse\": \"working\"}}";
        if (!write(home + "/." + id + "/settings.json", settings))
            return false;
    }
    list += "]";
    if (!write(to + QStringLiteral("/desktop/agent-hooks.json"), list))
        return false;
    // Must be in place before the preferences and the controller are built, so main calls
    // prepare() ahead of both.
    qputenv("MEWLIN_RESOURCES", QFile::encodeName(to));
    qputenv("HOME", QFile::encodeName(home));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // At least three repeats; atoi turns text that isn't a number into 0, which becomes 3 as well.
    const int repeats = argc > 1 ? std::max(3, std::atoi(argv[1])) : 11;
    useOneRendererPerSite();
    allowRendererAsRoot();
    registerPetScheme();
    // Qt requires this attribute to be set before the application object is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Read before the bench adds its own load, to show how busy the machine already was.
    const QString loadBefore = loadAverage();
    QTemporaryDir dir;
    if (!prepare(dir.path())) {
        std::fprintf(stderr, "could not prepare the clients\n");
        return 1;
    }
    SystemClock clock;
    SystemRandom random;
    Preferences prefs(dir.path() + QStringLiteral("/preferences.json"));
    QtScreens screens;
    X11Compositor compositor;
    Panel::setCompositor(&compositor);
    MewlinController c(DesktopServices{&clock, &random, &prefs, &screens,
                                       [](QObject* parent) { return makePetWebView(parent); }});
    // Deferred to the event loop that waitFor() runs, so the rendererReady connection exists
    // before the start-up can emit the signal.
    QTimer::singleShot(0, &c, [&c] { c.startDesktop(); });
    if (!waitFor(&c, &MewlinController::rendererReady, 60000)) {
        std::fprintf(stderr, "the desktop did not start\n");
        return 1;
    }
    CenterBindings& bindings = c.centerBindings();
    DeskControlWindow& center = bindings.controlWindow();
    bindings.openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::settings);
    // Waits for a drawn frame, so the cost of the window's first appearance stays out of the
    // section timings.
    if (!center.view() || !waitFor(center.view()->window(), &QQuickWindow::afterRendering, 5000))
        return 1;
    pause(300);
    QQuickWindow* window = center.view()->window();
    QQuickItem* view = named(center.view(), QStringLiteral("settingsView"));

    // The integration section chosen, five rows reading 1 MB each, to the drawn frame.
    QList<double> opens;
    // Each round goes back to another section after the measurement; setting the property to the
    // value it already has would be no change to time.
    for (int i = 0; i < repeats; ++i) {
        opens.append(
            toFrame(window, [view] { view->setProperty("preference", QStringLiteral("AI 任务联动")); }));
        pause(300);
        view->setProperty("preference", QStringLiteral("桌面与鼠标"));
        pause(300);
    }
    // Leaves the integration section chosen, because the buttons and labels looked up below belong
    // to its rows.
    view->setProperty("preference", QStringLiteral("AI 任务联动"));
    pause(300);

    // 启用 and 关闭 on the first row, each to the redrawn row.
    QList<double> links;
    for (int i = 0; i < repeats; ++i) {
        // Looked up anew each round. Within a round both pointers are used across the presses, so
        // the row's items have to survive their own redraw.
        QQuickItem* button = named(view, QStringLiteral("agentButton0"));
        QQuickItem* state = named(view, QStringLiteral("agentState0"));
        const bool linking = state->property("text").toString() == QStringLiteral("未启用");
        const double ms = toFrame(window, [button] { press(button); });
        // Compares the outcome with the direction of the press: when linking, the text must now be
        // 已配置 (true == true); when unlinking, it must be something else (false == false).
        const bool flipped = (state->property("text").toString() == QStringLiteral("已配置")) == linking;
        if (!flipped) {
            std::fprintf(
                stderr, "the row did not change: %s\n",
                qPrintable(named(view, QStringLiteral("agentFeedback0"))->property("text").toString()));
            return 1;
        }
        // Only presses that enable the client are timed. The second press puts the row back in its
        // starting state for the next round, and its time is dropped.
        if (linking)
            links.append(ms);
        pause(300);
        (void)toFrame(window, [button] { press(button); });
        pause(300);
    }

    std::printf("load average %s → %s\n", qPrintable(loadBefore), qPrintable(loadAverage()));
    // The goals are printed beside the figures for reading only; missing one doesn't change the
    // exit status.
    std::printf(
        "integration section, five clients of 1 MB, to drawn frame: median %.1f ms, max %.1f ms (goal ≤ "
        "150)\n",
        median(opens), *std::max_element(opens.cbegin(), opens.cend()));
    std::printf("启用 to the redrawn row: median %.1f ms, max %.1f ms (goal ≤ 100)\n", median(links),
                *std::max_element(links.cbegin(), links.cend()));
    // _Exit runs no destructors and doesn't flush stdio, so the figures have to be flushed first
    // or they could be lost when stdout is a pipe.
    std::fflush(stdout);
    std::_Exit(0);
}
