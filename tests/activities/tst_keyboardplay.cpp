// SPDX-License-Identifier: GPL-3.0-or-later
// The desk keyboard on a controller over fakes: the follow states with the status menu and the control
// center, keys reaching the page, the privacy pause, bringing the keyboard out and away, and key clicks.
#include "app/commands/StatusMenu.h"
#include "planner/PlannerHooks.h"
#include "support/ControllerRig.h"

#include <QAction>
#include <QtTest>

namespace {

// Drives the keyboard feature through ControllerRig, whose fakes stand in for the clock, key
// source, secure-input flag, sounds and web page. A test brings the controller up, changes a fake
// or calls the controller, then compares the follow state with what the menu, the preferences and
// the page's payloads show. Time moves only when a test moves the rig's clock, and a changed
// secure-input flag is followed by an explicit refresh or privacy check. Most setups go through
// startIn(), which fixes the order of the steps.
constexpr int keyA = 30; // evdev

// The defaults describe the plain working case, a keyboard out and waiting for its first key, so a
// row names only what differs. Designated initializers must follow the order of these fields; keep
// that order when adding one.
struct Setup {
    bool follow = true;
    bool keyboardOut = true;
    bool keysAvailable = true;
    bool studying = false;
    bool hidden = false;
    bool pageReady = true;
    bool secure = false;
};

// Starts the desktop and puts it in `s`.
MewlinController& startIn(ControllerRig& rig, const Setup& s)
{
    // The preference and the key source are set before start(), so the controller comes up with
    // them already in place.
    rig.prefs().set(QStringLiteral("followKeyboard"), s.follow);
    rig.globalInput.keysAvailable = s.keysAvailable;
    MewlinController& c = rig.start();
    rig.ready();
    // The keyboard is picked while the page is ready and the pet is visible. Failing the page,
    // studying or hiding comes afterwards, so those rows test a keyboard that is out but cannot be
    // used.
    if (s.keyboardOut)
        c.keyboard().pickKeyboard(DeskKeyboardSkin::amber);
    // A page that failed is not ready; the keyboard stays out.
    if (!s.pageReady)
        emit rig.web()->loadFailed(QStringLiteral("net::ERR_FAILED"));
    if (s.studying)
        rig.study();
    if (s.hidden)
        c.visibility().toggleVisibility();
    // Set last, so the keyboard is already out when secure input begins. The refresh then makes
    // the controller settle its follow state with everything in `s` applied.
    rig.secureInput.on = s.secure;
    c.keyboard().refreshKeyboardMonitor();
    return c;
}

QAction* item(MewlinController& c, const QString& key)
{
    // Keys have the form "12/…": 12/1 is the follow switch, 12/3 the status line and 12/ice one of
    // the skins. Callers use the result without a null check, so the key must name an existing
    // item.
    return c.menus().statusMenu()->item(key);
}

QList<FakeSoundPlayer*> keyPlayers(ControllerRig& rig, const QString& name)
{
    // Finds players by the end of their file path, in the order the rig lists them. The list is a
    // snapshot: players made later are not in it, so call this after the sound was first played.
    // An empty list means no player was made for that name. as_const keeps the loop from detaching
    // a shared Qt list.
    QList<FakeSoundPlayer*> players;
    for (FakeSoundPlayer* player : std::as_const(rig.sounds.players))
        if (player->path.endsWith(QStringLiteral("/orvo-") + name + QStringLiteral(".wav")))
            players.append(player);
    return players;
}

int playing(const QList<FakeSoundPlayer*>& players)
{
    // The cast gives QCOMPARE two ints, since count_if returns a wider signed type.
    return int(std::count_if(players.begin(), players.end(), [](auto* p) { return p->isPlaying(); }));
}

} // namespace

