// SPDX-License-Identifier: GPL-3.0-or-later
// Visits between cats and their company: on a controller over fakes with real companion stacks on fake
// pages.
#include "pet/cat/DeskCatActions.h"
#include "pet/cat/DeskCatCompany.h"
#include "society/CatVisits.h"
#include "society/DeskCompanion.h"
#include "society/IdleRoutine.h"
#include "support/ControllerRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Plays visits between desk cats from the start of the walk to the parting and checks the messages
// sent to each cat's page, the feedback shown and the time of the next visit. Scene sets up the
// displays and companions. A test then calls startVisit, ends the guest's walk by hand, places the
// guest and calls completeVisit, which turns the pending visit into a greeting or drops it. Time
// is a fake clock that moves only when advanced, and pollRoutine has to be called afterwards for a
// stage or an expiry to take effect.
const QString kBlocked = QStringLiteral("伙伴之间的路暂时被挡住了。");

// Each call makes a new random id. Tests look companions up by that id, while the name shows up in
// the feedback text.
DeskCatProfile cat(const QString& name, DeskCatRole role = DeskCatRole::independent)
{
    DeskCatProfile profile;
    profile.id = QUuid::createUuid();
    profile.name = name;
    profile.percent = 82;
    profile.role = role;
    return profile;
}

// The cast gives null if the page isn't shown in a fake view, and callers use the result without a
// check.
FakeWebView* webOf(const DeskCompanion* companion)
{
    return qobject_cast<FakeWebView*>(companion->cat().page().view());
}

QString feedback(MewlinController& c)
{
    return c.records().settings()->feedback();
}

// Two displays; the main cat alone on the second, the companions `a` and `b` side by side on the first
// (`width` wide, `a` at `left`), and with `third` a companion `w` far from them on the first.
struct Scene {
    // The steps depend on each other: companions exist only after synchronizeCompanions(), so
    // placing them and posting to their pages comes after it. With the defaults, `a` stands at x
    // 600 and `b` at 800.
    explicit Scene(double apart = 200, double width = 1920, double left = 600, bool third = false)
    {
        rig.screens.setScreens({makeScreen(1, Rect(0, 0, width, 1080), Rect(0, 0, width, 1050)),
                                makeScreen(2, Rect(width, 0, 1920, 1080), Rect(width, 0, 1920, 1050))});
        MewlinController& c = rig.start();
        rig.ready();
        rig.clock.advance(100);
        // The second display starts at x = `width`, so this offset puts the main cat on it for any
        // width of the first.
        c.primaryCat().panel()->setFrameOrigin({width + 680, 300});
        // The existing main cat stays at the head of the list, so the new profiles are added to it
        // and don't replace it.
        QList<DeskCatProfile> list{c.records().settings()->cats().first(), a, b};
        if (third)
            list.append(w);
        c.records().settings()->setCats(list);
        c.roster().synchronizeCompanions();
        place(a.id, {left, 300});
        place(b.id, {left + apart, 300});
        if (third)
            place(w.id, {width - 400, 700});
        // The fake pages don't report by themselves that they have loaded, so the test posts the
        // message for each companion. mid(1) skips the main cat at the head of the list.
        for (const DeskCatProfile& p : list.mid(1))
            webOf(companion(p.id))->post(QJsonObject{{"type", "ready"}});
        rig.clock.advance(2);
    }
    MewlinController& c() { return *rig.controller; }
    DeskCompanion* companion(const QUuid& id) { return c().roster().companion(id); }
    void place(const QUuid& id, Point origin) { companion(id)->panel()->setFrameOrigin(origin); }
    // Counts all stop messages the page has received so far, so a test has to compare with an
    // earlier count.
    qsizetype stops(const QUuid& id) { return webOf(companion(id))->payloads(QStringLiteral("stop")).size(); }

    ControllerRig rig;
    DeskCatProfile a = cat(QStringLiteral("阿花"));
    DeskCatProfile b = cat(QStringLiteral("小黑"));
    DeskCatProfile w = cat(QStringLiteral("小白"));
};

