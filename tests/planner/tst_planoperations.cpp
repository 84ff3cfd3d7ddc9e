// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's operations on a real file, in Berlin time: validation and its messages, what each operation
// changes, the repeat time of edited to-dos, repeats across daylight-saving changes, and failed writes.
#include "planner/model/DeskPlan.h"
#include "planner/model/DeskPlanMessages.h"
#include "support/PlanRig.h"

#include <QtTest>

#include <ctime>

using Operation = std::function<bool(DeskPlan&)>;
// Lets a test table carry the call under test as a column value, so a single test body can run
// many different operations.
Q_DECLARE_METATYPE(Operation)

namespace {

const QTimeZone berlin("Europe/Berlin");

// A Berlin wall-clock time in 2026. The offset to UTC follows the date, one hour in winter and two
// in summer.
QDateTime local(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), berlin);
}

DeskDate date(int month, int day, int hour, int minute)
{
    return DeskDate::fromDateTime(local(month, day, hour, minute));
}

// Fixed ids let the rows name the seeded records: numbered(1) is the open to-do, numbered(4) the
// countdown.
QUuid numbered(int n)
{
    return QUuid(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 16, QLatin1Char('0')));
}

// The plan every row starts from, at 09:00 on 2 March: an open to-do (1) due at 10:00, a completed one
// (2), a parked thought (3), a countdown (4); water as the row asks.
DeskPlanState seedPlan(const QString& water)
{
    DeskPlanItem open(numbered(1), QStringLiteral("写周报"), QString(), date(3, 2, 10, 0));
    DeskPlanItem done(numbered(2), QStringLiteral("寄快递"), QString(), date(3, 1, 8, 0));
    done.completedAt = date(3, 1, 8, 30);
    // The reminder counts as taken, so that reopening this to-do can show whether that mark
    // survives.
    done.acknowledged = true;
    DeskPlanItem thought(numbered(3), QStringLiteral("想法"), QString());
    thought.parkedDuringFocus = true;
    DeskPlanState state({open, done, thought},
                        {DeskCountdown(numbered(4), QStringLiteral("面包"), date(3, 2, 12, 0))}, false,
                        std::nullopt, std::nullopt, std::nullopt);
    // "waiting" has its next invitation ahead at 09:20; "pending" has had one open since 08:50,
    // ten minutes before the rows' clock. Any other text leaves the plan without a water schedule.
    if (water == u"waiting")
        state.water = DeskWaterSchedule{30, date(3, 2, 9, 20), std::nullopt};
    else if (water == u"pending")
        state.water = DeskWaterSchedule{30, date(3, 2, 8, 50), date(3, 2, 8, 50)};
    return state;
}

// Shows neither year nor seconds, so a difference in those alone is not seen in the described
// lines. An unset date gives an empty string.
QString when(const std::optional<DeskDate>& d)
{
    return d ? d->toDateTime().toTimeZone(berlin).toString(QStringLiteral("MM-dd HH:mm")) : QString();
}

// One line per record: "写周报 due=03-02 10:00 every=1d at=08:00 taken".
QStringList describe(const DeskPlanState& state)
{
    QStringList lines;
    for (const DeskPlanItem& i : state.items) {
        QString line = i.title;
        if (!i.link.isEmpty())
            line += QStringLiteral(" link=") + i.link;
        if (i.due)
            line += QStringLiteral(" due=") + when(i.due);
        if (i.repeatDays)
            line += QStringLiteral(" every=%1d").arg(*i.repeatDays);
        // Either half is enough to print the time, with -1 for the missing one: hour 18 without a
        // minute reads "at=18:-1". A half-set repeat time thus stands out instead of looking like
        // a valid one.
        if (i.repeatHour || i.repeatMinute)
            line += QStringLiteral(" at=%1:%2")
                        .arg(i.repeatHour.value_or(-1), 2, 10, QLatin1Char('0'))
                        .arg(i.repeatMinute.value_or(-1), 2, 10, QLatin1Char('0'));
        if (i.snoozedUntil)
            line += QStringLiteral(" snoozed=") + when(i.snoozedUntil);
        if (i.completedAt)
            line += QStringLiteral(" done=") + when(i.completedAt);
        if (i.acknowledged)
            line += QStringLiteral(" taken");
        // The flag has three states, and a stored false is spelled out. This lets the promotion
        // row tell a cleared flag from one set to false.
        if (i.parkedDuringFocus)
            line += *i.parkedDuringFocus ? QStringLiteral(" thought") : QStringLiteral(" thought=false");
        lines.append(line);
    }
    for (const DeskCountdown& c : state.countdowns)
        lines.append(
            QStringLiteral("countdown %1 ends=%2%3")
                .arg(c.title, when(c.deadline), c.acknowledged ? QStringLiteral(" taken") : QString()));
    // Tells only that an invitation is pending, not since when.
    if (state.water)
        lines.append(QStringLiteral("water %1 next=%2%3")
                         .arg(state.water->minutes)
                         .arg(when(state.water->nextDue),
                              state.water->pendingSince ? QStringLiteral(" pending") : QString()));
    if (state.lastWaterConfirmation)
        lines.append(QStringLiteral("drank=") + when(state.lastWaterConfirmation));
    if (state.quiet)
        lines.append(QStringLiteral("quiet"));
    if (state.interruptFocus)
        lines.append(QStringLiteral("interruptFocus=%1").arg(*state.interruptFocus ? "true" : "false"));
    return lines;
}

