// SPDX-License-Identifier: GPL-3.0-or-later
// The companion roster, walks and followers, and whether a cat is free: on a controller over fakes with
// real companion stacks on fake pages.
#include "pet/panel/PetInputView.h"
#include "planner/DeskPlanController.h"
#include "society/DeskCompanion.h"
#include "society/model/DeskWalkPlan.h"
#include "support/ControllerRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// The family text is compared as a whole string in makeFamily(), so a change of wording in the
// settings must be made here too.
const QString kFamily = QStringLiteral("猫妈妈和小崽崽已在桌面。点“找伙伴玩”可以让小崽崽去招惹猫妈妈。");

// Builds a profile that no list knows yet. Its id is a new random one on each call, so a test must
// keep the returned profile to look up its companion, placement or bond later. Without a voice
// given, the profile carries none, which is the case voices() fills in.
DeskCatProfile cat(const QString& name, double percent = 82, DeskCatRole role = DeskCatRole::independent,
                   std::optional<DeskCatVoice> voice = std::nullopt)
{
    DeskCatProfile profile;
    profile.id = QUuid::createUuid();
    profile.name = name;
    profile.percent = percent;
    profile.role = role;
    profile.voice = voice;
    return profile;
}

// Puts `cats` after the main cat in the settings' list.
void setCats(MewlinController& c, const QList<DeskCatProfile>& cats)
{
    // The current first entry stays in front because the tests read the main cat as cats().first()
    // and the others from index 1. This changes the settings' list; tests that need windows for
    // the new cats call synchronizeCompanions() afterwards.
    QList<DeskCatProfile> list{c.records().settings()->cats().first()};
    list.append(cats);
    c.records().settings()->setCats(list);
}

// The cast gives null if the page's view is not a FakeWebView, and callers use the result at once,
// so this holds just for companions built on the rig's fake pages.
FakeWebView* webOf(const DeskCompanion* companion)
{
    return qobject_cast<FakeWebView*>(companion->cat().page().view());
}

// Reads what was really written to the preferences, not what the settings hold in memory. A
// missing key parses as an empty document and comes back as an empty object. The dereference in
// the array branch needs no check of its own: absent data never parses as an array, so that branch
// is reached with a value present.
QJsonValue stored(ControllerRig& rig, const QString& key)
{
    return QJsonDocument::fromJson(rig.prefs().data(key).value_or(QByteArray())).isArray()
               ? QJsonValue(QJsonDocument::fromJson(*rig.prefs().data(key)).array())
               : QJsonValue(QJsonDocument::fromJson(rig.prefs().data(key).value_or(QByteArray())).object());
}

// The frame comes back by value, a snapshot. After the panel has been moved it must be asked for
// again.
Rect mainFrame(MewlinController& c)
{
    return c.primaryCat().panel()->frame();
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus "_data". Every test builds its own ControllerRig for each row, so clock, preferences
// and pages start fresh and no test depends on the order of the slots.
class TestRoster : public QObject {
    Q_OBJECT
private slots:
    void spawnBesideMainCat_data();
    void spawnBesideMainCat();
    void spawnAtSavedPlace_data();
    void spawnAtSavedPlace();
    void voices_data();
    void voices();
    void addCompanion_data();
    void addCompanion();
    void makeFamily_data();
    void makeFamily();
    void removeCompanion();
    void availability_data();
    void availability();
    void walkRoom_data();
    void walkRoom();
    void followers_data();
    void followers();
    void contactCues();
    void companionReports();
};

// The offsets are signed: positive is to the right of the main cat. At x 782 a cat 356 wide has
// its centre at 960 and the new cat goes to the right. At x 1564 its right edge is at 1920, so the
// same distance is used on the left. A kitten stands at half the distance of an independent cat,
// 160 instead of 320.
void TestRoster::spawnBesideMainCat_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("mainX");
    QTest::addColumn<double>("centreOffset"); // the new window's centre from the main cat's

    QTest::newRow("independent, main cat centred") << 82.0 << 782.0 << 320.0;
    QTest::newRow("kitten, main cat centred") << 57.0 << 782.0 << 160.0;
    QTest::newRow("independent, main cat at the right edge") << 82.0 << 1564.0 << -320.0;
    QTest::newRow("kitten, main cat at the right edge") << 57.0 << 1564.0 << -160.0;
}