// Gives an empty string if the cat was never told to play, so a comparison fails cleanly where
// last() on an empty list would not.
QString lastStyle(DeskCompanion* companion)
{
    const QList<QJsonValue> plays = webOf(companion)->payloads(QStringLiteral("playWithCat"));
    return plays.isEmpty() ? QString() : plays.last().toObject().value("style").toString();
}

} // namespace

// Each test, and each of its data rows, builds its own rig, so no visit, history or clock time
// carries over.
class TestVisits : public QObject {
    Q_OBJECT
private slots:
    void manualRefusals();
    void arrival_data();
    void arrival();
    void returnDelay_data();
    void returnDelay();
    void companyHistory();
    void expiredVisit();
    void chaseRoom_data();
    void chaseRoom();
    void watchers_data();
    void watchers();
};

void TestVisits::manualRefusals()
{
    {
        // The inner scope ends this rig and its controller before Scene builds the next one.
        ControllerRig rig;
        MewlinController& c = rig.start();
        rig.ready();
        // Only the main cat exists at this point, so there is nobody to visit.
        c.menus().perform(PetCommand::Visit{}, {});
        QCOMPARE(c.records().settings()->feedback(), QStringLiteral("先添加一只伙伴。"));
        QVERIFY(!c.visits().pendingVisit());
    }
    Scene scene;
    MewlinController& c = scene.c();
    // The main cat's partners are all on the other display.
    c.menus().perform(PetCommand::Visit{}, {});
    QCOMPARE(feedback(c), QStringLiteral("同一显示器上暂时没有空闲的伙伴。"));
    // Asleep: busy.
    scene.companion(scene.a.id)->cat().actions()->toggleSleep();
    // The second argument marks the visit as asked for by the user, so the refusal is explained.
    // An automatic one is refused silently, as returnDelay() shows.
    c.visits().startVisit(scene.a.id, true);
    QCOMPARE(feedback(c), QStringLiteral("猫咪现在有点忙，等它闲下来再找伙伴。"));
    QVERIFY(!c.visits().pendingVisit());
}

// dx and dy shift the guest from its agreed spot before it reports its arrival. `change` names
// what happens to one of the cats meanwhile, and an empty `change` leaves both as they were.
void TestVisits::arrival_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<QString>("feedback");
    QTest::addColumn<int>("stops"); // the guest's and the host's stops on arrival
    QTest::newRow("at the spot") << "" << 0.0 << 0.0 << true << "" << 0;
    // An offset of 30 straight down is still close enough to play, while 50 sideways in the next
    // row counts as a blocked way.
    QTest::newRow("30 below") << "" << 0.0 << -30.0 << true << "" << 0;
    QTest::newRow("50 across") << "" << 50.0 << 0.0 << false << kBlocked << 0;
    // A host busy with its own gesture ends the visit without a message, and only one stop is sent
    // in total.
    QTest::newRow("host in an idle gesture") << "hostBusy" << 0.0 << 0.0 << false << "" << 1;
    QTest::newRow("host on another display") << "hostAway" << 0.0 << 0.0 << false << "" << 2;
    // -1 skips the stop count: the removed companion can't be looked up any more, and stops()
    // would read through it.
    QTest::newRow("host removed") << "hostRemoved" << 0.0 << 0.0 << false << "" << -1;
    QTest::newRow("guest removed") << "guestRemoved" << 0.0 << 0.0 << false << "" << -1;
}

