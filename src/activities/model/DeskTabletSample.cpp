// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskTabletSample.h"

#include <algorithm>

// Packs a pen sample as JSON, with its position scaled to the display.
QJsonObject DeskTabletSample::payload(const Rect& display) const
{
    const Point d = direction(position, display);
    return {{QStringLiteral("x"), d.x},
            {QStringLiteral("y"), d.y},
            {QStringLiteral("pressure"), pressure},
            {QStringLiteral("eraser"), eraser}};
}

Point DeskTabletSample::direction(Point point, const Rect& rect)
{
    // On a display from 0 to 1000, x = 750 gives 2 * 250 / 1000 = 0.5. The minimum side of 1
    // avoids dividing by zero.
    const double x = 2 * (point.x - rect.midX()) / std::max(rect.width(), 1.0);
    const double y = 2 * (point.y - rect.midY()) / std::max(rect.height(), 1.0);
    return {std::clamp(x, -1.0, 1.0), std::clamp(y, -1.0, 1.0)};
}
