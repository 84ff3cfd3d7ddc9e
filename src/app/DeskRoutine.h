#pragma once

#include "app/DeskRecordSupport.h"

// Idle routines of the cats. Only the gesture names live here so far.
struct DeskRoutine {
    // The idle gestures; raw values equal the case names.
    enum class Gesture {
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
};

QString rawValue(DeskRoutine::Gesture gesture);
template <> QList<DeskRoutine::Gesture> allCases<DeskRoutine::Gesture>();