void TestRoster::spawnBesideMainCat()
{
    QFETCH(double, percent);
    QFETCH(double, mainX);
    QFETCH(double, centreOffset);
    ControllerRig rig;
    MewlinController& c = rig.start();
    // The origin is set before spawnPoint() is asked, because the place is worked out from where
    // the main cat stands at that moment.
    c.primaryCat().panel()->setFrameOrigin({mainX, 300});
    const Rect m = mainFrame(c);
    // The rows' x values assume this width: 782 + 178 = 960 and 1564 + 356 = 1920. If the default
    // size changes, this fails first and points at the rows rather than at the placing.
    QCOMPARE(m.width(), 356.0);

    const DeskCatProfile profile = cat(QStringLiteral("新猫"), percent);
    const Point origin = c.roster().spawnPoint(profile);
    const Size size = DeskCompanion::size(profile);
    // spawnPoint() returns the window's origin, not its centre. Adding half the new window's width
    // makes the offsets comparable for cats of 82 and 57 percent, whose windows differ in size.
    QCOMPARE(origin.x + size.width / 2 - m.midX(), centreOffset);
    QCOMPARE(origin.y, m.minY());
}

// A saved x is a fraction of the distance the window can travel on its display, not a position in
// points. It counts if its display is connected and the number is finite; in the other two rows
// the cat falls back to a place beside the main cat.
void TestRoster::spawnAtSavedPlace_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<double>("savedX");
    QTest::addColumn<bool>("atSavedPlace");

    QTest::newRow("connected display") << QStringLiteral("A") << 0.25 << true;
    QTest::newRow("unplugged display") << QStringLiteral("B") << 0.25 << false;
    QTest::newRow("not finite") << QStringLiteral("A") << qQNaN() << false;
}

void TestRoster::spawnAtSavedPlace()
{
    QFETCH(QString, display);
    QFETCH(double, savedX);
    QFETCH(bool, atSavedPlace);
    ControllerRig rig;
    // The visible area starts at y 30, so a saved y of 0 has to come out as 30 and a result taken
    // from the full screen frame would be noticed. Display "B" is never connected.
    rig.screens.setScreens(
        {makeScreen(1, Rect(0, 0, 1920, 1080), Rect(0, 30, 1920, 1050), QStringLiteral("A"))});
    MewlinController& c = rig.start();
    // From here the right-hand column two steps away would start at 1400 + 320 = 1720, beyond
    // 1564, the last origin at which a window 356 wide still fits on the screen.
    c.primaryCat().panel()->setFrameOrigin({1400, 30});

    // At 100 percent the window is as wide as the main cat's, so the distance between the centres
    // equals the distance between the origins and the fallback can be checked on x directly.
    const DeskCatProfile profile = cat(QStringLiteral("新猫"), 100);
    // Placements are kept by cat id, so one can be set for a cat that is not in the settings'
    // list.
    c.records().setPlacement(profile.id, DeskCatPlacement{display, savedX, 0});
    const Point origin = c.roster().spawnPoint(profile);
    if (atSavedPlace) {
        // The window can travel 1920 - 356 = 1564 points, and a quarter of that is x 391.
        QCOMPARE(origin.x, 0.25 * (1920 - 356));
        QCOMPARE(origin.y, 30.0);
    } else {
        // Beside the main cat, two columns to its left (the right-hand ones clamp to the edge).
        QCOMPARE(origin.x, 1400 - 320.0);
        QCOMPARE(origin.y, mainFrame(c).minY());
    }
}

// Free voices are handed out in the order kitten, clear, soft, husky. The first cat with a given
// voice keeps it; a later cat with the same one gets the first voice not in use.
void TestRoster::voices_data()
{
    using V = DeskCatVoice;
    using Voices = QList<std::optional<V>>;
    QTest::addColumn<std::optional<V>>("mainVoice");
    QTest::addColumn<Voices>("before");
    QTest::addColumn<Voices>("after");

    QTest::newRow("a second soft") << std::optional<V>() << Voices{V::soft, V::soft}
                                   << Voices{V::soft, V::kitten};
    QTest::newRow("four without") << std::optional<V>() << Voices{{}, {}, {}, {}}
                                  << Voices{V::kitten, V::clear, V::soft, V::husky};
    // The main cat's voice does not count as taken, so a companion may be given the same one.
    QTest::newRow("the main cat's voice is its own")
        << std::optional<V>(V::kitten) << Voices{{}} << Voices{V::kitten};
    // Voices held by cats further down the list count as well: the first cat cannot have kitten,
    // which the second one keeps, and gets clear.
    QTest::newRow("kept voices are skipped")
        << std::optional<V>() << Voices{{}, V::kitten, V::soft} << Voices{V::clear, V::kitten, V::soft};
}

