// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/geometry/DeskCatGround.h"

#include <algorithm>
#include <array>

namespace {

// Keeps a cat's discs clear of the obstacle discs while it is placed, pushed apart or walked.
// Distances are measured on the ground plane while origins stay in screen coordinates, so offsets
// pass through screenOffset and groundOffset at each crossing. Penetration is the common measure:
// placement searches for a spot where it is acceptable, and nudge falls back on that search.
// Advance builds each walking step from sweep, which stops at contacts and slides along them.
// Nothing is stored between calls, so the caller must hand the side returned by advance back to
// the next call.
constexpr double projection = DeskCatBody::depthProjection;
constexpr double degenerate = 0.01;
constexpr double ringStep = 8;
constexpr double nudgeLocalCeiling = 5;
constexpr double nudgeImprovement = 0.2;
constexpr double sweepMinimumMove = 0.02;
constexpr double sweepBackOff = 0.15;
constexpr int sweepRounds = 3;
constexpr double advanceStep = 12;
constexpr double advanceLookAhead = 18;
constexpr double advanceStill = 0.02;
constexpr double advanceShort = 0.25;
constexpr double sideStepMinimumScore = 0.18;
constexpr double sideStepForwardWeight = 0.25;

// Ground directions tried by the placement search, in order.
constexpr std::array<Point, 8> ringDirections{{
    {0, -1},
    {0, 1},
    {1, -0.75},
    {-1, -0.75},
    {1, 0.75},
    {-1, 0.75},
    {1, 0},
    {-1, 0},
}};

double dot(Point a, Point b)
{
    return a.x * b.x + a.y * b.y;
}

double length(Point v)
{
    return std::hypot(v.x, v.y);
}

// Screen offset of a ground offset.
Point screenOffset(Point ground)
{
    return {ground.x, -projection * ground.y};
}

// Ground offset of a screen offset.
Point groundOffset(Point screen)
{
    return {screen.x, screen.y / -projection};
}

DeskCatBody movedTo(DeskCatBody body, Point origin)
{
    body.origin = origin;
    return body;
}

double penetrationAt(const DeskCatBody& body, Point origin, DeskCatGround::Obstacles obstacles)
{
    return DeskCatGround::penetration(movedTo(body, origin), obstacles);
}

} // namespace

Point DeskCatGround::bounded(Point origin, Size size, const Rect& rect)
{
    // The inner max handles a window larger than the area: with a width of 120 in 0 to 100 the
    // upper limit would be -20, so the origin is pinned to 0 instead.
    return {std::min(std::max(origin.x, rect.minX()), std::max(rect.minX(), rect.maxX() - size.width)),
            std::min(std::max(origin.y, rect.minY()), std::max(rect.minY(), rect.maxY() - size.height))};
}

double DeskCatGround::penetration(const DeskCatBody& body, Obstacles obstacles)
{
    double deepest = 0;
    if (obstacles.empty())
        return deepest;
    for (const DeskCatBody::Disc& d : body.discs()) {
        for (const DeskCatBody::Disc& o : obstacles) {
            if (!d.sharesHeight(o))
                continue;
            // The clearance counts as overlap, so discs with a narrow gap already score above
            // zero. Discs further apart leave the result at 0.
            deepest = std::max(deepest, d.radius + o.radius + clearance - distance(d.center, o.center));
        }
    }
    return deepest;
}

Point DeskCatGround::placement(const DeskCatBody& body, Point target, Obstacles obstacles, const Rect& area,
                               double limit)
{
    const Point start = bounded(target, body.size, area);
    Point best = start;
    double bestPenetration = penetrationAt(body, start, obstacles);
    if (bestPenetration < acceptance)
        return start;
    for (int ring = 1; ring * ringStep <= limit; ++ring) {
        const double d = ring * ringStep;
        for (const Point& direction : ringDirections) {
            // Candidates spread from the unbounded target and are bounded afterwards. The first
            // ring's first try, 8 ground units away from the viewer, moves the window up by 2.88
            // points.
            const Point candidate = bounded(target + screenOffset(direction * d), body.size, area);
            const double p = penetrationAt(body, candidate, obstacles);
            if (p < acceptance)
                return candidate;
            if (p < bestPenetration) {
                best = candidate;
                bestPenetration = p;
            }
        }
    }
    // With no acceptable spot within the limit, the least overlapping candidate wins, and the
    // earlier one on a tie.
    return best;
}

