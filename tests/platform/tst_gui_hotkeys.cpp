// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's hot keys against a real X server: presses come from xdotool (XTEST), a second X client
// holds a combination, and a declined press reaches the focused window.
#include "planner/DeskPlanController.h"
#include "platform/qt/X11HotKeys.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// A window that notes the keys it receives ("ctrl+alt+J", "X").
class KeyWindow final : public QWidget {
public:
    QStringList keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Control and Alt send key presses of their own before the letter. Skipping them leaves
        // one entry for each combination.
        if (event->key() == Qt::Key_Control || event->key() == Qt::Key_Alt)
            return;
        QString name;
        if (event->modifiers() & Qt::ControlModifier)
            name += "ctrl+";
        if (event->modifiers() & Qt::AltModifier)
            name += "alt+";
        // The key is named without its modifiers and in upper case, so a typed "x" is noted as
        // "X".
        keys.append(name + QKeySequence(event->key()).toString());
    }
};

} // namespace

class TestHotKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void plannerKeyOpensTheTasks();
    void heldKeyIsLeftOut();
    void declinedPressReachesTheFocusedWindow();

private:
    static void xdotool(const QStringList& arguments)
    {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
    }
    // The controller belongs to `parent`. Every call names the same Plan.json, so the tests share
    // one plan file in `dir`.
    DeskPlanController* makeController(QObject* parent)
    {
        return new DeskPlanController(new DeskPlan(dir.filePath("Plan.json")), parent);
    }

    X11Probe probe;
    QTemporaryDir dir;
};

void TestHotKeys::initTestCase()
{
    QVERIFY(probe.isConnected());
    QVERIFY(probe.ensureWindowManager());
}

void TestHotKeys::plannerKeyOpensTheTasks()
{
    // Locals go in reverse order: `keys` first, then `scope` with the controller it owns. The
    // controller outlives the keys it was started with, which is why each test calls stop() before
    // it ends.
    QObject scope;
    X11HotKeys keys;
    DeskPlanController* c = makeController(&scope);
    int opens = 0;
    QObject::connect(c, &DeskPlanController::opened, &scope, [&](const std::optional<QUuid>& cat) {
        // The key opens the planner for no particular cat. A failure here leaves only the lambda,
        // before the count, so the wait for `opens` fails as well.
        QVERIFY(!cat);
        ++opens;
    });
    c->start({.hotKeys = &keys});
    QVERIFY(c->hotKeyAvailable());
    QVERIFY(c->thoughtHotKeyAvailable());
    xdotool({"key", "ctrl+alt+r"});
    QTRY_COMPARE(opens, 1);
    QCOMPARE(c->draft->destination(), std::optional(DeskPlanDraft::Destination::tasks));
    c->stop();
}

void TestHotKeys::heldKeyIsLeftOut()
{
    // Another client holds Control+Alt+J.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    // A second connection is essential: X refuses a key grab only when a different client holds
    // the combination.
    QVERIFY(!xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    // Grabs go by keycode, which depends on the keyboard mapping, so it is looked up rather than
    // fixed.
    const uint8_t j = X11HotKeys::keycode(HotKeys::Key::j);
    // The checked request waits for the server's answer, so the grab is surely in force before the
    // controller asks for its keys.
    xcb_generic_error_t* error =
        xcb_request_check(other, xcb_grab_key_checked(other, 0, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                                      j, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    QVERIFY(!error);

    QObject scope;
    X11HotKeys keys;
    DeskPlanController* c = makeController(&scope);
    int opens = 0;
    QObject::connect(c, &DeskPlanController::opened, &scope, [&] { ++opens; });
    // Must be set before start(), which is when the warning is expected. The test also fails if
    // the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("held by another client"));
    c->start({.hotKeys = &keys});
    // One refused combination must not cost the other: Control+Alt+R still works.
    QVERIFY(c->hotKeyAvailable());
    QVERIFY(!c->thoughtHotKeyAvailable());
    xdotool({"key", "ctrl+alt+r"});
    QTRY_COMPARE(opens, 1);
    c->stop();
    // Closing the connection makes the server release the grab, leaving the combination free for
    // the next test.
    xcb_disconnect(other);
}

void TestHotKeys::declinedPressReachesTheFocusedWindow()
{
    KeyWindow window;
    window.resize(200, 120);
    window.show();
    window.activateWindow();
    // X delivers keys to the focused window, and the window manager grants focus with a delay, so
    // the press must wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QObject scope;
    X11HotKeys keys;
    DeskPlanController* c = makeController(&scope);
    // A stage that declines the thought key.
    struct Declining : DeskPlanStage {
        int asked = 0;
        bool takeThoughtKey() override
        {
            ++asked;
            // Returning false declines the press, which then has to travel on to the focused
            // window.
            return false;
        }
    } stage;
    c->start({.stage = &stage, .hotKeys = &keys});
    QVERIFY(c->thoughtHotKeyAvailable());
    xdotool({"key", "ctrl+alt+j"});
    QTRY_COMPARE(window.keys, QStringList{"ctrl+alt+J"});
    // Exactly one question: the press passed on to the window must not be caught by the hot key a
    // second time.
    QCOMPARE(stage.asked, 1);
    // The keyboard is not left frozen.
    xdotool({"key", "x"});
    QTRY_COMPARE(window.keys, (QStringList{"ctrl+alt+J", "X"}));
    c->stop();
}

QTEST_MAIN(TestHotKeys)
#include "tst_gui_hotkeys.moc"