// What changed between two plans: the new and changed lines, then "gone: <line>" for lines that left.
QString changes(const DeskPlanState& before, const DeskPlanState& after)
{
    const QStringList was = describe(before);
    const QStringList is = describe(after);
    QStringList out;
    // Lines are compared as whole texts, so a changed record shows up twice: its new line here,
    // its old one as gone below. Position and number of copies are not compared, so a mere
    // reordering yields an empty string.
    for (const QString& line : is) {
        if (!was.contains(line))
            out.append(line);
    }
    for (const QString& line : was) {
        if (!is.contains(line))
            out.append(QStringLiteral("gone: ") + line);
    }
    return out.join(QStringLiteral("; "));
}

} // namespace

// The tests start a PlanRig at a fixed Berlin time, seed it with a state, run operations on its
// plan, and then look at the state, the error, the number of writes and the timer. The rows of
// operations serve twice, once with working writes and once with failing ones.
class TestPlanOperations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void refused_data();
    void refused();
    void operations_data();
    void operations();
    void failedWrite_data();
    void failedWrite();

    void repeatTime_data();
    void repeatTime();
    void completeRepeating_data();
    void completeRepeating();
    void snoozedFiresAgain();
    void itemAdded_data();
    void itemAdded();
};

// Runs before the other tests. The expected times are Berlin times, so the zone of the machine
// must not show through; tzset() makes the C library take up the changed variable, and the check
// confirms that the plan's rules see it.
void TestPlanOperations::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
    ::tzset();
    QCOMPARE(DeskPlanRules::currentZone().id(), QByteArray("Europe/Berlin"));
}

