// SPDX-License-Identifier: GPL-3.0-or-later
// Full-screen hiding on a real X server with a window manager: another process's full-screen window hides
// the cat and closing it brings the cat back after the grace; the window list reads the client's frame and
// leaves out what is not shown.
#include "app/hub/MewlinController.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "pet/cat/DeskCat.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/X11Connection.h"
#include "platform/qt/X11WindowList.h"
#include "support/Fakes.h"
#include "support/QmlWarnings.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// One executable plays two parts: started plainly it runs the tests, and started with this
// variable set it is a client that shows one window and obeys one line on its input. The tests
// start clients with startClient, find their windows by process id through the X11WindowList, and
// ask X11Probe as a second witness whether the cat's panel is really on screen. Desktop joins a
// controller to the real screens and the real window list but to a fake clock, so the grace before
// the cat returns passes when a test advances that clock. Clients run until they are killed.
const char* kClientMode = "MEWLIN_TEST_CLIENT";

// Another process with one window: "normal" (800 x 600, decorated; the line "fullscreen" on its input makes
// it full screen, any other line minimizes it) or "fullscreen".
std::unique_ptr<QProcess> startClient(const QString& mode)
{
    auto client = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kClientMode), mode);
    // An inherited platform choice would be forced on the client too; without it Qt picks the
    // plugin that suits the session.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    client->setProcessEnvironment(env);
    client->start(QCoreApplication::applicationFilePath(), {});
    // A caller gets null when the process did not start within 5 s. The pointer owns the process,
    // and QProcess kills a running child when destroyed, so a test that returns early leaves no
    // window behind.
    return client->waitForStarted(5000) ? std::move(client) : nullptr;
}

// Gives the first listed window of the process that has bounds. An unreadable list and a list
// without such a window both give nullopt, so callers poll this until the state they expect
// appears.
std::optional<WindowInfo> windowOf(const X11WindowList& list, qint64 pid)
{
    const auto windows = list.onScreenWindows();
    if (!windows)
        return std::nullopt;
    for (const WindowInfo& window : *windows) {
        if (window.pid == pid && window.bounds)
            return window;
    }
    return std::nullopt;
}

} // namespace

class TestFullScreenDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ordinaryWindowKeepsTheCat();
    void fullScreenWindowHidesTheCatUntilItCloses();
    void windowsNotShownAreLeftOut_data();
    void windowsNotShownAreLeftOut();
    void watchedListTellsOfChanges_data();
    void watchedListTellsOfChanges();
    void catFollowsTheWatchedList();
    void watchingLeavesOurWindowsEventsAlone();

private:
    // The services hold plain pointers to the members above the controller. Members are destroyed
    // in reverse order, so the controller must stay last to go before what it uses.
    struct Desktop {
        QTemporaryDir dir;
        FakeClock clock;
        SystemRandom random{7};
        std::unique_ptr<Preferences> preferences;
        QtScreens screens;
        X11WindowList windows;
        std::unique_ptr<MewlinController> controller;
        Desktop()
        {
            // The file lies in this desktop's own temporary directory, so no position or setting
            // stored by another test is read. It is made here because the path needs dir.
            preferences = std::make_unique<Preferences>(dir.path() + QStringLiteral("/preferences.json"));
            DesktopServices services;
            services.clock = &clock;
            services.random = &random;
            services.defaults = preferences.get();
            services.screens = &screens;
            services.windows = &windows;
            services.makeWebView = [](QObject* parent) { return new FakeWebView(parent); };
            controller = std::make_unique<MewlinController>(services);
            controller->startDesktop();
        }
        Panel* panel() const { return controller->primaryCat().panel(); }
    };

    X11Probe probe;
};

// Qt Test runs this before the other slots, and a skip here skips them all. The window manager is
// asked for only once the probe has a connection.
void TestFullScreenDesktop::initTestCase()
{
    failOnQmlWarnings();
    if (!probe.isConnected() || !probe.ensureWindowManager())
        QSKIP("needs an X server with an EWMH window manager");
}

void TestFullScreenDesktop::ordinaryWindowKeepsTheCat()
{
    Desktop desktop;
    // The panel must first be seen on screen, or finding it there at the end would show nothing
    // about the client's effect.
    QTRY_VERIFY(probe.isViewable(quint32(desktop.panel()->winId())));
    auto client = startClient(QStringLiteral("normal"));
    QVERIFY(client);
    std::optional<WindowInfo> window;
    // The macro evaluates its condition again on each try, so the assignment inside it leaves the
    // latest reading in window for the checks below.
    QTRY_VERIFY_WITH_TIMEOUT((window = windowOf(desktop.windows, client->processId())).has_value(), 10000);
    // The frame: the 800 x 600 client area and the decorations the window manager drew around it.
    QVERIFY2(
        window->bounds->width() >= 800 && window->bounds->height() > 600,
        qPrintable(QStringLiteral("%1 x %2").arg(window->bounds->width()).arg(window->bounds->height())));
    desktop.controller->visibility().updateFullScreenVisibility();
    QVERIFY(!desktop.controller->visibility().hiddenForFullScreen());
    QVERIFY(probe.isViewable(quint32(desktop.panel()->winId())));
    client->kill();
    client->waitForFinished(5000);
}

