// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/geometry/ScreenPositions.h"

#include <algorithm>
#include <cmath>

namespace ScreenPositions {

// Finds the screen for a point, reads and writes stored points, and converts between window
// origins and fractions of a display's free space. The lookups build on each other: displayNear
// filters the answer of screenNear, which tries screenUnder before it measures distances. The
// functions keep no state, and failed lookups or malformed stored values come back as nullopt.
std::optional<ScreenInfo> displayNear(const QList<ScreenInfo>& screens, Point point)
{
    std::optional<ScreenInfo> screen = screenNear(screens, point);
    return screen && screen->number != 0 ? screen : std::nullopt;
}

std::optional<ScreenInfo> screenNear(const QList<ScreenInfo>& screens, Point point)
{
    // Holding the point comes before distance: at 1900 on a screen spanning 0 to 2000 the centre
    // is 900 away, while that of a neighbour spanning 2000 to 2800 is only 500 away.
    if (std::optional<ScreenInfo> under = screenUnder(screens, point))
        return under;
    const ScreenInfo* nearest = nullptr;
    double nearestDistance = 0;
    for (const ScreenInfo& screen : screens) {
        const double d = distance(point, screen.frame.center());
        if (!nearest || d < nearestDistance) {
            nearest = &screen;
            nearestDistance = d;
        }
    }
    if (!nearest)
        return std::nullopt;
    return *nearest;
}

std::optional<ScreenInfo> screenUnder(const QList<ScreenInfo>& screens, Point point)
{
    for (const ScreenInfo& screen : screens) {
        if (screen.frame.contains(point))
            return screen;
    }
    return std::nullopt;
}

namespace {

std::optional<double> finiteNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        break;
    default:
        return std::nullopt;
    }
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

std::optional<Point> storedPoint(const QVariant& value)
{
    // An exact type check, since toList would convert a string list as well.
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList list = value.toList();
    if (list.size() != 2)
        return std::nullopt;
    const std::optional<double> x = finiteNumber(list.at(0));
    const std::optional<double> y = finiteNumber(list.at(1));
    if (!x || !y)
        return std::nullopt;
    return Point{*x, *y};
}

QVariantList storedValue(Point point)
{
    return {point.x, point.y};
}

Point clamp(Point origin, const Rect& area, double margin, Size size)
{
    // The margin shrinks to half the free width. With an area 100 wide, a size of 90 and a margin
    // of 20, m is 5 and x can only be 5 from the left; a panel wider than the area gets m = 0 and
    // starts at minX.
    const double half = (area.width() - size.width) / 2;
    const double m = std::min(margin, std::max(0.0, half));
    const double x = std::min(std::max(area.minX() + m, area.maxX() - size.width - m),
                              std::max(origin.x, area.minX() + m));
    const double y =
        std::min(std::max(area.minY(), area.maxY() - size.height), std::max(origin.y, area.minY()));
    return {x, y};
}

bool contains(Point point, const QList<QList<double>>& areas, double padding)
{
    for (const QList<double>& area : areas) {
        // The negated comparisons also turn away NaN.
        if (area.size() != 4 || !(area[2] > 0) || !(area[3] > 0))
            continue;
        // Padding lengthens the semi-axes: with 40 and a padding of 10, a point 50 to the right of
        // the centre gives dx = 1 and still hits.
        const double dx = (point.x - area[0]) / (area[2] + padding);
        const double dy = (point.y - area[1]) / (area[3] + padding);
        if (dx * dx + dy * dy <= 1)
            return true;
    }
    return false;
}

Point relativePosition(const Rect& rect, const Rect& visibleFrame)
{
    // The floor of 1 avoids dividing by zero when the rectangle fills the frame.
    return {(rect.minX() - visibleFrame.minX()) / std::max(1.0, visibleFrame.width() - rect.width()),
            (rect.minY() - visibleFrame.minY()) / std::max(1.0, visibleFrame.height() - rect.height())};
}

Point originForRelative(Point relative, Size size, const Rect& visibleFrame)
{
    // Undoes relativePosition: in a frame from 0 to 1000, a window 200 wide at x = 400 has the
    // fraction 0.5, and 0.5 * 800 leads back to 400.
    return {visibleFrame.minX() + relative.x * std::max(1.0, visibleFrame.width() - size.width),
            visibleFrame.minY() + relative.y * std::max(0.0, visibleFrame.height() - size.height)};
}

Point placementPosition(const Rect& rect, const Rect& visibleFrame)
{
    const Point relative = relativePosition(rect, visibleFrame);
    // A rectangle to the right of the frame keeps its distance: x = 1200 with 800 free is stored
    // as 1.5.
    return {std::max(0.0, relative.x), std::clamp(relative.y, 0.0, 1.0)};
}

} // namespace ScreenPositions