void TestRoster::voices()
{
    using Voices = QList<std::optional<DeskCatVoice>>;
    QFETCH(std::optional<DeskCatVoice>, mainVoice);
    QFETCH(Voices, before);
    QFETCH(Voices, after);
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    QList<DeskCatProfile> list{c.records().settings()->cats().first()};
    list.first().voice = mainVoice;
    for (const auto& voice : before)
        list.append(cat(QStringLiteral("猫"), 82, DeskCatRole::independent, voice));
    c.records().settings()->setCats(list);

    // This fills in the voices and builds the companions. The voices are written back to the
    // settings, so the list is read again afterwards instead of checking the local one.
    c.roster().synchronizeCompanions();
    const QList<DeskCatProfile> cats = c.records().settings()->cats();
    QCOMPARE(cats.first().voice, mainVoice);
    for (qsizetype i = 0; i < after.size(); ++i) {
        QCOMPARE(cats[i + 1].voice, after[i]);
        QVERIFY(c.roster().companion(cats[i + 1].id));
    }
    // The group size told to the main cat's page includes the main cat. The newest message is the
    // one that counts.
    QCOMPARE(rig.web()->payloads(QStringLiteral("groupSize")).last().toInt(), int(cats.size()));
}

// Names are tried in a fixed order and the first free one is taken, so a gap is filled: with 糯米
// and 芝麻 in use the new cat is 栗子. The look goes with the name, so the expected fur and eyes
// change along with it. A mother in the list makes the new cat a kitten but does not alter the
// choice of name.
void TestRoster::addCompanion_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("mother");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fur");
    QTest::addColumn<QString>("eyes");

    QTest::newRow("first") << QStringList{} << false << QStringLiteral("糯米") << "vanilla"
                           << "ice";
    QTest::newRow("first free name") << QStringList{QStringLiteral("糯米"), QStringLiteral("芝麻")} << false
                                     << QStringLiteral("栗子") << "ginger"
                                     << "amber";
    QTest::newRow("three names taken")
        << QStringList{QStringLiteral("糯米"), QStringLiteral("栗子"), QStringLiteral("芝麻")} << false
        << QStringLiteral("布丁") << "calico"
        << "amber";
    QTest::newRow("a mother exists") << QStringList{QStringLiteral("团团")} << true << QStringLiteral("糯米")
                                     << "vanilla"
                                     << "ice";
}

void TestRoster::addCompanion()
{
    QFETCH(QStringList, names);
    QFETCH(bool, mother);
    QFETCH(QString, name);
    QFETCH(QString, fur);
    QFETCH(QString, eyes);
    ControllerRig rig;
    MewlinController& c = rig.start();
    QList<DeskCatProfile> others;
    for (const QString& each : names)
        others.append(cat(each, 82, mother ? DeskCatRole::mother : DeskCatRole::independent));
    setCats(c, others);
    // The visit is put 1000 s away so that the check further down can tell that adding a cat moved
    // it. Otherwise a time that happened to lie in the range would pass.
    c.visits().setNextVisit(rig.clock.uptime() + 1000);

    c.records().settings()->addCat();
    const QList<DeskCatProfile> cats = c.records().settings()->cats();
    // The two extra cats are the main cat and the new one.
    QCOMPARE(cats.size(), names.size() + 2);
    // The reference points into the local copy of the list, so it stays valid while more cats are
    // added below.
    const DeskCatProfile& added = cats.last();
    QCOMPARE(added.name, name);
    QCOMPARE(added.look.fur, fur);
    QCOMPARE(added.look.eyes, eyes);
    QCOMPARE(added.role, mother ? DeskCatRole::kitten : DeskCatRole::independent);
    QCOMPARE(added.percent, mother ? 57.0 : 82.0);
    QVERIFY(added.voice);
    // No synchronizeCompanions() here: addCat() has to build the companion itself.
    QVERIFY(c.roster().companion(added.id));
    QCOMPARE(c.records().settings()->selected(), added.id);
    const auto saved = DeskCatProfile::listFromJson(stored(rig, DeskCatProfile::storageKey));
    QVERIFY(saved && saved->size() == cats.size());
    // The next visit comes forward to 22 to 38 s from now.
    QVERIFY(c.visits().nextVisit() >= rig.clock.uptime() + 22 &&
            c.visits().nextVisit() <= rig.clock.uptime() + 38);

    // At the limit nothing changes.
    while (c.records().settings()->cats().size() < DeskCatProfile::limit)
        c.roster().addCompanion();
    // The loop above ends with the list exactly at the limit, so this call is the one that must be
    // refused.
    c.roster().addCompanion();
    QCOMPARE(c.records().settings()->cats().size(), DeskCatProfile::limit);
}

