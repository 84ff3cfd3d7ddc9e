// The main cat's panel: how it is built, its size for toys and keyboards, resizing, display changes and
// the study-mode close.
#include "platform/Random.h"
#include "support/ControllerRig.h"

#include <QAccessible>
#include <QtTest>

namespace {

const QString kA = QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001");

} // namespace

class TestMainPanel : public QObject {
    Q_OBJECT
private slots:
    void builtClickThroughAtCatLevel();
    void accessibilityIsOnTheInputView();
    void baseSize_data();
    void baseSize();
    void resizeKeepsCentreAndBottom_data();
    void resizeKeepsCentreAndBottom();
    void resizeUnderOnePointChangesNothing();
    void resizeWhileTuckedGoesToThePeekOrigin();
    void resizeDuringStudyDoesNothing();
    void displayChangePlacesTheCatAgain();
    void displayChangeKeepsATuckedCatTucked();
    void displayChangeBeforeStartDoesNothing();
    void studyTakesTheCloseCommand();
};

void TestMainPanel::builtClickThroughAtCatLevel()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    QVERIFY(c.panel);
    QCOMPARE(c.panel->level(), 3);
    QVERIFY(c.panel->ignoresMouseEvents());
    QCOMPARE(c.panel->windowTitle(), c.preferences.name);
    QCOMPARE(c.panel->frame().size, (Size{356, 272}));
    QVERIFY(c.input);
    QCOMPARE(c.input->window(), c.panel.data());
    QVERIFY(c.input->acceptDrops());
    QVERIFY(c.panel->isVisible());
    QCOMPARE(rig.web()->loads, QList<QUrl>{QUrl("orvopet://bundle/pet.html")});
}

void TestMainPanel::accessibilityIsOnTheInputView()
{
    ControllerRig rig;
    MewlinController& c = rig.make();
    c.preferences.name = QStringLiteral("团子");
    rig.start();
    QAccessibleInterface* input = QAccessible::queryAccessibleInterface(c.input);
    QVERIFY(input);
    QCOMPARE(input->role(), QAccessible::Button);
    QCOMPARE(input->text(QAccessible::Name), QStringLiteral("桌宠团子"));
    QCOMPARE(input->text(QAccessible::Help),
             QStringLiteral(
                 "轻点摸摸，左右拖动可移动，向上拖动可拎起，拖到屏幕右下角松手可以藏身，右键打开快捷菜单"));
    QCOMPARE(input->text(QAccessible::Description), input->text(QAccessible::Help));
    QVERIFY(c.panel->accessibleName().isEmpty());
    QVERIFY(c.panel->accessibleDescription().isEmpty());
}

void TestMainPanel::baseSize_data()
{
    QTest::addColumn<bool>("toy");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<double>("percent");
    QTest::addColumn<Size>("size");

    QTest::newRow("the cat") << false << false << 100.0 << Size{356, 272};
    QTest::newRow("a toy is out") << true << false << 100.0 << Size{356, 367};
    QTest::newRow("a keyboard is out") << false << true << 100.0 << Size{444, 301};
    QTest::newRow("the keyboard wins over the toy") << true << true << 100.0 << Size{444, 301};
    QTest::newRow("scaled") << true << false << 120.0 << Size{356 * 1.2, 367 * 1.2};
}

void TestMainPanel::baseSize()
{
    QFETCH(bool, toy);
    QFETCH(bool, keyboard);
    QFETCH(double, percent);
    QFETCH(Size, size);

    ControllerRig rig;
    MewlinController& c = rig.make();
    c.preferences.scalePercent = percent;
    if (toy)
        c.activeToy = DeskToy::yarn;
    if (keyboard)
        c.activeKeyboard = DeskKeyboardSkin::ice;
    QCOMPARE(c.baseSize(), size);
}

void TestMainPanel::resizeKeepsCentreAndBottom_data()
{
    QTest::addColumn<Point>("origin");
    QTest::addColumn<Rect>("frame");

    QTest::newRow("keeps the centre x and the bottom") << Point{800, 40} << Rect(756, 40, 444, 301);
    QTest::newRow("kept on the display") << Point{1564, 40} << Rect(1476, 40, 444, 301);
}

