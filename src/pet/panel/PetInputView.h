// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QCursor>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class Clock;
class Panel;
class QTimer;

// The transparent view over a cat's page. It turns the mouse into a press, moves
// along the ground or in the air, a classified release, prop events, a menu
// request and dropped notes, and animates the fall of a dropped cat.
//
// Screen points are global (y up); view points have their origin at the view's
// bottom-left corner, y up. The window is the Panel holding the view; a view
// outside a Panel has none and uses the stored origin instead. Times come from
// the clock it is given.
class PetInputView : public QWidget {
    Q_OBJECT
public:
    // The kind of a move.
    struct Drag {
        enum class Kind { ground, air };
        Kind kind = Kind::ground;
        // ground: the pointer's vertical distance from the press point.
        double verticalOffset = 0;
        // The smoothed velocity; along the ground only x counts.
        Point velocity;

        static Drag ground(double verticalOffset, double velocity)
        {
            return {Kind::ground, verticalOffset, {velocity, 0}};
        }
        static Drag air(Point velocity) { return {Kind::air, 0, velocity}; }
    };

    // The kind of a release.
    struct Release {
        enum class Kind { click, movedOnGround, touch, lifted, prop };
        Kind kind = Kind::click;
        // click: view point with y from the top edge (none for an accessibility
        // press); movedOnGround: the view point (y up).
        std::optional<Point> point;

        static Release click(std::optional<Point> point) { return {Kind::click, point}; }
        static Release movedOnGround(Point point) { return {Kind::movedOnGround, point}; }
        static Release touch() { return {Kind::touch, std::nullopt}; }
        static Release lifted() { return {Kind::lifted, std::nullopt}; }
        static Release prop() { return {Kind::prop, std::nullopt}; }
    };

    explicit PetInputView(Clock* clock, QWidget* parent = nullptr);
    ~PetInputView() override;

    // Callbacks; each unset one is skipped.
    std::function<void(bool onProp)> pressed;
    // New window origin, pointer (screen points), kind of drag.
    std::function<void(Point origin, Point mouse, const Drag& drag)> moved;
    std::function<void(const Release& release)> released;
    // Whether the view point lies on a prop the page draws.
    std::function<bool(Point point)> propHit;
    // "pointerdown", "pointermove" or "pointerup" on a prop, with the view point.
    std::function<void(const QString& type, Point point)> propEvent;
    // Open the context menu at this screen point.
    std::function<void(Point point)> showMenu;

    // Accepts dropped texts and links; the callback answers whether it took one.
    void allowNoteDrops(std::function<bool(const QString&)> receive);

    // Hides the pointer over the view while the cursor is held.
    void showCursorHeld(bool held);
    bool isCursorHeld() const { return cursorHeld; }

    // Hangs the window under the pointer; answers the page's "dragPet" values.
    QJsonObject holdPet(Point at, Point velocity, double scale, const Rect& workArea);
    // The page's "pullPet" values for a pull along the ground.
    QJsonObject groundPull(double from, double toward, double velocity) const;
    // Starts the fall of a lifted cat; `onContact` gets the drop's token once the
    // cat touches the ground. Answers the page's "dropPet" values.
    QJsonObject dropToGround(std::function<void(int token)> onContact);
    // The page's "dragSettled": ends a drop that has touched the ground, when the
    // token is the current drop's.
    void finishLanding(int token);
    // Puts a falling cat on the ground at once and ends the drop.
    void finishReturn();

    // Where the cat stands while it is dropped or held, if anywhere.
    std::optional<Point> dragGroundOrigin() const;
    // A drop runs.
    bool isReturning() const { return returnOrigin.has_value(); }
    // A press on the cat (not on a prop) is in progress and the cat is not lifted.
    bool isPressingPet() const { return down && !holdingProp && !pickupOrigin; }

    // Accessibility actions; each answers whether it was performed.
    bool accessibilityPerformPress();
    bool accessibilityPerformShowMenu();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Panel* panelWindow() const;
    Point viewPoint(const QPointF& local) const;
    std::optional<Point> windowOrigin() const;
    void leftMouseDown(const QMouseEvent* event);
    void rightMouseDown(const QMouseEvent* event);
    void returnTick(QPointer<Panel> window, Point from, double height, double start, double airtime,
                    const std::function<void(int)>& onContact, int token);
    void cancelReturn();
    bool acceptDrag(QDragMoveEvent* event) const;

    Clock* clock;
    std::function<bool(const QString&)> receiveNote;
    std::optional<Point> down;
    Point origin;
    Point liftStart;
    std::optional<Point> lastDragPoint;
    double lastDragTime = 0;
    Point dragVelocity;
    bool movedPastClick = false;
    bool movingOnGround = false;
    bool holdingProp = false;
    std::optional<Point> pickupOrigin;
    std::optional<Point> heldGroundOrigin;
    std::optional<Point> returnOrigin;
    QTimer* returnTimer = nullptr;
    int returnToken = 0;
    bool returnContacted = false;
    bool cursorHeld = false;
    std::optional<QCursor> transparentCursor;
};