// A family has at least two kittens, and missing ones are added. The kitten at index i may be at
// most 52 + 5 * i percent: 52, 57, 62, 67. A cat already below its cap keeps its size, so 100, 40,
// 100 becomes 52, 40, 62, and in the last row 60 stays because it is under 62.
void TestRoster::makeFamily_data()
{
    QTest::addColumn<QList<double>>("percents");
    QTest::addColumn<QList<double>>("kittens");

    QTest::newRow("main cat alone") << QList<double>{} << QList<double>{52, 57};
    QTest::newRow("two cats") << QList<double>{100} << QList<double>{52, 57};
    QTest::newRow("four cats, a smaller one kept")
        << QList<double>{100, 40, 100} << QList<double>{52, 40, 62};
    QTest::newRow("five cats") << QList<double>{100, 100, 60, 100} << QList<double>{52, 57, 60, 67};
}

void TestRoster::makeFamily()
{
    QFETCH(QList<double>, percents);
    QFETCH(QList<double>, kittens);
    ControllerRig rig;
    MewlinController& c = rig.start();
    QList<DeskCatProfile> others;
    for (double percent : percents)
        others.append(cat(QStringLiteral("猫%1").arg(others.size()), percent));
    setCats(c, others);
    // The companions must exist before the family is made, so that the check on their profiles
    // covers cats that are changed as well as cats that are added.
    c.roster().synchronizeCompanions();

    c.records().settings()->makeFamily();
    const QList<DeskCatProfile> cats = c.records().settings()->cats();
    QCOMPARE(cats.size(), kittens.size() + 1);
    QCOMPARE(cats.first().role, DeskCatRole::mother);
    for (qsizetype i = 0; i < kittens.size(); ++i) {
        QCOMPARE(cats[i + 1].role, DeskCatRole::kitten);
        QCOMPARE(cats[i + 1].percent, kittens[i]);
        // The running companion must have the new size too. With the settings alone updated, the
        // window would go on using the old profile.
        QCOMPARE(c.roster().companion(cats[i + 1].id)->profile().percent, kittens[i]);
    }
    QCOMPARE(c.records().settings()->selected(), DeskCatProfile::primaryID);
    QCOMPARE(c.records().settings()->feedback(), kFamily);
    QVERIFY(c.visits().nextVisit() >= rig.clock.uptime() + 22 &&
            c.visits().nextVisit() <= rig.clock.uptime() + 38);
}

