// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/records/DeskCatRecords.h"
#include "platform/Random.h"
#include "society/model/DeskBond.h"
#include "ui/model/PetMenuVocabulary.h"

#include <QJsonDocument>
#include <QtTest>

#include <limits>

// Exercises DeskBond, a record of touch, play and rest counts, dated milestones and a last-seen
// time, plus the gesture choice that depends on the record's temperament. For the table-driven
// checks a _data slot fills the rows, and the slot of the same name runs once per row, builds a
// record with the helpers below and compares the outcome. Counts are pushed to the cap of 200 and
// to both ends of the 64-bit range, and the JSON form is read, written and read again. Input that
// cannot be read must give an empty optional, not a partial record. The slots share no state, so
// their order does not matter.
class TestBond : public QObject {
    Q_OBJECT
private slots:
    void names();
    void raising_data();
    void raising();
    void milestonesKeepTheFirstTime();
    void familiarityAndTemperament_data();
    void familiarityAndTemperament();
    void favourites_data();
    void favourites();
    void welcome_data();
    void welcome();
    void merge_data();
    void merge();
    void temperamentGesture_data();
    void temperamentGesture();
    void temperamentGestureOverSeeds();
    void roundTrip();
    void form();
    void counts_data();
    void counts();
    void rejected_data();
    void rejected();
    void table();
};

namespace {

using Gesture = DeskRoutine::Gesture;
using Temperament = DeskBond::Temperament;

// The two ends of the qint64 range. Adding one to the first, or summing two of either, overflows
// in plain 64-bit arithmetic, which is what the rows using them provoke.
constexpr qint64 huge = std::numeric_limits<qint64>::max();
constexpr qint64 hugeNegative = std::numeric_limits<qint64>::min();

// Seconds since 2001-01-01 UTC, the stored form of dates.
QDateTime date(double seconds)
{
    // 978307200 is the number of seconds from 1970-01-01 to 2001-01-01, so date(0) is the start of
    // 2001 and date(-978307200) is the Unix epoch. The product is cut to whole milliseconds: a
    // fraction of .25 becomes 250 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64((seconds + 978307200) * 1000), Qt::UTC);
}

QJsonValue json(const char* text)
{
    // The object converts to a QJsonValue on return. Text that does not parse comes out as an
    // empty object, so a new row needs valid JSON to test what its name says.
    return QJsonDocument::fromJson(text).object();
}

// Touch counts head, chin, back, brush and play counts feather, ribbon, ... in case order.
DeskBond counted(const QList<qint64>& touches, const QList<qint64>& plays)
{
    // Lists may be shorter than the enums: positions left out get no entry, while a listed 0 or
    // negative number is stored as it is. A list longer than the enum would index past its end.
    DeskBond b;
    for (int i = 0; i < touches.size(); ++i)
        b.touches.insert(allCases<DeskTouch>()[i], touches[i]);
    // Touches are keyed by the enum, but play is keyed by the toy's raw name, which is why a
    // record can also hold names that are no toy.
    for (int i = 0; i < plays.size(); ++i)
        b.play.insert(rawValue(allCases<DeskToy>()[i]), plays[i]);
    return b;
}

// "key=n,key=n".
QMap<QString, qint64> countMap(const QString& text)
{
    // An empty text gives an empty map because empty parts are skipped. A key given twice keeps
    // its last count, and digits are parsed as 64-bit integers, so the largest qint64 comes
    // through exactly.
    QMap<QString, qint64> map;
    for (const QString& entry : text.split(u',', Qt::SkipEmptyParts))
        map.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1).toLongLong());
    return map;
}

QString temperamentName(Temperament t)
{
    // Indexed by the enum's value, so the order here must match the order of the enumerators, and
    // a new temperament needs a name at its own position.
    const char* const names[] = {"shy", "curious", "affectionate", "familiar"};
    return QLatin1String(names[int(t)]);
}

