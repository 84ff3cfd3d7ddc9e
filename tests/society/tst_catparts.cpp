// SPDX-License-Identifier: GPL-3.0-or-later
// What every cat does, driven alike for the main cat and for a companion: held and dropped, fallen to
// the ground and pulled along it, tucked into the corner, peeking and coming out, a nap, a meal, petting,
// an edited profile, its stored place. Each body reaches its cat through the roster's one lookup and its
// input view's callbacks.
#include "pet/cat/DeskCatCompany.h"
#include "platform/qt/QtScreens.h"
#include "society/CatRoster.h"
#include "society/DeskCompanion.h"
#include "society/model/DeskRoutine.h"
#include "support/ControllerRig.h"
#include "ui/model/PetMenuState.h"

#include <QtTest>

namespace {

using Release = PetInputView::Release;
using Drag = PetInputView::Drag;

const QString kA = QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001");
const QString kB = QStringLiteral("BBBBBBBB-0000-0000-0000-000000000002");

// A 1920 x 1080 primary (key A) and a 1280 x 1024 display to its right (key B).
QList<ScreenInfo> twoDisplays()
{
    return {makeScreen(1, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050), kA),
            makeScreen(2, Rect(1920, 0, 1280, 1024), Rect(1920, 0, 1280, 1024), kB)};
}

// The main cat at (300, 30) and a companion at (1000, 30), both ready and shown on a 1920 x 1080
// display (of `screens` when given, the first); `cat` is the one under test.
struct TwoCats {
    explicit TwoCats(bool main, const QList<ScreenInfo>& screens = {})
    {
        if (!screens.isEmpty())
            rig.screens.setScreens(screens);
        MewlinController& c = rig.start();
        rig.ready();
        rig.clock.advance(100);
        other.id = QUuid::createUuid();
        other.name = QStringLiteral("阿花");
        other.percent = 82;
        c.records().settings()->setCats({c.records().settings()->cats().first(), other});
        c.roster().synchronizeCompanions();
        DeskCompanion* companion = c.roster().companion(other.id);
        webOf(companion->cat())->post(QJsonObject{{"type", "ready"}});
        companion->setVisible(true);
        c.primaryCat().panel()->setFrameOrigin({300, 30});
        companion->panel()->setFrameOrigin({1000, 30});
        rig.clock.advance(5);
        cat = c.roster().stack(main ? DeskCatProfile::primaryID : other.id);
        web = webOf(*cat);
        web->scripts.clear();
    }
    static FakeWebView* webOf(const DeskCat& cat) { return qobject_cast<FakeWebView*>(cat.page().view()); }
    MewlinController& c() { return *rig.controller; }
    PetInputView* input() const { return cat->input(); }
    Point origin() const { return cat->panel()->frame().origin; }
    QList<QJsonValue> sent(const QString& name) const { return web->payloads(name); }
    QString lastMotion(const QString& field) const
    {
        return sent(QStringLiteral("cornerMotion")).last().toObject().value(field).toString();
    }
    // The volume the desk's player of the sound `name` was last given, by the effects volume; none
    // when it never played.
    std::optional<double> volume(const QString& name)
    {
        for (const FakeSoundPlayer* player : std::as_const(rig.sounds.players))
            if (player->path.endsWith(QStringLiteral("orvo-") + name + QStringLiteral(".wav")) &&
                player->plays > 0)
                return std::round(player->level / c().sounds().effectVolume() * 100) / 100;
        return std::nullopt;
    }
    PetMenuState menuState() const
    {
        PetMenuState state;
        cat->actions()->describe(state);
        return state;
    }
    // A mouse event on the input view at a screen point.
    void mouse(QEvent::Type type, Point p) const
    {
        const QPointF global = QtScreens::coordinates().toQt(p);
        const QPointF local = global - QPointF(cat->panel()->geometry().topLeft());
        QMouseEvent event(type, local, local, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(input(), &event);
    }
    // Held in the air 20 pt from the display's right edge and let go: into the corner.
    void liftToCorner() const
    {
        input()->pressed(false);
        input()->moved({1700, 10}, {1900, 100}, Drag::air({}));
        input()->released(Release::lifted());
    }

    ControllerRig rig;
    DeskCatProfile other;
    DeskCat* cat = nullptr;
    FakeWebView* web = nullptr;
};

void twoKinds()
{
    QTest::addColumn<bool>("main");
    QTest::newRow("main cat") << true;
    QTest::newRow("companion") << false;
}

} // namespace

