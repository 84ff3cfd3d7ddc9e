// SPDX-License-Identifier: GPL-3.0-or-later
// Naps, walks and named actions of the main cat, over a fake page.
#include "pet/cat/DeskCatActions.h"
#include "pet/cat/DeskCatCompany.h"
#include "platform/qt/Panel.h"
#include "society/DeskCompanion.h"
#include "support/ControllerRig.h"
#include "ui/model/PetMenuState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using Stage = CatNap::Stage;

// Registers both types with Qt's meta-type system, so that the data tables can hold them in
// columns and QFETCH can read them back. The macro has to stand at global scope.
Q_DECLARE_METATYPE(CatNap::Stage)
Q_DECLARE_METATYPE(DeskIdleSleep)

class TestNaps : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs a slot ending in _data first, then its partner once for each row added. QFETCH
    // finds a column by name and type, so a column and the variable that reads it have to be
    // renamed together. Each row builds its own desktop, so no nap, walk or token carries over
    // from one row to the next.
    void napRequests_data();
    void napRequests();
    void napsOfEveryCat_data();
    void napsOfEveryCat();
    void actions_data();
    void actions();
    void queuedActionRunsAfterPerformance_data();
    void queuedActionRunsAfterPerformance();
    void runKeepsClearOfTheScreenEdge();
    void runWithoutScreenIsPerformance();
    void toggleWalk_data();
    void toggleWalk();
    void idleSleepDuringAutomaticNap_data();
    void idleSleepDuringAutomaticNap();
    void nextWalkAfterWaking_data();
    void nextWalkAfterWaking();
    void wearingProfession_data();
    void wearingProfession();
    void stateTellsTheMainCat_data();
    void stateTellsTheMainCat();
    void stateAnswersHolds();
};

namespace {

// The body of the last call of `name` the page received.
QJsonValue lastCall(FakeWebView* web, const QString& name)
{
    // An undefined value stands for "not called", so a comparison with the expected body fails in
    // the normal way instead of reading the last element of an empty list.
    const QList<QJsonValue> values = web->payloads(name);
    return values.isEmpty() ? QJsonValue(QJsonValue::Undefined) : values.last();
}

// A started desktop with a ready page.
struct Desk {
    // Declared before the pointer below, which refers to the controller that this rig starts. The
    // rig has to live as long as the desk.
    ControllerRig rig;
    MewlinController* c = nullptr;
    // The seed fixes the random waits, so a test gives the same result on each run;
    // nextWalkAfterWaking passes several seeds to sample a range.
    explicit Desk(uint64_t seed = 7) : rig(seed)
    {
        // The order matters: the page can report ready only after start() has made the controller
        // and its web view. Calls sent before ready do not reach the page, so without the second
        // step the call lists would stay empty.
        c = &rig.start();
        rig.ready();
    }
    MainCat& cat() const { return c->mainCat(); }
    MainCatState& state() const { return c->mainCatState(); }
    FakeWebView* web() const { return rig.web(); }
    void post(const QJsonObject& body) const { rig.web()->post(body); }
    // Puts a walk with `action` or a performance in progress, the page's calls forgotten; answers its
    // token.
    int running(const QString& action, bool performing = false)
    {
        // Stays 0 when neither a walk nor a performance is asked for, as in the idle rows. If both
        // were asked for, the walk's token would replace the performance's.
        int token = 0;
        if (performing) {
            cat().playAction(QStringLiteral("stretch"));
            // -1 means that no performance started, so a later report with this token would fail
            // the test instead of matching by chance.
            token = state().performanceToken().value_or(-1);
        }
        // Begun on the state directly, not through the cat's actions, so any kind of walk can be
        // set up without the checks and calls that playAction makes.
        if (!action.isEmpty())
            token = state().beginWalk(action, {500, 100}, Rect(0, 0, 1920, 1050));
        // Drops the calls made by the setup itself, such as the stop and performance of the
        // stretch, so a test sees just what its own step sends.
        web()->scripts.clear();
        return token;
    }
};

} // namespace