// Refused input leaves the file alone: a message for what the user typed, none for a missing target.
void TestPlanOperations::refused_data()
{
    QTest::addColumn<QString>("water");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("message");

    // Leaving out the message means that none is expected; refused() turns the empty string into
    // an unset error.
    const auto row = [](const char* name, Operation operation, const QString& message = QString(),
                        const char* water = "") {
        QTest::newRow(name) << QString::fromLatin1(water) << operation << message;
    };
    const std::optional<QUuid> none;
    // A random id, so it matches none of the seeded records.
    const QUuid stranger = QUuid::createUuid();
    row(
        "blank title", [=](DeskPlan& p) { return p.saveItem(none, QStringLiteral(" \n\t"), {}, {}, {}); },
        DeskPlanMessages::title);
    // Title, link and repeat are all wrong here, and only the title is reported. With the row
    // "link before repeat" this fixes the order of the checks: title, link, repeat.
    row(
        "title before link and repeat",
        [=](DeskPlan& p) {
            return p.saveItem(none, QStringLiteral(" "), QStringLiteral("ftp://x.org"), {}, 0);
        },
        DeskPlanMessages::title);
    row(
        "link without scheme",
        [=](DeskPlan& p) {
            return p.saveItem(none, QStringLiteral("a"), QStringLiteral("example.com"), {}, {});
        },
        DeskPlanMessages::link);
    // The title is fine; of the two remaining faults the link is reported.
    row(
        "link before repeat",
        [=](DeskPlan& p) {
            return p.saveItem(none, QStringLiteral("a"), QStringLiteral("ftp://x.org"), {}, 366);
        },
        DeskPlanMessages::link);
    row(
        "repeat 0", [=](DeskPlan& p) { return p.saveItem(none, QStringLiteral("a"), {}, {}, 0); },
        DeskPlanMessages::repeat);
    // One above the limit: a repeat of 365 days is accepted in the operations rows.
    row(
        "repeat 366", [=](DeskPlan& p) { return p.saveItem(none, QStringLiteral("a"), {}, {}, 366); },
        DeskPlanMessages::repeat);
    // An edit goes through the same range check as a new to-do.
    row(
        "edit with repeat -1",
        [=](DeskPlan& p) { return p.saveItem(numbered(1), QStringLiteral("a"), {}, {}, -1); },
        DeskPlanMessages::repeat);
    row(
        "blank capture", [=](DeskPlan& p) { return p.capture(QStringLiteral(" \n ")); },
        DeskPlanMessages::title);
    row(
        "water 0", [=](DeskPlan& p) { return p.setWater(0); }, DeskPlanMessages::water);
    // One minute more than a week, as 7 * 24 * 60 = 10080; the week itself is accepted in the
    // operations rows.
    row(
        "water 10081", [=](DeskPlan& p) { return p.setWater(10081); }, DeskPlanMessages::water);
    // Both inputs are wrong, and the name is reported before the minutes.
    row(
        "unnamed countdown of 0 minutes", [=](DeskPlan& p) { return p.startTimer(QStringLiteral(" "), 0); },
        DeskPlanMessages::timerName);
    row(
        "countdown of 0 minutes", [=](DeskPlan& p) { return p.startTimer(QStringLiteral("茶"), 0); },
        DeskPlanMessages::minutes);
    row(
        "countdown of 10081 minutes", [=](DeskPlan& p) { return p.startTimer(QStringLiteral("茶"), 10081); },
        DeskPlanMessages::minutes);

    // From here on the input is not at fault but the target is missing or in the wrong state,
    // apart from the blank thought. The call returns false and leaves no error.
    row("edit of an unknown to-do",
        [=](DeskPlan& p) { return p.saveItem(stranger, QStringLiteral("a"), {}, {}, {}); });
    row("blank thought", [=](DeskPlan& p) { return p.parkThought(QStringLiteral("  ")); });
    row("complete unknown", [=](DeskPlan& p) { return p.complete(stranger); });
    // This to-do exists but is already completed; a second completion must not replace the first
    // completion time.
    row("complete completed", [=](DeskPlan& p) { return p.complete(numbered(2)); });
    row("snooze completed", [=](DeskPlan& p) { return p.snooze(numbered(2)); });
    row("reopen unknown", [=](DeskPlan& p) { return p.reopen(stranger); });
    // Only a parked thought can be promoted, so an open to-do is refused like an unknown one.
    row("promote an ordinary to-do", [=](DeskPlan& p) { return p.promoteThought(numbered(1)); });
    row("promote unknown", [=](DeskPlan& p) { return p.promoteThought(stranger); });
    row("confirm water without schedule", [=](DeskPlan& p) { return p.confirmWater(); });
    // A schedule alone is not enough: its invitation is still ahead at 09:20, so there is nothing
    // to confirm or to defer yet.
    row(
        "confirm water not pending", [=](DeskPlan& p) { return p.confirmWater(); }, {}, "waiting");
    row(
        "defer water not pending", [=](DeskPlan& p) { return p.deferWater(); }, {}, "waiting");
}

void TestPlanOperations::refused()
{
    QFETCH(QString, water);
    QFETCH(Operation, operation);
    QFETCH(QString, message);

    PlanRig rig(local(3, 2, 9, 0));
    rig.seed(seedPlan(water));
    // Taken after seeding and before the call, so the comparison at the end covers the operation
    // alone.
    const auto stamp = rig.fileStamp();
    const DeskPlanState before = rig.plan->state();

    QVERIFY(!operation(*rig.plan));
    QCOMPARE(rig.plan->error(), message.isEmpty() ? std::nullopt : std::optional(message));
    // Together with the write count and the file stamp this shows that a refusal changes neither
    // memory nor disk, not even by writing the same content again.
    QCOMPARE(rig.plan->state(), before);
    QCOMPARE(rig.writes, 0);
    QCOMPARE(rig.fileStamp(), stamp);
}