class TestCatParts : public QObject {
    Q_OBJECT
private slots:
    void dropAndFall_data() { twoKinds(); }
    void dropAndFall();
    void groundPull_data() { twoKinds(); }
    void groundPull();
    void corner_data() { twoKinds(); }
    void corner();
    void nap_data();
    void nap();
    void feed_data();
    void feed();
    void pet_data();
    void pet();
    void profile_data();
    void profile();
    void storedPlace_data();
    void storedPlace();
};

void TestCatParts::dropAndFall()
{
    QFETCH(bool, main);
    TwoCats t(main);
    // Lifted by its middle from the floor and hung 300 pt up.
    const double floor = t.rig.screens.list.first().visibleFrame.minY();
    t.cat->panel()->setFrameOrigin({600, floor});
    const Point press = t.origin() + Point{100, 100};
    t.mouse(QEvent::MouseButtonPress, press);
    t.mouse(QEvent::MouseMove, press + Point{0, 30});
    t.mouse(QEvent::MouseMove, press + Point{0, 300});
    QVERIFY(!t.sent("dragPet").isEmpty());
    const double height = t.origin().y - floor;
    QVERIFY(height > 100);
    t.mouse(QEvent::MouseButtonRelease, press + Point{0, 300});
    const QList<QJsonValue> drops = t.sent("dropPet");
    QCOMPARE(drops.size(), 1);
    QCOMPARE(drops[0].toObject().value("height").toDouble(), height);
    QVERIFY(t.input()->isReturning());
    QVERIFY(t.cat->corner().tucked == std::nullopt);

    // It lands: the page hears the fall's token.
    t.rig.clock.advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(t.sent("dragGrounded").size(), 1, 5000);
    QCOMPARE(t.sent("dragGrounded")[0], drops[0].toObject().value("token"));
}

void TestCatParts::groundPull()
{
    QFETCH(bool, main);
    TwoCats t(main);
    const Point start = t.origin();
    t.input()->pressed(false);
    t.input()->moved(start + Point{100, 0}, start + Point{200, 100}, Drag::ground(0, 250));
    QCOMPARE(t.sent("pullPet").size(), 1);
    QCOMPARE(t.origin().x, start.x + 100);
    t.input()->released(Release::movedOnGround(Point{120, 44}));
    QCOMPARE(t.sent("releasePull"), (QList<QJsonValue>{QJsonObject{{"x", 120}, {"y", 44}}}));
    QVERIFY(t.sent("dropPet").isEmpty());
}

void TestCatParts::corner()
{
    QFETCH(bool, main);
    TwoCats t(main);
    const ScreenInfo screen = t.rig.screens.list.first();
    t.liftToCorner();
    QVERIFY(t.cat->corner().tucked);
    QVERIFY(t.sent("dropPet").isEmpty());
    QCOMPARE(t.lastMotion("kind"), QStringLiteral("exit"));
    QCOMPARE(t.lastMotion("reason"), QStringLiteral("farewell"));
    QCOMPARE(t.origin(),
             DeskCatCorner::peekOrigin(t.cat->panel()->frame().size, screen.frame, screen.visibleFrame));

    // The page ends the exit: hidden.
    const QString exit = t.lastMotion("id");
    t.web->post({{"type", "cornerFinished"}, {"id", exit}});
    QVERIFY(!t.cat->panel()->isVisible());
    QCOMPARE(t.sent("visible").last(), QJsonValue(false));

    // A peek within a minute, on the desktop's tick.
    t.rig.clock.advance(61);
    t.c().loop().pollDesktop();
    QCOMPARE(t.lastMotion("kind"), QStringLiteral("peek"));

    // A click brings it out at the visible frame's bottom-right.
    t.input()->pressed(false);
    t.input()->released(Release::click(Point{10, 10}));
    QVERIFY(!t.cat->corner().tucked);
    QCOMPARE(t.lastMotion("kind"), QStringLiteral("enter"));
    QCOMPARE(t.lastMotion("reason"), QStringLiteral("click"));
    QCOMPARE(t.origin().x + t.cat->panel()->frame().width(), screen.visibleFrame.maxX());
}

