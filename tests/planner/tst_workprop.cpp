// SPDX-License-Identifier: GPL-3.0-or-later
// The desk prop's windows offscreen: page messages, click and drag, the water cue and its answers.
#include "planner/DeskWorkProp.h"
#include "planner/model/DeskWorkPropRules.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QBuffer>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <limits>

// Drives a DeskWorkProp with a fake clock and fake screens: a test sends it page messages as JSON,
// shows it, presses and drags on its picture, and reads the resulting panels, which window() finds
// by name. Points and rectangles have y growing upwards and are converted where Qt needs its own
// coordinates. Each row gets a new prop, while the clock runs on from test to test, so reminders
// are set relative to clock.now(). hintRhythm() checks the timing rule alone, without windows.
Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(Point)

namespace QTest {
// QCOMPARE prints values of these types through the specializations here. QtTest frees the text
// with delete[], so each has to return a fresh copy from qstrdup.
template <> char* toString(const Point& p)
{
    return qstrdup(
        QByteArray("(%1, %2)").replace("%1", QByteArray::number(p.x)).replace("%2", QByteArray::number(p.y)));
}
template <> char* toString(const std::optional<Point>& p)
{
    return p ? toString(*p) : qstrdup("none");
}
template <> char* toString(const Rect& r)
{
    // The joined text is a temporary that lives until the end of the statement, long enough for
    // qstrdup to copy it.
    return qstrdup((toString(r.origin) + QByteArray(" ") + QByteArray::number(r.size.width) + "x" +
                    QByteArray::number(r.size.height))
                       .constData());
}
template <> char* toString(const Size& s)
{
    return qstrdup(QByteArray::number(s.width) + "x" + QByteArray::number(s.height));
}
} // namespace QTest

class TestWorkProp : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void message_data();
    void message();
    void anchor();
    void clickOrDrag_data();
    void clickOrDrag();
    void boundedDrag();
    void cuePlacement_data();
    void cuePlacement();
    void answers();
    void hintRhythm();
    void supportsCat();

private:
    // Gives null when no top-level widget has the name, for example before the prop has made that
    // window.
    Panel* window(const char* name) const;
    // A mouse event at a screen point (y up) on the prop's picture.
    void mouse(QEvent::Type type, Point at);
    // The comma makes sure that the press comes before the release. With no move between them it
    // counts as a click.
    void click(Point at) { mouse(QEvent::MouseButtonPress, at), mouse(QEvent::MouseButtonRelease, at); }

    // The prop is given pointers to the clock and the screens. Members are destroyed in reverse
    // order, so it has to stay declared after both.
    FakeClock clock;
    FakeScreens screens;
    std::unique_ptr<DeskWorkProp> prop;
};

namespace {

// The frame in a message is relative to the lower left corner of this rectangle: {10, 20, 40, 50}
// lands at (210, 120).
const Rect cat(200, 100, 200, 200);

// A PNG picture, its Base64 text grown to `length` characters with bytes after the image's end.
QString picture(qsizetype length = 0)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Three bytes become four characters. 500,000 × 3 / 4 = 375,000 bytes give exactly 500,000
    // characters; for 499,999 the division gives 374,999 bytes, whose last two make three
    // characters.
    if (length > 0)
        bytes.append(QByteArray(length * 3 / 4 - bytes.size(), '\0'));
    // Without padding signs the length comes out as asked even when the bytes do not divide by
    // three.
    return QString::fromLatin1(bytes.toBase64(QByteArray::OmitTrailingEquals));
}

QJsonArray numbers(std::initializer_list<double> list)
{
    QJsonArray array;
    for (double n : list)
        array.append(n);
    return array;
}

// A message that is accepted as it stands. "hit" is an ellipse inside the 40 by 50 picture: the
// centre (20, 25), then the semi-axes 15 and 20. Tests press at that centre.
QJsonObject body(const QString& kind, bool draggable = true)
{
    return {{"kind", kind},
            {"frame", numbers({10, 20, 40, 50})},
            {"hit", numbers({20, 25, 15, 20})},
            {"image", picture()},
            {"draggable", draggable}};
}

