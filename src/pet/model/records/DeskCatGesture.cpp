// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/records/DeskCatGesture.h"

namespace {

// Converts gestures to and from their string form by position: the enum's integer value indexes
// this table, so both orders must match, and allCases() stops at restBreak, which therefore has to
// stay last.
const char* const kGestureNames[] = {
    "lookAround", "headTilt",   "sniff",    "tailWag", "stretch", "sit",      "play",      "groomPaw",
    "washFace",   "scratchEar", "lickBack", "knead",   "yawn",    "grooming", "restBreak",
};

} // namespace

QString rawValue(DeskCatGesture gesture)
{
    return QLatin1String(kGestureNames[int(gesture)]);
}

template <> QList<DeskCatGesture> allCases<DeskCatGesture>()
{
    QList<DeskCatGesture> all;
    for (int i = 0; i <= int(DeskCatGesture::restBreak); ++i)
        all.append(DeskCatGesture(i));
    return all;
}
