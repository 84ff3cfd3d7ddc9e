// SPDX-License-Identifier: GPL-3.0-or-later
// One corner item over a fake page: its page address, the geometry it accepts, readiness, the mouse
// (hit testing, click or drag after 4 points, the clamp after a drag), the lamp's switch and popover.
#include "pet/panel/DeskPetPanel.h"
#include "society/DeskPibbinCornerItem.h"
#include "society/views/DeskLampControlsModel.h"
#include "support/CornerItemGeometry.h"
#include "support/Fakes.h"

#include <QAccessible>
#include <QJsonArray>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Drives a corner item from both ends: the tests post messages as its page would and send mouse or
// accessibility actions as the user would, then read the scripts sent to the page and the
// callbacks recorded in order. Item builds the fakes and wires them up; start() brings the item to
// its usual shown state, and tests of earlier states skip it. Screen and panel points count y
// upwards from the bottom left, while the Qt mouse positions count from the top.
QJsonArray list(const QList<double>& numbers)
{
    return numberList(numbers);
}

QJsonObject geometry(double scale = 1)
{
    return cornerItemGeometry(scale);
}

// An item at (400, 40) on one 1920 x 1080 display, its callbacks written to `events`.
struct Item {
    // The clock and screens are handed over by address and declared before the item, so they are
    // destroyed after it.
    FakeClock clock;
    FakeScreens screens;
    // Set when the item asks makeWebView for its view, which happens while the item is
    // constructed; tests may use it right after that.
    FakeWebView* web = nullptr;
    std::unique_ptr<DeskPibbinCornerItem> item;
    QStringList events;

    // The callbacks capture this, so an Item has to stay where it was built and must not be moved.
    explicit Item(DeskCornerItem kind, double scale = 1)
    {
        // The visible frame leaves out 30 points at the bottom and 30 at the top (30 + 1020 = 1050
        // of 1080). The expected values of the drag tests depend on it.
        screens.list = {makeScreen(1, Rect(0, 0, 1920, 1080), Rect(0, 30, 1920, 1020))};
        DeskPibbinCornerItem::Services services;
        services.clock = &clock;
        services.screens = &screens;
        services.makeWebView = [this](QObject* parent) {
            web = new FakeWebView(parent);
            web->scriptObject = QStringLiteral("pibbinCorner");
            return web;
        };
        item = std::make_unique<DeskPibbinCornerItem>(kind, Point{400, 40}, scale, services);
        DeskPibbinCornerItem& i = *item;
        i.onClick = [this] { events << QStringLiteral("click"); };
        i.onMove = [this] { events << QStringLiteral("move"); };
        i.onSave = [this](Point p) { events << QStringLiteral("save %1 %2").arg(p.x).arg(p.y); };
        i.onSound = [this] { events << QStringLiteral("sound"); };
        i.onLampSwitch = [this] { events << QStringLiteral("switch"); };
        i.onLampSettings = [this](const DeskLampSettings& s) {
            events << QStringLiteral("settings %1 %2 %3")
                          .arg(s.on ? QStringLiteral("on") : QStringLiteral("off"))
                          .arg(s.brightness)
                          .arg(s.temperature);
        };
        i.onFish = [this](Point p) { events << QStringLiteral("fish %1 %2").arg(p.x).arg(p.y); };
    }
    // Ready, reported and shown.
    void start(const QJsonObject& reported = geometry())
    {
        // The order matters: messages to the page wait for "ready", and the panel takes the mouse
        // only once parts are reported. The update comes last, with no mouse position.
        web->post({{"type", "ready"}});
        web->post(reported);
        item->update(true, {}, true);
    }
};

} // namespace

Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(Size)
Q_DECLARE_METATYPE(std::optional<Point>)
Q_DECLARE_METATYPE(DeskCornerItem)

class TestCornerItem : public QObject {
    Q_OBJECT
private slots:
    void pageAndPanel_data();
    void pageAndPanel();
    void geometryChecks_data();
    void geometryChecks();
    void lampReadiness();
    void mousePassThrough();
    void clickOrDrag_data();
    void clickOrDrag();
    void dragClamp_data();
    void dragClamp();
    void activation_data();
    void activation();
    void pageMessages();
    void lampPopover();
    void accessibility_data();
    void accessibility();
    void close();
};

