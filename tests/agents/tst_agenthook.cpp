// SPDX-License-Identifier: GPL-3.0-or-later
// The executable's --agent-hook branch, run for real.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// Runs the program with --agent-hook as a child process and checks that it loads no heavy
// libraries, prints nothing, exits with 0 and leaves no files. Each data row starts it in an empty
// home, waits until it blocks on its standard input, reads its memory map, and then sends the
// input and closes the pipe. The order matters: the silent, open pipe holds the child in place
// while its map is read. The checks need Linux's /proc and the folder named by MEWLIN_BIN.
class TestAgentHook : public QObject {
    Q_OBJECT
private slots:
    void hookReadsAndLeaves_data();
    void hookReadsAndLeaves();
};

namespace {

QString binary()
{
    return qEnvironmentVariable("MEWLIN_BIN") + QStringLiteral("/mewlin");
}

// Waits until the process sleeps reading a pipe (its standard input). Where the
// kernel hides the wait channel, a sleeping process is taken as waiting.
bool waitForStdinRead(qint64 pid)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
        // Both files are read in one turn. Once the process has gone they can't be opened, and the
        // loop runs on to its ten-second limit.
        if (stat.open(QIODevice::ReadOnly) && wchan.open(QIODevice::ReadOnly)) {
            const QByteArray fields = stat.readAll();
            const QByteArray channel = wchan.readAll();
            // The state follows the parenthesised command name.
            const qsizetype close = fields.lastIndexOf(')');
            // In "1234 (name) S 1" the state stands two characters after the closing parenthesis.
            // The last parenthesis is taken because the command name may contain one itself.
            const bool sleeping = close > 0 && fields.mid(close + 2, 1) == "S";
            const bool hidden = channel.isEmpty() || channel == "0";
            if (sleeping && (hidden || channel.contains("pipe_read")))
                return true;
        }
        QThread::msleep(2);
    }
    return false;
}

QStringList filesUnder(const QString& path)
{
    QStringList files;
    // Folders are listed as well as files, so even an empty folder made by the hook is noticed.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

void TestAgentHook::hookReadsAndLeaves_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("empty") << 0 << QStringList{};
    QTest::newRow("1 KiB") << 1024 << QStringList{"claude", "Stop", "--orvo-settings"};
    // Far more than the 64 KiB a Linux pipe holds by default, so the child has to keep reading for
    // all of it to go through.
    QTest::newRow("600 KiB") << 600 * 1024 << QStringList{"codex", "x"};
}

void TestAgentHook::hookReadsAndLeaves()
{
    QFETCH(int, bytes);
    QFETCH(QStringList, arguments);
    QTemporaryDir home;
    QVERIFY(home.isValid());

    QProcess hook;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Home and the XDG folders all point below the temporary home, so whatever the child saves
    // there turns up in filesUnder() at the end.
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_CACHE_HOME", home.path() + "/cache");
    env.insert("XDG_RUNTIME_DIR", home.path() + "/run");
    hook.setProcessEnvironment(env);
    hook.setWorkingDirectory(home.path());
    hook.start(binary(), QStringList{"--agent-hook"} + arguments);
    QVERIFY2(hook.waitForStarted(), qPrintable(binary()));

    // Everything it will ever map is mapped by the time it reads its input.
    QVERIFY(waitForStdinRead(hook.processId()));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(hook.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    // The map lists the path of each mapped file, so part of a library's name is enough to find
    // it.
    for (const char* library :
         {"libQt6Gui", "libQt6Widgets", "libQt6WebEngine", "libQt6Quick", "libmewlin_desktop"})
        QVERIFY2(!mapped.contains(library), library);

    const QByteArray input(bytes, 'x');
    hook.write(input);
    // The channel closes once the queued bytes are written, and the child then sees the end of its
    // input.
    hook.closeWriteChannel();
    QVERIFY(hook.waitForFinished(10000));
    QCOMPARE(hook.exitStatus(), QProcess::NormalExit);
    QCOMPARE(hook.exitCode(), 0);
    QCOMPARE(hook.readAllStandardOutput(), QByteArray());
    QCOMPARE(hook.readAllStandardError(), QByteArray());
    QCOMPARE(filesUnder(home.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestAgentHook)
#include "tst_agenthook.moc"
