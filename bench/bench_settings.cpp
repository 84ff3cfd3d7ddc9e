// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window and the cat pages on the running desktop (real engine, real screens, a fresh
// preference file seeded with five cats whose bonds hold 1,000 moments each): opening the window and a
// section switch to the drawn frame; volume-slider steps (main-thread CPU per step, preference-file
// writes during a 3 s drag); selecting a cat to the drawn detail; nickname keystrokes to the drawn frame
// and the cat-record writes of a burst. Prints medians and the load average; run under scripts/gui-session.
//
//   bench_settings [repeats]
#include "app/commands/CenterBindings.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "center/DeskControlWindow.h"
#include "pet/page/PetWebView.h"

#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/WebEngineProcess.h"
#include "platform/qt/X11Compositor.h"
#include "settings/views/DeskSettingsFace.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/model/DeskBond.h"
#include <QQuickWindow>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Times user actions on a live desktop by running them inside a local event loop and waiting for
// the window's next rendered frame. The helpers supply that wait, thread CPU time, synthetic keys,
// item lookup and a seeded preference store. The main function seeds before building the
// controller, waits for the renderer, then measures opening, section switches, the volume drag,
// cat selection and typing in turn on one window. Pauses between samples keep one action's
// leftover work out of the next, and the later stages rely on the window and page the earlier ones
// leave open.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(QList<double> values)
{
    // A sample list without values prints as -1 instead of reading past its end.
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    // An even count takes the upper of the two middle values: ten samples give index 5, the sixth
    // smallest.
    return values.at(values.size() / 2);
}

QString loadAverage()
{
    // Keeps the first three space-separated fields, the 1, 5 and 15 minute averages, and drops the
    // process counts after them.
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2)
                                          : QString();
}

void pause(int ms)
{
    // A nested loop rather than a sleep, so timers, drawing and delayed saves go on during the
    // wait.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `signal` of `sender` comes; false after `ms`.
template <typename Sender, typename Signal> bool waitFor(Sender* sender, Signal signal, int ms)
{
    QEventLoop loop;
    bool came = false;
    // The signal has to come after this connection; one emitted before the call is missed and the
    // wait runs to its timeout.
    const auto connection = QObject::connect(sender, signal, &loop, [&] {
        came = true;
        loop.quit();
    });
    // The loop is the timer's context object, so a timeout still pending when the signal came
    // first dies with it.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return came;
}

void waitExposed(QWindow* window)
{
    // Gives up after 500 rounds of 10 ms, about 5 s, and returns the same way whether or not the
    // window was exposed.
    for (int i = 0; i < 500 && !window->isExposed(); ++i)
        pause(10);
}

void key(QWindow* window, int code, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    // sendEvent returns once the handlers have run, so a caller can measure the CPU cost of a key
    // around this call.
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
}

// Milliseconds from `action` to the window's next drawn frame.
double toFrame(QQuickWindow* window, const std::function<void()>& action)
{
    // The wait pumps events until the render signal has been delivered. The result is -1 if none
    // arrives within 5 s.
    QElapsedTimer timer;
    bool swapped = false;
    const auto connection =
        QObject::connect(window, &QQuickWindow::afterRendering, window, [&] { swapped = true; });
    timer.start();
    action();
    // Requests a frame even if the action changed nothing visible; otherwise such an action would
    // wait out the timeout.
    window->update();
    while (!swapped && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(connection);
    return swapped ? timer.nsecsElapsed() / 1e6 : -1;
}

QQuickItem* named(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    // Depth first through the visual children, so the first match in that order wins when a name
    // occurs twice.
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = named(child, name))
            return found;
    return nullptr;
}

ino_t inode(const QString& path)
{
    // A file replaced by a rename gets another inode, so comparing numbers reveals a replacement
    // without reading the content. A missing file gives 0.
    struct stat s {};
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_ino : 0;
}

void seed(Preferences& prefs, QList<QUuid>& ids)
{
    QList<DeskCatProfile> cats;
    QHash<QUuid, DeskBond> bonds;
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    for (int n = 0; n < 5; ++n) {
        DeskCatProfile cat;
        // The primary cat stays at index 0 of the ids; the selection rounds rely on that to skip
        // it.
        cat.id = n == 0 ? DeskCatProfile::primaryID : QUuid::createUuid();
        cat.name = QStringLiteral("猫%1").arg(n);
        cats.append(cat);
        ids.append(cat.id);
        DeskBond bond;
        const QStringList known{"head", "chin", "back", "brush", "play", "catch", "rest", "nudge"};
        // The first eight moments take the known names, the rest run from moment8 to moment999.
        // They lie 600 s apart, so the last falls 599,400 s, nearly seven days, after the start.
        for (int m = 0; m < 1000; ++m)
            bond.moments.insert(m < known.size() ? known.at(m) : QStringLiteral("moment%1").arg(m),
                                start.addSecs(m * 600));
        bonds.insert(cat.id, bond);
    }
    prefs.set(DeskCatProfile::storageKey, QJsonDocument(*DeskCatProfile::listToJson(cats)).toJson());
    prefs.set(DeskBond::storageKey, QJsonDocument(DeskBond::tableToJson(bonds)).toJson());
    // Puts the seeded records on disk before the controller is built on these preferences.
    prefs.flush();
}

} // namespace

