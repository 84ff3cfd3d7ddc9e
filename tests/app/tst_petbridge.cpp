// SPDX-License-Identifier: GPL-3.0-or-later
// The main cat's page bridge with a fake web view.
#include "activities/model/DeskSoundRequest.h"
#include "platform/qt/Panel.h"
#include "support/ControllerRig.h"

#include <QJsonArray>
#include <QtTest>

#include <cmath>

using Rects = QList<QList<double>>;

// Plays the page's side of the bridge: messages are posted through the rig's fake web view, and
// the tests check what the desktop does with them and which script calls it sends back. Outgoing
// calls wait on the page's ready message, so most tests start the rig and report ready first.
// Naps, walks and performances carry tokens, and a report has an effect only with the current one.
// Each test builds its own rig, so tokens, clock and preferences start afresh.
class TestPetBridge : public QObject {
    Q_OBJECT
private slots:
    void nothingReachesThePageBeforeReady();
    void readyResendsInOrder_data();
    void readyResendsInOrder();
    void unserializableValueIsAnError();
    void malformedMessagesAreIgnored_data();
    void malformedMessagesAreIgnored();
    void staleTokensAreIgnored();
    void frameReports();
    void studyBounds_data();
    void studyBounds();
    void walkFrameMovesOnlyFromFifthOfAPoint();
    void finishedWalkStaysOnItsScreen();
    void sounds_data();
    void sounds();
    void soundsReachThePlayer();
    void navigationPolicy_data();
    void navigationPolicy();
    void rendererCrashes();
    void pageErrorFailsTheLoad();
};

void TestPetBridge::nothingReachesThePageBeforeReady()
{
    ControllerRig rig;
    PetPage& page = rig.start().primaryCat().page();
    QVERIFY(!page.isReady());
    // True although nothing is sent: the result tells whether the value could be written as JSON,
    // not whether the page received it.
    QVERIFY(page.send(QStringLiteral("action"), QStringLiteral("meow")));
    QVERIFY(rig.web()->scripts.isEmpty());
    rig.ready();
    // The earlier call was dropped, not kept for later. The list below holds one script, where a
    // replay would give two.
    page.send(QStringLiteral("action"), QStringLiteral("meow"));
    // The argument is written as JSON, which quotes the text. The ?. makes the script do nothing
    // if the page has no orvoDesktop object yet.
    QCOMPARE(rig.web()->scripts, QStringList{"window.orvoDesktop?.action(\"meow\")"});
}

void TestPetBridge::readyResendsInOrder_data()
{
    QTest::addColumn<bool>("asleep");
    QTest::newRow("awake") << false;
    QTest::newRow("asleep") << true;
}

void TestPetBridge::readyResendsInOrder()
{
    QFETCH(bool, asleep);
    ControllerRig rig;
    MewlinController& c = rig.start();
    // The error and the pointer flag are set first so that the resets by ready can be seen. Both
    // messages are accepted before the page is ready.
    rig.web()->post({{"type", "error"}, {"message", "old failure"}});
    QCOMPARE(c.primaryCat().page().error(), std::optional<QString>(QStringLiteral("old failure")));
    rig.web()->post({{"type", "frame"}, {"followsPullPointer", true}});
    QVERIFY(c.primaryCat().followsPullPointer());
    // The page can't hear of this nap yet, so the ready message has to pass on the current stage.
    if (asleep)
        rig.nap(CatNap::Stage::asleep());
    QSignalSpy readySpy(&c, &MewlinController::rendererReady);
    // Posted by hand because rig.ready() leaves the list of scripts empty, and the calls sent on
    // ready are what this test compares.
    rig.web()->post(QJsonObject{{"type", "ready"}});
    QCOMPARE(readySpy.count(), 1);
    QVERIFY(c.primaryCat().page().isReady());
    // A page that has just loaded starts clean: an old failure or an old pointer flag must not
    // outlive the page it came from.
    QVERIFY(!c.primaryCat().page().error());
    QVERIFY(!c.primaryCat().followsPullPointer());
    // Each area sends what it owns in the order the areas were made; the work scene comes after the work
    // props are separated.
    QStringList expected{"bond", "visible", "separateWorkProps", "work"};
    // A sleeping cat adds one call, between work and scale. An awake one sends none.
    if (asleep)
        expected << "nap";
    expected << QStringList{"scale", "groupSize", "nest", "appearance"};
    QCOMPARE(rig.web()->calls(), expected);
    const QStringList& scripts = rig.web()->scripts;
    // Finds a script by the place of its name in the expected list. This works because the
    // comparison above has shown that both lists run in step, and each name occurs once.
    const auto sent = [&](const QString& call) { return scripts[expected.indexOf(call)]; };
    QCOMPARE(sent("separateWorkProps"), QStringLiteral("window.orvoDesktop?.separateWorkProps(null)"));
    QCOMPARE(sent("visible"), QStringLiteral("window.orvoDesktop?.visible(true)"));
    QCOMPARE(sent("scale"), QStringLiteral("window.orvoDesktop?.scale(1)"));
    QCOMPARE(sent("groupSize"), QStringLiteral("window.orvoDesktop?.groupSize(1)"));
    QCOMPARE(sent("nest"), QStringLiteral("window.orvoDesktop?.nest(\"none\")"));
    // The resent nap says not to animate, as the cat is already asleep and must not yawn again
    // after a reload. It carries the current token, not a new one.
    if (asleep)
        QCOMPARE(sent("nap"), QStringLiteral("window.orvoDesktop?.nap({\"animate\":false,\"token\":%1})")
                                  .arg(c.mainCatState().nap().token()));
}

