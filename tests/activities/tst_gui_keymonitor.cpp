// SPDX-License-Identifier: GPL-3.0-or-later
// The key monitor and secure input against a real X server with openbox: keys come from xdotool (XTEST), a
// second X client grabs the keyboard as a screen locker does, and xlogo stands in for a password prompt.
#include "activities/DeskKeyMonitor.h"
#include "platform/qt/X11GlobalInput.h"
#include "platform/qt/X11SecureInput.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QtTest>

#include <X11/Xlib.h>

// Drives a key monitor and a secure-input detector on a live X server and checks which key names
// come out. The object is shared by the tests: one callback appends each name to a list, and the
// monitor is started before and stopped after every test function and data row. Where keys should
// be reported, a marker key shows that the list is complete; where they should be held back, the
// raw release of the key does. Secure input is brought about by a grab from a second X connection,
// the screen saver, or a focused window whose name is listed.
class TestGuiKeyMonitor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void reportedKeys_data();
    void reportedKeys();
    void startAndStop();
    void heldBeforeStart();
    void keyboardGrabbedByAnotherClient();
    void ownPopupIsNoStranger();
    void screenSaverRunning();
    void passwordPromptFocused();
    void promptList_data();
    void promptList();

private:
    static QString xdotool(const QStringList& arguments);
    // Starts xlogo with an instance name and activates it; its window id.
    static quint64 startXlogo(QProcess& process, const QString& name);
    // Activates a plain application (xlogo, which quits on some keys: started the first time); its window.
    quint64 focusPlainApplication();
    // Sends `arguments`, then z as a marker; the names reported before the marker.
    QStringList typed(const QStringList& arguments);
    // Sends `arguments`, then waits until the raw release of `last` (an evdev code) has been read.
    void typeAndWaitForRelease(const QStringList& arguments, int last);

    X11GlobalInput input;
    X11SecureInput secure{QSet<QString>{QStringLiteral("pinentry")}};
    // Holds pointers to `input` and `secure`, so it is declared after them: it is constructed last
    // of the three and destroyed first.
    DeskKeyMonitor monitor{&input, &secure};
    // Filled by the onKey callback as events are handled; init and both typing helpers empty it.
    QStringList reported;
    QProcess focused; // a plain application with the focus
};

namespace {

constexpr int keyA = 30;

} // namespace

// Blocks until the tool ends, without running the event loop, so names reported for the keys sent
// arrive later, while the caller waits. A failed run is seen through its empty output.
QString TestGuiKeyMonitor::xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

quint64 TestGuiKeyMonitor::startXlogo(QProcess& process, const QString& name)
{
    process.start(QStringLiteral("xlogo"), {"-name", name, "-geometry", "200x200+100+100"});
    process.waitForStarted();
    // Waits with --sync until a visible window with that name exists. Several ids come one per
    // line and the first is taken; output that is no number gives 0, which callers check with
    // QVERIFY.
    const quint64 window = xdotool({"search", "--sync", "--onlyvisible", "--classname", name})
                               .section(u'\n', 0, 0)
                               .toULongLong();
    xdotool({"windowactivate", "--sync", QString::number(window)});
    return window;
}

quint64 TestGuiKeyMonitor::focusPlainApplication()
{
    // Keys typed in an earlier test may have closed xlogo, so it is started again if it is gone.
    // Otherwise the window exists already and the search needs no --sync.
    if (focused.state() == QProcess::NotRunning)
        return startXlogo(focused, QStringLiteral("plainlogo"));
    const quint64 window =
        xdotool({"search", "--onlyvisible", "--classname", "plainlogo"}).section(u'\n', 0, 0).toULongLong();
    xdotool({"windowactivate", "--sync", QString::number(window)});
    return window;
}

void TestGuiKeyMonitor::initTestCase()
{
    // A skip or failure in initTestCase keeps all the tests from running.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xlogo")).isEmpty());
    monitor.onKey = [this](const QString& name) { reported.append(name); };
    // Starts from a known state: a grab or prompt still in force would hold back the keys of the
    // first test.
    QTRY_VERIFY(!secure.secureInputEnabled());
}

void TestGuiKeyMonitor::cleanupTestCase()
{
    focused.kill();
    focused.waitForFinished();
}

void TestGuiKeyMonitor::init()
{
    reported.clear();
    QVERIFY(monitor.start());
}

void TestGuiKeyMonitor::cleanup()
{
    monitor.stop();
}