int main(int argc, char** argv)
{
    // At least three rounds; text that is not a number parses as 0 and also becomes 3.
    const int repeats = argc > 1 ? std::max(3, std::atoi(argv[1])) : 11;
    useOneRendererPerSite();
    allowRendererAsRoot();
    registerPetScheme();
    // Qt honours this attribute only if it is set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QString loadBefore = loadAverage();
    QTemporaryDir dir;
    SystemClock clock;
    SystemRandom random;
    Preferences prefs(dir.path() + QStringLiteral("/preferences.json"));
    QList<QUuid> ids;
    seed(prefs, ids);
    QtScreens screens;
    X11Compositor compositor;
    Panel::setCompositor(&compositor);
    // Receives plain pointers to the services, which therefore have to outlive it; being declared
    // earlier, they are destroyed later.
    MewlinController c(DesktopServices{&clock, &random, &prefs, &screens,
                                       [](QObject* parent) { return makePetWebView(parent); }});
    // Deferred to the event loop, so that the wait below is already connected when the renderer
    // reports ready.
    QTimer::singleShot(0, &c, [&c] { c.startDesktop(); });
    if (!waitFor(&c, &MewlinController::rendererReady, 60000)) {
        std::fprintf(stderr, "the desktop did not start\n");
        return 1;
    }
    CenterBindings& bindings = c.centerBindings();
    DeskControlWindow& center = bindings.controlWindow();
    const auto settle = [] { pause(300); };

    // Opening the settings window to its first drawn frame.
    QList<double> opens;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        bindings.openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::settings);
        // The timer covers both the opening call and the wait for the frame; a window without a
        // view or a frame ends the run.
        if (!center.view() || !waitFor(center.view()->window(), &QQuickWindow::afterRendering, 5000))
            return 1;
        opens.append(timer.nsecsElapsed() / 1e6);
        // Settling and closing come after the sample is stored, so each round opens a closed
        // window again.
        settle();
        center.window()->close();
        pause(100);
    }
    // Opened once more and left open: the remaining measurements use this window.
    bindings.openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::settings);
    waitExposed(center.window()->windowHandle());
    settle();
    QQuickWindow* window = center.view()->window();
    QQuickItem* view = named(center.view(), QStringLiteral("settingsView"));

    // Section switches.
    QList<double> switches;
    const QStringList sections{"桌面与鼠标", "活动与休息", "声音", "桌边道具", "显示器"};
    for (int i = 0; i < repeats; ++i) {
        // Index 0 is the section each round returns to, so it is replaced by 1 to make a real
        // switch. Rounds 0 to 5 pick 1, 1, 2, 3, 4, 1.
        const QString section = sections.at(i % sections.size() == 0 ? 1 : i % sections.size());
        switches.append(toFrame(window, [view, section] { view->setProperty("preference", section); }));
        settle();
        view->setProperty("preference", sections.first());
        settle();
    }

    // A 3 s volume drag at 60 steps a second.
    view->setProperty("preference", QStringLiteral("声音"));
    settle();
    auto* face = qobject_cast<DeskSettingsFace*>(view->property("face").value<QObject*>());
    const QString file = prefs.filePath();
    // Writes out pending changes first, so that the inode taken next is a baseline for the drag
    // alone.
    prefs.flush();
    ino_t last = inode(file);
    int fileWrites = 0;
    QList<double> stepCpu;
    QElapsedTimer drag;
    drag.start();
    for (int step = 0; drag.elapsed() < 3000; ++step) {
        const double before = threadCpuMs();
        // A sawtooth from 0.2 in steps of 0.005: step 60 sets 0.5, step 119 sets 0.795, and step
        // 120 starts again at 0.2.
        face->setOption(QStringLiteral("volume"), 0.2 + 0.6 * (step % 120) / 120.0);
        // Runs the work the setter has queued inside the measured span; the pause that paces the
        // drag stays outside it.
        QCoreApplication::processEvents();
        stepCpu.append(threadCpuMs() - before);
        pause(16);
        // Looked at once per step, so replacements between two looks count as one.
        if (const ino_t now = inode(file); now != last) {
            ++fileWrites;
            last = now;
        }
    }

    // The cat pages: selecting a cat, both sections, to the drawn detail.
    bindings.openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::cats);
    settle();
    // Looked up again, with its face, after the change of page instead of reusing the settings
    // page's pointers.
    view = named(center.view(), QStringLiteral("settingsView"));
    face = qobject_cast<DeskSettingsFace*>(view->property("face").value<QObject*>());
    QList<double> selectProfile;
    QList<double> selectBond;
    for (const bool bond : {false, true}) {
        face->switchCatSection(bond ? QStringLiteral("bond") : QStringLiteral("profile"));
        settle();
        for (int i = 0; i < repeats; ++i) {
            // Cycles through ids 1 to 4, so two successive rounds of a section never pick the same
            // cat and each has a new detail to draw.
            const QString id = uuidString(ids.at(1 + i % 4));
            (bond ? selectBond : selectProfile).append(toFrame(window, [face, id] { face->selectCat(id); }));
            settle();
        }
    }

    // Nickname keystrokes: binding, applyProfile, republished, drawn; cat-record writes of the burst.
    face->switchCatSection(QStringLiteral("profile"));
    face->selectCat(uuidString(ids.at(1)));
    settle();
    QQuickItem* field = named(view, QStringLiteral("nameField"));
    field->forceActiveFocus();
    // Moves the cursor behind the existing nickname, so the letters are appended.
    key(window, Qt::Key_End);
    settle();
    int catWrites = 0;
    // Connected after the settling pause, and filtered by key so that changes to other preferences
    // are not counted.
    QObject::connect(&prefs, &Preferences::changed, &prefs, [&catWrites](const QString& key) {
        if (key == DeskCatProfile::storageKey)
            ++catWrites;
    });
    QList<double> keys;
    QList<double> keyCpu;
    const QString typed = QStringLiteral("abcdefghij");
    // At least ten keys, even with fewer repeats, so the burst uses each letter once or more.
    for (int i = 0; i < std::max(repeats, 10); ++i) {
        const QChar letter = typed.at(i % typed.size());
        keys.append(toFrame(window, [window, letter, &keyCpu] {
            // Nested in the frame timing: the CPU figure ends when the key handlers return, while
            // the outer time runs on to the frame.
            const double before = threadCpuMs();
            // The letter's offset from 'a' selects the key code, so 'c' becomes Key_A + 2, Key_C;
            // the text argument carries the character itself.
            key(window, Qt::Key_A + (letter.unicode() - u'a'), QString(letter));
            keyCpu.append(threadCpuMs() - before);
        }));
        pause(60);
    }
    // Leaves time for a delayed save to arrive before the count is read.
    pause(1500);
    const int burstWrites = catWrites;

    std::printf("load average %s → %s\n", qPrintable(loadBefore), qPrintable(loadAverage()));
    std::printf("open settings window to drawn frame: median %.1f ms (goal ≤ 200)\n", median(opens));
    std::printf("section switch to drawn frame: median %.1f ms (goal ≤ 60)\n", median(switches));
    std::printf("volume step, main-thread CPU: median %.3f ms, max %.3f ms over %d steps (goal ≤ 2); "
                "preference-file writes in 3 s: %d (goal ≤ 4)\n",
                median(stepCpu), *std::max_element(stepCpu.cbegin(), stepCpu.cend()), int(stepCpu.size()),
                fileWrites);
    std::printf("select a cat (5 cats, 1,000 moments each) to drawn detail: profile %.1f ms, bond %.1f ms "
                "(goal ≤ 100)\n",
                median(selectProfile), median(selectBond));
    std::printf("nickname keystroke to drawn frame: median %.1f ms, max %.1f ms (goal ≤ 10); cat-record "
                "writes for a burst of %d keys: %d (goal 1); the keystroke's own main-thread CPU before "
                "drawing: median "
                "%.2f ms\n",
                median(keys), *std::max_element(keys.cbegin(), keys.cend()), int(keys.size()), burstWrites,
                median(keyCpu));
    // The figures are out; the desktop's teardown is not what is measured.
    std::fflush(stdout);
    // Ends without running destructors or flushing stdio buffers, which is why the explicit flush
    // has to come first.
    std::_Exit(0);
}
