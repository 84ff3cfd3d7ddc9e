// SPDX-License-Identifier: GPL-3.0-or-later
// What the planner page lists of the stored to-dos, the lines under their titles, the lists' row-by-row
// changes, and the instants of picked dates and times.
#include "planner/model/DeskPlanLists.h"
#include "planner/model/DeskPlanTimes.h"
#include "planner/views/DeskPlanItemModel.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const QTimeZone utc = QTimeZone::utc();
const QTimeZone berlin("Europe/Berlin");
// Every list and due-line row is judged at this instant, 09:00 UTC on 2 March 2026. In the rows,
// at(2, ...) is therefore today and at(3, 0, 0) the first instant of tomorrow.
const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), utc);

QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), utc);
}

// Writes n as eight zero-padded hex digits at the front, so the ids sort as text the way their
// numbers do: 0xa gives 0000000a, ahead of 0000000b. The "order" row relies on this for its ties.
QUuid id(int n)
{
    return QUuid(QStringLiteral("%1-0000-4000-8000-000000000000").arg(n, 8, 16, QLatin1Char('0')));
}

// The title is "t" and n in hex, so 0xb becomes "tb" and a title in an expected string names its
// item.
DeskPlanItem item(int n, const std::optional<QDateTime>& due = std::nullopt)
{
    DeskPlanItem made(id(n), QStringLiteral("t%1").arg(n, 0, 16), QString());
    if (due)
        made.due = DeskDate::fromDateTime(*due);
    return made;
}

// Joins the titles in list order, so comparing the strings checks order as well as membership. An
// empty list gives an empty string.
QString titles(const QList<DeskPlanItem>& items)
{
    QStringList out;
    for (const DeskPlanItem& item : items)
        out.append(item.title);
    return out.join(u' ');
}

DeskPlanItemModel::Row row(int n, const QString& due = {})
{
    DeskPlanItemModel::Row made;
    made.item = item(n);
    made.dueText = due;
    return made;
}

} // namespace

class TestPlanLists : public QObject {
    Q_OBJECT
private slots:
    void selections_data();
    void selections();
    void dueLine_data();
    void dueLine();
    void rowsChangeInPlace();
    void picked_data();
    void picked();
};

// Each expected column holds the titles of one list, in order and parted by spaces. Every row is
// put through all the lists, so an item that turns up in a wrong list fails too.
void TestPlanLists::selections_data()
{
    QTest::addColumn<QList<DeskPlanItem>>("items");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("upcoming");
    QTest::addColumn<QString>("completed");
    QTest::addColumn<QString>("parked");

    QTest::newRow("empty") << QList<DeskPlanItem>() << ""
                           << ""
                           << ""
                           << "";
    // Midnight belongs to the new day: 00:00 on the 3rd is upcoming, while 23:59:59 on the 2nd is
    // still today.
    QTest::newRow("the start of tomorrow")
        << QList<DeskPlanItem>{item(1, at(3, 0, 0)), item(2, at(2, 23, 59, 59))} << "t2"
        << "t1"
        << ""
        << "";
    // Undated first, by id text among themselves; equal dates by id text; overdue ones are today's.
    QTest::newRow("order")
        << QList<DeskPlanItem>{item(0xb, at(2, 12, 0)), item(0xa, at(2, 12, 0)), item(0xd), item(0xc),
                               item(5, at(1, 8, 0)),    item(6, at(9, 8, 0))}
        << "tc td t5 ta tb"
        << "t6"
        << ""
        << "";

    // Due today at 23:00 and snoozed past midnight to 00:10, it stays in today's list; the snooze
    // does not move it to upcoming.
    DeskPlanItem snoozed = item(1, at(2, 23, 0));
    snoozed.snoozedUntil = DeskDate::fromDateTime(at(3, 0, 10));
    DeskPlanItem doneToday = item(2, at(2, 8, 0));
    doneToday.completedAt = DeskDate::fromDateTime(at(2, 8, 30));
    // Completed one minute before today began, so it appears in none of the lists.
    DeskPlanItem doneYesterday = item(3);
    doneYesterday.completedAt = DeskDate::fromDateTime(at(1, 23, 59));
    // The completion time decides, not the due date: due on the 5th, it counts as completed today,
    // and the first instant of the day is included.
    DeskPlanItem doneTomorrowsItem = item(4, at(5, 8, 0));
    doneTomorrowsItem.completedAt = DeskDate::fromDateTime(at(2, 0, 0));
    DeskPlanItem thought = item(5);
    thought.parkedDuringFocus = true;
    // An explicit false counts like an unset flag, so t6 is an ordinary undated to-do and comes
    // ahead of the dated t1.
    DeskPlanItem notParked = item(6);
    notParked.parkedDuringFocus = false;
    QTest::newRow("snoozed, completed, parked")
        << QList<DeskPlanItem>{snoozed, doneToday, doneYesterday, doneTomorrowsItem, thought, notParked}
        << "t6 t1"
        << ""
        << "t2 t4"
        << "t5";
}

void TestPlanLists::selections()
{
    QFETCH(QList<DeskPlanItem>, items);

    QTEST(titles(DeskPlanLists::pending(items, false, now, utc)), "today");
    QTEST(titles(DeskPlanLists::pending(items, true, now, utc)), "upcoming");
    QTEST(titles(DeskPlanLists::completedToday(items, false, now, utc)), "completed");
    // With the flag that selects upcoming, the completed list must be empty for every row,
    // including the one with to-dos completed today.
    QCOMPARE(titles(DeskPlanLists::completedToday(items, true, now, utc)), QString());
    QTEST(titles(DeskPlanLists::parked(items)), "parked");
}