void TestCornerItem::pageAndPanel_data()
{
    QTest::addColumn<DeskCornerItem>("kind");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("page");
    QTest::addColumn<Size>("size");
    QTest::addColumn<QString>("title");
    QTest::newRow("aquarium") << DeskCornerItem::aquarium << 1.0
                              << "pibbin-corner.html?item=aquarium&scale=1.0" << Size{226, 216}
                              << "Mewlin · 小鱼缸";
    // The scale goes only into the page address. The panel keeps its size: 226 x 216 at 0.85 as at
    // 1.0.
    QTest::newRow("plant") << DeskCornerItem::plant << 0.85 << "pibbin-corner.html?item=plant&scale=0.85"
                           << Size{226, 216} << "Mewlin · 小盆栽";
    QTest::newRow("lamp") << DeskCornerItem::lamp << 1.1 << "pibbin-corner.html?item=lamp&scale=1.1"
                          << Size{226, 290} << "Mewlin · 铃铛暖灯";
}

void TestCornerItem::pageAndPanel()
{
    QFETCH(DeskCornerItem, kind);
    QFETCH(double, scale);
    QFETCH(QString, page);
    QFETCH(Size, size);
    QFETCH(QString, title);
    Item t(kind, scale);
    QCOMPARE(t.web->loads.size(), 1);
    QCOMPARE(t.web->loads.first().toString(QUrl::FullyDecoded), QStringLiteral("orvopet://bundle/") + page);
    DeskPetPanel* panel = t.item->panel();
    QCOMPARE(panel->frame(), Rect(Point{400, 40}, size));
    QCOMPARE(panel->windowTitle(), title);
    QCOMPARE(panel->level(), 2);
    // A new item is hidden and lets the mouse through, so nothing blocks the desktop before the
    // page has reported its shape.
    QVERIFY(panel->ignoresMouseEvents());
    QVERIFY(!panel->isVisible());
}

void TestCornerItem::geometryChecks_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("parts");

    const QJsonArray good = list({60, 28, 100, 120});
    // Changes one key of a good report, so each row fails or passes for that key alone.
    // QJsonValue() is a JSON null: those rows send the key with null and do not leave it out.
    auto with = [](const QString& key, const QJsonValue& value) {
        QJsonObject m = geometry();
        m.insert(key, value);
        return m;
    };
    QTest::newRow("complete") << geometry() << true << 1;
    // Four parts are the limit. One more refuses the whole report instead of keeping the first
    // four.
    QTest::newRow("five parts") << with("parts", QJsonArray{good, good, good, good, good}) << false << 0;
    QTest::newRow("four parts") << with("parts", QJsonArray{good, good, good, good}) << true << 4;
    // A bad part is dropped on its own, and the report counts as long as a good one is left; hence
    // one part, not two.
    QTest::newRow("zero width part skipped")
        << with("parts", QJsonArray{good, list({0, 0, 0, 10})}) << true << 1;
    QTest::newRow("NaN part skipped")
        << with("parts", QJsonArray{list({1, 2, std::nan(""), 4}), good}) << true << 1;
    QTest::newRow("short part skipped") << with("parts", QJsonArray{list({1, 2}), good}) << true << 1;
    // Unlike the skipped parts, this one has no good part beside it, and the whole report is
    // refused.
    QTest::newRow("part not numbers") << with("parts", QJsonArray{QJsonArray{"a", 1, 2, 3}}) << false << 0;
    QTest::newRow("no parts") << with("parts", QJsonValue()) << false << 0;
    QTest::newRow("area of three") << with("area", list({1, 2, 3})) << false << 0;
    QTest::newRow("NaN area") << with("area", list({1, 2, 3, std::nan("")})) << false << 0;
    QTest::newRow("rest missing") << with("rest", QJsonValue()) << false << 0;
    // Beyond a few times the panel's size.
    QTest::newRow("area far beyond the panel") << with("area", list({60, 28, 1e10, 120})) << false << 0;
    QTest::newRow("rest far beyond the panel") << with("rest", list({-60000, 28})) << false << 0;
    QTest::newRow("far part skipped")
        << with("parts", QJsonArray{list({1e10, 0, 10, 10}), good}) << true << 1;
    QTest::newRow("left of three") << with("left", list({1, 2, 3})) << false << 0;
}

void TestCornerItem::geometryChecks()
{
    QFETCH(QJsonObject, message);
    QFETCH(bool, stored);
    QFETCH(int, parts);
    Item t(DeskCornerItem::plant);
    t.web->post({{"type", "ready"}});
    t.web->post(message);
    // A refused report must leave nothing behind, neither an area nor parts.
    QCOMPARE(t.item->hit().has_value(), stored);
    QCOMPARE(t.item->parts().size(), parts);
    if (stored) {
        QCOMPARE(*t.item->hit(), Rect(60, 28, 100, 120));
        // The ground point is the middle of the area's lower edge on the screen: 400 + 60 + 100 /
        // 2 = 510 and 40 + 28 = 68. The destinations lie 60 to either side, with 1 on the left and
        // -1 on the right.
        QCOMPARE(t.item->ground(), (Point{510, 68}));
        QCOMPARE(t.item->destination(1), (Point{450, 68}));
        QCOMPARE(t.item->destination(-1), (Point{570, 68}));
    }
    // The plant has no switch, whatever its page says.
    QVERIFY(!t.item->lampSwitchArea());
}