// Answers uniformInt with a chosen index and remembers the range asked for.
class IndexRandom final : public Random {
public:
    // The index is returned without a range check, so a test has to pass one that lies inside the
    // pool it expects.
    explicit IndexRandom(int index) : index(index) {}
    double uniform(double low, double) override { return low; }
    int uniformInt(int low, int high) override
    {
        asked = {low, high};
        return index;
    }
    int index;
    // Stays at -1, -1 until uniformInt is called. Afterwards it holds both bounds, from which the
    // test works out how large the pool was.
    std::pair<int, int> asked{-1, -1};
};

QList<Gesture> gestures(const QStringList& names)
{
    QList<Gesture> list;
    // The optional is dereferenced unchecked, so the names must be exact raw values of Gesture.
    for (const QString& name : names)
        list.append(*fromRaw<Gesture>(name));
    return list;
}

} // namespace

void TestBond::names()
{
    const QStringList touchTitles{"摸头", "挠下巴", "顺背毛", "梳毛"};
    // The first four keys are the touches, in the order of allCases, and share their index with
    // touchTitles. The other four are milestones without a touch of their own. All eight line up
    // with the milestones list, so a new key needs its text at the same index.
    const QStringList keys{"head", "chin", "back", "brush", "play", "catch", "rest", "nudge"};
    const QStringList milestones{
        "第一次安心让你摸头", "第一次抬起下巴让你挠",   "第一次让你顺背毛",           "第一次乖乖让你梳毛",
        "第一次和你玩玩具",   "第一次抓住你手里的玩具", "第一次在你布置的猫窝里休息", "第一次主动靠过来"};
    for (int i = 0; i < 4; ++i) {
        const DeskTouch touch = allCases<DeskTouch>()[i];
        QCOMPARE(rawValue(touch), keys[i]);
        QCOMPARE(fromRaw<DeskTouch>(keys[i]), touch);
        QCOMPARE(title(touch), touchTitles[i]);
        QCOMPARE(milestone(touch), milestones[i]);
    }
    // Raw names are case-sensitive. Stored touches depend on this too: rejected_data has a row
    // where "Head" makes the whole record unreadable.
    QCOMPARE(fromRaw<DeskTouch>(QStringLiteral("Head")), std::nullopt);
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(DeskBond::title(keys[i]), milestones[i]);
    // A key outside the known milestones has no title. The merge rows use this same key to show
    // that it is not taken over from a backup.
    QCOMPARE(DeskBond::title(QStringLiteral("feed")), std::nullopt);
    QCOMPARE(title(Temperament::shy), QStringLiteral("还在熟悉你"));
    QCOMPARE(title(Temperament::curious), QStringLiteral("越来越爱玩"));
    QCOMPARE(title(Temperament::affectionate), QStringLiteral("越来越愿意亲近你"));
    QCOMPARE(title(Temperament::familiar), QStringLiteral("和你越来越熟悉"));
    // Records already stored are found under this key, so changing it would leave them behind.
    QCOMPARE(DeskBond::storageKey, QStringLiteral("deskCatBonds"));
}

// One more touch, toy play and nap on top of a count read from stored data (-1 for none).
void TestBond::raising_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<qint64>("raised");

    QTest::newRow("none") << qint64(-1) << qint64(1);
    // A count below zero is treated as zero before the increment, so -40 becomes 1 and not -39.
    QTest::newRow("negative") << qint64(-40) << qint64(1);
    QTest::newRow("huge negative") << hugeNegative << qint64(1);
    QTest::newRow("zero") << qint64(0) << qint64(1);
    QTest::newRow("198") << qint64(198) << qint64(199);
    QTest::newRow("199") << qint64(199) << qint64(200);
    QTest::newRow("200 stays") << qint64(200) << qint64(200);
    // A stored count above the cap is brought down to 200 by the next record call. Merging
    // differs: there a local 240 stays 240.
    QTest::newRow("240 from stored data") << qint64(240) << qint64(200);
    QTest::newRow("huge") << huge << qint64(200);
}

