// SPDX-License-Identifier: GPL-3.0-or-later
// The pibbin corner on the controller: placing the items, the main cat's visits (sides, arrival, distance,
// deadline, drags, scheduling) and the lamp with its stored keys.
#include "support/ControllerRig.h"
#include "support/CornerItemGeometry.h"

#include <QJsonArray>
#include <QtTest>

namespace {

QJsonArray list(const QList<double>& numbers)
{
    return numberList(numbers);
}

// The message place() posts for an item's page after "ready", at scale 1 unless a test asks for
// another scale.
QJsonObject geometry(double scale = 1)
{
    return cornerItemGeometry(scale);
}

// The item's page; its calls are read from window.pibbinCorner.
FakeWebView* pageOf(DeskPibbinCornerItem* item)
{
    // The static cast relies on the rig giving every item a FakeWebView. A null item gives a null
    // view, and callers use the result unchecked, so they must have a live item first; place()
    // returns early for that reason.
    auto* view = item ? static_cast<FakeWebView*>(item->web()) : nullptr;
    // Set on each call, so a test must go through pageOf() before it reads payloads from the
    // item's view.
    if (view)
        view->scriptObject = QStringLiteral("pibbinCorner");
    return view;
}

// The desktop started on one 1920 x 1080 display (visible frame (0, 0, 1920, 1050)), its page ready and
// the main cat at `mainOrigin`.
struct Desk {
    // Must stay the first member: c and corner are references initialised from it in declaration
    // order.
    ControllerRig rig;
    MewlinController& c;
    PibbinCorner& corner;

    // The comma expression stores the positions before rig.start() runs, so the controller finds
    // them as saved preferences when it starts. Only the result of start() is bound to c.
    explicit Desk(Point mainOrigin = {600, 0}, const QVariantMap& positions = {})
        : c((rig.prefs().set(QStringLiteral("pibbinCornerPositions"), positions), rig.start())),
          corner(c.pibbinCorner())
    {
        rig.ready();
        moveCat(mainOrigin);
        // The control center's item picker chooses the items.
        c.centerBindings().openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::outfit);
    }
    void moveCat(Point origin) { c.primaryCat().panel()->setFrameOrigin(origin); }
    Rect cat() const { return c.primaryCat().panel()->frame(); }
    FakeWebView& page() const { return *rig.web(); }
    // A plain tick still ends overdue visits and those of hidden cats. Tests pass true when an
    // automatic visit may be scheduled.
    void tick(bool routine = false)
    {
        corner.updatePibbinCorner(rig.screens.pointer, rig.clock.uptime(), routine);
    }
    // Selects the kind; its page reports ready and its geometry; the item is placed at `origin`.
    DeskPibbinCornerItem* place(DeskCornerItem kind, std::optional<Point> origin = std::nullopt)
    {
        c.menus().perform(PetCommand::ShowCornerItem{kind}, {});
        DeskPibbinCornerItem* item = corner.item(kind);
        // Leaves before pageOf() would hand back null for a missing item; callers check the
        // returned pointer.
        if (!item)
            return nullptr;
        // Without an origin the item stays where the corner put it on selection.
        if (origin)
            item->panel()->setFrameOrigin(*origin);
        // These two messages are what makes the item ready. An item that is only selected stays
        // not ready and refuses visits, which visitRefusals() uses for the plant.
        pageOf(item)->post({{"type", "ready"}});
        pageOf(item)->post(geometry());
        tick();
        return item;
    }
    QJsonObject lastPayload(const QString& name) const
    {
        // A call that was never made gives an empty object, so the caller's comparison fails with
        // a readable value instead of last() running on an empty list.
        const QList<QJsonValue> values = page().payloads(name);
        return values.isEmpty() ? QJsonObject() : values.last().toObject();
    }
};

} // namespace

// These types are columns of the data tables below. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(DeskCornerItem)
Q_DECLARE_METATYPE(DeskLampSettings)

class TestPibbinCorner : public QObject {
    Q_OBJECT
private slots:
    void nothingSelected();
    void placement_data();
    void placement();
    void visitSides_data();
    void visitSides();
    void arrival_data();
    void arrival();
    void visitRefusals();
    void deadlineAndDrag();
    void scheduling();
    void visitReplies();
    void lamp_data();
    void lamp();
};

