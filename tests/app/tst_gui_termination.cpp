// SPDX-License-Identifier: GPL-3.0-or-later
// The running application quits on a signal and leaves its records and position behind.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// Runs the application as a child process in a throwaway home, waits for its ready line on stderr,
// sends one signal per data row and then checks the exit and the stored preferences. The program
// is looked up in the folder named by MEWLIN_BIN, and the test fails when that is empty.
class TestGuiTermination : public QObject {
    Q_OBJECT
private slots:
    void signalWritesRecords_data();
    void signalWritesRecords();
};

void TestGuiTermination::signalWritesRecords_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestGuiTermination::signalWritesRecords()
{
    QFETCH(int, signal);
    const QString bin = qEnvironmentVariable("MEWLIN_BIN");
    QVERIFY2(!bin.isEmpty(), "MEWLIN_BIN is not set");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    // The XDG rules want the runtime directory open to its owner alone, and Qt complains about
    // wider permissions.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.desktop=true"));
    // Drops a platform inherited from the test run, such as offscreen, so that the child picks its
    // own.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));

    QProcess app;
    app.setProcessEnvironment(env);
    app.setProgram(bin + QStringLiteral("/mewlin"));
    app.setProcessChannelMode(QProcess::SeparateChannels);
    app.start();
    QVERIFY2(app.waitForStarted(10000), qPrintable(app.errorString()));

    QByteArray log;
    QElapsedTimer clock;
    clock.start();
    // The output is appended before each search, so a ready line split over two reads is still
    // found. The loop also ends when the child exits early, rather than sitting out the 90 s.
    while (!log.contains("Mewlin renderer ready") && clock.elapsed() < 90000 &&
           app.state() == QProcess::Running) {
        app.waitForReadyRead(500);
        log += app.readAllStandardError();
    }
    if (!log.contains("Mewlin renderer ready")) {
        app.kill();
        app.waitForFinished(5000);
        QFAIL(qPrintable(QStringLiteral("never became ready:\n") + QString::fromUtf8(log)));
    }

    ::kill(pid_t(app.processId()), signal);
    QVERIFY2(app.waitForFinished(30000), "did not quit");
    log += app.readAllStandardError();
    // A signal left to its default action would end the process as CrashExit. NormalExit with code
    // 0 shows that the application caught it and shut down by itself.
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app.exitCode() == 0, log.constData());

    QFile file(home.filePath(QStringLiteral("config/mewlin/preferences.json")));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    // A file that does not parse gives an empty object, so the first key check below fails.
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    QVERIFY(stored.contains(QStringLiteral("deskCatProfiles")));
    QVERIFY(stored.contains(QStringLiteral("deskPreferences")));
    QVERIFY2(stored.contains(QStringLiteral("position")), qPrintable(QStringList(stored.keys()).join(u' ')));
}

QTEST_GUILESS_MAIN(TestGuiTermination)
#include "tst_gui_termination.moc"
