// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/views/PetMenuFocusClock.h"

#include "ui/views/PetMenuStateView.h"

// Reads the title afresh on each call from the snapshot's session, using system_ when no clock was
// set.
QString PetMenuFocusClock::focusTitle(PetMenuStateView* state) const
{
    if (!state || !state->state().focus)
        return {};
    const Clock& clock = clock_ ? *clock_ : static_cast<const Clock&>(system_);
    return state->state().focus->title(clock.now());
}
