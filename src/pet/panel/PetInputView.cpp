// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/panel/PetInputView.h"

#include "pet/model/geometry/DeskCatCorner.h"
#include "pet/model/geometry/DeskCatGround.h"
#include "planner/model/DeskPlanRules.h"
#include "platform/Clock.h"
#include "platform/Coordinates.h"
#include "platform/qt/Panel.h"
#include "platform/qt/PressableAccessible.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include <cmath>

namespace {

// Turns mouse input on the cat into prop events, ground drags, lifts and clicks, and moves the
// panel while the cat is held or falls. A press fixes the reference points, moves choose between
// walking and lifting, and the release names the result for `released`. holdPet() records the
// ground under a held cat; dropToGround() falls to it on a timer, until finishLanding(),
// finishReturn(), a new lift or a timeout ends the return. Screen points have y growing upward, so
// a frame's origin is at its bottom edge.
constexpr double clickDistance = 5;
constexpr double liftRise = 24;
constexpr double velocityTimeConstant = 0.024;
constexpr double fallAcceleration = 2250;
// Seconds after contact that a return waits for finishLanding() before it ends by itself.
constexpr double landingGrace = 1.2;

// The text a drag offers as a note: its link, else its plain text.
std::optional<QString> noteText(const QMimeData* data)
{
    if (!data)
        return std::nullopt;
    // Links are tried first because a dragged link often carries plain text as well. Of several
    // links the first is taken.
    if (data->hasUrls() && !data->urls().isEmpty())
        return data->urls().first().toString();
    if (data->hasText())
        return data->text();
    return std::nullopt;
}

} // namespace

PetInputView::PetInputView(Clock* clock, QWidget* parent) : QWidget(parent), clock(clock)
{
    PressableAccessible<PetInputView, &PetInputView::accessibilityPerformPress,
                        &PetInputView::accessibilityPerformShowMenu>::install();
}

PetInputView::~PetInputView() = default;

Panel* PetInputView::panelWindow() const
{
    return qobject_cast<Panel*>(window());
}

std::optional<Point> PetInputView::windowOrigin() const
{
    if (Panel* panel = panelWindow())
        return panel->frame().origin;
    return std::nullopt;
}

Point PetInputView::viewPoint(const QPointF& local) const
{
    return Coordinates::fromWidget(local, height());
}

// Where the cat belongs on the ground: the landing point of a running return, else the ground
// under a held cat, else where it was picked up. None when the cat is neither lifted nor
// returning.
std::optional<Point> PetInputView::dragGroundOrigin() const
{
    if (returnOrigin)
        return returnOrigin;
    if (heldGroundOrigin)
        return heldGroundOrigin;
    return pickupOrigin;
}

void PetInputView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        leftMouseDown(event);
    else if (event->button() == Qt::RightButton)
        rightMouseDown(event);
    else
        QWidget::mousePressEvent(event);
}

void PetInputView::leftMouseDown(const QMouseEvent* event)
{
    const Point s = Panel::screenPoint(event->globalPosition());
    // Control with the left button opens the menu and returns before `down` is set, so this press
    // starts no drag.
    if (event->modifiers() & Qt::ControlModifier) {
        if (showMenu)
            showMenu(s);
        return;
    }
    const Point p = viewPoint(event->position());
    // Decided once per press: until the release, moves go to the prop or to the cat, not to both.
    holdingProp = propHit ? propHit(p) : false;
    down = s;
    liftStart = s;
    // Drag positions are this origin plus the pointer's whole offset from `down`, so rounding does
    // not add up from move to move.
    origin = windowOrigin().value_or(Point{});
    lastDragPoint.reset();
    lastDragTime = clock->uptime();
    dragVelocity = {};
    movedPastClick = false;
    movingOnGround = false;
    if (pressed)
        pressed(holdingProp);
    if (holdingProp && propEvent)
        propEvent(QStringLiteral("pointerdown"), p);
}

void PetInputView::rightMouseDown(const QMouseEvent* event)
{
    if (showMenu)
        showMenu(Panel::screenPoint(event->globalPosition()));
}