// Sleep acts only from awake, waking only from a nap; a nap runs yawning -> asleep -> awake.
void TestNaps::napRequests_data()
{
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<bool>("sleeping");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<Stage>("after");
    // The stop comes before the nap: a cat going to sleep first ends what it was doing on the
    // page.
    QTest::newRow("sleep while awake")
        << Stage::awake() << true << QStringList{"stop", "nap"} << Stage::yawning(false);
    // The request passes false for automatic, yet the stage stays yawning(true): a nap already
    // under way keeps its kind when sleep is asked for again.
    QTest::newRow("sleep while yawning")
        << Stage::yawning(true) << true << QStringList{} << Stage::yawning(true);
    QTest::newRow("sleep while asleep") << Stage::asleep() << true << QStringList{} << Stage::asleep();
    QTest::newRow("wake while awake") << Stage::awake() << false << QStringList{} << Stage::awake();
    // A yawn can be broken off before the page has reported the nap. The page is told to wake just
    // as for a sleeping cat.
    QTest::newRow("wake while yawning")
        << Stage::yawning(false) << false << QStringList{"action"} << Stage::awake();
    QTest::newRow("wake while asleep") << Stage::asleep() << false << QStringList{"action"} << Stage::awake();
}

void TestNaps::napRequests()
{
    QFETCH(Stage, stage);
    QFETCH(bool, sleeping);
    QFETCH(QStringList, calls);
    QFETCH(Stage, after);
    Desk d;
    d.rig.nap(stage);
    d.web()->scripts.clear();
    // Read after the stage is set up, because the setup may itself use up tokens. The request is
    // measured against this value.
    const int token = d.state().nap().token();
    d.cat().setSleeping(sleeping, false);
    QCOMPARE(d.web()->calls(), calls);
    QCOMPARE(d.state().nap().stage(), after);
    // The token rises by exactly one when the request takes effect and stays put when it is
    // ignored. With token 4, falling asleep sends nap with 5, and a late napStarted for 4 no
    // longer fits.
    QCOMPARE(d.state().nap().token(), calls.isEmpty() ? token : token + 1);
    if (calls.contains("nap")) {
        QCOMPARE(lastCall(d.web(), "nap"), QJsonValue(QJsonObject{{"token", token + 1}}));
        // A stale answer is ignored, the right one puts the cat to sleep.
        d.post({{"type", "napStarted"}, {"token", token}});
        QCOMPARE(d.state().nap().stage(), Stage::yawning(false));
        d.post({{"type", "napStarted"}, {"token", token + 1}});
        QCOMPARE(d.state().nap().stage(), Stage::asleep());
    }
    if (calls.contains("action"))
        QCOMPARE(lastCall(d.web(), "action"), QJsonValue("wake"));
}

// What an action asked for does next to a running walk or performance.
// The nap part every cat has, driven through the menu's commands alike for the main cat and a companion:
// a nap starts (the main cat yawns until its page reports the nap), the page is told, the cat sleeps; the
// next command wakes it.
void TestNaps::napsOfEveryCat_data()
{
    QTest::addColumn<bool>("companion");
    QTest::newRow("main cat") << false;
    QTest::newRow("companion") << true;
}

void TestNaps::napsOfEveryCat()
{
    QFETCH(bool, companion);
    Desk desk;
    // The test goes through the interface behind the menu, so the same steps below serve both
    // kinds of cat.
    DeskCatActions* cat = desk.c->primaryCat().actions();
    const CatNap* nap = &desk.state().nap();
    FakeWebView* web = desk.web();
    if (companion) {
        // The new companion becomes the selected cat, which is how the next line finds it. It has
        // its own page, so it needs its own ready message; the one from the desk's setup reached
        // the main cat's page alone.
        desk.c->roster().addCompanion();
        DeskCompanion* added = desk.c->roster().companion(desk.c->records().settings()->selected());
        QVERIFY(added);
        web = qobject_cast<FakeWebView*>(added->cat().page().view());
        web->post(QJsonObject{{"type", "ready"}});
        cat = added->cat().actions();
        nap = &added->cat().company()->nap();
    }
    // Asks for the state as the menu would show it, so the test covers what the user sees as well
    // as the nap object.
    const auto sleeping = [cat] {
        PetMenuState state;
        cat->describe(state);
        return state.sleeping;
    };
    QVERIFY(nap->isAwake());
    web->scripts.clear();

    cat->toggleSleep();
    QVERIFY(sleeping());
    QVERIFY(web->calls().contains(QStringLiteral("nap")));
    // A companion is asleep as soon as the command returns, while the main cat is still yawning.
    // That is why the page's report is posted for the main cat alone.
    QCOMPARE(nap->stage().kind == Stage::Kind::yawning, !companion);
    if (!companion)
        web->post(QJsonObject{{"type", "napStarted"}, {"token", nap->token()}});
    QCOMPARE(nap->stage(), Stage::asleep());
    // A nap from the menu has no end time; it lasts until something wakes the cat.
    QVERIFY(!nap->automaticEnd());

    web->scripts.clear();
    cat->toggleSleep();
    QVERIFY(nap->isAwake());
    QVERIFY(!sleeping());
    QCOMPARE(lastCall(web, QStringLiteral("action")), QJsonValue(QStringLiteral("wake")));
}

