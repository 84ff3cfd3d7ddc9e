// SPDX-License-Identifier: GPL-3.0-or-later
// Ground solver cost with five cats on one display: one placement search and
// one walking step, per call, median over many runs.
#include "pet/model/geometry/DeskCatCorner.h"
#include "pet/model/geometry/DeskCatGround.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Median time of one call in microseconds: `samples` batches of `batch` calls.
double medianMicroseconds(const std::function<double()>& call, int samples, int batch)
{
    std::vector<double> times;
    times.reserve(samples);
    volatile double sink = 0;
    for (int s = 0; s < samples; ++s) {
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i)
            sink = sink + call();
        const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
        times.push_back(elapsed.count() / batch);
    }
    std::nth_element(times.begin(), times.begin() + samples / 2, times.end());
    return times[samples / 2];
}

DeskCatBody cat(Point origin, bool nest)
{
    return DeskCatBody{origin, {356, 272}, 1, 0.4, 0, 0, nest};
}

} // namespace

int main()
{
    const Rect workArea(0, 25, 1440, 875);
    const Rect area = DeskCatCorner::dragArea(workArea, 356);

    // Four cats standing close together near the floor, each with its nest.
    std::vector<DeskCatBody::Disc> obstacles;
    for (const Point origin : {Point{300, 30}, Point{420, 40}, Point{540, 30}, Point{660, 45}}) {
        for (const DeskCatBody::Disc& d : cat(origin, true).discs())
            obstacles.push_back(d);
    }

    // The fifth cat wants to stand in the middle of them: the ring search runs.
    const DeskCatBody fifth = cat({480, 35}, true);
    const double placement = medianMicroseconds(
        [&] {
            const Point p = DeskCatGround::placement(fifth, {480, 35}, obstacles, area);
            return p.x + p.y;
        },
        501, 20);

    // A step of a walk that runs into the first cat of the group: sweeps and side steps.
    const DeskCatBody walker = cat({226, 30}, false);
    const double advance = medianMicroseconds(
        [&] {
            const DeskCatGround::Step s =
                DeskCatGround::advance(walker, {700, 30}, {226, 30}, 0, obstacles, area);
            return s.move.origin.x + s.side;
        },
        501, 200);

    const Point free = DeskCatGround::placement(fifth, {480, 35}, obstacles, area);
    std::printf("placement: %.2f us per call (answer %.1f, %.1f)\n", placement, free.x, free.y);
    const DeskCatGround::Step step = DeskCatGround::advance(walker, {700, 30}, {226, 30}, 0, obstacles, area);
    std::printf("advance:   %.2f us per call (contact %d, side %+.0f)\n", advance, int(step.move.contact),
                step.side);
    return 0;
}