void TestPibbinCorner::nothingSelected()
{
    Desk d;
    // Counted after the desk is up, so only a page created by the tick itself could change the
    // number.
    const qsizetype views = d.rig.webs.size();
    d.rig.clock.advance(100);
    // A routine tick after 100 idle seconds is the case most likely to start something; with no
    // item selected it must create no page and no visit.
    d.tick(true);
    QCOMPARE(d.rig.webs.size(), views);
    QVERIFY(!d.corner.pibbinCornerVisit());
    QVERIFY(!d.c.pibbinCorner().cornerItemShown());
}

void TestPibbinCorner::placement_data()
{
    QTest::addColumn<Point>("cat");
    QTest::addColumn<QVariantMap>("positions");
    QTest::addColumn<QList<Point>>("origins"); // aquarium, plant, lamp

    // Neighbours stand 160 points apart and 8 above the cat's origin. With the cat at 600 the row
    // starts at 428, which is 172 to her left.
    QTest::newRow("row beside the cat")
        << Point{600, 0} << QVariantMap{} << QList<Point>{{428, 8}, {588, 8}, {748, 8}};
    // The row moves as a whole and keeps its 160 point spacing: it starts at 10 here, and at 1390
    // near the right edge.
    QTest::newRow("row kept off the left edge")
        << Point{0, 100} << QVariantMap{} << QList<Point>{{10, 108}, {170, 108}, {330, 108}};
    QTest::newRow("row kept off the right edge")
        << Point{1600, 0} << QVariantMap{} << QList<Point>{{1390, 8}, {1550, 8}, {1710, 8}};
    // Each item is resolved alone. The plant has no stored position and keeps its own slot at 588,
    // even though both neighbours have left the row. The lamp keeps its stored x and only its y
    // drops, from 900 to 760.
    QTest::newRow("stored positions, lamp pulled below the top")
        << Point{600, 0}
        << QVariantMap{{"aquarium", QVariantList{300.0, 500.0}}, {"lamp", QVariantList{1200.0, 900.0}}}
        << QList<Point>{{300, 500}, {588, 8}, {1200, 760}};
    // Three ways to be invalid: a point on no screen, a string among the numbers, and three
    // numbers instead of two. Each falls back to the item's slot in the row.
    QTest::newRow("positions on no screen or of the wrong shape")
        << Point{600, 0}
        << QVariantMap{{"aquarium", QVariantList{5000.0, 5000.0}},
                       {"plant", QVariantList{QStringLiteral("1"), 2.0}},
                       {"lamp", QVariantList{1.0, 2.0, 3.0}}}
        << QList<Point>{{428, 8}, {588, 8}, {748, 8}};
    QTest::newRow("a position that is not a list")
        << Point{600, 0} << QVariantMap{{"plant", true}} << QList<Point>{{428, 8}, {588, 8}, {748, 8}};
}

void TestPibbinCorner::placement()
{
    QFETCH(Point, cat);
    QFETCH(QVariantMap, positions);
    QFETCH(QList<Point>, origins);
    Desk d(cat, positions);
    // Selected in another order: the row keeps the fixed order.
    for (DeskCornerItem kind : {DeskCornerItem::lamp, DeskCornerItem::aquarium, DeskCornerItem::plant})
        d.c.menus().perform(PetCommand::ShowCornerItem{kind}, {});
    // The origins column is indexed in this order, so allCases() has to give aquarium, plant,
    // lamp.
    const QList<DeskCornerItem> kinds = allCases<DeskCornerItem>();
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        DeskPibbinCornerItem* item = d.corner.item(kinds[i]);
        QVERIFY(item);
        // No page has reported ready and the test has not ticked the corner, so the origin must
        // already be right on selection.
        QCOMPARE(item->panel()->frame().origin, origins[i]);
    }
    // The stored selection follows the fixed order too, not the order of the clicks.
    QCOMPARE(d.rig.prefs().stringArray(QStringLiteral("pibbinCornerSelection")),
             (QStringList{"aquarium", "plant", "lamp"}));
}