Point DeskCatGround::nudge(const DeskCatBody& body, Obstacles obstacles, const Rect& area, double maximum)
{
    // Starting at the acceptance level makes overlaps that placement would tolerate cause no
    // movement.
    double deepest = acceptance;
    Point normal;
    bool found = false;
    for (const DeskCatBody::Disc& d : body.discs()) {
        for (const DeskCatBody::Disc& o : obstacles) {
            if (!d.sharesHeight(o))
                continue;
            const double gap = distance(d.center, o.center);
            const double p = d.radius + o.radius + clearance - gap;
            if (p > deepest) {
                deepest = p;
                // Discs with nearly the same centre give no usable direction, so the cat is pushed
                // toward the viewer.
                normal = gap > degenerate ? (d.center - o.center) * (1 / gap) : Point{0, 1};
                found = true;
            }
        }
    }
    const Point origin = body.origin;
    if (!found)
        return origin;

    if (deepest < nudgeLocalCeiling) {
        const double step = std::min(maximum, windowRounding + deepest);
        const Point candidate = bounded(origin + screenOffset(normal * step), body.size, area);
        // The short push counts only if it clearly helps: an overlap of 3 must drop below 2.8.
        // Otherwise another obstacle or the area's edge is in the way and the wider search takes
        // over.
        if (deepest - nudgeImprovement > penetrationAt(body, candidate, obstacles))
            return candidate;
    }

    const Point free = placement(body, origin, obstacles, area, std::max(160 * body.scale, 96.0));
    const double travel = length(groundOffset(free - origin));
    if (travel < degenerate)
        return origin;
    // Limits the ground distance per call: with a free spot 40 away and a maximum of 10, the cat
    // goes a quarter of the way.
    const double fraction = std::min(maximum / travel, 1.0);
    return bounded(origin + (free - origin) * fraction, body.size, area);
}

DeskCatGround::Move DeskCatGround::sweep(const DeskCatBody& body, Point target, Obstacles obstacles,
                                         const Rect& area)
{
    const Point end = bounded(target, body.size, area);
    if (obstacles.empty())
        return {end, false};

    Point pos = body.origin;
    Point delta = end - pos;
    bool contact = false;
    for (int round = 0; round < sweepRounds; ++round) {
        const Point v = groundOffset(delta);
        const double l = length(v);
        if (l < sweepMinimumMove)
            return {pos, contact};

        // Earliest time of impact along v, as a fraction of the move.
        double hitTime = 1;
        bool hit = false;
        Point normal;
        for (const DeskCatBody::Disc& d : movedTo(body, pos).discs()) {
            for (const DeskCatBody::Disc& o : obstacles) {
                if (!d.sharesHeight(o))
                    continue;
                const Point gap = d.center - o.center;
                const double b = dot(v, gap);
                // Pairs moving apart or sideways are skipped even when they overlap, so a cat
                // already in contact can still walk out of it.
                if (b >= 0)
                    continue;
                const double reach = d.radius + o.radius + clearance + windowRounding;
                const double c = dot(gap, gap) - reach * reach;
                const double discriminant = b * b - l * l * c;
                if (discriminant <= 0)
                    continue;
                // Solves for the moment the centres are exactly reach apart. With v (10, 0), gap
                // (-8, 0) and reach 5, b is -80, c is 39 and the discriminant 2500, so t is 0.3. A
                // pair already within reach hits at 0.
                const double t = c <= 0 ? 0 : (-b - std::sqrt(discriminant)) / (l * l);
                if (t >= hitTime)
                    continue;
                hitTime = t;
                hit = true;
                const Point atImpact = gap + v * t;
                const double n = length(atImpact);
                normal = n > degenerate ? atImpact * (1 / n) : v * (-1 / l);
            }
        }
        if (!hit)
            return {bounded(pos + delta, body.size, area), contact};

        // Stops slightly before the impact, so rounding does not leave the discs touching: a hit
        // at 0.3 of a 10 unit move stops at 0.285.
        const double stop = std::max(0.0, hitTime - sweepBackOff / l);
        pos = bounded(pos + delta * stop, body.size, area);
        const Point remaining = v * (1 - stop);
        // Removes only the part of the remaining move that points into the obstacle. A head-on hit
        // leaves no slide, and the next round returns at once.
        const double into = std::min(dot(normal, remaining), 0.0);
        const Point slide = remaining - normal * into;
        delta = bounded(pos + screenOffset(slide), body.size, area) - pos;
        contact = true;
    }
    return {pos, true};
}