void TestPetBridge::unserializableValueIsAnError()
{
    ControllerRig rig;
    PetPage& page = rig.start().primaryCat().page();
    rig.ready();
    // JSON has no way to write NaN or infinity. The value is refused as a whole, also when it sits
    // inside an object as in the next line; the page is ready here, so the empty list means that
    // nothing was sent.
    QVERIFY(!page.send(QStringLiteral("scale"), std::nan("")));
    QVERIFY(!page.send(QStringLiteral("pullPointer"), QJsonObject{{"x", INFINITY}, {"y", 0}}));
    QVERIFY(rig.web()->scripts.isEmpty());
}

void TestPetBridge::malformedMessagesAreIgnored_data()
{
    // Most rows spoil one thing about a good ready message: its frame, its handler or its shape.
    // The last one differs just in the capital letter, since types are compared exactly.
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<QString>("handler");
    const QJsonObject ready{{"type", "ready"}};
    QTest::newRow("from a sub-frame") << QJsonValue(ready) << false << "orvoDesktop";
    QTest::newRow("other handler") << QJsonValue(ready) << true << "other";
    QTest::newRow("no type") << QJsonValue(QJsonObject{{"kind", "ready"}}) << true << "orvoDesktop";
    QTest::newRow("type not a string") << QJsonValue(QJsonObject{{"type", 1}}) << true << "orvoDesktop";
    QTest::newRow("not a dictionary") << QJsonValue(QJsonArray{"ready"}) << true << "orvoDesktop";
    QTest::newRow("a string") << QJsonValue("ready") << true << "orvoDesktop";
    QTest::newRow("unknown type") << QJsonValue(QJsonObject{{"type", "Ready"}}) << true << "orvoDesktop";
}

void TestPetBridge::malformedMessagesAreIgnored()
{
    QFETCH(QJsonValue, body);
    QFETCH(bool, mainFrame);
    QFETCH(QString, handler);
    ControllerRig rig;
    MewlinController& c = rig.start();
    // Emitted directly, because the handler name and the frame flag have to vary here, which
    // post() with its single argument doesn't allow.
    emit rig.web()->messageReceived(handler, body, mainFrame);
    // Ready is the message used because its effect is easy to see: had one row got through, the
    // page would be ready and the list of scripts filled.
    QVERIFY(!c.primaryCat().page().isReady());
    QVERIFY(rig.web()->scripts.isEmpty());
}