void PetInputView::mouseMoveEvent(QMouseEvent* event)
{
    if (!down)
        return;
    if (holdingProp) {
        if (propEvent)
            propEvent(QStringLiteral("pointermove"), viewPoint(event->position()));
        return;
    }
    const Point s = Panel::screenPoint(event->globalPosition());
    const double dx = s.x - down->x;
    const double dy = s.y - down->y;
    // Stays true once set, so returning to the start does not make a click again. An offset of 3
    // and 4 is exactly 5 and counts.
    if (std::hypot(dx, dy) >= clickDistance)
        movedPastClick = true;

    // A first-order low-pass of the pointer's velocity.
    const double now = clock->uptime();
    const Point previous = lastDragPoint.value_or(*down);
    // The floor avoids division by zero and wild speeds when events come close together. The cap
    // of 0.05 s keeps the weight at about 0.875 or less after a pause. At 1/60 s the weight is
    // about 0.5, so 10 units in one step, 600 per second, raise a resting velocity to about 300.
    const double d = std::max(now - lastDragTime, 1.0 / 120);
    const double a = 1 - std::exp(-std::min(d, 0.05) / velocityTimeConstant);
    dragVelocity.x += a * ((s.x - previous.x) / d - dragVelocity.x);
    dragVelocity.y += a * ((s.y - previous.y) / d - dragVelocity.y);
    lastDragPoint = s;
    lastDragTime = now;

    // An upward pull lifts the cat.
    const double rise = s.y - liftStart.y;
    const double run = std::abs(s.x - liftStart.x);
    // A rise of 30 with a run of 20 lifts; with a run of 35 it does not. Once set, the lift lasts
    // until the release.
    if (!pickupOrigin && rise > liftRise && rise > run) {
        // During a return the panel may still be in the air, so its landing point is taken. This
        // must come before cancelReturn(), which clears it.
        pickupOrigin = returnOrigin ? *returnOrigin : windowOrigin().value_or(origin);
        cancelReturn();
    }

    if (pickupOrigin) {
        if (moved)
            moved({origin.x + dx, origin.y + dy}, s, Drag::air(dragVelocity));
        return;
    }
    if (!movingOnGround) {
        // Sideways 6 with 8 upward waits, as it may become a lift; sideways 6 with 20 downward
        // starts a walk.
        if (!(std::abs(dx) >= clickDistance && (dy <= 0 || std::abs(dx) >= dy)))
            return;
        // Read again because a return may have moved the panel since the press; its landing point
        // keeps the walk on the ground.
        origin = returnOrigin ? *returnOrigin : windowOrigin().value_or(origin);
        movingOnGround = true;
    }
    // Moving sideways resets the reference of the upward pull.
    if (run >= clickDistance && run >= std::abs(rise))
        liftStart = s;
    if (moved)
        moved({origin.x + dx, origin.y}, s, Drag::ground(dy, dragVelocity.x));
}

void PetInputView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !down)
        return;
    const Point p = viewPoint(event->position());
    Release release;
    // The order decides: a lift wins over a walk that came before it, and a walk wins over a mere
    // touch.
    if (holdingProp) {
        release = Release::prop();
    } else if (!pickupOrigin && movingOnGround) {
        release = Release::movedOnGround(p);
    } else if (!pickupOrigin && movedPastClick) {
        release = Release::touch();
    } else if (!pickupOrigin) {
        release = Release::click(Coordinates::flipped(p, height()));
    } else {
        const Point s = Panel::screenPoint(event->globalPosition());
        // The button can come up at a point that no move event reported; one last move brings the
        // cat there before it is dropped.
        if (!lastDragPoint || *lastDragPoint != s) {
            if (moved)
                moved({origin.x + s.x - down->x, origin.y + s.y - down->y}, s, Drag::air(dragVelocity));
        }
        release = Release::lifted();
    }
    // Cleared before the callbacks, so they find no press in progress.
    down.reset();
    lastDragPoint.reset();
    holdingProp = false;
    if (release.kind == Release::Kind::prop && propEvent)
        propEvent(QStringLiteral("pointerup"), p);
    if (released)
        released(release);
    // Cleared after `released`, whose receiver may call dropToGround(): without heldGroundOrigin
    // the fall would have height 0.
    pickupOrigin.reset();
    heldGroundOrigin.reset();
}

