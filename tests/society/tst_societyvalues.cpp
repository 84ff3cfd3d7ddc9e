#include "app/model/records/DeskRoutine.h"
#include "society/model/DeskBondCoding.h"
#include "society/model/DeskCornerItem.h"
#include "society/model/DeskLampSettings.h"
#include "society/model/DeskWalkPlan.h"

#include <QJsonDocument>
#include <QtTest>

#include <limits>

class TestSocietyValues : public QObject {
    Q_OBJECT
private slots:
    void lampNormalized_data();
    void lampNormalized();
    void walkPlan_data();
    void walkPlan();
    void cornerItems();
    void gestures();
    void bondRoundTrip();
    void bondForm();
    void bondRejected_data();
    void bondRejected();
    void bondTable();
};

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

void TestSocietyValues::lampNormalized_data()
{
    QTest::addColumn<double>("brightness");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("expectedBrightness");
    QTest::addColumn<double>("expectedTemperature");

    QTest::newRow("inside") << 40.0 << 3000.0 << 40.0 << 3000.0;
    QTest::newRow("edges") << 0.0 << 4000.0 << 0.0 << 4000.0;
    QTest::newRow("below") << -5.0 << 1500.0 << 0.0 << 2000.0;
    QTest::newRow("above") << 130.0 << 6500.0 << 100.0 << 4000.0;
    QTest::newRow("not a number") << notANumber << notANumber << 85.0 << 2700.0;
    QTest::newRow("infinite") << inf << -inf << 85.0 << 2700.0;
}

void TestSocietyValues::lampNormalized()
{
    QFETCH(double, brightness);
    QFETCH(double, temperature);
    QFETCH(double, expectedBrightness);
    QFETCH(double, expectedTemperature);

    const DeskLampSettings lamp{false, brightness, temperature};
    const DeskLampSettings normal = lamp.normalized();
    QCOMPARE(normal.on, false);
    QCOMPARE(normal.brightness, expectedBrightness);
    QCOMPARE(normal.temperature, expectedTemperature);
    QCOMPARE((DeskLampSettings{}), (DeskLampSettings{true, 85, 2700}));
}

void TestSocietyValues::walkPlan_data()
{
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<bool>("made");
    QTest::addColumn<bool>("reduced");

    QTest::newRow("complete")
        << json(R"({"token":3,"left":120,"right":40.5,"yaw":-1.2,"unit":76,"reduced":true})") << true << true;
    QTest::newRow("zero sides") << json(R"({"left":0,"right":0,"yaw":0,"unit":1})") << true << false;
    QTest::newRow("reduced as a string")
        << json(R"({"left":1,"right":1,"yaw":0,"unit":1,"reduced":"true"})") << true << false;
    QTest::newRow("reduced as a number")
        << json(R"({"left":1,"right":1,"yaw":0,"unit":1,"reduced":1})") << true << false;
    QTest::newRow("no unit") << json(R"({"left":1,"right":1,"yaw":0})") << false << false;
    QTest::newRow("unit 0") << json(R"({"left":1,"right":1,"yaw":0,"unit":0})") << false << false;
    QTest::newRow("negative left") << json(R"({"left":-1,"right":1,"yaw":0,"unit":1})") << false << false;
    QTest::newRow("negative right") << json(R"({"left":1,"right":-0.5,"yaw":0,"unit":1})") << false << false;
    QTest::newRow("no yaw") << json(R"({"left":1,"right":1,"unit":1})") << false << false;
    QTest::newRow("yaw as a string") << json(R"({"left":1,"right":1,"yaw":"0","unit":1})") << false << false;
    QTest::newRow("left null") << json(R"({"left":null,"right":1,"yaw":0,"unit":1})") << false << false;
    QTest::newRow("not an object") << QJsonValue(QJsonArray{1, 1, 0, 1}) << false << false;
}

