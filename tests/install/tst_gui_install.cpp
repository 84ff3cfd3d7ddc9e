// SPDX-License-Identifier: GPL-3.0-or-later
// Mewlin installed into a prefix of its own, as `cmake --install` leaves it: the files a desktop looks
// for, their validators, and the installed binary started with nothing of the build on any path.
#include "platform/LoginItem.h"
#include "support/X11Probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// The outcome of one child process. The status stays -1 unless the program ended by itself, so a
// check for 0 also catches a program that could not start, crashed or ran out of time.
struct Run {
    int status = -1;
    QByteArray out;
};

// Blocks until the program ends or the timeout in milliseconds passes. After a timeout the caller
// gets what was printed so far, and the QProcess destructor kills the program on return.
Run run(const QString& program, const QStringList& arguments, int timeout = 120000)
{
    QProcess process;
    // Error text lands in out as well, which the failure messages and the word search in
    // validators() rely on.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    if (process.waitForFinished(timeout) && process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    result.out = process.readAll();
    return result;
}

// The values of the [Desktop Entry] group, escapes left in.
QMap<QString, QString> entryValues(const QByteArray& text)
{
    QMap<QString, QString> values;
    bool inEntry = false;
    // Each value is cut at the first '=' and keeps later ones: "Exec=a --b=c" gives the key "Exec"
    // and the value "a --b=c". A key given twice keeps its last value.
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // A line starting with '[' opens a group, so keys of another group are passed over.
        // "Name[zh_CN]=..." starts with its key and is still read as a value.
        if (line.startsWith(u'['))
            inEntry = line == QStringLiteral("[Desktop Entry]");
        else if (inEntry && line.contains(u'=') && !line.startsWith(u'#'))
            values.insert(line.section(u'=', 0, 0).trimmed(), line.section(u'=', 1).trimmed());
    }
    return values;
}

// A file that cannot be opened reads as empty, so callers need a check that fails on empty
// content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// initTestCase() installs once into prefix_ and the other tests only read from there. The last
// test starts app_, which cleanupTestCase() ends.
class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void installedFiles_data();
    void installedFiles();
    void validators_data();
    void validators();
    void autostartEntryTakesTheInstalledValues_data();
    void autostartEntryTakesTheInstalledValues();
    void installedBinaryShowsItsCat();

private:
    QString installed(const QString& path) const { return prefix_.filePath(path); }
    QString entryPath() const
    {
        return installed(QStringLiteral("share/applications/" MEWLIN_APP_ID ".desktop"));
    }

    // Both folders are deleted with the test object. app_ is declared after them and so destroyed
    // first, before its files disappear.
    QTemporaryDir prefix_;
    QTemporaryDir home_;
    // A member, not a local, because a failed QVERIFY returns from the test at once and the
    // process must still be reachable for cleanup.
    QProcess app_;
};

void TestInstall::initTestCase()
{
    QVERIFY(prefix_.isValid() && home_.isValid());
    const QString build = qEnvironmentVariable("MEWLIN_BUILD");
    QVERIFY2(!build.isEmpty(), "MEWLIN_BUILD names the build folder");
    // The --prefix argument overrides the prefix the build was configured with, so nothing has to
    // be configured again.
    const Run install = run(QStringLiteral("cmake"), {"--install", build, "--prefix", prefix_.path()});
    QVERIFY2(install.status == 0, install.out.constData());
}

void TestInstall::cleanupTestCase()
{
    // processId() is 0 when nothing runs, and kill() with 0 would signal the test's own process
    // group. SIGTERM comes first; only a program still there after 30 seconds is killed.
    if (app_.state() == QProcess::Running) {
        ::kill(pid_t(app_.processId()), SIGTERM);
        if (!app_.waitForFinished(30000))
            app_.kill();
    }
}

void TestInstall::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    for (const char* path : {"bin/mewlin", "lib/mewlin/libmewlin_desktop.so", "share/mewlin/Web/pet.html",
                             "share/mewlin/orvo-meow.wav", "share/applications/" MEWLIN_APP_ID ".desktop",
                             "share/metainfo/" MEWLIN_APP_ID ".metainfo.xml",
                             "share/icons/hicolor/scalable/apps/" MEWLIN_APP_ID ".svg",
                             "share/icons/hicolor/16x16/apps/" MEWLIN_APP_ID ".png",
                             "share/icons/hicolor/48x48/apps/" MEWLIN_APP_ID ".png",
                             "share/icons/hicolor/256x256/apps/" MEWLIN_APP_ID ".png"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestInstall::installedFiles()
{
    QFETCH(QString, path);
    QVERIFY2(QFileInfo(installed(path)).isFile(), qPrintable(path));
    // The size comes from the fourth part of the path: "share/icons/hicolor/48x48/apps/..." gives
    // "48x48", then 48. An image that cannot be read has size 0x0 and fails too.
    if (path.endsWith(QLatin1String(".png"))) {
        // Rendered at its folder's size.
        const int size = path.section(u'/', 3, 3).section(u'x', 0, 0).toInt();
        QCOMPARE(QImage(installed(path)).size(), QSize(size, size));
    }
}

void TestInstall::validators_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList{entryPath()};
    // With --no-net the result does not depend on a network connection.
    QTest::newRow("metainfo") << "appstreamcli"
                              << QStringList{"validate", "--no-net",
                                             installed(QStringLiteral("share/metainfo/" MEWLIN_APP_ID
                                                                      ".metainfo.xml"))};
}

void TestInstall::validators()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    // A missing validator fails the test instead of skipping it, so a run without the tools cannot
    // pass unnoticed.
    QVERIFY2(!QStandardPaths::findExecutable(program).isEmpty(), qPrintable(program + " is not installed"));
    const Run check = run(program, arguments);
    QVERIFY2(check.status == 0, check.out.constData());
    // desktop-file-validate passes with hints; none are wanted.
    QVERIFY2(!check.out.contains("error") && !check.out.contains("warning"), check.out.constData());
}