// Qt Test pairs a slot with the `_data` slot of the same name and runs it once per row. Each test
// builds its own ControllerRig, so rows share no preferences, players or payloads.
class TestKeyboardPlay : public QObject {
    Q_OBJECT
private slots:
    void followStates_data();
    void followStates();
    void keysFollowThePhysicalKeyboard();
    void privacyPausesAndResumes();
    void pickAndClear();
    void menuObjectNamingNoSkinDoesNothing_data();
    void menuObjectNamingNoSkinDoesNothing();
    void storedSkinOnReady_data();
    void storedSkinOnReady();
    void keyClicksUseThreePlayers();
    void keyClicksSilent_data();
    void keyClicksSilent();
};

void TestKeyboardPlay::followStates_data()
{
    // An empty `line` means the status item is hidden. Only the "keyboard out" row expects the key
    // source to be watched; the others must leave it alone, whatever the reason.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<DeskKeyFollowState>("state");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("line");

    using S = DeskKeyFollowState;
    QTest::newRow("off") << Setup{.follow = false} << S::off << false << QString();
    QTest::newRow("no keyboard") << Setup{.keyboardOut = false} << S::waitingForKeyboard << false
                                 << "选一款键盘后开始跟随";
    QTest::newRow("keyboard out") << Setup{} << S::waitingForKey << true
                                  << "等待实体按键，可在其他应用试打一个字母";
    QTest::newRow("monitor fails") << Setup{.keysAvailable = false} << S::unavailable << false
                                   << "监听启动失败，请退出后重新打开 Mewlin";
    // Studying, hiding and a failed page all look like having no keyboard, in state and in text,
    // though the skin stays picked.
    QTest::newRow("studying") << Setup{.studying = true} << S::waitingForKeyboard << false
                              << "选一款键盘后开始跟随";
    QTest::newRow("hidden") << Setup{.hidden = true} << S::waitingForKeyboard << false
                            << "选一款键盘后开始跟随";
    QTest::newRow("page not ready") << Setup{.pageReady = false} << S::waitingForKeyboard << false
                                    << "选一款键盘后开始跟随";
    QTest::newRow("secure input") << Setup{.secure = true} << S::pausedForSecureInput << false
                                  << "安全输入中 · 已暂停键盘跟随";
    // With both conditions present the missing keyboard wins: nothing is being followed, so there
    // is nothing to pause.
    QTest::newRow("secure, no keyboard") << Setup{.keyboardOut = false, .secure = true}
                                         << S::waitingForKeyboard << false << "选一款键盘后开始跟随";
}

void TestKeyboardPlay::followStates()
{
    QFETCH(Setup, setup);
    QFETCH(DeskKeyFollowState, state);
    QFETCH(bool, running);
    QFETCH(QString, line);

    ControllerRig rig;
    MewlinController& c = startIn(rig, setup);
    // Compared with the setup, not with the state: a hidden pet or a failed page stops the
    // following but must not put the keyboard away.
    QCOMPARE(c.keyboard().activeKeyboard().has_value(), setup.keyboardOut);
    QCOMPARE(c.keyboard().keyboardFollowState(), state);
    QCOMPARE(rig.globalInput.watchingKeys(), running);

    // The check mark shows the stored wish, so it stays on while following is paused or
    // unavailable.
    QCOMPARE(item(c, QStringLiteral("12/1"))->isChecked(), setup.follow);
    QCOMPARE(item(c, QStringLiteral("12/3"))->isVisible(), !line.isEmpty());
    if (!line.isEmpty())
        QCOMPARE(item(c, QStringLiteral("12/3"))->text(), line);
    // Listening asks for no permission here.
    QVERIFY(!item(c, QStringLiteral("12/2"))->isVisible());
    QVERIFY(!item(c, QStringLiteral("12/4"))->isVisible());
    // The control center must report the same state as the controller, or it would disagree with
    // the menu.
    QCOMPARE(c.centerBindings().controlWindow().keyboardFollowing, state);
}