// When shown is false there is no line at all, and the other three columns go unchecked.
void TestPlanLists::dueLine_data()
{
    QTest::addColumn<DeskPlanItem>("item");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("reminder");
    QTest::addColumn<bool>("overdue");
    QTest::addColumn<QString>("repeat");

    QTest::newRow("ahead") << item(1, at(2, 15, 0)) << true << "3月2日 15:00" << false << "";
    QTest::newRow("overdue") << item(1, at(2, 8, 0)) << true << "已逾期 · 3月2日 08:00" << true << "";
    // The due time has passed, but the snooze runs until 00:10 tomorrow. The line gives the snooze
    // time and is not overdue.
    DeskPlanItem snoozed = item(1, at(2, 8, 0));
    snoozed.snoozedUntil = DeskDate::fromDateTime(at(3, 0, 10));
    QTest::newRow("snoozed past midnight") << snoozed << true << "延至 3月3日 00:10" << false << "";
    // Without a due date the reminder text is empty, yet the repeat alone is enough for a line.
    DeskPlanItem repeating = item(1);
    repeating.repeatDays = 3;
    QTest::newRow("repeat only") << repeating << true << "" << false << "每 3 天";
    QTest::newRow("nothing") << item(1) << false << "" << false << "";
    // Completion wins over a due time that is still ahead at 15:00: no line.
    DeskPlanItem done = item(1, at(2, 15, 0));
    done.completedAt = DeskDate::fromDateTime(at(2, 8, 0));
    QTest::newRow("completed") << done << false << "" << false << "";
}

void TestPlanLists::dueLine()
{
    QFETCH(DeskPlanItem, item);
    const std::optional<DeskPlanLists::DueLine> line = DeskPlanLists::dueLine(item, now, utc);
    QTEST(bool(line), "shown");
    // An expected missing line ends the test here, as the checks below dereference it.
    if (!line)
        return;
    QTEST(line->reminder, "reminder");
    QTEST(line->overdue, "overdue");
    QTEST(line->repeat, "repeat");
}

void TestPlanLists::rowsChangeInPlace()
{
    DeskPlanItemModel model;
    model.set({row(1), row(2), row(3)});
    // Persistent indexes follow their rows only if the model announces moves and removals. A reset
    // would lose them, so they show whether set() works row by row.
    const QPersistentModelIndex second = model.index(1);
    const QPersistentModelIndex third = model.index(2);
    // The spies start after the first fill, so they count only what the second set() does.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // One row goes, one comes, one moves up, one changes its text.
    model.set({row(3, "x"), row(4), row(2)});
    QCOMPARE(resets.size(), 0);
    QCOMPARE(model.rowCount(), 3);
    QStringList ids;
    for (const DeskPlanItemModel::Row& r : model.rows())
        ids.append(r.item.title);
    QCOMPARE(ids, (QStringList{"t3", "t4", "t2"}));
    // t3 went from row 2 to row 0 and t2 from row 1 to row 2, and the indexes taken before the
    // change went with them.
    QCOMPARE(third.row(), 0);
    QCOMPARE(second.row(), 2);
    // Only t3 has new text. The inserted t4 and the unchanged t2 must not report changed data.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.data(model.index(0), DeskPlanItemModel::DueRole).toString(), "x");

    model.set({});
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!second.isValid());
}

void TestPlanLists::picked_data()
{
    QTest::addColumn<QList<int>>("parts"); // year, month, day, hour, minute
    QTest::addColumn<QTimeZone>("zone");
    QTest::addColumn<QDateTime>("instant");

    const auto utcAt = [](int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), utc);
    };
    QTest::newRow("plain") << QList<int>{2026, 3, 2, 10, 15} << berlin << utcAt(2026, 3, 2, 9, 15);
    // Berlin clocks jump from 02:00 to 03:00 at 01:00 UTC that night, so 02:30 does not exist. The
    // result is the jump itself, not 03:30.
    QTest::newRow("gap goes to the jump")
        << QList<int>{2026, 3, 29, 2, 30} << berlin << utcAt(2026, 3, 29, 1, 0);
    // 02:30 comes twice that night, at 00:30 UTC in summer time and at 01:30 UTC in winter time;
    // the earlier one is taken.
    QTest::newRow("repeat takes the first")
        << QList<int>{2026, 10, 25, 2, 30} << berlin << utcAt(2026, 10, 25, 0, 30);
    QTest::newRow("month end") << QList<int>{2026, 4, 31, 8, 0} << utc << utcAt(2026, 4, 30, 8, 0);
    QTest::newRow("leap day of a common year")
        << QList<int>{2027, 2, 29, 8, 0} << utc << utcAt(2027, 2, 28, 8, 0);
    QTest::newRow("leap day") << QList<int>{2028, 2, 29, 8, 0} << utc << utcAt(2028, 2, 29, 8, 0);
    // Each part is held to its own limit, 24 to 23 and 60 to 59, so nothing rolls over into the
    // next day.
    QTest::newRow("hour and minute clamped")
        << QList<int>{2026, 3, 2, 24, 60} << utc << utcAt(2026, 3, 2, 23, 59);
    // A month out of range is not clamped like a day or an hour; the fallback passed as the last
    // argument comes back.
    QTest::newRow("no such month") << QList<int>{2026, 13, 1, 8, 0} << utc << now;
}

void TestPlanLists::picked()
{
    QFETCH(QList<int>, parts);
    QFETCH(QTimeZone, zone);
    const QDateTime instant =
        DeskPlanTimes::picked(parts[0], parts[1], parts[2], parts[3], parts[4], zone, now);
    QVERIFY(instant.isValid());
    QTEST(instant.toUTC(), "instant");
}

QTEST_MAIN(TestPlanLists)
#include "tst_planlists.moc"
