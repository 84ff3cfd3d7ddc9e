// SPDX-License-Identifier: GPL-3.0-or-later
// A new user's first session: the built executable started as scripts/run starts it, with the resources
// beside it (a fresh home with no preference file, every default as shipped), on the test's X server with its
// window manager, once without and once with a compositing manager, driven by real X input only (xdotool).
// What counts is what X shows and what the stored files hold.
#include "support/X11Probe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <csignal>

namespace {

bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitCode() == 0;
}

bool xdotool(const QStringList& arguments)
{
    return run(QStringLiteral("xdotool"), arguments);
}

bool moveTo(QPoint at)
{
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
}

bool clickAt(QPoint at, int button = 1)
{
    return moveTo(at) && xdotool({"click", QString::number(button)});
}

// The file's text, empty when it cannot be read.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The screen as X shows it.
QImage grab(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

// A plain red window of the test's own, for covering part of another.
struct Cover : QWidget {
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

int redPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 240 && c.green() < 20 && c.blue() < 20;
        }
    }
    return count;
}

} // namespace

class TestNewUser : public QObject {
    Q_OBJECT
public:
    explicit TestNewUser(bool compositor) : compositor_(compositor) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rightClickRightAfterThePointerArrives();
    void escapeClosesTheCatMenu();
    void quickAddReachesThePlan();
    void memoTitleIsTyped();
    void catIsRenamed();
    void uncoveredPartIsRepainted();
    void minimisedControlCenterComesBack();
    void ctrlQQuitsAndSaves();

private:
    QString home(const char* path) const { return home_.filePath(QString::fromLatin1(path)); }
    // The windows of the application that X shows, and those beyond `known`.
    QList<quint32> shownWindows();
    quint32 newWindow(const QList<quint32>& known);
    // A point on the cat's body.
    QPoint catPoint();
    // Opens the cat's menu with a right click on the cat, the pointer resting there first.
    quint32 openCatMenu();
    quint32 openControlCenterOnce();
    // Opens the control center from the cat's menu; its window.
    quint32 openControlCenter();
    QPoint inWindow(quint32 window, double x, double y);
    QPoint fromBottom(quint32 window, double x, double fromBottom);
    bool isIconic(quint32 window);
    static QString windowName(quint32 window);
    static QString newName() { return QStringLiteral("团子"); }

    bool compositor_;
    X11Probe x11_;
    QTemporaryDir home_;
    QProcess app_;
    QByteArray log_;
    quint32 panel_ = 0;
    quint32 center_ = 0;
};

QList<quint32> TestNewUser::shownWindows()
{
    QList<quint32> shown;
    const QList<quint32> windows = x11_.clientWindows(app_.processId());
    for (quint32 window : windows) {
        if (x11_.isViewable(window))
            shown.append(window);
    }
    return shown;
}

quint32 TestNewUser::newWindow(const QList<quint32>& known)
{
    for (quint32 window : shownWindows()) {
        if (!known.contains(window))
            return window;
    }
    return 0;
}

