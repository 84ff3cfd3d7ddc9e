#pragma once

#include <QString>

class Preferences;

// Key-press counts for the typing readout. Not built yet: nothing is counted and there is no readout.
struct DeskTypingStats {
    // Counts one key press.
    void record(double /*at*/, Preferences* /*defaults*/) {}
    // The readout text; empty while nothing is counted.
    QString readout(double /*at*/, Preferences* /*defaults*/) const { return {}; }
};
