// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskTypingStats.h"
#include "platform/Preferences.h"

#include <QTimeZone>
#include <QtTest>

#include <ctime>

// Pins down the two figures in a DeskTypingStats readout: key presses of the current day, kept in
// the preference store under deskDailyKeystrokes, and presses of the last minute, kept in the
// object. record() and readout() take plain seconds for the minute and a QDateTime for the day, so
// the tests move the two independently. Each _data function feeds its rows to the test of the same
// name, and initTestCase() sets the local time zone before the first of them. Apart from that
// setting, each run builds its own store and stats and carries nothing over.
class TestTypingStats : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startOfDay_data();
    void startOfDay();
    void noPressYet();
    void acrossMidnight();
    void minuteWindow_data();
    void minuteWindow();
    void storedRecords_data();
    void storedRecords();
    void grouping();
};

namespace {

// Shanghai is 8 hours ahead of UTC, so its midnight falls at 16:00 UTC on the previous date; a day
// boundary worked out in UTC would give other results.
const QTimeZone zone("Asia/Shanghai");
const QLocale english(QLocale::English, QLocale::UnitedStates);

QDateTime at(int day, int hour, int minute, int second)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second), zone);
}

// Seconds since 2001-01-01 UTC, as the store keeps dates.
double stored(const QDateTime& date)
{
    // Example: midnight of 17 December 2026 in Shanghai is 1797436800 in Unix time and 819129600
    // here.
    return date.toSecsSinceEpoch() - 978307200.0;
}

QString text(qint64 today, qint64 minute)
{
    // arg() without %L puts in no group separators, so this fits only counts below 1000;
    // grouping() spells its strings out instead.
    return QStringLiteral("今日 %1 键 · 近一分钟 %2 键").arg(today).arg(minute);
}

} // namespace

void TestTypingStats::initTestCase()
{
    // Local time away from UTC, so a local date has an offset that must not be passed on.
    qputenv("TZ", "Asia/Shanghai");
    ::tzset();
}

void TestTypingStats::startOfDay_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("midnight");
    const QDate day(2026, 12, 17);
    const QTime noon(12, 30);
    QTest::newRow("local") << QDateTime(day, noon, Qt::LocalTime)
                           << QDateTime(day, QTime(0, 0), Qt::LocalTime);
    QTest::newRow("utc") << QDateTime(day, noon, Qt::UTC) << QDateTime(day, QTime(0, 0), Qt::UTC);
    QTest::newRow("offset") << QDateTime(day, noon, Qt::OffsetFromUTC, -3600)
                            << QDateTime(day, QTime(0, 0), Qt::OffsetFromUTC, -3600);
    QTest::newRow("zone") << at(17, 12, 30, 0) << at(17, 0, 0, 0);
}

void TestTypingStats::startOfDay()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, midnight);
    // The pattern matches any warning with text in it, and it must be set before the call so that
    // a warning logged during it fails the row.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    const QDateTime got = DeskTypingStats::startOfDay(now);
    QCOMPARE(got, midnight);
    // QDateTime equality compares instants only. The "local" and "zone" midnights are the same
    // instant here, so a result of the wrong kind would pass without this check.
    QCOMPARE(got.timeSpec(), midnight.timeSpec());
}

void TestTypingStats::noPressYet()
{
    // The braces matter: with QString() this line would declare a function.
    Preferences defaults(QString{});
    DeskTypingStats stats;
    QCOMPARE(stats.readout(5, &defaults, at(17, 12, 0, 0), english),
             QStringLiteral("今日 0 键 · 近一分钟 0 键"));
    // Reading alone must not create a record.
    QVERIFY(!defaults.contains(QStringLiteral("deskDailyKeystrokes")));
}

void TestTypingStats::acrossMidnight()
{
    Preferences defaults(QString{});
    DeskTypingStats stats;
    stats.record(100, &defaults, at(17, 23, 59, 59));
    QCOMPARE(stats.readout(101, &defaults, at(17, 23, 59, 59), english), text(1, 1));
    // The stored day no longer matches, so the daily count restarts at 1. The minute goes by the
    // seconds instead: 100 and 102 both lie within 60 of 102, which gives 2.
    stats.record(102, &defaults, at(18, 0, 0, 1));
    QCOMPARE(stats.readout(102, &defaults, at(18, 0, 0, 1), english), text(1, 2));
    const QVariantMap record = defaults.dictionary(QStringLiteral("deskDailyKeystrokes")).value();
    QCOMPARE(record.value(QStringLiteral("day")).toDouble(), stored(at(18, 0, 0, 0)));
    QCOMPARE(record.value(QStringLiteral("count")).toLongLong(), 1);
    // A day change alone rewrites nothing: the next day reads 0.
    QCOMPARE(stats.readout(103, &defaults, at(19, 8, 0, 0), english), text(0, 2));
}