void TestBond::raising()
{
    QFETCH(qint64, stored);
    QFETCH(qint64, raised);

    DeskBond b;
    // The value -1 means that no entry is stored, so the three maps start out empty. It therefore
    // cannot stand for a stored count of -1 in this table.
    if (stored != -1) {
        b.touches.insert(DeskTouch::chin, stored);
        b.play.insert(QStringLiteral("laser"), stored);
        b.rests.insert(QStringLiteral("lavender"), stored);
    }
    const QDateTime when = date(800000000);
    b.recordTouch(DeskTouch::chin, when);
    b.recordPlay(DeskToy::laser, when);
    b.recordRest(DeskNest::lavender, when);
    // Whole maps are compared, so a count filed under a second key would fail as well.
    QCOMPARE(b.touches, (QMap<DeskTouch, qint64>{{DeskTouch::chin, raised}}));
    QCOMPARE(b.play, (QMap<QString, qint64>{{"laser", raised}}));
    QCOMPARE(b.rests, (QMap<QString, qint64>{{"lavender", raised}}));
    // A touch files its milestone under its own name, here "chin", while playing and resting use
    // the shared keys "play" and "rest" whichever toy or nest it was.
    QCOMPARE(b.moments, (QMap<QString, QDateTime>{{"chin", when}, {"play", when}, {"rest", when}}));
}

void TestBond::milestonesKeepTheFirstTime()
{
    DeskBond b;
    // One call more than the cap, at the times 1000 to 1200. The count stops at 200 and the
    // milestone keeps the time of the first call.
    for (int i = 0; i < 201; ++i)
        b.recordTouch(DeskTouch::head, date(1000 + i));
    QCOMPARE(b.touches.value(DeskTouch::head), 200);
    QCOMPARE(b.moments.value("head"), date(1000));
    QCOMPARE(b.familiarity(), 3);
    QCOMPARE(b.temperament(), Temperament::affectionate);

    // The first recorded time stays even when a later call brings an earlier date: 5 is kept, not
    // 1. Only merge moves a milestone back in time.
    b.record(QStringLiteral("nudge"), date(5));
    b.record(QStringLiteral("nudge"), date(1));
    QCOMPARE(b.moments.value("nudge"), date(5));
}

void TestBond::familiarityAndTemperament_data()
{
    QTest::addColumn<QList<qint64>>("touches");
    QTest::addColumn<QList<qint64>>("plays");
    QTest::addColumn<int>("familiarity");
    QTest::addColumn<QString>("temperament");

    using L = QList<qint64>;
    // Familiarity follows the sum of touches and plays: 0 gives 0, 1 to 3 give 1, 4 to 8 give 2,
    // and 9 or more give 3. Below a total of 4 the temperament is shy. From there on more touches
    // give affectionate, more plays curious, and equal sums familiar.
    QTest::newRow("total 0") << L{} << L{} << 0 << "shy";
    QTest::newRow("total 1") << L{1} << L{} << 1 << "shy";
    QTest::newRow("total 3") << L{2} << L{1} << 1 << "shy";
    QTest::newRow("total 3, all play") << L{} << L{3} << 1 << "shy";
    QTest::newRow("total 4") << L{4} << L{} << 2 << "affectionate";
    QTest::newRow("total 8") << L{2, 2} << L{2, 2} << 2 << "familiar";
    QTest::newRow("total 9") << L{9} << L{} << 3 << "affectionate";
    QTest::newRow("play only") << L{} << L{4} << 2 << "curious";
    QTest::newRow("touches 4, play 3") << L{4} << L{3} << 2 << "affectionate";
    QTest::newRow("touches 5, play 5") << L{5} << L{5} << 3 << "familiar";
    // The lists are empty, but the test puts 50 rests into the record in every row, so here rests
    // are all there is, and the result is still 0 and shy.
    QTest::newRow("rests do not count") << L{} << L{} << 0 << "shy";
    // Stored counts are taken as they are; their sums do not overflow.
    QTest::newRow("huge touches") << L{huge, huge, huge} << L{} << 3 << "affectionate";
    // The play sum is one larger than the touch sum and lies beyond qint64. Clamping both sums to
    // the largest value would make them look equal and give familiar instead of curious.
    QTest::newRow("huge touches, more play") << L{huge} << L{huge, 1} << 3 << "curious";
    QTest::newRow("huge touches, huge play") << L{huge, huge} << L{huge, huge} << 3 << "familiar";
    QTest::newRow("huge negative touches") << L{hugeNegative, hugeNegative} << L{5} << 0 << "shy";
    // The two ends of the range add up to -1, and a total below zero counts as not familiar at
    // all.
    QTest::newRow("huge and huge negative") << L{huge, hugeNegative} << L{} << 0 << "shy";
    // Negative counts are summed as they are: -5 + 9 = 4 gives familiarity 2. Treating -5 as 0
    // would make the total 9 and the familiarity 3.
    QTest::newRow("negative touches") << L{-5} << L{9} << 2 << "curious";
    QTest::newRow("negative play") << L{9} << L{-1} << 2 << "affectionate";
}