void TestMainPanel::resizeKeepsCentreAndBottom()
{
    QFETCH(Point, origin);
    QFETCH(Rect, frame);

    ControllerRig rig;
    MewlinController& c = rig.start();
    c.panel->setFrameOrigin(origin);
    rig.prefs().remove("position");
    c.activeToy = DeskToy::yarn;
    c.activeKeyboard = DeskKeyboardSkin::amber;
    c.resizeOverlay(false);
    QCOMPARE(c.panel->frame(), frame);
    QVERIFY(!rig.prefs().contains("position"));
    c.activeKeyboard.reset();
    c.resizeOverlay(true);
    QCOMPARE(c.panel->frame().size, (Size{356, 367}));
    QCOMPARE(c.panel->frame().minY(), frame.minY());
    QVERIFY(rig.prefs().contains("position"));
}

void TestMainPanel::resizeUnderOnePointChangesNothing()
{
    // At 85 % the base size is 302.6 x 231.2; the window has whole pixels.
    ControllerRig rig;
    MewlinController& c = rig.make();
    c.preferences.scalePercent = 85;
    rig.start();
    const Rect before = c.panel->frame();
    QVERIFY(before.size != c.baseSize());
    c.panel->setFrameOrigin({700, 300}); // in the air: a placement would move it
    rig.prefs().remove("position");
    c.resizeOverlay(true);
    QCOMPARE(c.panel->frame(), Rect(Point{700, 300}, before.size));
    QVERIFY(!rig.prefs().contains("position"));
}

void TestMainPanel::resizeWhileTuckedGoesToThePeekOrigin()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    c.panel->setFrameOrigin({1564, 30});
    c.corner.emplace(rig.clock.uptime(), rig.random);
    c.activeToy = DeskToy::bell;
    c.resizeOverlay(true);
    QCOMPARE(c.panel->frame(), Rect(1920 - 356, 0, 356, 367));
    QVERIFY(rig.prefs().contains("position"));

    // Revealed for a reminder, it is resized in place.
    c.revealReminderCat = true;
    c.activeToy.reset();
    c.resizeOverlay(false);
    QCOMPARE(c.panel->frame(), Rect(1920 - 356, 0, 356, 272));
}

void TestMainPanel::resizeDuringStudyDoesNothing()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    const Rect before = c.panel->frame();
    c.vocabularyFrame = Rect(0, 0, 800, 600);
    c.activeKeyboard = DeskKeyboardSkin::dusk;
    c.resizeOverlay(true);
    QCOMPARE(c.panel->frame(), before);
}

void TestMainPanel::displayChangePlacesTheCatAgain()
{
    ControllerRig rig;
    rig.screens.setScreens({makeScreen(1, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050), kA)});
    MewlinController& c = rig.start();
    rig.ready();
    c.panel->setFrameOrigin({782, 0});
    c.savePosition();
    // The display shrinks: the cat keeps its relative place.
    rig.screens.setScreens({makeScreen(1, Rect(0, 0, 1280, 1024), Rect(0, 40, 1280, 984), kA)});
    QCOMPARE(c.panel->frame().origin, (Point{462, 40}));
    QVERIFY(rig.web()->calls().contains("separateWorkProps"));
}

void TestMainPanel::displayChangeKeepsATuckedCatTucked()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    c.corner.emplace(rig.clock.uptime(), rig.random);
    c.panel->setFrameOrigin({1920 - 356, 0});
    rig.screens.setScreens({makeScreen(1, Rect(0, 0, 1600, 900), Rect(0, 30, 1600, 870))});
    QCOMPARE(c.panel->frame().origin, (Point{1600 - 356, 30}));
    QVERIFY(c.corner);
}

void TestMainPanel::displayChangeBeforeStartDoesNothing()
{
    ControllerRig rig;
    MewlinController& c = rig.make();
    c.applicationDidChangeScreenParameters();
    rig.screens.setScreens({});
    QVERIFY(!c.panel);
    QVERIFY(rig.webs.isEmpty());
}

void TestMainPanel::studyTakesTheCloseCommand()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    QVERIFY(!c.panel->canBecomeKey());
    int asked = 0;
    c.panel->setCloseStudy([&] {
        ++asked;
        c.panel->setCloseStudy(nullptr); // study ends and clears it
    });
    QVERIFY(c.panel->canBecomeKey());
    QVERIFY(!c.panel->windowHandle() ||
            !c.panel->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    c.panel->close();
    QCOMPARE(asked, 1);
    QVERIFY(c.panel->isVisible());
    QVERIFY(!c.panel->canBecomeKey());
    c.panel->performClose();
    QVERIFY(!c.panel->isVisible());
    QCOMPARE(asked, 1);
}

QTEST_MAIN(TestMainPanel)
#include "tst_mainpanel.moc"
