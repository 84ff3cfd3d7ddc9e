// SPDX-License-Identifier: GPL-3.0-or-later
// The planner page's water section over a real plan store on a moved clock: saving the interval from its
// field, turning the reminder off, the status by state and the save button's rule.
#include "planner/views/DeskPlanPage.h"
#include "support/PlanRig.h"

#include <QtTest>

#include <cerrno>

namespace {

// Drives the water part of a real page object directly, with no QML loaded, over a plan store and
// a draft that the test can reach from outside. Each test seeds the store, puts text in the draft
// or calls the page's water object, then reads the outcome from the store, the draft and the page.
// The fields are declared in dependency order: the draft needs the rig's clock, and the page holds
// pointers to the plan and the draft, so it is destroyed before them.
struct WaterRig {
    PlanRig rig;
    DeskPlanDraft draft{rig.clock.now()};
    DeskPlanPage page;

    WaterRig()
    {
        page.setZone(QTimeZone::utc());
        page.setPlanObject(rig.plan.get());
        page.setDraft(&draft);
    }
    // No minutes means no schedule at all, and then `pending` has no effect. The quiet flag and
    // the last confirmation are stored either way.
    void seed(std::optional<qint64> minutes, bool pending = false, bool quiet = false, bool confirmed = false)
    {
        DeskPlanState state;
        if (minutes) {
            DeskWaterSchedule water;
            water.minutes = *minutes;
            water.nextDue = rig.at(600);
            if (pending)
                water.pendingSince = rig.at(-60);
            state.water = water;
        }
        state.quiet = quiet;
        if (confirmed)
            state.lastWaterConfirmation = rig.at(-3600);
        rig.seed(state);
    }
};

} // namespace

// Qt Test runs saveWater and status once for each row of the matching _data slot, and every run
// builds its own rig.
class TestPlanWater : public QObject {
    Q_OBJECT
private slots:
    void saveWater_data();
    void saveWater();
    void refusedWrite();
    void turnOff();
    void status_data();
    void status();
};

// The zeros need the qint64 cast because a row's value must have exactly its column's type.
void TestPlanWater::saveWater_data()
{
    QTest::addColumn<qint64>("stored"); // 0: no schedule
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("after"); // 0: no schedule
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("written");

    // A refused text stays in the field as typed and leaves the stored schedule alone.
    QTest::newRow("empty") << qint64(0) << "" << qint64(0) << "" << true << false;
    QTest::newRow("0") << qint64(30) << "0" << qint64(30) << "0" << true << false;
    QTest::newRow("10081") << qint64(30) << "10081" << qint64(30) << "10081" << true << false;
    QTest::newRow("-5") << qint64(30) << "-5" << qint64(30) << "-5" << true << false;
    QTest::newRow("abc") << qint64(0) << "abc" << qint64(0) << "abc" << true << false;
    QTest::newRow("1.5") << qint64(0) << "1.5" << qint64(0) << "1.5" << true << false;
    QTest::newRow("unit word") << qint64(0) << "25分钟" << qint64(0) << "25分钟" << true << false;
    // One more than the largest qint64, so the text is all digits but does not fit.
    QTest::newRow("too long") << qint64(0) << "9223372036854775808" << qint64(0) << "9223372036854775808"
                              << true << false;
    // An accepted text is rewritten in plain digits: full-width １５ becomes 15.
    QTest::newRow("full width") << qint64(0) << "１５" << qint64(15) << "15" << false << true;
    QTest::newRow("plus") << qint64(30) << "+45" << qint64(45) << "45" << false << true;
    QTest::newRow("spaces") << qint64(30) << " 45 " << qint64(45) << "45" << false << true;
    QTest::newRow("leading zero") << qint64(30) << "045" << qint64(45) << "45" << false << true;
    QTest::newRow("10080") << qint64(0) << "10080" << qint64(10080) << "10080" << false << true;
    // The comparison is by value, not by text: " 30" equals the stored 30, so nothing is written
    // and the field keeps its space.
    QTest::newRow("equal to the stored") << qint64(30) << " 30" << qint64(30) << " 30" << false << false;
}

