#include "support/Fakes.h"

#include "pet/model/records/DeskCatGesture.h"
#include "pet/model/records/DeskCatRecords.h"
#include "platform/Random.h"
#include "settings/model/DeskIdleSleep.h"
#include "society/IdleRoutine.h"

#include <QLoggingCategory>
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

// The cats around the routine: every switch on, the main cat free, the user long idle.
struct Cats {
    explicit Cats(int hour = 12)
    {
        clock.wallTime = QDateTime(QDate(2026, 3, 2), QTime(hour, 0));
        IdleRoutine::Desk desk;
        desk.clock = &clock;
        desk.random = &random;
        desk.mainCatFree = [](CatHolds) { return true; };
        desk.advanceVisits = [this](double) { log << "advance"; };
        desk.automaticNapEndsAt = [this] { return napEnds; };
        desk.wakeMainCat = [this] { log << "wake"; };
        desk.napMainCat = [this] { log << "nap"; };
        desk.plannerBusy = [this](CatHolds) { return plannerBusy; };
        desk.systemIdle = [] { return 100.0; };
        desk.menuOpen = [this] { return menuOpen; };
        desk.keyboardPrivacy = [this] { return privacy; };
        desk.idleSleep = [] { return DeskIdleSleep::thirtySeconds; };
        desk.hasCompanions = [] { return true; };
        desk.automaticWalks = [] { return true; };
        desk.automaticVisits = [this] { return visitsOn; };
        desk.startAutomaticVisit = [this](double) { log << "visit"; };
        desk.startLocalWalk = [this] { log << "walk"; };
        desk.cats = [] {
            DeskCatProfile main;
            main.id = mainId;
            return QList<DeskCatProfile>{main};
        };
        desk.personality = [this](const DeskCatProfile&) {
            return std::optional(std::pair(activity, QList<DeskRoutine::Gesture>()));
        };
        desk.startGesture = [this](const QUuid&, DeskRoutine::Gesture gesture,
                                   IdleRoutine::GestureDone done) {
            started << gesture;
            pending = std::move(done);
        };
        routine = std::make_unique<IdleRoutine>(std::move(desk));
    }
    void tick(Point mouse = {}, bool pointerBusy = false)
    {
        routine->pollRoutine(clock.uptime(), mouse, pointerBusy);
    }

    FakeClock clock;
    SystemRandom random{7};
    QStringList log;
    std::optional<double> napEnds;
    bool plannerBusy = false;
    bool menuOpen = false;
    bool privacy = false;
    bool visitsOn = true;
    double activity = 1;
    QList<DeskRoutine::Gesture> started;
    IdleRoutine::GestureDone pending;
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
    if (busy.startsWith(u"nap"))
        cats.napEnds = cats.clock.uptime();
    cats.plannerBusy = busy.endsWith(u"planner");
    cats.menuOpen = busy == u"menu";
    cats.privacy = busy == u"privacy";
    cats.visitsOn = busy != u"visits";
    cats.tick({}, busy == u"pointer");

    QCOMPARE(cats.log, log);
    // The first tick of the cat's gestures only schedules one 4 to 7 s ahead.
    const auto next = cats.routine->nextIdleAction(mainId);
    QCOMPARE(next.has_value(), gestures);
    QVERIFY(cats.started.isEmpty());
    if (gestures)
        QVERIFY(*next >= cats.clock.uptime() + 4 && *next <= cats.clock.uptime() + 7);
    if (cats.napEnds)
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
    QTest::newRow("a lively cat pauses half as long") << 3.0 << 2.0 << false << 3.0 << 4.0 << 5.5;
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

    Cats cats;
    cats.activity = activity;
    cats.tick();
    cats.clock.advance(8);
    cats.tick();
    QCOMPARE(cats.started.size(), 1);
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
        QCOMPARE(last->gesture, cats.started.first());
        QCOMPARE(last->longActivity, std::optional(cats.started.first()));
    }
    // Once the pause is over the next gesture starts.
    cats.clock.advance(next - start);
    cats.tick();
    QCOMPARE(cats.started.size(), 2);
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
    QCOMPARE(cats.started.size(), 2);
    QCOMPARE(logged, QStringList{QStringLiteral("debug " MEWLIN_APP_ID ".desktop: Desktop cat started daily "
                                                "activity: ") +
                                 rawValue(cats.started.last())});
}

QTEST_MAIN(TestIdleRoutine)
#include "tst_idleroutine.moc"
