// SPDX-License-Identifier: GPL-3.0-or-later
// The appearance library and the studio's files: an upsert into a library of 16 looks of about 1.4 MB
// (23 MB; the atomic write and its sync included), the studio's "open" for it, reading and deleting one
// look of a library of 200 small ones, an import of 3,200,000 bytes to its "file" message, and
// "previewVoice" to the first samples the audio system takes. Run the voice part on an audio server:
//
//   MEWLIN_SOUND_BENCH=bench_studiolibrary bench/sound_latency.sh [repeats]
//
// The library files go to a temporary folder in the current directory (on the disk, not /tmp's tmpfs).
#include "center/DeskControlWindow.h"
#include "center/DeskStudioFiles.h"
#include "center/model/DeskLookLibrary.h"
#include "pet/model/records/DeskCatOptions.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "platform/qt/QtSoundPlayback.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

DeskCatSkin look(int n, qsizetype pad, qsizetype thumbnail = 20'000)
{
    DeskCatSkin skin;
    skin.format = QStringLiteral("orvo-cat-skin");
    skin.model = QStringLiteral("orvo");
    skin.surfaceVersion = 1;
    skin.id = QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
    skin.look = {{QStringLiteral("name"), QStringLiteral("猫%1").arg(n)}};
    skin.look.insert(QStringLiteral("paint"), QString(pad, u'p'));
    skin.thumbnail = QString(thumbnail, u't');
    return skin;
}

void report(const char* what, std::vector<double> v, double goal)
{
    std::sort(v.begin(), v.end());
    std::printf("%s: median %.2f ms, max %.2f ms of %zu (goal %.0f ms)\n", what, v[v.size() / 2], v.back(),
                v.size(), goal);
}

template <typename F> double millis(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-library-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("绒栖/猫咪外观.json"));

    // 16 looks of about 1.4 MB.
    QList<DeskCatSkin> large;
    for (int n = 0; n < 16; ++n)
        large.append(look(n, 1'430'000));
    const DeskLookLibrary library(path);
    library.writeLibrary(large, std::nullopt);
    std::printf("library of 16: %lld bytes\n", qlonglong(QFileInfo(path).size()));
    // Upserts of stored ids: a new one would make 17.
    std::vector<double> upserts;
    for (int i = 0; i < repeats; ++i) {
        const QJsonObject message{{"intent", "upsert"}, {"skin", look(i % 16, 1'430'000).json()}};
        upserts.push_back(millis([&] {
            if (library.handleSave(message).didSave != QJsonValue(true))
                std::printf("upsert failed\n");
        }));
    }
    report("upsert into 16 looks of 1.4 MB", upserts, 400);

    // The studio's "open" for that library: read, each look encoded and parsed back, the message written.
    FakeScreens screens;
    screens.list = {makeScreen(1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900))};
    Preferences defaults{QString()};
    QtSoundPlayback playback;
    DeskStudioFiles files(DeskLookLibrary(path), playback, Files::webResources() + QStringLiteral("/sounds"),
                          DeskCatOptions::shared());
    FakeWebView* web = nullptr;
    DeskControlWindow center(DeskControlWindow::Desk{&defaults, &screens,
                                                     [&web](QObject* parent) {
                                                         web = new FakeWebView(parent);
                                                         return web;
                                                     },
                                                     nullptr, &files});
    DeskCatProfile cat;
    cat.id = DeskCatProfile::primaryID;
    center.show(cat, DeskCenterPage::outfit, nullptr, nullptr, nullptr);
    std::vector<double> opens;
    for (int i = 0; i < repeats; ++i) {
        web->scripts.clear();
        opens.push_back(millis([&] { web->post(QJsonObject{{"type", "surfaceReady"}}); }));
    }
    report("\"open\" for 16 looks of 1.4 MB", opens, 150);
    std::vector<double> reads;
    for (int i = 0; i < repeats; ++i)
        reads.push_back(millis([&] { files.looks(); }));
    report("  of which reading the library", reads, 150);
    std::vector<double> writes;
    for (int i = 0; i < repeats; ++i)
        writes.push_back(millis([&] { library.writeLibrary(large, std::nullopt); }));
    report("  (writing it whole, synced)", writes, 400);

    // Read and delete one look of 200 small ones.
    QList<DeskCatSkin> small;
    for (int n = 0; n < 200; ++n)
        small.append(look(n, 200, 2'000));
    std::vector<double> deletes;
    for (int i = 0; i < repeats; ++i) {
        library.writeLibrary(small, std::nullopt);
        if (i == 0)
            std::printf("library of 200: %lld bytes\n", qlonglong(QFileInfo(path).size()));
        const QJsonObject message{{"intent", "delete"}, {"id", look(i * 7 % 200, 0).id}};
        deletes.push_back(millis([&] { library.handleSave(message); }));
    }
    report("delete one of 200 small looks", deletes, 30);

    // An import of 3,200,000 bytes to its "file" message as sent.
    const QString imported = dir.filePath(QStringLiteral("large.orvo-skin.json"));
    QFile file(imported);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(3'200'000, 'x'));
    file.close();
    std::vector<double> imports;
    for (int i = 0; i < repeats; ++i) {
        imports.push_back(millis([&] {
            const auto import = DeskLookFiles::importFile(imported, QStringLiteral("import-skin"));
            QJsonObject message{{"value", *import.file}};
            message.insert("type", "file");
            const QByteArray json = QJsonDocument(message).toJson(QJsonDocument::Compact);
            web->evaluate(QStringLiteral("window.orvoSurfaceHost?.(") + QString::fromUtf8(json) + u')');
        }));
    }
    report("import of 3,200,000 bytes to \"file\"", imports, 100);

    // "previewVoice" to the first samples taken.
    std::vector<double> voices;
    for (int i = 0; i < repeats; ++i) {
        QEventLoop loop;
        QElapsedTimer t;
        double at = -1;
        t.start();
        web->post(QJsonObject{{"type", "previewVoice"}, {"voice", "kitten"}, {"rate", "1"}});
        auto* player = static_cast<QtSoundPlayer*>(files.voicePreview());
        if (!player || !player->isPlaying()) {
            std::printf("previewVoice: no audio output\n");
            break;
        }
        QObject::connect(player, &QtSoundPlayer::started, &loop, [&] {
            at = t.nsecsElapsed() / 1e6;
            loop.quit();
        });
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        voices.push_back(at);
        web->post(QJsonObject{{"type", "stopVoicePreview"}});
    }
    if (!voices.empty())
        report("\"previewVoice\" to the first samples", voices, 60);
    return 0;
}
