// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>

// Random numbers uniform on closed ranges. Tests seed it to make delays known.
class Random {
public:
    virtual ~Random() = default;
    // A number in [low, high].
    virtual double uniform(double low, double high) = 0;
    // An integer in [low, high].
    virtual int uniformInt(int low, int high) = 0;
};

class SystemRandom final : public Random {
public:
    SystemRandom();
    explicit SystemRandom(uint64_t seed);
    double uniform(double low, double high) override;
    int uniformInt(int low, int high) override;

private:
    std::mt19937_64 engine_;
};
