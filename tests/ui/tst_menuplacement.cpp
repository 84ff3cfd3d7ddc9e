// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/model/PetContextMenuPlacement.h"

#include <QtTest>

// Checks PetMenuPlacement with tables of rectangles: the head's bounds worked out from a cat's
// shapes, the frame of a menu beside that head, and what an open menu does when the head or the
// area changes. QtTest runs each _data slot first, then the slot of the same name once for each
// row, which fetches the columns and compares. Origins are at the lower left and y grows upwards,
// so a menu above the head has the larger y. The metatypes let Rect and its optional travel as
// columns; the toString specialisations print them when a comparison fails.
Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(std::optional<Rect>)

namespace QTest {
// QtTest releases the returned text with delete[], so it has to be a fresh qstrdup copy.
template <> char* toString(const Rect& r)
{
    // The placeholders are filled one after another; a number holds no percent sign, so no later
    // replacement can hit text already put in.
    return qstrdup(QByteArray("Rect(%1, %2, %3 x %4)")
                       .replace("%1", QByteArray::number(r.origin.x))
                       .replace("%2", QByteArray::number(r.origin.y))
                       .replace("%3", QByteArray::number(r.size.width))
                       .replace("%4", QByteArray::number(r.size.height))
                       .constData());
}
// Has to stand after the Rect specialisation, which it calls for a value; declared earlier, the
// call would instantiate the general template.
template <> char* toString(const std::optional<Rect>& r)
{
    return r ? toString(*r) : qstrdup("none");
}
} // namespace QTest

using Shapes = QList<QList<double>>;

class TestMenuPlacement : public QObject {
    Q_OBJECT
private slots:
    void headBounds_data();
    void headBounds();
    void menuFrame_data();
    void menuFrame();
    void keepClear_data();
    void keepClear();
};

void TestMenuPlacement::headBounds_data()
{
    QTest::addColumn<Shapes>("shapes");
    QTest::addColumn<bool>("ears");
    QTest::addColumn<Rect>("head");
    const Rect frame(100, 200, 300, 400);
    // A shape is centre x, centre y, radius x, radius y, relative to the frame's origin: x = 100 +
    // 150 - 50 = 200, y = 200 + 300 - 40 = 460, and the size is twice the radii.
    const QList<double> head{150, 300, 50, 40}; // (200, 460, 100 x 80)
    const QList<double> body{150, 150, 120, 100};
    const QList<double> ear2{90, 350, 15, 10};  // (175, 540, 30 x 20)
    const QList<double> ear3{200, 360, 10, 10}; // (290, 550, 20 x 20)
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("no shapes") << Shapes{} << true << frame;
    QTest::newRow("head only") << Shapes{head} << true << Rect(200, 460, 100, 80);
    // A head that is not exactly four finite numbers with positive radii gives the whole frame
    // instead.
    QTest::newRow("three numbers") << Shapes{{150, 300, 50}} << true << frame;
    QTest::newRow("five numbers") << Shapes{{150, 300, 50, 40, 1}} << true << frame;
    QTest::newRow("zero radius") << Shapes{{150, 300, 0, 40}} << true << frame;
    QTest::newRow("negative radius") << Shapes{{150, 300, 50, -40}} << true << frame;
    QTest::newRow("not a number") << Shapes{{qQNaN(), 300, 50, 40}} << true << frame;
    QTest::newRow("infinite") << Shapes{{150, inf, 50, 40}} << true << frame;
    // The union runs from x 175 to 310 and from y 460 to 570. The body, second in the list, is
    // left out: it would pull the left edge to 130.
    QTest::newRow("ears") << Shapes{head, body, ear2, ear3} << true << Rect(175, 460, 135, 110);
    QTest::newRow("ears left out") << Shapes{head, body, ear2, ear3} << false << Rect(200, 460, 100, 80);
    // The ears are judged one by one: without the bad one the union still reaches ear3, from x 200
    // to 310.
    QTest::newRow("invalid ear skipped")
        << Shapes{head, body, {1, 2}, ear3} << true << Rect(200, 460, 110, 110);
    QTest::newRow("one ear") << Shapes{head, body, ear2} << true << Rect(175, 460, 125, 100);
    QTest::newRow("later shapes ignored")
        << Shapes{head, body, ear2, ear3, {0, 0, 1000, 1000}} << true << Rect(175, 460, 135, 110);
}

