// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskQuickEntry.h"

#include <QtTest>

// The time recognizer on a Monday at 09:00, and across daylight-saving changes.
class TestQuickEntry : public QObject {
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
    void midnight_data();
    void midnight();
    void daylightSaving_data();
    void daylightSaving();
};

namespace {

// Fixed by its IANA name, so the expected results do not depend on the zone of the machine that
// runs the test.
const QTimeZone shanghai("Asia/Shanghai");
// Monday 2 March 2026, 09:00.
const QDate monday(2026, 3, 2);
const QDateTime mondayNine(monday, QTime(9, 0), shanghai);

// Builds the instants of the daylight-saving table in UTC, where each moment has one name. A local
// time can be skipped or come twice in a night, so it could not state the expected result clearly.
QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

} // namespace

void TestQuickEntry::entries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("day"); // days after Monday; -1: no due date
    QTest::addColumn<QTime>("time");

    // Rows without a day get -1 and an invalid QTime. For them entries() checks that there is no
    // due date and compares no time.
    auto row = [](const char* name, const QString& text, const QString& title, int day = -1,
                  QTime time = {}) { QTest::newRow(name) << text << title << day << time; };

    row("tomorrow afternoon", u"明天下午3点 交报告"_qs, u"交报告"_qs, 1, QTime(15, 0));
    row("half past, after the title", u"交报告 下午3点半"_qs, u"交报告"_qs, 0, QTime(15, 30));
    // At 09:00 the hour 8 has passed and no day is named, so the due date moves to Tuesday. The
    // next row names today and therefore keeps the past time.
    row("passed: tomorrow", u"8点 写日报"_qs, u"写日报"_qs, 1, QTime(8, 0));
    row("today stays in the past", u"今天8点 写日报"_qs, u"写日报"_qs, 0, QTime(8, 0));
    row("day after tomorrow, clock time", u"后天 上午10:30 体检"_qs, u"体检"_qs, 2, QTime(10, 30));
    row("evening with minutes", u"晚上9点15分 关灯"_qs, u"关灯"_qs, 0, QTime(21, 15));
    row("no time", u"买牛奶"_qs, u"买牛奶"_qs);
    // Taking the phrase out would leave no title, so the whole text stays the title and no due
    // date is set.
    row("only a time phrase", u"下午3点"_qs, u"下午3点"_qs);
    row("hour out of range", u"25点 开会"_qs, u"25点 开会"_qs);

    row("first phrase only", u"3点开会，5点吃饭"_qs, u"开会，5点吃饭"_qs, 1, QTime(3, 0));
    // The day word does not touch the time, so it stays in the title. Day 1 comes from the time
    // here: 03:00 has passed on Monday.
    row("day word apart from the time", u"明天 开会 3点"_qs, u"明天 开会"_qs, 1, QTime(3, 0));
    row("one digit after a colon", u"3:5 开会"_qs, u"3:5 开会"_qs);
    row("minute 60", u"3点60分 开会"_qs, u"3点60分 开会"_qs);
    row("half after a space", u"3点 半 开会"_qs, u"开会"_qs, 1, QTime(3, 30));
    row("spoken minute without 分", u"9点15 站会"_qs, u"站会"_qs, 0, QTime(9, 15));
    row("spoken one-digit minute", u"10点5分 站会"_qs, u"站会"_qs, 0, QTime(10, 5));
    // A time may not begin inside a longer run of digits, or 5:30 could be read out of 2025:30.
    // The next row asks the same for a full-width digit.
    row("digits before digits", u"2025:30 总结"_qs, u"2025:30 总结"_qs);
    row("full-width digit before", u"２3点 开会"_qs, u"２3点 开会"_qs);
    row("noon in clock notation", u"12:00 午饭"_qs, u"午饭"_qs, 0, QTime(12, 0));
    row("half past midnight", u"0:30 备份"_qs, u"备份"_qs, 1, QTime(0, 30));
    row("full-width colon", u"21：30 跑步"_qs, u"跑步"_qs, 0, QTime(21, 30));
    row("ideographic spaces", u"\u3000明天\u3000下午\u30003点\u3000交报告\u3000"_qs, u"交报告"_qs, 1,
        QTime(15, 0));
    // A time equal to now counts as passed and goes to Tuesday; one minute later still belongs to
    // Monday.
    row("time equal to now", u"9点 站会"_qs, u"站会"_qs, 1, QTime(9, 0));
    row("one minute after now", u"9:01 站会"_qs, u"站会"_qs, 0, QTime(9, 1));
    row("noon", u"中午12点 吃饭"_qs, u"吃饭"_qs, 0, QTime(12, 0));
    // With an afternoon word both 12 and 0 mean noon: 0 + 12 = 12, while 12 stays as it is instead
    // of becoming 24.
    row("afternoon 12", u"下午12点 吃饭"_qs, u"吃饭"_qs, 0, QTime(12, 0));
    row("afternoon 0", u"下午0点 吃饭"_qs, u"吃饭"_qs, 0, QTime(12, 0));
    row("morning 12 is 0:00", u"上午12点 备份"_qs, u"备份"_qs, 1, QTime(0, 0));
    row("morning word below 12", u"早上7点半 跑步"_qs, u"跑步"_qs, 1, QTime(7, 30));
    // The gap left by the phrase is not collapsed; white space is trimmed at the ends of the title
    // alone.
    row("spaces inside stay", u"给妈妈 10点 打电话"_qs, u"给妈妈   打电话"_qs, 0, QTime(10, 0));
    row("line breaks around", u"\n 8点 写日报 \r\n"_qs, u"写日报"_qs, 1, QTime(8, 0));
    row("white space only", u" \t\n\u3000 "_qs, QString());
    row("empty", QString(), QString());
}