void TestBond::familiarityAndTemperament()
{
    QFETCH(QList<qint64>, touches);
    QFETCH(QList<qint64>, plays);
    QFETCH(int, familiarity);
    QFETCH(QString, temperament);

    DeskBond b = counted(touches, plays);
    b.rests.insert(QStringLiteral("oat"), 50);
    QCOMPARE(b.familiarity(), familiarity);
    QCOMPARE(temperamentName(b.temperament()), temperament);
}

void TestBond::favourites_data()
{
    QTest::addColumn<QString>("touches");
    QTest::addColumn<QString>("play");
    QTest::addColumn<QString>("rests");
    QTest::addColumn<QString>("touch");
    QTest::addColumn<QString>("toy");
    QTest::addColumn<QString>("nest");

    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << ""
                           << ""
                           << "";
    // A favourite must lead alone. With two entries sharing the highest count there is none, and
    // the first of them is not picked.
    QTest::newRow("tie for the top") << "head=2,chin=2"
                                     << "bell=3,yarn=3"
                                     << "oat=4,lavender=4"
                                     << ""
                                     << ""
                                     << "";
    QTest::newRow("one of 2") << "head=2"
                              << "yarn=2"
                              << "oat=2"
                              << "head"
                              << "yarn"
                              << "oat";
    // A single touch, play or rest is not enough for a favourite; the count has to reach 2, as in
    // the row above.
    QTest::newRow("one of 1") << "head=1"
                              << "yarn=1"
                              << "oat=1"
                              << ""
                              << ""
                              << "";
    // A tie among the lower counts does no harm: brush leads with 7 although head and chin both
    // have 3.
    QTest::newRow("ties below the top") << "brush=7,head=3,chin=3"
                                        << "fish=5,bell=2,yarn=2"
                                        << "lavender=3,oat=1"
                                        << "brush"
                                        << "fish"
                                        << "lavender";
    // A name that is no toy or nest still takes part in the ranking. "ball" leads with 9, so there
    // is no favourite, and yarn with 2 does not move up in its place.
    QTest::newRow("a foreign key on top") << ""
                                          << "ball=9,yarn=2"
                                          << "cushion=9,oat=2"
                                          << ""
                                          << ""
                                          << "";
    QTest::newRow("huge counts") << "back=9223372036854775807,head=200"
                                 << "laser=9223372036854775807"
                                 << ""
                                 << "back"
                                 << "laser"
                                 << "";
    QTest::newRow("negative counts") << "head=-5,chin=-1"
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "";
}

void TestBond::favourites()
{
    QFETCH(QString, touches);
    QFETCH(QString, play);
    QFETCH(QString, rests);
    QFETCH(QString, touch);
    QFETCH(QString, toy);
    QFETCH(QString, nest);

    DeskBond b;
    const QMap<QString, qint64> touchCounts = countMap(touches);
    // Touches need a detour through fromRaw because their map is keyed by the enum; play and rests
    // take the parsed names directly, unknown ones included.
    for (auto it = touchCounts.begin(); it != touchCounts.end(); ++it)
        b.touches.insert(*fromRaw<DeskTouch>(it.key()), it.value());
    b.play = countMap(play);
    b.rests = countMap(rests);
    // An empty string stands for no favourite, matching the empty cells in the rows.
    QCOMPARE(b.favoriteTouch() ? rawValue(*b.favoriteTouch()) : QString(), touch);
    QCOMPARE(b.favoriteToy() ? rawValue(*b.favoriteToy()) : QString(), toy);
    QCOMPARE(b.favoriteNest() ? rawValue(*b.favoriteNest()) : QString(), nest);
}