void TestPibbinCorner::visitSides_data()
{
    QTest::addColumn<DeskCornerItem>("kind");
    QTest::addColumn<Point>("cat");
    QTest::addColumn<Point>("item");
    QTest::addColumn<int>("side");
    QTest::addColumn<Point>("walk");
    // The item's spots are 50 and 170 points from its panel's left edge; the cat is 356 points wide and
    // stands 74 (aquarium), 66 (plant) or 90 (lamp) points beyond the spot.
    QTest::newRow("aquarium to the right: from the left")
        << DeskCornerItem::aquarium << Point{600, 0} << Point{1000, 8} << 1 << Point{198, 0};
    // Mirrored: the spot is 300 + 170 = 470, her centre 544 and her left edge 366, which gives 366
    // - 600 = -234.
    QTest::newRow("aquarium to the left: from the right")
        << DeskCornerItem::aquarium << Point{600, 0} << Point{300, 8} << -1 << Point{-234, 0};
    QTest::newRow("plant to the right")
        << DeskCornerItem::plant << Point{600, 0} << Point{1000, 8} << 1 << Point{206, 0};
    // Her origin goes 8 points below the item's, so an item at 108 means a climb of 100.
    QTest::newRow("lamp to the left, higher up")
        << DeskCornerItem::lamp << Point{600, 0} << Point{300, 108} << -1 << Point{-218, 100};
    // From the left her centre would be at -20 + 50 - 74 = -44, outside the screen. From the right
    // it is 150 + 74 = 224, her left edge is 46, and the walk from -200 is 246.
    QTest::newRow("left spot off screen: from the right")
        << DeskCornerItem::aquarium << Point{-200, 0} << Point{-20, 8} << -1 << Point{246, 0};
}

void TestPibbinCorner::visitSides()
{
    QFETCH(DeskCornerItem, kind);
    QFETCH(Point, cat);
    QFETCH(Point, item);
    QFETCH(int, side);
    QFETCH(Point, walk);
    Desk d(cat);
    DeskPibbinCornerItem* placed = d.place(kind, item);
    QVERIFY(placed && placed->isReady());
    QVERIFY(d.corner.startPibbinCornerVisit(kind, true));
    QVERIFY(d.corner.pibbinCornerVisit());
    QCOMPARE(d.corner.pibbinCornerVisit()->side, side);
    const QJsonObject meet = d.lastPayload("meet");
    // The page gets the walk as an offset from the cat's present origin, not as a screen position.
    QCOMPARE(meet.value("x").toDouble(), walk.x);
    QCOMPARE(meet.value("y").toDouble(), walk.y);
    QCOMPARE(meet.value("ornament"), QJsonValue(true));
    // One number serves as the walk's token and the visit's id, so both "finished" and the later
    // contact and done replies are matched against it.
    const int token = meet.value("token").toInt();
    QCOMPARE(d.corner.pibbinCornerVisit()->id, token);
    QCOMPARE(d.c.mainCatState().patrol()->action, QStringLiteral("pibbinCorner"));
    // Recorded when the visit starts; the cat has not arrived yet.
    QCOMPARE(d.corner.lastPibbinCorner(), std::optional<DeskCornerItem>(kind));
}

void TestPibbinCorner::arrival_data()
{
    QTest::addColumn<Point>("offset"); // where the walk ended, from its target
    QTest::addColumn<bool>("arrived");
    // Aquarium: the spot may lie 114 points from the cat's centre, which aims 74 points short of it.
    QTest::newRow("on target") << Point{0, 0} << true;
    // 74 + 40 = 114, exactly the limit; one point more fails.
    QTest::newRow("40 short") << Point{-40, 0} << true;
    QTest::newRow("41 short") << Point{-41, 0} << false;
    // An overshoot has more room because she first passes the spot: 188 - 74 = 114 on its other
    // side.
    QTest::newRow("188 past") << Point{188, 0} << true;
    QTest::newRow("189 past") << Point{189, 0} << false;
    // Height has its own limit of 40. At 41 high the spot is still well within 114 points, yet the
    // arrival is refused.
    QTest::newRow("40 high") << Point{0, 40} << true;
    QTest::newRow("41 high") << Point{0, 41} << false;
}