void TestInstall::autostartEntryTakesTheInstalledValues_data()
{
    QTest::addColumn<QString>("key");
    for (const char* key :
         {"Type", "Name", "Name[zh_CN]", "Comment", "Comment[zh_CN]", "Icon", "Terminal", "StartupWMClass"})
        QTest::newRow(key) << QString::fromLatin1(key);
}

// Builds the autostart text from the application id and the installed binary's path, then compares
// one key per row with the installed desktop entry.
void TestInstall::autostartEntryTakesTheInstalledValues()
{
    QFETCH(QString, key);
    const QMap<QString, QString> entry = entryValues(readAll(entryPath()));
    const QMap<QString, QString> autostart = entryValues(
        LoginItem::entryText(QStringLiteral(MEWLIN_APP_ID), installed(QStringLiteral("bin/mewlin"))));
    // value() gives an empty string for a missing key, so without this check a key missing from
    // both texts would compare as equal.
    QVERIFY(entry.contains(key));
    QCOMPARE(autostart.value(key), entry.value(key));
    QCOMPARE(autostart.value(QStringLiteral("Exec")), installed(QStringLiteral("bin/mewlin")));
}

void TestInstall::installedBinaryShowsItsCat()
{
    X11Probe x11;
    if (!x11.isConnected())
        QSKIP("needs an X server");
    QVERIFY2(x11.ensureWindowManager(), "needs openbox");

    // Only the prefix: no build or source folder in the environment.
    QProcessEnvironment env;
    // The environment starts out empty and is not a copy of the test's own, so the program gets
    // just the variables inserted here.
    env.insert(QStringLiteral("PATH"), installed(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
    // Switches on the logging categories whose names end in ".desktop"; the wait below reads the
    // program's output.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.desktop=true"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    app_.setProcessEnvironment(env);
    // Relative paths resolve in the empty home folder, not in the folder the test was started
    // from.
    app_.setWorkingDirectory(home_.path());
    app_.setProcessChannelMode(QProcess::MergedChannels);
    app_.start(installed(QStringLiteral("bin/mewlin")), QStringList());
    QVERIFY2(app_.waitForStarted(10000), qPrintable(app_.errorString()));

    QByteArray log;
    QElapsedTimer clock;
    clock.start();
    // Ends at the ready line, after 90 seconds or when the program exits, so a crash does not cost
    // the whole wait. The output is collected in log, so a line split over two reads is still
    // found.
    while (!log.contains("Mewlin renderer ready") && clock.elapsed() < 90000 &&
           app_.state() == QProcess::Running) {
        app_.waitForReadyRead(200);
        log += app_.readAll();
    }
    QVERIFY2(log.contains("Mewlin renderer ready"), log.constData());
    // The window may appear later than the log line, hence the retry for up to 10 seconds. Exactly
    // one window is required, which also makes the constFirst() below valid.
    QTRY_COMPARE_WITH_TIMEOUT(x11.clientWindows(app_.processId()).size(), 1, 10000);
    const quint32 panel = x11.clientWindows(app_.processId()).constFirst();
    QVERIFY(x11.isViewable(panel));

    // Its class is the one the entry names, and it carries an icon.
    const QString startupClass = entryValues(readAll(entryPath())).value(QStringLiteral("StartupWMClass"));
    // xprop prints the instance name and the class name; both must equal StartupWMClass, the key
    // by which a desktop matches a window to its entry.
    const Run wmClass = run(QStringLiteral("xprop"), {"-id", QString::number(panel), "WM_CLASS"});
    QCOMPARE(QString::fromUtf8(wmClass.out).trimmed(),
             QStringLiteral("WM_CLASS(STRING) = \"%1\", \"%1\"").arg(startupClass));
    // A property without a value counts as 0 and fails.
    QVERIFY(x11.cardinal(panel, "_NET_WM_ICON").value_or(0) > 0);

    // Everything of ours it loaded comes from the prefix.
    const QString maps = QString::fromUtf8(readAll(QStringLiteral("/proc/%1/maps").arg(app_.processId())));
    // Keeps mappings whose file name starts with "lib" and contains "mewlin", such as
    // "/libmewlin_desktop.so". Qt and system libraries drop out.
    const QStringList ours =
        maps.split(u'\n').filter(QRegularExpression(QStringLiteral("/lib[^/]*mewlin[^/]*\\.so")));
    // With an empty list the loop at the end would check nothing and pass.
    QVERIFY(!ours.isEmpty());
    // The kernel's link names the resolved file, so the expected path is resolved as well, in case
    // the temporary folder lies behind a symbolic link.
    QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/exe").arg(app_.processId())).symLinkTarget(),
             QFileInfo(installed(QStringLiteral("bin/mewlin"))).canonicalFilePath());
    for (const QString& line : ours)
        QVERIFY2(line.contains(prefix_.path()), qPrintable(line));
}

QTEST_MAIN(TestInstall)
#include "tst_gui_install.moc"
