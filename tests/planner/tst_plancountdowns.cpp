// SPDX-License-Identifier: GPL-3.0-or-later
// The planner page's countdown section over a real plan store on a moved clock: starting one from the
// form, the list's order, the remaining time and its label, stopping and clearing.
#include "planner/model/DeskPlanLists.h"
#include "planner/model/DeskPlanNumbers.h"
#include "planner/views/DeskPlanPage.h"
#include "support/PlanRig.h"

#include <QtTest>

#include <cerrno>

namespace {

// The members are built in the order they are declared, so rig must stay first because draft reads
// its clock. They are destroyed in reverse, so page goes before the draft and the plan whose raw
// pointers it was given.
struct TimerRig {
    PlanRig rig;
    DeskPlanDraft draft{rig.clock.now()};
    DeskPlanPage page;

    TimerRig()
    {
        page.setPlanObject(rig.plan.get());
        page.setDraft(&draft);
    }
};

// The title carries n, so a sorted list can be read back by title. The id is fresh on each call
// and cannot be predicted.
DeskCountdown countdown(int n, double deadline, bool acknowledged = false)
{
    DeskCountdown made(QUuid::createUuid(), QStringLiteral("c%1").arg(n), DeskDate{deadline});
    made.acknowledged = acknowledged;
    return made;
}

} // namespace

// Each test builds its own rig, so no plan, draft or clock is carried from one to the next. The
// slots with a _data partner run once per row.
class TestPlanCountdowns : public QObject {
    Q_OBJECT
private slots:
    void addTimer_data();
    void addTimer();
    void refusedStart();
    void order();
    void remaining_data();
    void remaining();
    void stopAndClear();
};

void TestPlanCountdowns::addTimer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("title"); // empty: nothing started, the error shows

    // A name of spaces counts as no name, and the title is then made from the minutes.
    QTest::newRow("blank name") << "  "
                                << "25"
                                << "25 分钟倒计时";
    QTest::newRow("name trimmed") << " 泡茶 "
                                  << "5"
                                  << "泡茶";
    QTest::newRow("html kept") << "<b>茶</b>"
                               << "5"
                               << "<b>茶</b>";
    QTest::newRow("full width") << "泡茶"
                                << "１５"
                                << "泡茶";
    // The made title shows the parsed number, not the typed text: "+45" gives 45, as do " 45 " and
    // "045" below.
    QTest::newRow("plus") << ""
                          << "+45"
                          << "45 分钟倒计时";
    // The largest length accepted; 10081 among the bad rows is the first one refused.
    QTest::newRow("10080") << ""
                           << "10080"
                           << "10080 分钟倒计时";
    QTest::newRow("spaces around") << ""
                                   << " 45 "
                                   << "45 分钟倒计时";
    QTest::newRow("leading zero") << ""
                                  << "045"
                                  << "45 分钟倒计时";
    // Only the two trailing spaces are cut; the 1,000 characters are stored whole.
    QTest::newRow("1,000 characters") << QString(1000, u'茶') + "  "
                                      << "5" << QString(1000, u'茶');
    // "0", "-5" and "10081" parse but fall outside 1 to 10080. The others give no number at all,
    // the last being one past the qint64 maximum. The name is good in each row, so only the
    // minutes can cause the refusal.
    for (const char* bad : {"", "0", "10081", "-5", "abc", "1.5", "25分钟", "9223372036854775808"})
        QTest::newRow(qPrintable(QStringLiteral("bad ") + bad)) << "泡茶" << bad << "";
}

void TestPlanCountdowns::addTimer()
{
    QFETCH(QString, name);
    QFETCH(QString, minutes);
    QFETCH(QString, title);

    TimerRig t;
    t.draft.setTimerName(name);
    t.draft.setMinutes(minutes);
    t.page.timers()->addTimer();
    const QList<DeskCountdown>& stored = t.rig.plan->state().countdowns;
    if (title.isEmpty()) {
        QVERIFY(stored.isEmpty());
        QCOMPARE(t.page.timers()->timerError(), QStringLiteral("请输入 1–10080 分钟。"));
        // A refusal also moves the focus to the minutes field and leaves the name exactly as
        // typed.
        QCOMPARE(t.page.focusedField(), std::optional(DeskPlanDraft::Field::timerMinutes));
        QCOMPARE(t.draft.timerName(), name);
        return;
    }
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().title, title);
    // The optional is read without a check because the rows with a title all have minutes that
    // parse.
    const qint64 n = *DeskPlanNumbers::number(minutes);
    // Both sides use the rig's clock, so the deadline can be compared exactly: "１５" ends 15 * 60 =
    // 900 seconds after now.
    QCOMPARE(stored.first().deadline.toDateTime(), t.rig.clock.now().addSecs(n * 60));
    // The name goes, the minutes stay.
    QCOMPARE(t.draft.timerName(), QString());
    QCOMPARE(t.draft.minutes(), minutes);
    QCOMPARE(t.page.timers()->timerError(), QString());
}