// Two kittens with the same kinds of records are set up, and one is removed. Each store must lose
// the entry of the one and keep the entry of the other, so clearing a whole table would fail as
// well as clearing nothing.
void TestRoster::removeCompanion()
{
    ControllerRig rig;
    const DeskCatProfile gone = cat(QStringLiteral("走"), 57, DeskCatRole::kitten);
    const DeskCatProfile stays = cat(QStringLiteral("留"), 57, DeskCatRole::kitten);
    const QString main = uuidString(DeskCatProfile::primaryID);
    const QJsonObject record{{"last", 800000000.0}, {"rounds", 3}};
    // The history is stored as one flat array in which a pair of ids is followed by the record for
    // that pair.
    rig.storeJson(QStringLiteral("deskCatCompanyHistory"),
                  QJsonDocument(QJsonArray{QJsonArray{main, uuidString(gone.id)}, record,
                                           QJsonArray{main, uuidString(stays.id)}, record})
                      .toJson());
    DeskBond bond;
    rig.storeJson(DeskBond::storageKey,
                  QJsonDocument(DeskBond::tableToJson({{gone.id, bond}, {stays.id, bond}})).toJson());
    DeskCatProfile mainCat;
    mainCat.id = DeskCatProfile::primaryID;
    mainCat.role = DeskCatRole::mother;
    // History, bonds and cats are stored before rig.start(), since the controller takes them from
    // the preferences when it starts. The two history entries and the companion found below
    // confirm that they were read.
    rig.storeJson(DeskCatProfile::storageKey,
                  QJsonDocument(*DeskCatProfile::listToJson({mainCat, gone, stays})).toJson());
    MewlinController& c = rig.start();
    rig.ready();
    QCOMPARE(c.visits().companyHistory().size(), 2);
    DeskCompanion* companion = c.roster().companion(gone.id);
    QVERIFY(companion);
    c.records().setPlacement(gone.id, DeskCatPlacement{QStringLiteral("A"), 0.5, 0});
    c.records().setPlacement(stays.id, DeskCatPlacement{QStringLiteral("A"), 0.1, 0});
    // The idle action would last another 30 s, so if it is gone after the removal, the removal
    // cleared it and not the clock.
    c.routine().setIdleActionUntil(gone.id, rig.clock.uptime() + 30);
    // The cat to be removed is the selected one, so the selection has to move back to the main
    // cat.
    c.records().settings()->setSelected(gone.id);
    // The spy must be connected before the removal. After it the companion pointer may not be used
    // any more; the spy is the way to learn of its end.
    QSignalSpy closed(static_cast<QObject*>(companion), &QObject::destroyed);

    c.records().settings()->removeCat(gone.id);
    QVERIFY(!c.roster().companion(gone.id));
    QVERIFY(!c.routine().hasIdleAction(gone.id));
    QCOMPARE(c.records().settings()->cats().size(), 2);
    QCOMPARE(c.records().settings()->selected(), DeskCatProfile::primaryID);
    QCOMPARE(rig.web()->payloads(QStringLiteral("groupSize")).last().toInt(), 2);
    // Stored: the history and bonds without the cat, the placements without it.
    const auto history = DeskCompanyHistory::fromJson(stored(rig, QStringLiteral("deskCatCompanyHistory")));
    QVERIFY(history && history->size() == 1 && history->first().first.contains(stays.id));
    const auto bonds = DeskBond::tableFromJson(stored(rig, DeskBond::storageKey));
    QVERIFY(bonds && bonds->size() == 1 && bonds->contains(stays.id));
    QCOMPARE(c.records().settings()->bonds().size(), 1);
    const auto places = DeskCatPlacement::dictionaryFromJson(stored(rig, DeskCatPlacement::storageKey));
    QVERIFY(places && places->size() == 1 && places->contains(stays.id));
    // wait() counts signals that arrive while it runs. The companion therefore has to outlive
    // removeCat() and be destroyed from the event loop; destroying it inside the call would fail
    // here.
    QVERIFY(closed.wait(1000));

    // An unknown id or the main cat: nothing at all, not even a group size.
    rig.web()->scripts.clear();
    c.roster().removeCompanion(gone.id);
    c.roster().removeCompanion(DeskCatProfile::primaryID);
    QVERIFY(rig.web()->payloads(QStringLiteral("groupSize")).isEmpty());
    QCOMPARE(c.records().settings()->cats().size(), 2);
}

// Two flags relax the question. With interruptingIdle a running idle action is no obstacle; with
// inPlace a cat without its hat will do, since it need not move. The other states refuse the cat
// even in place, and an unknown id is refused with both flags set.
void TestRoster::availability_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("interruptingIdle");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<bool>("available");

    QTest::newRow("free") << "" << false << false << true;
    QTest::newRow("idle action running") << "idle" << false << true << false;
    QTest::newRow("idle action cut short") << "idle" << true << true << true;
    // The end time equals the current time here: an idle action is over at its end, not a moment
    // later.
    QTest::newRow("idle action over") << "idle over" << false << true << true;
    QTest::newRow("touched: lock gone") << "idle, deferred" << false << true << true;
    QTest::newRow("hat off, in place") << "hat" << false << true << true;
    QTest::newRow("hat off, moving") << "hat" << false << false << false;
    QTest::newRow("hidden") << "hidden" << false << true << false;
    QTest::newRow("walking") << "walk" << false << true << false;
    QTest::newRow("performing") << "performance" << false << true << false;
    QTest::newRow("asleep") << "asleep" << false << true << false;
    QTest::newRow("held") << "held" << false << true << false;
    QTest::newRow("page not ready") << "not ready" << false << true << false;
    QTest::newRow("unknown cat") << "unknown" << true << true << false;
}