void TestQuickEntry::entries()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, day);
    QFETCH(QTime, time);

    const DeskQuickEntry entry = DeskPlanRules::quickEntry(text, mondayNine, shanghai);
    QCOMPARE(entry.title, title);
    QCOMPARE(entry.due.has_value(), day >= 0);
    // The line above has already failed if a date is missing or unwanted, so an empty value here
    // belongs to a row with day -1.
    if (entry.due)
        QCOMPARE(*entry.due, QDateTime(monday.addDays(day), time, shanghai));
}

void TestQuickEntry::midnight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("day"); // days after Monday
    QTest::addColumn<QTime>("time");

    // 「晚上12点」 is the midnight that ends the evening, never noon.
    QTest::newRow("at 21:00") << u"晚上12点 睡觉"_qs << QTime(21, 0) << 1 << QTime(0, 0);
    // The midnight is counted from the evening of the day meant, so even at 09:00 on Monday it is
    // Tuesday 00:00. With a word for tomorrow it becomes Wednesday 00:00, day 2.
    QTest::newRow("in the morning") << u"晚上12点 睡觉"_qs << QTime(9, 0) << 1 << QTime(0, 0);
    QTest::newRow("today") << u"今天晚上12点 睡觉"_qs << QTime(21, 0) << 1 << QTime(0, 0);
    QTest::newRow("tomorrow") << u"明天晚上12点 睡觉"_qs << QTime(21, 0) << 2 << QTime(0, 0);
    // Minutes after this midnight belong to the new day as well: Tuesday 00:30, not Monday 00:30
    // or 12:30.
    QTest::newRow("half past") << u"晚上12点半 睡觉"_qs << QTime(21, 0) << 1 << QTime(0, 30);
    QTest::newRow("clock notation") << u"晚上12:10 睡觉"_qs << QTime(21, 0) << 1 << QTime(0, 10);
    QTest::newRow("evening 11") << u"晚上11点 睡觉"_qs << QTime(21, 0) << 0 << QTime(23, 0);
}

void TestQuickEntry::midnight()
{
    QFETCH(QString, text);
    QFETCH(QTime, now);
    QFETCH(int, day);
    QFETCH(QTime, time);

    const DeskQuickEntry entry = DeskPlanRules::quickEntry(text, QDateTime(monday, now, shanghai), shanghai);
    QCOMPARE(entry.title, u"睡觉"_qs);
    QVERIFY(entry.due);
    QCOMPARE(*entry.due, QDateTime(monday.addDays(day), time, shanghai));
}

void TestQuickEntry::daylightSaving_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("due");

    const QByteArray berlin("Europe/Berlin"), newYork("America/New_York");
    // Berlin: 29 March 2026 02:00 jumps to 03:00 (01:00 UTC); 25 October 03:00 falls back to 02:00 (01:00
    // UTC).
    QTest::newRow("spring gap: 03:00")
        << berlin << utc(2026, 3, 28, 20, 0) << u"明天2点30分 取快递"_qs << utc(2026, 3, 29, 1, 0);
    // Now is 21:00 in Berlin, and 15:00 the next day is at UTC+2, so 13:00 UTC. Adding 24 hours to
    // today's 15:00 would give 16:00 local time.
    QTest::newRow("spring: next day by the calendar")
        << berlin << utc(2026, 3, 28, 20, 0) << u"明天下午3点 取快递"_qs << utc(2026, 3, 29, 13, 0);
    QTest::newRow("spring: passed time to the gap day")
        << berlin << utc(2026, 3, 28, 20, 0) << u"2点半 取快递"_qs << utc(2026, 3, 29, 1, 0);
    // 02:30 comes at 00:30 UTC in summer time and again at 01:30 UTC in winter time; the earlier
    // one is expected.
    QTest::newRow("autumn overlap: the first 02:30")
        << berlin << utc(2026, 10, 24, 20, 0) << u"明天2:30 取快递"_qs << utc(2026, 10, 25, 0, 30);
    // At the second 02:45 the first 02:30 has passed: the next day's 02:30.
    QTest::newRow("autumn: inside the overlap")
        << berlin << utc(2026, 10, 25, 1, 45) << u"2:30 取快递"_qs << utc(2026, 10, 26, 1, 30);
    // Now is midnight in New York, so 02:30 is still ahead on the same day. It falls in the gap
    // and becomes 03:00 summer time, 07:00 UTC.
    QTest::newRow("New York gap") << newYork << utc(2026, 3, 8, 5, 0) << u"2点半 取快递"_qs
                                  << utc(2026, 3, 8, 7, 0);
    QTest::newRow("New York overlap")
        << newYork << utc(2026, 10, 31, 16, 0) << u"明天1点30分 取快递"_qs << utc(2026, 11, 1, 5, 30);
    // Now is already 04:00 on 29 March in Shanghai, so 02:30 has passed and the result is 30 March
    // 02:30, which is 18:30 UTC on the 29th.
    QTest::newRow("no daylight saving") << QByteArray("Asia/Shanghai") << utc(2026, 3, 28, 20, 0)
                                        << u"2点半 取快递"_qs << utc(2026, 3, 29, 18, 30);
}

void TestQuickEntry::daylightSaving()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, now);
    QFETCH(QString, text);
    QFETCH(QDateTime, due);

    const DeskQuickEntry entry = DeskPlanRules::quickEntry(text, now, QTimeZone(zone));
    QCOMPARE(entry.title, u"取快递"_qs);
    // Stops the row before the empty optional would be read below.
    QVERIFY(entry.due);
    QCOMPARE(entry.due->toUTC(), due);
}

QTEST_GUILESS_MAIN(TestQuickEntry)
#include "tst_quickentry.moc"