void TestSocietyValues::walkPlan()
{
    QFETCH(QJsonValue, body);
    QFETCH(bool, made);
    QFETCH(bool, reduced);

    const auto plan = DeskWalkPlan::fromBody(body);
    QCOMPARE(plan.has_value(), made);
    if (!plan)
        return;
    const QJsonObject o = body.toObject();
    QCOMPARE(plan->left, o["left"].toDouble());
    QCOMPARE(plan->right, o["right"].toDouble());
    QCOMPARE(plan->yaw, o["yaw"].toDouble());
    QCOMPARE(plan->unit, o["unit"].toDouble());
    QCOMPARE(plan->reduced, reduced);
}

void TestSocietyValues::cornerItems()
{
    QCOMPARE(allCases<DeskCornerItem>(),
             (QList<DeskCornerItem>{DeskCornerItem::aquarium, DeskCornerItem::plant, DeskCornerItem::lamp}));
    const QStringList raws{"aquarium", "plant", "lamp"};
    for (int i = 0; i < raws.size(); ++i) {
        QCOMPARE(rawValue(allCases<DeskCornerItem>()[i]), raws[i]);
        QCOMPARE(fromRaw<DeskCornerItem>(raws[i]), allCases<DeskCornerItem>()[i]);
    }
    QCOMPARE(fromRaw<DeskCornerItem>(QStringLiteral("Lamp")), std::nullopt);
    QCOMPARE(fromRaw<DeskCornerItem>(QString()), std::nullopt);
    const QSet<DeskCornerItem> selection{DeskCornerItem::lamp, DeskCornerItem::lamp, DeskCornerItem::plant};
    QCOMPARE(selection.size(), 2);
}

void TestSocietyValues::gestures()
{
    const QStringList raws{"lookAround", "headTilt", "sniff",    "tailWag",  "stretch",
                           "sit",        "play",     "groomPaw", "washFace", "scratchEar",
                           "lickBack",   "knead",    "yawn",     "grooming", "restBreak"};
    const QList<DeskRoutine::Gesture> all = allCases<DeskRoutine::Gesture>();
    QCOMPARE(all.size(), raws.size());
    for (int i = 0; i < raws.size(); ++i) {
        QCOMPARE(rawValue(all[i]), raws[i]);
        QCOMPARE(fromRaw<DeskRoutine::Gesture>(raws[i]), all[i]);
    }
    QCOMPARE(fromRaw<DeskRoutine::Gesture>(QStringLiteral("LookAround")), std::nullopt);
    QCOMPARE(fromRaw<DeskRoutine::Gesture>(QStringLiteral("idle")), std::nullopt);
}

void TestSocietyValues::bondRoundTrip()
{
    DeskBond bond;
    bond.touches = {{"head", 3}, {"back", 1}};
    bond.play = {{"feather", 4}};
    bond.rests = {{"oat", 2}};
    bond.moments = {{"head", QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC)}};
    bond.lastSeen = QDateTime::fromMSecsSinceEpoch(1710000000500, Qt::UTC);

    const QJsonObject encoded = DeskBondCoding::toJson(bond);
    QCOMPARE(DeskBondCoding::fromJson(encoded), bond);
    // Through the bytes, as stored.
    const QByteArray bytes = QJsonDocument(encoded).toJson(QJsonDocument::Compact);
    QCOMPARE(DeskBondCoding::fromJson(QJsonDocument::fromJson(bytes).object()), bond);

    QCOMPARE(DeskBondCoding::fromJson(DeskBondCoding::toJson(DeskBond())), DeskBond());
    QVERIFY(!DeskBondCoding::toJson(DeskBond()).contains("lastSeen"));
}

// Touches alternate name and count; dates count seconds from 2001-01-01 UTC.
void TestSocietyValues::bondForm()
{
    const auto bond = DeskBondCoding::fromJson(json(R"({"touches":["head",3,"back",1],"play":{"yarn":2},
        "rests":{},"moments":{"play":0.5},"lastSeen":-978307200,"extra":true})"));
    QVERIFY(bond);
    QCOMPARE(bond->touches, (QMap<QString, int>{{"head", 3}, {"back", 1}}));
    QCOMPARE(bond->play, (QMap<QString, int>{{"yarn", 2}}));
    QCOMPARE(bond->moments.value("play"), QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0, 500), Qt::UTC));
    QCOMPARE(bond->lastSeen, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));

    const QJsonObject encoded = DeskBondCoding::toJson(*bond);
    QCOMPARE(encoded["lastSeen"].toDouble(), -978307200.0);
    QCOMPARE(encoded["moments"]["play"].toDouble(), 0.5);
    QCOMPARE(encoded["touches"].toArray().size(), 4);

    const auto missingLastSeen =
        DeskBondCoding::fromJson(json(R"({"touches":[],"play":{},"rests":{},"moments":{}})"));
    QVERIFY(missingLastSeen);
    QCOMPARE(missingLastSeen->lastSeen, std::nullopt);
}