void TestRoster::availability()
{
    QFETCH(QString, state);
    QFETCH(bool, interruptingIdle);
    QFETCH(bool, inPlace);
    QFETCH(bool, available);
    ControllerRig rig;
    MewlinController& c = rig.start();
    if (state != u"not ready")
        rig.ready();
    // The clock is advanced before the state is set up. The idle lock is an absolute time 3 s
    // ahead, so advancing afterwards would let it run out.
    rig.clock.advance(100);
    QUuid id = DeskCatProfile::primaryID;
    // States are matched by prefix and suffix, so "idle, deferred" first sets the lock here and
    // then has it lifted by deferRoutine() below.
    if (state.startsWith(u"idle"))
        c.routine().setIdleActionUntil(id, rig.clock.uptime() + (state == u"idle over" ? 0 : 3));
    if (state.endsWith(u"deferred"))
        c.routine().deferRoutine(id);
    if (state == u"hat")
        rig.web()->post(QJsonObject{{"type", "frame"}, {"hats", QJsonArray{QJsonArray{10, 10, 5, 5}}}});
    if (state == u"hidden")
        c.visibility().setHidden(true);
    if (state == u"walk")
        c.mainCatState().beginWalk(QStringLiteral("walk"), {}, Rect(0, 0, 100, 100));
    if (state == u"performance") {
        // Past the idle action the performance sets.
        c.mainCat().playAction(QStringLiteral("stretch"));
        // This row asks without interruptingIdle, so a lock still running would refuse the cat by
        // itself and hide whether the performance does.
        rig.clock.advance(45);
    }
    if (state == u"asleep")
        rig.nap(CatNap::Stage::asleep());
    // The press is not released, so the cat is still held when the question is asked.
    if (state == u"held")
        c.primaryCat().input()->pressed(true);
    if (state == u"unknown")
        id = QUuid::createUuid();

    QCOMPARE(c.routine().available(id, interruptingIdle, inPlace), available);
}

// The window's origin may go as far as screen width + 89 - 356. For 727 that is 460, which leaves
// 400 points to the right of x 60; the left has 60. A local walk is cut to 118 points on a side,
// so the right becomes 118 and the left stays 60. For 447 the last origin is 180, and at x 90
// there are 90 points on either side, too few for either kind of walk.
void TestRoster::walkRoom_data()
{
    QTest::addColumn<double>("screenWidth");
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("local");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right"); // -1: no walk

    // The drag area reaches 89 points past the screen's right edge for a cat 356 points wide.
    QTest::newRow("local walk cut to its limit") << 727.0 << 60.0 << true << 60.0 << 118.0;
    QTest::newRow("menu walk") << 727.0 << 60.0 << false << 60.0 << 400.0;
    QTest::newRow("local walk without room") << 447.0 << 90.0 << true << 0.0 << -1.0;
    QTest::newRow("menu walk without room") << 447.0 << 90.0 << false << 0.0 << -1.0;
}

void TestRoster::walkRoom()
{
    QFETCH(double, screenWidth);
    QFETCH(double, x);
    QFETCH(bool, local);
    QFETCH(double, left);
    QFETCH(double, right);
    ControllerRig rig;
    rig.screens.setScreens({makeScreen(1, Rect(0, 0, screenWidth, 1080), Rect(0, 0, screenWidth, 1050))});
    MewlinController& c = rig.start();
    rig.ready();
    c.primaryCat().panel()->setFrameOrigin({x, 0});
    // Confirms that the panel took the origin as given; the expected distances are measured from
    // it.
    QCOMPARE(mainFrame(c).minX(), x);

    c.walks().startWalk(local);
    const QList<QJsonValue> walks = rig.web()->payloads(QStringLiteral("walk"));
    if (right < 0) {
        QVERIFY(walks.isEmpty());
        QVERIFY(!c.mainCatState().patrol());
        // A refused walk still sets the time of the next attempt, 55 to 95 s ahead.
        QVERIFY(c.mainCatState().nextWalk() >= rig.clock.uptime() + 55 &&
                c.mainCatState().nextWalk() <= rig.clock.uptime() + 95);
        return;
    }
    QCOMPARE(walks.size(), 1);
    const QJsonObject walk = walks.first().toObject();
    QCOMPARE(walk.value("left").toDouble(), left);
    QCOMPARE(walk.value("right").toDouble(), right);
    QCOMPARE(walk.value("local").toBool(), local);
    QVERIFY(c.mainCatState().patrol());
    // The page and the main cat's state must hold the same token for this walk.
    QCOMPARE(walk.value("token").toInt(), c.mainCatState().patrol()->token);
    QCOMPARE(c.mainCatState().patrol()->action, local ? QStringLiteral("localWalk") : QStringLiteral("walk"));

    // A second walk does not start while one is under way.
    c.walks().startWalk(local);
    QCOMPARE(rig.web()->payloads(QStringLiteral("walk")).size(), 1);
}

// The seed drives the rig's random choices. The test checks ranges and the set of places instead
// of exact values, so it has to hold for any order in which the kittens are placed.
void TestRoster::followers_data()
{
    QTest::addColumn<quint64>("seed");
    for (quint64 seed : {1, 2, 3, 11, 42})
        QTest::addRow("seed %llu", seed) << seed;
}

