// SPDX-License-Identifier: GPL-3.0-or-later
// The application as a user starts it, on an X server with a window manager: what
// X holds for its panel, a click beside the cat, a second start, no display.
#include "support/X11Probe.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace {

// A plain window that counts the presses it gets.
struct Behind : QWidget {
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

QString binary()
{
    return qEnvironmentVariable("MEWLIN_BIN") + QStringLiteral("/mewlin");
}

// The command lines of the processes whose parent is `parent`.
QList<QByteArray> childCommands(qint64 parent)
{
    QList<QByteArray> commands;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!entry.front().isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, the last ')' ends it.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields.at(1).toLongLong() != parent)
            continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (command.open(QIODevice::ReadOnly))
            commands.append(command.readAll().replace('\0', ' '));
    }
    return commands;
}

bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

class TestDesktopStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void startLog();
    void clickBesideTheCatReachesTheWindowBehind();
    void panelStates_data();
    void panelStates();
    void panelStaysOnEveryDesktop();
    void secondStartLeavesTheFirstAlone();
    void display_data();
    void display();
    void routineEventsStayOutOfTheLog();

private:
    QProcessEnvironment environment(const QString& home) const;
    QString preferencesPath() const
    {
        return home_.filePath(QStringLiteral("config_home/mewlin/preferences.json"));
    }

    X11Probe x11_;
    QTemporaryDir home_;
    QProcess app_;
    QByteArray log_;
    QElapsedTimer ready_; // since the page was ready
    quint32 panel_ = 0;
};

QProcessEnvironment TestDesktopStart::environment(const QString& home) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        env.insert(QString::fromLatin1(name), home + u'/' + QString::fromLatin1(name + 4).toLower());
    // The logging rules as a user has them; each line says its type and category.
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type} %{category}: %{message}"));
    // As a user starts it: no platform chosen, no sandbox switch.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    return env;
}

void TestDesktopStart::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QVERIFY2(x11_.ensureWindowManager(), "needs openbox");
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
    QVERIFY(home_.isValid());
    // A preference file from an earlier run.
    QVERIFY(QDir().mkpath(QFileInfo(preferencesPath()).path()));
    QFile seed(preferencesPath());
    QVERIFY(seed.open(QIODevice::WriteOnly));
    seed.write("{\n    \"deskMuted\": {\n        \"bool\": true\n    }\n}\n");
    seed.close();

    app_.setProcessEnvironment(environment(home_.path()));
    app_.start(binary(), QStringList());
    QVERIFY2(app_.waitForStarted(10000), qPrintable(app_.errorString()));
    QElapsedTimer clock;
    clock.start();
    while (!log_.contains("Mewlin renderer ready") && clock.elapsed() < 90000 &&
           app_.state() == QProcess::Running) {
        app_.waitForReadyRead(200);
        log_ += app_.readAllStandardError();
    }
    QVERIFY2(log_.contains("Mewlin renderer ready"), log_.constData());
    ready_.start();
    QTRY_COMPARE_WITH_TIMEOUT(x11_.clientWindows(app_.processId()).size(), 1, 10000);
    panel_ = x11_.clientWindows(app_.processId()).constFirst();
}

void TestDesktopStart::cleanupTestCase()
{
    if (app_.state() == QProcess::Running) {
        ::kill(pid_t(app_.processId()), SIGTERM);
        if (!app_.waitForFinished(30000))
            app_.kill();
    }
}

void TestDesktopStart::startLog()
{
    log_ += app_.readAllStandardError();
    // Qt's informational dumps stay quiet.
    QVERIFY2(!log_.contains("qt.webenginecontext"), log_.constData());
    // As root the application turns the renderer sandbox off itself, saying so once; without the
    // sandbox the renderer starts directly, no zygote process waits beside it.
    if (::geteuid() == 0) {
        QCOMPARE(log_.count("sandbox is turned off"), 1);
        const QList<QByteArray> children = childCommands(app_.processId());
        QVERIFY2(std::any_of(children.cbegin(), children.cend(),
                             [](const QByteArray& c) { return c.contains("--type=renderer"); }),
                 children.join('\n').constData());
        for (const QByteArray& child : children)
            QVERIFY2(!child.contains("--type=zygote"), child.constData());
    } else {
        QVERIFY(!log_.contains("sandbox is turned off"));
    }
}

void TestDesktopStart::clickBesideTheCatReachesTheWindowBehind()
{
    const QRect panel = x11_.rootGeometry(panel_);
    QVERIFY(panel.isValid());
    Behind behind;
    behind.setGeometry(panel.adjusted(-40, -40, 40, 40));
    behind.show();
    QVERIFY(QTest::qWaitForWindowExposed(&behind));
    // Until the pointer meets the cat the panel takes clicks on the cat alone, not at its corner.
    QList<QRect> input;
    QTRY_VERIFY_WITH_TIMEOUT(!(input = x11_.shape(panel_, true)).isEmpty(), 10000);
    QVERIFY(std::none_of(input.cbegin(), input.cend(), [](const QRect& r) { return r.contains(4, 4); }));
    // The panel's top-left corner is far from the cat; the pointer never crossed it.
    QVERIFY(
        xdotool({"mousemove", QString::number(panel.x() + 4), QString::number(panel.y() + 4), "click", "1"}));
    QTRY_COMPARE(behind.presses, 1);
}