void TestFullScreenDesktop::fullScreenWindowHidesTheCatUntilItCloses()
{
    Desktop desktop;
    const quint32 panel = quint32(desktop.panel()->winId());
    QTRY_VERIFY(probe.isViewable(panel));
    auto client = startClient(QStringLiteral("fullscreen"));
    QVERIFY(client);
    // Being listed is not enough: the window may be read before it has its final size. The update
    // is asked for once its bounds equal the whole screen frame.
    const Rect screen = desktop.screens.mainScreen()->frame;
    QTRY_VERIFY_WITH_TIMEOUT(windowOf(desktop.windows, client->processId()).has_value() &&
                                 windowOf(desktop.windows, client->processId())->bounds == screen,
                             10000);

    Visibility& visibility = desktop.controller->visibility();
    visibility.updateFullScreenVisibility();
    QVERIFY(visibility.hiddenForFullScreen());
    QTRY_VERIFY(!probe.isViewable(panel));

    client->kill();
    client->waitForFinished(5000);
    QTRY_VERIFY_WITH_TIMEOUT(!windowOf(desktop.windows, client->processId()), 10000);
    visibility.updateFullScreenVisibility();
    // The update that follows the closing must still keep the cat hidden, as the grace has not
    // passed. After 1.3 s on the fake clock the next update shows it.
    QVERIFY(visibility.hiddenForFullScreen());
    desktop.clock.advance(1.3);
    visibility.updateFullScreenVisibility();
    QVERIFY(!visibility.hiddenForFullScreen());
    QTRY_VERIFY(probe.isViewable(panel));
}

void TestFullScreenDesktop::windowsNotShownAreLeftOut_data()
{
    QTest::addColumn<bool>("minimize");
    QTest::newRow("minimized") << true;
    QTest::newRow("on another desktop") << false;
}

void TestFullScreenDesktop::windowsNotShownAreLeftOut()
{
    QFETCH(bool, minimize);
    // A window manager that does not give the number counts as having one desktop. Desktops are
    // numbered from 0, so switching to 1 needs at least two.
    if (!minimize && probe.rootCardinal("_NET_NUMBER_OF_DESKTOPS").value_or(1) < 2)
        QSKIP("needs a second desktop");
    X11WindowList list;
    auto client = startClient(QStringLiteral("normal"));
    QVERIFY(client);
    const qint64 pid = client->processId();
    QTRY_VERIFY_WITH_TIMEOUT(windowOf(list, pid).has_value(), 10000);
    if (minimize)
        client->write("minimize\n");
    else
        probe.switchDesktop(1);
    QTRY_VERIFY_WITH_TIMEOUT(!windowOf(list, pid), 10000);
    // Coming back shows that the window was left out and not lost, and leaves the first desktop
    // current for the tests that follow.
    if (!minimize) {
        probe.switchDesktop(0);
        QTRY_VERIFY_WITH_TIMEOUT(windowOf(list, pid).has_value(), 10000);
    }
    client->kill();
    client->waitForFinished(5000);
}

void TestFullScreenDesktop::watchedListTellsOfChanges_data()
{
    QTest::addColumn<QString>("change"); // a line for the client, or "close"
    // The first two values are sent to the client as they stand; "close" is not sent, the test
    // kills the process instead.
    QTest::newRow("full screen") << "fullscreen";
    QTest::newRow("minimized") << "minimize";
    QTest::newRow("closed") << "close";
}

// The window manager's property changes and the client's own events tell the watched list, unasked.
void TestFullScreenDesktop::watchedListTellsOfChanges()
{
    QFETCH(QString, change);
    X11WindowList list;
    int told = 0;
    QVERIFY(list.watch([&told] { ++told; }));
    auto client = startClient(QStringLiteral("normal"));
    QVERIFY(client);
    const qint64 pid = client->processId();
    QTRY_VERIFY_WITH_TIMEOUT(windowOf(list, pid).has_value(), 10000);
    // The window manager's own burst around the new window dies down first.
    for (int seen = -1; seen != told;) {
        // Starting at -1, which the count cannot be, forces at least one wait. If told goes 5, 7,
        // 7 at successive looks, the loop ends at the third, after 400 ms without a notice.
        seen = told;
        QTest::qWait(400);
    }
    told = 0;
    if (change == u"close")
        client->kill();
    else
        client->write(change.toLatin1() + '\n');
    // The notice is awaited before the list is read again, so the test's own reading cannot be
    // what brought it.
    QTRY_VERIFY_WITH_TIMEOUT(told > 0, 10000);
    if (change == u"fullscreen") {
        const Rect screen = QtScreens().mainScreen()->frame;
        // A notice says only that something changed, and it may come before the new size, so the
        // list is polled until it shows the result.
        QTRY_VERIFY_WITH_TIMEOUT(windowOf(list, pid) && windowOf(list, pid)->bounds == screen, 10000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!windowOf(list, pid), 10000);
    }
    client->kill();
    client->waitForFinished(5000);
}

