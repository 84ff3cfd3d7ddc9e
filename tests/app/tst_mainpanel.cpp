// SPDX-License-Identifier: GPL-3.0-or-later
// The main cat's panel: how it is built, its size for toys and keyboards, resizing, display changes and
// the study-mode close.
#include "platform/Random.h"
#include "support/ControllerRig.h"

#include <QAccessible>
#include <QtTest>

namespace {

// These tests start a desktop on a fake display and page, then check the main cat's panel against
// exact frames. A rig either starts at once or is made first, so that preferences can be set
// before the panel is built. Most checks move the panel by hand, call the main panel's resize or
// change the screens, and compare the result. Rect origins are bottom-left, so minY is the cat's
// bottom edge. The "position" key in the preferences store shows whether a step saved the cat's
// place, so tests remove it before the step they check.
const QString kA = QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001");

// Changes the main cat's preferences before the desktop starts.
void setPreferences(MewlinController& c, const std::function<void(DeskPreferences&)>& change)
{
    // The change works on a copy that is stored whole, so fields it leaves alone keep their
    // values. Tests that change the scale after the start call resizeOverlay themselves.
    DeskPreferences preferences = c.records().preferences();
    change(preferences);
    c.records().setPreferences(preferences);
}

// Puts out a toy, then a keyboard, as the menus do (the page must be ready); a keyboard puts the toy away.
void setDeskProps(MewlinController& c, std::optional<DeskToy> toy, std::optional<DeskKeyboardSkin> keyboard)
{
    // An empty optional leaves that prop as it is and does not clear it. With both given the order
    // decides the result: the keyboard comes last and wins, while the other way round the toy
    // would remain.
    if (toy)
        c.toys().pickToy(*toy);
    if (keyboard)
        c.keyboard().pickKeyboard(*keyboard);
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the test of the same name, which then runs once per row. Every test builds its own rig, so no
// state passes between them.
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
    DeskPetPanel* panel = c.primaryCat().panel();
    QVERIFY(panel);
    QCOMPARE(panel->level(), 3);
    QVERIFY(panel->ignoresMouseEvents());
    QCOMPARE(panel->windowTitle(), c.records().preferences().name);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(panel->frame().size, (Size{356, 272}));
    PetInputView* input = c.primaryCat().input();
    QVERIFY(input);
    QCOMPARE(input->window(), panel);
    QVERIFY(input->acceptDrops());
    QVERIFY(panel->isVisible());
    QCOMPARE(rig.web()->loads, QList<QUrl>{QUrl("orvopet://bundle/pet.html")});
}

void TestMainPanel::accessibilityIsOnTheInputView()
{
    ControllerRig rig;
    MewlinController& c = rig.make();
    // The name is set before the start, so the input view is built with it: the fixed prefix 桌宠
    // followed by 团子.
    setPreferences(c, [](DeskPreferences& p) { p.name = QStringLiteral("团子"); });
    rig.start();
    DeskPetPanel* panel = c.primaryCat().panel();
    QAccessibleInterface* input = QAccessible::queryAccessibleInterface(c.primaryCat().input());
    QVERIFY(input);
    QCOMPARE(input->role(), QAccessible::Button);
    QCOMPARE(input->text(QAccessible::Name), QStringLiteral("桌宠团子"));
    QCOMPARE(input->text(QAccessible::Help),
             QStringLiteral(
                 "轻点摸摸，左右拖动可移动，向上拖动可拎起，拖到屏幕右下角松手可以藏身，右键打开快捷菜单"));
    QCOMPARE(input->text(QAccessible::Description), input->text(QAccessible::Help));
    // The window itself stays unnamed, so only the input view carries the texts.
    QVERIFY(panel->accessibleName().isEmpty());
    QVERIFY(panel->accessibleDescription().isEmpty());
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
    // The keyboard's size replaces the toy's; the two are not added up.
    QTest::newRow("a keyboard after a toy") << true << true << 100.0 << Size{444, 301};
    // The base size is not rounded: 427.2 x 440.4 here, although the window itself takes whole
    // pixels.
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
    setPreferences(c, [&](DeskPreferences& p) { p.scalePercent = percent; });
    rig.start();
    rig.ready();
    setDeskProps(c, toy ? std::optional(DeskToy::yarn) : std::nullopt,
                 keyboard ? std::optional(DeskKeyboardSkin::ice) : std::nullopt);
    QCOMPARE(c.mainPanel().baseSize(), size);
}

void TestMainPanel::resizeKeepsCentreAndBottom_data()
{
    QTest::addColumn<Point>("origin");
    QTest::addColumn<Rect>("frame");

    // The centre is 800 + 356 / 2 = 978, and 978 - 444 / 2 gives 756.
    QTest::newRow("keeps the centre x and the bottom") << Point{800, 40} << Rect(756, 40, 444, 301);
    // The centre 1742 would give x 1520 and a right edge of 1964, past the display's 1920, so x is
    // held at 1920 - 444 = 1476.
    QTest::newRow("kept on the display") << Point{1564, 40} << Rect(1476, 40, 444, 301);
}

void TestMainPanel::resizeKeepsCentreAndBottom()
{
    QFETCH(Point, origin);
    QFETCH(Rect, frame);

    ControllerRig rig;
    MewlinController& c = rig.start();
    DeskPetPanel* panel = c.primaryCat().panel();
    rig.ready();
    setDeskProps(c, std::nullopt, DeskKeyboardSkin::amber);
    // The cat's own size where it stood before the keyboard came out.
    panel->setFrame(Rect(origin, Size{356, 272}));
    rig.prefs().remove("position");
    // With false the panel is resized but its place is not stored.
    c.mainPanel().resizeOverlay(false);
    QCOMPARE(panel->frame(), frame);
    QVERIFY(!rig.prefs().contains("position"));
    // A toy puts the keyboard away; the panel takes the toy's height and the place is stored.
    setDeskProps(c, DeskToy::yarn, std::nullopt);
    QCOMPARE(panel->frame().size, (Size{356, 367}));
    QCOMPARE(panel->frame().minY(), frame.minY());
    QVERIFY(rig.prefs().contains("position"));
}

void TestMainPanel::resizeUnderOnePointChangesNothing()
{
    // At 85 % the base size is 302.6 x 231.2; the window has whole pixels.
    ControllerRig rig;
    MewlinController& c = rig.make();
    setPreferences(c, [](DeskPreferences& p) { p.scalePercent = 85; });
    rig.start();
    DeskPetPanel* panel = c.primaryCat().panel();
    const Rect before = panel->frame();
    // This guards the test's premise: rounding alone makes the window differ from the base size,
    // so an exact comparison would resize it on each call.
    QVERIFY(before.size != c.mainPanel().baseSize());
    panel->setFrameOrigin({700, 300}); // in the air: a placement would move it
    rig.prefs().remove("position");
    // True would store the place after a resize, so the missing key shows that the call stopped
    // early.
    c.mainPanel().resizeOverlay(true);
    QCOMPARE(panel->frame(), Rect(Point{700, 300}, before.size));
    QVERIFY(!rig.prefs().contains("position"));
}

void TestMainPanel::resizeWhileTuckedGoesToThePeekOrigin()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    DeskPetPanel* panel = c.primaryCat().panel();
    rig.tuck();
    // The height of 30 is deliberately wrong: a resize in place would keep it, while the peek
    // origin brings the cat back to 0.
    panel->setFrameOrigin({1564, 30});
    // Tucking puts toys away: a new scale is what resizes a tucked cat (the window has whole pixels).
    setPreferences(c, [](DeskPreferences& p) { p.scalePercent = 120; });
    c.mainPanel().resizeOverlay(true);
    // 120 % gives 427.2 x 326.4, cut to 427 x 326 and set against the right edge.
    QCOMPARE(panel->frame(), Rect(1920 - 427, 0, 427, 326));
    QVERIFY(rig.prefs().contains("position"));

