// SPDX-License-Identifier: GPL-3.0-or-later
// The main cat's stored positions: what is written, how the start-up placement falls back, moving to a
// display, and a companion's placement.
#include "pet/cat/DeskCatCompany.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "society/DeskCompanion.h"
#include "support/ControllerRig.h"

#include <QtTest>

namespace {

const QString kA = QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001");
const QString kB = QStringLiteral("BBBBBBBB-0000-0000-0000-000000000002");

// A 1920 x 1080 primary (key A) and a 1280 x 1024 display to its right (key B).
QList<ScreenInfo> twoDisplays()
{
    // Coordinates have y pointing up, so a visible frame 1050 high inside a 1080 screen leaves 30
    // pt out at the top. The second display has no such strip: its frame and visible frame are
    // equal.
    return {makeScreen(1, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050), kA),
            makeScreen(2, Rect(1920, 0, 1280, 1024), Rect(1920, 0, 1280, 1024), kB)};
}

// Takes the screen by value, so the caller's copy keeps its key.
ScreenInfo withoutKey(ScreenInfo screen)
{
    screen.key.clear();
    return screen;
}

QVariantList pair(double x, double y)
{
    return {x, y};
}

// A mouse event on a cat's input view at a screen point.
void sendMouse(DeskCat& cat, QEvent::Type type, Point p)
{
    // Screen points have y pointing up, so they go through the shared coordinate conversion before
    // they meet Qt's global space. The local position is then the plain offset from the panel's
    // top-left corner.
    const QPointF global = QtScreens::coordinates().toQt(p);
    const QPointF local = global - QPointF(cat.panel()->geometry().topLeft());
    // A release reports no button as still held, while a press or move reports the left one. A
    // drag is followed by that held state.
    QMouseEvent event(type, local, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the cat's frame can be checked on the next line
    // without running the event loop.
    QCoreApplication::sendEvent(cat.input(), &event);
}

} // namespace

// Each slot with a twin ending in _data runs once per row of that twin. Every run builds its own
// ControllerRig, so no stored position passes from one test to the next.
class TestPositions : public QObject {
    Q_OBJECT
private slots:
    void savePosition_data();
    void savePosition();
    void saveKeepsOtherDisplays();
    void heldCatIsSavedWhereItWillLand();
    void freeHeightUnderOnePoint();
    void startPlacement_data();
    void startPlacement();
    void moveToDisplay();
    void moveToTheSameDisplay();
    void moveToDisplayIgnoresUnknownTags();
    void companionPlacement_data();
    void companionPlacement();
};

void TestPositions::savePosition_data()
{
    QTest::addColumn<QList<ScreenInfo>>("screens");
    QTest::addColumn<Point>("origin");
    QTest::addColumn<QString>("key"); // empty: nothing per display
    QTest::addColumn<Point>("relative");

    // The cat's window is 356 x 272, so the free width here is 1920 - 356 = 1564. The relative x
    // is the distance from the visible frame's left edge over that free width: 400 / 1564.
    QTest::newRow("on a display") << twoDisplays() << Point{400, 0} << kA << Point{400.0 / 1564, 0};
    // The display's own origin is taken off first: 2400 - 1920 = 480 over 1280 - 356 = 924, and
    // 376 over 1024 - 272 = 752, which is half way up.
    QTest::newRow("second display") << twoDisplays() << Point{2400, 376} << kB
                                    << Point{480.0 / 924, 376.0 / 752};
    QTest::newRow("display without key")
        << QList<ScreenInfo>{withoutKey(twoDisplays()[0])} << Point{400, 0} << QString() << Point{};
    ScreenInfo noNumber = twoDisplays()[0];
    noNumber.number = 0;
    QTest::newRow("display without number")
        << QList<ScreenInfo>{noNumber} << Point{400, 0} << QString() << Point{};
    // Centres (500, 500) and (2500, 500); the cat's centre (1500, 500) lies between, on neither.
    const QList<ScreenInfo> apart{makeScreen(1, Rect(0, 0, 1000, 1000), Rect(0, 0, 1000, 1000), kA),
                                  makeScreen(2, Rect(2000, 0, 1000, 1000), Rect(2000, 0, 1000, 1000), kB)};
    // The origin plus half the cat gives the centre: 1322 + 178 = 1500 and 364 + 136 = 500. Both
    // display centres are 1000 away, and the first one wins. The relative x is 1322 / 644, about
    // 2.05, so saving does not limit it to 1.
    QTest::newRow("between two displays: the first")
        << apart << Point{1322, 364} << kA << Point{1322.0 / 644, 364.0 / 728};
}