// Plays a press and a click without a position, and never as a prop press. It reports failure when
// nobody listens for the release.
bool PetInputView::accessibilityPerformPress()
{
    if (pressed)
        pressed(false);
    if (!released)
        return false;
    released(Release::click(std::nullopt));
    return true;
}

bool PetInputView::accessibilityPerformShowMenu()
{
    Panel* panel = panelWindow();
    if (!panel || !showMenu)
        return false;
    showMenu(panel->frame().center());
    return true;
}

QJsonObject PetInputView::holdPet(Point at, Point velocity, double scale, const Rect& workArea)
{
    Panel* panel = panelWindow();
    if (!panel)
        return {};
    const Size size = panel->frame().size;
    // The pointer holds the cat 54 x scale below the top edge, right of its middle.
    const double x = at.x - 0.54 * size.width;
    const double y = at.y - size.height + 54 * scale;
    const Rect area = DeskCatCorner::dragArea(workArea, size.width);
    // With a lift under way the ground keeps the height where the cat was picked up, however high
    // the pointer is; otherwise the panel's own y is used.
    const Point ground = DeskCatGround::bounded({x, pickupOrigin ? pickupOrigin->y : y}, size, area);
    // The panel may rise freely but does not go below the bottom of the drag area.
    panel->setFrameOrigin({ground.x, std::max(y, area.minY())});
    // Read back, so the values below describe where the panel really is and not where it was asked
    // to go.
    const Point o = panel->frame().origin;
    // The ground is never above the panel, so the distance is not negative: ground 100 and panel
    // 340 give 240, ground 100 and panel 80 give 0.
    heldGroundOrigin = Point{o.x, std::min(ground.y, o.y)};
    return {{QStringLiteral("x"), velocity.x},
            {QStringLiteral("y"), velocity.y},
            {QStringLiteral("pointerX"), at.x - o.x},
            {QStringLiteral("pointerY"), at.y - o.y},
            {QStringLiteral("distance"), o.y - heldGroundOrigin->y}};
}

// With `from` 100, `toward` 40 and the panel held at 60, the travel is -40 and the blocked part
// -20. Without a panel the travel is 0 and the whole pull is blocked.
QJsonObject PetInputView::groundPull(double from, double toward, double velocity) const
{
    Panel* panel = panelWindow();
    const double minX = panel ? panel->frame().minX() : from;
    return {{QStringLiteral("velocity"), velocity},
            {QStringLiteral("travel"), minX - from},
            {QStringLiteral("blocked"), toward - minX}};
}

QJsonObject PetInputView::dropToGround(std::function<void(int)> onContact)
{
    Panel* panel = panelWindow();
    const Point o = panel ? panel->frame().origin : origin;
    // A cat that was not held drops from where it is, with height 0.
    const double ground = heldGroundOrigin ? heldGroundOrigin->y : o.y;
    const double target = std::min(ground, o.y);
    const double height = o.y - target;
    // A fall of 180 takes sqrt(360 / 2250) = 0.4 s. Height 0 still takes 0.21 s, and from about
    // 756 on the time stays at 0.82 s, so higher falls move faster.
    const double airtime = std::min(std::max(std::sqrt(2 * height / fallAcceleration), 0.21), 0.82);
    // Each drop gets its own number, so finishLanding() with the token of an earlier drop does
    // nothing.
    const int token = ++returnToken;

    if (panel) {
        // Stops an earlier fall first; called after the next lines, it would erase the new landing
        // point.
        cancelReturn();
        returnOrigin = Point{o.x, target};
        returnContacted = false;
        const double start = clock->uptime();
        returnTimer = new QTimer(this);
        returnTimer->setTimerType(Qt::PreciseTimer);
        // Integer division gives 16 ms. Positions come from the clock, so late ticks do not
        // lengthen the fall.
        returnTimer->setInterval(1000 / 60);
        connect(returnTimer, &QTimer::timeout, this,
                [this, window = QPointer<Panel>(panel), o, height, start, airtime, onContact, token] {
                    returnTick(window, o, height, start, airtime, onContact, token);
                });
        returnTimer->start();
    }
    return {{QStringLiteral("airtime"), airtime * 1000},
            {QStringLiteral("distance"), height},
            {QStringLiteral("height"), height},
            {QStringLiteral("token"), token}};
}