// An undefined value takes the key out, which differs from a key that holds null. The object is
// passed by value, so the caller's message stays as it was.
QJsonObject with(QJsonObject o, const QString& key, const QJsonValue& value)
{
    if (value.isUndefined())
        o.remove(key);
    else
        o.insert(key, value);
    return o;
}

// Taken from the real primary screen, because the size of the offscreen one is not fixed here.
Rect screenFrame()
{
    return QtScreens::coordinates().toRect(QGuiApplication::primaryScreen()->geometry());
}

} // namespace

void TestWorkProp::init()
{
    // The visible frame starts 60 points above the bottom and is 90 lower than the screen, so 30
    // points at the top are outside it.
    const Rect frame = screenFrame();
    // A menu bar above and a dock below.
    screens.list = {
        makeScreen(1, frame, Rect(frame.minX(), frame.minY() + 60, frame.width(), frame.height() - 90))};
    prop = std::make_unique<DeskWorkProp>(&clock, &screens);
}

void TestWorkProp::cleanup()
{
    // window() looks through the whole application, so a prop kept from one row could be mistaken
    // for that of the next.
    prop.reset();
}

Panel* TestWorkProp::window(const char* name) const
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name))
            return qobject_cast<Panel*>(w);
    return nullptr;
}

void TestWorkProp::mouse(QEvent::Type type, Point at)
{
    Panel* panel = window("workProp");
    QVERIFY(panel);
    // The local point is worked out anew for each event, because the panel moves under the pointer
    // during a drag.
    const QPointF global = QtScreens::coordinates().toQt(at);
    const QPointF local = panel->content()->mapFromGlobal(global);
    // Qt's convention: a release no longer counts its button as held, and a move has a held button
    // but none that caused it.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    // Delivered at once and straight to the picture, whether or not the panel currently lets the
    // pointer through.
    QApplication::sendEvent(panel->content(), &event);
}