void TestCatParts::nap_data()
{
    QTest::addColumn<bool>("main");
    QTest::addColumn<bool>("automatic"); // the idle routine's nap, else the menu's
    QTest::addColumn<double>("yawn");    // its volume; 0: silent
    QTest::addColumn<double>("wake");    // woken by the menu
    QTest::newRow("main cat") << true << false << 0.52 << 0.48;
    QTest::newRow("main cat, automatic") << true << true << 0.32 << 0.48;
    QTest::newRow("companion") << false << false << 0.43 << 0.43;
    QTest::newRow("companion, automatic") << false << true << 0.0 << 0.43;
}

void TestCatParts::nap()
{
    QFETCH(bool, main);
    QFETCH(bool, automatic);
    QFETCH(double, yawn);
    QFETCH(double, wake);
    TwoCats t(main);
    const CatNap& nap = t.cat->company()->nap();
    if (automatic)
        t.cat->company()->napWhenIdle(600, 30, t.rig.clock.uptime() + 60);
    else
        t.cat->actions()->toggleSleep();
    QVERIFY(t.menuState().sleeping);
    QCOMPARE(nap.automaticEnd().has_value(), automatic);
    // The main cat's page reports the nap's start by its token; a companion's falls asleep at once.
    const QJsonObject napCall = main ? QJsonObject{{"token", nap.token()}} : QJsonObject{{"animate", true}};
    QCOMPARE(t.sent("nap"), QList<QJsonValue>{napCall});
    QCOMPARE(t.volume("yawn").value_or(0), yawn);
    QVERIFY(!t.volume("wake"));

    t.cat->actions()->toggleSleep();
    QVERIFY(!t.menuState().sleeping);
    QVERIFY(nap.isAwake());
    QCOMPARE(t.sent("action").last(), QJsonValue("wake"));
    QCOMPARE(t.volume("wake").value_or(0), wake);
}

void TestCatParts::feed_data()
{
    QTest::addColumn<bool>("main");
    QTest::addColumn<QString>("situation"); // "awake", "asleep", "held"
    QTest::addColumn<QList<QJsonValue>>("actions");
    for (const bool main : {true, false}) {
        const char* kind = main ? "main cat, " : "companion, ";
        QTest::addRow("%sawake", kind) << main << "awake" << QList<QJsonValue>{"feed"};
        QTest::addRow("%sasleep: woken first", kind) << main << "asleep" << QList<QJsonValue>{"wake", "feed"};
        QTest::addRow("%sheld: not fed", kind) << main << "held" << QList<QJsonValue>{};
    }
}

// A meal through the bonds, the one route of the menus and the control center.
void TestCatParts::feed()
{
    QFETCH(bool, main);
    QFETCH(QString, situation);
    QFETCH(QList<QJsonValue>, actions);
    TwoCats t(main);
    if (situation == u"asleep")
        t.cat->actions()->toggleSleep();
    if (situation == u"held")
        t.input()->pressed(false);
    t.web->scripts.clear();
    const std::optional<double> before = t.c().routine().idleActionEnd(t.cat->id());
    t.c().bonds().feedCat(t.cat->id());
    QCOMPARE(t.sent("action"), actions);
    QCOMPARE(t.cat->company()->nap().isAwake(), situation != u"asleep" || !actions.isEmpty());
    // A fed cat keeps its idle gestures back for 4 s.
    QCOMPARE(t.c().routine().idleActionEnd(t.cat->id()),
             actions.isEmpty() ? before : std::optional(t.rig.clock.uptime() + 4));
}

void TestCatParts::pet_data()
{
    QTest::addColumn<bool>("main");
    QTest::addColumn<QString>("situation"); // "awake", "asleep", "tucked"
    QTest::addColumn<bool>("click");        // a click at (12, 30), else the menu's 抚摸
    QTest::addColumn<QList<QJsonValue>>("actions");
    for (const bool main : {true, false}) {
        const char* kind = main ? "main cat, " : "companion, ";
        QTest::addRow("%sawake", kind) << main << "awake" << false << QList<QJsonValue>{"pet"};
        QTest::addRow("%sasleep: woken first", kind)
            << main << "asleep" << false << QList<QJsonValue>{"wake", "pet"};
        QTest::addRow("%sawake, clicked", kind) << main << "awake" << true << QList<QJsonValue>{};
        QTest::addRow("%sasleep, clicked", kind) << main << "asleep" << true << QList<QJsonValue>{"wake"};
    }
    // The main cat is petted where it hides; a companion comes out first.
    QTest::newRow("main cat, tucked") << true << "tucked" << false << QList<QJsonValue>{"pet"};
    QTest::newRow("companion, tucked: once out") << false << "tucked" << false << QList<QJsonValue>{"pet"};
}