void TestBond::welcome_data()
{
    QTest::addColumn<bool>("seen");
    QTest::addColumn<double>("after");
    QTest::addColumn<qint64>("touches");
    QTest::addColumn<int>("level");

    QTest::newRow("never seen") << false << 90000.0 << qint64(9) << 0;
    // The level equals the familiarity once at least 8 h, or 28800 s, have passed: 9 touches give
    // 3. The limit itself counts, and one second less gives 0.
    QTest::newRow("8 h") << true << 28800.0 << qint64(9) << 3;
    QTest::newRow("8 h less a second") << true << 28799.0 << qint64(9) << 0;
    QTest::newRow("a day, familiarity 2") << true << 86400.0 << qint64(4) << 2;
    QTest::newRow("a day, unfamiliar") << true << 86400.0 << qint64(0) << 0;
    // The distance must not be taken as an absolute value: 8 h in the other direction, as after a
    // clock was set back, gives no welcome.
    QTest::newRow("seen in the future") << true << -28800.0 << qint64(9) << 0;
}

void TestBond::welcome()
{
    QFETCH(bool, seen);
    QFETCH(double, after);
    QFETCH(qint64, touches);
    QFETCH(int, level);

    DeskBond b = counted({touches}, {});
    if (seen)
        b.lastSeen = date(700000000.25);
    // The quarter second is exact in binary, so the gap between the two dates is the row's value
    // to the millisecond and the rows at the limit do not depend on rounding.
    QCOMPARE(b.welcomeLevel(date(700000000.25 + after)), level);
}

// Records in their JSON form; "now" is 800000000 s after 2001-01-01.
void TestBond::merge_data()
{
    QTest::addColumn<QJsonValue>("local");
    QTest::addColumn<QJsonValue>("backup");
    QTest::addColumn<QJsonValue>("merged");

    // What a backup may bring along: counts are cut to 200, unknown toys, nests and milestones are
    // dropped, and so are plays and rests of 0 or less. A touch of -2 does leave an entry of 0. A
    // milestone dated exactly now is accepted, a later one is not, and lastSeen is not taken over.
    QTest::newRow("into an empty record")
        << json(R"({"touches":[],"play":{},"rests":{},"moments":{}})")
        << json(
               R"({"touches":["head",500,"chin",3,"back",-2],"play":{"yarn":500,"ball":7,"fish":0,"laser":-1},
                    "rests":{"oat":2,"none":5,"cushion":3,"lavender":0},
                    "moments":{"head":100,"chin":900000000,"feed":100,"rest":800000000},"lastSeen":100})")
        << json(R"({"touches":["head",200,"chin",3,"back",0],"play":{"yarn":200},"rests":{"oat":2},
                    "moments":{"head":100,"rest":800000000}})");
    // The cap applies only to what comes in. Local yarn stays at 240 and the local unknown "ball"
    // is kept, while the backup's bell is cut from 300 to 200.
    QTest::newRow("larger counts win, stored ones stay")
        << json(R"({"touches":["head",240,"chin",2],"play":{"yarn":240,"ball":4},"rests":{"oat":-3},
                    "moments":{}})")
        << json(R"({"touches":["head",10,"chin",7],"play":{"yarn":10,"bell":300},"rests":{"oat":1},
                    "moments":{}})")
        << json(R"({"touches":["head",240,"chin",7],"play":{"yarn":240,"ball":4,"bell":200},"rests":{"oat":1},
                    "moments":{}})");
    // The head date in the backup is one second after now and is ignored. For the others the
    // earlier date wins, and dates before 2001 such as -50 are valid. The local lastSeen stays at
    // 600 although the backup has 700.
    QTest::newRow("earlier milestones, none from the future")
        << json(R"({"touches":[],"play":{},"rests":{},"moments":{"head":500,"chin":500,"nudge":500},
                    "lastSeen":600})")
        << json(R"({"touches":[],"play":{},"rests":{},"moments":{"head":800000001,"chin":400,"nudge":600,
                    "catch":-50},"lastSeen":700})")
        << json(
               R"({"touches":[],"play":{},"rests":{},"moments":{"head":500,"chin":400,"nudge":500,"catch":-50},
                    "lastSeen":600})");
    // Unknown keys such as "kite" and "secret" are not accepted from a backup, but the local ones
    // must survive the merge.
    QTest::newRow("its own backup changes nothing")
        << json(R"({"touches":["brush",4],"play":{"mouse":2,"kite":9},"rests":{"none":1},
                    "moments":{"brush":300,"secret":5},"lastSeen":650})")
        << json(R"({"touches":["brush",4],"play":{"mouse":2,"kite":9},"rests":{"none":1},
                    "moments":{"brush":300,"secret":5},"lastSeen":650})")
        << json(R"({"touches":["brush",4],"play":{"mouse":2,"kite":9},"rests":{"none":1},
                    "moments":{"brush":300,"secret":5},"lastSeen":650})");
}

