// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Random.h"
#include "society/model/DeskCornerItem.h"
#include "society/model/DeskCornerVisit.h"
#include "society/model/DeskLampSettings.h"
#include "society/model/DeskRoutine.h"
#include "society/model/DeskStrokeInput.h"
#include "society/model/DeskWalkPlan.h"

#include <QJsonDocument>
#include <QtTest>

#include <limits>

// Data-driven checks of plain value types: lamp settings, walk plans, corner items and their visit
// order, the routine's timing and gesture choice, and pointer strokes. For a test with a `_data`
// twin, Qt Test runs the twin first to build the rows and then runs the test once per row, where
// QFETCH reads columns by name and type. Hours, idle times and random draws are passed in as
// arguments, so each row has an exact expected result. The declarations below let corner items and
// optional corner items travel through the column table, which stores its cells as meta types.
Q_DECLARE_METATYPE(DeskCornerItem)
Q_DECLARE_METATYPE(std::optional<DeskCornerItem>)

class TestSocietyValues : public QObject {
    Q_OBJECT
private slots:
    void lampNormalized_data();
    void lampNormalized();
    void walkPlan_data();
    void walkPlan();
    void cornerItems();
    void cornerVisitOrder_data();
    void cornerVisitOrder();
    void gestures();
    void dayAndNight_data();
    void dayAndNight();
    void breaks_data();
    void breaks();
    void gestureSequence_data();
    void gestureSequence();
    void stroke_data();
    void stroke();
};

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Text that doesn't parse, or that holds an array, comes out as an empty object, so a typo in a
// row would look like a body with no fields at all.
QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// Draws the lower or the upper end of every range.
class EdgeRandom final : public Random {
public:
    explicit EdgeRandom(bool upper) : upper(upper) {}
    // The result depends only on the range asked for, so a single call reveals the bound the code
    // under test passed in: a draw from 30 to 50 gives 30 or 50.
    double uniform(double low, double high) override { return upper ? high : low; }
    int uniformInt(int low, int high) override { return upper ? high : low; }
    bool upper;
};

// Gestures are compared by their raw names so that a failed comparison prints readable text. The
// order is kept, and it counts in the comparison.
QStringList names(const QList<DeskRoutine::Gesture>& gestures)
{
    QStringList list;
    for (DeskRoutine::Gesture g : gestures)
        list.append(rawValue(g));
    return list;
}

// An empty cell stands for "no gesture". An unknown name also ends as nullopt through fromRaw, so
// a misspelt row would silently test the case without a gesture.
std::optional<DeskRoutine::Gesture> gestureNamed(const QString& name)
{
    return name.isEmpty() ? std::nullopt : fromRaw<DeskRoutine::Gesture>(name);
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
    // Finite values outside the range move to the nearest end: -5 becomes 0 and 1500 becomes 2000.
    QTest::newRow("below") << -5.0 << 1500.0 << 0.0 << 2000.0;
    QTest::newRow("above") << 130.0 << 6500.0 << 100.0 << 4000.0;
    // A value that isn't finite has no nearest end to move to, so each field falls back to its
    // default, 85 and 2700.
    QTest::newRow("not a number") << notANumber << notANumber << 85.0 << 2700.0;
    // Infinity isn't treated as merely too large: brightness becomes the default 85 and not 100,
    // and temperature becomes 2700 and not 2000.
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
    // The lamp goes in switched off, the opposite of the default, so a normalized() that rebuilt
    // the settings from defaults would fail here.
    QCOMPARE(normal.on, false);
    // QCOMPARE allows doubles a small relative error, which shrinks to nothing at 0, so the rows
    // expecting 0 need an exact zero.
    QCOMPARE(normal.brightness, expectedBrightness);
    QCOMPARE(normal.temperature, expectedTemperature);
    // This ties the fallback values in the rows to the defaults of the type. The extra parentheses
    // keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE((DeskLampSettings{}), (DeskLampSettings{true, 85, 2700}));
}