// What each operation changes, written once, at 09:00 on 2 March.
void TestPlanOperations::operations_data()
{
    QTest::addColumn<QString>("water");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("changes");

    // Here the expected changes come before the water, unlike in the refused rows. The argument
    // answers is false for calls that return nothing; their lambdas return true in every case.
    const auto row = [](const char* name, Operation operation, const char* changes, const char* water = "",
                        bool answers = true) {
        QTest::newRow(name) << QString::fromLatin1(water) << operation << answers
                            << QString::fromUtf8(changes);
    };
    const std::optional<QUuid> none;
    row(
        "new to-do, trimmed",
        [=](DeskPlan& p) {
            return p.saveItem(none, QStringLiteral(" 喂猫\n"), QStringLiteral(" https://a.example/x \n"),
                              local(3, 2, 18, 0), {});
        },
        "喂猫 link=https://a.example/x due=03-02 18:00");
    // A link of nothing but spaces counts as no link and is not refused as a bad one.
    row(
        "new to-do, link of spaces",
        [=](DeskPlan& p) { return p.saveItem(none, QStringLiteral("喂猫"), QStringLiteral("   "), {}, {}); },
        "喂猫");
    // 365 is the longest repeat accepted. The repeat time 07:40 is taken from the due date.
    row(
        "new repeating to-do",
        [=](DeskPlan& p) { return p.saveItem(none, QStringLiteral("吃药"), {}, local(3, 3, 7, 40), 365); },
        "吃药 due=03-03 07:40 every=365d at=07:40");
    // The due date passed in equals the stored one, so only the title differs in the two lines.
    row(
        "edit of the title only",
        [=](DeskPlan& p) {
            return p.saveItem(numbered(1), QStringLiteral("写月报"), {}, local(3, 2, 10, 0), {});
        },
        "写月报 due=03-02 10:00; gone: 写周报 due=03-02 10:00");
    // The host in lower case becomes the title, while the link keeps the capitals as typed.
    row(
        "capture of a web address",
        [=](DeskPlan& p) { return p.capture(QStringLiteral("  HTTPS://Docs.Example.com/a?b=1 ")); },
        "docs.example.com link=HTTPS://Docs.Example.com/a?b=1");
    // The text says "tomorrow at 3 in the afternoon, hand in the report". The time becomes the due
    // date, 15:00 on 3 March, and its words leave the title.
    row(
        "capture with a time", [=](DeskPlan& p) { return p.capture(QStringLiteral("明天下午3点 交报告")); },
        "交报告 due=03-03 15:00");
    row(
        "capture of plain text", [=](DeskPlan& p) { return p.capture(QStringLiteral(" 买猫粮 ")); },
        "买猫粮");
    // Without a repeat the to-do gets a completion time and keeps its due date.
    row(
        "complete", [=](DeskPlan& p) { return p.complete(numbered(1)); },
        "写周报 due=03-02 10:00 done=03-02 09:00; gone: 写周报 due=03-02 10:00");
    // Ten minutes count from now, not from the due date: 09:00 gives 09:10, although the to-do is
    // due only at 10:00.
    row(
        "snooze", [=](DeskPlan& p) { return p.snooze(numbered(1)); },
        "写周报 due=03-02 10:00 snoozed=03-02 09:10; gone: 写周报 due=03-02 10:00");
    // Only the completion time goes. With the mark still set, the reminder of 1 March counts as
    // taken.
    row(
        "reopen keeps the reminder taken", [=](DeskPlan& p) { return p.reopen(numbered(2)); },
        "寄快递 due=03-01 08:00 taken; gone: 寄快递 due=03-01 08:00 done=03-01 08:30 taken");
    // Nothing to change, yet the call succeeds and, as operations() checks, still writes once.
    row(
        "reopen of an open to-do", [=](DeskPlan& p) { return p.reopen(numbered(1)); }, "");
    row(
        "remove", [=](DeskPlan& p) { return p.removeItem(numbered(2)); },
        "gone: 寄快递 due=03-01 08:00 done=03-01 08:30 taken");
    // Removing an unknown to-do succeeds with one write, whereas completing or reopening an
    // unknown one is refused.
    row(
        "remove unknown", [=](DeskPlan& p) { return p.removeItem(QUuid::createUuid()); }, "");
    row(
        "park a thought", [=](DeskPlan& p) { return p.parkThought(QStringLiteral(" 换键盘 ")); },
        "换键盘 thought");
    // The flag becomes unset, not false; otherwise the new line would end in "thought=false".
    row(
        "promote a thought", [=](DeskPlan& p) { return p.promoteThought(numbered(3)); },
        "想法; gone: 想法 thought");
    row(
        "water every 30 min", [=](DeskPlan& p) { return p.setWater(30); }, "water 30 next=03-02 09:30");
    // 10080 minutes are seven days, so the next invitation comes at 09:00 on 9 March. The one
    // pending since 08:50 ends with the old schedule.
    row(
        "water weekly drops the invitation", [=](DeskPlan& p) { return p.setWater(10080); },
        "water 10080 next=03-09 09:00; gone: water 30 next=03-02 08:50 pending", "pending");
    row(
        "water off", [=](DeskPlan& p) { return p.setWater(std::nullopt); }, "gone: water 30 next=03-02 09:20",
        "waiting");
    // The next invitation counts from the confirmation, 09:00 plus 30 minutes. Counted from the
    // old time 08:50 it would be 09:20.
    row(
        "confirm water", [=](DeskPlan& p) { return p.confirmWater(); },
        "water 30 next=03-02 09:30; drank=03-02 09:00; gone: water 30 next=03-02 08:50 pending", "pending");
    // Deferring puts the invitation ten minutes from now and keeps the 30-minute interval. It
    // records no drink, so no "drank" line appears.
    row(
        "defer water", [=](DeskPlan& p) { return p.deferWater(); },
        "water 30 next=03-02 09:10; gone: water 30 next=03-02 08:50 pending", "pending");
    row(
        "countdown", [=](DeskPlan& p) { return p.startTimer(QStringLiteral(" 泡茶 "), 5); },
        "countdown 泡茶 ends=03-02 09:05");
    // removeTimer() gives no answer to test, so the lambda supplies true and the row is marked as
    // not answering.
    row(
        "remove countdown",
        [=](DeskPlan& p) {
            p.removeTimer(numbered(4));
            return true;
        },
        "gone: countdown 面包 ends=03-02 12:00", "", false);
    row(
        "focus interruption",
        [=](DeskPlan& p) {
            p.setInterruptFocus(false);
            return true;
        },
        "interruptFocus=false", "", false);
}