// After a good "water" picture beside the cat, one more message.
void TestWorkProp::message_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<Rect>("frame");
    QTest::addColumn<bool>("canDrag");

    const QJsonObject water = body("water");
    // Where the first message puts the prop: 200 + 10 and 100 + 20. Rows that expect this
    // rectangle with "water" and true mostly show that a refused message changes nothing.
    const Rect placed(210, 120, 40, 50);
    QTest::newRow("empty") << QJsonObject() << "water" << true << placed << true;
    QTest::newRow("another kind") << with(water, "kind", "cup") << "water" << true << placed << true;
    QTest::newRow("no kind") << with(water, "kind", QJsonValue::Undefined) << "water" << true << placed
                             << true;
    QTest::newRow("kind not a string") << with(water, "kind", 1) << "water" << true << placed << true;
    QTest::newRow("three numbers") << with(water, "frame", numbers({1, 2, 3})) << "water" << true << placed
                                   << true;
    QTest::newRow("five numbers") << with(water, "frame", numbers({1, 2, 3, 4, 5})) << "water" << true
                                  << placed << true;
    QTest::newRow("zero width") << with(water, "frame", numbers({10, 20, 0, 50})) << "water" << true << placed
                                << true;
    // The width is 60 instead of 40, so the size would show it if the message got through.
    QTest::newRow("infinite x") << with(water, "frame",
                                        numbers({std::numeric_limits<double>::infinity(), 20, 60, 50}))
                                << "water" << true << placed << true;
    // A wrong ellipse cannot be seen from outside, so the row also turns dragging off: canDrag
    // staying true shows that the whole message was refused.
    QTest::newRow("semi-axes far beyond the prop")
        << with(with(water, "hit", numbers({20, 25, 60000, 1e10})), "draggable", false) << "water" << true
        << placed << true;
    QTest::newRow("zero semi-axis") << with(with(water, "hit", numbers({20, 25, 0, 20})), "draggable", false)
                                    << "water" << true << placed << true;
    // A missing picture hides the window but keeps kind and place, whereas a damaged picture, as
    // in the next rows, leaves the old one on show.
    QTest::newRow("no picture") << with(water, "image", QJsonValue::Undefined) << "water" << false << placed
                                << true;
    // A line break inside the text must be refused, although a lenient decoder would skip it.
    QTest::newRow("not Base64") << with(water, "image", picture().insert(8, u'\n')) << "water" << true
                                << placed << true;
    QTest::newRow("not an image") << with(water, "image", "AAAA") << "water" << true << placed << true;
    // The text has to be shorter than 500,000 characters. The changed frame tells the two rows
    // apart: the old size here, the new one below.
    QTest::newRow("500,000 characters")
        << with(with(water, "image", picture(500000)), "frame", numbers({10, 20, 60, 70})) << "water" << true
        << placed << true;
    // The same kind keeps its centre (230, 145) when the size changes: 230 - 30 = 200 and 145 - 35
    // = 110.
    QTest::newRow("499,999 characters")
        << with(with(water, "image", picture(499999)), "frame", numbers({10, 20, 60, 70})) << "water" << true
        << Rect(200, 110, 60, 70) << true;
    QTest::newRow("not draggable") << with(water, "draggable", false) << "water" << true << placed << false;
    // The number 1 is not taken as true; the message is accepted, but the prop cannot be dragged.
    QTest::newRow("draggable not a boolean")
        << with(water, "draggable", 1) << "water" << true << placed << false;
    // The message says draggable, yet this kind stays where it is put.
    QTest::newRow("focus may not be dragged") << body("focus") << "focus" << true << placed << false;
    QTest::newRow("empty kind") << body("") << "" << true << placed << false;
    // Wider than any screen: kept on the cat's screen, scaled alike on both axes.
    const Rect screen = screenFrame();
    // The width shrinks to that of the screen and the height keeps the ratio of 2 to 1. The y of 0
    // is a marker that makes message() check the limits instead of an exact place.
    QTest::newRow("beyond the screen")
        << with(body("focus"), "frame", numbers({10, 20, 100000, 50000})) << "focus" << true
        << Rect(screen.minX(), 0, screen.width(), screen.width() / 2) << false;
}

void TestWorkProp::message()
{
    QFETCH(QJsonObject, message);
    QFETCH(QString, kind);
    QFETCH(bool, picture);
    QFETCH(Rect, frame);
    QFETCH(bool, canDrag);

    // Sets the state that the second message either replaces or has to leave alone.
    prop->update(body("water"), cat);
    prop->update(message, cat);
    QCOMPARE(prop->kind(), kind);
    QCOMPARE(prop->canDrag(), canDrag);
    prop->setVisible(true);
    Panel* panel = window("workProp");
    QVERIFY(panel);
    QCOMPARE(panel->isVisible(), picture);
    QCOMPARE(panel->frame().size, frame.size);
    // The prop's corner lies outside its sensitive ellipse.
    prop->pointer(panel->frame().origin + Point{1, 1}, true, false, std::nullopt);
    // Measured from the ellipse's centre the point is 19 to the left, more than the semi-axis of
    // 15, so the pointer must reach what lies beneath.
    QVERIFY(panel->ignoresMouseEvents());
    if (frame.minY() > 0) {
        QCOMPARE(panel->frame(), frame);
        QCOMPARE(prop->location(), std::optional<Point>(frame.center()));
    } else {
        // Centred on the anchor as far as the screen allows.
        QVERIFY(screenFrame().contains(panel->frame()));
        QCOMPARE(prop->location(), std::optional<Point>(panel->frame().center()));
    }
}

