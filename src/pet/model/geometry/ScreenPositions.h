// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <QList>
#include <QVariant>

#include <optional>

// Pure helpers for where cats stand on which display. Screens are given in
// screen order (the primary first); all points are screen points.
namespace ScreenPositions {

// The first screen whose frame holds the point, else the one whose frame centre
// is nearest (the earlier one on equal distance); none without screens.
std::optional<ScreenInfo> screenNear(const QList<ScreenInfo>& screens, Point point);
// The screen near the point when it is a numbered display (a display without a number is skipped, as
// everywhere on the desktop).
std::optional<ScreenInfo> displayNear(const QList<ScreenInfo>& screens, Point point);
// The first screen whose frame holds the point, without a fallback.
std::optional<ScreenInfo> screenUnder(const QList<ScreenInfo>& screens, Point point);

// A stored [x, y]: exactly two finite numbers, else none.
std::optional<Point> storedPoint(const QVariant& value);
// [x, y] in the form storedPoint reads back.
QVariantList storedValue(Point point);

// A panel origin of base size `size` kept inside `area`, `margin` from its
// sides when the area is wide enough; the lower bound wins in a small area.
Point clamp(Point origin, const Rect& area, double margin, Size size);

// Whether the window-local point lies in one of the ellipses [x, y, w, h]
// (centre x, y; semi-axes w, h) grown by `padding`. Entries that are not four
// numbers with positive w and h never hit.
bool contains(Point point, const QList<QList<double>>& areas, double padding);

// The rectangle's place on a display as fractions (rx, ry) of the visible
// frame's free width and height; unclamped.
Point relativePosition(const Rect& rect, const Rect& visibleFrame);
// The window origin for a relative position (rx, ry) and window size.
Point originForRelative(Point relative, Size size, const Rect& visibleFrame);
// A companion's saved place: x at least 0 (no upper bound), y within 0...1.
Point placementPosition(const Rect& rect, const Rect& visibleFrame);

} // namespace ScreenPositions
