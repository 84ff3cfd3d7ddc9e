// SPDX-License-Identifier: GPL-3.0-or-later
// Due reminders: the due pass over a plan, and the store's reconciliation on a real file with a clock
// and a timer the test drives: clock jumps, long waits, suspension, do-not-disturb, failed writes and a
// gate that holds a reminder back for a moment.
#include "planner/model/DeskPlan.h"
#include "planner/model/DeskPlanMessages.h"
#include "planner/model/DeskPlanRules.h"
#include "support/PlanRig.h"

#include <QtTest>

// Runs the due pass at chosen instants and checks which reminders are shown and which are only
// marked as taken. The first tests call DeskPlanRules::takeDue on a state built in memory. The
// later ones seed a PlanRig, start a pass with reconcile() and move time with run(), timer->fire()
// or a new wallTime, then read the timer, the state and what was delivered. Due times are offsets
// from one fixed instant, so each expected interval can be worked out by hand.
Q_DECLARE_METATYPE(DeskPlanState)
Q_DECLARE_METATYPE(DeskPlanGate)

namespace {

// UTC has no clock changes, so sums such as 3 * 86400 seconds are exactly three days.
const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());

// Positive values lie in the past and negative ones ahead: before(120) is 08:58:00 and before(-60)
// is 09:01:00.
DeskDate before(double seconds)
{
    return {DeskDate::fromDateTime(now).seconds - seconds};
}

// Writes n in hexadecimal, zero-padded to the twelve digits of the last group, so 0xa ends in
// 00000000000a. The ids then have a known order, which the row with equal times needs.
QUuid numbered(int n)
{
    return QUuid(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 16, QLatin1Char('0')));
}

// Without n the id is random, so notices with equal times would come in a random order. Pass n
// wherever the order of such a tie is checked.
DeskPlanItem item(const QString& title, const std::optional<DeskDate>& due, int n = 0)
{
    return DeskPlanItem(n ? numbered(n) : QUuid::createUuid(), title, QString(), due);
}

DeskCountdown countdown(const QString& title, const DeskDate& deadline)
{
    return DeskCountdown(QUuid::createUuid(), title, deadline);
}

// A schedule with pendingSince set has already raised its reminder; the rows below expect neither
// a new notice nor a wake-up from it.
DeskWaterSchedule water(const DeskDate& nextDue, const std::optional<DeskDate>& pendingSince = std::nullopt)
{
    return DeskWaterSchedule{30, nextDue, pendingSince};
}

DeskPlanState plan(const QList<DeskPlanItem>& items, const QList<DeskCountdown>& countdowns = {},
                   const std::optional<DeskWaterSchedule>& schedule = std::nullopt)
{
    return DeskPlanState(items, countdowns, false, schedule, std::nullopt, std::nullopt);
}

// What a pass left: "a:taken b:due c:taken water:pending".
QString summary(const DeskPlanState& state)
{
    // To-dos come first, then countdowns, then water, each list in stored order. The text
    // therefore also shows that a pass sorts its notices without reordering the plan.
    QStringList parts;
    // Only the acknowledged flag is looked at, so a completed to-do that was never acknowledged
    // prints as ":due".
    for (const DeskPlanItem& i : state.items)
        parts.append(i.title + (i.acknowledged ? QStringLiteral(":taken") : QStringLiteral(":due")));
    for (const DeskCountdown& c : state.countdowns)
        parts.append(c.title + (c.acknowledged ? QStringLiteral(":taken") : QStringLiteral(":due")));
    if (state.water)
        parts.append(state.water->pendingSince ? QStringLiteral("water:pending")
                                               : QStringLiteral("water:waiting"));
    return parts.join(u' ');
}

QString titles(const QList<DeskPlanNotice>& notices)
{
    // Keeps the order of the notices, so comparing this text checks the sorting too; no notices
    // give an empty string.
    QStringList out;
    for (const DeskPlanNotice& notice : notices)
        out.append(notice.title);
    return out.join(u' ');
}

} // namespace