// A dragged cup keeps its place for the next picture of its kind; another kind in between brings it back.
void TestWorkProp::anchor()
{
    prop->update(body("water"), cat);
    prop->setVisible(true);
    const Point beside = *prop->location();
    // The location is the centre of the picture: 210 + 20 and 120 + 25.
    QCOMPARE(beside, Point(230, 145));
    mouse(QEvent::MouseButtonPress, beside);
    mouse(QEvent::MouseMove, beside + Point{30, 10});
    mouse(QEvent::MouseButtonRelease, beside + Point{30, 10});
    QCOMPARE(prop->location(), std::optional<Point>(beside + Point{30, 10}));

    // The cat's rectangle is a different one here, yet the dragged place wins over it.
    prop->update(body("water"), Rect(0, 0, 100, 100));
    QCOMPARE(prop->location(), std::optional<Point>(beside + Point{30, 10}));
    prop->update(body("focus"), cat);
    prop->update(body("water"), cat);
    QCOMPARE(prop->location(), std::optional<Point>(beside));
}

void TestWorkProp::clickOrDrag_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Point>("step");    // where the pointer travels from the press
    QTest::addColumn<Point>("release"); // where it is released, from the press
    QTest::addColumn<bool>("click");

    // The limit lies at 5 points of straight distance: {0, 4} is still a click, while {3, 4} has
    // the length 5 and is a drag.
    QTest::newRow("cup, 4 pt") << "water" << Point{0, 4} << Point{0, 4} << true;
    QTest::newRow("cup, 5 pt") << "water" << Point{3, 4} << Point{3, 4} << false;
    // Once the limit is reached the press stays a drag, even when the pointer comes back to where
    // it started.
    QTest::newRow("cup, 5 pt and back") << "water" << Point{0, 5} << Point{0, 0} << false;
    // This kind cannot be dragged, so no distance turns its press into a drag.
    QTest::newRow("focus, far and back") << "focus" << Point{40, 0} << Point{0, 0} << true;
}

void TestWorkProp::clickOrDrag()
{
    QFETCH(QString, kind);
    QFETCH(Point, step);
    QFETCH(Point, release);
    QFETCH(bool, click);

    int focusClicks = 0;
    prop->onFocusClick = [&] { ++focusClicks; };
    // With a reminder due, the cue window exists, and the answers in it show whether the press was
    // taken as a click.
    prop->setWaterReminder(clock.now());
    prop->update(body(kind), cat);
    prop->setVisible(true);
    Panel* panel = window("workProp");
    const Rect before = panel->frame();
    const Point centre = before.origin + Point{20, 25};
    mouse(QEvent::MouseButtonPress, centre);
    mouse(QEvent::MouseMove, centre + step);
    mouse(QEvent::MouseButtonRelease, centre + release);

    // A drag moves the prop by the way from press to release. In the row that comes back this is
    // zero, so there just the closed answers tell a drag from a click.
    QCOMPARE(panel->frame().origin, click ? before.origin : before.origin + release);
    if (kind == u"focus") {
        QCOMPARE(focusClicks, 1);
    } else {
        // A click on the cup opens the answers.
        Panel* cue = window("waterCue");
        QVERIFY(cue);
        // isVisibleTo() asks whether the button would show inside the cue, so the result does not
        // depend on the cue itself being on the screen.
        QCOMPARE(cue->findChild<QPushButton*>("confirmWater")->isVisibleTo(cue), click);
    }
}

// However far the cup is dragged, it stays inside the visible frame of the screen under the pointer.
void TestWorkProp::boundedDrag()
{
    prop->update(body("water"), cat);
    prop->setVisible(true);
    const Rect visible = screens.list.first().visibleFrame;
    const Point start = *prop->location();
    // One drag to the upper left and one to the lower right, so all four edges are reached.
    for (const Point& to : {Point{-5000, 5000}, Point{5000, -5000}}) {
        mouse(QEvent::MouseButtonPress, *prop->location());
        mouse(QEvent::MouseMove, *prop->location() + to);
        // The location is now the one at the edge, so the release lies even farther out than the
        // move did; the prop has to stay on the same edges.
        mouse(QEvent::MouseButtonRelease, *prop->location() + to);
        const Rect frame = window("workProp")->frame();
        QVERIFY(visible.contains(frame));
        // Touching an edge in both directions shows that the prop is held back no more than
        // needed.
        QVERIFY(frame.minX() == visible.minX() || frame.maxX() == visible.maxX());
        QVERIFY(frame.minY() == visible.minY() || frame.maxY() == visible.maxY());
        QVERIFY(*prop->location() != start);
    }
}