void TestSocietyValues::bondRejected_data()
{
    QTest::addColumn<QJsonValue>("value");

    QTest::newRow("no touches") << json(R"({"play":{},"rests":{},"moments":{}})");
    QTest::newRow("no moments") << json(R"({"touches":[],"play":{},"rests":{}})");
    QTest::newRow("unknown touch") << json(R"({"touches":["tail",1],"play":{},"rests":{},"moments":{}})");
    QTest::newRow("touch name in capitals")
        << json(R"({"touches":["Head",1],"play":{},"rests":{},"moments":{}})");
    QTest::newRow("odd touches") << json(R"({"touches":["head"],"play":{},"rests":{},"moments":{}})");
    QTest::newRow("touches as an object")
        << json(R"({"touches":{"head":1},"play":{},"rests":{},"moments":{}})");
    QTest::newRow("fractional count")
        << json(R"({"touches":[],"play":{"yarn":1.5},"rests":{},"moments":{}})");
    QTest::newRow("count as a string")
        << json(R"({"touches":[],"play":{},"rests":{"oat":"2"},"moments":{}})");
    QTest::newRow("date as a string")
        << json(R"({"touches":[],"play":{},"rests":{},"moments":{"play":"x"}})");
    QTest::newRow("lastSeen as a string")
        << json(R"({"touches":[],"play":{},"rests":{},"moments":{},"lastSeen":"today"})");
    QTest::newRow("date out of range")
        << json(R"({"touches":[],"play":{},"rests":{},"moments":{"play":1e300}})");
    QTest::newRow("not an object") << QJsonValue(QJsonArray());
}

void TestSocietyValues::bondRejected()
{
    QFETCH(QJsonValue, value);
    QCOMPARE(DeskBondCoding::fromJson(value), std::nullopt);
}

void TestSocietyValues::bondTable()
{
    const QUuid a = QUuid::fromString(QStringLiteral("ABCDEF00-0000-4000-8000-000000000001"));
    const QUuid b = QUuid::fromString(QStringLiteral("abcdef00-0000-4000-8000-000000000002"));
    DeskBond fed;
    fed.play = {{"fish", 1}};
    const QHash<QUuid, DeskBond> bonds{{a, DeskBond()}, {b, fed}};

    const QJsonArray table = DeskBondCoding::tableToJson(bonds);
    QCOMPARE(table.size(), 4);
    const int at = table[0].toString() == uuidString(b) ? 0 : 2;
    QCOMPARE(table[at].toString(), QStringLiteral("ABCDEF00-0000-4000-8000-000000000002"));
    QCOMPARE(table[at + 1], QJsonValue(DeskBondCoding::toJson(fed)));
    QCOMPARE(DeskBondCoding::tableFromJson(table), bonds);
    QCOMPARE(DeskBondCoding::tableFromJson(QJsonArray()), (QHash<QUuid, DeskBond>()));

    // One bad entry rejects the whole table.
    QJsonArray damaged = table;
    damaged.append(QStringLiteral("not-a-uuid"));
    damaged.append(DeskBondCoding::toJson(DeskBond()));
    QCOMPARE(DeskBondCoding::tableFromJson(damaged), std::nullopt);
    QJsonArray odd = table;
    odd.removeLast();
    QCOMPARE(DeskBondCoding::tableFromJson(odd), std::nullopt);
    QCOMPARE(DeskBondCoding::tableFromJson(QJsonObject()), std::nullopt);
}

QTEST_GUILESS_MAIN(TestSocietyValues)
#include "tst_societyvalues.moc"
