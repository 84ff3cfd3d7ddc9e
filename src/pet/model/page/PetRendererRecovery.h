// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

// At most one automatic reload of a crashed page per 60 s of uptime.
class PetRendererRecovery {
public:
    bool shouldReload(double now)
    {
        if (now - lastAttempt_ >= 60) {
            lastAttempt_ = now;
            return true;
        }
        return false;
    }

private:
    double lastAttempt_ = -INFINITY;
};
