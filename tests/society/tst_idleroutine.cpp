// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Fakes.h"

#include "pet/cat/CatNap.h"
#include "pet/cat/CatWalker.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/records/DeskCatGesture.h"
#include "pet/model/records/DeskCatRecords.h"
#include "pet/page/PetPage.h"
#include "platform/Random.h"
#include "settings/model/DeskIdleSleep.h"
#include "society/CatLookup.h"
#include "society/CatVisitPlan.h"
#include "society/IdleRoutine.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtTest>

// The once-a-second idle routine of the cats, on a desk of plain flags.
class TestIdleRoutine : public QObject {
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void reply_data();
    void reply();
    void gesturesAreDebugOutput();
};

namespace {

const QUuid& mainId = DeskCatProfile::primaryID;

// The main cat as the routine asks it: free unless a flag holds it, automatic walks due.
struct MainWalker final : CatWalker {
    bool isFree(CatHolds asked) const override
    {
        return !(asked.testFlag(CatHold::focus) && plannerBusy) &&
               !(asked.testFlag(CatHold::menuOpen) && menuOpen) &&
               !(asked.testFlag(CatHold::keyboardPrivacy) && privacy);
    }
    void wake() override {}
    const std::optional<Patrol>& patrol() const override { return walk; }
    int takeGeneration() override { return 0; }
    void startPatrol(const Patrol&) override {}
    void stopWalk(bool) override {}
    std::optional<int> playAction(const QString&) override { return std::nullopt; }
    void scheduleWalk(bool) override {}
    int beginWalk(const QString&, Point, const Rect&) override { return 0; }
    bool isAutomatic() const override { return true; }
    double nextWalk() const override { return 0; }
    bool isAwake() const override { return true; }
    bool pointerNearToy(Point) const override { return false; }
    void noteInteraction(double) override {}
    int idleSleepDelay() const override { return 30; }

    std::optional<Patrol> walk;
    bool plannerBusy = false;
    bool menuOpen = false;
    bool privacy = false;
};

// One cat as the routine asks it: always free; it naps once the delay has passed and logs it.
struct Company final : DeskCatCompany {
    explicit Company(QStringList& log, Random& random) : log(log), sleep({false, 0, 0}, &random) {}
    bool onScreen() const override { return true; }
    std::optional<ScreenInfo> screen() const override { return std::nullopt; }
    void walkTo(const QString&, Point, const Rect&) override {}
    void stopWalking() override {}
    void savePlace() override {}
    void joinWalk(const QJsonObject&, const Rect&) override {}
    void stopFollowWalk() override {}
    const CatNap& nap() const override { return sleep; }
    void wake() override
    {
        log << "wake";
        sleep.wake();
    }
    void napWhenIdle(double systemIdle, int delay, double at) override
    {
        if (delay > 0 && std::min(at, systemIdle) >= delay)
            log << "nap";
    }
    bool mayIdle(Idle) const override { return true; }
    bool mayBeWelcomed() const override { return true; }
    bool mayBeFed() const override { return false; }
    bool waitForCorner(std::function<void()>) override { return false; }
    bool readyForFood() override { return false; }
    bool stopToBeStroked(std::function<void()>) override { return false; }
    void putOffWalk() override {}
    bool takeNote() override { return false; }
    bool playsWithDeskToy() const override { return false; }
    std::optional<DeskCatBody> groundBody(bool) const override { return std::nullopt; }
    std::optional<Point> dragGroundOrigin() const override { return std::nullopt; }

    QStringList& log;
    CatNap sleep;
};

// The visits as the routine asks them: never under way.
struct Visits final : CatVisitPlan {
    bool isVisiting(const QUuid&) const override { return false; }
    bool visitUnderway() const override { return false; }
    bool automaticVisits() const override { return visitsOn; }
    double nextVisit() const override { return 0; }

    bool visitsOn = true;
};

// The cats as the routine asks them: the main cat and a second cat in the list, only the main cat with a
// stack; nobody follows.
struct Roster final : CatLookup {
    DeskCat* stack(const QUuid& id) const override { return id == mainId ? cat : nullptr; }
    bool hasCompanions() const override { return false; }
    QList<DeskCatProfile> cats() const override { return list; }
    bool isFollowing(const QUuid&) const override { return false; }