// QtTest calls each _data slot first and then runs the slot of the same name once per row. Every
// test builds its own state or rig, so none depends on what an earlier one left.
class TestPlanDue : public QObject {
    Q_OBJECT
private slots:
    void duePass_data();
    void duePass();
    void noticeFields();

    void wakeUps_data();
    void wakeUps();
    void clockJumpsForward();
    void clockJumpsBackward();
    void longWaitReArms();
    void unchangedPassDoesNotWrite();
    void failedWriteRetries();
    void unreadablePlanIsLeftAlone();

    void suspension();
    void quiet();

    void heldReminder_data();
    void heldReminder();
};

void TestPlanDue::duePass_data()
{
    QTest::addColumn<DeskPlanState>("state");
    QTest::addColumn<DeskPlanGate>("gate");
    QTest::addColumn<std::optional<bool>>("water");
    QTest::addColumn<QString>("notices");
    QTest::addColumn<QString>("after");

    // presentWater is the last parameter so that most rows can omit it, but it is streamed third
    // to match the column order. Left out, it is nullopt and the gate decides about water as well.
    const auto row = [](const char* name, const DeskPlanState& state, DeskPlanGate gate, const char* notices,
                        const char* after, std::optional<bool> presentWater = std::nullopt) {
        QTest::newRow(name) << state << gate << presentWater << QString::fromUtf8(notices)
                            << QString::fromUtf8(after);
    };
    using G = DeskPlanGate;
    // The window includes its end: 120 s late is still shown, 121 s late is not. Both end up
    // taken, so a missed reminder does not come back on the next pass.
    row("due now", plan({item("a", before(0))}), G::now, "a", "a:taken");
    row("120 s late", plan({item("a", before(120))}), G::now, "a", "a:taken");
    row("121 s late", plan({item("a", before(121))}), G::now, "", "a:taken");
    row("not yet", plan({item("a", before(-1))}), G::now, "", "a:due");
    row("without due date", plan({item("a", std::nullopt)}), G::now, "", "a:due");
    row("119 and 121 s late", plan({item("a", before(119)), item("b", before(121))}), G::now, "a",
        "a:taken b:taken");
    row("countdown", plan({}, {countdown("c", before(5)), countdown("d", before(-5))}), G::now, "c",
        "c:taken d:due");
    // "never" gives up on reminders at once, even those 0 or 1 s late, whereas "not now" below
    // leaves them due until the window has passed.
    row("never: taken silently", plan({item("a", before(1))}, {countdown("c", before(0))}, water(before(0))),
        G::never, "", "a:taken c:taken water:pending");
    row("not now: kept in the window", plan({item("a", before(120))}, {countdown("c", before(0))}), G::notNow,
        "", "a:due c:due");
    row("not now: taken after the window", plan({item("a", before(121))}, {countdown("c", before(200))}),
        G::notNow, "", "a:taken c:taken");
    row("water on time", plan({}, {}, water(before(0))), G::now, "一起喝口水？", "water:pending");
    row("water 121 s late", plan({}, {}, water(before(121))), G::now, "", "water:pending");
    row("water already pending", plan({}, {}, water(before(0), before(600))), G::now, "", "water:pending");
    row("water not yet", plan({}, {}, water(before(-1))), G::now, "", "water:waiting");
    // A to-do shown in the same pass takes the place of the water notice, yet the water schedule
    // still moves to pending.
    row("water beside a to-do", plan({item("a", before(3))}, {}, water(before(0))), G::now, "a",
        "a:taken water:pending");
    row("water refused, to-dos allowed", plan({item("a", before(3))}, {}, water(before(0))), G::now, "a",
        "a:taken water:pending", false);
    row("water alone, refused", plan({}, {}, water(before(0))), G::now, "", "water:pending", false);
    row("water allowed while to-dos wait", plan({}, {}, water(before(0))), G::notNow, "一起喝口水？",
        "water:pending", true);
    // Water is not held back as to-dos are: refused while exactly on time, it goes to pending at
    // once and its notice is lost.
    row("water follows the gate when not given", plan({}, {}, water(before(0))), G::notNow, "",
        "water:pending");

    // Sorted by time, then by the id's upper-case text, whatever the stored order.
    DeskPlanItem snoozed = item("snoozed", before(3000));
    // The snooze replaces the due time. Measured from 3000 s ago this would be far outside the
    // window; measured from 10 s ago it is shown, between "early" at 20 s and "late" at 1 s.
    snoozed.snoozedUntil = before(10);
    DeskPlanItem done = item("done", before(5));
    // Completed, so the pass neither shows nor acknowledges it although it fell due 5 s ago.
    done.completedAt = before(4);
    row("sorted by time", plan({item("late", before(1)), snoozed, done}, {countdown("early", before(20))}),
        G::now, "early snoozed late", "late:taken snoozed:taken done:due early:taken");
    row("equal times by id", plan({item("second", before(7), 0xb), item("first", before(7), 0xa)}), G::now,
        "first second", "second:taken first:taken");
}

