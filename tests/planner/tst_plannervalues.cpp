// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskFocus.h"
#include "planner/model/DeskPlanRules.h"
#include "planner/model/DeskReminderMotion.h"
#include "planner/model/DeskWorkSession.h"

#include <QtTest>

#include <limits>

class TestPlannerValues : public QObject {
    Q_OBJECT
private slots:
    void focusTitle_data();
    void focusTitle();
    void focusStates();
    void elapsedFraction_data();
    void elapsedFraction();
    void linkURL_data();
    void linkURL();
    void reminderMotions();
};

namespace {

// The tests pass this instant in wherever a result depends on time, so nothing here waits for or
// reads the real clock.
const QDateTime now(QDate(2024, 5, 6), QTime(10, 0), Qt::UTC);

} // namespace

// The title is the time left, rounded up to whole seconds and written as minutes and seconds.
// Rounding up keeps 00:00 for the moment when nothing is left.
void TestPlannerValues::focusTitle_data()
{
    QTest::addColumn<DeskFocus>("focus");
    QTest::addColumn<QString>("title");

    QTest::newRow("finished") << DeskFocus::finished() << QStringLiteral("休息一下");
    QTest::newRow("25 minutes left") << DeskFocus::running(now.addSecs(25 * 60)) << QStringLiteral("25:00");
    // 59.001 s rounds up to 60 s, which must carry into the minutes: 01:00, not 00:60.
    QTest::newRow("a fraction rounds up")
        << DeskFocus::running(now.addMSecs(59001)) << QStringLiteral("01:00");
    // 58.001 s rounds up to 59 s and stays below the minute.
    QTest::newRow("just under a minute")
        << DeskFocus::running(now.addMSecs(58001)) << QStringLiteral("00:59");
    QTest::newRow("1499.2 s") << DeskFocus::running(now.addMSecs(1499200)) << QStringLiteral("25:00");
    QTest::newRow("0.3 s") << DeskFocus::running(now.addMSecs(300)) << QStringLiteral("00:01");
    QTest::newRow("one millisecond") << DeskFocus::running(now.addMSecs(1)) << QStringLiteral("00:01");
    QTest::newRow("ended") << DeskFocus::running(now) << QStringLiteral("00:00");
    // 90 seconds past the end is held at zero instead of counting below it.
    QTest::newRow("past its end") << DeskFocus::running(now.addSecs(-90)) << QStringLiteral("00:00");
    // 6005 s is 100 minutes and 5 seconds. The minutes grow a third digit and do not turn into
    // hours.
    QTest::newRow("more than 99 minutes")
        << DeskFocus::running(now.addSecs(100 * 60 + 5)) << QStringLiteral("100:05");
    QTest::newRow("paused") << DeskFocus::paused(61.2) << QStringLiteral("01:02");
    QTest::newRow("paused at 0") << DeskFocus::paused(0) << QStringLiteral("00:00");
    // A NaN compares false with everything and has no defined conversion to an integer, so it
    // needs a result of its own: no time left.
    QTest::newRow("paused, not a number")
        << DeskFocus::paused(std::numeric_limits<double>::quiet_NaN()) << QStringLiteral("00:00");
}

void TestPlannerValues::focusTitle()
{
    QFETCH(DeskFocus, focus);
    QFETCH(QString, title);
    QCOMPARE(focus.title(now), title);
}

void TestPlannerValues::focusStates()
{
    // This focus ends exactly at now and still counts as active and running below: the state does
    // not follow from the clock, only the remaining time does.
    const DeskFocus running = DeskFocus::running(now);
    const DeskFocus paused = DeskFocus::paused(30);
    const DeskFocus finished = DeskFocus::finished();
    QVERIFY(running.isActive() && running.isRunning());
    QVERIFY(paused.isActive() && !paused.isRunning());
    QVERIFY(!finished.isActive() && !finished.isRunning());

    // Equality goes by the instant, so the same moment written in another time zone is the same
    // focus.
    QCOMPARE(running, DeskFocus::running(now.toTimeZone(QTimeZone("Asia/Shanghai"))));
    QVERIFY(running != DeskFocus::running(now.addSecs(1)));
    QVERIFY(paused != DeskFocus::paused(31));
    QVERIFY(paused != finished);
    QCOMPARE(finished, DeskFocus::finished());

    QCOMPARE(DeskFocus::durations, (QList<int>{5, 15, 25, 45}));

    // Ten seconds after the end the rest is 0, not -10.
    QCOMPARE(running.remaining(now.addSecs(10)), 0.0);
    QCOMPARE(DeskFocus::running(now.addSecs(90)).remaining(now), 90.0);
    // A paused focus keeps its 30 seconds however much later it is asked.
    QCOMPARE(paused.remaining(now.addYears(1)), 30.0);
    QCOMPARE(finished.remaining(now), 0.0);
}