void TestSocietyValues::walkPlan_data()
{
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<bool>("made");
    QTest::addColumn<bool>("reduced");

    // The token is accepted in the body but isn't part of the plan's payload, which walkPlan()
    // compares as a whole.
    QTest::newRow("complete")
        << json(R"({"token":3,"left":120,"right":40.5,"yaw":-1.2,"unit":76,"reduced":true})") << true << true;
    // Zero is a valid distance for either side, while the unit has to be above zero, as the "unit
    // 0" row shows.
    QTest::newRow("zero sides") << json(R"({"left":0,"right":0,"yaw":0,"unit":1})") << true << false;
    // Only a JSON boolean can switch `reduced` on. Any other type here reads as false and doesn't
    // cost the plan, unlike a wrong type in one of the numbers.
    QTest::newRow("reduced as a string")
        << json(R"({"left":1,"right":1,"yaw":0,"unit":1,"reduced":"true"})") << true << false;
    QTest::newRow("reduced as a number")
        << json(R"({"left":1,"right":1,"yaw":0,"unit":1,"reduced":1})") << true << false;
    QTest::newRow("no unit") << json(R"({"left":1,"right":1,"yaw":0})") << false << false;
    QTest::newRow("unit 0") << json(R"({"left":1,"right":1,"yaw":0,"unit":0})") << false << false;
    QTest::newRow("negative left") << json(R"({"left":-1,"right":1,"yaw":0,"unit":1})") << false << false;
    QTest::newRow("negative right") << json(R"({"left":1,"right":-0.5,"yaw":0,"unit":1})") << false << false;
    QTest::newRow("no yaw") << json(R"({"left":1,"right":1,"unit":1})") << false << false;
    // Numbers are not converted from text: "0" is refused although it would parse.
    QTest::newRow("yaw as a string") << json(R"({"left":1,"right":1,"yaw":"0","unit":1})") << false << false;
    // A null counts as no number and is not read as 0, which would have been a valid left side.
    QTest::newRow("left null") << json(R"({"left":null,"right":1,"yaw":0,"unit":1})") << false << false;
    // Built directly, because json() can only return an object.
    QTest::newRow("not an object") << QJsonValue(QJsonArray{1, 1, 0, 1}) << false << false;
}

void TestSocietyValues::walkPlan()
{
    QFETCH(QJsonValue, body);
    QFETCH(bool, made);
    QFETCH(bool, reduced);

    const auto plan = DeskWalkPlan::fromBody(body);
    QCOMPARE(plan.has_value(), made);
    // A refused body ends the test here, since the comparisons below read through the optional. A
    // row that expected a plan and got none has already failed on the line above.
    if (!plan)
        return;
    // The expected numbers come from the body itself, so a row only has to list whether a plan is
    // made and its `reduced` flag.
    const QJsonObject o = body.toObject();
    QCOMPARE(plan->left, o["left"].toDouble());
    QCOMPARE(plan->right, o["right"].toDouble());
    QCOMPARE(plan->yaw, o["yaw"].toDouble());
    QCOMPARE(plan->unit, o["unit"].toDouble());
    // Compared with the column because the body may leave the flag out or hold another type, while
    // the payload carries a real boolean in every case.
    QCOMPARE(plan->reduced, reduced);
    // Followers read the heading as "leaderYaw".
    QCOMPARE(plan->payload(), (QJsonObject{{"left", o["left"]},
                                           {"right", o["right"]},
                                           {"leaderYaw", o["yaw"]},
                                           {"unit", o["unit"]},
                                           {"reduced", reduced}}));
}