void TestPlanDue::duePass()
{
    QFETCH(DeskPlanState, state);
    QFETCH(DeskPlanGate, gate);
    QFETCH(std::optional<bool>, water);

    // takeDue changes the state it is given, so the summary has to be read after this call.
    const QList<DeskPlanNotice> notices = DeskPlanRules::takeDue(state, now, gate, water);
    QTEST(titles(notices), "notices");
    QTEST(summary(state), "after");
}

void TestPlanDue::noticeFields()
{
    DeskPlanItem linked = item("a", before(10), 1);
    linked.link = QStringLiteral("https://example.com/x");
    DeskPlanState state = plan({linked}, {}, water(before(0)));
    DeskPlanState waterOnly = plan({}, {}, water(before(30)));

    const QList<DeskPlanNotice> notices = DeskPlanRules::takeDue(state, now, true);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices[0].id, numbered(1));
    QCOMPARE(notices[0].kind, DeskPlanNotice::Kind::item);
    QCOMPARE(notices[0].link, linked.link);
    QCOMPARE(notices[0].time, now.addSecs(-10));
    // The single notice went to the to-do, but water is pending all the same.
    QCOMPARE(state.water->pendingSince, std::optional(before(0)));

    const QList<DeskPlanNotice> drink = DeskPlanRules::takeDue(waterOnly, now, true);
    QCOMPARE(drink.size(), 1);
    QCOMPARE(drink[0].kind, DeskPlanNotice::Kind::water);
    QCOMPARE(drink[0].time, now.addSecs(-30));
    QVERIFY(!drink[0].id.isNull());
    // The 30 s delay tells two instants apart: pendingSince holds the moment water fell due, not
    // the moment of the pass.
    QCOMPARE(waterOnly.water->pendingSince, std::optional(before(30)));
}

// The timer after a pass: the earliest due moment measured on the clock, 0.05 s at least, a day at most.
void TestPlanDue::wakeUps_data()
{
    QTest::addColumn<DeskPlanState>("state");
    QTest::addColumn<double>("passAt");
    QTest::addColumn<double>("seconds");

    // Stands for "no timer armed" and matches the value_or(-1) in wakeUps().
    const double none = -1;
    DeskPlanItem snoozed = item("a", before(-7200));
    // The due time is two hours off and the snooze ends in 600 s; the timer has to follow the
    // snooze.
    snoozed.snoozedUntil = before(-600);
    DeskCountdown ended = countdown("c", before(-60));
    // Its deadline is still 60 s ahead, so only the acknowledged flag keeps it from arming the
    // timer.
    ended.acknowledged = true;
    QTest::newRow("nothing scheduled") << plan({item("a", std::nullopt)}) << 0.0 << none;
    QTest::newRow("to-do in 90 s") << plan({item("a", before(-90))}) << 0.0 << 90.0;
    QTest::newRow("snoozed to-do") << plan({snoozed}) << 0.0 << 600.0;
    QTest::newRow("acknowledged countdown") << plan({}, {ended}) << 0.0 << none;
    QTest::newRow("countdown three days ahead")
        << plan({}, {countdown("c", before(-3 * 86400))}) << 0.0 << 86400.0;
    QTest::newRow("water in 30 min") << plan({}, {}, water(before(-1800))) << 0.0 << 1800.0;
    QTest::newRow("pending water") << plan({}, {}, water(before(-1800), before(60))) << 0.0 << none;
    QTest::newRow("earliest of all") << plan({item("a", before(-90))}, {countdown("c", before(-30))},
                                             water(before(-60)))
                                     << 0.0 << 30.0;
    // A pass for an earlier instant: the reminder is not due then, and has passed on the clock.
    QTest::newRow("just passed") << plan({item("a", before(5))}) << -10.0 << 0.05;
}