void TestPlanOperations::operations()
{
    QFETCH(QString, water);
    QFETCH(Operation, operation);

    PlanRig rig(local(3, 2, 9, 0));
    rig.seed(seedPlan(water));
    const DeskPlanState before = rig.plan->state();

    QVERIFY(operation(*rig.plan));
    QTEST(changes(before, rig.plan->state()), "changes");
    // Exactly one write for each operation, also for the rows that expect no change.
    QCOMPARE(rig.writes, 1);
    QCOMPARE(rig.plan->error(), std::nullopt);
    // What was published is what was written.
    const DeskPlanState published = rig.plan->state();
    rig.reopen();
    QCOMPARE(rig.plan->state(), published);
}

// A failed write leaves the plan as it was and calls nothing back.
void TestPlanOperations::failedWrite_data()
{
    // The same rows and columns as above, so an operation added there is also tried against a
    // failing disk. The changes column goes unread here.
    operations_data();
}

void TestPlanOperations::failedWrite()
{
    QFETCH(QString, water);
    QFETCH(Operation, operation);
    QFETCH(bool, answers);

    PlanRig rig(local(3, 2, 9, 0));
    rig.seed(seedPlan(water));
    // Runs before the snapshots of state and timer, so that whatever it does to them is not put
    // down to the operation.
    rig.plan->reconcile();
    const DeskPlanState before = rig.plan->state();
    const std::optional<double> armed = rig.timer->seconds;
    int added = 0;
    QObject::connect(rig.plan.get(), &DeskPlan::itemAdded, rig.plan.get(), [&] { ++added; });
    // Acts like a failing POSIX write(): it returns -1 with errno set to EIO.
    rig.plan->setWriteBytes([](int, const char*, qint64) -> qint64 {
        errno = EIO;
        return -1;
    });

    // An operation with an answer must return false. For the two without one the lambda returns
    // true regardless, and !answers is true there as well, so one comparison serves both kinds.
    QCOMPARE(operation(*rig.plan), !answers);
    QCOMPARE(rig.plan->state(), before);
    QCOMPARE(rig.plan->error(), std::optional(DeskPlanMessages::save));
    // The failed attempt is not counted as a write, and itemAdded must not announce a to-do that
    // was never stored.
    QCOMPARE(rig.writes, 0);
    QCOMPARE(added, 0);
    // The timer stays armed for the old plan, whose reminders still hold.
    QCOMPARE(rig.timer->seconds, armed);
    QCOMPARE(rig.delivered(), QString());
}