// Keys arrive in order, so once KeyZ is reported everything sent before it has been handled. Since
// KeyZ is removed from the result, z itself can't be tested here. If the marker is held back too,
// the result is "no marker" after five seconds.
QStringList TestGuiKeyMonitor::typed(const QStringList& arguments)
{
    reported.clear();
    xdotool(arguments);
    xdotool({"key", "z"});
    if (!QTest::qWaitFor([this] { return reported.contains(QStringLiteral("KeyZ")); }, 5000))
        return {QStringLiteral("no marker")};
    reported.removeAll(QStringLiteral("KeyZ"));
    return reported;
}

// For cases where the monitor must stay silent and a marker would not come. The press precedes its
// release, so after the raw release an empty `reported` means the key was held back, not that it
// is still on its way.
void TestGuiKeyMonitor::typeAndWaitForRelease(const QStringList& arguments, int last)
{
    reported.clear();
    bool released = false;
    auto raw = input.addKeyMonitor([&](int code, bool pressed) { released |= code == last && !pressed; }, {});
    QVERIFY(raw);
    xdotool(arguments);
    QTRY_VERIFY(released);
}

void TestGuiKeyMonitor::reportedKeys_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("a") << QStringList{"key", "a"} << QStringList{"KeyA"};
    // The second keydown without a keyup between them acts as a repeat: two presses, one name.
    QTest::newRow("a held") << QStringList{"keydown", "a", "keydown", "a", "keyup", "a"}
                            << QStringList{"KeyA"};
    // Control, Alt and Super suppress the key, while Shift lets it through. xdotool lets go of the
    // modifier before the marker is sent, so z arrives bare.
    QTest::newRow("Control+C") << QStringList{"key", "ctrl+c"} << QStringList{};
    QTest::newRow("Shift+A") << QStringList{"key", "shift+a"} << QStringList{"KeyA"};
    QTest::newRow("Alt+Q") << QStringList{"key", "alt+q"} << QStringList{};
    QTest::newRow("Super+L") << QStringList{"key", "super+l"} << QStringList{};
    QTest::newRow("Prior") << QStringList{"key", "Prior"} << QStringList{};
    QTest::newRow("Next") << QStringList{"key", "Next"} << QStringList{"PageDown"};
    QTest::newRow("F12") << QStringList{"key", "F12"} << QStringList{"F12"};
    QTest::newRow("F13") << QStringList{"key", "F13"} << QStringList{};
    QTest::newRow("keypad Enter") << QStringList{"key", "KP_Enter"} << QStringList{"NumpadEnter"};
    QTest::newRow("Shift alone") << QStringList{"key", "shift"} << QStringList{};
    QTest::newRow("several") << QStringList{"type", "--delay", "1", "ab1"}
                             << QStringList{"KeyA", "KeyB", "Digit1"};
}

void TestGuiKeyMonitor::reportedKeys()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, names);
    QCOMPARE(typed(arguments), names);
}

void TestGuiKeyMonitor::startAndStop()
{
    QVERIFY(monitor.isRunning());
    // init has started the monitor already; a second start succeeds and must not double the
    // reports.
    QVERIFY(monitor.start());
    QCOMPARE(typed({"key", "a"}), QStringList{"KeyA"}); // one selection, one report

    monitor.stop();
    QVERIFY(!monitor.isRunning());
    typeAndWaitForRelease({"key", "a"}, keyA);
    QVERIFY(reported.isEmpty());

    QVERIFY(monitor.start());
    QCOMPARE(typed({"key", "a"}), QStringList{"KeyA"});

    DeskKeyMonitor without(nullptr, nullptr);
    QVERIFY(!without.start());
    QVERIFY(!without.isRunning());
}

void TestGuiKeyMonitor::heldBeforeStart()
{
    monitor.stop();
    xdotool({"keydown", "ctrl"});
    QVERIFY(monitor.start()); // sees Control down
    const QStringList whileHeld = typed({"key", "c"});
    // Released before the comparisons, because a failing QCOMPARE leaves the function and Control
    // would stay down on the server for later tests.
    xdotool({"keyup", "ctrl"});
    QCOMPARE(whileHeld, QStringList{"no marker"}); // the marker was Control+Z
    QCOMPARE(typed({"key", "c"}), QStringList{"KeyC"});
}