void TestPlanDue::wakeUps()
{
    QFETCH(DeskPlanState, state);
    QFETCH(double, passAt);
    QFETCH(double, seconds);

    PlanRig rig(now);
    rig.seed(state);
    // The argument sets the instant for the due check only; the wait is still measured from the
    // rig's clock.
    rig.plan->reconcile(now.addMSecs(qint64(passAt * 1000)));
    QCOMPARE(rig.timer->seconds.value_or(-1), seconds);
    // The tolerance is a tenth of the wait, capped at half a second: 0.005 s for a wait of 0.05 s,
    // 0.5 s for 90 s.
    if (seconds > 0)
        QCOMPARE(rig.timer->tolerance, std::min(0.5, seconds / 10));
    QCOMPARE(rig.delivered(), QString());
}

void TestPlanDue::clockJumpsForward()
{
    PlanRig rig(now);
    rig.seed(plan({item("a", before(-60)), item("b", before(-600))}));
    rig.plan->reconcile();
    QCOMPARE(rig.timer->seconds, std::optional(60.0));

    // The clock jumps 5 minutes past the first reminder before the timer fires.
    rig.clock.wallTime = now.addSecs(360);
    rig.timer->fire();
    // At 09:06:00 "a" is 300 s late, beyond the 120 s window, so it is taken without being shown.
    QCOMPARE(rig.delivered(), QString());
    QCOMPARE(summary(rig.plan->state()), QStringLiteral("a:taken b:due"));
    // "b" is due at 600 s and the clock stands at 360 s.
    QCOMPARE(rig.timer->seconds, std::optional(240.0));

    rig.run(240);
    QCOMPARE(rig.delivered(), QStringLiteral("b"));
    QVERIFY(!rig.timer->seconds);
}

void TestPlanDue::clockJumpsBackward()
{
    PlanRig rig(now);
    rig.seed(plan({item("a", before(-60)), item("b", before(-7200))}));
    rig.plan->reconcile();
    rig.run(60);
    QCOMPARE(rig.delivered(), QStringLiteral("a"));

    // The clock is set back an hour: the taken reminder stays taken, the timer follows the clock.
    rig.clock.wallTime = now.addSecs(-3600);
    rig.plan->reconcile();
    // "b" is due at 11:00 and the clock now reads 08:00, so the wait grows to three hours.
    QCOMPARE(rig.timer->seconds, std::optional(10800.0));
    rig.run(10800);
    // The clock passes 09:01 a second time on the way, and "a" must not be delivered again.
    QCOMPARE(rig.delivered(), QStringLiteral("a | b"));
}

void TestPlanDue::longWaitReArms()
{
    PlanRig rig(now);
    rig.seed(plan({}, {countdown("c", before(-3 * 86400 - 30))}));
    rig.plan->reconcile();
    QList<double> intervals;
    // Ends once "c" is taken and nothing is left to arm. The wait of 259230 s is served as three
    // full days and the remaining 30 s.
    while (rig.timer->seconds) {
        intervals.append(*rig.timer->seconds);
        rig.run(*rig.timer->seconds);
    }
    QCOMPARE(intervals, (QList<double>{86400, 86400, 86400, 30}));
    QCOMPARE(rig.delivered(), QStringLiteral("c"));
}