// Editing a to-do: the repeat time by whether the due date changed, and whether it repeated before and
// repeats now. The stored item has the repeat time 06:15 (also when it does not repeat), is due at 07:40,
// taken and snoozed.
void TestPlanOperations::repeatTime_data()
{
    QTest::addColumn<bool>("dueChanged");
    QTest::addColumn<bool>("repeatedBefore");
    QTest::addColumn<bool>("repeatsNow");
    QTest::addColumn<QString>("at");

    // Nothing about date or repeat changes, so even the unused repeat time is left alone.
    QTest::newRow("same due, no repeat") << false << false << false << "06:15";
    QTest::newRow("same due, repeat off") << false << true << false << "";
    // Switching the repeat on takes the time from the due date, 07:40; the leftover 06:15 must not
    // come back to life.
    QTest::newRow("same due, repeat on") << false << false << true << "07:40";
    // While the repeat stays on and the due date stays put, the stored time wins over the time of
    // the due date.
    QTest::newRow("same due, repeat kept") << false << true << true << "06:15";
    // A new due date makes the stored time stale, and without a repeat no other takes its place.
    QTest::newRow("new due, no repeat") << true << false << false << "";
    QTest::newRow("new due, repeat off") << true << true << false << "";
    QTest::newRow("new due, repeat on") << true << false << true << "08:20";
    // A new due date also replaces the time of a repeat that stays on.
    QTest::newRow("new due, repeat kept") << true << true << true << "08:20";
}

void TestPlanOperations::repeatTime()
{
    QFETCH(bool, dueChanged);
    QFETCH(bool, repeatedBefore);
    QFETCH(bool, repeatsNow);

    PlanRig rig(local(3, 2, 9, 0));
    DeskPlanItem item(numbered(1), QStringLiteral("吃药"), QString(), date(3, 2, 7, 40));
    // The explicit optional gives both branches of the conditional a common type; a bare 1 and
    // std::nullopt have none.
    item.repeatDays = repeatedBefore ? std::optional<qint64>(1) : std::nullopt;
    item.repeatHour = 6;
    item.repeatMinute = 15;
    item.acknowledged = true;
    item.snoozedUntil = date(3, 2, 9, 30);
    rig.seed(DeskPlanState({item}, {}, false, std::nullopt, std::nullopt, std::nullopt));

    const QDateTime due = dueChanged ? local(3, 3, 8, 20) : local(3, 2, 7, 40);
    // The repeat goes from 1 to 2 days in the "kept" rows: a changed interval still counts as
    // keeping the repeat, so 06:15 survives it.
    QVERIFY(rig.plan->saveItem(numbered(1), QStringLiteral("吃药"), QString(), due,
                               repeatsNow ? std::optional<qint64>(2) : std::nullopt));
    const DeskPlanItem& saved = rig.plan->state().items.first();
    const QString at = saved.repeatHour ? QStringLiteral("%1:%2")
                                              .arg(*saved.repeatHour, 2, 10, QLatin1Char('0'))
                                              .arg(saved.repeatMinute.value_or(-1), 2, 10, QLatin1Char('0'))
                                        : QString();
    QTEST(at, "at");
    // Hour and minute are set or cleared together; an edit must not leave half a repeat time.
    QCOMPARE(saved.repeatMinute.has_value(), saved.repeatHour.has_value());
    QCOMPARE(saved.repeatDays, repeatsNow ? std::optional<qint64>(2) : std::nullopt);
    QCOMPARE(saved.due, std::optional(DeskDate::fromDateTime(due)));
    // A new due date fires again; an unchanged one stays taken and snoozed.
    QCOMPARE(saved.acknowledged, !dueChanged);
    QCOMPARE(saved.snoozedUntil.has_value(), !dueChanged);
}