void TestPetBridge::staleTokensAreIgnored()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    MainCat& cat = c.mainCat();
    MainCatState& state = c.mainCatState();
    using Stage = CatNap::Stage;
    rig.nap(Stage::yawning(false));
    const int nap = state.nap().token();
    rig.web()->post({{"type", "napStarted"}, {"token", nap - 1}});
    QCOMPARE(state.nap().stage(), Stage::yawning(false));
    // A fraction must not be cut or rounded to the nap's token: with token 5, 5.5 is no match.
    rig.web()->post({{"type", "napStarted"}, {"token", nap + 0.5}}); // not an Int
    QCOMPARE(state.nap().stage(), Stage::yawning(false));
    rig.web()->post({{"type", "napStarted"}, {"token", nap}});
    QCOMPARE(state.nap().stage(), Stage::asleep());
    // Only a yawning cat falls asleep: an awake one ignores even its own token.
    cat.setSleeping(false, false);
    // The token is the current one, so the stage alone causes the refusal. Without that check a
    // late report could put a cat back to sleep just after it was woken.
    rig.web()->post({{"type", "napStarted"}, {"token", state.nap().token()}});
    QCOMPARE(state.nap().stage(), Stage::awake());

    // A focus session runs out and the break is taken: the cat stretches.
    QVERIFY(c.planner().startFocus(25, std::nullopt));
    rig.clock.advance(25 * 60);
    c.planner().updateFocusClock();
    QVERIFY(c.planner().performWork({DeskWorkCommand::TakeBreak{}}));
    const int performance = state.performanceToken().value_or(-1);
    // Gives the routine an idle action, so the end of the performance has something to clear.
    c.routine().setIdleActionUntil(DeskCatProfile::primaryID, 50);
    // The stale report must change nothing: the performance, the planner's break motion and the
    // idle action all go on.
    rig.web()->post({{"type", "performanceFinished"}, {"token", performance - 1}});
    QCOMPARE(state.performanceToken(), std::optional<int>(performance));
    QVERIFY(c.planner().busy(CatHold::breakMotion));
    QVERIFY(c.routine().hasIdleAction(DeskCatProfile::primaryID));
    // Moves the clock so that the last interaction can equal the present time only if the report
    // itself sets it.
    rig.clock.advance(3);
    // One report ends all three together. If one were left behind, the cat would still count as
    // busy after its stretch.
    rig.web()->post({{"type", "performanceFinished"}, {"token", performance}});
    QVERIFY(!state.performanceToken());
    QVERIFY(!c.planner().busy(CatHold::breakMotion));
    QVERIFY(!c.routine().hasIdleAction(DeskCatProfile::primaryID));
    QCOMPARE(state.lastInteractionAt(), rig.clock.uptime());
}

void TestPetBridge::frameReports()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    const QJsonArray head{10, 20, 30, 40}, body{0, 0, 100, 60};
    const DeskCat& cat = c.primaryCat();
    // Carries no walk token, so just the shapes and the pose are read. Lying is limited to at most
    // 1 (1.7 becomes 1) and lift to at least 0 (-0.3 becomes 0); the areas keep the order in which
    // the page lists them.
    rig.web()->post({{"type", "frame"},
                     {"hit", QJsonArray{head, body}},
                     {"hats", QJsonArray{QJsonArray{1, 2, 3, 4}}},
                     {"canTossHat", true},
                     {"lying", 1.7},
                     {"lift", -0.3},
                     {"yaw", 0.5},
                     {"followsPullPointer", true}});
    QCOMPARE(cat.hitAreas(), (Rects{{10, 20, 30, 40}, {0, 0, 100, 60}}));
    QCOMPARE(cat.hatAreas(), (Rects{{1, 2, 3, 4}}));
    QVERIFY(cat.canTossHat());
    QCOMPARE(cat.lying(), 1.0);
    QCOMPARE(cat.lift(), 0.0);
    QCOMPARE(cat.heading(), 0.5);
    QVERIFY(cat.followsPullPointer());

    // Without "hit" the areas stay; without "hats" they are cleared.
    rig.web()->post({{"type", "frame"}, {"yaw", std::nan("")}, {"lift", "high"}});
    QCOMPARE(cat.hitAreas().size(), 2);
    QVERIFY(cat.hatAreas().isEmpty());
    QVERIFY(!cat.canTossHat());
    QCOMPARE(cat.heading(), 0.5); // NaN is ignored
    QCOMPARE(cat.lift(), 0.0);
    QVERIFY(!cat.followsPullPointer());

    // A desk keyboard's area only while one is out.
    rig.web()->post({{"type", "frame"}, {"keyboard", QJsonArray{1, 2, 3, 4}}});
    QVERIFY(!c.mainCat().keyboardArea());

    // Ignored while a corner animation runs (its start clears the shapes).
    c.corner().startCornerAnimation(DeskCatCorner::Motion::peek, DeskCatCorner::Reason::idle, std::nullopt,
                                    std::nullopt);
    // Copied after the animation has started, because the start changes the areas. The frame
    // posted next must leave them exactly so.
    const Rects cornerAreas = cat.hitAreas();
    rig.web()->post({{"type", "frame"}, {"hit", QJsonArray{head, body}}});
    QCOMPARE(cat.hitAreas(), cornerAreas);
}

