// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QByteArray>

#include <optional>

// A cursor picture: PNG bytes, its size and hot spot in points (y from the top).
struct CursorImage {
    QByteArray png;
    Size size;
    Point hotSpot;
};

// The user's pointer artwork.
class CursorArtwork {
public:
    virtual ~CursorArtwork() = default;
    // The arrow of the cursor theme in use; none when no picture can be made.
    virtual std::optional<CursorImage> arrow() const = 0;
};