    // Revealed for a reminder, it is resized in place.
    c.corner().setRevealsReminderCat(true);
    setPreferences(c, [](DeskPreferences& p) { p.scalePercent = 100; });
    c.mainPanel().resizeOverlay(false);
    // Its centre kept to the pixel, not at the peek origin (1564).
    QCOMPARE(panel->frame(), Rect(1529, 0, 356, 272));
}

void TestMainPanel::resizeDuringStudyDoesNothing()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    DeskPetPanel* panel = c.primaryCat().panel();
    rig.ready();
    setDeskProps(c, std::nullopt, DeskKeyboardSkin::dusk);
    // Study must really have begun, or the unchanged frame below would prove nothing.
    QVERIFY(rig.study());
    const Rect before = panel->frame();
    c.mainPanel().resizeOverlay(true);
    QCOMPARE(panel->frame(), before);
}

void TestMainPanel::displayChangePlacesTheCatAgain()
{
    ControllerRig rig;
    rig.screens.setScreens({makeScreen(1, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050), kA)});
    MewlinController& c = rig.start();
    DeskPetPanel* panel = c.primaryCat().panel();
    rig.ready();
    panel->setFrameOrigin({782, 0});
    // The place is saved while the old display is still there. The cat stands halfway along the
    // free width: 782 of 1920 - 356 = 1564.
    c.mainPanel().savePosition();
    // The display shrinks: the cat keeps its relative place.
    rig.screens.setScreens({makeScreen(1, Rect(0, 0, 1280, 1024), Rect(0, 40, 1280, 984), kA)});
    // Half of the new free width, 1280 - 356 = 924, is 462; the bottom follows the visible area up
    // to 40.
    QCOMPARE(panel->frame().origin, (Point{462, 40}));
    QVERIFY(rig.web()->calls().contains("separateWorkProps"));
}