void TestWorkProp::cuePlacement_data()
{
    QTest::addColumn<Point>("cup"); // where the cup is dragged to, in fractions of the visible frame
    QTest::addColumn<QString>("place");

    QTest::newRow("middle") << Point{0.5, 0.5} << "above";
    QTest::newRow("top") << Point{0.5, 1.0} << "below";
    // At the left edge the cup's middle is 20 points in, and a hint 64 wide centred on it would
    // begin at 20 - 32 = -12. It is pushed to 4 points inside the edge instead; the right side
    // mirrors this.
    QTest::newRow("left") << Point{0.0, 0.5} << "left";
    QTest::newRow("right") << Point{1.0, 0.5} << "right";
}

void TestWorkProp::cuePlacement()
{
    QFETCH(Point, cup);
    QFETCH(QString, place);

    // A cup whose ellipse fills its picture, so the cue's rectangle is the cup's.
    prop->update(with(body("water"), "hit", numbers({20, 25, 20, 25})), cat);
    prop->setVisible(true);
    const Rect visible = screens.list.first().visibleFrame;
    const Point to{visible.minX() + cup.x * visible.width(), visible.minY() + cup.y * visible.height()};
    // The press is at the centre of the picture, so the centre follows the pointer to the target
    // until an edge stops it.
    mouse(QEvent::MouseButtonPress, *prop->location());
    mouse(QEvent::MouseMove, to);
    // Set in the middle of the drag, so the hint has to be placed by where the cup is now, not by
    // where it was first shown.
    prop->setWaterReminder(clock.now());
    mouse(QEvent::MouseButtonRelease, to); // a last drag step shows the hint
    const Rect frame = window("workProp")->frame();
    Panel* cue = window("waterCue");
    QVERIFY(cue && cue->isVisible());
    const Rect hint = cue->frame();
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    QCOMPARE(hint.size, (Size{64, 28}));
    QVERIFY(cue->findChild<QLabel*>()->isVisibleTo(cue));
    // Above, the hint is centred on the cup, rounded down to a whole point, with a gap of 5. At
    // the top there is no room for 28 + 5 points, so it goes below with the same gap.
    if (place == u"above")
        QCOMPARE(hint, Rect(std::floor(frame.midX() - 32), frame.maxY() + 5, 64, 28));
    else if (place == u"below")
        QCOMPARE(hint.maxY(), frame.minY() - 5);
    else if (place == u"left")
        QCOMPARE(hint.minX(), visible.minX() + 4);
    else
        QCOMPARE(hint.maxX(), visible.maxX() - 4);
}