void TestSocietyValues::cornerItems()
{
    // The order of the cases is part of the check, and the loop below relies on it to match names
    // by index.
    QCOMPARE(allCases<DeskCornerItem>(),
             (QList<DeskCornerItem>{DeskCornerItem::aquarium, DeskCornerItem::plant, DeskCornerItem::lamp}));
    const QStringList raws{"aquarium", "plant", "lamp"};
    // Each name is checked in both directions, so a case whose text is written one way and read
    // another is caught.
    for (int i = 0; i < raws.size(); ++i) {
        QCOMPARE(rawValue(allCases<DeskCornerItem>()[i]), raws[i]);
        QCOMPARE(fromRaw<DeskCornerItem>(raws[i]), allCases<DeskCornerItem>()[i]);
    }
    // Names are matched with their case: "Lamp" is not "lamp". An empty name gives nullopt and not
    // the first case.
    QCOMPARE(fromRaw<DeskCornerItem>(QStringLiteral("Lamp")), std::nullopt);
    QCOMPARE(fromRaw<DeskCornerItem>(QString()), std::nullopt);
    // Items work as set members with equal ones merged: three entries with the lamp twice leave
    // two.
    const QSet<DeskCornerItem> selection{DeskCornerItem::lamp, DeskCornerItem::lamp, DeskCornerItem::plant};
    QCOMPARE(selection.size(), 2);
}

// Each draw belongs to the candidate at the same index, and the lower draw goes first. Two things
// bend that order: the lamp is held back by day and favoured at night, and the item visited last
// moves to the end.
void TestSocietyValues::cornerVisitOrder_data()
{
    using K = DeskCornerItem;
    QTest::addColumn<QList<DeskCornerItem>>("candidates");
    QTest::addColumn<std::optional<DeskCornerItem>>("last");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QList<DeskCornerItem>>("order");
    const QList<K> all{K::aquarium, K::plant, K::lamp};
    // Plant (0.8) comes before aquarium (0.9) by draw alone. The lamp has the lowest draw, 0.6,
    // and still ends behind both because of its daytime handicap.
    QTest::newRow("by day the lamp goes last")
        << all << std::optional<K>() << 12 << QList<double>{0.9, 0.8, 0.6}
        << QList<K>{K::plant, K::aquarium, K::lamp};
    QTest::newRow("at 19 it is still day") << all << std::optional<K>() << 19 << QList<double>{0.5, 0.5, 0.2}
                                           << QList<K>{K::aquarium, K::plant, K::lamp};
    // The lamp's 0.42 is the highest draw here, yet at night it passes 0.1 and 0.2. Together with
    // the row before, this puts the change between hour 19 and hour 20.
    QTest::newRow("at night the lamp goes first")
        << all << std::optional<K>() << 20 << QList<double>{0.1, 0.2, 0.42}
        << QList<K>{K::lamp, K::aquarium, K::plant};
    QTest::newRow("at 6 it is night") << all << std::optional<K>() << 6 << QList<double>{0.0, 0.0, 0.3}
                                      << QList<K>{K::lamp, K::aquarium, K::plant};
    // The handicap is limited: a lamp draw of 0.1 still beats 0.7 and 0.9 by day, so the lamp
    // isn't simply sorted to the end.
    QTest::newRow("the handicap can be outdrawn")
        << all << std::optional<K>() << 12 << QList<double>{0.9, 0.7, 0.1}
        << QList<K>{K::lamp, K::plant, K::aquarium};
    // The plant goes last even with the best possible draw, 0.0, against 0.99 for the others, so
    // no draw can bring an immediate repeat while there is another choice.
    QTest::newRow("the last one goes last")
        << all << std::optional<K>(K::plant) << 12 << QList<double>{0.99, 0.0, 0.99}
        << QList<K>{K::aquarium, K::lamp, K::plant};
    // Equal draws leave the candidates in the order given, which calls for a stable sort.
    QTest::newRow("ties keep the order") << QList<K>{K::aquarium, K::plant} << std::optional<K>() << 12
                                         << QList<double>{0.5, 0.5} << QList<K>{K::aquarium, K::plant};
    // The last item is moved back, not removed: as the only candidate it is still returned.
    QTest::newRow("the last one alone")
        << QList<K>{K::lamp} << std::optional<K>(K::lamp) << 3 << QList<double>{0.5} << QList<K>{K::lamp};
}

