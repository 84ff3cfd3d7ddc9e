// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskCatRecords.h"

#include <functional>

class DeskCat;

// Applying an edited profile, the part every cat has: the new name on its panel and input view, and the
// size, nest and look it sends its page. How the panel follows a new size is what each cat hands in: the
// main cat keeps its overlay and its stored preferences, a companion clamps its frame and stores its
// placement.
struct CatProfileChange {
    // The panel takes the size of `changed`; the page is told the scale after it.
    std::function<void(const DeskCatProfile& changed)> resize;
    // The look changed, with the payload sent to the page.
    std::function<void(const DeskStringMap& payload)> lookChanged = [](const DeskStringMap&) {};

    void apply(DeskCat& cat, const DeskCatProfile& old, const DeskCatProfile& changed) const;
};
