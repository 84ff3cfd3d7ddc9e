#pragma once

// The petting-stroke recogniser of one cat. No strokes are recognised yet, so none is ever in progress.
struct DeskStrokeInput {
    // Forgets a stroke in progress; true when one was.
    bool reset() { return false; }
};
