// SPDX-License-Identifier: GPL-3.0-or-later
#include "society/model/DeskRoutine.h"

#include "platform/Random.h"

namespace {

using Gesture = DeskRoutine::Gesture;

} // namespace

bool isLongActivity(DeskRoutine::Gesture gesture)
{
    return gesture == Gesture::sit || gesture == Gesture::play || gesture == Gesture::grooming ||
           gesture == Gesture::restBreak;
}

double DeskRoutine::draw(Range range, Random& random)
{
    return random.uniform(range.lower, range.upper);
}

DeskRoutine::Range DeskRoutine::visitBreakRange(int groupSize) const
{
    // At night the group size makes no difference; by day three or more cats get shorter pauses.
    if (!isDay())
        return {50, 90};
    return groupSize >= 3 ? Range{22, 38} : Range{30, 50};
}

DeskRoutine::Range DeskRoutine::gestureBreakRange() const
{
    return isDay() ? Range{2, 5} : Range{4, 8};
}

QList<DeskRoutine::Gesture> DeskRoutine::gestures(std::optional<Gesture> after,
                                                  std::optional<Gesture> lastLongActivity) const
{
    // With no previous gesture, play is left out even by day and `lastLongActivity` is not
    // consulted.
    if (!after)
        return {Gesture::grooming, Gesture::restBreak, Gesture::sit};
    if (isLongActivity(*after)) {
        if (!isDay())
            return {Gesture::lookAround, Gesture::headTilt, Gesture::stretch, Gesture::groomPaw,
                    Gesture::washFace,   Gesture::knead,    Gesture::yawn};
        // Built from all cases, so a new short gesture joins the day's choice by itself, while the
        // night list above is fixed and has to be extended by hand.
        QList<Gesture> shortGestures;
        for (Gesture g : allCases<Gesture>()) {
            if (!isLongActivity(g))
                shortGestures.append(g);
        }
        return shortGestures;
    }
    QList<Gesture> longActivities{Gesture::grooming, Gesture::restBreak, Gesture::sit};
    if (isDay())
        longActivities.append(Gesture::play);
    // At most one entry goes, so at least two remain even at night. By day, after grooming as the
    // last long activity, the choice is restBreak, sit or play.
    if (lastLongActivity)
        longActivities.removeAll(*lastLongActivity);
    return longActivities;
}