void TestKeyboardPlay::keysFollowThePhysicalKeyboard()
{
    ControllerRig rig;
    MewlinController& c = startIn(rig, Setup{});
    rig.globalInput.type(keyA);
    // The evdev code 30 reaches the page as the name "KeyA", exactly once.
    QCOMPARE(rig.web()->payloads(QStringLiteral("key")), QList<QJsonValue>{QJsonValue("KeyA")});
    QCOMPARE(c.keyboard().keyboardFollowState(), DeskKeyFollowState::following);
    // Compares with the readout of empty statistics, so it proves that the key was counted without
    // depending on the wording.
    QVERIFY(c.keyboard().typingReadout() != DeskTypingStats().readout(0, nullptr, QDateTime()));

    // A refresh keeps following.
    rig.clock.advance(1.2);
    // The privacy check runs without secure input here, and must not throw the state back to
    // waitingForKey.
    c.keyboard().checkKeyboardPrivacy(rig.clock.uptime());
    QCOMPARE(c.keyboard().keyboardFollowState(), DeskKeyFollowState::following);

    // Hidden: the monitor stops; shown again it waits for the next key.
    c.visibility().toggleVisibility();
    QVERIFY(!rig.globalInput.watchingKeys());
    c.visibility().toggleVisibility();
    // Following was reached before hiding, but a restarted monitor has to hear a key again before
    // it counts as following.
    QCOMPARE(c.keyboard().keyboardFollowState(), DeskKeyFollowState::waitingForKey);

    // Following switched off from the menu: stored, the monitor stops, no key reaches the page.
    item(c, QStringLiteral("12/1"))->trigger();
    QCOMPARE(c.keyboard().keyboardFollowState(), DeskKeyFollowState::off);
    // Comparing with an optional tells a stored false from a preference that was never written.
    QCOMPARE(rig.prefs().boolValue(QStringLiteral("followKeyboard")), std::optional(false));
    QVERIFY(!rig.globalInput.watchingKeys());
    rig.globalInput.type(keyA);
    // Still the one payload from the start of the test; the key typed after switching off added
    // none.
    QCOMPARE(rig.web()->payloads(QStringLiteral("key")).size(), 1);
}

void TestKeyboardPlay::privacyPausesAndResumes()
{
    ControllerRig rig;
    MewlinController& c = startIn(rig, Setup{});
    KeyboardPlay& k = c.keyboard();
    // Starts a click first, so that the pause has a sound to cut off.
    k.playKeySound(QStringLiteral("key"), 0.5, 1);
    const QList<FakeSoundPlayer*> players = keyPlayers(rig, QStringLiteral("key"));
    QCOMPARE(playing(players), 1);

    rig.secureInput.on = true;
    rig.clock.advance(0.05);
    k.checkKeyboardPrivacy(rig.clock.uptime());
    QVERIFY(k.keyboardPrivacy());
    QCOMPARE(k.keyboardFollowState(), DeskKeyFollowState::pausedForSecureInput);
    QVERIFY(!rig.globalInput.watchingKeys());
    QCOMPARE(playing(players), 0);
    rig.clock.advance(0.05);
    k.checkKeyboardPrivacy(rig.clock.uptime());
    // Two checks saw secure input but the page was told once: only a change is sent.
    QCOMPARE(rig.web()->payloads(QStringLiteral("keyboardPrivacy")), QList<QJsonValue>{true});

    // Secure input ends: the pause lasts 0.2 s after it was last seen.
    const double lastSeen = rig.clock.uptime();
    // The clock has not moved since the last check that saw secure input, so this is the moment
    // the 0.2 s count from. At 0.15 s the pause must still hold, at 0.2 s it must be over.
    rig.secureInput.on = false;
    rig.clock.advance(0.15);
    k.checkKeyboardPrivacy(rig.clock.uptime());
    QVERIFY(k.keyboardPrivacy());
    // Assigned instead of advanced by another 0.05, so the boundary is hit exactly and not missed
    // through floating-point rounding.
    rig.clock.uptimeSeconds = lastSeen + 0.2;
    k.checkKeyboardPrivacy(rig.clock.uptime());
    QVERIFY(!k.keyboardPrivacy());
    QCOMPARE(rig.web()->payloads(QStringLiteral("keyboardPrivacy")), (QList<QJsonValue>{true, false}));
    QCOMPARE(k.keyboardFollowState(), DeskKeyFollowState::waitingForKey);
    rig.globalInput.type(keyA);
    QCOMPARE(rig.web()->payloads(QStringLiteral("key")).size(), 1);
}