void PetInputView::returnTick(QPointer<Panel> window, Point from, double height, double start, double airtime,
                              const std::function<void(int)>& onContact, int token)
{
    if (!window) {
        cancelReturn();
        return;
    }
    const double elapsed = clock->uptime() - start;
    if (!returnContacted) {
        const double t = std::min(elapsed / airtime, 1.0);
        // Constant acceleration: half the airtime covers a quarter of the height. From 280 with
        // height 180 the panel is at 235 halfway and at 100 on contact.
        window->setFrameOrigin({from.x, from.y - height * t * t});
        if (t >= 1) {
            // Set before the callback, so finishLanding() already works from inside it.
            returnContacted = true;
            if (onContact)
                onContact(token);
        }
    }
    // Until this timeout the landing point stays set, and a new drag can still start from it.
    if (elapsed >= airtime + landingGrace)
        cancelReturn();
}

void PetInputView::finishLanding(int token)
{
    if (token == returnToken && returnContacted)
        cancelReturn();
}

// Puts the cat on the ground at once, without calling onContact.
void PetInputView::finishReturn()
{
    if (returnOrigin) {
        if (Panel* panel = panelWindow())
            panel->setFrameOrigin(*returnOrigin);
    }
    cancelReturn();
}

void PetInputView::cancelReturn()
{
    if (returnTimer) {
        returnTimer->stop();
        // Deleted later because this also runs inside the timer's own timeout.
        returnTimer->deleteLater();
        returnTimer = nullptr;
    }
    returnOrigin.reset();
    returnContacted = false;
}

void PetInputView::showCursorHeld(bool held)
{
    cursorHeld = held;
    if (!held) {
        // The attribute tells whether the widget has a cursor of its own, so repeated calls do not
        // set or unset it again.
        if (testAttribute(Qt::WA_SetCursor))
            unsetCursor();
        return;
    }
    if (!transparentCursor) {
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        transparentCursor = QCursor(blank, 0, 0);
    }
    if (!testAttribute(Qt::WA_SetCursor))
        setCursor(*transparentCursor);
}

void PetInputView::allowNoteDrops(std::function<bool(const QString&)> receive)
{
    receiveNote = std::move(receive);
    setAcceptDrops(true);
}

// Judges the offer without handing the text over. Copy is preferred; a source that offers just a
// link action is accepted when the text is a link by the plan's rules.
bool PetInputView::acceptDrag(QDragMoveEvent* event) const
{
    const std::optional<QString> text = noteText(event->mimeData());
    if (!receiveNote || !text || text->trimmed().isEmpty())
        return false;
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        return true;
    }
    if ((event->possibleActions() & Qt::LinkAction) && DeskPlanRules::linkURL(*text)) {
        event->setDropAction(Qt::LinkAction);
        return true;
    }
    return false;
}

void PetInputView::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptDrag(event))
        event->accept();
    else
        event->ignore();
}

void PetInputView::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptDrag(event))
        event->accept();
    else
        event->ignore();
}

void PetInputView::dropEvent(QDropEvent* event)
{
    const std::optional<QString> text = noteText(event->mimeData());
    // The receiver has the last word and can refuse text that was accepted while it hovered; the
    // drop is then ignored.
    if (text && receiveNote && receiveNote(*text)) {
        event->setDropAction(event->possibleActions() & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
        event->accept();
    } else {
        event->ignore();
    }
}