void TestRoster::followers()
{
    QFETCH(quint64, seed);
    ControllerRig rig(seed);
    rig.screens.setScreens({makeScreen(1, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050)),
                            makeScreen(2, Rect(1920, 0, 1920, 1080), Rect(1920, 0, 1920, 1050))});
    MewlinController& c = rig.start();
    rig.ready();
    rig.clock.advance(100);
    c.primaryCat().panel()->setFrameOrigin({782, 300});
    QList<DeskCatProfile> kittens;
    for (int i = 0; i < 3; ++i)
        kittens.append(cat(QStringLiteral("崽%1").arg(i), 57, DeskCatRole::kitten));
    // The stranger is a kitten like the others and its page gets ready too. Its place on the
    // second display is what sets it apart.
    DeskCatProfile stranger = cat(QStringLiteral("远"), 57, DeskCatRole::kitten);
    setCats(c, kittens + QList<DeskCatProfile>{stranger});
    c.roster().synchronizeCompanions();
    // The kittens stand near her, the fourth on the other display.
    for (int i = 0; i < 3; ++i) {
        DeskCompanion* kitten = c.roster().companion(kittens[i].id);
        kitten->panel()->setFrameOrigin({700.0 + 40 * i, 300});
        // A companion is not available until its page has reported ready, so each page has to be
        // answered for separately.
        webOf(kitten)->post(QJsonObject{{"type", "ready"}});
    }
    DeskCompanion* away = c.roster().companion(stranger.id);
    away->panel()->setFrameOrigin({2500, 300});
    webOf(away)->post(QJsonObject{{"type", "ready"}});
    rig.clock.advance(2);
    // Checks the starting point, the stranger included: when it does not follow later, that is not
    // because it was busy.
    for (const DeskCatProfile& kitten : kittens + QList<DeskCatProfile>{stranger})
        QVERIFY(c.routine().available(kitten.id, false, false));

    DeskCatProfile mother = c.records().settings()->cats().first();
    // The 0.5 is the value that must reach the kittens' pages as leaderYaw.
    const DeskWalkPlan plan{10, 300, 0.5, 76, false};
    // Not a mother: nobody follows.
    c.walks().inviteFollowers(DeskCatProfile::primaryID, plan);
    QVERIFY(!c.walks().isFollowing(kittens[0].id));
    mother.role = DeskCatRole::mother;
    // Changing the local copy has no effect on the cats. The role counts once the profile has been
    // applied.
    c.centerBindings().applyProfile(mother);

    c.walks().inviteFollowers(DeskCatProfile::primaryID, plan);
    const Rect l = mainFrame(c);
    QSet<int> places;
    for (const DeskCatProfile& kitten : kittens) {
        QVERIFY(c.walks().leader(kitten.id) == DeskCatProfile::primaryID);
        // Following blocks a cat even with both relaxing flags set.
        QVERIFY(!c.routine().available(kitten.id, true, true));
        const DeskCompanion* companion = c.roster().companion(kitten.id);
        const QList<QJsonValue> follows = webOf(companion)->payloads(QStringLiteral("follow"));
        // The count is one although followers were invited twice, so the first, refused call sent
        // nothing.
        QCOMPARE(follows.size(), 1);
        const QJsonObject follow = follows.first().toObject();
        QCOMPARE(follow.value("leaderYaw").toDouble(), 0.5);
        const Rect f = companion->panel()->frame();
        // n from the gap: 64, 108 or 152 points left of her centre.
        const double gap = l.midX() - (f.midX() + follow.value("join").toDouble());
        const int n = qRound((gap - 64) / 44);
        // Rounding alone would accept a place between two steps, so the gap is also compared with
        // the exact value for n.
        QVERIFY2(n >= 0 && n <= 2 && qAbs(gap - (64 + 44 * n)) < 1e-9, qPrintable(QString::number(gap)));
        places.insert(n);
        // The height follows from the same n: 14.62, -2.38 and -19.38 from the leader's lower
        // edge.
        QVERIFY(qAbs(f.minY() + follow.value("joinY").toDouble() - l.minY() - (14.62 - 17 * n)) < 1e-9);
        const double delay = follow.value("delay").toDouble();
        // Kittens further back set off later: 430 to 640 for n = 0, 745 to 955 for n = 1, 1060 to
        // 1270 for n = 2.
        QVERIFY(delay >= 430 + 315 * n && delay <= 640 + 315 * n);
        QCOMPARE(follow.value("availableLeft").toDouble(), f.minX());
        // The room ends at the first display's edge, 1920, although a second display adjoins it.
        QCOMPARE(follow.value("availableRight").toDouble(), 1920 - f.maxX());
    }
    // No two kittens share a place: three different values of n means 0, 1 and 2 are all in use.
    QCOMPARE(places.size(), 3);
    QVERIFY(!c.walks().isFollowing(stranger.id));
    QCOMPARE(c.records().settings()->feedback(), QStringLiteral("小崽崽跟着猫妈妈散步。"));

    // One ends its walk; the leader's interrupted walk stops the others and clears the text.
    c.walks().finishFollowing(kittens[0].id);
    QVERIFY(!c.walks().isFollowing(kittens[0].id));
    // The text stays while the other two kittens are still following.
    QVERIFY(!c.records().settings()->feedback().isEmpty());
    c.walks().stopFollowers(DeskCatProfile::primaryID);
    QVERIFY(!c.walks().isFollowing(kittens[1].id) && !c.walks().isFollowing(kittens[2].id));
    QVERIFY(!c.roster().companion(kittens[1].id)->isMoving());
    QVERIFY(c.records().settings()->feedback().isEmpty());
    // Without followers the text stays.
    c.records().settings()->setFeedback(QStringLiteral("x"));
    c.walks().stopFollowers(DeskCatProfile::primaryID);
    QCOMPARE(c.records().settings()->feedback(), QStringLiteral("x"));

    // With automatic visits off nobody follows.
    c.visits().setAutomaticVisits(false);
    c.walks().inviteFollowers(DeskCatProfile::primaryID, plan);
    QVERIFY(!c.walks().isFollowing(kittens[1].id));
}