void TestDesktopStart::panelStates_data()
{
    QTest::addColumn<QString>("state");
    for (const char* state : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                              "_NET_WM_STATE_STICKY", "_NET_WM_STATE_ABOVE"})
        QTest::newRow(state) << QString::fromLatin1(state);
}

void TestDesktopStart::panelStates()
{
    QFETCH(QString, state);
    QCOMPARE(x11_.cardinal(panel_, "_NET_WM_DESKTOP"), std::optional<quint32>(0xFFFFFFFF));
    // The window manager owns the property and keeps only the states it supports
    // (openbox has no sticky state: it keeps a window on every desktop by the desktop above).
    if (!x11_.atomNames(x11_.root(), "_NET_SUPPORTED").contains(state))
        QSKIP(qPrintable(state + QStringLiteral(" is not supported by this window manager")));
    QTRY_VERIFY2(x11_.atomNames(panel_, "_NET_WM_STATE").contains(state),
                 qPrintable(x11_.atomNames(panel_, "_NET_WM_STATE").join(u' ')));
}

void TestDesktopStart::panelStaysOnEveryDesktop()
{
    QVERIFY(x11_.rootCardinal("_NET_NUMBER_OF_DESKTOPS").value_or(0) >= 2);
    QVERIFY(x11_.isViewable(panel_));
    for (quint32 desktop : {1u, 0u}) {
        x11_.switchDesktop(desktop);
        QTRY_COMPARE(x11_.rootCardinal("_NET_CURRENT_DESKTOP"), std::optional<quint32>(desktop));
        QTest::qWait(100);
        QVERIFY(x11_.isViewable(panel_));
    }
}

void TestDesktopStart::secondStartLeavesTheFirstAlone()
{
    const auto digest = [this] {
        QFile file(preferencesPath());
        return file.open(QIODevice::ReadOnly)
                   ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                   : QByteArray();
    };
    // The first instance's own delayed write (after the clicks before) lands first: the file is taken once
    // it has stayed the same for 3 s.
    QByteArray before = digest();
    QElapsedTimer still, waited;
    still.start();
    waited.start();
    while (still.elapsed() < 3000 && waited.elapsed() < 60000) {
        QTest::qWait(200);
        if (const QByteArray now = digest(); now != before) {
            before = now;
            still.restart();
        }
    }
    QVERIFY(!before.isEmpty());
    QProcess second;
    second.setProcessEnvironment(environment(home_.path()));
    second.start(binary(), QStringList());
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    const QByteArray message = second.readAllStandardError();
    QCOMPARE(message.count('\n'), 1);
    QVERIFY2(message.contains("already running"), message.constData());
    QCOMPARE(digest(), before);
    QCOMPARE(app_.state(), QProcess::Running);
    QCOMPARE(x11_.clientWindows(app_.processId()), QList<quint32>{panel_});
}

void TestDesktopStart::display_data()
{
    QTest::addColumn<QString>("display"); // empty: unset
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM, empty: unset
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no DISPLAY") << QString() << QStringList() << QString()
                                << QByteArray("X11 display is needed");
    QTest::newRow("DISPLAY unreachable")
        << ":987" << QStringList() << QString() << QByteArray("X11 display is needed");
    // A platform the user chose is not questioned; this start meets the running one instead.
    QTest::newRow("platform chosen") << QString() << QStringList() << "offscreen"
                                     << QByteArray("already running");
    QTest::newRow("platform argument")
        << QString() << QStringList{"-platform", "offscreen"} << QString() << QByteArray("already running");
}

void TestDesktopStart::display()
{
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QByteArray, message);
    QProcessEnvironment env = environment(home_.path());
    env.remove(QStringLiteral("DISPLAY"));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess start;
    start.setProcessEnvironment(env);
    start.start(binary(), arguments);
    QVERIFY(start.waitForFinished(30000));
    const QByteArray stderrText = start.readAllStandardError();
    QCOMPARE(start.exitStatus(), QProcess::NormalExit);
    QCOMPARE(start.exitCode(), 1);
    QCOMPARE(stderrText.count('\n'), 1);
    QVERIFY2(stderrText.contains(message), stderrText.constData());
}

// After the cat's first idle gestures are due (4 to 7 s after the start), the log holds no debug line of
// ours: routine events show only when a rule turns their category's debug output on.
void TestDesktopStart::routineEventsStayOutOfTheLog()
{
    QTest::qWait(int(std::max<qint64>(0, 12000 - ready_.elapsed())));
    QCOMPARE(app_.state(), QProcess::Running);
    log_ += app_.readAllStandardError();
    QVERIFY2(log_.contains("info " MEWLIN_APP_ID ".desktop: Mewlin renderer ready"), log_.constData());
    QVERIFY2(!log_.contains("debug " MEWLIN_APP_ID), log_.constData());
}

QTEST_MAIN(TestDesktopStart)
#include "tst_gui_desktopstart.moc"
