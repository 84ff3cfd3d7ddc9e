// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt Multimedia players on a real audio server: a private PulseAudio with a null sink, started here.
#include "platform/Files.h"
#include "platform/qt/QtSoundPlayback.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Plays sound files through QtSoundPlayback against a PulseAudio process that the test launches
// itself, so no sound hardware is needed. The setup has to run first: it exports PULSE_SERVER,
// which the tests need to reach that server. The tests then open players from one shared playback
// object, own each player they get, and follow it through its started signal and isPlaying(). The
// temporary folder is shared by the server's home, its socket and the bad files written by the
// last test.
class TestSoundPlayback : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void playsToTheEnd_data();
    void playsToTheEnd();
    void loopPlaysUntilStopped();
    void unplayableFiles();

private:
    // Declared before the server, so it is destroyed after it and the folder outlives the process
    // that uses it.
    QTemporaryDir dir;
    QProcess server;
    QtSoundPlayback playback;
};

void TestSoundPlayback::initTestCase()
{
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    QVERIFY2(!pulseaudio.isEmpty(), "pulseaudio is missing: scripts/install-deps installs it");
    const QString socket = dir.path() + QStringLiteral("/native");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    server.setProcessEnvironment(env);
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With -n the default script is skipped and just the two modules named here load. Staying in
    // the foreground keeps the server a direct child that terminate() can reach, and the idle time
    // of -1 keeps it alive while no client is connected.
    server.start(pulseaudio,
                 {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                  QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                  QStringLiteral("--log-level=error"),
                  QStringLiteral("--load=module-null-sink sink_name=mewlin_null"),
                  QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    QVERIFY(server.waitForStarted());
    // A started process is not yet listening; the socket file shows that the protocol module is
    // up.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
    qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(socket));
    QTRY_VERIFY_WITH_TIMEOUT(!QMediaDevices::defaultAudioOutput().isNull(), 10000);
}

void TestSoundPlayback::cleanupTestCase()
{
    server.terminate();
    server.waitForFinished();
}

void TestSoundPlayback::playsToTheEnd_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<float>("rate");
    QTest::newRow("wav") << Files::applicationResources() + QStringLiteral("/orvo-paw.wav") << 1.0f;
    QTest::newRow("mp3 at a rate") << Files::webResources() + QStringLiteral("/sounds/kitten-meow.mp3")
                                   << 1.12f;
}

void TestSoundPlayback::playsToTheEnd()
{
    QFETCH(QString, path);
    QFETCH(float, rate);
    const std::unique_ptr<SoundPlayer> player = playback.open(path);
    QVERIFY(player);
    // The cast is unchecked and holds only while open() returns QtSoundPlayer objects.
    auto* real = static_cast<QtSoundPlayer*>(player.get());
    QSignalSpy started(real, &QtSoundPlayer::started);
    player->setRate(rate);
    player->setVolume(0.5f);
    player->play();
    // No event loop runs between play() and this check, so a player has to count as playing before
    // its started signal arrives.
    QVERIFY(player->isPlaying());
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), 5000);
    QCOMPARE(player->error(), QString());

    // Rewound, it plays again.
    player->rewind();
    player->play();
    // The spy keeps counting from the first run, so the second start makes two.
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 2, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), 5000);
}

void TestSoundPlayback::loopPlaysUntilStopped()
{
    const std::unique_ptr<SoundPlayer> player =
        playback.open(Files::applicationResources() + QStringLiteral("/orvo-key.wav"));
    QVERIFY(player);
    QSignalSpy started(static_cast<QtSoundPlayer*>(player.get()), &QtSoundPlayer::started);
    player->setLooping(true);
    player->play();
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 5000);
    QTest::qWait(300); // ten times the sound's length
    // The sound lasts about 30 ms, so without looping it would have ended long before this.
    QVERIFY(player->isPlaying());
    player->stop();
    QVERIFY(!player->isPlaying());
}

void TestSoundPlayback::unplayableFiles()
{
    QVERIFY(!playback.open(dir.path() + QStringLiteral("/missing.wav")));
    QFile text(dir.path() + QStringLiteral("/text.mp3"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a sound at all\n");
    text.close();
    QFile broken(dir.path() + QStringLiteral("/broken.wav"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The explicit length is needed because the text holds zero bytes: without it the write would
    // stop after 5 of the 16 bytes.
    broken.write("RIFF\x10\0\0\0WAVEjunk", 16);
    broken.close();
    QVERIFY(!playback.open(broken.fileName()));

    QVERIFY(!playback.open(text.fileName()));
}

QTEST_GUILESS_MAIN(TestSoundPlayback)
#include "tst_soundplayback.moc"