void TestSocietyValues::cornerVisitOrder()
{
    QFETCH(QList<DeskCornerItem>, candidates);
    QFETCH(std::optional<DeskCornerItem>, last);
    QFETCH(int, hour);
    QFETCH(QList<double>, draws);
    QFETCH(QList<DeskCornerItem>, order);
    // The leading :: is needed because the test method of the same name hides the free function.
    QCOMPARE(::cornerVisitOrder(candidates, last, hour, draws), order);
}

void TestSocietyValues::gestures()
{
    const QStringList raws{"lookAround", "headTilt", "sniff",    "tailWag",  "stretch",
                           "sit",        "play",     "groomPaw", "washFace", "scratchEar",
                           "lickBack",   "knead",    "yawn",     "grooming", "restBreak"};
    const QList<DeskRoutine::Gesture> all = allCases<DeskRoutine::Gesture>();
    // The sizes are compared first, so the loop can't index past the end of the list and an added
    // gesture without a name here is noticed.
    QCOMPARE(all.size(), raws.size());
    for (int i = 0; i < raws.size(); ++i) {
        QCOMPARE(rawValue(all[i]), raws[i]);
        QCOMPARE(fromRaw<DeskRoutine::Gesture>(raws[i]), all[i]);
    }
    // Matching is case-sensitive, and words such as "idle" and "nap" that are not among the cases
    // give nullopt.
    QCOMPARE(fromRaw<DeskRoutine::Gesture>(QStringLiteral("LookAround")), std::nullopt);
    QCOMPARE(fromRaw<DeskRoutine::Gesture>(QStringLiteral("idle")), std::nullopt);
    QCOMPARE(fromRaw<DeskRoutine::Gesture>(QStringLiteral("nap")), std::nullopt);
    QStringList longOnes;
    for (DeskRoutine::Gesture g : all) {
        if (isLongActivity(g))
            longOnes.append(rawValue(g));
    }
    // These four make up the long activities. gestureSequence() builds on the split, since after a
    // long one only short gestures are offered.
    QCOMPARE(longOnes, (QStringList{"sit", "play", "grooming", "restBreak"}));
}

// The day runs from hour 7 through hour 21 here, unlike the lamp's night in cornerVisitOrder,
// which has begun by 20. Walks depend on the hour alone. Visits are allowed at any hour but need
// 1.5 s of idle time by day and 3 s at night.
void TestSocietyValues::dayAndNight_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<double>("idle");
    QTest::addColumn<bool>("walk");
    QTest::addColumn<bool>("visit");

    QTest::newRow("6:00, idle 2.9 s") << 6 << 2.9 << false << false;
    // The limit itself is enough: exactly 3 s allows a visit, 2.9 s doesn't.
    QTest::newRow("6:00, idle 3 s") << 6 << 3.0 << false << true;
    // A walk is allowed although the idle time is too short for a visit, so the two rules are
    // independent.
    QTest::newRow("7:00, idle 1.49 s") << 7 << 1.49 << true << false;
    QTest::newRow("7:00, idle 1.5 s") << 7 << 1.5 << true << true;
    // Only the whole hour reaches the routine, so 21:59 is passed as 21 and still counts as day.
    QTest::newRow("21:59, idle 1.5 s") << 21 << 1.5 << true << true;
    QTest::newRow("22:00, idle 1.5 s") << 22 << 1.5 << false << false;
    QTest::newRow("22:00, idle 3 s") << 22 << 3.0 << false << true;
    QTest::newRow("0:00, idle 0") << 0 << 0.0 << false << false;
}

void TestSocietyValues::dayAndNight()
{
    QFETCH(int, hour);
    QFETCH(double, idle);
    QFETCH(bool, walk);
    QFETCH(bool, visit);

    const DeskRoutine routine{hour, idle};
    QCOMPARE(routine.allowsWalk(), walk);
    QCOMPARE(routine.allowsVisit(), visit);
}