void TestBond::merge()
{
    QFETCH(QJsonValue, local);
    QFETCH(QJsonValue, backup);
    QFETCH(QJsonValue, merged);

    DeskBond b = *DeskBond::fromJson(local);
    b.merge(*DeskBond::fromJson(backup), date(800000000));
    // The expected record goes through fromJson as well, so the comparison is between records and
    // not between JSON texts.
    QCOMPARE(b, *DeskBond::fromJson(merged));
}

// The pool: the candidates, then twice the favoured ones among them.
void TestBond::temperamentGesture_data()
{
    QTest::addColumn<int>("temperament");
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("poolSize");
    QTest::addColumn<QString>("chosen");

    const QStringList some{"lookAround", "stretch", "knead"};
    QTest::newRow("shy") << int(Temperament::shy) << some << 2 << 3 << "knead";
    QTest::newRow("familiar") << int(Temperament::familiar) << some << 0 << 3 << "lookAround";
    // Of the three candidates stretch and knead are favoured, so the pool has 3 + 2 * 2 = 7
    // entries. Index 3 is the first one after the candidates, index 6 the last.
    QTest::newRow("affectionate, first extra")
        << int(Temperament::affectionate) << some << 3 << 7 << "stretch";
    QTest::newRow("affectionate, last") << int(Temperament::affectionate) << some << 6 << 7 << "knead";
    // Only lookAround is favoured here, which gives 3 + 2 * 1 = 5 entries.
    QTest::newRow("curious, first extra") << int(Temperament::curious) << some << 3 << 5 << "lookAround";
    QTest::newRow("curious, no favoured candidate")
        << int(Temperament::curious) << QStringList{"grooming", "sit"} << 1 << 2 << "sit";
    // There is nothing to choose from and the result is empty. The pool size of -1 makes the test
    // skip its check of the range.
    QTest::newRow("no candidates") << int(Temperament::affectionate) << QStringList{} << 0 << -1 << "";
}

void TestBond::temperamentGesture()
{
    QFETCH(int, temperament);
    QFETCH(QStringList, candidates);
    QFETCH(int, index);
    QFETCH(int, poolSize);
    QFETCH(QString, chosen);

    IndexRandom random(index);
    const auto g = gesture(Temperament(temperament), gestures(candidates), random);
    QCOMPARE(g ? rawValue(*g) : QString(), chosen);
    // The upper bound of uniformInt is inclusive, so a pool of 7 has to ask for 0 to 6. Asking for
    // 7 could index past the end.
    if (poolSize > 0)
        QCOMPARE(random.asked, std::make_pair(0, poolSize - 1));
}

