// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskPlanRules.h"

#include <QtTest>

// Wall times in daylight-saving gaps and overlaps, and the repeat rule.
class TestPlanRules : public QObject {
    Q_OBJECT
private slots:
    void wallTime_data();
    void wallTime();
    void nextOccurrence_data();
    void nextOccurrence();
    void itemRecords();
};

namespace {

// Expected instants are written in UTC, where each wall time exists exactly once, so a row cannot
// be ambiguous itself.
QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

// Used for times well away from a clock change, where the zone gives the wall time one meaning.
QDateTime at(const char* zone, int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(zone));
}

// A to-do as the plan keeps it, with the field types of the store.
struct Item {
    // The order is due, days, hour, minute, the same as in the brace lists of the DeskRepeat rows.
    std::optional<QDateTime> due;
    std::optional<int> repeatDays;
    std::optional<int> repeatHour;
    std::optional<int> repeatMinute;
};

} // namespace

// Lets a DeskRepeat travel through a test data column, which stores its values as QVariant. The
// macro has to stand outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(DeskRepeat)

void TestPlanRules::wallTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QDateTime>("instant"); // invalid: none

    // The days on which Berlin's clocks go forward and back.
    const QDate spring(2026, 3, 29), autumn(2026, 10, 25);
    // Berlin: 02:00 CET jumps to 03:00 CEST at 01:00 UTC; 03:00 CEST falls back to 02:00 CET at 01:00 UTC.
    QTest::newRow("before the gap") << QByteArray("Europe/Berlin") << spring << 1 << 59
                                    << utc(2026, 3, 29, 0, 59);
    QTest::newRow("gap start") << QByteArray("Europe/Berlin") << spring << 2 << 0 << utc(2026, 3, 29, 1, 0);
    // A time inside the gap moves to the end of the gap and is not shifted by its length: 02:30
    // becomes 03:00, not 03:30.
    QTest::newRow("inside the gap becomes 03:00")
        << QByteArray("Europe/Berlin") << spring << 2 << 30 << utc(2026, 3, 29, 1, 0);
    QTest::newRow("gap end") << QByteArray("Europe/Berlin") << spring << 3 << 0 << utc(2026, 3, 29, 1, 0);
    QTest::newRow("after the gap") << QByteArray("Europe/Berlin") << spring << 3 << 1
                                   << utc(2026, 3, 29, 1, 1);
    // 02:00 comes twice this night, at 00:00 UTC in summer time and at 01:00 UTC in winter time.
    // The earlier one is expected.
    QTest::newRow("repeated 02:00, first")
        << QByteArray("Europe/Berlin") << autumn << 2 << 0 << utc(2026, 10, 25, 0, 0);
    QTest::newRow("repeated 02:30, first")
        << QByteArray("Europe/Berlin") << autumn << 2 << 30 << utc(2026, 10, 25, 0, 30);
    // 03:00 comes once, already in winter time at UTC+1, hence 02:00 UTC.
    QTest::newRow("after the overlap")
        << QByteArray("Europe/Berlin") << autumn << 3 << 0 << utc(2026, 10, 25, 2, 0);
    // The gap ends at 03:00 summer time, UTC-4, which is 07:00 UTC.
    QTest::newRow("New York gap") << QByteArray("America/New_York") << QDate(2026, 3, 8) << 2 << 30
                                  << utc(2026, 3, 8, 7, 0);
    QTest::newRow("New York overlap")
        << QByteArray("America/New_York") << QDate(2026, 11, 1) << 1 << 30 << utc(2026, 11, 1, 5, 30);
    // A half-hour jump from 02:00 to 02:30.
    QTest::newRow("Lord Howe gap") << QByteArray("Australia/Lord_Howe") << QDate(2026, 10, 4) << 2 << 15
                                   << utc(2026, 10, 3, 15, 30);
    // The clock jumps at midnight: the day starts at 01:00.
    QTest::newRow("Santiago midnight gap")
        << QByteArray("America/Santiago") << QDate(2026, 9, 6) << 0 << 0 << utc(2026, 9, 6, 4, 0);
    // The clock goes back at midnight to 23:00, so the repeated hour belongs to the day that is
    // ending. The first 23:30 is at UTC-3, or 02:30 UTC on the next day.
    QTest::newRow("Santiago overlap")
        << QByteArray("America/Santiago") << QDate(2026, 4, 4) << 23 << 30 << utc(2026, 4, 5, 2, 30);
    // The same date and time as the Berlin gap row, but here 02:30 exists and stays: at UTC+8 it
    // is 18:30 UTC on the day before.
    QTest::newRow("no daylight saving")
        << QByteArray("Asia/Shanghai") << QDate(2026, 3, 29) << 2 << 30 << utc(2026, 3, 28, 18, 30);
    // Values out of range give no result and do not roll over: 24:00 is not read as the next
    // midnight, nor 09:60 as 10:00.
    QTest::newRow("hour 24") << QByteArray("Asia/Shanghai") << spring << 24 << 0 << QDateTime();
    QTest::newRow("minute 60") << QByteArray("Asia/Shanghai") << spring << 9 << 60 << QDateTime();
    QTest::newRow("negative hour") << QByteArray("Asia/Shanghai") << spring << -1 << 0 << QDateTime();
    QTest::newRow("no date") << QByteArray("Asia/Shanghai") << QDate() << 9 << 0 << QDateTime();
}

