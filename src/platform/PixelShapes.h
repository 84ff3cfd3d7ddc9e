// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QRectF>

// Whole-pixel shapes of a window, in Qt's coordinates (y down from the window's top). Doubles are clamped
// before they become integers, and shapes are cut to `bounds` before they are built, so any finite or
// infinite number gives a small, valid result.
namespace PixelShapes {

// The pixels that cover [left, right) x [top, bottom), within `bounds`; empty when none.
QRect covering(double left, double top, double right, double bottom, const QRect& bounds);

// The pixels that cover the ellipse centred on (cx, cy) with the radii rx and ry, within `bounds`: one
// rectangle per run of rows with the same span, top to bottom (the banded order QRegion::setRects takes).
// None for a radius that is not positive.
QList<QRect> ellipse(double cx, double cy, double rx, double ry, const QRect& bounds);

// `r` rounded to whole pixels like QRectF::toRect, with every edge first kept within what X takes for a
// window (-32768 to 32767); not a number counts as 0.
QRect window(const QRectF& r);

} // namespace PixelShapes