void TestTypingStats::minuteWindow_data()
{
    QTest::addColumn<QList<double>>("presses");
    QTest::addColumn<double>("readAt");
    QTest::addColumn<int>("minute");

    QTest::newRow("just pressed") << QList<double>{10} << 10.0 << 1;
    QTest::newRow("59.9 s old") << QList<double>{10} << 69.9 << 1;
    QTest::newRow("exactly 60 s old") << QList<double>{10} << 70.0 << 0;
    // Read at 85, the press at 10 is 75 s old and drops out, while those at 30 and 50 are 55 and
    // 35 s old and stay.
    QTest::newRow("older ones leave first") << QList<double>{10, 30, 50} << 85.0 << 2;
    QTest::newRow("all gone") << QList<double>{10, 30, 50} << 500.0 << 0;
}

void TestTypingStats::minuteWindow()
{
    QFETCH(QList<double>, presses);
    QFETCH(double, readAt);
    QFETCH(int, minute);
    Preferences defaults(QString{});
    DeskTypingStats stats;
    for (double t : presses)
        stats.record(t, &defaults, at(17, 12, 0, 0));
    QCOMPARE(stats.readout(readAt, &defaults, at(17, 12, 0, 0), english), text(presses.size(), minute));
    // readout() also removes the expired presses from the list, so it cannot grow without end
    // while readouts go on.
    QCOMPARE(stats.recent.size(), minute);
}

void TestTypingStats::storedRecords_data()
{
    QTest::addColumn<QVariant>("record");
    QTest::addColumn<qint64>("today");

    // A record counts only if its day equals this value and its count is an integer; the rows
    // below each break one of these conditions.
    const double day = stored(at(17, 0, 0, 0));
    QTest::newRow("today") << QVariant(QVariantMap{{"day", day}, {"count", 41}}) << qint64(41);
    QTest::newRow("another day") << QVariant(QVariantMap{{"day", day - 86400}, {"count", 41}}) << qint64(0);
    QTest::newRow("not the start of the day")
        << QVariant(QVariantMap{{"day", day + 3600}, {"count", 41}}) << qint64(0);
    QTest::newRow("day as text") << QVariant(QVariantMap{{"day", QString::number(day)}, {"count", 41}})
                                 << qint64(0);
    QTest::newRow("count as double") << QVariant(QVariantMap{{"day", day}, {"count", 41.0}}) << qint64(0);
    QTest::newRow("count as text") << QVariant(QVariantMap{{"day", day}, {"count", "41"}}) << qint64(0);
    QTest::newRow("no count") << QVariant(QVariantMap{{"day", day}}) << qint64(0);
    QTest::newRow("no day") << QVariant(QVariantMap{{"count", 41}}) << qint64(0);
    QTest::newRow("not a dictionary") << QVariant(QVariantList{day, 41}) << qint64(0);
}

void TestTypingStats::storedRecords()
{
    QFETCH(QVariant, record);
    QFETCH(qint64, today);
    Preferences defaults(QString{});
    defaults.set(QStringLiteral("deskDailyKeystrokes"), record);
    DeskTypingStats stats;
    QCOMPARE(stats.readout(1, &defaults, at(17, 9, 30, 0), english), text(today, 0));

    // The next press counts on from it or replaces it.
    stats.record(2, &defaults, at(17, 9, 30, 0));
    const QVariantMap written = defaults.dictionary(QStringLiteral("deskDailyKeystrokes")).value();
    // A valid record goes from 41 to 42, a rejected one is replaced by a count of 1. The outer
    // parentheses keep the macro from splitting its arguments at the commas in the braces.
    QCOMPARE(written, (QVariantMap{{"day", stored(at(17, 0, 0, 0))}, {"count", today + 1}}));
}

void TestTypingStats::grouping()
{
    Preferences defaults(QString{});
    defaults.set(QStringLiteral("deskDailyKeystrokes"),
                 QVariantMap{{"day", stored(at(17, 0, 0, 0))}, {"count", 1203}});
    DeskTypingStats stats;
    for (int i = 0; i < 37; ++i)
        stats.record(1000 + i, &defaults, at(17, 15, 0, 0));
    // 1203 stored plus 37 presses make 1240. The presses lie at 1000 to 1036, all less than 60 s
    // before 1040.
    QCOMPARE(stats.readout(1040, &defaults, at(17, 15, 0, 0), english),
             QStringLiteral("今日 1,240 键 · 近一分钟 37 键"));
    defaults.set(QStringLiteral("deskDailyKeystrokes"),
                 QVariantMap{{"day", stored(at(17, 0, 0, 0))}, {"count", 1204}});
    // The daily figure is read from the store again at each readout, so a change made from outside
    // shows at once; the minute figure stays at 37.
    QCOMPARE(stats.readout(1040, &defaults, at(17, 15, 0, 0), english),
             QStringLiteral("今日 1,204 键 · 近一分钟 37 键"));
}

QTEST_GUILESS_MAIN(TestTypingStats)
#include "tst_typingstats.moc"