void TestMainPanel::displayChangeKeepsATuckedCatTucked()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    DeskPetPanel* panel = c.primaryCat().panel();
    rig.tuck();
    panel->setFrameOrigin({1920 - 356, 0});
    rig.screens.setScreens({makeScreen(1, Rect(0, 0, 1600, 900), Rect(0, 30, 1600, 870))});
    // A tucked cat goes to the right edge and the bottom of the new visible area, not to a
    // relative place.
    QCOMPARE(panel->frame().origin, (Point{1600 - 356, 30}));
    QVERIFY(c.corner().isInCorner());
}

void TestMainPanel::displayChangeBeforeStartDoesNothing()
{
    ControllerRig rig;
    MewlinController& c = rig.make();
    // The controller is made but not started, so there is no panel yet; both a direct call and a
    // change to no displays must cope with that.
    c.mainPanel().applicationDidChangeScreenParameters();
    rig.screens.setScreens({});
    QVERIFY(!c.primaryCat().panel());
    QVERIFY(rig.webs.isEmpty());
}

void TestMainPanel::studyTakesTheCloseCommand()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    DeskPetPanel* panel = c.primaryCat().panel();
    QVERIFY(!panel->canBecomeKey());
    int asked = 0;
    panel->setCloseStudy([&] {
        ++asked;
        // Clearing comes last because it may drop the lambda while it is still running, so no
        // capture should be used after it.
        panel->setCloseStudy(nullptr); // study ends and clears it
    });
    // Only while a close handler is set can the panel take the keyboard focus.
    QVERIFY(panel->canBecomeKey());
    // The native window may not exist yet, and then there are no flags to check.
    QVERIFY(!panel->windowHandle() || !panel->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    panel->close();
    QCOMPARE(asked, 1);
    QVERIFY(panel->isVisible());
    QVERIFY(!panel->canBecomeKey());
    // With the handler gone, the same command closes the panel for real and the count stays at 1.
    panel->performClose();
    QVERIFY(!panel->isVisible());
    QCOMPARE(asked, 1);
}

// This supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestMainPanel)
#include "tst_mainpanel.moc"