// The rows show three outcomes. A refused action sends nothing and leaves the walk alone. An
// action during a follow, or while idle, starts at once after a stop. During a performance, a
// sprint or a local walk, the page is asked to settle and the action is queued.
void TestNaps::actions_data()
{
    QTest::addColumn<QString>("walking");
    QTest::addColumn<bool>("performing");
    QTest::addColumn<bool>("wearing");
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("queued");
    QTest::addColumn<QString>("walkAfter");
    // The refusal comes before the follow is touched: an action that can't play must not cost the
    // cat its current walk.
    QTest::newRow("profession not worn")
        << "follow" << false << false << false << "profession" << QStringList{} << ""
        << "follow";
    // Wearing the profession is not enough here; reduced motion still refuses it, again without
    // ending the follow.
    QTest::newRow("profession with reduce motion")
        << "follow" << false << true << true << "profession" << QStringList{} << ""
        << "follow";
    QTest::newRow("profession worn") << "follow" << false << true << false << "profession"
                                     << QStringList{"stop", "performance"} << ""
                                     << "";
    QTest::newRow("action during follow stops it")
        << "follow" << false << false << false << "stretch" << QStringList{"stop", "performance"} << ""
        << "";
    QTest::newRow("walk during performance waits")
        << "" << true << false << false << "walk" << QStringList{"settle"} << "walk"
        << "";
    // The sprint stays the current walk while run is queued, since its token is needed to
    // recognise the page's report that it has ended.
    QTest::newRow("run during sprint waits")
        << "sprint" << false << false << false << "run" << QStringList{"settle"} << "run"
        << "sprint";
    QTest::newRow("action during local walk waits")
        << "localWalk" << false << false << false << "stretch" << QStringList{"settle"} << "stretch"
        << "localWalk";
    QTest::newRow("run while idle") << "" << false << false << false << "run" << QStringList{"stop", "run"}
                                    << ""
                                    << "run";
}

void TestNaps::actions()
{
    QFETCH(QString, walking);
    QFETCH(bool, performing);
    QFETCH(bool, wearing);
    QFETCH(bool, reduceMotion);
    QFETCH(QString, name);
    QFETCH(QStringList, calls);
    QFETCH(QString, queued);
    QFETCH(QString, walkAfter);
    Desk d;
    // Both settings come before running(), which clears the call list, so calls they cause can't
    // mix with those of the action.
    d.rig.accessibility.setReduceMotion(reduceMotion);
    d.cat().setWearingProfession(wearing, DeskCatProfile::primaryID);
    d.running(walking, performing);

    d.cat().playAction(name);
    QCOMPARE(d.web()->calls(), calls);
    // An empty text stands for "nothing queued" here, and for "no walk" in the next check, so the
    // table needs no optional columns.
    QCOMPARE(d.state().nextManualAction().value_or(QString()), queued);
    QCOMPARE(d.state().patrol() ? d.state().patrol()->action : QString(), walkAfter);
    if (calls.endsWith("performance")) {
        // The performance takes its token from the state's generation counter. The page must get
        // the same number, or its later performanceFinished would count as stale.
        const int token = d.state().generation();
        QCOMPARE(d.state().performanceToken(), token);
        QCOMPARE(lastCall(d.web(), "performance"), QJsonValue(QJsonObject{{"name", name}, {"token", token}}));
        // The routine has to know that the cat is busy with a performance, so the idle action is
        // recorded for the main cat's profile.
        QVERIFY(d.c->routine().hasIdleAction(DeskCatProfile::primaryID));
    }
    // The body names the action because run and sprint share this one page call.
    if (calls.endsWith("run"))
        QCOMPARE(lastCall(d.web(), "run"),
                 QJsonValue(QJsonObject{{"token", d.state().patrol()->token}, {"action", name}}));
}

