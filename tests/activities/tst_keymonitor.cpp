// SPDX-License-Identifier: GPL-3.0-or-later
// The key monitor over a hand-driven key source and secure-input flag: what reaches `onKey`, the keys seeded
// at start and after a keyboard went away, and a connection that was lost.
#include "activities/DeskKeyMonitor.h"
#include "platform/SecureInput.h"
#include "platform/Workspace.h"

#include <QtTest>

namespace {

// Evdev codes used below.
constexpr int keyA = 30;
constexpr int keyC = 46;
constexpr int leftCtrl = 29;

// Holds one pair of callbacks at a time; a second monitor would replace the first. Tests call them
// through press(), release() and `changed`, and set `down` to decide what keysDown() answers.
class Keys final : public GlobalInput {
public:
    std::shared_ptr<void> addMouseDownMonitor(std::function<void(const GlobalMouseDown&)>) override
    {
        return nullptr;
    }
    std::shared_ptr<void> addKeyMonitor(std::function<void(int, bool)> handler,
                                        std::function<void()> devicesChanged) override
    {
        // A null token is how a lost connection refuses a monitor, which start() must turn into
        // false.
        if (!alive)
            return nullptr;
        ++monitorsAdded;
        key = std::move(handler);
        changed = std::move(devicesChanged);
        // The int only gives the token a non-null pointer; the deleter does the work. When the
        // last copy goes, both callbacks are cleared, which lets a test see that the monitor let
        // go. The deleter uses `this`, so Keys must outlive the token: declare it before the
        // DeskKeyMonitor.
        return std::shared_ptr<void>(new int(0), [this](void* p) {
            key = nullptr;
            changed = nullptr;
            delete static_cast<int*>(p);
        });
    }
    QList<int> keysDown() const override { return down; }
    bool connected() const override { return alive; }
    double secondsSinceLastInput() const override { return 0; }
    int pressedMouseButtons() const override { return 0; }

    void press(int code) const
    {
        // Without a monitor the key goes nowhere; calling an empty std::function would throw.
        if (key)
            key(code, true);
    }
    void release(int code) const
    {
        if (key)
            key(code, false);
    }

    std::function<void(int, bool)> key;
    std::function<void()> changed;
    QList<int> down;
    bool alive = true;
    int monitorsAdded = 0;
};

class Secure final : public SecureInput {
public:
    bool secureInputEnabled() const override { return on; }
    bool on = false;
};

} // namespace

class TestKeyMonitor : public QObject {
    Q_OBJECT
private slots:
    void secureInputReachesNoCaller();
    void seededAtStartAndWhenKeyboardsChange();
    void startStopAndLostConnection();
};

void TestKeyMonitor::secureInputReachesNoCaller()
{
    Keys keys;
    Secure secure;
    DeskKeyMonitor monitor(&keys, &secure);
    QStringList reported;
    monitor.onKey = [&](const QString& name) { reported.append(name); };
    QVERIFY(monitor.start());

    secure.on = true;
    QVERIFY(monitor.secureInputEnabled());
    // Not reported, yet remembered as held. The next press therefore counts as a repeat, and only
    // the press after the release gives KeyA.
    keys.press(keyA);
    // Still held when secure input ends: no report for its repeats either.
    secure.on = false;
    keys.press(keyA);
    keys.release(keyA);
    QVERIFY(reported.isEmpty());
    keys.press(keyA);
    QCOMPARE(reported, QStringList{"KeyA"});

    // Without a secure-input service the monitor answers false instead of failing.
    DeskKeyMonitor withoutService(&keys, nullptr);
    QVERIFY(!withoutService.secureInputEnabled());
}

void TestKeyMonitor::seededAtStartAndWhenKeyboardsChange()
{
    Keys keys;
    DeskKeyMonitor monitor(&keys, nullptr);
    QStringList reported;
    monitor.onKey = [&](const QString& name) { reported.append(name); };
    // Control is down before start(), so no press for it ever arrives. Only the seed from
    // keysDown() can make the C below a shortcut.
    keys.down = {leftCtrl};
    QVERIFY(monitor.start());
    keys.press(keyC);
    QVERIFY(reported.isEmpty());

    // The keyboard holding Control went away without its releases.
    keys.down = {};
    // Makes the monitor read keysDown() again. It is empty now, so Control is forgotten and the
    // next C is reported.
    keys.changed();
    keys.release(keyC);
    keys.press(keyC);
    QCOMPARE(reported, QStringList{"KeyC"});
}

void TestKeyMonitor::startStopAndLostConnection()
{
    Keys keys;
    DeskKeyMonitor monitor(&keys, nullptr);
    QVERIFY(!monitor.isRunning());
    QVERIFY(monitor.start());
    // Starting twice succeeds but registers one monitor, or each key would be handled twice.
    QVERIFY(monitor.start());
    QCOMPARE(keys.monitorsAdded, 1);
    QVERIFY(monitor.isRunning());

    // A lost connection: not running, and no start until one is back.
    keys.alive = false;
    // isRunning() depends on the connection too, not just on an earlier successful start.
    QVERIFY(!monitor.isRunning());
    QVERIFY(!monitor.start());
    keys.alive = true;
    QVERIFY(monitor.start());
    // The start after the loss must register anew; the monitor from the old connection does not
    // count.
    QCOMPARE(keys.monitorsAdded, 2);

    monitor.stop();
    // An empty callback proves that stop() released the token, not merely that it changed a flag.
    QVERIFY(!keys.key);
    QVERIFY(!monitor.isRunning());

    // A null key source is allowed: start() fails and nothing runs.
    DeskKeyMonitor noInput(nullptr, nullptr);
    QVERIFY(!noInput.start());
    QVERIFY(!noInput.isRunning());
}

QTEST_GUILESS_MAIN(TestKeyMonitor)
#include "tst_keymonitor.moc"