// Petting through the bonds, the one rule of the menus, the control center and a click on either cat.
void TestCatParts::pet()
{
    QFETCH(bool, main);
    QFETCH(QString, situation);
    QFETCH(bool, click);
    QFETCH(QList<QJsonValue>, actions);
    TwoCats t(main);
    if (situation == u"asleep")
        t.cat->actions()->toggleSleep();
    if (situation == u"tucked") {
        t.liftToCorner();
        t.web->post({{"type", "cornerFinished"}, {"id", t.lastMotion("id")}});
        QVERIFY(t.cat->corner().tucked);
    }
    t.web->scripts.clear();
    const double walkBefore = t.c().mainCatState().nextWalk();
    if (click) {
        t.input()->pressed(false);
        t.input()->released(Release::click(Point{12, 30}));
    } else {
        t.cat->actions()->stroke();
    }
    if (situation == u"tucked" && !main) {
        QVERIFY(t.sent("action").isEmpty());
        QCOMPARE(t.lastMotion("kind"), QStringLiteral("enter"));
        t.web->post({{"type", "cornerFinished"}, {"id", t.lastMotion("id")}});
    }
    QCOMPARE(t.sent("action"), actions);
    const QList<QJsonValue> taps{QJsonObject{{"x", 12}, {"y", 30}}};
    QCOMPARE(t.sent("tap"), click ? taps : QList<QJsonValue>{});
    QVERIFY(t.cat->company()->nap().isAwake());
    QCOMPARE(t.cat->corner().tucked.has_value(), situation == u"tucked" && main);
    // Its idle routine waits; the main cat's next walk is 55-95 s away.
    QCOMPARE(t.c().routine().nextIdleAction(t.cat->id()),
             t.rig.clock.uptime() + DeskRoutine::interactionCooldown);
    if (main)
        QVERIFY(t.c().mainCatState().nextWalk() >= t.rig.clock.uptime() + 55);
    else
        QCOMPARE(t.c().mainCatState().nextWalk(), walkBefore);
}

void TestCatParts::profile_data()
{
    QTest::addColumn<bool>("main");
    QTest::addColumn<bool>("fromRoster"); // the roster's edit (a cat's command, the family) or the settings'
    QTest::newRow("main cat, settings") << true << false;
    QTest::newRow("main cat, roster") << true << true;
    QTest::newRow("companion, settings") << false << false;
    QTest::newRow("companion, roster") << false << true;
}

void TestCatParts::profile()
{
    QFETCH(bool, main);
    QFETCH(bool, fromRoster);
    TwoCats t(main);
    DeskSettingsModel* settings = t.c().records().settings();
    DeskCatProfile profile = settings->cats().value(main ? 0 : 1);
    profile.percent = 120;
    profile.name = QStringLiteral("团子");
    profile.nest = profile.nest == DeskNest::oat ? DeskNest::lavender : DeskNest::oat;
    profile.look.fur = profile.look.fur == u"ginger" ? QStringLiteral("calico") : QStringLiteral("ginger");
    if (fromRoster)
        emit t.c().roster().profileEdited(profile);
    else
        settings->changeCat(profile);

    QCOMPARE(settings->cats().value(main ? 0 : 1), profile);
    QCOMPARE(t.sent("scale"), QList<QJsonValue>{1.2});
    const Size size = t.cat->panel()->frame().size;
    QCOMPARE(size.width, std::round(356 * 1.2));
    QCOMPARE(size.height, std::round(272 * 1.2));
    QCOMPARE(t.sent("nest"), QList<QJsonValue>{rawValue(profile.nest)});
    const QJsonObject look = t.sent("appearance").last().toObject();
    QCOMPARE(look.value("fur").toString(), profile.look.fur);
    QCOMPARE(t.cat->panel()->windowTitle(), QStringLiteral("团子"));
    QCOMPARE(t.input()->accessibleName(), QStringLiteral("桌宠团子"));
}