DeskCatGround::Step DeskCatGround::advance(const DeskCatBody& body, Point toward, Point from, double side,
                                           Obstacles obstacles, const Rect& area)
{
    const Point origin = body.origin;
    // The step copies the route's own displacement, not the way from the cat to the route, because
    // a sidestep may have left the cat beside it.
    const Point route = groundOffset(toward - from);
    const double d = length(route);
    if (d <= advanceStill)
        return {{origin, false}, side};
    const Point u = route * (1 / d);

    const Point direct = origin + screenOffset(u * std::min(advanceStep, d));
    const Move first = sweep(body, direct, obstacles, area);

    bool sideStep = false;
    if (d <= advanceShort) {
        if (first.contact)
            return {{first.origin, true}, side};
    } else if (first.contact) {
        sideStep = true;
    } else if (side != 0) {
        // While a detour is under way, looking further ahead than one step keeps the cat from
        // turning back before it has passed the obstacle.
        sideStep = sweep(body, origin + screenOffset(u * advanceLookAhead), obstacles, area).contact;
    }

    if (sideStep) {
        // Side is relative to the heading: for a walk to the right, 1 leads up the screen, for a
        // walk to the left, down.
        if (side == 0)
            side = area.midY() >= body.floor() ? 1 : -1;
        const double a = std::clamp(0.86 * d, 3.2, 6.0);
        const double forward = std::min(6.0, d);
        const double backward = -0.78 * a;
        const Point across{u.y, -u.x};
        for (const double sigma : {side, -side}) {
            const Point lateral = across * (a * sigma);
            const std::array<Point, 3> offsets{lateral + u * forward, lateral, lateral + u * backward};
            double bestScore = sideStepMinimumScore;
            bool chosen = false;
            Point best;
            for (const Point& offset : offsets) {
                const Move m = sweep(body, origin + screenOffset(offset), obstacles, area);
                const Point g = groundOffset(m.origin - origin);
                // Scores the ground really gained after the sweep. With d at 12 and nothing in the
                // way, the forward diagonal gets 6 + 0.25 * 6 = 7.5 against 6 for the pure
                // sidestep; the backward one serves when those are blocked.
                const double score = sigma * dot(g, across) + sideStepForwardWeight * dot(g, u);
                if (score > bestScore) {
                    bestScore = score;
                    best = m.origin;
                    chosen = true;
                }
            }
            // Returning sigma makes the next call try the same side first, which prevents swaying
            // between both sides.
            if (chosen)
                return {{best, first.contact}, sigma};
        }
        return {first, side};
    }

    // Settle: drift back toward the route line.
    const Point back = from - origin;
    const double e = length(back);
    if (e <= advanceShort)
        return {{first.origin, false}, 0};
    // The drift back is gentle: a route step of 5 returns at most 0.9 points, and longer steps at
    // most 1. If it would cause a contact, the plain step is used.
    const double rate = std::min(e, std::min(0.18 * d, 1.0));
    const Move settled = sweep(body, direct + back * (rate / e), obstacles, area);
    if (!settled.contact)
        return {{settled.origin, false}, 0};
    return {{first.origin, false}, 0};
}