// The lamp is ready only with a report for its current scale; the others ignore scale changes.
void TestCornerItem::lampReadiness()
{
    Item lamp(DeskCornerItem::lamp, 1);
    // Without the switch's area the report is good enough for hit testing but not for a lamp, so
    // hit() has a value while isReady() is false.
    QJsonObject partial = geometry();
    partial.remove("switchArea");
    lamp.start(partial);
    QVERIFY(lamp.item->hit());
    QVERIFY(!lamp.item->isReady());
    lamp.web->post(geometry(1));
    QVERIFY(lamp.item->isReady());
    QCOMPARE(*lamp.item->lampSwitchArea(), Rect(95, 100, 30, 30));

    lamp.web->scripts.clear();
    // A new scale is sent to the page and makes the last report, for scale 1, outdated. Until the
    // page answers for 1.25 the popover is refused too.
    lamp.item->setCatScale(1.25);
    QCOMPARE(lamp.web->payloads("scale"), QList<QJsonValue>{1.25});
    QVERIFY(!lamp.item->isReady());
    QVERIFY(!lamp.item->showLampSettings());
    // A report for another scale, such as a late answer, must not make the lamp ready.
    lamp.web->post(geometry(1.2));
    QVERIFY(!lamp.item->isReady());
    lamp.web->post(partial); // no scale: the old report stays
    QVERIFY(!lamp.item->isReady());
    lamp.web->post(geometry(1.25));
    QVERIFY(lamp.item->isReady());

    Item aquarium(DeskCornerItem::aquarium, 1);
    aquarium.start();
    aquarium.web->scripts.clear();
    aquarium.item->setCatScale(1.25);
    QVERIFY(aquarium.web->calls().isEmpty());
    QVERIFY(aquarium.item->isReady());
}

void TestCornerItem::mousePassThrough()
{
    Item t(DeskCornerItem::aquarium);
    DeskPetPanel* panel = t.item->panel();
    // 100, 60 from the panel's corner, inside the area that spans 60 to 160 across and 28 to 148
    // up. The point 10, 10 used below is outside it but still within the panel.
    const Point over{400 + 100, 40 + 60};
    t.item->update(true, over, true);
    QVERIFY(panel->ignoresMouseEvents()); // no page yet
    t.web->post({{"type", "ready"}});
    t.item->update(true, over, true);
    QVERIFY(panel->ignoresMouseEvents()); // no parts yet
    t.web->post(geometry());
    t.item->update(true, over, true);
    QVERIFY(!panel->ignoresMouseEvents());
    t.item->update(true, Point{400 + 10, 40 + 10}, true);
    QVERIFY(panel->ignoresMouseEvents());
    // The same point over the item, with only the last argument changed, gives the mouse back to
    // the windows beneath.
    t.item->update(true, over, false);
    QVERIFY(panel->ignoresMouseEvents());
    t.item->update(true, over, true);
    // Cleared so that the only "visible" call left is the one caused by hiding.
    t.web->scripts.clear();
    t.item->update(false, over, true);
    QVERIFY(panel->ignoresMouseEvents());
    QVERIFY(!t.item->isShown());
    QCOMPARE(t.web->payloads("visible"), QList<QJsonValue>{false});
}

void TestCornerItem::clickOrDrag_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("3 points is a click") << 3 << QStringList{"click"};
    QTest::newRow("4 points is a drag") << 4 << QStringList{"move", "save 404 40"};
}