void TestPlanRules::wallTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, date);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QDateTime, instant);

    const QTimeZone tz(zone);
    // Stops the row at once if the system has no data for the zone, before a result can be
    // compared.
    QVERIFY(tz.isValid());
    const auto result = DeskPlanRules::wallTime(date, hour, minute, tz);
    QCOMPARE(result.has_value(), instant.isValid());
    if (result) {
        QCOMPARE(result->toUTC(), instant);
        // Comparing two QDateTime values looks at the instant alone, so the zone of the result
        // needs its own check.
        QCOMPARE(result->timeZone(), tz);
    }
}

// The next time falls repeatDays calendar days after the day of `after`. Hour and minute are each
// taken from the repeat's own value, else from the due time, else from 09:00. The due date itself
// plays no part.
void TestPlanRules::nextOccurrence_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<DeskRepeat>("repeat");
    QTest::addColumn<QDateTime>("after");
    QTest::addColumn<QDateTime>("next"); // invalid: none

    const char* sh = "Asia/Shanghai";
    const QDateTime afternoon = at(sh, 2026, 3, 2, 14, 20);
    const QDateTime due0730 = at(sh, 2026, 2, 20, 7, 30);
    auto row = [](const char* name, const char* zone, DeskRepeat repeat, QDateTime after, QDateTime next) {
        QTest::newRow(name) << QByteArray(zone) << repeat << after << next;
    };

    row("no repeat", sh, {due0730, {}, {}, {}}, afternoon, {});
    // A repeat of 1 to 365 days is accepted; 0, 366 and negative counts give no next time.
    row("0 days", sh, {due0730, 0, {}, {}}, afternoon, {});
    row("366 days", sh, {due0730, 366, {}, {}}, afternoon, {});
    row("negative days", sh, {due0730, -1, {}, {}}, afternoon, {});
    row("365 days, 09:00", sh, {{}, 365, {}, {}}, afternoon, at(sh, 2027, 3, 2, 9, 0));
    row("daily at the due time", sh, {due0730, 1, {}, {}}, afternoon, at(sh, 2026, 3, 3, 7, 30));
    // Days are counted by the calendar, not in 24-hour steps: from 23:59 the next 07:30 is under
    // eight hours away.
    row("completed at 23:59", sh, {due0730, 1, {}, {}}, at(sh, 2026, 3, 2, 23, 59),
        at(sh, 2026, 3, 3, 7, 30));
    // Missed days are not caught up, and counting starts from the day of completion. At 06:00 on
    // the 9th that day's 07:30 is still ahead, yet the result is the 10th.
    row("completed days late", sh, {due0730, 1, {}, {}}, at(sh, 2026, 3, 9, 6, 0),
        at(sh, 2026, 3, 10, 7, 30));
    row("no due: 09:00", sh, {{}, 2, {}, {}}, afternoon, at(sh, 2026, 3, 4, 9, 0));
    // Hour and minute fall back separately: 18 is the repeat's own and 45 comes from the due time
    // 10:45, giving 18:45 seven days after 2 March.
    row("hour kept, due minute", sh, {at(sh, 2026, 2, 20, 10, 45), 7, 18, {}}, afternoon,
        at(sh, 2026, 3, 9, 18, 45));
    row("minute kept, due hour", sh, {at(sh, 2026, 2, 20, 10, 45), 7, {}, 5}, afternoon,
        at(sh, 2026, 3, 9, 10, 5));
    row("repeat time over due", sh, {due0730, 1, 21, 15}, afternoon, at(sh, 2026, 3, 3, 21, 15));
    // With an hour set and no due time the minute is 0.
    row("hour without due, minute 0", sh, {{}, 1, 6, {}}, afternoon, at(sh, 2026, 3, 3, 6, 0));
    // February 2028 has 29 days, so 10 February plus 30 days is 11 March.
    row("across a month and a leap day", sh, {{}, 30, {}, {}}, at(sh, 2028, 2, 10, 8, 0),
        at(sh, 2028, 3, 11, 9, 0));
    // The day of `after` in the calendar's zone, not in UTC: 20:00 UTC is 04:00 the next day in Shanghai.
    row("day in the calendar's zone", sh, {due0730, 1, {}, {}}, utc(2026, 3, 2, 20, 0),
        at(sh, 2026, 3, 4, 7, 30));
    // A stored value out of range gives no next time; it is not replaced by the due time or by
    // 09:00.
    row("stored hour out of range", sh, {{}, 1, 24, 0}, afternoon, {});
    row("stored minute out of range", sh, {{}, 1, 9, 60}, afternoon, {});

    row("spring gap: 02:30 becomes 03:00", "Europe/Berlin", {{}, 1, 2, 30},
        at("Europe/Berlin", 2026, 3, 28, 8, 0), utc(2026, 3, 29, 1, 0));
    // 09:00 on the 28th is 08:00 UTC and 09:00 on the 29th is 07:00 UTC, only 23 hours later.
    // Adding 24 hours would give 10:00.
    row("spring: 24 hours are not a day", "Europe/Berlin", {{}, 1, 9, 0},
        at("Europe/Berlin", 2026, 3, 28, 9, 0), utc(2026, 3, 29, 7, 0));
    row("autumn overlap: the first 02:30", "Europe/Berlin", {{}, 1, 2, 30},
        at("Europe/Berlin", 2026, 10, 24, 8, 0), utc(2026, 10, 25, 0, 30));
    // The due time counts as a wall time. 07:30 in July is 05:30 UTC, but on 26 October, in winter
    // time, 07:30 is 06:30 UTC.
    row("autumn: due time read in the zone", "Europe/Berlin",
        {at("Europe/Berlin", 2026, 7, 1, 7, 30), 1, {}, {}}, at("Europe/Berlin", 2026, 10, 25, 12, 0),
        utc(2026, 10, 26, 6, 30));
    // Seven days after 1 March is 8 March, where 02:30 falls in the gap and becomes 03:00, or
    // 07:00 UTC.
    row("New York gap", "America/New_York", {{}, 7, 2, 30}, at("America/New_York", 2026, 3, 1, 12, 0),
        utc(2026, 3, 8, 7, 0));
    row("New York overlap", "America/New_York", {{}, 1, 1, 30}, at("America/New_York", 2026, 10, 31, 12, 0),
        utc(2026, 11, 1, 5, 30));
}

