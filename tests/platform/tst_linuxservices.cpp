// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/LinuxWorkspace.h"
#include "platform/qt/X11GlobalInput.h"

#include <QtTest>

#include <ctime>

class TestLinuxServices : public QObject {
    Q_OBJECT
private slots:
    void nextMidnight_data();
    void nextMidnight();
    void nextMidnightInLocalTime();
    void quietWithoutSystem();
};

// Each row: a local time in a zone and the instant (UTC) the next day begins there.
void TestLinuxServices::nextMidnight_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QDateTime>("expected");
    const auto utc = [](int y, int m, int d, int h, int min = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
    };
    const auto at = [](const char* zone, int y, int m, int d, int h, int min = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone(zone));
    };
    QTest::newRow("ordinary day") << QByteArray("Europe/Berlin") << at("Europe/Berlin", 2023, 6, 10, 15, 30)
                                  << utc(2023, 6, 10, 22);
    QTest::newRow("just before midnight")
        << QByteArray("Asia/Tokyo") << at("Asia/Tokyo", 2023, 6, 10, 23, 59) << utc(2023, 6, 10, 15);
    QTest::newRow("at midnight: the following one")
        << QByteArray("Asia/Tokyo") << at("Asia/Tokyo", 2023, 6, 10, 0) << utc(2023, 6, 10, 15);
    // Clocks go forward at 02:00; midnight itself is untouched and comes in winter time.
    QTest::newRow("day with a spring-forward at 2:00")
        << QByteArray("Europe/Berlin") << at("Europe/Berlin", 2023, 3, 25, 12) << utc(2023, 3, 25, 23);
    QTest::newRow("after a spring-forward at 2:00")
        << QByteArray("Europe/Berlin") << at("Europe/Berlin", 2023, 3, 26, 12) << utc(2023, 3, 26, 22);
    // Santiago jumps from 00:00 (-04) to 01:00 (-03): there is no midnight, the day starts at the jump.
    QTest::newRow("midnight skipped by a jump")
        << QByteArray("America/Santiago") << at("America/Santiago", 2022, 9, 10, 20) << utc(2022, 9, 11, 4);
    QTest::newRow("midnight skipped, Havana")
        << QByteArray("America/Havana") << at("America/Havana", 2023, 3, 11, 23, 30) << utc(2023, 3, 12, 5);
    // Santiago falls back from 00:00 (-03) to 23:00 (-04): the hour before midnight repeats.
    QTest::newRow("midnight after a repeated hour")
        << QByteArray("America/Santiago") << at("America/Santiago", 2023, 4, 1, 22) << utc(2023, 4, 2, 4);
}

void TestLinuxServices::nextMidnight()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, local);
    QFETCH(QDateTime, expected);
    if (!QTimeZone(zone).isValid())
        QSKIP("time zone data missing");
    QVERIFY(local.isValid());
    const QDateTime next = LinuxWorkspace::nextMidnight(local);
    QVERIFY(next.isValid());
    QCOMPARE(next.toUTC(), expected);
    QCOMPARE(next.toTimeZone(QTimeZone(zone)).date(), local.date().addDays(1));
    // The instant before still belongs to the old day.
    QCOMPARE(next.addMSecs(-1).toTimeZone(QTimeZone(zone)).date(), local.date());
}

// The application's own clock is local time: no offset of its own, and nothing for Qt to complain about.
void TestLinuxServices::nextMidnightInLocalTime()
{
    if (!QTimeZone("Asia/Tokyo").isValid())
        QSKIP("time zone data missing");
    qputenv("TZ", "Asia/Tokyo");
    ::tzset();
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    const QDateTime next =
        LinuxWorkspace::nextMidnight(QDateTime(QDate(2023, 6, 10), QTime(15, 30), Qt::LocalTime));
    QCOMPARE(next.timeSpec(), Qt::LocalTime);
    QCOMPARE(next.toUTC(), QDateTime(QDate(2023, 6, 10), QTime(15, 0), Qt::UTC));
}

// No system bus, no logind, no X server: nothing to watch, nothing to complain about.
void TestLinuxServices::quietWithoutSystem()
{
    qunsetenv("DISPLAY");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket");
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

    LinuxWorkspace workspace;
    QSignalSpy days(&workspace, &Workspace::dayChanged);
    X11GlobalInput input;
    QCOMPARE(input.addMouseDownMonitor([](const GlobalMouseDown&) {}), nullptr);
    QCOMPARE(input.secondsSinceLastInput(), 0.0);
    QCOMPARE(input.pressedMouseButtons(), 0);
    QTest::qWait(50);
    QCOMPARE(days.size(), 0);
}

QTEST_MAIN(TestLinuxServices)
#include "tst_linuxservices.moc"