void TestPibbinCorner::arrival()
{
    QFETCH(Point, offset);
    QFETCH(bool, arrived);
    Desk d;
    DeskPibbinCornerItem* aquarium = d.place(DeskCornerItem::aquarium, Point{1000, 8});
    QVERIFY(d.corner.startPibbinCornerVisit(DeskCornerItem::aquarium, false));
    const int token = d.lastPayload("meet").value("token").toInt();
    // The fake page moves nothing, so the test puts the cat where the walk ended: 600 + 198 = 798,
    // plus the row's offset.
    d.moveCat(Point{798, 0} + offset);
    // Both logs are emptied so that the counts below cover only what "finished" causes.
    pageOf(aquarium)->scripts.clear();
    d.page().scripts.clear();
    d.page().post({{"type", "finished"}, {"token", token}});
    // The walk is over either way; only the visit depends on where she stopped.
    QVERIFY(!d.c.mainCatState().patrol());
    const QList<QJsonValue> sent = d.page().payloads("pibbinCornerVisit");
    // The cat's page is told exactly once in both cases, with the visit's details or with null.
    QCOMPARE(sent.size(), 1);
    if (arrived) {
        const QJsonObject lamp{{"on", true}, {"brightness", 85}, {"temperature", 2700}};
        QCOMPARE(sent.first().toObject(), (QJsonObject{{"id", token},
                                                       {"kind", "aquarium"},
                                                       {"side", 1},
                                                       {"x", 1050 - d.cat().minX()},
                                                       {"y", 36 - d.cat().minY()},
                                                       {"lamp", lamp}}));
        QCOMPARE(pageOf(aquarium)->payloads("track"), QList<QJsonValue>{true});
        QVERIFY(d.corner.pibbinCornerVisit());
    } else {
        // A missed arrival sends null to the cat's page, drops the visit and turns the item's
        // tracking off.
        QVERIFY(sent.first().isNull());
        QVERIFY(!d.corner.pibbinCornerVisit());
        QCOMPARE(pageOf(aquarium)->payloads("track"), QList<QJsonValue>{false});
    }
}

// Far items only by a click, which also wakes the cat; an item on another display never; an item that is
// not ready never.
void TestPibbinCorner::visitRefusals()
{
    Desk d;
    d.rig.screens.setScreens({makeScreen(1, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050)),
                              makeScreen(2, Rect(1920, 0, 1920, 1080), Rect(1920, 0, 1920, 1050))});
    DeskPibbinCornerItem* far = d.place(DeskCornerItem::aquarium, Point{1700, 8});
    QVERIFY(far->isReady());
    // 680 points or farther: 1750 - 74 - 178 - 600 = 898.
    QVERIFY(!d.corner.startPibbinCornerVisit(DeskCornerItem::aquarium, false));
    // Put to sleep only now, so the refusal above comes from the distance alone.
    d.c.mainCat().setSleeping(true, false);
    QVERIFY(d.corner.startPibbinCornerVisit(DeskCornerItem::aquarium, true));
    QCOMPARE(d.c.mainCatState().nap().stage(), CatNap::Stage::awake());
    // Stopping must clear the visit and the walk together, or the cat would stay on a patrol that
    // no visit owns.
    d.corner.stopPibbinCornerVisit();
    QVERIFY(!d.corner.pibbinCornerVisit());
    QVERIFY(!d.c.mainCatState().patrol());

    // Now on the second display, where even a click is refused.
    far->panel()->setFrameOrigin({2500, 8});
    QVERIFY(!d.corner.startPibbinCornerVisit(DeskCornerItem::aquarium, true));

    // Selected without place(), so its page never posts "ready".
    d.c.menus().perform(PetCommand::ShowCornerItem{DeskCornerItem::plant}, {});
    QVERIFY(d.corner.item(DeskCornerItem::plant));
    QVERIFY(!d.corner.startPibbinCornerVisit(DeskCornerItem::plant, true));
}