void TestCornerItem::clickOrDrag()
{
    QFETCH(int, dx);
    QFETCH(QStringList, events);
    Item t(DeskCornerItem::plant);
    t.start();
    QWidget* input = t.item->input();
    t.screens.pointer = Point{504, 100};
    // QTest gives the events straight to the widget, so the panel's click-through state plays no
    // part. The press and the release differ by dx only: 3 stays a click, and 4 moves the origin
    // from 400 to 404.
    QTest::mousePress(input, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(input, QPoint(100 + dx, 100));
    QTest::mouseRelease(input, Qt::LeftButton, {}, QPoint(100 + dx, 100));
    QCOMPARE(t.events, events);
    QVERIFY(!t.item->isDragging());
}

void TestCornerItem::dragClamp_data()
{
    QTest::addColumn<Point>("to");
    QTest::addColumn<Point>("mouse");
    QTest::addColumn<QString>("saved");
    // The item's area is (60, 28, 100, 120); the visible frame is (0, 30, 1920, 1020).
    QTest::newRow("inside") << Point{700, 300} << Point{800, 400} << "save 700 300";
    // The drawn area is kept on the screen, not the panel around it: the area starts 60 into the
    // panel, so the panel may go to -60.
    QTest::newRow("past the left edge") << Point{-100, 300} << Point{5, 400} << "save -60 300";
    // The area's lower edge, 28 above the panel's, stops at the visible frame's 30, which gives 2.
    QTest::newRow("below the dock") << Point{700, -40} << Point{800, 5} << "save 700 2";
    // Right: 1920 - 160 = 1760. Top: 1050 - 148 = 902. With the mouse on no display the item must
    // still end up on one.
    QTest::newRow("past the top right, mouse off every screen")
        << Point{1900, 1000} << Point{5000, 5000} << "save 1760 902";
}

void TestCornerItem::dragClamp()
{
    QFETCH(Point, to);
    QFETCH(Point, mouse);
    QFETCH(QString, saved);
    Item t(DeskCornerItem::aquarium);
    t.start();
    t.screens.pointer = mouse;
    t.item->move(to);
    QVERIFY(t.item->isDragging());
    // Moving reports "move" but saves nothing; the end of the drag clamps and saves once, without
    // a second "move". The panel has to stand at the saved point, or it would jump at the next
    // start.
    t.item->finishDrag();
    QCOMPARE(t.events, (QStringList{"move", saved}));
    const Point origin = t.item->panel()->frame().origin;
    QCOMPARE(saved, QStringLiteral("save %1 %2").arg(origin.x).arg(origin.y));
}

void TestCornerItem::activation_data()
{
    QTest::addColumn<DeskCornerItem>("kind");
    QTest::addColumn<std::optional<Point>>("point");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("aquarium") << DeskCornerItem::aquarium << std::optional<Point>(Point{100, 60})
                              << QStringList{"click"} << QStringList{"touch"};
    // 100, 110 is inside the switch's area (95 to 125 across, 100 to 130 up), so the switch
    // replaces the click. At 100, 60 the same lamp is clicked as usual.
    QTest::newRow("lamp switch") << DeskCornerItem::lamp << std::optional<Point>(Point{100, 110})
                                 << QStringList{"switch"} << QStringList{};
    QTest::newRow("lamp elsewhere") << DeskCornerItem::lamp << std::optional<Point>(Point{100, 60})
                                    << QStringList{"click"} << QStringList{};
    // The shared report names a switch area for each kind of item, but only the lamp may act on
    // it.
    QTest::newRow("plant over its reported switch")
        << DeskCornerItem::plant << std::optional<Point>(Point{100, 110}) << QStringList{"click"}
        << QStringList{};
}

void TestCornerItem::activation()
{
    QFETCH(DeskCornerItem, kind);
    QFETCH(std::optional<Point>, point);
    QFETCH(QStringList, events);
    QFETCH(QStringList, calls);
    Item t(kind);
    t.start();
    t.web->scripts.clear();
    t.item->activate(point);
    QCOMPARE(t.events, events);
    QCOMPARE(t.web->calls(), calls);
    // Of the three kinds only the aquarium's page is told of the click.
    if (kind == DeskCornerItem::aquarium)
        QCOMPARE(t.web->payloads("touch"), QList<QJsonValue>{1});
}

// "ready" re-sends what the page shows; cue and fish count only from the aquarium; nothing goes to a
// page that is not ready.
void TestCornerItem::pageMessages()
{
    Item lamp(DeskCornerItem::lamp, 1.5);
    // Set before the page is ready: the values must be kept and sent later, since nothing may be
    // sent now.
    lamp.item->setLamp({false, 40, 3000}, true);
    lamp.item->update(true, {}, true);
    QVERIFY(lamp.web->scripts.isEmpty());
    lamp.web->post({{"type", "ready"}});
    // The scale goes first and the visibility last. The lamp's state is sent with "animate" false,
    // so a page that has just loaded shows it at once.
    QCOMPARE(lamp.web->calls(), (QStringList{"scale", "power", "visible"}));
    QCOMPARE(lamp.web->payloads("power").first().toObject(),
             (QJsonObject{{"on", false}, {"brightness", 40}, {"temperature", 3000}, {"animate", false}}));
    lamp.web->post({{"type", "cue"}});
    lamp.web->post({{"type", "fish"}, {"point", list({1, 2})}});
    QVERIFY(lamp.events.isEmpty());

    Item aquarium(DeskCornerItem::aquarium);
    aquarium.start();
    aquarium.web->post({{"type", "cue"}});
    // The point is relative to the panel: 10, 20 becomes 410, 60 on the screen. The two posts
    // after it, one with a single number and one with false as the second argument, must raise
    // nothing.
    aquarium.web->post({{"type", "fish"}, {"point", list({10, 20})}});
    aquarium.web->post({{"type", "fish"}, {"point", list({10})}});
    aquarium.web->post({{"type", "fish"}, {"point", list({10, 20})}}, false);
    QCOMPARE(aquarium.events, (QStringList{"sound", "fish 410 60"}));

    // A failure hides the panel until the page is ready and shown again.
    aquarium.web->post({{"type", "error"}});
    QVERIFY(!aquarium.item->isReady());
    QVERIFY(!aquarium.item->panel()->isVisible());
}

void TestCornerItem::lampPopover()
{
    Item plant(DeskCornerItem::plant);
    plant.start();
    QVERIFY(!plant.item->showLampSettings());

    Item lamp(DeskCornerItem::lamp);
    lamp.start();
    // A move starts a drag that lasts until finishDrag(), and the popover must not open over a
    // lamp in motion.
    lamp.item->move(Point{420, 40});
    QVERIFY(!lamp.item->showLampSettings()); // while dragging
    lamp.item->finishDrag();
    QVERIFY(lamp.item->showLampSettings());
    QVERIFY(lamp.item->lampSettingsShown());
    // Asking again while it is shown succeeds and does not close it.
    QVERIFY(lamp.item->showLampSettings());

    // The popover hands a changed copy on and shows the lamp's value until the owner takes it.
    lamp.events.clear();
    // The event carries all three values with only the brightness changed. The lamp itself stays
    // at 85, because the owner, here just a recorder, has not called setLamp.
    lamp.item->lampControls()->setBrightness(40);
    QCOMPARE(lamp.events, QStringList{"settings on 40 2700"});
    QCOMPARE(lamp.item->lamp().brightness, 85.0);
    // The value is cut off, not rounded, or 2799.9 would read 2800.
    QCOMPARE(DeskLampControlsModel::valueText(2799.9, QStringLiteral(" K")), QStringLiteral("2799 K"));

    // Hiding the item takes its popover along, which would otherwise stay on the screen alone.
    lamp.item->update(false, {}, true);
    QVERIFY(!lamp.item->lampSettingsShown());
}

void TestCornerItem::accessibility_data()
{
    QTest::addColumn<DeskCornerItem>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("help");
    QTest::addColumn<bool>("menu");
    QTest::newRow("aquarium") << DeskCornerItem::aquarium << "小鱼缸"
                              << "拖动摆放，轻点邀请猫咪" << false;
    QTest::newRow("lamp") << DeskCornerItem::lamp << "铃铛暖灯"
                          << "轻点灯罩开关，右键调光" << true;
}

// A button whose press clicks the item (never the lamp's switch) and whose menu opens the lamp's popover.
void TestCornerItem::accessibility()
{
    QFETCH(DeskCornerItem, kind);
    QFETCH(QString, name);
    QFETCH(QString, help);
    QFETCH(bool, menu);
    Item t(kind);
    t.start();
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(t.item->input());
    QVERIFY(element && element->actionInterface());
    QCOMPARE(element->role(), QAccessible::Button);
    QCOMPARE(element->text(QAccessible::Name), name);
    QCOMPARE(element->text(QAccessible::Help), help);
    // A press through accessibility has no position, so for the lamp too it must give "click" and
    // not "switch".
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(t.events, QStringList{"click"});
    // The aquarium has no popover, so there the same action must leave it closed.
    element->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QCOMPARE(t.item->lampSettingsShown(), menu);
}

void TestCornerItem::close()
{
    Item t(DeskCornerItem::aquarium);
    t.start();
    t.item->close();
    QVERIFY(!t.item->isReady());
    QVERIFY(!t.item->panel()->isVisible());
    // Cleared after close(), so that only scripts caused by the later track() would be seen; a
    // closed item must send none.
    t.web->scripts.clear();
    t.item->track(true);
    QVERIFY(t.web->scripts.isEmpty());
}

// The panels are widgets and need a QApplication, which a main without a GUI would not create.
QTEST_MAIN(TestCornerItem)
#include "tst_corneritem.moc"