void TestPlannerValues::elapsedFraction_data()
{
    // QTest checks the type of each cell at run time, so the rows wrap their focus in
    // std::optional instead of passing a bare DeskFocus.
    QTest::addColumn<std::optional<DeskFocus>>("focus");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("fraction");

    QTest::newRow("no focus") << std::optional<DeskFocus>() << 600.0 << 0.0;
    // There is no usable fraction of a zero length, so the result is 0 even with 300 s left.
    QTest::newRow("no duration") << std::optional(DeskFocus::running(now.addSecs(300))) << 0.0 << 0.0;
    QTest::newRow("finished") << std::optional(DeskFocus::finished()) << 600.0 << 1.0;
    QTest::newRow("half-way") << std::optional(DeskFocus::running(now.addSecs(300))) << 600.0 << 0.5;
    QTest::newRow("past its end") << std::optional(DeskFocus::running(now.addSecs(-5))) << 600.0 << 1.0;
    // The fraction is the part already gone: 150 of 600 s are left, so 1 - 150/600 = 0.75.
    QTest::newRow("paused") << std::optional(DeskFocus::paused(150)) << 600.0 << 0.75;
    // 900 s left of 600 would give -0.5; the result is held at 0.
    QTest::newRow("paused beyond the length") << std::optional(DeskFocus::paused(900)) << 600.0 << 0.0;
    // As in the title, a NaN counts as nothing left, which here means fully elapsed.
    QTest::newRow("paused, not a number")
        << std::optional(DeskFocus::paused(std::numeric_limits<double>::quiet_NaN())) << 600.0 << 1.0;
}

void TestPlannerValues::elapsedFraction()
{
    QFETCH(std::optional<DeskFocus>, focus);
    QFETCH(double, duration);
    QFETCH(double, fraction);

    DeskWorkSession session;
    QSignalSpy changes(&session, &DeskWorkSession::focusChanged);
    session.setFocus(focus);
    session.duration = duration;
    // One setFocus() gives one signal, also in the row that sets no focus. Assigning duration adds
    // none, as it is a plain member.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(session.elapsedFraction(now), fraction);
    // A paused session stands still.
    if (focus && !focus->isRunning())
        QCOMPARE(session.elapsedFraction(now.addSecs(120)), fraction);
}

// Accepted links come back as typed, apart from white space around them. Everything else must be
// refused, not repaired.
void TestPlannerValues::linkURL_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url"); // empty: refused

    QTest::newRow("https") << "https://example.com"
                           << "https://example.com";
    QTest::newRow("http with path and query") << "http://example.com/a/b?c=1#d"
                                              << "http://example.com/a/b?c=1#d";
    QTest::newRow("surrounding spaces and a line break") << "  https://example.com/x \n"
                                                         << "https://example.com/x";
    // U+3000 is the wide space of Chinese and Japanese input; it has to be stripped like an
    // ordinary one.
    QTest::newRow("ideographic space")
        << QStringLiteral("\u3000https://example.com\u3000") << "https://example.com";
    // The scheme is matched without regard to case, but the text keeps its capitals.
    QTest::newRow("scheme in capitals, kept as typed") << "HTTPS://Example.com/Path"
                                                       << "HTTPS://Example.com/Path";
    QTest::newRow("mixed-case scheme") << " hTTp://example.com "
                                       << "hTTp://example.com";
    QTest::newRow("with port") << "http://localhost:8080/"
                               << "http://localhost:8080/";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("spaces only") << "   "
                                 << "";
    QTest::newRow("host without scheme") << "example.com"
                                         << "";
    QTest::newRow("ftp") << "ftp://example.com/file"
                         << "";
    QTest::newRow("file") << "file:///etc/hosts"
                          << "";
    // The scheme is right, but there is no host.
    QTest::newRow("scheme alone") << "https://"
                                  << "";
    // Without the slashes this still parses as a URL, with example.com as its path and no host, so
    // parsing alone would not refuse it.
    QTest::newRow("no slashes") << "http:example.com"
                                << "";
    // Only the outer white space is removed; a space within the host refuses the link.
    QTest::newRow("space inside") << "https://exa mple.com"
                                  << "";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
}

void TestPlannerValues::linkURL()
{
    QFETCH(QString, text);
    QFETCH(QString, url);

    const auto result = DeskPlanRules::linkURL(text);
    // An empty url column stands for refusal, so it must match a missing result.
    QCOMPARE(result.has_value(), !url.isEmpty());
    if (result) {
        QCOMPARE(result->text, url);
        QCOMPARE(result->url, QUrl(url));
    }
}

void TestPlannerValues::reminderMotions()
{
    QCOMPARE(allCases<DeskReminderMotion>(),
             (QList<DeskReminderMotion>{DeskReminderMotion::takeNote, DeskReminderMotion::deliverNote,
                                        DeskReminderMotion::drink}));
    // The names stand in the order of allCases(), because the loop pairs the two lists by index.
    const QStringList raws{"takeNote", "deliverNote", "drink"};
    for (int i = 0; i < raws.size(); ++i)
        QCOMPARE(fromRaw<DeskReminderMotion>(raws[i]), allCases<DeskReminderMotion>()[i]);
    // Names are matched exactly: a capital letter or an empty string gives no motion, not a
    // default one.
    QCOMPARE(fromRaw<DeskReminderMotion>(QStringLiteral("Drink")), std::nullopt);
    QCOMPARE(fromRaw<DeskReminderMotion>(QString()), std::nullopt);
    QCOMPARE(presentationDuration(DeskReminderMotion::takeNote), 2.25);
    QCOMPARE(presentationDuration(DeskReminderMotion::deliverNote), 2.25);
    QCOMPARE(presentationDuration(DeskReminderMotion::drink), 4.45);
}

QTEST_GUILESS_MAIN(TestPlannerValues)
#include "tst_plannervalues.moc"