// Over many seeds every candidate comes up and a favoured one about three times as often.
void TestBond::temperamentGestureOverSeeds()
{
    // The key checks below compare with this list, and QMap returns its keys sorted, so the
    // candidates must be given in the order of the enum.
    const QList<Gesture> candidates{Gesture::lookAround, Gesture::knead};
    QMap<Gesture, int> affectionate;
    QMap<Gesture, int> familiar;
    for (uint64_t seed = 1; seed <= 1000; ++seed) {
        SystemRandom a(seed);
        SystemRandom f(seed);
        ++affectionate[*gesture(Temperament::affectionate, candidates, a)];
        ++familiar[*gesture(Temperament::familiar, candidates, f)];
    }
    // Shows that both gestures came up, since a gesture gets a key only when it was chosen.
    QCOMPARE(affectionate.keys(), candidates);
    QCOMPARE(familiar.keys(), candidates);
    // The pool is lookAround, knead, knead, knead, so about 750 of 1000 draws should be knead.
    // Without favoured entries, as for familiar below, it is about 500. The margin of 50 is more
    // than three standard deviations in both cases.
    QVERIFY2(affectionate[Gesture::knead] > 700 && affectionate[Gesture::knead] < 800,
             qPrintable(QString::number(affectionate[Gesture::knead])));
    QVERIFY2(familiar[Gesture::knead] > 450 && familiar[Gesture::knead] < 550,
             qPrintable(QString::number(familiar[Gesture::knead])));
}

void TestBond::roundTrip()
{
    DeskBond bond;
    bond.touches = {{DeskTouch::head, 3}, {DeskTouch::back, 1}};
    bond.play = {{"feather", 4}};
    bond.rests = {{"oat", 2}};
    // A fraction of .123 s has no exact double, so equality after reading shows that the date
    // comes back to the same millisecond.
    bond.moments = {{"head", QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC)}};
    bond.lastSeen = QDateTime::fromMSecsSinceEpoch(1710000000500, Qt::UTC);

    const QJsonObject encoded = bond.toJson();
    QCOMPARE(DeskBond::fromJson(encoded), bond);
    // Through the bytes, as stored.
    const QByteArray bytes = QJsonDocument(encoded).toJson(QJsonDocument::Compact);
    QCOMPARE(DeskBond::fromJson(QJsonDocument::fromJson(bytes).object()), bond);

    QCOMPARE(DeskBond::fromJson(DeskBond().toJson()), DeskBond());
    // An unset lastSeen is left out of the JSON altogether, not written as null or 0.
    QVERIFY(!DeskBond().toJson().contains("lastSeen"));
}

// Touches alternate name and count; dates count seconds from 2001-01-01 UTC.
void TestBond::form()
{
    // The unknown key "extra" is ignored, and the negative lastSeen is a valid date before 2001,
    // here the Unix epoch.
    const auto bond = DeskBond::fromJson(json(R"({"touches":["head",3,"back",1],"play":{"yarn":2},
        "rests":{},"moments":{"play":0.5},"lastSeen":-978307200,"extra":true})"));
    QVERIFY(bond);
    QCOMPARE(bond->touches, (QMap<DeskTouch, qint64>{{DeskTouch::head, 3}, {DeskTouch::back, 1}}));
    QCOMPARE(bond->play, (QMap<QString, qint64>{{"yarn", 2}}));
    QCOMPARE(bond->moments.value("play"), QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0, 500), Qt::UTC));
    QCOMPARE(bond->lastSeen, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));

    const QJsonObject encoded = bond->toJson();
    QCOMPARE(encoded["lastSeen"].toDouble(), -978307200.0);
    QCOMPARE(encoded["moments"]["play"].toDouble(), 0.5);
    // Two touches take four elements, name and count in turn.
    QCOMPARE(encoded["touches"].toArray().size(), 4);

    const auto missingLastSeen =
        DeskBond::fromJson(json(R"({"touches":[],"play":{},"rests":{},"moments":{}})"));
    QVERIFY(missingLastSeen);
    QCOMPARE(missingLastSeen->lastSeen, std::nullopt);
}

// Stored counts are 64-bit integers, read and written exactly, negative ones too.
void TestBond::counts_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<qint64>("value");

    QTest::newRow("largest") << QByteArray("9223372036854775807") << huge;
    QTest::newRow("smallest") << QByteArray("-9223372036854775808") << hugeNegative;
    // This is 2^53 + 1, the first positive integer a double cannot hold. Reading or writing
    // through a double would turn it into 9007199254740992.
    QTest::newRow("beyond doubles") << QByteArray("9007199254740993") << qint64(9007199254740993);
    QTest::newRow("negative") << QByteArray("-3") << qint64(-3);
    QTest::newRow("integral with a fraction") << QByteArray("3.0") << qint64(3);
    QTest::newRow("with an exponent") << QByteArray("1e3") << qint64(1000);
}