// Completing a repeating to-do moves it on by calendar days, across daylight-saving changes.
void TestPlanOperations::completeRepeating_data()
{
    QTest::addColumn<std::optional<DeskDate>>("due");
    QTest::addColumn<qint64>("repeatDays");
    QTest::addColumn<std::optional<qint64>>("repeatHour");
    QTest::addColumn<QDateTime>("completed");
    // Given in UTC, so the rows pin the exact instant where the Berlin wall clock would be
    // ambiguous.
    QTest::addColumn<QDateTime>("next");
    QTest::addColumn<QString>("at");

    const std::optional<qint64> none;
    const auto utc = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::utc());
    };
    // The next due time keeps the 08:00 of the old one, not the 22:00 of the completion; 08:00 in
    // Berlin is 07:00 UTC in winter.
    QTest::newRow("daily at 08:00, done at 22:00") << std::optional(date(3, 2, 8, 0)) << qint64(1) << none
                                                   << local(3, 2, 22, 0) << utc(3, 3, 7, 0) << "08:00";
    // The wall clock stays at 09:00 while the offset grows to two hours: from 08:00 UTC to 07:00
    // UTC the next day, only 23 hours later.
    QTest::newRow("into summer time") << std::optional(date(3, 28, 9, 0)) << qint64(1) << none
                                      << local(3, 28, 22, 0) << utc(3, 29, 7, 0) << "09:00";
    // 02:30 is skipped on 29 March, so the to-do falls due at the jump, 01:00 UTC. The repeat time
    // still says 02:30, so the shift of this one day is not carried into it.
    QTest::newRow("into the spring gap") << std::optional(date(3, 28, 2, 30)) << qint64(1) << none
                                         << local(3, 28, 22, 0) << utc(3, 29, 1, 0) << "02:30";
    // The other way round, 25 hours lie between the two due times: 07:00 UTC on the 24th and 08:00
    // UTC on the 25th.
    QTest::newRow("into winter time") << std::optional(date(10, 24, 9, 0)) << qint64(1) << none
                                      << local(10, 24, 21, 0) << utc(10, 25, 8, 0) << "09:00";
    // 02:30 occurs twice on 25 October; the first one, still in summer time, is 00:30 UTC.
    QTest::newRow("the repeated hour, first time") << std::optional(date(10, 24, 2, 30)) << qint64(1) << none
                                                   << local(10, 24, 12, 0) << utc(10, 25, 0, 30) << "02:30";
    // With neither a due date nor a repeat time to go by, the moment of completion gives the time:
    // 09:00 on the 2nd leads to 09:00 on the 4th.
    QTest::newRow("no due date, every 2 days")
        << std::optional<DeskDate>() << qint64(2) << none << local(3, 2, 9, 0) << utc(3, 4, 8, 0) << "09:00";
    // The two halves are filled in separately: the hour 18 is stored, the missing minute 45 comes
    // from the due date. The seven days count from the completion on the 3rd, so the next date is
    // the 10th, not the 9th.
    QTest::newRow("stored hour, minute of the due date")
        << std::optional(date(3, 2, 10, 45)) << qint64(7) << std::optional<qint64>(18) << local(3, 3, 9, 0)
        << utc(3, 10, 17, 45) << "18:45";
}