void TestPlanDue::unchangedPassDoesNotWrite()
{
    PlanRig rig(now);
    DeskPlanItem taken = item("taken", before(500));
    taken.acknowledged = true;
    rig.seed(plan({taken, item("ahead", before(-600))}, {}, water(before(100), before(100))));
    const auto stamp = rig.fileStamp();
    // Makes sure seeding left a real file behind; otherwise equal stamps would prove nothing.
    QVERIFY(stamp.first != 0);

    // Three minutes pass in total, short of the 600 s at which "ahead" falls due, so no pass has
    // anything to change.
    for (int i = 0; i < 3; ++i) {
        rig.run(60);
        rig.plan->reconcile();
    }
    rig.plan->suspend(true);
    rig.plan->suspend(false);
    QCOMPARE(rig.fileStamp(), stamp);
    QCOMPARE(rig.writes, 0);

    rig.run(600); // now something is taken, and written
    QCOMPARE(rig.writes, 1);
    QVERIFY(rig.fileStamp() != stamp);
}

void TestPlanDue::failedWriteRetries()
{
    PlanRig rig(now);
    rig.seed(plan({item("a", before(0))}));
    const DeskPlanState stored = rig.plan->state();
    bool full = true;
    // The hook reads full by reference on each write, so the test can fill and free the disk
    // without installing another hook.
    rig.plan->setWriteBytes([&full](int fd, const char* data, qint64 size) -> qint64 {
        if (full) {
            errno = ENOSPC;
            return -1;
        }
        return DeskPlanFiles::systemWrite(fd, data, size);
    });

    rig.plan->reconcile();
    QCOMPARE(rig.delivered(), QString());
    // Nothing is shown and the state is as before: a reminder counts as taken only once that has
    // been saved. Otherwise a restart could show it twice.
    QCOMPARE(rig.plan->state(), stored);
    QCOMPARE(rig.plan->error(), std::optional(DeskPlanMessages::save));
    QCOMPARE(rig.timer->seconds, std::optional(15.0));

    full = false;
    // The retry comes when "a" is 15 s late, still inside the window, so it is shown and the error
    // is cleared.
    rig.run(15);
    QCOMPARE(rig.delivered(), QStringLiteral("a"));
    QCOMPARE(rig.plan->error(), std::nullopt);

    // Failing past the window: the retry takes it silently.
    rig.plan->snooze(rig.plan->state().items[0].id);
    full = true;
    // 600 s reach the end of the snooze, and eight failing retries of 15 s use up the 120 s
    // window. The next retry finds "a" 135 s late and takes it silently.
    rig.run(600 + 8 * 15);
    full = false;
    rig.run(15);
    QCOMPARE(rig.delivered(), QStringLiteral("a"));
    QCOMPARE(summary(rig.plan->state()), QStringLiteral("a:taken"));
}

void TestPlanDue::unreadablePlanIsLeftAlone()
{
    PlanRig rig(now);
    rig.seed(plan({item("a", before(0))}));
    {
        QFile file(rig.file());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{\"items\":");
    }
    // The inner block has closed the file by now, so the cut-off JSON is on disk before the store
    // reads it again.
    rig.reopen();
    rig.plan->reconcile();
    rig.plan->toggleQuiet();
    rig.plan->suspend(true);
    QVERIFY(!rig.timer->seconds);
    QCOMPARE(rig.delivered(), QString());
    QFile file(rig.file());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Byte for byte what was put there: neither the pass nor the two switches wrote over a plan
    // that could not be read.
    QCOMPARE(file.readAll(), QByteArray("{\"items\":"));
}

void TestPlanDue::suspension()
{
    PlanRig rig(now);
    rig.seed(plan({item("night", before(-3600)), item("dawn", before(-8 * 3600 + 30)),
                   item("morning", before(-8 * 3600 - 60))},
                  {}, water(before(-7200))));
    rig.plan->reconcile();
    rig.plan->suspend(true);
    QVERIFY(rig.plan->suspended());
    // Asleep, the timer does not fire; the clock is eight hours on when the machine wakes.
    rig.clock.wallTime = now.addSecs(8 * 3600);
    rig.plan->suspend(false);
    QVERIFY(!rig.plan->suspended());
    QCOMPARE(rig.delivered(), QString());
    // "dawn" fell due 30 s before waking, well inside the window, and is still taken silently.
    // Waking shows nothing that came due during sleep.
    QCOMPARE(summary(rig.plan->state()), QStringLiteral("night:taken dawn:taken morning:due water:pending"));
    rig.run(60);
    QCOMPARE(rig.delivered(), QStringLiteral("morning"));
}