void TestPlanCountdowns::refusedStart()
{
    TimerRig t;
    // This stands in for the store's write and fails as a POSIX write does on a full disk, with -1
    // and errno set. The minutes keep the draft's starting "5", so the form accepts them and the
    // failure comes from the store.
    t.rig.plan->setWriteBytes([](int, const char*, qint64) -> qint64 {
        errno = ENOSPC;
        return -1;
    });
    t.draft.setTimerName("泡茶");
    t.page.timers()->addTimer();
    QVERIFY(t.rig.plan->state().countdowns.isEmpty());
    QCOMPARE(t.draft.timerName(), "泡茶");
    // A store failure shows in the page's planError, whereas refused minutes show in the form's
    // timerError.
    QVERIFY(!t.page.planError().isEmpty());
}

void TestPlanCountdowns::order()
{
    // Acknowledged last even with the earliest deadline; equal deadlines in stored order.
    const QList<DeskCountdown> stored{countdown(1, 500), countdown(2, 100, true), countdown(3, 300),
                                      countdown(4, 300), countdown(5, 50, true)};
    QStringList titles;
    for (const DeskCountdown& c : DeskPlanLists::countdowns(stored))
        titles.append(c.title);
    // The running ones sort by deadline as 300, 300, 500, giving c3, c4, c1. The acknowledged ones
    // follow, sorted the same way as 50, 100, giving c5, c2.
    QCOMPARE(titles, (QStringList{"c3", "c4", "c1", "c5", "c2"}));
}

void TestPlanCountdowns::remaining_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("accessible");

    // Part seconds round up, so 1.2 shows as 2 and 0.4 as 1. A running countdown therefore does
    // not show 0:00.
    QTest::newRow("1.2 s") << 1.2 << true << "0:02"
                           << "剩余 0:02";
    QTest::newRow("0.4 s") << 0.4 << true << "0:01"
                           << "剩余 0:01";
    // Exactly zero already counts as ended, and the label becomes a word instead of a time.
    QTest::newRow("0") << 0.0 << false << "已结束"
                       << "已结束";
    QTest::newRow("passed") << -30.0 << false << "已结束"
                            << "已结束";
    QTest::newRow("an hour") << 3600.0 << true << "1:00:00"
                             << "剩余 1:00:00";
}

void TestPlanCountdowns::remaining()
{
    QFETCH(double, left);
    // Both arguments are in milliseconds, hence the factor of 1000 on the seconds in left.
    const double now = 1'800'000'000'000.0;
    const QVariantMap time = DeskPlanTimerForm::countdownTime(now + left * 1000, now);
    QTEST(time.value("running").toBool(), "running");
    QTEST(time.value("text").toString(), "text");
    QTEST(time.value("accessible").toString(), "accessible");
}

void TestPlanCountdowns::stopAndClear()
{
    TimerRig t;
    DeskPlanState state;
    // The two differ in which side of the clock their deadline lies, and that alone decides
    // whether stopping asks first. Their ids are kept here so the rows can be named after seeding.
    const DeskCountdown running(QUuid::createUuid(), "泡茶", t.rig.at(60));
    const DeskCountdown finished(QUuid::createUuid(), "煮蛋", t.rig.at(-1));
    state.countdowns = {running, finished};
    t.rig.seed(state);
    QCOMPARE(t.page.timers()->countdowns().size(), 2);

    // A finished one goes at once.
    t.page.timers()->stopTimer(finished.id.toString());
    QCOMPARE(t.rig.plan->state().countdowns.size(), 1);
    QVERIFY(!t.page.confirming());
    // A running one asks first.
    t.page.timers()->stopTimer(running.id.toString());
    // The running one is still stored: nothing is removed until confirmPending() is called.
    QCOMPARE(t.rig.plan->state().countdowns.size(), 1);
    QCOMPARE(t.page.confirmationTitle(), "停止倒计时？");
    t.page.confirmPending();
    QVERIFY(t.rig.plan->state().countdowns.isEmpty());

    // A refused removal keeps the row and shows the store's message.
    t.rig.seed(state);
    // The state still holds both countdowns, so seeding it again brought back the rows removed
    // above. The failing write is put in after that, leaving the removal as the step it hits.
    t.rig.plan->setWriteBytes([](int, const char*, qint64) -> qint64 {
        errno = ENOSPC;
        return -1;
    });
    // The finished one is used because its removal is tried at once, with no confirmation in
    // between.
    t.page.timers()->stopTimer(finished.id.toString());
    QCOMPARE(t.rig.plan->state().countdowns.size(), 2);
    QCOMPARE(t.page.timers()->countdowns().size(), 2);
    QVERIFY(!t.page.planError().isEmpty());
}

QTEST_MAIN(TestPlanCountdowns)
#include "tst_plancountdowns.moc"
