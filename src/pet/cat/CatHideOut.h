// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/geometry/DeskCatCorner.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <optional>

// The main cat's corner hide-out as the areas beside it ask it: whether the cat is tucked, whether it may
// be shown peeking, and bringing it out for a reminder and back. `CornerHideOut` answers it.
class CatHideOut {
public:
    // The cat is tucked in the corner (perhaps shown for a reminder).
    virtual bool isInCorner() const = 0;
    // Tucked and not brought out for a reminder.
    virtual bool hiddenInCorner() const = 0;
    virtual bool canRevealCorner() const = 0;
    virtual const std::optional<DeskCatCorner::Animation>& animation() const = 0;
    virtual void clearCornerAnimation() = 0;
    virtual void startCornerAnimation(DeskCatCorner::Motion motion, DeskCatCorner::Reason reason,
                                      std::optional<ScreenInfo> on, std::optional<Point> from) = 0;
    // The cat is brought out (of its corner or from being hidden) only for a reminder motion.
    virtual bool revealsReminderCat() const = 0;
    virtual void setRevealsReminderCat(bool reveal) = 0;
    // A cat brought out for a reminder goes back: a tucked one into its corner, with the exit motion when
    // `animate` and it may be revealed, else at once to the peek origin; then its visibility is re-applied.
    virtual void returnFromReminder(bool animate) = 0;

protected:
    ~CatHideOut() = default;
};