void TestPlanWater::saveWater()
{
    QFETCH(qint64, stored);
    QFETCH(QString, typed);
    QFETCH(qint64, after);
    QFETCH(bool, error);
    QFETCH(bool, written);

    WaterRig w;
    w.seed(stored ? std::optional(stored) : std::nullopt, true);
    w.draft.setWaterMinutes(typed);
    // Text that will be refused still enables the button, since saving is what shows the error.
    // Only an interval equal to the stored one disables it.
    QCOMPARE(w.page.water()->canSaveWater(), written || error);
    // Taken after seeding, so that only a write made by saveWater can change it.
    const auto stamp = w.rig.fileStamp();
    w.page.water()->saveWater();
    QCOMPARE(w.rig.fileStamp() != stamp, written);
    const std::optional<DeskWaterSchedule>& water = w.rig.plan->state().water;
    QCOMPARE(water ? water->minutes : 0, after);
    // QTEST looks up the "field" column itself, which is why it is not fetched above.
    QTEST(w.draft.waterMinutes(), "field");
    QCOMPARE(w.page.water()->waterError(), error ? QStringLiteral("请输入 1–10080 分钟。") : QString());
    QCOMPARE(w.page.focusedField(),
             error ? std::optional(DeskPlanDraft::Field::waterInterval) : std::nullopt);
    // For "+45" the due time is now plus 45 * 60 = 2700 seconds, replacing the one seeded.
    if (written) {
        // From the moment of saving, and the pending invitation is gone.
        QCOMPARE(water->nextDue.toDateTime(), w.rig.clock.now().addSecs(after * 60));
        QVERIFY(!water->pendingSince);
        QVERIFY(!w.page.water()->waterPending());
    }
    // Typing clears the error.
    w.draft.setWaterMinutes("1");
    QCOMPARE(w.page.water()->waterError(), QString());
}

// A failed write must leave the schedule and the typed text as they were. It is reported through
// the page's plan error, not the field's own error.
void TestPlanWater::refusedWrite()
{
    WaterRig w;
    w.seed(30);
    w.page.water()->setWaterError("x");
    w.rig.plan->setWriteBytes([](int, const char*, qint64) -> qint64 {
        errno = ENOSPC;
        return -1;
    });
    w.draft.setWaterMinutes("45");
    // Setting the draft's text clears the error, so the marker has to be set after it to show that
    // saveWater leaves it alone.
    w.page.water()->setWaterError("x");
    w.page.water()->saveWater();
    QCOMPARE(w.rig.plan->state().water->minutes, 30);
    QCOMPARE(w.draft.waterMinutes(), "45");
    QCOMPARE(w.page.water()->waterError(), "x");
    QVERIFY(!w.page.planError().isEmpty());
    // Turning the reminder off goes through the same failing writer, so the schedule survives that
    // too.
    w.page.water()->turnOffWater();
    QVERIFY(w.rig.plan->state().water);
}

// Starts from a refused "0" so that there is an error for turning off to clear.
void TestPlanWater::turnOff()
{
    WaterRig w;
    w.seed(30);
    w.draft.setWaterMinutes("0");
    w.page.water()->saveWater();
    QVERIFY(!w.page.water()->waterError().isEmpty());
    w.page.water()->turnOffWater();
    QVERIFY(!w.rig.plan->state().water);
    QCOMPARE(w.page.water()->waterError(), QString());
    // The field keeps the text for a later 开启提醒.
    QCOMPARE(w.draft.waterMinutes(), "0");
    QCOMPARE(w.page.water()->waterInterval(), 0);
    // With no schedule left there is no stored interval to equal, so saving is offered again even
    // for "0".
    QVERIFY(w.page.water()->canSaveWater());
}

void TestPlanWater::status_data()
{
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<bool>("tinted");
    QTest::addColumn<bool>("nextRow");
    QTest::addColumn<bool>("lastRow");

    QTest::newRow("off") << qint64(0) << false << false << false << "已关闭"
                         << "minus.circle" << false << false << false;
    // The last-water row depends on the confirmation alone and remains without a schedule.
    QTest::newRow("off, confirmed before") << qint64(0) << false << false << true << "已关闭"
                                           << "minus.circle" << false << false << true;
    // Quiet changes the status but keeps the next-water row.
    QTest::newRow("quiet") << qint64(30) << false << true << false << "已暂停"
                           << "moon" << false << true << false;
    QTest::newRow("on") << qint64(30) << false << false << true << "已开启"
                        << "checkmark.circle.fill" << true << true << true;
    // A pending invitation hides the next-water row, although the seeded schedule still has a due
    // time.
    QTest::newRow("pending") << qint64(30) << true << false << false << "已开启"
                             << "checkmark.circle.fill" << true << false << false;
}

void TestPlanWater::status()
{
    QFETCH(qint64, minutes);
    QFETCH(bool, pending);
    QFETCH(bool, quiet);
    QFETCH(bool, confirmed);

    WaterRig w;
    w.seed(minutes ? std::optional(minutes) : std::nullopt, pending, quiet, confirmed);
    const QVariantMap state = w.page.water()->waterState();
    QTEST(state.value("text").toString(), "text");
    QTEST(state.value("symbol").toString(), "symbol");
    QTEST(state.value("tinted").toBool(), "tinted");
    QCOMPARE(w.page.water()->waterPending(), pending);
    // An empty string from the page stands for a row that is not shown.
    QTEST(!w.page.water()->nextWater().isEmpty(), "nextRow");
    QTEST(!w.page.water()->lastWater().isEmpty(), "lastRow");
}

QTEST_MAIN(TestPlanWater)
#include "tst_planwater.moc"
