// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/model/PetContextMenuPlacement.h"

#include <array>
#include <cmath>

namespace PetMenuPlacement {

namespace {

// Computes where a menu stands so that it doesn't cover a cat's head. The head's ellipses become
// one box, the inset screen area is cut into four strips around that box, and the menu is fitted
// into the strip chosen. For a menu already open, the place where it opened is tried first, then
// its present place, then a newly computed one. No state is kept here: the caller holds the
// present frame and the home frame and passes both in.
constexpr double areaInset = 10;
constexpr double gap = 12;
// Smaller than `gap`, so a menu just placed 12 points from the head is clear of the guarded box. A
// guard larger than the gap would make a fresh menu count as touching the head.
constexpr double guard = 6;
// A strip at least this large is taken at once; the fallback may still give a smaller menu.
constexpr Size minimum{280, 208};

// Accepts only four finite numbers with positive radii. In a frame at (100, 100), centre (50, 40)
// with radii 20 and 10 gives a 40x20 box at (130, 130).
std::optional<Rect> shapeBox(const Rect& frame, const QList<double>& shape)
{
    if (shape.size() != 4)
        return std::nullopt;
    for (double v : shape) {
        if (!std::isfinite(v))
            return std::nullopt;
    }
    const double cx = shape[0], cy = shape[1], rx = shape[2], ry = shape[3];
    if (rx <= 0 || ry <= 0)
        return std::nullopt;
    return Rect(frame.minX() + cx - rx, frame.minY() + cy - ry, 2 * rx, 2 * ry);
}

Rect united(const Rect& a, const Rect& b)
{
    const double x = std::min(a.minX(), b.minX());
    const double y = std::min(a.minY(), b.minY());
    return Rect(x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y);
}

double clamp(double v, double low, double high)
{
    return std::min(std::max(v, low), high);
}

} // namespace

Rect headBounds(const Rect& frame, const QList<QList<double>>& shapes, bool includesEars)
{
    if (shapes.isEmpty())
        return frame;
    const std::optional<Rect> head = shapeBox(frame, shapes[0]);
    if (!head)
        return frame;
    Rect box = *head;
    if (includesEars) {
        for (qsizetype i : {2, 3}) {
            if (i >= shapes.size())
                break;
            // A malformed ear is skipped, while a malformed head makes the whole frame the box.
            if (const std::optional<Rect> ear = shapeBox(frame, shapes[i]))
                box = united(box, *ear);
        }
    }
    return box;
}

std::optional<Rect> menuFrame(const Rect& head, const Rect& given)
{
    // The inset takes 10 points from each side, so an area 20 points wide or high has nothing
    // left.
    if (given.width() <= 2 * areaInset || given.height() <= 2 * areaInset)
        return std::nullopt;
    const Rect area = given.insetBy(areaInset, areaInset);
    // The clamps keep strip sizes from going negative when the head lies partly or wholly outside
    // the area.
    const double top = clamp(head.maxY() + gap, area.minY(), area.maxY());
    const double leftEdge = clamp(head.minX() - gap, area.minX(), area.maxX());
    const double rightEdge = clamp(head.maxX() + gap, area.minX(), area.maxX());
    const double bottom = clamp(head.minY() - gap, area.minY(), area.maxY());
    const Rect above(area.minX(), top, area.width(), area.maxY() - top);
    Rect left(area.minX(), area.minY(), leftEdge - area.minX(), area.height());
    Rect right(rightEdge, area.minY(), area.maxX() - rightEdge, area.height());
    const Rect below(area.minX(), area.minY(), area.width(), bottom - area.minY());
    if (right.width() > left.width())
        std::swap(left, right); // wider side first; left on a tie
    const std::array<Rect, 4> candidates{above, left, right, below};

    // In an area smaller than the minimum, the area's own size becomes the limit.
    const double minWidth = std::min(minimum.width, area.width());
    const double minHeight = std::min(minimum.height, area.height());
    std::optional<Rect> chosen;
    for (const Rect& strip : candidates) {
        if (strip.width() >= minWidth && strip.height() >= minHeight) {
            chosen = strip;
            break;
        }
    }
    if (!chosen) {
        for (const Rect& strip : candidates) {
            if (strip.isEmpty())
                continue;
            // The strict comparison keeps the earlier candidate when two strips are equally large.
            if (!chosen || strip.width() * strip.height() > chosen->width() * chosen->height())
                chosen = strip;
        }
    }
    if (!chosen)
        return std::nullopt;

    const Rect& r = *chosen;
    const Size menu{std::min(r.width(), size.width), std::min(r.height(), size.height)};
    Point origin{head.midX() - menu.width / 2, head.maxY() + gap};
    origin.x = std::min(std::max(origin.x, r.minX()), r.maxX() - menu.width);
    // Starts above the head and is pushed into the strip: with the head's top at 500 and the
    // strip's top at 790, a 460-high menu moves from 512 down to 330. The menu never exceeds the
    // strip, so the limits can't cross.
    origin.y = std::min(std::max(origin.y, r.minY()), r.maxY() - menu.height);
    return Rect(origin, menu);
}

KeepClear keepClear(const Rect& frame, const Rect& head, const Rect& area, const Rect& home)
{
    const Rect guarded = head.insetBy(-guard, -guard);
    const auto clear = [&](const Rect& r) { return !r.intersects(guarded) && area.contains(r); };
    // Tested before the present place, so a displaced menu goes home even when it stands clear
    // where it is.
    if (frame != home && clear(home))
        return {false, home};
    if (clear(frame))
        return {};
    const std::optional<Rect> moved = menuFrame(head, area);
    if (!moved)
        return {true, std::nullopt};
    return {false, moved};
}

} // namespace PetMenuPlacement