// Contacts closer together than a minimum pause give one cue. The contact after 0.5 s is dropped
// and the one after 0.8 s is sent. The latter comes just 0.3 s after the dropped one, so the pause
// is counted from the last cue sent and a dropped contact does not extend it.
void TestRoster::contactCues()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    rig.clock.advance(100);
    const auto cues = [&] { return rig.web()->payloads(QStringLiteral("collision")).size(); };
    c.walks().groundContact(DeskCatProfile::primaryID);
    QCOMPARE(cues(), 1);
    rig.clock.advance(0.5);
    c.walks().groundContact(DeskCatProfile::primaryID);
    QCOMPARE(cues(), 1);
    rig.clock.advance(0.3);
    c.walks().groundContact(DeskCatProfile::primaryID);
    QCOMPARE(cues(), 2);
    // A contact of an unknown cat must not produce a cue on the main cat's page.
    c.walks().groundContact(QUuid::createUuid());
    QCOMPARE(cues(), 2);
}

// What a companion tells the areas beyond the society leaves the roster with its id and reaches them: its
// menu, the outfit its page reports, a note dropped on it.
void TestRoster::companionReports()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    const DeskCatProfile other = cat(QStringLiteral("伴"));
    setCats(c, {other});
    c.roster().synchronizeCompanions();
    DeskCompanion* companion = c.roster().companion(other.id);
    QVERIFY(companion && companion->cat().input());
    // The spy listens to the roster, not to the companion, so the test covers the step in which
    // the roster passes the request on and adds the cat's id.
    QSignalSpy menus(&c.roster(), &CatRoster::contextMenuRequested);

    companion->cat().input()->showMenu(Point(300, 200));
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.first().at(0).value<Point>(), Point(300, 200));
    QCOMPARE(menus.first().at(1).value<QUuid>(), other.id);

    webOf(companion)->post(QJsonObject{{"type", "profileOptions"}, {"profession", true}});
    QVERIFY(c.records().settings()->catsWearingProfessions().contains(other.id));
    // The report has to work both ways: a set that only grew would still list the cat after its
    // outfit changed.
    webOf(companion)->post(QJsonObject{{"type", "profileOptions"}, {"profession", false}});
    QVERIFY(!c.records().settings()->catsWearingProfessions().contains(other.id));

    QVERIFY(companion->receiveNote(QStringLiteral("买猫粮")));
    const QList<DeskPlanItem>& items = c.planner().today().store().state().items;
    // Any item with this title will do, so other items in today's plan do not matter.
    QVERIFY(std::any_of(items.cbegin(), items.cend(),
                        [](const DeskPlanItem& item) { return item.title == u"买猫粮"; }));
}

// Q_OBJECT is used in a .cpp file here, so the generated moc file has to be included at the end,
// after the class.
QTEST_MAIN(TestRoster)
#include "tst_roster.moc"