void TestKeyboardPlay::pickAndClear()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    // Hides the pet first, so that picking a skin also has to bring it back.
    c.visibility().toggleVisibility();
    item(c, QStringLiteral("12/ice"))->trigger();
    QCOMPARE(c.keyboard().activeKeyboard(), std::optional(DeskKeyboardSkin::ice));
    QVERIFY(c.visibility().showingPet());
    QCOMPARE(rig.web()->payloads(QStringLiteral("visible")).last(), QJsonValue(true));
    QCOMPARE(rig.prefs().string(QStringLiteral("deskKeyboardSkin")), std::optional(QStringLiteral("ice")));
    // The panel grows to 444 by 301 for the keyboard and must return to 356 by 272 once it is
    // cleared.
    QCOMPARE(c.primaryCat().panel()->frame().size, (Size{444, 301}));
    QCOMPARE(rig.web()->payloads(QStringLiteral("keyboard")), QList<QJsonValue>{QJsonValue("ice")});
    QCOMPARE(c.centerBindings().controlWindow().keyboard, std::optional(DeskKeyboardSkin::ice));
    QVERIFY(item(c, QStringLiteral("12/ice"))->isChecked());

    rig.clock.advance(10);
    c.keyboard().clearKeyboard();
    QVERIFY(!c.keyboard().activeKeyboard());
    // Clearing removes the preference altogether, while the page is told with an explicit null.
    QVERIFY(!rig.prefs().contains(QStringLiteral("deskKeyboardSkin")));
    QCOMPARE(rig.web()->payloads(QStringLiteral("keyboard")).last(), QJsonValue(QJsonValue::Null));
    QCOMPARE(c.primaryCat().panel()->frame().size, (Size{356, 272}));
    QVERIFY(!c.centerBindings().controlWindow().keyboard);
    // Clearing also plans the next walk, 55 to 95 s from now. The range leaves room for the random
    // part, and the 10 s advance above would show up in a walk time left over from earlier.
    const double wait = c.mainCatState().nextWalk() - rig.clock.uptime();
    QVERIFY2(wait >= 55 && wait <= 95, qPrintable(QString::number(wait)));
}

void TestKeyboardPlay::menuObjectNamingNoSkinDoesNothing_data()
{
    QTest::addColumn<QVariant>("object");
    QTest::newRow("unknown name") << QVariant(QStringLiteral("plaid"));
    QTest::newRow("number") << QVariant(2);
    QTest::newRow("none") << QVariant();
}

void TestKeyboardPlay::menuObjectNamingNoSkinDoesNothing()
{
    QFETCH(QVariant, object);
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    // Passes whether the object already yields no command or the command is ignored when
    // performed; only the outcome is fixed.
    if (const auto command = petMenuCommand(QStringLiteral("keyboard"), object))
        c.menus().perform(*command, {});
    QVERIFY(!c.keyboard().activeKeyboard());
    // Not even a null may be sent, since no keyboard was out to begin with.
    QVERIFY(rig.web()->payloads(QStringLiteral("keyboard")).isEmpty());
}

void TestKeyboardPlay::storedSkinOnReady_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("asleep");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<std::optional<DeskKeyboardSkin>>("shown");

    // The same valid skin is used in the first three rows, so sleep or a focus session alone
    // decides whether it comes out.
    QTest::newRow("dusk") << QVariant(QStringLiteral("dusk")) << false << false
                          << std::optional(DeskKeyboardSkin::dusk);
    QTest::newRow("asleep") << QVariant(QStringLiteral("dusk")) << true << false
                            << std::optional<DeskKeyboardSkin>();
    QTest::newRow("focus session") << QVariant(QStringLiteral("dusk")) << false << true
                                   << std::optional<DeskKeyboardSkin>();
    QTest::newRow("unknown") << QVariant(QStringLiteral("plaid")) << false << false
                             << std::optional<DeskKeyboardSkin>();
    QTest::newRow("number") << QVariant(1) << false << false << std::optional<DeskKeyboardSkin>();
}