// By day a group of three or more shortens the pause between visits from 30-50 s to 22-38 s. At
// night the group size changes nothing, and the pause between gestures follows the hour only.
void TestSocietyValues::breaks_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("groupSize");
    QTest::addColumn<double>("visitLower");
    QTest::addColumn<double>("visitUpper");
    QTest::addColumn<double>("gestureLower");
    QTest::addColumn<double>("gestureUpper");

    QTest::newRow("day, two cats") << 12 << 2 << 30.0 << 50.0 << 2.0 << 5.0;
    // Hours 21 and 7 are the last and the first hour of the day, so these rows check the group
    // rule and the day's edges together.
    QTest::newRow("day, three cats") << 21 << 3 << 22.0 << 38.0 << 2.0 << 5.0;
    QTest::newRow("day, five cats") << 7 << 5 << 22.0 << 38.0 << 2.0 << 5.0;
    QTest::newRow("night, two cats") << 22 << 2 << 50.0 << 90.0 << 4.0 << 8.0;
    QTest::newRow("night, five cats") << 3 << 5 << 50.0 << 90.0 << 4.0 << 8.0;
}

void TestSocietyValues::breaks()
{
    QFETCH(int, hour);
    QFETCH(int, groupSize);
    QFETCH(double, visitLower);
    QFETCH(double, visitUpper);
    QFETCH(double, gestureLower);
    QFETCH(double, gestureUpper);

    const DeskRoutine routine{hour, 10};
    EdgeRandom low(false);
    EdgeRandom high(true);
    // The two edge generators expose the exact bounds of the range, which samples from a real
    // generator would hardly ever hit.
    QCOMPARE(routine.visitBreak(groupSize, low), visitLower);
    QCOMPARE(routine.visitBreak(groupSize, high), visitUpper);
    QCOMPARE(routine.gestureBreak(low), gestureLower);
    QCOMPARE(routine.gestureBreak(high), gestureUpper);
    // Draws from a real generator must stay within the same bounds. The seeds are fixed numbers,
    // so a failing one can be tried again.
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        SystemRandom random(seed);
        const double visit = routine.visitBreak(groupSize, random);
        const double gesture = routine.gestureBreak(random);
        QVERIFY(visit >= visitLower && visit <= visitUpper);
        QVERIFY(gesture >= gestureLower && gesture <= gestureUpper);
    }
}

// `after` is the gesture just finished and `lastLong` the latest long activity. After a long one
// only short gestures follow; after a short one, or at the start, only long ones do, without the
// one done last.
void TestSocietyValues::gestureSequence_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("lastLong");
    QTest::addColumn<QStringList>("expected");

    const QStringList allShort{"lookAround", "headTilt",   "sniff",    "tailWag", "stretch", "groomPaw",
                               "washFace",   "scratchEar", "lickBack", "knead",   "yawn"};
    // The night list leaves out sniff, tailWag, scratchEar and lickBack. The remaining gestures
    // keep their order.
    const QStringList quietShort{"lookAround", "headTilt", "stretch", "groomPaw",
                                 "washFace",   "knead",    "yawn"};

    // With nothing before it, the routine doesn't offer play, even by day. Compare the 21:59 row
    // below, where a short gesture came first and play is offered.
    QTest::newRow("first, day") << 12 << ""
                                << "" << QStringList{"grooming", "restBreak", "sit"};
    QTest::newRow("first, night") << 23 << ""
                                  << "" << QStringList{"grooming", "restBreak", "sit"};
    QTest::newRow("after play, day") << 12 << "play"
                                     << "play" << allShort;
    QTest::newRow("after sit, 21:59") << 21 << "sit"
                                      << "sit" << allShort;
    QTest::newRow("after grooming, 22:00") << 22 << "grooming"
                                           << "grooming" << quietShort;
    // Play is missing because it was the last long activity, although the hour would allow it.
    QTest::newRow("short after play, day") << 12 << "sniff"
                                           << "play" << QStringList{"grooming", "restBreak", "sit"};
    QTest::newRow("short after sit, day") << 12 << "yawn"
                                          << "sit" << QStringList{"grooming", "restBreak", "play"};
    QTest::newRow("short, no long yet, 21:59") << 21 << "knead"
                                               << "" << QStringList{"grooming", "restBreak", "sit", "play"};
    // At 22 play drops out because of the hour. No long activity has happened yet, so nothing else
    // is excluded.
    QTest::newRow("short, no long yet, 22:00") << 22 << "knead"
                                               << "" << QStringList{"grooming", "restBreak", "sit"};
    QTest::newRow("short after restBreak, night") << 2 << "stretch"
                                                  << "restBreak" << QStringList{"grooming", "sit"};
}