void TestGuiKeyMonitor::keyboardGrabbedByAnotherClient()
{
    QVERIFY(focusPlainApplication());
    // A connection of its own makes the server treat the grab as another client's.
    Display* locker = XOpenDisplay(nullptr);
    QVERIFY(locker);
    QCOMPARE(
        XGrabKeyboard(locker, DefaultRootWindow(locker), False, GrabModeAsync, GrabModeAsync, CurrentTime),
        GrabSuccess);
    XSync(locker, False);
    QTRY_VERIFY(secure.secureInputEnabled());
    QVERIFY(monitor.secureInputEnabled());
    typeAndWaitForRelease({"key", "a"}, keyA);
    QVERIFY(reported.isEmpty());

    XUngrabKeyboard(locker, CurrentTime);
    // An ungrab has no reply and may wait in Xlib's output buffer; XSync sends it and waits for
    // the server to handle it.
    XSync(locker, False);
    QTRY_VERIFY(!secure.secureInputEnabled());
    QCOMPARE(typed({"key", "a"}), QStringList{"KeyA"});

    // A locker that goes away ends its grab too.
    XGrabKeyboard(locker, DefaultRootWindow(locker), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XSync(locker, False);
    QTRY_VERIFY(secure.secureInputEnabled());
    // The server ends a client's grabs when its connection closes, so no ungrab is needed.
    XCloseDisplay(locker);
    QTRY_VERIFY(!secure.secureInputEnabled());
}

void TestGuiKeyMonitor::ownPopupIsNoStranger()
{
    QVERIFY(focusPlainApplication());
    // A menu of ours grabs the keyboard while it is open.
    QMenu menu;
    menu.addAction(QStringLiteral("一"));
    menu.popup(QPoint(800, 300));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTRY_VERIFY(QWidget::keyboardGrabber() || QApplication::activePopupWidget() == &menu);
    // A fixed wait, because the expected value is already there: a retrying check would pass at
    // once, before the popup's grab could be noticed.
    QTest::qWait(300);
    QVERIFY(!secure.secureInputEnabled());
    menu.close();
    QTest::qWait(300);
    QVERIFY(!secure.secureInputEnabled());
}

void TestGuiKeyMonitor::screenSaverRunning()
{
    Display* other = XOpenDisplay(nullptr);
    QVERIFY(other);
    XForceScreenSaver(other, ScreenSaverActive);
    XSync(other, False);
    QTRY_VERIFY(secure.secureInputEnabled());
    XForceScreenSaver(other, ScreenSaverReset);
    XSync(other, False);
    QTRY_VERIFY(!secure.secureInputEnabled());
    XCloseDisplay(other);
}

void TestGuiKeyMonitor::passwordPromptFocused()
{
    const quint64 other = focusPlainApplication();
    QVERIFY(other);
    QVERIFY(!secure.secureInputEnabled());
    QProcess prompt;
    // The instance name matches the class given to `secure`, which is what makes this xlogo count
    // as a prompt.
    const quint64 window = startXlogo(prompt, QStringLiteral("pinentry"));
    QVERIFY(window);
    QTRY_VERIFY(secure.secureInputEnabled());
    typeAndWaitForRelease({"key", "a"}, keyA);
    QVERIFY(reported.isEmpty());

    // Back to another application: keys flow again.
    xdotool({"windowactivate", "--sync", QString::number(other)});
    QTRY_VERIFY(!secure.secureInputEnabled());
    QCOMPARE(typed({"key", "a"}), QStringList{"KeyA"});

    // The prompt focused again, then gone.
    xdotool({"windowactivate", "--sync", QString::number(window)});
    QTRY_VERIFY(secure.secureInputEnabled());
    // The process is gone before the focus moves back, so the flag must clear although the
    // prompt's window no longer exists.
    prompt.kill();
    prompt.waitForFinished();
    xdotool({"windowactivate", "--sync", QString::number(other)});
    QTRY_VERIFY(!secure.secureInputEnabled());
}

void TestGuiKeyMonitor::promptList_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("classes");

    // Expected names are in lower case and sorted, as the test sorts what it gets.
    QTest::newRow("names, any case") << QByteArray(R"(["Pinentry", "gcr-prompter"])")
                                     << QStringList{"gcr-prompter", "pinentry"};
    // Of six entries one stays: the number, null, object, nested array and empty string are
    // dropped without spoiling the rest.
    QTest::newRow("entries that are no name are left out")
        << QByteArray(R"(["ssh-askpass", 3, null, {"a": 1}, ["x"], ""])") << QStringList{"ssh-askpass"};
    // Valid JSON of the wrong shape and text that does not parse both give an empty list.
    QTest::newRow("not an array") << QByteArray(R"({"pinentry": true})") << QStringList{};
    QTest::newRow("not JSON") << QByteArray("pinentry\n") << QStringList{};
}

void TestGuiKeyMonitor::promptList()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, classes);
    // The parsed classes come as a set, which has no fixed order, so they are sorted before
    // comparing.
    QStringList parsed = X11SecureInput::parsePromptClasses(json, QStringLiteral("test")).values();
    parsed.sort();
    QCOMPARE(parsed, classes);
}

QTEST_MAIN(TestGuiKeyMonitor)
#include "tst_gui_keymonitor.moc"