void TestVisits::arrival()
{
    QFETCH(QString, change);
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(bool, plays);
    QFETCH(QString, feedback);
    QFETCH(int, stops);
    Scene scene;
    MewlinController& c = scene.c();
    c.visits().startVisit(scene.a.id, true);
    const auto visit = c.visits().pendingVisit();
    QVERIFY(visit);
    QCOMPARE(visit->guest, scene.a.id);
    QCOMPARE(visit->host, scene.b.id);
    // The :: reaches the helper function, because the fetched column `feedback` hides it inside
    // this test.
    QCOMPARE(::feedback(c), QStringLiteral("阿花 正去找 小黑。"));
    // The walk is handed to the guest's page as a single "meet" message.
    const QList<QJsonValue> meets = webOf(scene.companion(scene.a.id))->payloads(QStringLiteral("meet"));
    QCOMPARE(meets.size(), 1);
    // The guest ends on its own side of the host, in front of nobody.
    QVERIFY(visit->destination.x < 600 + 200);

    // The guest's walk ends off the spot by (dx, dy).
    DeskCompanion* guest = scene.companion(scene.a.id);
    // The walk is ended by hand, so the guest stands exactly where the row puts it and not where
    // an animation would have left it.
    guest->cat().company()->stopWalking();
    scene.place(scene.a.id, {visit->destination.x + dx, visit->destination.y + dy});
    // Counted after stopWalking(), so a stop sent by that call isn't mistaken for one caused by
    // the arrival.
    const qsizetype stopsBefore = scene.stops(scene.a.id) + scene.stops(scene.b.id);
    if (change == u"hostBusy")
        c.routine().setIdleActionUntil(scene.b.id, scene.rig.clock.uptime() + 30);
    else if (change == u"hostAway")
        scene.place(scene.b.id, {1000 + 1920, 300});
    else if (change == u"hostRemoved")
        c.roster().removeCompanion(scene.b.id);
    else if (change == u"guestRemoved")
        c.roster().removeCompanion(scene.a.id);
    // Removing either cat cancels the visit and clears its message right away. The completeVisit()
    // below then finds nothing pending and must not start a greeting.
    if (change.endsWith(u"Removed")) {
        QVERIFY(!c.visits().pendingVisit());
        QCOMPARE(::feedback(c), QString());
    }
    // Kept for the busy host, whose case must leave the time of the next visit untouched.
    const double before = c.visits().nextVisit();
    c.visits().completeVisit(scene.a.id);

    QVERIFY(!c.visits().pendingVisit());
    QCOMPARE(bool(c.visits().greeting()), plays);
    // A pair that plays must show some message, whose wording isn't fixed here. A dropped visit
    // shows exactly the row's text, which may be none.
    QCOMPARE(::feedback(c).isEmpty(), feedback.isEmpty() && !plays);
    if (!plays)
        QCOMPARE(::feedback(c), feedback);
    if (feedback == kBlocked) {
        // A blocked way is tried again soon. The clock hasn't moved since the arrival, so the
        // difference is the full delay of 2 to 4 s.
        const double retry = c.visits().nextVisit() - scene.rig.clock.uptime();
        QVERIFY(retry >= 2 && retry <= 4);
    } else if (change == u"hostBusy") {
        QCOMPARE(c.visits().nextVisit(), before);
    }
    if (stops >= 0)
        QCOMPARE(scene.stops(scene.a.id) + scene.stops(scene.b.id) - stopsBefore, stops);
    if (plays) {
        QCOMPARE(c.visits().greeting()->encounter.guest, scene.a.id);
        // The host counts as visiting too, not just the guest that walked.
        QVERIFY(c.visits().isVisiting(scene.b.id));
    }
}

// A pair that has just parted doesn't meet again by itself for 12.5 s. A visit the user asks for
// ignores that wait.
void TestVisits::returnDelay_data()
{
    QTest::addColumn<double>("since");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("starts");
    QTest::newRow("automatic within 12.5 s") << 10.0 << false << false;
    QTest::newRow("manual within 12.5 s") << 10.0 << true << true;
    QTest::newRow("automatic after 12.5 s") << 13.0 << false << true;
}

void TestVisits::returnDelay()
{
    QFETCH(double, since);
    QFETCH(bool, manual);
    QFETCH(bool, starts);
    Scene scene;
    MewlinController& c = scene.c();
    // Moves the present second back by `since` and then by the fixed offset used for stored times.
    // With `since` at 10, the pair last met 10 s ago.
    const double last = scene.rig.clock.now().toMSecsSinceEpoch() / 1000.0 - since - 978307200.0;
    // The stored form is one flat array in which a pair of ids is followed by its record. The ids
    // are written in upper case without braces.
    const QJsonArray stored{QJsonArray{scene.a.id.toString(QUuid::WithoutBraces).toUpper(),
                                       scene.b.id.toString(QUuid::WithoutBraces).toUpper()},
                            QJsonObject{{"last", last}, {"rounds", 0}}};
    scene.rig.storeJson(QStringLiteral("deskCatCompanyHistory"), QJsonDocument(stored).toJson());
    // The controller is already running when the record is stored, so it has to be told to read
    // it.
    c.visits().readRecords();
    // Without this check, a record that failed to load would leave no history, and the rows that
    // expect a visit would pass for the wrong reason.
    QCOMPARE(c.visits().companyHistory().size(), 1);
    c.visits().startVisit(scene.a.id, manual);
    QCOMPARE(bool(c.visits().pendingVisit()), starts);
    if (!starts)
        QCOMPARE(feedback(c), QString());
}