void TestSocietyValues::gestureSequence()
{
    QFETCH(int, hour);
    QFETCH(QString, after);
    QFETCH(QString, lastLong);
    QFETCH(QStringList, expected);

    // The idle time is 0 and the lists are still full: gestures() picks what may come next and
    // leaves the waiting to others.
    const DeskRoutine routine{hour, 0};
    QCOMPARE(names(routine.gestures(gestureNamed(after), gestureNamed(lastLong))), expected);
}

// Commands: "s x y t" samples (window 100 points high), "r" resets. Results: "-" for nothing,
// "m x y" / "s x y" for a moving / still sample (y from the top), "true" / "false" for a reset.
void TestSocietyValues::stroke_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("results");

    // 0.02 s is too soon, even for a long move. The refused sample doesn't restart the wait: at
    // 5.04 only 0.02 s have passed since it, but 0.04 s since the last one reported. Height 100
    // turns y 40 into 60.
    QTest::newRow("first at once, the next 0.02 s later not even after a long move")
        << QStringList{"s 10 10 5", "s 60 40 5.02", "s 60 40 5.04"} << QStringList{"m 10 90", "-", "m 60 60"};
    // At 5.1 the 0.5 point shift is too small to count as a move, and at 5.15 a still sample is
    // due. Distance is measured from the last moving sample at 10, not from the still one at 10.5:
    // 10.6 isn't far enough, 10.8 is.
    QTest::newRow("a resting pointer keeps the stroke alive")
        << QStringList{"s 10 10 5", "s 10.5 10 5.1", "s 10.5 10 5.15", "s 10.6 10 5.2", "s 10.8 10 5.2"}
        << QStringList{"m 10 90", "-", "s 10.5 90", "-", "m 10.8 90"};
    // A reset returns true only if there was a stroke to end, so the second in a row returns
    // false. It also clears the timing: the next sample is reported at once although its time is
    // again 5.
    QTest::newRow("reset") << QStringList{"r", "s 10 10 5", "r", "r", "s 20 20 5"}
                           << QStringList{"false", "m 10 90", "true", "false", "m 20 80"};
}

void TestSocietyValues::stroke()
{
    QFETCH(QStringList, commands);
    QFETCH(QStringList, results);

    // One input serves the whole row, because each result depends on the samples and resets before
    // it.
    DeskStrokeInput input;
    QStringList seen;
    for (const QString& command : commands) {
        const QStringList part = command.split(u' ');
        // A reset has no further parts, so it must be handled before the code below reads part[1]
        // to part[3].
        if (part[0] == u"r") {
            seen.append(input.reset() ? "true" : "false");
            continue;
        }
        const auto sample = input.sample({part[1].toDouble(), part[2].toDouble()}, 100, part[3].toDouble());
        // arg() prints doubles in their short form, so 90.0 appears as "90" and 10.5 as "10.5",
        // just as the rows spell them.
        seen.append(!sample ? QStringLiteral("-")
                            : QStringLiteral("%1 %2 %3")
                                  .arg(sample->value("moved").toBool() ? "m" : "s")
                                  .arg(sample->value("x").toDouble())
                                  .arg(sample->value("y").toDouble()));
    }
    QCOMPARE(seen, results);
}

// These values need no window system, so the tests run on a core application.
QTEST_GUILESS_MAIN(TestSocietyValues)
#include "tst_societyvalues.moc"
