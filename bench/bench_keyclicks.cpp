// SPDX-License-Identifier: GPL-3.0-or-later
// The desk keyboard's clicks on the running desktop (the real engine and its stand-in page, openbox on Xvfb,
// PulseAudio's null sink): run under scripts/gui-session and bench/sound_latency.sh, e.g.
//   scripts/gui-session env MEWLIN_SOUND_BENCH=bench_keyclicks bench/sound_latency.sh [presses]
// An XTest press to the audio system taking its click's first samples (the page's "key", its "sound" back,
// the player); underruns of the click players at 20 keys a second; at rest while following, the page's
// messages and preference writes over 10 s, and the X requests of 1,000 monitor refreshes.
#include "activities/KeyboardPlay.h"
#include "app/commands/Menus.h"
#include "app/commands/StatusMenu.h"
#include "pet/page/PetWebView.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/QtSoundPlayback.h"
#include "platform/qt/WebEngineProcess.h"
#include "platform/qt/X11GlobalInput.h"
#include "platform/qt/X11SecureInput.h"
#include "support/GuiDesktop.h"

#include <QAction>
#include <QApplication>
#include <QAudioSink>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

namespace {

using FakeKey = int (*)(Display*, unsigned int, Bool, unsigned long);

QElapsedTimer sinceStart;

// The real playback, noting when each click player's audio started and counting its underruns.
class WatchedPlayback final : public SoundPlayback {
public:
    std::unique_ptr<SoundPlayer> open(const QString& path) override
    {
        std::unique_ptr<SoundPlayer> player = real.open(path);
        auto* qt = dynamic_cast<QtSoundPlayer*>(player.get());
        if (qt && path.contains(QStringLiteral("/orvo-key"))) {
            clicks.append(qt);
            QObject::connect(qt, &QtSoundPlayer::started, qt, [this, qt] {
                starts.append(sinceStart.nsecsElapsed());
                watchSinks(qt);
            });
        }
        return player;
    }
    // A stream that ran dry while its player still had samples to give.
    void watchSinks(QtSoundPlayer* player)
    {
        for (QAudioSink* sink : player->findChildren<QAudioSink*>()) {
            if (watched.contains(sink))
                continue;
            watched.insert(sink);
            QObject::connect(sink, &QAudioSink::stateChanged, player, [this, sink, player](QAudio::State s) {
                if (s == QAudio::IdleState && sink->error() == QAudio::UnderrunError && player->isPlaying())
                    ++underruns;
            });
        }
    }