// Clicks on the cup open and close the answers; each answer reaches the owner; no hint follows.
void TestWorkProp::answers()
{
    QList<bool> responses;
    prop->onWaterResponse = [&](bool confirmed) { responses.append(confirmed); };
    prop->setWaterReminder(clock.now());
    prop->update(body("water"), cat);
    prop->setVisible(true);
    Panel* cue = window("waterCue");
    QVERIFY(cue && cue->isVisible());
    // A point at the centre of the ellipse. It stays valid for the whole test because the cup is
    // not dragged.
    const Point cup = window("workProp")->frame().origin + Point{20, 25};

    click(cup);
    // The same panel serves both uses: 64 by 28 with the label as a hint, 202 by 38 with the two
    // buttons as answers.
    QCOMPARE(cue->frame().size, (Size{202, 38}));
    QVERIFY(!cue->findChild<QLabel*>()->isVisibleTo(cue));
    // The answers take the pointer only while the desktop lets them.
    prop->pointer(cup, true, false, std::nullopt);
    QVERIFY(cue->ignoresMouseEvents());
    prop->pointer(cup, true, true, std::nullopt);
    QVERIFY(!cue->ignoresMouseEvents());
    // The clicks go straight to the buttons: confirming reports true, deferring reports false.
    for (const char* name : {"confirmWater", "deferWater"})
        QTest::mouseClick(cue->findChild<QPushButton*>(name), Qt::LeftButton);
    QCOMPARE(responses, (QList<bool>{true, false}));
    QVERIFY(cue->isVisible()); // until the owner changes the reminder

    click(cup);
    QVERIFY(!cue->isVisible());
    // 600 is well past the next hint of the usual rhythm, which comes 300 after the last; once the
    // answers have been opened, none may appear for this reminder.
    clock.advance(600);
    prop->setVisible(true);
    QVERIFY(!cue->isVisible());

    // A reminder with a new time starts over with the small hint.
    prop->setWaterReminder(clock.now());
    prop->setVisible(true);
    QVERIFY(cue->isVisible());
    QCOMPARE(cue->frame().size, (Size{64, 28}));
}

void TestWorkProp::hintRhythm()
{
    using Show = DeskWaterCueState::Show;
    DeskWaterCueState cue;
    QCOMPARE(cue.step(true, 0), Show::hint);
    QCOMPARE(cue.step(true, 2.9), Show::hint);
    // A hint lasts 3, and the end is not included: 2.9 still shows it, 3 does not.
    QCOMPARE(cue.step(true, 3), Show::nothing);
    QCOMPARE(cue.step(true, 299), Show::nothing);
    // The 300 count from the start of a hint, not from its end, which would give 303.
    QCOMPARE(cue.step(true, 300), Show::hint);
    // Hidden during a hint: the hint is back as soon as the cup is.
    QCOMPARE(cue.step(false, 301), Show::nothing);
    QCOMPARE(cue.step(true, 302), Show::hint);
    // The interrupted hint started anew at 302 and was over by 305.
    QCOMPARE(cue.step(true, 306), Show::nothing);
    // Hidden between hints: the rhythm goes on.
    QCOMPARE(cue.step(false, 310), Show::nothing);
    QCOMPARE(cue.step(true, 311), Show::nothing);
    // 302 + 300 = 602: the rhythm follows the restarted hint rather than the one at 300, and the
    // break at 310 did not move it.
    QCOMPARE(cue.step(true, 602), Show::hint);
}

// A cat stands on the shown focus prop when centred within a quarter of its width and its feet within a
// sixth of its height.
void TestWorkProp::supportsCat()
{
    prop->update(body("focus"), cat);
    const Rect placed(210, 120, 40, 50);
    // A cat 200 wide whose middle is above the prop's and whose feet are at the prop's lower edge,
    // so both distances are zero.
    const Rect standing(placed.midX() - 100, placed.minY(), 200, 200);
    QVERIFY(!prop->supportsCat(standing)); // hidden
    prop->setVisible(true);
    QVERIFY(prop->supportsCat(standing));
    // The limits are 40 / 4 = 10 sideways and 50 / 6 = 8.33 up or down; 9.9 and 8.3 are just
    // inside. Exactly 10 no longer counts, nor does 8.4 downwards.
    QVERIFY(prop->supportsCat(standing.offsetBy(9.9, 8.3)));
    QVERIFY(!prop->supportsCat(standing.offsetBy(10, 0)));
    QVERIFY(!prop->supportsCat(standing.offsetBy(0, -8.4)));
    prop->update(body("water"), cat);
    // Shown again, so the refusal below comes from the kind and not from a hidden window.
    prop->setVisible(true);
    QVERIFY(!prop->supportsCat(standing));
}

QTEST_MAIN(TestWorkProp)
#include "tst_workprop.moc"