void TestMenuPlacement::headBounds()
{
    QFETCH(Shapes, shapes);
    QFETCH(bool, ears);
    QFETCH(Rect, head);
    QCOMPARE(PetMenuPlacement::headBounds(Rect(100, 200, 300, 400), shapes, ears), head);
}

void TestMenuPlacement::menuFrame_data()
{
    QTest::addColumn<Rect>("head");
    QTest::addColumn<Rect>("area");
    QTest::addColumn<std::optional<Rect>>("menu");
    const Rect screen(0, 0, 1920, 1080); // inset: (10, 10, 1900 x 1060)
    // The menu starts 12 above the head's top, 400 + 100 + 12 = 512, and is centred on it: 960 -
    // 388 / 2 = 766.
    QTest::newRow("above, centred") << Rect(900, 400, 120, 100) << screen
                                    << std::optional(Rect(766, 512, 388, 460));
    // Above is kept although it is too low for the full 460: 1070 - 712 leaves 358.
    QTest::newRow("above, lower strip")
        << Rect(900, 600, 120, 100) << screen << std::optional(Rect(766, 712, 388, 358));
    // Above has 1070 - 912 = 158 left, too little, so a side is taken. Both are 878 wide and left
    // wins the tie: x = 900 - 12 - 388 = 500. The top rests on the inset: 1070 - 460 = 610.
    QTest::newRow("sides equally wide: left")
        << Rect(900, 800, 120, 100) << screen << std::optional(Rect(500, 610, 388, 460));
    QTest::newRow("right wider") << Rect(400, 800, 120, 100) << screen
                                 << std::optional(Rect(532, 610, 388, 460));
    // Centring would give x = 1656 and run past the inset's edge at 1910, so x is held at 1910 -
    // 388 = 1522.
    QTest::newRow("near the right edge")
        << Rect(1800, 400, 100, 100) << screen << std::optional(Rect(1522, 512, 388, 460));
    // Above has 58 and each side 228, so the menu hangs 12 under the head: 700 - 12 - 460 = 228.
    QTest::newRow("below") << Rect(250, 700, 1420, 300) << screen << std::optional(Rect(766, 228, 388, 460));
    // No strip suits, so the largest is used. Above and below are both 980 x 78, the sides 78 x
    // 580; above comes first.
    QTest::newRow("largest strip, earlier on a tie")
        << Rect(100, 100, 800, 400) << Rect(0, 0, 1000, 600) << std::optional(Rect(306, 512, 388, 78));
    // The right strip, 378 x 580, has the largest area, so the menu is narrowed to 378. Its top
    // rests on the inset, 590 - 460 = 130; centring on the head would give 70.
    QTest::newRow("side strip narrower than the menu")
        << Rect(100, 100, 500, 400) << Rect(0, 0, 1000, 600) << std::optional(Rect(612, 130, 378, 460));
    // The head's top plus the gap is 2, below the inset, so the menu starts at 10 and fills the
    // inset area.
    QTest::newRow("small area: minimum is the area")
        << Rect(100, -50, 100, 40) << Rect(0, 0, 300, 200) << std::optional(Rect(10, 10, 280, 180));
    QTest::newRow("no room") << Rect(-100, -100, 2000, 2000) << Rect(0, 0, 1000, 600)
                             << std::optional<Rect>();
    // An inset of 10 on both sides of a width of 15 leaves less than nothing.
    QTest::newRow("area smaller than its inset")
        << Rect(0, 0, 5, 5) << Rect(0, 0, 15, 300) << std::optional<Rect>();
}

