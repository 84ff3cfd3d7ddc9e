// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt speaker on the system's speech engine (speech-dispatcher with espeak-ng), heard by a private
// PulseAudio with a null sink, started here.
#include "platform/qt/QtSpeech.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Speaks through QtSpeech with a private PulseAudio as the listener, and checks that speech ends
// by itself and ends early when stopped. The setup changes the environment of the test process
// itself, so that child processes started later inherit the temporary home and the audio server's
// address. It therefore has to finish before a test calls open(). Both tests then poll
// isSpeaking() for the start and for the end.
class TestSpeech : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void speaksToTheEnd();
    void stopsAtOnce();

private:
    QTemporaryDir dir;
    QProcess server;
    QtSpeech speech;
};

void TestSpeech::initTestCase()
{
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    QVERIFY2(!pulseaudio.isEmpty(), "pulseaudio is missing: scripts/install-deps installs it");
    // Looked up just to fail early with a clear message; the path is not kept, since the test does
    // not launch this program itself.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty(),
             "speech-dispatcher is missing: scripts/install-deps installs it");
    const QString socket = dir.path() + QStringLiteral("/native");
    // The audio server and the speech server it starts for us live in the test's own folder.
    qputenv("HOME", QFile::encodeName(dir.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(pulseaudio,
                 {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                  QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                  QStringLiteral("--log-level=error"),
                  QStringLiteral("--load=module-null-sink sink_name=mewlin_null"),
                  QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    QVERIFY(server.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
    // Set once the socket exists and before the first open(), so that a speech server started from
    // here inherits it.
    qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(socket));
}

void TestSpeech::cleanupTestCase()
{
    server.terminate();
    server.waitForFinished();
}

void TestSpeech::speaksToTheEnd()
{
    const auto speaker = speech.open();
    QVERIFY(speaker);
    speaker->speak(QStringLiteral("apple"), QStringLiteral("en-US"), 0.86, 1);
    // The start has to be seen first: a speaker that has not begun is also not speaking, and the
    // next wait would pass at once.
    QTRY_VERIFY_WITH_TIMEOUT(speaker->isSpeaking(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!speaker->isSpeaking(), 10000);
}

void TestSpeech::stopsAtOnce()
{
    const auto speaker = speech.open();
    QVERIFY(speaker);
    // The text is long so that it cannot end by itself within the two seconds allowed after
    // stop().
    speaker->speak(
        QStringLiteral("a rather long sentence that would take many seconds to say in full, word by "
                       "word, if it were not stopped"),
        QStringLiteral("en-US"), 0.86, 1);
    QTRY_VERIFY_WITH_TIMEOUT(speaker->isSpeaking(), 10000);
    speaker->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!speaker->isSpeaking(), 2000);
}

QTEST_GUILESS_MAIN(TestSpeech)
#include "tst_speech.moc"