// An action queued behind a performance plays when the page reports the performance's end.
void TestNaps::queuedActionRunsAfterPerformance_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("walk") << "walk" << QStringList{"stop", "walk"};
    // The queued name and the page call differ: a sprint is sent as run, while a walk has a call
    // of its own.
    QTest::newRow("sprint") << "sprint" << QStringList{"stop", "run"};
}

void TestNaps::queuedActionRunsAfterPerformance()
{
    QFETCH(QString, name);
    QFETCH(QStringList, calls);
    Desk d;
    const int performance = d.running({}, true);
    d.cat().playAction(name);
    QCOMPARE(d.web()->calls(), QStringList{"settle"});
    // The performance is not cut off; the page is asked to bring it to its end and then report,
    // and the queue waits for that report.
    QCOMPARE(lastCall(d.web(), "settle"), QJsonValue(true));
    d.web()->scripts.clear();

    d.post({{"type", "performanceFinished"}, {"token", performance - 1}}); // stale
    QVERIFY(d.web()->scripts.isEmpty());
    QCOMPARE(d.state().nextManualAction(), name);
    // With the right token the performance is closed first and the queued action then starts. The
    // queue is emptied as well, or the same action would play again after the next report.
    d.post({{"type", "performanceFinished"}, {"token", performance}});
    QCOMPARE(d.web()->calls(), calls);
    QVERIFY(!d.state().nextManualAction());
    QVERIFY(!d.state().performanceToken());
}

// A run starts at least 88 pt inside the visible frame.
void TestNaps::runKeepsClearOfTheScreenEdge()
{
    Desk d;
    Panel* panel = d.c->primaryCat().panel();
    // Near the right edge of the 1920 wide screen, so the run has to move the panel before it
    // starts.
    panel->setFrameOrigin({1900, 200});
    d.cat().playAction("sprint");
    QVERIFY(d.state().patrol());
    const Rect frame = panel->frame();
    // Measured with the base width, not the width of the panel's frame. The limit is 1920 - 88 =
    // 1832, so a base width of 200 would allow a left edge of at most 1632; the extra 0.5 allows
    // for rounding.
    const double right = frame.origin.x + d.c->mainPanel().baseSize().width;
    QVERIFY2(right <= 1920 - 88 + 0.5, qPrintable(QString::number(right)));
    // The walk has to record the corrected position. Distances from the page are added to the
    // start, so the old 1900 would make the panel jump at the first frame.
    QCOMPARE(d.state().patrol()->start, frame.origin);
    QCOMPARE(d.state().patrol()->screen, Rect(0, 0, 1920, 1050));
}

void TestNaps::runWithoutScreenIsPerformance()
{
    Desk d;
    // Without a screen there is no frame to run across, so the same name is played on the spot and
    // no walk begins. The call list is cleared next, in case the change of screens sent something.
    d.rig.screens.setScreens({});
    d.web()->scripts.clear();
    d.cat().playAction("run");
    QVERIFY(!d.state().patrol());
    QCOMPARE(d.web()->calls(), (QStringList{"stop", "performance"}));
    QCOMPARE(lastCall(d.web(), "performance")["name"], QJsonValue("run"));
}

// The walk toggle settles a run and waits for the page's report; it stops a follow at once.
void TestNaps::toggleWalk_data()
{
    QTest::addColumn<QString>("walking");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("stillWalking");
    QTest::newRow("run") << "run" << QStringList{"settle"} << true;
    QTest::newRow("walk") << "walk" << QStringList{"settle"} << true;
    QTest::newRow("follow") << "follow" << QStringList{"stop"} << false;
}