void TestPlanOperations::completeRepeating()
{
    QFETCH(std::optional<DeskDate>, due);
    QFETCH(qint64, repeatDays);
    QFETCH(std::optional<qint64>, repeatHour);
    QFETCH(QDateTime, completed);
    QFETCH(QDateTime, next);

    PlanRig rig(completed);
    DeskPlanItem item(numbered(1), QStringLiteral("浇花"), QString(), due);
    item.repeatDays = repeatDays;
    item.repeatHour = repeatHour;
    // Taken and snoozed beforehand, so the checks at the end show that completing clears both
    // marks.
    item.acknowledged = true;
    item.snoozedUntil = DeskDate::fromDateTime(completed.addSecs(-60));
    rig.seed(DeskPlanState({item}, {}, false, std::nullopt, std::nullopt, std::nullopt));

    QVERIFY(rig.plan->complete(numbered(1), completed));
    const DeskPlanItem& moved = rig.plan->state().items.first();
    QCOMPARE(moved.due->toDateTime(), next);
    QTEST(QStringLiteral("%1:%2")
              .arg(moved.repeatHour.value_or(-1), 2, 10, QLatin1Char('0'))
              .arg(moved.repeatMinute.value_or(-1), 2, 10, QLatin1Char('0')),
          "at");
    // A repeating to-do is not left as completed: it stays open with a later due date, and its
    // reminder can fire anew.
    QVERIFY(!moved.completedAt);
    QVERIFY(!moved.acknowledged);
    QVERIFY(!moved.snoozedUntil);
    // The timer is set at most 24 hours ahead. The daily rows reach their next due time sooner;
    // those of 2 and 7 days meet the limit first.
    QCOMPARE(rig.timer->due, std::min(next, completed.addSecs(86400)));
}

void TestPlanOperations::snoozedFiresAgain()
{
    PlanRig rig(local(3, 2, 10, 0));
    DeskPlanItem item(numbered(1), QStringLiteral("开会"), QString(), date(3, 2, 9, 0));
    // The 09:00 reminder is already taken, so only the snooze can bring another delivery.
    item.acknowledged = true;
    rig.seed(DeskPlanState({item}, {}, false, std::nullopt, std::nullopt, std::nullopt));

    QVERIFY(rig.plan->snooze(numbered(1)));
    // Ten minutes from the rig's 10:00, as 600 seconds.
    QCOMPARE(rig.timer->seconds, std::optional(600.0));
    rig.run(600);
    QCOMPARE(rig.delivered(), QStringLiteral("开会"));
    // The delivery carries the snoozed time 10:10, not the original due time of 09:00.
    QCOMPARE(rig.passes.first().first().time, local(3, 2, 10, 10));
}

void TestPlanOperations::itemAdded_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("added");

    const std::optional<QUuid> none;
    // The inner lambda copies the due date, although it comes in by reference, so the operation
    // can run long after the argument is gone.
    const auto save = [=](const std::optional<QDateTime>& due) {
        return Operation([=](DeskPlan& p) { return p.saveItem(none, QStringLiteral("a"), {}, due, {}); });
    };
    QTest::newRow("due in five minutes") << false << save(local(3, 2, 9, 5)) << 1;
    QTest::newRow("without due date") << false << save(std::nullopt) << 1;
    // Saved like the others, since the operation must succeed, but a to-do already overdue is not
    // announced.
    QTest::newRow("due yesterday") << false << save(local(3, 1, 9, 0)) << 0;
    // Quiet suppresses the announcement of the same to-do that counts in the first row.
    QTest::newRow("while quiet") << true << save(local(3, 2, 9, 5)) << 0;
    QTest::newRow("captured link") << false << Operation([](DeskPlan& p) {
        return p.capture(QStringLiteral("https://example.com"));
    }) << 1;
    // Changing a stored to-do is not an addition, even with a due date five minutes ahead.
    QTest::newRow("edit") << false << Operation([](DeskPlan& p) {
        return p.saveItem(numbered(1), QStringLiteral("b"), {}, local(3, 2, 9, 5), {});
    }) << 0;
    // A thought is put aside for later, so parking it stays silent.
    QTest::newRow("parked thought") << false << Operation([](DeskPlan& p) {
        return p.parkThought(QStringLiteral("想法"));
    }) << 0;
}

void TestPlanOperations::itemAdded()
{
    QFETCH(bool, quiet);
    QFETCH(Operation, operation);

    PlanRig rig(local(3, 2, 9, 0));
    DeskPlanState state = seedPlan(QString());
    state.quiet = quiet;
    rig.seed(state);
    int added = 0;
    QObject::connect(rig.plan.get(), &DeskPlan::itemAdded, rig.plan.get(), [&] { ++added; });
    QVERIFY(operation(*rig.plan));
    // Read right after the call, with no event loop in between, so the signal has to be sent
    // within the operation.
    QTEST(added, "added");
}

QTEST_GUILESS_MAIN(TestPlanOperations)
#include "tst_planoperations.moc"