void TestPibbinCorner::deadlineAndDrag()
{
    Desk d;
    DeskPibbinCornerItem* aquarium = d.place(DeskCornerItem::aquarium, Point{1000, 8});
    QVERIFY(d.corner.startPibbinCornerVisit(DeskCornerItem::aquarium, false));
    // 198 points at 65 points a second.
    const double deadline = d.rig.clock.uptime() + 28 + 198.0 / 65;
    QCOMPARE(d.corner.pibbinCornerVisit()->deadline, deadline);
    // Stops 0.1 s before the deadline; the next advance of 0.2 lands 0.1 s after it, so both sides
    // are checked.
    d.rig.clock.advance(28 + 198.0 / 65 - 0.1);
    d.tick();
    QVERIFY(d.corner.pibbinCornerVisit());
    d.rig.clock.advance(0.2);
    d.page().scripts.clear();
    d.tick();
    QVERIFY(!d.corner.pibbinCornerVisit());
    QVERIFY(d.page().calls().contains("stop"));
    // The walk never finished, so the page was never told of a visit and has only the walk to
    // stop.
    QVERIFY(!d.page().calls().contains("pibbinCornerVisit"));

    // A drag ends a visit, stores the new place and holds the next visit back for 2.5 s.
    QVERIFY(d.corner.startPibbinCornerVisit(DeskCornerItem::aquarium, true));
    // The first movement already ends the visit; the position and the pause are checked once the
    // drag is finished.
    aquarium->move({900, 8});
    QVERIFY(!d.corner.pibbinCornerVisit());
    aquarium->finishDrag();
    QCOMPARE(d.rig.prefs().dictionary(QStringLiteral("pibbinCornerPositions"))->value("aquarium").toList(),
             (QVariantList{900.0, 8.0}));
    QCOMPARE(d.corner.nextPibbinCorner(), d.rig.clock.uptime() + 2.5);
}

// The first routine tick visits; a refused round retries 2 s later; a running visit blocks the next.
void TestPibbinCorner::scheduling()
{
    Desk d;
    // 1750 - 66 - 178 - 600 = 906 points to walk, beyond the 680 limit.
    d.place(DeskCornerItem::plant, Point{1700, 8}); // too far for an automatic visit
    d.rig.clock.advance(3);
    d.tick(false);
    QVERIFY(!d.corner.pibbinCornerVisit());
    d.tick(true);
    QVERIFY(!d.corner.pibbinCornerVisit());
    // Only the routine tick can have set this retry; the refused round does not wait for the long
    // pause that follows a visit.
    QCOMPARE(d.corner.nextPibbinCorner(), d.rig.clock.uptime() + 2);

    d.place(DeskCornerItem::aquarium, Point{1000, 8});
    // Three seconds pass the 2 s retry, so the next routine tick may choose again. It has to skip
    // the plant, which is still too far, and take the aquarium.
    d.rig.clock.advance(3);
    d.tick(true);
    QVERIFY(d.corner.pibbinCornerVisit());
    QCOMPARE(d.corner.pibbinCornerVisit()->kind, DeskCornerItem::aquarium);
    // The next time includes the walk, so its 198 / 65 seconds are taken off. What remains is the
    // random pause of 26 to 42 seconds.
    const double next = d.corner.nextPibbinCorner() - d.rig.clock.uptime() - 198.0 / 65;
    QVERIFY2(next >= 26 && next <= 42, qPrintable(QString::number(next)));

    // Hiding the cats stops the visit on the next tick.
    d.c.visibility().setHidden(true);
    d.tick();
    QVERIFY(!d.corner.pibbinCornerVisit());
    // Hiding keeps the item in the corner; it is only no longer shown.
    QVERIFY(!d.corner.item(DeskCornerItem::aquarium)->isShown());
}

// Page replies count only with the running visit's id.
void TestPibbinCorner::visitReplies()
{
    Desk d;
    DeskPibbinCornerItem* plant = d.place(DeskCornerItem::plant, Point{1000, 8});
    QVERIFY(d.corner.startPibbinCornerVisit(DeskCornerItem::plant, true));
    const int token = d.corner.pibbinCornerVisit()->id;
    pageOf(plant)->scripts.clear();
    // Three replies to drop: another visit's id, the right id as a string, and a contact without a
    // side. The cleared log shows that none reached the plant.
    d.page().post({{"type", "pibbinCornerContact"}, {"id", token + 1}, {"side", 1}});
    d.page().post({{"type", "pibbinCornerContact"}, {"id", QString::number(token)}, {"side", 1}});
    d.page().post({{"type", "pibbinCornerContact"}, {"id", token}});
    QVERIFY(pageOf(plant)->scripts.isEmpty());
    d.page().post({{"type", "pibbinCornerContact"}, {"id", token}, {"side", -1}});
    // The side comes from the reply, not from the visit, whose own side is 1 for a plant on her
    // right.
    QCOMPARE(pageOf(plant)->payloads("touch"), QList<QJsonValue>{-1});
    QVERIFY(d.rig.sounds.opened.last().endsWith("/orvo-corner-leaf.wav"));
    // A lamp press during a plant visit does nothing.
    d.page().post({{"type", "pibbinCornerLampPress"}, {"id", token}});
    QVERIFY(d.corner.pibbinCornerLamp().on);
    // A done reply with a wrong id must leave the visit running; only the matching one ends it.
    d.page().post({{"type", "pibbinCornerDone"}, {"id", token + 1}});
    QVERIFY(d.corner.pibbinCornerVisit());
    d.page().post({{"type", "pibbinCornerDone"}, {"id", token}});
    QVERIFY(!d.corner.pibbinCornerVisit());
}

