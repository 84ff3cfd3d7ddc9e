// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Random.h"

#include <optional>

// A cat's naps, the part every cat has: the stage (awake, yawning, asleep), the token of the latest change
// and when an automatic nap ends. How a cat naps is the shape it is built with: the main cat yawns until
// its page reports the nap started, a companion falls asleep at once; an automatic nap lasts a draw
// between `shortest` and `longest` seconds.
class CatNap {
public:
    struct Stage {
        enum class Kind { yawning, awake, asleep };
        Kind kind = Kind::awake;
        bool automatic = false; // yawning only
        static Stage yawning(bool automatic) { return {Kind::yawning, automatic}; }
        static Stage awake() { return {}; }
        static Stage asleep() { return {Kind::asleep, false}; }
        bool operator==(const Stage&) const = default;
    };
    struct Shape {
        bool yawns = false;
        double shortest = 0;
        double longest = 0;
    };

    // Without `random` no nap ends by itself.
    CatNap(Shape shape, Random* random) : shape(shape), random(random) {}

    const Stage& stage() const { return now; }
    // It yawns until its page reports the nap.
    bool yawns() const { return shape.yawns; }
    bool isAwake() const { return now == Stage::awake(); }
    int token() const { return tokens; }
    std::optional<double> automaticEnd() const { return endsAt; }

    // A nap starts only from awake and ends only from a nap: whether `sleeping` changes anything now.
    bool changes(bool sleeping) const { return sleeping == isAwake(); }
    // A nap begins at `at`: a new token, and an automatic nap draws its end.
    void begin(bool automatic, double at)
    {
        ++tokens;
        endsAt.reset();
        if (automatic && random)
            endsAt = at + random->uniform(shape.shortest, shape.longest);
    }
    // The cat yawns (it falls asleep when its page reports the nap), or sleeps at once.
    void fallAsleep(bool automatic) { now = shape.yawns ? Stage::yawning(automatic) : Stage::asleep(); }
    // The page reports the nap of `token` started: a yawning cat is asleep. Whether it was.
    bool started(int token)
    {
        if (now.kind != Stage::Kind::yawning || token != tokens)
            return false;
        now = Stage::asleep();
        return true;
    }
    // The nap ends with a new token; whether it was an automatic one.
    bool wake()
    {
        ++tokens;
        const bool automatic = endsAt.has_value();
        endsAt.reset();
        now = Stage::awake();
        return automatic;
    }

private:
    Shape shape;
    Random* random;
    Stage now;
    int tokens = 0;
    std::optional<double> endsAt;
};
