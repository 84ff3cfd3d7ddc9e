// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Random.h"

#include <algorithm>
#include <cmath>

SystemRandom::SystemRandom() : engine_(std::random_device{}()) {}

SystemRandom::SystemRandom(uint64_t seed) : engine_(seed) {}

double SystemRandom::uniform(double low, double high)
{
    // Written as a negation so that a bound that is not a number also returns low.
    if (!(low < high))
        return low;
    // 53 random bits over [0, 1], both ends included.
    const double unit = double(engine_() >> 11) / double((uint64_t(1) << 53) - 1);
    // Rounding in the sum could land just past high; the clamp keeps the range closed.
    return std::clamp(low + (high - low) * unit, low, high);
}

int SystemRandom::uniformInt(int low, int high)
{
    // The distribution requires low <= high, so a reversed range returns low.
    if (high <= low)
        return low;
    std::uniform_int_distribution<int> dist(low, high);
    return dist(engine_);
}
