// SPDX-License-Identifier: GPL-3.0-or-later
// The executable's own options, answered with no display and before any window-system code.
#include <QProcess>
#include <QtTest>

// Runs the real executable as a child process with the display variables removed, then matches its
// output streams and exit code against a table. Three outcomes are told apart: 0 for an answered
// option, 2 for a command line error and 1 when startup gets as far as needing a display. The text
// goes to standard output in the first case and to standard error in the other two.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
};

void TestCommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString version = QStringLiteral("^mewlin " MEWLIN_VERSION "\n$");
    // \S* admits a path before the program's name. The (.|\n)* group spans lines, since a dot
    // alone does not match a newline, so --version may be listed anywhere below the usage line.
    const QString usage = QStringLiteral("^Usage: \\S*mewlin \\[options\\]\n(.|\n)*--version");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "^$";
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << "^$";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << "^$";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << "^$";
    QTest::newRow("--help names the hook command")
        << QStringList{"--help"} << 0 << "\nmewlin --agent-hook <client> <event> \\[--orvo-settings\\]\n"
        << "^$";
    // Qt's options have to be recognised along with their values: "xcb" belongs to -platform and
    // --version is still answered, without that platform being loaded.
    QTest::newRow("with Qt's options")
        << QStringList{"-platform", "xcb", "-reverse", "--version"} << 0 << version << "^$";
    QTest::newRow("unknown option") << QStringList{"--purr"} << 2 << "^$"
                                    << "^mewlin: Unknown option 'purr'.\n$";
    // The error wins over the valid option after it: nothing is printed to standard output and the
    // status is 2.
    QTest::newRow("unknown before --version") << QStringList{"--purr", "--version"} << 2 << "^$"
                                              << "^mewlin: Unknown option 'purr'.\n$";
    QTest::newRow("missing value") << QStringList{"-platform"} << 2 << "^$"
                                   << "^mewlin: Missing value after '-platform'.\n$";
    // No option of ours: the desktop starts, and without a display says so.
    QTest::newRow("Qt's option only") << QStringList{"-platform", "xcb"} << 1 << "^$"
                                      << "DISPLAY is not set\n$";
    // What follows --webEngineArgs is not checked as our own option, so the same --purr that gives
    // status 2 above gets through to the display check here.
    QTest::newRow("the web engine's") << QStringList{"--webEngineArgs", "--purr"} << 1 << "^$"
                                      << "DISPLAY is not set\n$";
}

void TestCommandLine::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, since an inherited value such as "offscreen" could let the desktop
    // start without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("MEWLIN_BIN") + QStringLiteral("/mewlin"), arguments);
    QVERIFY(process.waitForFinished(30000));
    // Checked before the exit code, which QProcess defines only for a normal exit.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(QRegularExpression(out).match(stdOut).hasMatch(), qPrintable(stdOut));
    QVERIFY2(QRegularExpression(err).match(stdErr).hasMatch(), qPrintable(stdErr));
    QCOMPARE(process.exitCode(), status);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