void TestKeyboardPlay::storedSkinOnReady()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, asleep);
    QFETCH(bool, focus);
    QFETCH(std::optional<DeskKeyboardSkin>, shown);

    ControllerRig rig;
    // Stored before start(), as a skin left by an earlier run would be. Sleep and focus are then
    // set before ready(), because that is when the stored skin is brought out or held back.
    rig.prefs().set(QStringLiteral("deskKeyboardSkin"), stored);
    rig.start();
    if (asleep)
        rig.nap(CatNap::Stage::asleep());
    if (focus)
        QVERIFY(rig.controller->planner().startFocus(25, QStringLiteral("a")));
    rig.ready();
    QCOMPARE(rig.controller->keyboard().activeKeyboard(), shown);
    // A value that brings out no keyboard stays until the user picks or puts one away.
    QCOMPARE(rig.prefs().object(QStringLiteral("deskKeyboardSkin")), stored);
}

void TestKeyboardPlay::keyClicksUseThreePlayers()
{
    ControllerRig rig;
    MewlinController& c = startIn(rig, Setup{});
    // The lambda is called on the spot: it copies the current preferences, changes the volume
    // alone and hands back the whole set.
    c.records().setPreferences([&] {
        DeskPreferences p = c.records().preferences();
        p.volume = 0.5;
        return p;
    }());
    KeyboardPlay& k = c.keyboard();
    // Four clicks with none ending in between: three find a free player and the fourth finds all
    // of them busy.
    for (int i = 0; i < 4; ++i)
        k.playKeySound(QStringLiteral("key"), 0.6, 0.95);
    const QList<FakeSoundPlayer*> players = keyPlayers(rig, QStringLiteral("key"));
    QCOMPARE(players.size(), 3);
    int plays = 0;
    for (FakeSoundPlayer* p : players) {
        QCOMPARE(p->plays, 1);
        // The click's own volume is scaled by the preference: 0.6 × 0.5 = 0.3.
        QCOMPARE(p->volume(), 0.3f);
        QCOMPARE(p->rate, std::optional(0.95f));
        plays += p->plays;
    }
    QCOMPARE(plays, 3); // the fourth was dropped
    // Ending the middle player leaves one free, so the next click must reuse it instead of making
    // a fourth or cutting off another.
    players[1]->end();
    k.playKeySound(QStringLiteral("key"), 0.6, 1);
    QCOMPARE(players[1]->plays, 2);

    // A missing file gives no pool and no error.
    k.playKeySound(QStringLiteral("nope"), 0.6, 1);
    QVERIFY(keyPlayers(rig, QStringLiteral("nope")).isEmpty());

    // The page asks for clicks with "sound"; put away, the keyboard clicks no more.
    k.clearKeyboard();
    QCOMPARE(playing(players), 0);
    // Sent as the page would send it, to show that a late request after clearing stays silent too.
    rig.web()->post({{"type", "sound"}, {"name", "key"}, {"volume", 0.5}});
    QCOMPARE(playing(players), 0);
}

void TestKeyboardPlay::keyClicksSilent_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("muted") << "muted";
    QTest::newRow("volume 0") << "volume";
}

void TestKeyboardPlay::keyClicksSilent()
{
    QFETCH(QString, why);
    ControllerRig rig;
    // Muting is stored before the start, while the volume is changed on the running controller, so
    // the two rows also cover both ways in.
    if (why == u"muted")
        rig.prefs().set(QStringLiteral("muted"), true);
    MewlinController& c = startIn(rig, Setup{});
    if (why == u"volume") {
        DeskPreferences p = c.records().preferences();
        p.volume = 0;
        c.records().setPreferences(p);
    }
    c.keyboard().playKeySound(QStringLiteral("key"), 0.5, 1);
    // Silence here means that no player was even made, not that one was made and stopped.
    QVERIFY(keyPlayers(rig, QStringLiteral("key")).isEmpty());
}

QTEST_MAIN(TestKeyboardPlay)
#include "tst_keyboardplay.moc"
