// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/geometry/DeskCatBody.h"

#include <cmath>

// Models one cat as three discs strung along its heading, plus a low one for a shown nest, so that
// cats can be tested against each other in ground coordinates.
DeskCatBody::Discs DeskCatBody::discs() const
{
    const double s = scale;
    const double cx = origin.x + size.width / 2;
    const double gy = (origin.y + 34 * s) / -depthProjection;
    const double hx = std::sin(yaw);
    const double hy = std::cos(yaw);
    // Lying pulls the front and rear discs inward: at scale 1 the front offset shrinks from 39 to
    // 29.25.
    const double k = 1 - 0.25 * lying;
    const double unit = 76 * s;
    const double bottom = lift * unit;
    const double top = (2.06 - 1.08 * lying) * unit + bottom;

    Discs result;
    result.append(Disc{{cx + 39 * k * s * hx, gy + 39 * k * s * hy}, 34 * s, bottom, top});
    result.append(Disc{{cx + 5 * s * hx, gy + 5 * s * hy}, 30 * s, bottom, top});
    result.append(Disc{{cx - 49 * k * s * hx, gy - 49 * k * s * hy}, 32 * s, bottom, top});
    if (nest)
        result.append(Disc{{cx, gy}, 62 * s, 0, 18 * s});
    return result;
}