    DeskCat* cat = nullptr;
    QList<DeskCatProfile> list;
};

// The cats around the routine: every switch on, the main cat free, the user long idle. A second cat in
// the list has no stack yet.
struct Cats {
    explicit Cats(int hour = 12, double activity = 1)
    {
        clock.wallTime = QDateTime(QDate(2026, 3, 2), QTime(hour, 0));
        cat.createPanel({356, 272}, QStringLiteral("main"));
        cat.setCompany(&company);
        web()->holdAnswers = true;
        main.id = mainId;
        if (activity != 1)
            main.look.customization =
                DeskStringMap{{QStringLiteral("personality"), QStringLiteral("custom")},
                              {QStringLiteral("personalityActivity"), QString::number(activity)}};
        DeskCatProfile other;
        other.id = QUuid::createUuid();
        roster.cat = &cat;
        roster.list = {main, other};
        IdleRoutine::Desk desk;
        desk.services.clock = &clock;
        desk.services.random = &random;
        desk.cat = &cat;
        desk.mainCat = &walker;
        desk.visits = [this]() -> CatVisitPlan& { return visits; };
        desk.cats = &roster;
        input.idleSeconds = 100;
        desk.services.globalInput = &input;
        routine = std::make_unique<IdleRoutine>(std::move(desk));
        // What the routine tells the visits and the walks is logged.
        QObject::connect(routine.get(), &IdleRoutine::visitsDue, [this] { log << "advance"; });
        QObject::connect(routine.get(), &IdleRoutine::automaticVisitDue, [this] { log << "visit"; });
        QObject::connect(routine.get(), &IdleRoutine::shortWalkDue, [this] { log << "walk"; });
    }
    FakeWebView* web() const { return qobject_cast<FakeWebView*>(cat.page().view()); }
    void tick(Point mouse = {}, bool pointerBusy = false)
    {
        routine->pollRoutine(clock.uptime(), mouse, pointerBusy);
    }
    // The gestures the page was asked to play.
    QList<DeskRoutine::Gesture> started() const
    {
        QList<DeskRoutine::Gesture> gestures;
        static const QRegularExpression played(QStringLiteral("idleAction\\('(\\w+)'\\)"));
        for (const QString& script : std::as_const(web()->scripts))
            if (const auto match = played.match(script); match.hasMatch())
                gestures << *fromRaw<DeskRoutine::Gesture>(match.captured(1));
        return gestures;
    }
    // The page answers the latest gesture with its length.
    void pending(double seconds) { web()->heldAnswers.takeLast()(seconds); }

    FakeClock clock;
    SystemRandom random{7};
    QStringList log;
    MainWalker walker;
    Company company{log, random};
    Visits visits;
    Roster roster;
    FakeGlobalInput input;
    DeskCatProfile main;
    DeskCat cat{mainId, &clock, [](QObject* parent) { return new FakeWebView(parent); }};
    std::unique_ptr<IdleRoutine> routine;
};

} // namespace

void TestIdleRoutine::order_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("busy");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("gestures");

    const QStringList always{"advance"};
    QTest::newRow("all free by day") << 12 << "" << always + QStringList{"nap", "visit", "walk"} << true;
    // The woken cat is left alone a second; the visit needs no main cat.
    QTest::newRow("an automatic nap ends") << 12 << "nap" << always + QStringList{"wake", "visit"} << false;
    QTest::newRow("a nap ends during a focus session")
        << 12 << "nap planner" << always + QStringList{"wake"} << false;
    QTest::newRow("no walk at night") << 23 << "" << always + QStringList{"nap", "visit"} << true;
    QTest::newRow("a focus session") << 12 << "planner" << always << false;
    QTest::newRow("a menu open") << 12 << "menu" << always << false;
    QTest::newRow("keyboard privacy") << 12 << "privacy" << always + QStringList{"nap"} << false;
    QTest::newRow("the pointer busy") << 12 << "pointer" << always + QStringList{"nap"} << true;
    QTest::newRow("automatic visits off") << 12 << "visits" << always + QStringList{"nap", "walk"} << false;
}

// Stale visits and naps end first; each busy state stops the tick at its own step.
void TestIdleRoutine::order()
{
    QFETCH(int, hour);
    QFETCH(QString, busy);
    QFETCH(QStringList, log);
    QFETCH(bool, gestures);

    Cats cats(hour);
    if (busy.startsWith(u"nap")) {
        cats.company.sleep.begin(true, cats.clock.uptime());
        cats.company.sleep.fallAsleep(true);
    }
    cats.walker.plannerBusy = busy.endsWith(u"planner");
    cats.walker.menuOpen = busy == u"menu";
    cats.walker.privacy = busy == u"privacy";
    cats.visits.visitsOn = busy != u"visits";
    cats.tick({}, busy == u"pointer");

    QCOMPARE(cats.log, log);
    // The first tick of the cat's gestures only schedules one 4 to 7 s ahead.
    const auto next = cats.routine->nextIdleAction(mainId);
    QCOMPARE(next.has_value(), gestures);
    QVERIFY(cats.started().isEmpty());
    if (gestures)
        QVERIFY(*next >= cats.clock.uptime() + 4 && *next <= cats.clock.uptime() + 7);
    if (busy.startsWith(u"nap"))
        QCOMPARE(cats.routine->idleActionEnd(mainId), cats.clock.uptime() + 1);
}

