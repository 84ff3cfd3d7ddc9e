// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ControllerRig.h"

#include "society/model/DeskBond.h"

#include <QJsonDocument>
#include <QtTest>

// The bonds stored under "deskCatBonds", as the desktop reads them at start-up.
class TestBondStore : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void keysBeginningWithBom();
};

namespace {

const QByteArray mainId = "70C69A6C-E73D-4B38-A903-EA68022557D0";
const QByteArray otherId = "abcdef00-0000-4000-8000-000000000001";

} // namespace

void TestBondStore::read_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("bonds");

    const QByteArray good = R"({"touches":["head",3],"play":{"yarn":1},"rests":{},"moments":{"head":1000}})";
    QTest::newRow("two cats, one id in lower case")
        << QByteArray("[\"" + mainId + "\"," + good + ",\"" + otherId + "\"," + good + "]") << 2;
    QTest::newRow("huge and negative counts as they are")
        << QByteArray(
               "[\"" + mainId +
               R"(",{"touches":["head",9223372036854775807,"chin",-4],"play":{"laser":-9223372036854775808},
                        "rests":{"oat":9223372036854775807},"moments":{}}])")
        << 1;
    QTest::newRow("one record with a bad value")
        << QByteArray("[\"" + mainId + "\"," + good + ",\"" + otherId +
                      R"(",{"touches":["head",3],"play":{"yarn":1.5},"rests":{},"moments":{}}])")
        << -1;
    QTest::newRow("a count beyond 64 bits")
        << QByteArray("[\"" + mainId + R"(",{"touches":["head",9223372036854775808],"play":{},"rests":{},
                                         "moments":{}}])")
        << -1;
    QTest::newRow("an object instead of the flat array")
        << QByteArray("{\"" + mainId + "\":" + good + "}") << -1;
}

// A table that does not decode leaves every cat without a bond and is kept aside before anything is
// written over it; one that decodes is taken as it is.
void TestBondStore::read()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, bonds);

    ControllerRig rig;
    rig.storeJson(DeskBond::storageKey, stored);
    MewlinController& c = rig.start();
    const auto& table = c.bonds().bonds();
    QCOMPARE(c.records().settings()->bonds(), table);
    if (bonds < 0) {
        QVERIFY(table.isEmpty());
        QCOMPARE(rig.prefs().data(DeskBond::storageKey + ".unreadable"), stored);
        return;
    }
    QCOMPARE(table.size(), bonds);
    QVERIFY(!rig.prefs().contains(DeskBond::storageKey + ".unreadable"));
    const auto expected = DeskBond::tableFromJson(QJsonDocument::fromJson(stored).array());
    QVERIFY(expected);
    QCOMPARE(table, *expected);
    QVERIFY(table.contains(QUuid::fromString(QLatin1String(mainId))));
}

// Keys that differ only by a leading U+FEFF, which Qt's reader drops when written raw, stay apart through a
// save and a new start.
void TestBondStore::keysBeginningWithBom()
{
    const QByteArray stored =
        "[\"" + mainId +
        R"(",{"touches":[],"play":{"\ufeffyarn":1,"yarn":2},"rests":{},"moments":{"\ufeffhead":1000}}])";
    ControllerRig rig;
    rig.storeJson(DeskBond::storageKey, stored);
    MewlinController& c = rig.start();
    rig.ready();
    rig.web()->post({{"type", "bond"}, {"event", "nudge"}});
    const DeskBond bond = c.bonds().bonds().value(DeskCatProfile::primaryID);
    QCOMPARE(bond.play,
             (QMap<QString, qint64>{{QStringLiteral("\uFEFFyarn"), 1}, {QStringLiteral("yarn"), 2}}));
    QVERIFY(bond.moments.contains(QStringLiteral("\uFEFFhead")) &&
            bond.moments.contains(QStringLiteral("nudge")));
    const auto written =
        DeskBond::tableFromJson(QJsonDocument::fromJson(*rig.prefs().data(DeskBond::storageKey)).array());
    QCOMPARE(written, std::optional(c.bonds().bonds()));
}

QTEST_MAIN(TestBondStore)
#include "society/CatBonds.h"
#include "tst_bondstore.moc"