void TestCatParts::storedPlace_data()
{
    QTest::addColumn<bool>("main");
    QTest::addColumn<Point>("relative"); // kept for display B, as fractions of its free width and height
    QTest::addColumn<bool>("gone");      // display B is unplugged before the next run
    QTest::addColumn<Point>("restored");

    // The main cat's panel is 356 x 272; the companion's (82 %) 292 x 223.
    const Point mainOnB{480.0 / 924, 100.0 / 752};
    const Point companionOnB{480.0 / 988, 100.0 / 801};
    QTest::newRow("main cat, same display") << true << mainOnB << false << Point{2400, 100};
    // The point kept wherever it stood, on the nearest display, inside its drag area.
    QTest::newRow("main cat, display gone") << true << mainOnB << true << Point{1920 + 89 - 356, 100};
    QTest::newRow("companion, same display") << false << companionOnB << false << Point{2400, 100};
    // Beside the main cat, back at (300, 30): two columns to its right, level with it.
    QTest::newRow("companion, display gone") << false << companionOnB << true << Point{478 + 320 - 146, 30};
}

void TestCatParts::storedPlace()
{
    QFETCH(bool, main);
    QFETCH(Point, relative);
    QFETCH(bool, gone);
    QFETCH(Point, restored);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("preferences.json"));
    QUuid id; // the companion's
    {
        TwoCats t(main, twoDisplays());
        for (const char* key : {"position", "displayPositions", "preferredDisplay"})
            t.rig.prefs().remove(key);
        t.c().records().removePlacement(t.other.id);
        t.cat->panel()->setFrameOrigin({2400, 100});
        t.cat->company()->savePlace();

        // The main cat keeps its preference keys, a companion its placement record; neither the other's.
        Preferences& prefs = t.rig.prefs();
        const auto placement = t.c().records().placements().constFind(t.other.id);
        if (main) {
            QCOMPARE(prefs.object("position"), QVariant(QVariantList{2400.0, 100.0}));
            QCOMPARE(prefs.dictionary("displayPositions"),
                     (QVariantMap{{kB, QVariantList{relative.x, relative.y}}}));
            QCOMPARE(prefs.string("preferredDisplay"), kB);
            QVERIFY(placement == t.c().records().placements().cend());
        } else {
            QVERIFY(placement != t.c().records().placements().cend());
            QCOMPARE(*placement, (DeskCatPlacement{kB, relative.x, relative.y}));
            QVERIFY(!prefs.contains("position") && !prefs.contains("preferredDisplay"));
        }

        // Quitting writes the records; the file is what the next run reads.
        t.c().termination().applicationWillTerminate();
        QVERIFY(prefs.flush());
        QVERIFY(QFile::copy(prefs.filePath(), file));
        id = t.other.id;
    }
    Preferences stored(file);
    CatRecordStore records(&stored);
    records.loadCatProfiles();
    if (main) {
        QCOMPARE(stored.dictionary("displayPositions")->value(kB),
                 QVariant(QVariantList{relative.x, relative.y}));
        QCOMPARE(stored.string("preferredDisplay"), kB);
    } else {
        QCOMPARE(records.placements().value(id), (DeskCatPlacement{kB, relative.x, relative.y}));
    }

    // The next run, on the same displays or without B.
    ControllerRig next;
    next.preferences = std::make_unique<Preferences>(file);
    next.screens.setScreens(gone ? twoDisplays().mid(0, 1) : twoDisplays());
    MewlinController& c = next.start();
    const DeskCat* cat = c.roster().stack(main ? DeskCatProfile::primaryID : id);
    QVERIFY(cat && cat->panel());
    const Point origin = cat->panel()->frame().origin;
    // Window frames are whole pixels.
    QVERIFY2(std::abs(origin.x - restored.x) <= 0.5 && std::abs(origin.y - restored.y) <= 0.5,
             qPrintable(QStringLiteral("restored at %1, %2").arg(origin.x).arg(origin.y)));
}

QTEST_MAIN(TestCatParts)
#include "tst_catparts.moc"
