// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PixelShapes.h"

#include <algorithm>
#include <cmath>

namespace {

// `v` within [low, high]; not a number gives `low`.
double within(double v, double low, double high)
{
    return v >= low ? std::min(v, high) : low;
}

} // namespace

namespace PixelShapes {

QRect covering(double left, double top, double right, double bottom, const QRect& bounds)
{
    if (bounds.isEmpty())
        return {};
    const double x0 = bounds.left(), y0 = bounds.top();
    // QRect::right() is the last pixel inside, so 1 is added to get the open edge, as a double to
    // avoid integer overflow.
    const double x1 = double(bounds.right()) + 1, y1 = double(bounds.bottom()) + 1;
    const int l = int(std::floor(within(left, x0, x1)));
    const int t = int(std::floor(within(top, y0, y1)));
    const int r = int(std::ceil(within(right, x0, x1)));
    const int b = int(std::ceil(within(bottom, y0, y1)));
    // Edges 1.2 and 3.5 in bounds 0 to 10 give 1 and 4, three pixels. A shape wholly outside has
    // both edges clamped to the same bound and ends here.
    if (r <= l || b <= t)
        return {};
    return QRect(l, t, r - l, b - t);
}

QList<QRect> ellipse(double cx, double cy, double rx, double ry, const QRect& bounds)
{
    QList<QRect> rows;
    // The negated comparisons also turn away radii that are not a number.
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(cx) || !std::isfinite(cy))
        return rows;
    const QRect box = covering(cx - rx, cy - ry, cx + rx, cy + ry, bounds);
    if (box.isEmpty())
        return rows;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        // The widest part of the ellipse in this row of pixels: where it comes nearest the centre.
        const double dy = (std::clamp(cy, double(y), double(y) + 1) - cy) / ry;
        // For cy 5 and ry 2, row 3 is nearest at y 4: dy is -0.5 and the half width 0.87 rx. At 1
        // or more the row does not reach into the ellipse.
        if (!(dy * dy < 1))
            continue;
        const double half = rx * std::sqrt(1 - dy * dy);
        const QRect span = covering(cx - half, y, cx + half, y + 1, bounds);
        if (span.isEmpty())
            continue;
        // A row with the same span directly below the last rectangle extends it instead of adding
        // another.
        if (!rows.isEmpty() && rows.last().left() == span.left() && rows.last().right() == span.right() &&
            rows.last().bottom() + 1 == y)
            rows.last().setBottom(y);
        else
            rows.append(span);
    }
    return rows;
}

QRect window(const QRectF& r)
{
    const double low = -32768, high = 32767;
    return QRectF(within(r.x(), low, high), within(r.y(), low, high), within(r.width(), 0, high),
                  within(r.height(), 0, high))
        .toRect();
}

} // namespace PixelShapes