void TestPositions::savePosition()
{
    QFETCH(QList<ScreenInfo>, screens);
    QFETCH(Point, origin);
    QFETCH(QString, key);
    QFETCH(Point, relative);

    ControllerRig rig;
    rig.screens.setScreens(screens);
    MainPanel& mainPanel = rig.start().mainPanel();
    // Cleared after the start, so whatever is found below was written by savePosition and not by
    // the start-up.
    rig.prefs().remove("position");
    rig.prefs().remove("displayPositions");
    rig.prefs().remove("preferredDisplay");
    rig.controller->primaryCat().panel()->setFrameOrigin(origin);
    mainPanel.savePosition();

    // "position" is the centre less half the base width, and the bottom; also without a display key.
    QCOMPARE(rig.prefs().object("position"), QVariant(pair(origin.x, origin.y)));
    if (key.isEmpty()) {
        QVERIFY(!rig.prefs().contains("displayPositions"));
        QVERIFY(!rig.prefs().contains("preferredDisplay"));
        return;
    }
    // The whole map is compared, so an extra entry for another display would fail as well.
    QCOMPARE(rig.prefs().dictionary("displayPositions"), (QVariantMap{{key, pair(relative.x, relative.y)}}));
    QCOMPARE(rig.prefs().string("preferredDisplay"), key);
}

void TestPositions::saveKeepsOtherDisplays()
{
    ControllerRig rig;
    rig.screens.setScreens(twoDisplays());
    // "GONE" belongs to no connected display. Its entry has to survive the save, while the one for
    // key A is replaced: origin 1564 over a free width of 1564 gives 1.
    rig.prefs().set("displayPositions", QVariantMap{{"GONE", pair(0.5, 0.5)}, {kA, pair(0.1, 0)}});
    MainPanel& mainPanel = rig.start().mainPanel();
    rig.controller->primaryCat().panel()->setFrameOrigin({1564, 0});
    mainPanel.savePosition();
    QCOMPARE(rig.prefs().dictionary("displayPositions"),
             (QVariantMap{{"GONE", pair(0.5, 0.5)}, {kA, pair(1, 0)}}));
}

void TestPositions::heldCatIsSavedWhereItWillLand()
{
    ControllerRig rig;
    rig.screens.setScreens(twoDisplays());
    MainPanel& mainPanel = rig.start().mainPanel();
    rig.controller->primaryCat().panel()->setFrameOrigin({400, 0});
    // Lift the cat and hang it 300 pt up: its ground origin stays on the floor.
    rig.controller->primaryCat().input()->moved = [&](Point, Point mouse, const PetInputView::Drag& drag) {
        rig.controller->primaryCat().input()->holdPet(mouse, drag.velocity, 1, Rect(0, 0, 1920, 1050));
    };
    const Point press = rig.controller->primaryCat().panel()->frame().center();
    const auto send = [&](QEvent::Type type, Point p) {
        const QPointF global = QtScreens::coordinates().toQt(p);
        const QPointF local = global - QPointF(rig.controller->primaryCat().panel()->geometry().topLeft());
        QMouseEvent event(type, local, local, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rig.controller->primaryCat().input(), &event);
    };
    send(QEvent::MouseButtonPress, press);
    send(QEvent::MouseMove, press + Point{0, 300});
    // Makes sure the cat really hangs in the air. Without this the final check would also pass for
    // a cat that never left the floor.
    QVERIFY(rig.controller->primaryCat().panel()->frame().minY() > 200);
    mainPanel.savePosition();
    // Element 1 is the y value: the floor at 0, not the height at which the cat is held.
    QCOMPARE(rig.prefs().array("position")->at(1).toDouble(), 0.0);
}

void TestPositions::freeHeightUnderOnePoint()
{
    // The visible frame is as high as the cat: saving divides by 1, restoring multiplies by 0.
    ControllerRig rig;
    // The visible frame starts at y 20 and is 272 high, the cat's own height, so the free height
    // is 0. An origin of 25 is stored as (25 - 20) / 1 = 5.
    rig.screens.setScreens({makeScreen(1, Rect(0, 0, 1000, 400), Rect(0, 20, 1000, 272), kA)});
    MainPanel& mainPanel = rig.start().mainPanel();
    rig.controller->primaryCat().panel()->setFrameOrigin({100, 25});
    mainPanel.savePosition();
    const QVariantList relative = rig.prefs().dictionary("displayPositions")->value(kA).toList();
    QCOMPARE(relative.at(1).toDouble(), 5.0);

    // Moved away first, so that the restore has something to do. It then places the cat at 20 + 5
    // * 0 = 20, and x comes back as 100 / 644 * 644 = 100.
    rig.controller->primaryCat().panel()->setFrameOrigin({100, 300});
    mainPanel.restorePosition(rig.screens.list[0], std::nullopt);
    QCOMPARE(rig.controller->primaryCat().panel()->frame().origin, (Point{100, 20}));
}

