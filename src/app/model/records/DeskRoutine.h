#pragma once

#include "app/model/records/DeskRecordSupport.h"

// Idle routines of the cats: the gesture names and the routine's timing.
struct DeskRoutine {
    // A closed range of seconds.
    struct Range {
        double lower;
        double upper;
    };

    // The first automatic visit after start is drawn from this range.
    static constexpr Range firstVisitDelay{22, 38};
    // The length of an automatic nap is drawn from this range.
    static constexpr Range napDuration{18, 30};
    // After an interaction the routine leaves the cat alone this long.
    static constexpr double interactionCooldown = 5;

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