void TestPlanRules::nextOccurrence()
{
    QFETCH(QByteArray, zone);
    QFETCH(DeskRepeat, repeat);
    QFETCH(QDateTime, after);
    QFETCH(QDateTime, next);

    const auto result = DeskPlanRules::nextOccurrence(repeat, after, QTimeZone(zone));
    QCOMPARE(result.has_value(), next.isValid());
    // Rows give the expected time in UTC or in a zone, so both sides are brought to UTC. The
    // branch is skipped for rows that expect no result.
    if (result)
        QCOMPARE(result->toUTC(), next.toUTC());
}

void TestPlanRules::itemRecords()
{
    // Any record with the repeat fields goes through the same rule.
    const QTimeZone zone("Europe/Berlin");
    // Hour and minute come from the due time here. One day after 28 March is the 29th, where 02:30
    // is skipped, so the result is 03:00 summer time, 01:00 UTC.
    const Item item{at("Europe/Berlin", 2026, 3, 1, 2, 30), 1, {}, {}};
    QCOMPARE(DeskPlanRules::nextOccurrence(item, at("Europe/Berlin", 2026, 3, 28, 23, 59), zone)->toUTC(),
             utc(2026, 3, 29, 1, 0));
    // An empty record has no repeatDays and so no next time.
    QCOMPARE(DeskPlanRules::nextOccurrence(Item{}, at("Europe/Berlin", 2026, 3, 28, 23, 59), zone),
             std::nullopt);
}

// The rules need no window system, so this main creates only a QCoreApplication.
QTEST_GUILESS_MAIN(TestPlanRules)
#include "tst_planrules.moc"