void TestVisits::companyHistory()
{
    Scene scene;
    MewlinController& c = scene.c();
    c.visits().startVisit(scene.a.id, true);
    const auto visit = c.visits().pendingVisit();
    QVERIFY(visit);
    // Puts the guest exactly on its spot, so the arrival is sure to lead to a greeting.
    scene.companion(scene.a.id)->cat().company()->stopWalking();
    scene.place(scene.a.id, visit->destination);
    c.visits().completeVisit(scene.a.id);
    QVERIFY(c.visits().greeting());
    // Stages run until the pair parts; at most two play rounds, one pause and the parting.
    int stages = 0;
    // The limit of 5 keeps a greeting that never ends from hanging the test. It lies one above the
    // longest valid run, so reaching it fails the checks below.
    while (c.visits().greeting() && stages < 5) {
        const CatVisits::Stage& stage = *c.visits().greeting();
        QVERIFY(stage.motion);
        // The newest play message on the guest's page must carry the token of the current stage,
        // which shows that each stage sent its own motion.
        QCOMPARE(webOf(scene.companion(scene.a.id))
                     ->payloads(QStringLiteral("playWithCat"))
                     .last()
                     .toObject()
                     .value("token")
                     .toInt(),
                 stage.motion->token);
        // The routine's tick moves a stage on once its time is up.
        scene.rig.clock.advance(stage.until - scene.rig.clock.uptime());
        c.routine().pollRoutine(scene.rig.clock.uptime(), Point{}, false);
        ++stages;
    }
    QVERIFY(!c.visits().greeting());
    // The longest run is round, pause, round and parting, which makes four stages.
    QVERIFY(stages >= 1 && stages <= 4);
    QCOMPARE(feedback(c), QString());
    // Reads the history back from the stored preferences and not from memory, so this also shows
    // that it was saved.
    const auto stored = DeskCompanyHistory::fromJson(
        QJsonDocument::fromJson(*scene.rig.prefs().data(QStringLiteral("deskCatCompanyHistory"))).array());
    QVERIFY(stored && stored->size() == 1);
    // The pair is a set, so it doesn't matter who was guest and who was host.
    QCOMPARE(stored->first().first, (QSet<QUuid>{scene.a.id, scene.b.id}));
    QVERIFY(stored->first().second.rounds <= 2);
    QCOMPARE(c.visits().lastCompany(scene.a.id)->first, scene.b.id);
    const double rest = c.visits().nextVisit() - scene.rig.clock.uptime();
    // After a real meeting the rest is longer than the 2 to 4 s retry after a blocked way.
    QVERIFY(rest > 4);
}

// A visit whose guest never arrives is cancelled by the routine's tick once it expires.
void TestVisits::expiredVisit()
{
    Scene scene;
    MewlinController& c = scene.c();
    c.visits().startVisit(scene.a.id, true);
    const auto visit = c.visits().pendingVisit();
    QVERIFY(visit);
    // Stops half a second short of the expiry, where a poll must still leave the visit pending.
    scene.rig.clock.advance(visit->expiresAt - scene.rig.clock.uptime() - 0.5);
    c.routine().pollRoutine(scene.rig.clock.uptime(), Point{}, false);
    QVERIFY(c.visits().pendingVisit());
    // Now the clock stands exactly at the expiry, which is enough to cancel: the limit itself
    // counts as expired.
    scene.rig.clock.advance(0.5);
    c.routine().pollRoutine(scene.rig.clock.uptime(), Point{}, false);
    QVERIFY(!c.visits().pendingVisit());
    QVERIFY(!c.visits().isVisiting(scene.a.id));
}