void TestIdleRoutine::reply_data()
{
    QTest::addColumn<double>("seconds"); // below 0: the page never answers
    QTest::addColumn<double>("activity");
    QTest::addColumn<bool>("interrupted");
    QTest::addColumn<double>("busyFor");  // after the start; below 0: free
    QTest::addColumn<double>("nextFrom"); // the next gesture, after the start
    QTest::addColumn<double>("nextUntil");

    QTest::newRow("a 3 s gesture") << 3.0 << 1.0 << false << 3.0 << 5.0 << 8.0;
    QTest::newRow("a lively cat pauses less") << 3.0 << 1.6 << false << 3.0 << 4.25 << 6.125;
    QTest::newRow("not played") << 0.0 << 1.0 << false << -1.0 << 2.0 << 2.0;
    QTest::newRow("not a number") << qQNaN() << 1.0 << false << -1.0 << 2.0 << 2.0;
    QTest::newRow("never answered") << -1.0 << 1.0 << false << 2.0 << 2.0 << 2.0;
    QTest::newRow("a late answer after a touch") << 3.0 << 1.0 << true << -1.0 << 5.0 << 5.0;
}

// The page's answer sets how long the cat is busy and when its next gesture comes; an answer to a request
// something else took over is dropped.
void TestIdleRoutine::reply()
{
    QFETCH(double, seconds);
    QFETCH(double, activity);
    QFETCH(bool, interrupted);
    QFETCH(double, busyFor);
    QFETCH(double, nextFrom);
    QFETCH(double, nextUntil);

    Cats cats(12, activity);
    cats.tick();
    cats.clock.advance(8);
    cats.tick();
    QCOMPARE(cats.started().size(), 1);
    const double start = cats.clock.uptime();
    QCOMPARE(cats.routine->idleActionEnd(mainId), start + 2);
    if (interrupted)
        cats.routine->deferRoutine(mainId);
    if (seconds >= 0 || std::isnan(seconds))
        cats.pending(seconds);

    QCOMPARE(cats.routine->idleActionEnd(mainId),
             busyFor < 0 ? std::nullopt : std::optional<double>(start + busyFor));
    const double next = *cats.routine->nextIdleAction(mainId);
    QVERIFY2(next >= start + nextFrom && next <= start + nextUntil,
             qPrintable(QString::number(next - start)));
    const auto last = cats.routine->lastIdleAction(mainId);
    QCOMPARE(last.has_value(), seconds > 0 && !interrupted);
    if (last) {
        // The first gesture is a long activity.
        QCOMPARE(last->gesture, cats.started().first());
        QCOMPARE(last->longActivity, std::optional(cats.started().first()));
    }
    // Once the pause is over the next gesture starts.
    cats.clock.advance(next - start);
    cats.tick();
    QCOMPARE(cats.started().size(), 2);
}

namespace {

QStringList logged;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    logged << QStringLiteral("%1 %2: %3")
                  .arg(type == QtDebugMsg ? "debug" : "other", QString::fromUtf8(context.category), message);
}

} // namespace

// A gesture is a routine event: debug output of the desktop's category, off unless a rule turns it on.
void TestIdleRoutine::gesturesAreDebugOutput()
{
    QLoggingCategory::setFilterRules(QString());
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    Cats cats;
    cats.tick();
    cats.clock.advance(8);
    cats.tick();
    cats.pending(3);
    const QStringList quiet = logged;

    QLoggingCategory::setFilterRules(QStringLiteral(MEWLIN_APP_ID ".desktop.debug=true"));
    cats.clock.advance(*cats.routine->nextIdleAction(mainId) - cats.clock.uptime());
    cats.tick();
    cats.pending(3);
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    QCOMPARE(quiet, QStringList());
    QCOMPARE(cats.started().size(), 2);
    QCOMPARE(logged, QStringList{QStringLiteral("debug " MEWLIN_APP_ID ".desktop: Desktop cat started daily "
                                                "activity: ") +
                                 rawValue(cats.started().last())});
}

QTEST_MAIN(TestIdleRoutine)
#include "tst_idleroutine.moc"