// The desktop follows the watched list: a window that becomes full screen hides the cat and its closing
// shows it again after the grace, with no one asking the list.
void TestFullScreenDesktop::catFollowsTheWatchedList()
{
    Desktop desktop;
    const quint32 panel = quint32(desktop.panel()->winId());
    QTRY_VERIFY(probe.isViewable(panel));
    auto client = startClient(QStringLiteral("normal"));
    QVERIFY(client);
    const qint64 pid = client->processId();
    QTRY_VERIFY_WITH_TIMEOUT(windowOf(desktop.windows, pid).has_value(), 10000);
    Visibility& visibility = desktop.controller->visibility();
    QVERIFY(!visibility.hiddenForFullScreen());
    client->write("fullscreen\n");
    // Unlike the tests above, nothing here calls updateFullScreenVisibility; the controller has to
    // react to the list by itself.
    QTRY_VERIFY_WITH_TIMEOUT(visibility.hiddenForFullScreen(), 10000);
    QTRY_VERIFY(!probe.isViewable(panel));
    client->kill();
    client->waitForFinished(5000);
    QTRY_VERIFY_WITH_TIMEOUT(!windowOf(desktop.windows, pid), 10000);
    // Real time passes so that the controller can handle the closing, but the fake clock stands
    // still, so the cat must remain hidden.
    QTest::qWait(300);
    QVERIFY(visibility.hiddenForFullScreen());
    desktop.clock.advance(1.3);
    QTRY_VERIFY_WITH_TIMEOUT(!visibility.hiddenForFullScreen(), 10000);
    QTRY_VERIFY(probe.isViewable(panel));
}

// The events our connection takes from one of our windows: X keeps one mask per client and window.
uint32_t ownEventMask(const QWidget& window)
{
    xcb_connection_t* c = X11Connection::connection();
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, xcb_window_t(window.winId())), nullptr);
    // A failed query gives 0, which the checks for key and exposure events below then reject.
    const uint32_t mask = attributes ? attributes->your_event_mask : 0;
    // xcb hands over replies allocated with malloc, and the caller frees them; free accepts null.
    free(attributes);
    return mask;
}

// Watching the clients' changes leaves the events Qt takes from our own listed windows as they were:
// keys and exposures still reach them.
void TestFullScreenDesktop::watchingLeavesOurWindowsEventsAlone()
{
    QLineEdit field;
    field.resize(300, 40);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    const quint32 id = quint32(field.winId());
    // The window must be in the window manager's stacking order before the list is made, so that
    // the list meets it as a listed window.
    QTRY_VERIFY(probe.stackingOrder().contains(id));
    const uint32_t before = ownEventMask(field);
    // These two checks keep the later comparison from passing on two empty masks.
    QVERIFY(before & XCB_EVENT_MASK_KEY_PRESS);
    QVERIFY(before & XCB_EVENT_MASK_EXPOSURE);

    X11WindowList list;
    QVERIFY(list.watch([] {}));
    QVERIFY(list.onScreenWindows().has_value());
    QCOMPARE(ownEventMask(field), before);

    // Typed keys still arrive.
    field.activateWindow();
    // xdotool types into whatever window has the focus, so the keys are sent only after the field
    // has it.
    QTRY_VERIFY(field.hasFocus());
    // The exit code is 0 only if xdotool ran and succeeded; execute returns -2 when the program
    // cannot be started, so that fails here as well.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"type", "ok"}), 0);
    QTRY_COMPARE(field.text(), QStringLiteral("ok"));
}

int main(int argc, char** argv)
{
    const QByteArray mode = qgetenv(kClientMode);
    // The client's part must branch off before the tests are run, or each client would run the
    // tests and start clients of its own.
    if (!mode.isEmpty()) {
        QApplication app(argc, argv);
        QLabel window(QStringLiteral("client"));
        window.resize(800, 600);
        if (mode == "fullscreen")
            window.showFullScreen();
        else
            window.show();
        // Descriptor 0 is the pipe that the parent's write calls fill. The notifier lets the
        // window's event loop go on while no line has come.
        QSocketNotifier input(0, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &window, [&window, &input] {
            // One line is obeyed, then listening stops. An input at its end stays readable and
            // would otherwise activate the notifier again and again.
            input.setEnabled(false);
            char line[32] = {};
            // Reading at most 31 of the 32 zeroed bytes leaves a terminating zero for QByteArray.
            // The line "fullscreen" with its newline takes 11.
            const ssize_t got = ::read(0, line, sizeof line - 1);
            if (got > 0 && QByteArray(line).trimmed() == "fullscreen")
                window.showFullScreen();
            else
                window.showMinimized();
        });
        return app.exec();
    }
    QApplication app(argc, argv);
    TestFullScreenDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_fullscreen.moc"