// A chase needs room for both cats to run one way; between two walls the pair spars instead.
void TestVisits::chaseRoom_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("left");
    QTest::addColumn<QString>("style");
    QTest::newRow("open floor") << 1920.0 << 600.0 << "chase";
    // The cats stand 128 apart in both rows, at 35 and 163 here, so only the width of the floor
    // decides the style.
    QTest::newRow("little room") << 490.0 << 35.0 << "spar";
}

void TestVisits::chaseRoom()
{
    QFETCH(double, width);
    QFETCH(double, left);
    QFETCH(QString, style);
    // With the cats 128 apart, the guest's spot beside the host falls on its own starting x, which
    // the loop checks to within 1 point.
    Scene scene(128, width, left);
    MewlinController& c = scene.c();
    // Visits until one is meant as a chase; the guest starts off its spot beside the host.
    for (int i = 0; i < 40; ++i) {
        scene.place(scene.a.id, {left, 700});
        c.visits().startVisit(scene.a.id, true);
        QVERIFY(c.visits().pendingVisit());
        QVERIFY(std::abs(c.visits().pendingVisit()->destination.x - left) < 1);
        // The style is chosen anew for each visit, so visits of another style are cancelled and
        // started again, up to 40 times.
        if (c.visits().pendingVisit()->style == DeskCompany::chase)
            break;
        c.visits().cancelVisit(scene.a.id);
    }
    QCOMPARE(c.visits().pendingVisit()->style, DeskCompany::chase);
    scene.companion(scene.a.id)->cat().company()->stopWalking();
    scene.place(scene.a.id, c.visits().pendingVisit()->destination);
    c.visits().completeVisit(scene.a.id);
    QVERIFY(c.visits().greeting());
    // The choice stays "play" in both rows. Only the style gives way: a visit meant as a chase
    // becomes a spar on arrival when the floor is too short.
    QCOMPARE(c.visits().greeting()->choice, DeskCompanyChoice::play);
    QCOMPARE(lastStyle(scene.companion(scene.a.id)), style);
    // Both pages must get the same style, or the two cats would act out different games.
    QCOMPARE(lastStyle(scene.companion(scene.b.id)), style);
}

// A third cat free on the same display watches a playing pair within 290 pt of their middle.
void TestVisits::watchers_data()
{
    // The distance is taken from the centre of the third cat to the point midway between the
    // centres of the pair.
    QTest::addColumn<double>("away");
    QTest::addColumn<bool>("watches");
    QTest::newRow("280 pt") << 280.0 << true;
    QTest::newRow("300 pt") << 300.0 << false;
}

void TestVisits::watchers()
{
    QFETCH(double, away);
    QFETCH(bool, watches);
    Scene scene(200, 1920, 600, true);
    MewlinController& c = scene.c();
    c.visits().startVisit(scene.a.id, true);
    const auto visit = c.visits().pendingVisit();
    // The third cat is on the same display and could have been the host, so the test makes sure
    // the visit goes to `b` and `w` is left free to watch.
    QVERIFY(visit && visit->host == scene.b.id);
    scene.companion(scene.a.id)->cat().company()->stopWalking();
    scene.place(scene.a.id, visit->destination);
    // Measured after the guest has reached its spot, since the middle of the pair depends on where
    // it ends up.
    const Point g = scene.companion(scene.a.id)->panel()->frame().center();
    const Point h = scene.companion(scene.b.id)->panel()->frame().center();
    // Panels are placed by their lower left corner, so half the size is taken off to put the
    // centre at the wanted distance.
    const Size size = scene.companion(scene.w.id)->panel()->frame().size;
    // Straight above the pair's middle, off their ground.
    scene.place(scene.w.id, {(g.x + h.x) / 2 - size.width / 2, (g.y + h.y) / 2 + away - size.height / 2});
    // The third cat has to be in place before this call, because watchers are picked when the pair
    // starts to play.
    c.visits().completeVisit(scene.a.id);
    QVERIFY(c.visits().greeting());
    QCOMPARE(c.visits().greeting()->choice, DeskCompanyChoice::play);
    const QList<QJsonValue> watch = webOf(scene.companion(scene.w.id))->payloads(QStringLiteral("watchCats"));
    // A cat in range is told exactly once, and one out of range isn't told at all.
    QCOMPARE(watch.size(), watches ? 1 : 0);
}

QTEST_MAIN(TestVisits)
#include "tst_visits.moc"