void TestPibbinCorner::lamp_data()
{
    QTest::addColumn<DeskLampSettings>("settings");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<bool>("switched");
    // The lamp starts on at brightness 85 and temperature 2700, so each row names only the keys
    // that differ from that.
    QTest::newRow("switched off") << DeskLampSettings{false, 85, 2700} << QStringList{"pibbinCornerLampOn"}
                                  << true;
    QTest::newRow("dimmed") << DeskLampSettings{true, 40, 2700} << QStringList{"pibbinCornerLampBrightness"}
                            << false;
    QTest::newRow("warmer, clamped") << DeskLampSettings{true, 85, 9000}
                                     << QStringList{"pibbinCornerLampTemperature"} << false;
    // normalized() turns the NaN into the default 85, which is the current value, so nothing
    // changes and nothing is written.
    QTest::newRow("not finite is the default")
        << DeskLampSettings{true, qQNaN(), 2700} << QStringList{} << false;
    QTest::newRow("unchanged") << DeskLampSettings{} << QStringList{} << false;
}

void TestPibbinCorner::lamp()
{
    QFETCH(DeskLampSettings, settings);
    QFETCH(QStringList, written);
    QFETCH(bool, switched);
    Desk d;
    DeskPibbinCornerItem* lamp = d.place(DeskCornerItem::lamp, Point{1000, 8});
    QVERIFY(lamp->isReady());
    // Logs and sound count are taken after placing the lamp, so its start-up messages do not count
    // as effects of the change.
    pageOf(lamp)->scripts.clear();
    d.page().scripts.clear();
    const qsizetype sounds = d.rig.sounds.opened.size();
    d.corner.setPibbinCornerLamp(settings);
    const QStringList keys{"pibbinCornerLampOn", "pibbinCornerLampBrightness", "pibbinCornerLampTemperature"};
    for (const QString& key : keys)
        QCOMPARE(d.rig.prefs().contains(key), written.contains(key));
    // Compared through normalized(), so this checks that the corner applies the same clamping, not
    // what the limits are.
    const DeskLampSettings expected = settings.normalized();
    QCOMPARE(d.corner.pibbinCornerLamp(), expected);
    if (written.isEmpty()) {
        // An unchanged lamp sends nothing to its own page or to the cat's.
        QVERIFY(pageOf(lamp)->scripts.isEmpty());
        QVERIFY(d.page().scripts.isEmpty());
    } else {
        // The lamp animates, and a sound plays, only when the switch flips; dimming and colour
        // changes are sent without either.
        QCOMPARE(pageOf(lamp)->payloads("power").last().toObject().value("animate").toBool(), switched);
        QCOMPARE(d.lastPayload("pibbinCornerLampSettings"), expected.message());
    }
    QCOMPARE(d.rig.sounds.opened.size() > sounds, switched);

    // The lamp's switch zone and the cat's press both flip it; a lamp that is not ready takes nothing.
    d.corner.setPibbinCornerLamp({});
    // The default settings just applied are on, so one activation in the switch zone must leave
    // the lamp off.
    lamp->activate(Point{100, 110});
    QVERIFY(!d.corner.pibbinCornerLamp().on);
    // The new scale leaves the lamp not ready, so the default settings, which would turn it on,
    // are ignored and it stays off.
    lamp->setCatScale(1.3);
    d.corner.setPibbinCornerLamp({});
    QVERIFY(!d.corner.pibbinCornerLamp().on);
}

QTEST_MAIN(TestPibbinCorner)
#include "tst_pibbincorner.moc"