void TestPetBridge::studyBounds_data()
{
    QTest::addColumn<QJsonArray>("areas");
    // The number of areas kept. 0 differs from -1: the message was accepted, but none of its areas
    // was usable.
    QTest::addColumn<int>("stored"); // -1: ignored
    QTest::newRow("three areas are ignored")
        << QJsonArray{QJsonArray{0, 0, 10, 10}, QJsonArray{0, 0, 10, 10}, QJsonArray{0, 0, 10, 10}} << -1;
    // The second area has a width of 0 and is dropped alone, leaving one. A list of three numbers
    // is treated the same way.
    QTest::newRow("one valid of two") << QJsonArray{QJsonArray{0, 0, 10, 10}, QJsonArray{1, 2, 0, 5}} << 1;
    QTest::newRow("three numbers dropped") << QJsonArray{QJsonArray{0, 0, 10}} << 0;
    QTest::newRow("two valid") << QJsonArray{QJsonArray{0, 0, 10, 10}, QJsonArray{5, 5, 1, 1}} << 2;
    // A value of the wrong JSON type spoils the whole message, even though the other area is good.
    // This differs from a wrong count or an empty size, which costs just that entry.
    QTest::newRow("an entry that is no list") << QJsonArray{QJsonArray{0, 0, 10, 10}, 5} << -1;
    QTest::newRow("a text among the numbers")
        << QJsonArray{QJsonArray{0, 0, 10, 10}, QJsonArray{0, "0", 10, 10}} << -1;
    QTest::newRow("a null among the numbers")
        << QJsonArray{QJsonArray{0, 0, 10, QJsonValue()}, QJsonArray{0, 0, 10, 10}} << -1;
}

void TestPetBridge::studyBounds()
{
    QFETCH(QJsonArray, areas);
    QFETCH(int, stored);
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    StudyMode& study = c.study();
    // The same message is sent twice, before and after the study begins, so the first refusal is
    // due to the missing study frame and not to the areas.
    rig.web()->post({{"type", "studyBounds"}, {"areas", areas}});
    QVERIFY(!study.studyBounds()); // no study frame: ignored
    QVERIFY(rig.study());
    rig.web()->post({{"type", "studyBounds"}, {"areas", areas}});
    if (stored < 0) {
        // Nothing at all is stored, not even an empty list.
        QVERIFY(!study.studyBounds());
    } else {
        QVERIFY(study.studyBounds());
        QCOMPARE(study.studyBounds()->size(), stored);
    }
}

void TestPetBridge::walkFrameMovesOnlyFromFifthOfAPoint()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    const Panel* panel = c.primaryCat().panel();
    const Point start = panel->frame().origin;
    // The screen reaches far beyond the panel on all sides, so no edge can limit the movement and
    // the distance alone decides where the panel goes.
    const int walk =
        c.mainCatState().beginWalk(QStringLiteral("walk"), start, Rect(-5000, -5000, 20000, 20000));
    // 0.1 is below the threshold of 0.2, so the panel stays where it is.
    rig.web()->post({{"type", "frame"}, {"token", walk}, {"distance", 0.1}});
    QCOMPARE(panel->frame().origin, start);
    rig.web()->post({{"type", "frame"}, {"token", walk - 1}, {"distance", 40}}); // stale token
    QCOMPARE(panel->frame().origin, start);
    // The distance counts from the start of the walk, not from the last frame: 40 gives start.x +
    // 40, with nothing added for the earlier 0.1.
    rig.web()->post({{"type", "frame"}, {"token", walk}, {"distance", 40}, {"rise", 30}});
    QCOMPARE(panel->frame().origin, (Point{start.x + 40, start.y})); // a walk does not rise
}

