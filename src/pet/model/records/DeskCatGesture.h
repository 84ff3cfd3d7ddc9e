// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"

// A cat's idle gestures; raw values equal the case names.
enum class DeskCatGesture {
    lookAround,
    headTilt,
    sniff,
    tailWag,
    stretch,
    sit,
    play,
    groomPaw,
    washFace,
    scratchEar,
    lickBack,
    knead,
    yawn,
    grooming,
    restBreak,
};

QString rawValue(DeskCatGesture gesture);
template <> QList<DeskCatGesture> allCases<DeskCatGesture>();
