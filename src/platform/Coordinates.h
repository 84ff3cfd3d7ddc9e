// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QPointF>
#include <QRectF>

// The one conversion between Qt's virtual-desktop pixels (y down, origin at the
// top-left of the virtual desktop) and screen points (y up, origin at the
// bottom-left of the primary screen).
class Coordinates {
public:
    Coordinates() = default;
    // `primary` is the primary screen's geometry in Qt coordinates.
    explicit Coordinates(const QRectF& primary)
        : left_(primary.left()), bottom_(primary.top() + primary.height())
    {
    }

    Point toPoint(const QPointF& qt) const { return {qt.x() - left_, bottom_ - qt.y()}; }
    QPointF toQt(const Point& p) const { return {p.x + left_, bottom_ - p.y}; }

    // A rectangle's origin is its bottom-left corner in screen points.
    Rect toRect(const QRectF& qt) const
    {
        return Rect(qt.left() - left_, bottom_ - (qt.top() + qt.height()), qt.width(), qt.height());
    }
    QRectF toQt(const Rect& r) const
    {
        return QRectF(r.minX() + left_, bottom_ - r.maxY(), r.width(), r.height());
    }

    // Within one view: between points with y up from its bottom edge and points with y down from its top
    // edge (a widget's event positions, a page's coordinates).
    static Point flipped(Point p, double height) { return {p.x, height - p.y}; }
    static Point fromWidget(const QPointF& local, double height) { return {local.x(), height - local.y()}; }

private:
    double left_ = 0;
    double bottom_ = 0;
};
