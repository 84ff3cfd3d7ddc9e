// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CursorArtwork.h"

#include <QString>

// The arrow ("left_ptr") of the X cursor theme, as Qt picks theme and size: XCURSOR_THEME and
// XCURSOR_SIZE, else the X resources Xcursor.theme and Xcursor.size. Without a theme, or with one that is
// not installed, the bundled arrow of the resources.
class X11CursorArtwork final : public CursorArtwork {
public:
    // `bundled`: the PNG drawn for 24 × 24 points with its tip at (4, 2).
    explicit X11CursorArtwork(QString bundled);
    std::optional<CursorImage> arrow() const override;

    // The theme and size in use; none without a theme (size 0 when none is set).
    static std::optional<QString> themeName();
    static int themeSize();

private:
    std::optional<CursorImage> bundledArrow() const;

    QString bundled;
};