void TestPlanDue::quiet()
{
    PlanRig rig(now);
    int quietChanges = 0;
    QObject::connect(rig.plan.get(), &DeskPlan::quietChanged, rig.plan.get(), [&] { ++quietChanges; });
    rig.seed(plan({item("before", before(30)), item("during", before(-60))}, {countdown("c", before(-90))},
                  water(before(-120))));

    // Switching on takes silently what is due already.
    rig.plan->toggleQuiet();
    QVERIFY(rig.plan->state().quiet);
    QCOMPARE(quietChanges, 1);
    // "before" is only 30 s late and would otherwise have been shown; the switch itself runs a
    // pass that takes it.
    QCOMPARE(summary(rig.plan->state()), QStringLiteral("before:taken during:due c:due water:waiting"));
    rig.run(300);
    QCOMPARE(rig.delivered(), QString());
    QCOMPARE(summary(rig.plan->state()), QStringLiteral("before:taken during:taken c:taken water:pending"));

    // Switching off delivers nothing of it, also later.
    rig.plan->toggleQuiet();
    QVERIFY(!rig.plan->state().quiet);
    QCOMPARE(quietChanges, 2);
    rig.run(3600);
    QCOMPARE(rig.delivered(), QString());

    // A failed write leaves the switch and calls nothing.
    rig.plan->setWriteBytes([](int, const char*, qint64) -> qint64 { return -1; });
    rig.plan->toggleQuiet();
    QVERIFY(!rig.plan->state().quiet);
    // Still two: the signal follows a saved change, not the attempt.
    QCOMPARE(quietChanges, 2);
    QCOMPARE(rig.plan->error(), std::optional(DeskPlanMessages::save));
}

// A reminder that falls due while the gate says "not now" (a menu is open) is shown when it opens within
// the window, and taken silently after it or when the gate says never.
void TestPlanDue::heldReminder_data()
{
    QTest::addColumn<DeskPlanGate>("whileDue");
    QTest::addColumn<double>("heldFor");
    QTest::addColumn<QString>("delivered");

    // "a" falls due 60 s in and the gate is held from then on. 30 and 110 s stay below the 120 s
    // window, 180 s do not. "b" comes an hour in and shows that delivery works again in every row.
    QTest::newRow("menu closes after 30 s") << DeskPlanGate::notNow << 30.0 << "a | b";
    QTest::newRow("menu closes after 110 s") << DeskPlanGate::notNow << 110.0 << "a | b";
    QTest::newRow("menu open for 3 min") << DeskPlanGate::notNow << 180.0 << "b";
    QTest::newRow("focus that may not be interrupted") << DeskPlanGate::never << 30.0 << "b";
}

void TestPlanDue::heldReminder()
{
    QFETCH(DeskPlanGate, whileDue);
    QFETCH(double, heldFor);

    PlanRig rig(now);
    rig.seed(plan({item("a", before(-60)), item("b", before(-3600))}));
    rig.plan->reconcile();
    // Stops one second before "a" is due, so the gate is already changed when its pass runs.
    rig.run(59);
    rig.gate = whileDue;
    rig.run(1 + heldFor);
    QCOMPARE(rig.delivered(), QString());
    rig.gate = DeskPlanGate::now;
    // Nothing but the plan's own timer brings "a" back. After 110 s of holding, only 10 s of the
    // window are left for that.
    rig.run(3600);
    QTEST(rig.delivered(), "delivered");
    // Shown late, it still names the time it fell due.
    QCOMPARE(rig.passes.first().first().time,
             rig.passes.first().first().title == u"a" ? now.addSecs(60) : now.addSecs(3600));
}

// Sets up a QCoreApplication only; nothing here opens a window.
QTEST_GUILESS_MAIN(TestPlanDue)
#include "tst_plandue.moc"