void TestNewUser::initTestCase()
{
    QVERIFY2(x11_.isConnected() && x11_.ensureWindowManager(), "needs an X server with openbox");
    for (const char* tool : {"xdotool", "xcompmgr"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    QVERIFY(home_.isValid());
    if (compositor_) {
        QVERIFY(
            x11_.startHelper(QStringLiteral("xcompmgr"), {}, [this] { return x11_.compositorOwner() != 0; }));
    } else {
        QCOMPARE(x11_.compositorOwner(), 0u);
    }

    // As a user starts it: a home of its own and nothing chosen for it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home_.path());
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home_.filePath(QString::fromLatin1(name + 4).toLower());
        QVERIFY(QDir().mkpath(folder));
        env.insert(QString::fromLatin1(name), folder);
    }
    QFile::setPermissions(home("runtime_dir"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* name : {"QT_QPA_PLATFORM", "MEWLIN_RESOURCES", "QTWEBENGINE_DISABLE_SANDBOX",
                             "QT_LOGGING_RULES", "QT_QUICK_BACKEND"})
        env.remove(QString::fromLatin1(name));
    app_.setProcessEnvironment(env);
    app_.start(qEnvironmentVariable("MEWLIN_BIN") + QStringLiteral("/mewlin"), QStringList());
    QVERIFY2(app_.waitForStarted(10000), qPrintable(app_.errorString()));
    QElapsedTimer clock;
    clock.start();
    while (!log_.contains("Mewlin renderer ready") && clock.elapsed() < 90000 &&
           app_.state() == QProcess::Running) {
        app_.waitForReadyRead(200);
        log_ += app_.readAllStandardError();
    }
    QVERIFY2(log_.contains("Mewlin renderer ready"), log_.constData());
    QTRY_COMPARE_WITH_TIMEOUT(shownWindows().size(), 1, 20000);
    panel_ = shownWindows().constFirst();
}

void TestNewUser::cleanupTestCase()
{
    if (app_.state() == QProcess::Running) {
        ::kill(pid_t(app_.processId()), SIGTERM);
        if (!app_.waitForFinished(30000))
            app_.kill();
    }
    if (compositor_)
        x11_.stopHelper();
}

QPoint TestNewUser::catPoint()
{
    const QRect panel = x11_.rootGeometry(panel_);
    if (!panel.isValid())
        return {};
    // Where X has the cat: the panel cut to it (without a compositing manager), or the part that takes
    // clicks while the pointer is elsewhere; the largest rectangle is its body.
    QList<QRect> rects = x11_.hasBoundingShape(panel_) ? x11_.shape(panel_, false) : x11_.shape(panel_, true);
    if (rects.size() == 1 && rects.constFirst().size() == panel.size())
        rects.clear();
    const auto largest = std::max_element(rects.cbegin(), rects.cend(), [](const QRect& a, const QRect& b) {
        return a.width() * a.height() < b.width() * b.height();
    });
    // Else as shipped the cat sits or lies in the middle of its panel's lower half.
    return panel.topLeft() +
           (largest != rects.cend() ? largest->center() : QPoint(panel.width() / 2, panel.height() * 3 / 4));
}

QPoint TestNewUser::inWindow(quint32 window, double x, double y)
{
    const QRect frame = x11_.rootGeometry(window);
    return frame.topLeft() + QPoint(qRound(x), qRound(y));
}

QPoint TestNewUser::fromBottom(quint32 window, double x, double fromBottom)
{
    const QRect frame = x11_.rootGeometry(window);
    return QPoint(frame.x() + qRound(x), frame.bottom() + 1 - qRound(fromBottom));
}

bool TestNewUser::isIconic(quint32 window)
{
    return x11_.atomNames(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_HIDDEN")) ||
           !x11_.isViewable(window);
}

QString TestNewUser::windowName(quint32 window)
{
    QByteArray name;
    run(QStringLiteral("xdotool"), {"getwindowname", QString::number(window)}, &name);
    return QString::fromUtf8(name).trimmed();
}

quint32 TestNewUser::openCatMenu()
{
    const QPoint cat = catPoint();
    if (cat.isNull())
        return 0;
    const QList<quint32> before = shownWindows();
    if (!moveTo(cat + QPoint(3, 0)) || !moveTo(cat))
        return 0;
    QTest::qWait(600);
    if (!xdotool({"click", "3"}))
        return 0;
    quint32 menu = 0;
    QElapsedTimer clock;
    clock.start();
    while (!(menu = newWindow(before)) && clock.elapsed() < 5000)
        QTest::qWait(50);
    // Drawn and settled where it opened.
    QTest::qWait(500);
    return menu;
}

// On a busy machine the cat may still be moving when it is clicked: its menu is asked for again.
quint32 TestNewUser::openControlCenter()
{
    if (center_ && !isIconic(center_))
        return center_;
    quint32 found = 0;
    for (int attempt = 0; attempt < 3 && !found; ++attempt) {
        if (attempt > 0) {
            xdotool({"key", "Escape"});
            QTest::qWait(1000);
        }
        found = openControlCenterOnce();
    }
    return found;
}

quint32 TestNewUser::openControlCenterOnce()
{
    const quint32 menu = openCatMenu();
    if (!menu)
        return 0;
    // The header's control-center button: left of the close button, at the header's right.
    const QRect frame = x11_.rootGeometry(menu);
    if (!clickAt(inWindow(menu, frame.width() - 16 - 30 - 6 - 20, 28)))
        return 0;
    // The only large window of the application; made on first use, which takes a while.
    QElapsedTimer clock;
    clock.start();
    quint32 found = 0;
    while (!found && clock.elapsed() < 20000) {
        for (quint32 window : shownWindows()) {
            if (window != panel_ && window != menu && x11_.rootGeometry(window).width() >= 800 &&
                !isIconic(window))
                found = window;
        }
        if (!found)
            QTest::qWait(100);
    }
    if (found)
        center_ = found;
    return found;
}

// A right click 0.1 s after the pointer jumped onto the cat, from a place where it rested, opens the
// cat's menu, not the desktop's.
void TestNewUser::rightClickRightAfterThePointerArrives()
{
    const QPoint cat = catPoint();
    QVERIFY2(!cat.isNull(), "the cat is not drawn");
    const QRect panel = x11_.rootGeometry(panel_);
    const QPoint away(panel.left() - 300, panel.top() - 300);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const QList<quint32> before = shownWindows();
        QVERIFY(moveTo(away));
        // Long enough for the desktop to take the input as idle and the pointer as still.
        QTest::qWait(4500);
        QVERIFY(moveTo(cat));
        QTest::qWait(100);
        QVERIFY(xdotool({"click", "3"}));
        quint32 menu = 0;
        QElapsedTimer clock;
        clock.start();
        while (!(menu = newWindow(before)) && clock.elapsed() < 3000)
            QTest::qWait(50);
        // A click away closes the cat's menu, or the desktop's.
        QVERIFY(clickAt(away));
        QVERIFY2(menu, qPrintable(QStringLiteral("attempt %1: the cat's menu did not open").arg(attempt)));
        QTRY_VERIFY_WITH_TIMEOUT(!x11_.isViewable(menu), 5000);
    }
}

// Escape closes the cat's menu.
void TestNewUser::escapeClosesTheCatMenu()
{
    const quint32 menu = openCatMenu();
    QVERIFY2(menu, "the cat's menu did not open");
    QTest::qWait(300);
    QVERIFY(xdotool({"key", "Escape"}));
    QTRY_VERIFY_WITH_TIMEOUT(!x11_.isViewable(menu), 5000);
}

// The planner's quick add: the to-do typed with its time is stored.
void TestNewUser::quickAddReachesThePlan()
{
    const quint32 center = openControlCenter();
    QVERIFY2(center, "the control center did not open");
    QVERIFY(clickAt(fromBottom(center, 480 - 121, 50))); // the tab 任务提醒
    QTest::qWait(500);
    QVERIFY(clickAt(inWindow(center, 522, 208))); // 快速添加
    QTest::qWait(200);
    const QString text = QStringLiteral("明天下午3点 交报告");
    QVERIFY(x11_.bindCharacters(text));
    QVERIFY(xdotool({"type", "--delay", "30", text}));
    QVERIFY(xdotool({"key", "Return"}));
    QTRY_VERIFY_WITH_TIMEOUT(contents(home("data_home/OrvoDesktop/Plan.json")).contains("交报告"), 5000);
}

// A memo's title typed is saved.
void TestNewUser::memoTitleIsTyped()
{
    const quint32 center = openControlCenter();
    QVERIFY2(center, "the control center did not open");
    QVERIFY(clickAt(fromBottom(center, 480 - 121, 50))); // the tab 任务提醒
    QTest::qWait(300);
    QVERIFY(clickAt(inWindow(center, 75, 241))); // 备忘录
    QTest::qWait(500);
    QVERIFY(clickAt(inWindow(center, 654, 156))); // 标题（选填）
    QTest::qWait(200);
    const QString title = QStringLiteral("周会记录");
    QVERIFY(x11_.bindCharacters(title));
    QVERIFY(xdotool({"type", "--delay", "30", title}));
    QTRY_VERIFY_WITH_TIMEOUT(contents(home("data_home/OrvoDesktop/Memos.json")).contains(title.toUtf8()),
                             5000);
}

// The cat's nickname typed in its profile renames it: its panel's title follows.
void TestNewUser::catIsRenamed()
{
    const quint32 center = openControlCenter();
    QVERIFY2(center, "the control center did not open");
    QVERIFY(clickAt(fromBottom(center, 480 - 2 * 121, 50))); // the tab 陪伴
    QTest::qWait(500);
    QVERIFY(clickAt(inWindow(center, 90, 324))); // 猫咪资料
    QTest::qWait(500);
    QVERIFY(clickAt(inWindow(center, 479, 249))); // 昵称
    QVERIFY(xdotool({"key", "ctrl+a", "BackSpace"}));
    QVERIFY(x11_.bindCharacters(newName()));
    QVERIFY(xdotool({"type", "--delay", "30", newName()}));
    QTRY_VERIFY_WITH_TIMEOUT(windowName(panel_).startsWith(newName()), 5000);
}

// Without a compositing manager X keeps no copy of a covered part: once uncovered, the window draws it
// again.
void TestNewUser::uncoveredPartIsRepainted()
{
    const quint32 center = openControlCenter();
    QVERIFY2(center, "the control center did not open");
    const QRect frame = x11_.rootGeometry(center);
    const QRect part(frame.center() - QPoint(150, 100), QSize(300, 200));
    Cover cover;
    cover.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    cover.setGeometry(part);
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    QTRY_VERIFY_WITH_TIMEOUT(redPixels(grab(part)) > 1000, 5000);
    cover.hide();
    QTRY_COMPARE_WITH_TIMEOUT(redPixels(grab(part)), 0, 5000);
}

// Minimised with its yellow button, the control center comes back from the cat's menu, in front and
// active.
void TestNewUser::minimisedControlCenterComesBack()
{
    const quint32 center = openControlCenter();
    QVERIFY2(center, "the control center did not open");
    QVERIFY(clickAt(inWindow(center, 47, 25))); // 最小化
    QTRY_VERIFY_WITH_TIMEOUT(isIconic(center), 5000);
    QCOMPARE(openControlCenter(), center);
    QTRY_VERIFY_WITH_TIMEOUT(!isIconic(center), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(x11_.rootCardinal("_NET_ACTIVE_WINDOW"), std::optional<quint32>(center), 5000);
}

// Ctrl+Q in the control center quits; the preferences are saved, the new name with them.
void TestNewUser::ctrlQQuitsAndSaves()
{
    const quint32 center = openControlCenter();
    QVERIFY2(center, "the control center did not open");
    QTRY_COMPARE_WITH_TIMEOUT(x11_.rootCardinal("_NET_ACTIVE_WINDOW"), std::optional<quint32>(center), 5000);
    QVERIFY(xdotool({"key", "ctrl+q"}));
    QVERIFY2(app_.waitForFinished(30000), "did not quit");
    log_ += app_.readAllStandardError();
    QCOMPARE(app_.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app_.exitCode() == 0, log_.constData());
    const QJsonObject stored =
        QJsonDocument::fromJson(contents(home("config_home/mewlin/preferences.json"))).object();
    const QByteArray profiles = QByteArray::fromBase64(stored.value(QStringLiteral("deskCatProfiles"))
                                                           .toObject()
                                                           .value(QStringLiteral("data"))
                                                           .toString()
                                                           .toLatin1());
    QVERIFY2(profiles.contains(newName().toUtf8()), profiles.constData());
}

// One pass without a compositing manager, one with.
class TestNewUserWithoutCompositor : public TestNewUser {
    Q_OBJECT
public:
    TestNewUserWithoutCompositor() : TestNewUser(false) {}
};

class TestNewUserWithCompositor : public TestNewUser {
    Q_OBJECT
public:
    TestNewUserWithCompositor() : TestNewUser(true) {}
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestNewUserWithoutCompositor test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        TestNewUserWithCompositor test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_gui_accept_newuser.moc"
