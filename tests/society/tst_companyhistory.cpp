// SPDX-License-Identifier: GPL-3.0-or-later
// The stored company history, "deskCatCompanyHistory": dates to the nearest millisecond, kept through
// any number of saves; numbers beyond what a date or a 64-bit count holds make the history undecodable.
#include "society/model/DeskCompanyHistory.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <optional>

// Reads one-entry histories from JSON and compares the decoded pair, date and count with each row,
// or expects no result at all. What decodes is then written and read three times, each pass
// starting from the last result, so that even a small drift in the date would show.
class TestCompanyHistory : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
};

namespace {

const QUuid a = QUuid::fromString(QStringLiteral("0E984725-C51C-4BF4-9960-E1C80E27ABA0"));
const QUuid b = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));

// The history is a flat array in which a pair of ids is followed by its record. The ids are
// written in upper case without braces.
QJsonArray stored(const QJsonValue& last, const QJsonValue& rounds)
{
    return {
        QJsonArray{a.toString(QUuid::WithoutBraces).toUpper(), b.toString(QUuid::WithoutBraces).toUpper()},
        QJsonObject{{"last", last}, {"rounds", rounds}}};
}

} // namespace

void TestCompanyHistory::read_data()
{
    QTest::addColumn<QJsonArray>("history");
    QTest::addColumn<qint64>("lastMs"); // -1: undecodable
    QTest::addColumn<qint64>("rounds");

    // 2001-01-01 00:00:00 UTC.
    const qint64 reference = 978307200000;
    // Stored dates are seconds from the 2001 reference: 800000000.25 s becomes 800000000250 ms and
    // is added to it.
    QTest::newRow("a date after 2001") << stored(800000000.25, 3) << reference + 800000000250 << qint64(3);
    // The fraction .651 has no exact binary form, so cutting off instead of rounding could lose a
    // millisecond. The sum, 58621899349, is still positive and so not confused with the -1 marker.
    QTest::newRow("a date before 2001, rounded to the millisecond")
        << stored(-919685300.651, 2) << reference - 919685300651 << qint64(2);
    // 2^53 is the end of the range in which a double holds every whole number.
    QTest::newRow("rounds up to 2^53")
        << stored(0, 9007199254740992.0) << reference << qint64(9007199254740992);
    QTest::newRow("a date of 1e300") << stored(1e300, 1) << qint64(-1) << qint64(0);
    // The Unix second 253402300800 starts the year 10000; this is one second later, moved to the
    // 2001 reference.
    QTest::newRow("a date past the year 9999")
        << stored(253402300800.0 - 978307200 + 1, 1) << qint64(-1) << qint64(0);
    // The largest signed 64-bit count is about 9.22e18, so converting 1e19 would overflow.
    QTest::newRow("1e19 rounds") << stored(0, 1e19) << qint64(-1) << qint64(0);
    QTest::newRow("a fraction of a round") << stored(0, 1.5) << qint64(-1) << qint64(0);
    QTest::newRow("a date that is a string") << stored("0", 1) << qint64(-1) << qint64(0);
}

void TestCompanyHistory::read()
{
    QFETCH(QJsonArray, history);
    QFETCH(qint64, lastMs);
    QFETCH(qint64, rounds);

    const auto entries = DeskCompanyHistory::fromJson(history);
    QCOMPARE(entries.has_value(), lastMs >= 0);
    if (!entries)
        return;
    QCOMPARE(entries->size(), 1);
    // The pair is a set, so the order of the ids in the file does not matter.
    QCOMPARE(entries->first().first, (QSet<QUuid>{a, b}));
    const DeskCompanyHistory record = entries->first().second;
    QCOMPARE(record.last.toMSecsSinceEpoch(), lastMs);
    QCOMPARE(record.rounds, rounds);

    // Saved and read again, as often as the program does, it stays as it is.
    QHash<DeskCompanyHistory::Pair, DeskCompanyHistory> table{{{a, b}, record}};
    for (int save = 0; save < 3; ++save) {
        const auto again = DeskCompanyHistory::fromJson(DeskCompanyHistory::toJson(table));
        QVERIFY(again);
        QCOMPARE(again->first().second, record);
        table = {{{a, b}, again->first().second}};
    }
}

QTEST_MAIN(TestCompanyHistory)
#include "tst_companyhistory.moc"