void TestBond::counts()
{
    QFETCH(QByteArray, count);
    QFETCH(qint64, value);

    // The count is pasted in as bare digits, so the JSON parser sees exactly the notation under
    // test, in an array and in two objects.
    const QByteArray text = R"({"touches":["back",)" + count + R"(],"play":{"fish":)" + count +
                            R"(},"rests":{"oat":)" + count + R"(},"moments":{}})";
    const auto b = DeskBond::fromJson(QJsonDocument::fromJson(text).object());
    QVERIFY(b);
    QCOMPARE(b->touches.value(DeskTouch::back), value);
    QCOMPARE(b->play.value("fish"), value);
    QCOMPARE(b->rests.value("oat"), value);
    const QByteArray written = QJsonDocument(b->toJson()).toJson(QJsonDocument::Compact);
    QCOMPARE(DeskBond::fromJson(QJsonDocument::fromJson(written).object()), b);
}

void TestBond::rejected_data()
{
    QTest::addColumn<QJsonValue>("value");

    // A missing section makes the record unreadable; an empty one does not. Only lastSeen may be
    // absent, but when it is there it must be a number.
    QTest::newRow("no touches") << json(R"({"play":{},"rests":{},"moments":{}})");
    QTest::newRow("no moments") << json(R"({"touches":[],"play":{},"rests":{}})");
    // An unknown touch is refused, unlike an unknown toy or nest name, which is read and kept.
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
    // One more than the largest qint64. It must not be wrapped or clamped into range.
    QTest::newRow("count beyond 64 bits")
        << json(R"({"touches":["head",9223372036854775808],"play":{},"rests":{},"moments":{}})");
    QTest::newRow("count 1e20") << json(R"({"touches":[],"play":{"yarn":1e20},"rests":{},"moments":{}})");
    QTest::newRow("not an object") << QJsonValue(QJsonArray());
}

void TestBond::rejected()
{
    QFETCH(QJsonValue, value);
    QCOMPARE(DeskBond::fromJson(value), std::nullopt);
}

void TestBond::table()
{
    const QUuid a = QUuid::fromString(QStringLiteral("ABCDEF00-0000-4000-8000-000000000001"));
    const QUuid b = QUuid::fromString(QStringLiteral("abcdef00-0000-4000-8000-000000000002"));
    DeskBond fed;
    fed.play = {{"fish", 1}};
    const QHash<QUuid, DeskBond> bonds{{a, DeskBond()}, {b, fed}};

    const QJsonArray table = DeskBond::tableToJson(bonds);
    QCOMPARE(table.size(), 4);
    // QHash has no fixed order, so either pair may come first. Each id is followed by its record,
    // which puts the second pair at index 2.
    const int at = table[0].toString() == uuidString(b) ? 0 : 2;
    // Ids are written in capitals although this one was parsed from lower case.
    QCOMPARE(table[at].toString(), QStringLiteral("ABCDEF00-0000-4000-8000-000000000002"));
    QCOMPARE(table[at + 1], QJsonValue(fed.toJson()));
    QCOMPARE(DeskBond::tableFromJson(table), bonds);
    // An empty table is valid and gives an empty hash, which is different from the empty optional
    // for unreadable input.
    QCOMPARE(DeskBond::tableFromJson(QJsonArray()), (QHash<QUuid, DeskBond>()));

    // One bad entry rejects the whole table.
    QJsonArray damaged = table;
    // The record appended after this id is valid, so the id alone causes the refusal.
    damaged.append(QStringLiteral("not-a-uuid"));
    damaged.append(DeskBond().toJson());
    QCOMPARE(DeskBond::tableFromJson(damaged), std::nullopt);
    QJsonArray odd = table;
    // Takes away the last record and leaves its id without a partner.
    odd.removeLast();
    QCOMPARE(DeskBond::tableFromJson(odd), std::nullopt);
    QCOMPARE(DeskBond::tableFromJson(QJsonObject()), std::nullopt);
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBond)
#include "tst_bond.moc"