void TestPetBridge::finishedWalkStaysOnItsScreen()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    const Panel* panel = c.primaryCat().panel();
    // Negative insets enlarge the frame: the screen reaches 300 points past the panel to the left
    // and right, and 100 above and below.
    const Rect screen = panel->frame().insetBy(-300, -100);
    const Point start = panel->frame().origin;
    const int walk = c.mainCatState().beginWalk(QStringLiteral("walk"), start, screen);
    // The panel has 300 points of room to the right, so a stop at 5000 ends at start.x + 300, with
    // its right edge on the screen's.
    rig.web()->post({{"type", "finished"}, {"token", walk}, {"stoppedAt", 5000}});
    QVERIFY(!c.mainCatState().patrol());
    const Rect frame = panel->frame();
    QCOMPARE(frame.maxX(), screen.maxX()); // clamped, not 5000 pt away
    QCOMPARE(frame.origin.y, start.y);
    // The end of a walk plans the next one, 55 to 95 seconds ahead.
    const double nextWalk = c.mainCatState().nextWalk();
    QVERIFY(nextWalk >= rig.clock.uptime() + 55 && nextWalk <= rig.clock.uptime() + 95);
}

void TestPetBridge::sounds_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("keyboardOut");
    QTest::addColumn<bool>("toyOut");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("rate");
    // Leaves the rate out altogether when none is given, to test the default of 1 as the page
    // would trigger it.
    auto sound = [](const char* name, double volume, std::optional<double> rate = std::nullopt) {
        QJsonObject o{{"type", "sound"}, {"name", name}, {"volume", volume}};
        if (rate)
            o.insert("rate", *rate);
        return o;
    };
    // Both values are far too high: volume 2 comes down to 0.7 and rate 3 to 1.08. The keyboard
    // has to be out, or the same sound is refused as in the next row.
    QTest::newRow("key clamps volume and rate") << sound("key", 2, 3) << true << false << true << 0.7 << 1.08;
    QTest::newRow("key without keyboard") << sound("key", 0.5) << false << false << false << 0.0 << 0.0;
    QTest::newRow("paw at half") << sound("paw", 1) << false << false << true << 0.35 << 1.0;
    // A rate that is too low is raised, here from 0.5 to 0.85. Roll, two rows below, ignores the
    // rate it is given and stays at 1.
    QTest::newRow("chew rate clamps") << sound("chew", 0.4, 0.5) << false << true << true << 0.3 << 0.85;
    QTest::newRow("chew without toy") << sound("chew", 0.4) << false << false << false << 0.0 << 0.0;
    QTest::newRow("roll keeps rate 1") << sound("roll", 0.4, 0.5) << false << false << true << 0.3 << 1.0;
    // A volume below 0 becomes 0 and the request still counts as playing, whereas a missing
    // volume, in the last row, refuses it.
    QTest::newRow("negative volume") << sound("bell", -1) << false << false << true << 0.0 << 1.0;
    QTest::newRow("unknown name") << sound("purr", 0.5) << false << false << false << 0.0 << 0.0;
    QTest::newRow("greet without greeting") << sound("greet", 0.5) << false << false << false << 0.0 << 0.0;
    QTest::newRow("no volume") << QJsonObject{{"type", "sound"}, {"name", "paw"}} << false << false << false
                               << 0.0 << 0.0;
}

void TestPetBridge::sounds()
{
    QFETCH(QJsonObject, body);
    QFETCH(bool, keyboardOut);
    QFETCH(bool, toyOut);
    QFETCH(bool, plays);
    QFETCH(double, volume);
    QFETCH(double, rate);
    // The decision depends on the message and these conditions alone, so no controller is started.
    // Key sounds stay allowed throughout, which leaves the keyboard as the deciding condition for
    // key.
    DeskSoundRequest::Conditions now;
    now.keyboardOut = keyboardOut;
    now.keySoundsAllowed = true;
    now.toyOut = toyOut;
    const auto play = DeskSoundRequest::read(body, now);
    QCOMPARE(play.has_value(), plays);
    if (plays) {
        // qFuzzyCompare is unreliable when a value is 0, as in the row with the negative volume,
        // so 1 is added to both sides.
        QVERIFY(qFuzzyCompare(1 + play->volume, 1 + volume));
        QCOMPARE(play->rate, rate);
    }
}