void TestMenuPlacement::menuFrame()
{
    QFETCH(Rect, head);
    QFETCH(Rect, area);
    QFETCH(std::optional<Rect>, menu);
    QCOMPARE(PetMenuPlacement::menuFrame(head, area), menu);
}

void TestMenuPlacement::keepClear_data()
{
    QTest::addColumn<Rect>("frame");
    QTest::addColumn<Rect>("head");
    QTest::addColumn<Rect>("area");
    QTest::addColumn<bool>("dismiss");
    QTest::addColumn<std::optional<Rect>>("moveTo");
    const Rect screen(0, 0, 1920, 1080);
    // The menu opened at (766, 512, 388 x 460), above a head at (900, 400, 120 x 100).
    const Rect home(766, 512, 388, 460);
    QTest::newRow("head where it was")
        << home << Rect(900, 400, 120, 100) << screen << false << std::optional<Rect>();
    // The head's top is at 506, which leaves 6 of the 12 points of gap: still far enough.
    QTest::newRow("head 6 points away")
        << home << Rect(900, 406, 120, 100) << screen << false << std::optional<Rect>();
    // With 5 points left the menu moves, and back to the full gap: 507 + 12 = 519.
    QTest::newRow("head within 6 points")
        << home << Rect(900, 407, 120, 100) << screen << false << std::optional(Rect(766, 519, 388, 460));
    // The area now ends at 890 after its inset, so the height is cut to 890 - 512 = 378.
    QTest::newRow("menu outside a smaller screen")
        << home << Rect(900, 400, 120, 100) << Rect(0, 0, 1920, 900) << false
        << std::optional(Rect(766, 512, 388, 378));
    QTest::newRow("no room left") << home << Rect(-100, -100, 2200, 1300) << screen << true
                                  << std::optional<Rect>();
    // A jump pushed the menu 40 points up; it stays while the head is up and goes back when it lands.
    const Rect pushed(766, 552, 388, 460);
    // The head's top is at 540, over the home frame's lower edge at 512, so going home would cover
    // the head.
    QTest::newRow("jumping") << pushed << Rect(900, 440, 120, 100) << screen << false
                             << std::optional<Rect>();
    // Home would be 2 points from the head's top at 510, so the menu waits where it is.
    QTest::newRow("landing") << pushed << Rect(900, 410, 120, 100) << screen << false
                             << std::optional<Rect>();
    QTest::newRow("landed") << pushed << Rect(900, 400, 120, 100) << screen << false << std::optional(home);
    // The head is as high as when landed but ends at x 420, well left of home at 766.
    QTest::newRow("walked off under it")
        << pushed << Rect(300, 400, 120, 100) << screen << false << std::optional(home);
    // Home itself is cut to the area, with the same height of 378 as above.
    QTest::newRow("home off a smaller screen") << pushed << Rect(900, 400, 120, 100) << Rect(0, 0, 1920, 900)
                                               << false << std::optional(Rect(766, 512, 388, 378));
}

void TestMenuPlacement::keepClear()
{
    QFETCH(Rect, frame);
    QFETCH(Rect, head);
    QFETCH(Rect, area);
    QFETCH(bool, dismiss);
    QFETCH(std::optional<Rect>, moveTo);
    // The last argument is the home frame, the place the menu opened at; it is the same for all
    // rows, while the first is where the menu is now.
    const PetMenuPlacement::KeepClear step =
        PetMenuPlacement::keepClear(frame, head, area, Rect(766, 512, 388, 460));
    QCOMPARE(step.dismiss, dismiss);
    QCOMPARE(step.moveTo, moveTo);
}

QTEST_GUILESS_MAIN(TestMenuPlacement)
#include "tst_menuplacement.moc"