void TestPositions::startPlacement_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<Point>("origin");

    // A quarter of display B's free width: 1920 + 0.25 * 924 = 2151. This spot wins over
    // "position" in the rows that use it.
    const QVariantMap onB{{kB, pair(0.25, 0)}};
    QTest::newRow("the preferred display's spot")
        << QVariantMap{{"preferredDisplay", kB}, {"displayPositions", onB}, {"position", pair(100, 0)}}
        << Point{2151, 0};
    QTest::newRow("preferred display without a spot: the stored point")
        << QVariantMap{{"preferredDisplay", kB}, {"position", pair(2500, 40)}} << Point{2500, 40};
    QTest::newRow("unknown display: the screen under the stored point")
        << QVariantMap{{"preferredDisplay", "GONE"}, {"displayPositions", onB}, {"position", pair(2500, 40)}}
        << Point{2151, 0};
    // The point lies to the right of both screens, so B is nearest. The clamp lets a quarter of
    // the cat's width hang over the edge: 3200 - 0.75 * 356 = 2933. The height of 40 already fits
    // and is kept.
    QTest::newRow("unknown display, point off every screen: the nearest, clamped")
        << QVariantMap{{"preferredDisplay", "GONE"}, {"position", pair(5000, 40)}} << Point{2933, 40};
    // The main screen's own stored spot is used: 0.5 * 1564 = 782.
    QTest::newRow("unknown display, no point: the main screen")
        << QVariantMap{{"preferredDisplay", "GONE"}, {"displayPositions", QVariantMap{{kA, pair(0.5, 0)}}}}
        << Point{782, 0};
    // The x value is a string and not a number, so the whole pair is dropped, including its valid
    // y. The placement ends where it would with nothing stored.
    QTest::newRow("a damaged point counts as none")
        << QVariantMap{{"preferredDisplay", "GONE"}, {"position", QVariantList{"2500", 40.0}}}
        << Point{1920 - 0.925 * 356, 14};
    QTest::newRow("nothing stored: the default start") << QVariantMap{} << Point{1920 - 0.925 * 356, 14};
}

void TestPositions::startPlacement()
{
    QFETCH(QVariantMap, stored);
    QFETCH(Point, origin);

    ControllerRig rig;
    rig.screens.setScreens(twoDisplays());
    // Written before the start, because the start-up placement reads these values.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        rig.prefs().set(it.key(), it.value());
    rig.start();
    // An expected x such as 1920 - 0.925 * 356 = 1590.7 cannot be met exactly by a window, hence
    // the half-pixel tolerance below.
    const Point placed = rig.controller->primaryCat().panel()->frame().origin;
    // Window frames are whole pixels.
    QVERIFY2(std::abs(placed.x - origin.x) <= 0.5 && std::abs(placed.y - origin.y) <= 0.5,
             qPrintable(QStringLiteral("placed at %1, %2").arg(placed.x).arg(placed.y)));
}

void TestPositions::moveToDisplay()
{
    ControllerRig rig;
    rig.screens.setScreens(twoDisplays());
    rig.prefs().set("displayPositions", QVariantMap{{kB, pair(0.5, 0)}});
    MainPanel& mainPanel = rig.start().mainPanel();
    rig.controller->primaryCat().panel()->setFrameOrigin({391, 0});
    // The tag is the index in the screen list and not the display's number: 1 means the second
    // display, whose number is 2. The cat lands at 1920 + 0.5 * 924 = 2382, and 391 / 1564 = 0.25
    // is stored for the display it left.
    mainPanel.moveToDisplay(1);
    QCOMPARE(rig.controller->primaryCat().panel()->frame().origin, (Point{2382, 0}));
    // The display left keeps the cat's spot; the new one is preferred.
    QCOMPARE(rig.prefs().dictionary("displayPositions"),
             (QVariantMap{{kA, pair(0.25, 0)}, {kB, pair(0.5, 0)}}));
    QCOMPARE(rig.prefs().string("preferredDisplay"), kB);
}

