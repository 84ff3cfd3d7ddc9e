// SPDX-License-Identifier: GPL-3.0-or-later
// Start latency of a sound: from play() to the audio system taking the first samples (QtSoundPlayer's
// `started`), for a WAV and an MP3 of the resources, the first time (open and decode included) and again
// with the player kept. Run on an audio server (bench/sound_latency.sh starts a private null sink).
//
//   bench_soundlatency [repeats]
#include "platform/Files.h"
#include "platform/qt/QtSoundPlayback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds from the call to the first samples taken, or -1 after a second without.
double timePlay(QtSoundPlayback& playback, std::unique_ptr<SoundPlayer>& player, const QString& path)
{
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    if (!player)
        player = playback.open(path);
    if (!player)
        return -1;
    double at = -1;
    auto* real = static_cast<QtSoundPlayer*>(player.get());
    const auto c = QObject::connect(real, &QtSoundPlayer::started, &loop, [&] {
        at = t.nsecsElapsed() / 1e6;
        loop.quit();
    });
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    player->rewind();
    player->play();
    loop.exec();
    QObject::disconnect(c);
    player->stop();
    return at;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    QtSoundPlayback playback;
    const QList<std::pair<const char*, QString>> files{
        {"wav", Files::applicationResources() + QStringLiteral("/orvo-sleep.wav")},
        {"mp3", Files::webResources() + QStringLiteral("/sounds/kitten-meow.mp3")}};
    for (const auto& [kind, path] : files) {
        std::vector<double> cold, warm;
        for (int i = 0; i < repeats; ++i) {
            std::unique_ptr<SoundPlayer> player;
            cold.push_back(timePlay(playback, player, path));
            warm.push_back(timePlay(playback, player, path));
        }
        std::printf("%s: first play %.2f ms (max %.2f), kept player %.2f ms (max %.2f), median of %d\n", kind,
                    median(cold), *std::max_element(cold.begin(), cold.end()), median(warm),
                    *std::max_element(warm.begin(), warm.end()), repeats);
    }
    return 0;
}