    QtSoundPlayback real;
    QList<QtSoundPlayer*> clicks;
    QList<qint64> starts;
    QSet<QAudioSink*> watched;
    int underruns = 0;
};

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// Write calls of this thread so far (X requests leave by writev).
qint64 threadWrites()
{
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("syscw:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

std::pair<qint64, qint64> fileStamp(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {0, 0};
    return {qint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace

int main(int argc, char** argv)
{
    useOneRendererPerSite();
    allowRendererAsRoot();
    registerPetScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int presses = argc > 1 ? std::max(5, atoi(argv[1])) : 41;
    void* xtest = dlopen("libXtst.so.6", RTLD_NOW);
    auto fake = xtest ? reinterpret_cast<FakeKey>(dlsym(xtest, "XTestFakeKeyEvent")) : nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!fake || !display) {
        std::fprintf(stderr, "needs libXtst.so.6 and an X server\n");
        return 1;
    }
    const unsigned int keycode = XKeysymToKeycode(display, XK_a);
    const auto press = [&] {
        fake(display, keycode, True, 0);
        fake(display, keycode, False, 0);
        XFlush(display);
    };

    QTemporaryDir dir;
    SystemClock clock;
    SystemRandom random{5};
    const QString prefsFile = dir.path() + QStringLiteral("/preferences.json");
    Preferences prefs{prefsFile};
    prefs.set(QStringLiteral("followKeyboard"), true);
    QtScreens screens;
    X11GlobalInput input;
    X11SecureInput secure{QSet<QString>{}};
    WatchedPlayback sounds;
    DesktopServices services;
    services.clock = &clock;
    services.random = &random;
    services.defaults = &prefs;
    services.screens = &screens;
    services.makeWebView = [](QObject* parent) { return makePetWebView(parent); };
    services.globalInput = &input;
    services.secureInput = &secure;
    services.sounds = &sounds;
    MewlinController c(services);
    QSignalSpy ready(&c, &MewlinController::rendererReady);
    c.startDesktop();
    if (!ready.wait(30000)) {
        std::fprintf(stderr, "the page did not become ready\n");
        return 1;
    }
    c.menus().statusMenu()->item(QStringLiteral("12/amber"))->trigger();
    spin(1500);
    sinceStart.start();

    // One press at a time: XTest press to the first samples of its click.
    QList<double> latencies;
    int lost = 0;
    for (int i = 0; i < presses; ++i) {
        const qsizetype before = sounds.starts.size();
        const qint64 sent = sinceStart.nsecsElapsed();
        press();
        QElapsedTimer wait;
        wait.start();
        while (sounds.starts.size() == before && wait.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (sounds.starts.size() == before)
            ++lost;
        else
            latencies.append((sounds.starts.at(before) - sent) / 1e6);
        spin(250);
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf(
        "XTest press to the click's first samples: %lld of %d, median %.1f ms, 90th percentile %.1f ms, "
        "max %.1f ms (no click: %d)\n",
        qlonglong(latencies.size()), presses, median(latencies),
        latencies.isEmpty() ? -1 : latencies.at(latencies.size() * 9 / 10),
        latencies.isEmpty() ? -1 : latencies.last(), lost);

    // 20 keys a second for 5 s: three voices at most, underruns of the click streams.
    const qsizetype startsBefore = sounds.starts.size();
    sounds.underruns = 0;
    for (int i = 0; i < 100; ++i) {
        press();
        spin(50);
    }
    spin(500);
    std::printf("20 keys/s for 5 s: %lld clicks started, %lld click players, underruns %d\n",
                qlonglong(sounds.starts.size() - startsBefore), qlonglong(sounds.clicks.size()),
                sounds.underruns);

    // At rest, following: what reaches the page and the preference file in 10 s.
    spin(1000);
    const QStringList callsBefore = receivedCalls(c.primaryCat().page().view());
    const auto stampBefore = fileStamp(prefsFile);
    spin(10000);
    QStringList added = receivedCalls(c.primaryCat().page().view()).mid(callsBefore.size());
    QStringList keyboardCalls;
    for (const QString& name : std::as_const(added))
        if (name.startsWith(QStringLiteral("key")) || name == u"followKeyboard")
            keyboardCalls.append(name);
    std::printf(
        "at rest 10 s, %s: page calls %lld (keyboard's: %lld: %s; all: %s), preference file %s\n",
        c.keyboard().keyboardFollowState() == DeskKeyFollowState::following ? "following" : "not following",
        qlonglong(added.size()), qlonglong(keyboardCalls.size()), qPrintable(keyboardCalls.join(u' ')),
        qPrintable(added.join(u' ')), fileStamp(prefsFile) == stampBefore ? "unchanged" : "written");

    // The refresh while the monitor runs: this thread's write calls over 1,000 of them.
    const qint64 writes = threadWrites();
    for (int i = 0; i < 1000; ++i)
        c.keyboard().refreshKeyboardMonitor();
    const qint64 refreshWrites = threadWrites() - writes;
    // The measure's check: ten pointer queries, one X round trip each.
    const qint64 queries = threadWrites();
    for (int i = 0; i < 10; ++i)
        (void)QCursor::pos();
    std::printf(
        "1,000 refreshes while following: %lld write calls of the main thread (10 pointer queries: %lld)\n",
        qlonglong(refreshWrites), qlonglong(threadWrites() - queries));
    XCloseDisplay(display);
    emit c.quitting();
    return 0;
}