void TestNaps::toggleWalk()
{
    QFETCH(QString, walking);
    QFETCH(QStringList, calls);
    QFETCH(bool, stillWalking);
    Desk d;
    const int walk = d.running(walking);
    d.cat().toggleWalk();
    QCOMPARE(d.web()->calls(), calls);
    QCOMPARE(bool(d.state().patrol()), stillWalking);
    // Posted in the follow row too, where the walk has already gone: a late report must not bring
    // it back or do harm.
    d.post({{"type", "finished"}, {"token", walk}, {"stoppedAt", 30}});
    QVERIFY(!d.state().patrol());
}

// Changing the idle-sleep delay during an automatic nap: a yawn ends, a sleep goes on unless switched off.
void TestNaps::idleSleepDuringAutomaticNap_data()
{
    QTest::addColumn<bool>("asleep");
    QTest::addColumn<DeskIdleSleep>("delay");
    QTest::addColumn<bool>("woken");
    QTest::newRow("off while asleep") << true << DeskIdleSleep::off << true;
    QTest::newRow("off while yawning") << false << DeskIdleSleep::off << true;
    QTest::newRow("one minute while asleep") << true << DeskIdleSleep::oneMinute << false;
    QTest::newRow("one minute while yawning") << false << DeskIdleSleep::oneMinute << true;
}

void TestNaps::idleSleepDuringAutomaticNap()
{
    QFETCH(bool, asleep);
    QFETCH(DeskIdleSleep, delay);
    QFETCH(bool, woken);
    Desk d;
    // The second argument makes the nap automatic, the kind that the idle-sleep delay governs.
    // Without the napStarted below, the cat stays in its yawn.
    d.cat().setSleeping(true, true);
    if (asleep)
        d.post({{"type", "napStarted"}, {"token", d.state().nap().token()}});
    d.web()->scripts.clear();
    // Moves the clock away from the time of the setup, so the check of the last interaction proves
    // that changing the delay counts as one.
    d.rig.clock.advance(3);

    d.cat().switches().setIdleSleep(delay);
    QCOMPARE(d.cat().switches().idleSleep(), delay);
    // The choice is stored as its raw number; -1 shows a missing entry and matches no delay used
    // here.
    QCOMPARE(d.rig.prefs().intValue("idleSleepSeconds").value_or(-1), qint64(rawValue(delay)));
    QCOMPARE(d.state().lastInteractionAt(), d.rig.clock.uptime());
    QCOMPARE(d.state().nap().stage() == Stage::awake(), woken);
    // A nap that goes on must send nothing, since a repeated call could disturb the sleeping cat
    // on the page.
    QCOMPARE(d.web()->calls(), woken ? QStringList{"action"} : QStringList{});
}

// Waking from an automatic nap brings the next walk nearer than any other wake.
void TestNaps::nextWalkAfterWaking_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("manual nap") << false << 55.0 << 95.0;
    QTest::newRow("automatic nap") << true << 16.0 << 24.0;
}

void TestNaps::nextWalkAfterWaking()
{
    QFETCH(bool, automatic);
    QFETCH(double, low);
    QFETCH(double, high);
    // The waits are random, so eight seeds sample each range. One seed could fall inside the
    // limits by luck.
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        Desk d(seed);
        d.cat().setSleeping(true, automatic);
        // An end time exists for an automatic nap alone. It lies 18 to 30 seconds ahead, measured
        // before the clock moves.
        QCOMPARE(bool(d.state().nap().automaticEnd()), automatic);
        if (automatic) {
            const double ends = *d.state().nap().automaticEnd() - d.rig.clock.uptime();
            QVERIFY(ends >= 18 && ends <= 30);
        }
        // Ten seconds is less than the shortest automatic nap of 18, so the wake below ends the
        // nap, not its own time limit.
        d.rig.clock.advance(10);
        // The false here doesn't make the wake a manual one for the next walk: the kind of nap
        // decides. After an automatic nap the walk is due 16 to 24 seconds after this moment,
        // otherwise 55 to 95.
        d.cat().setSleeping(false, false);
        const double ahead = d.state().nextWalk() - d.rig.clock.uptime();
        QVERIFY2(ahead >= low && ahead <= high, qPrintable(QString::number(ahead)));
        QVERIFY(!d.state().nap().automaticEnd());
    }
}