void TestPositions::moveToTheSameDisplay()
{
    ControllerRig rig;
    rig.screens.setScreens(twoDisplays());
    rig.prefs().set("preferredDisplay", kB);
    // An outdated spot for the display the cat is on. The move has to save the present place
    // before it restores: the other way round, the cat would jump to 0.9 * 1564 = 1407.6.
    rig.prefs().set("displayPositions", QVariantMap{{kA, pair(0.9, 0)}});
    MainPanel& mainPanel = rig.start().mainPanel();
    rig.controller->primaryCat().panel()->setFrameOrigin({391, 0});
    mainPanel.moveToDisplay(0);
    QCOMPARE(rig.controller->primaryCat().panel()->frame().origin, (Point{391, 0}));
    QCOMPARE(rig.prefs().string("preferredDisplay"), kA);
    QCOMPARE(rig.prefs().dictionary("displayPositions")->value(kA), QVariant(pair(0.25, 0)));
}

void TestPositions::moveToDisplayIgnoresUnknownTags()
{
    ControllerRig rig;
    rig.screens.setScreens(twoDisplays());
    MainPanel& mainPanel = rig.start().mainPanel();
    rig.controller->primaryCat().panel()->setFrameOrigin({391, 0});
    rig.prefs().remove("position");
    // One tag below and one above the valid indexes 0 and 1. The missing "position" shows that an
    // unknown tag returns before the save, not just before the move.
    for (int tag : {-1, 2}) {
        mainPanel.moveToDisplay(tag);
        QCOMPARE(rig.controller->primaryCat().panel()->frame().origin, (Point{391, 0}));
        QVERIFY(!rig.prefs().contains("position"));
    }
}

void TestPositions::companionPlacement_data()
{
    QTest::addColumn<Rect>("frame");
    QTest::addColumn<bool>("lifted"); // held 400 pt up by the pointer before the save
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    QTest::newRow("on the floor") << Rect(782, 0, 356, 272) << false << 0.5 << 0.0;
    // x may exceed 1 on the right, here about 1.1, so a cat hanging over that edge keeps its
    // place.
    QTest::newRow("partly beyond the right edge") << Rect(1720, 0, 356, 272) << false << 1720.0 / 1564 << 0.0;
    // The free height is 1050 - 272 = 778, so 389 is half of it. The lift of 400 pt must not show
    // up in the stored value.
    QTest::newRow("held high: where it lands") << Rect(782, 389, 356, 272) << true << 0.5 << 0.5;
    // Here both values are limited: -20 becomes 0, and 900 / 778, about 1.16, becomes 1.
    QTest::newRow("above the top, left of the edge") << Rect(-20, 900, 356, 272) << false << 0.0 << 1.0;
}

void TestPositions::companionPlacement()
{
    QFETCH(Rect, frame);
    QFETCH(bool, lifted);
    QFETCH(double, x);
    QFETCH(double, y);

    ControllerRig rig;
    rig.screens.setScreens({makeScreen(1, Rect(0, 0, 1920, 1200), Rect(0, 0, 1920, 1050), kA)});
    MewlinController& c = rig.start();
    DeskCatProfile profile;
    profile.id = QUuid::createUuid();
    c.records().settings()->setCats({c.records().settings()->cats().first(), profile});
    // The new profile gets its companion here, so the lookup by id has to come after it.
    c.roster().synchronizeCompanions();
    DeskCompanion* companion = c.roster().companion(profile.id);
    companion->panel()->setFrame(frame);
    if (lifted) {
        // The pointer holds the cat 0.54 of its width from its left edge: it hangs straight above.
        DeskCat& cat = companion->cat();
        const Point press{frame.minX() + 0.54 * frame.width(), frame.minY() + 100};
        sendMouse(cat, QEvent::MouseButtonPress, press);
        sendMouse(cat, QEvent::MouseMove, press + Point{0, 400});
        // Confirms the lift before the save, as otherwise the row would only repeat the case of a
        // cat standing at 389.
        QVERIFY(cat.panel()->frame().minY() > frame.minY() + 200);
    }
    companion->cat().company()->savePlace();
    const DeskCatPlacement placement = c.records().placements().value(profile.id);
    QCOMPARE(placement.display, kA);
    // QCOMPARE on doubles allows a tiny relative error, which is nothing at all around zero: the
    // rows expecting 0.0 need exactly 0.
    QCOMPARE(placement.x, x);
    QCOMPARE(placement.y, y);
}

// The class is declared in a source file, so the moc output has to be included after it for its
// slots to be found and run.
QTEST_MAIN(TestPositions)
#include "tst_positions.moc"