// The page's sounds and the menu's mute switch reach the desktop's audio service.
void TestPetBridge::soundsReachThePlayer()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    const QJsonObject paw{{"type", "sound"}, {"name", "paw"}, {"volume", 1}};
    rig.web()->post(paw);
    // The player is opened by the first sound. Later checks count plays and stops on this same
    // player.
    QCOMPARE(rig.sounds.opened.size(), 1);
    QVERIFY2(rig.sounds.opened.first().endsWith("/orvo-paw.wav"), qPrintable(rig.sounds.opened.first()));
    QCOMPARE(rig.sounds.players.first()->plays, 1);

    // Muting does more than block new sounds: it is saved in the preferences and stops the player
    // already in use.
    c.sounds().toggleSound();
    QVERIFY(c.sounds().isMuted());
    QCOMPARE(rig.prefs().boolean("muted"), true);
    QCOMPARE(rig.sounds.players.first()->stops, 1);
    rig.web()->post(paw);
    // Still 1 from before the mute, so the second paw was not played.
    QCOMPARE(rig.sounds.players.first()->plays, 1);
}

void TestPetBridge::navigationPolicy_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    // Scheme and host both have to match. A query is let through, while the same path on another
    // host is refused.
    QTest::newRow("the pet page") << "orvopet://bundle/pet.html" << true;
    QTest::newRow("with a query") << "orvopet://bundle/pet.html?companion=1" << true;
    QTest::newRow("other host") << "orvopet://other/pet.html" << false;
    QTest::newRow("https") << "https://example.com/" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPetBridge::navigationPolicy()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    ControllerRig rig;
    rig.start();
    QCOMPARE(rig.web()->navigationPolicy(QUrl(url), true), allowed);
}

void TestPetBridge::rendererCrashes()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    FakeWebView* web = rig.web();
    // The load made by start(), from which the counts below go up.
    QCOMPARE(web->loads.size(), 1);
    PetPage& page = c.primaryCat().page();
    // The page is no longer ready after the crash, so calls are held back until the reloaded page
    // reports in.
    emit web->processTerminated(); // first crash: reload
    QCOMPARE(web->loads.size(), 2);
    QVERIFY(!page.isReady());
    rig.ready();
    rig.clock.advance(30);
    // A second crash this soon is not answered with another reload, which could go on forever with
    // a page that keeps crashing. The error is shown instead.
    emit web->processTerminated(); // 30 s later: give up
    QCOMPARE(web->loads.size(), 2);
    QCOMPARE(page.error(), std::optional<QString>(QStringLiteral("3D 渲染进程已结束")));
    // A reload asked for by the user clears the error and forgets the earlier crashes, so the
    // crash that follows counts as a first one again and is met with a reload.
    page.reloadPet(); // the menu's reload
    QCOMPARE(web->loads.size(), 3);
    QVERIFY(!page.error());
    emit web->processTerminated(); // reloads again at once
    QCOMPARE(web->loads.size(), 4);
}

void TestPetBridge::pageErrorFailsTheLoad()
{
    ControllerRig rig;
    const PetPage& page = rig.start().primaryCat().page();
    // Without a message a fixed text is used, so an error is never blank.
    rig.web()->post({{"type", "error"}});
    QCOMPARE(page.error(), std::optional<QString>(QStringLiteral("栗糯模型加载失败")));
    rig.web()->post({{"type", "error"}, {"message", "no model"}});
    QCOMPARE(page.error(), std::optional<QString>(QStringLiteral("no model")));
    QVERIFY(!page.isReady());
    // A failure reported by the web view itself ends up in the same place as one from the page,
    // and the latest replaces the one before.
    emit rig.web()->loadFailed(QStringLiteral("net error"));
    QCOMPARE(page.error(), std::optional<QString>(QStringLiteral("net error")));
}

// Supplies main() for the test program. The moc include has to stay at the end of the source,
// because the class with Q_OBJECT is defined here and not in a header.
QTEST_MAIN(TestPetBridge)
#include "society/IdleRoutine.h"
#include "tst_petbridge.moc"