// The profession flag changes the settings model (and the open menu) only when it changes.
void TestNaps::wearingProfession_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("wearing");
    QTest::newRow("unchanged on") << true << true;
    QTest::newRow("unchanged off") << false << false;
    QTest::newRow("put on") << false << true;
    QTest::newRow("taken off") << true << false;
}

void TestNaps::wearingProfession()
{
    QFETCH(bool, before);
    QFETCH(bool, wearing);
    Desk d;
    DeskSettingsModel* settings = d.c->records().settings();
    d.cat().setWearingProfession(before, DeskCatProfile::primaryID);
    // Created after the starting value is set, so that the signal of the setup isn't counted.
    QSignalSpy changed(settings, &DeskSettingsModel::catsWearingProfessionsChanged);
    // The new value arrives as the page's own report, while the starting value was set directly;
    // both must end up in the same settings.
    d.post({{"type", "profileOptions"}, {"profession", wearing}});
    QCOMPARE(settings->catsWearingProfessions().contains(DeskCatProfile::primaryID), wearing);
    QCOMPARE(changed.isEmpty(), before == wearing);
}

// Supplies main() for the test program. The slots defined below still run, because the class above
// declares them.
QTEST_MAIN(TestNaps)
#include "society/IdleRoutine.h"
// What the areas holding the main cat's state tell it (wake, stop the walk, play an action) reaches the
// main cat, which answers at once: the page is told and the state follows.
void TestNaps::stateTellsTheMainCat_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("wake") << "wake";
    QTest::newRow("stop the walk") << "stopWalk";
    QTest::newRow("play an action") << "playAction";
}

void TestNaps::stateTellsTheMainCat()
{
    QFETCH(QString, command);
    Desk d;
    MainCatState& state = d.state();
    if (command == u"wake") {
        d.rig.nap(Stage::asleep());
        // Called on the state, not on the main cat. The checks follow without any event loop in
        // between, so the request has to be carried out before the call returns.
        state.wake();
        QCOMPARE(state.nap().stage(), Stage::awake());
        QCOMPARE(lastCall(d.web(), "action").toString(), QStringLiteral("wake"));
    } else if (command == u"stopWalk") {
        d.running(QStringLiteral("walk"));
        // The argument is handed on to the page as the body of stop.
        state.stopWalk(false);
        QVERIFY(!state.patrol());
        QCOMPARE(lastCall(d.web(), "stop"), QJsonValue(false));
    } else {
        // The answer is the token of the performance just begun. The caller, the state and the
        // page must all hold the same number for the end to be recognised.
        const std::optional<int> token = state.playAction(QStringLiteral("stretch"));
        QVERIFY(token);
        QCOMPARE(state.performanceToken(), token);
        QCOMPARE(lastCall(d.web(), "performance")[QStringLiteral("token")].toInt(), *token);
    }
}

// The state answers its own holds (asleep, walking, performing, hunting the pointer) and the main cat the
// others, each only when asked.
void TestNaps::stateAnswersHolds()
{
    Desk d;
    MainCatState& state = d.state();
    // Includes clickThrough, which the main cat answers, so a question can mix holds from both
    // sides. isFree is true when none of the holds asked about applies.
    const CatHolds own = CatHold::asleep | CatHold::walking | CatHold::walkingAway | CatHold::performing |
                         CatHold::pointerHunt | CatHold::clickThrough;
    QVERIFY(state.isFree(own));
    // A local walk counts as walking but not as walking away, so callers that care about the cat
    // leaving its place can still go ahead.
    state.beginWalk(QStringLiteral("localWalk"), {500, 100}, Rect(0, 0, 1920, 1050));
    QVERIFY(!state.isFree(CatHold::walking));
    QVERIFY(state.isFree(CatHold::walkingAway));
    state.setHuntsPointer(true);
    QVERIFY(!state.isFree(CatHold::pointerHunt));
    QVERIFY(state.isFree(CatHold::clickThrough));
    // Changed through the switches with no message to the state; the next question already sees
    // it, because the answer is fetched when asked.
    d.cat().switches().toggleClickThrough();
    QVERIFY(!state.isFree(CatHold::clickThrough));
    QVERIFY(state.isFree(CatHold::asleep | CatHold::performing));
}

#include "tst_naps.moc"
