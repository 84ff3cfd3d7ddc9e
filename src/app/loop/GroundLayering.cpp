// SPDX-License-Identifier: GPL-3.0-or-later
// Cats on the ground: the body of each cat, where a moving cat may stand, and the per-tick update that
// pushes overlapping cats apart and layers the windows from the farthest cat to the nearest.
#include "app/loop/GroundLayering.h"

#include "activities/StudyMode.h"
#include "app/hub/CatRecordStore.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/DeskCatCompany.h"
#include "pet/model/geometry/DeskCatCorner.h"
#include "pet/model/geometry/DeskCatGround.h"
#include "pet/model/geometry/ScreenPositions.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/Screens.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatRoster.h"
#include "society/CatWalks.h"

#include <QVarLengthArray>

namespace {

using DiscList = QVarLengthArray<DeskCatBody::Disc, 20>;

// Level of the farthest cat: updateGround() counts up from here, and without companions the main
// cat's panel is put back to it.
constexpr int baseLevel = 3;
// Handed to DeskCatGround::nudge as its limit for one cat in one update, so an overlap may take
// several updates to clear.
constexpr double nudgeMaximum = 3.2;
// A nudge of this length or shorter is dropped, so a tiny remaining overlap does not move the
// window.
constexpr double nudgeThreshold = 0.08;
// Per-axis distance within which a window still counts as standing where its route left it. With a
// stored x of 100.4, a window at 101 (0.6 off) resumes from 100.4, while one at 102 (1.6 off) goes
// on from 102.
constexpr double routeResume = 1.05;

// Company scenes carry no motion yet, so none moves a cat.
bool sceneMoves(const QUuid&)
{
    return false;
}

Point rectCenter(const DeskCatBody& body)
{
    return {body.origin.x + body.size.width / 2, body.origin.y + body.size.height / 2};
}

// Built from the list's own pointer and length; callers pass the result straight on, while the
// list is alive and not growing.
DeskCatGround::Obstacles span(const DiscList& discs)
{
    return {discs.constData(), size_t(discs.size())};
}

void appendDiscs(DiscList& list, const DeskCatBody& body)
{
    // Kept in a named value so that the pointer and the count come from the same call.
    const DeskCatBody::Discs discs = body.discs();
    list.append(discs.constData(), discs.size());
}

} // namespace

GroundLayering::GroundLayering(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk))
{
    // Both signals drop the stored route, so a removed cat leaves no entry behind and a finished
    // route's waypoint is not picked up again.
    connect(this->desk.roster, &CatRoster::catRemoved, this, &GroundLayering::forgetRoute);
    connect(this->desk.roster, &CatRoster::routeEnded, this, &GroundLayering::forgetRoute);
}

std::optional<GroundLayering::GroundRoute> GroundLayering::route(const QUuid& cat) const
{
    const auto found = groundRoutes.constFind(cat);
    return found == groundRoutes.cend() ? std::nullopt : std::optional<GroundRoute>(*found);
}

// Null both for an id the roster does not know and for a cat without a panel, so callers test the
// result.
Panel* GroundLayering::windowForCat(const QUuid& cat) const
{
    const DeskCat* stack = desk.roster->stack(cat);
    return stack ? stack->panel() : nullptr;
}

std::optional<DeskCatBody> GroundLayering::groundBody(const QUuid& cat, bool reservingLanding) const
{
    const DeskCat* stack = desk.roster->stack(cat);
    const DeskCatCompany* company = stack ? stack->company() : nullptr;
    std::optional<DeskCatBody> body = company ? company->groundBody(reservingLanding) : std::nullopt;
    // A cat the work scene moves does not nest.
    if (body && sceneMoves(cat))
        body->nest = false;
    return body;
}

// Returns nothing when there are no companions or the cat has no body; the caller then bounds the
// target itself, as the value_or() calls in MainCat and CornerHideOut do. A placement changes no
// state here, but a drag drops the cat's route, a route step stores its result, and both report
// contact to the walks.
std::optional<Point> GroundLayering::groundPosition(const QUuid& cat, Point target, const Rect& area,
                                                    const DeskGroundMotion& motion)
{
    if (!desk.roster->hasCompanions())
        return std::nullopt;
    // The same choice is used for the moving cat and for its obstacles, so the bodies are compared
    // on equal terms.
    const bool reserving = motion.kind == DeskGroundMotion::Kind::placement;
    std::optional<DeskCatBody> body = groundBody(cat, reserving);
    if (!body)
        return std::nullopt;

    // The other cats standing in the area are obstacles.
    DiscList obstacles;
    for (const DeskCatProfile& other : desk.records->settings()->cats()) {
        if (other.id == cat)
            continue;
        const Panel* window = windowForCat(other.id);
        // A hidden cat takes up no room.
        if (!window || !window->isVisible())
            continue;
        const std::optional<DeskCatBody> otherBody = groundBody(other.id, reserving);
        // The centre decides: a cat that reaches into the area with its edge alone is no obstacle
        // there.
        if (otherBody && area.contains(rectCenter(*otherBody)))
            appendDiscs(obstacles, *otherBody);
    }

    switch (motion.kind) {
    case DeskGroundMotion::Kind::placement:
        return DeskCatGround::placement(*body, target, span(obstacles), area, DeskCatGround::defaultLimit);
    case DeskGroundMotion::Kind::drag: {
        // The user has taken the cat off its path; a later route step then starts afresh from
        // where the drag left it.
        groundRoutes.remove(cat);
        // A sweep starts from the body's present place. When its centre is outside the area, as
        // when the target is on another display, the target is resolved as a placement instead and
        // no contact is reported.
        if (!area.contains(rectCenter(*body)))
            return DeskCatGround::placement(*body, target, span(obstacles), area,
                                            DeskCatGround::defaultLimit);
        const DeskCatGround::Move move = DeskCatGround::sweep(*body, target, span(obstacles), area);
        if (move.contact)
            desk.walks->groundContact(cat);
        return move.origin;
    }
    case DeskGroundMotion::Kind::route: {
        // The first step of a route starts at the body's own origin with no turn side. A stored
        // route with another token belongs to another walk and is ignored.
        Point from = body->origin;
        double side = 0;
        const auto route = groundRoutes.constFind(cat);
        if (route != groundRoutes.cend() && route->token == motion.token) {
            // The stored waypoint is the previous step's target, so this step's leg runs from that
            // target to the new one, even if the cat had to turn aside.
            from = route->waypoint;
            side = route->turnSide;
            // Continue from the unrounded origin of the last step unless something else moved the window.
            if (std::abs(body->origin.x - route->origin.x) < routeResume &&
                std::abs(body->origin.y - route->origin.y) < routeResume)
                body->origin = route->origin;
        }
        const DeskCatGround::Step step =
            DeskCatGround::advance(*body, target, from, side, span(obstacles), area);
        if (step.move.contact)
            desk.walks->groundContact(cat);
        // Stored whether or not the caller moves the window: handleFrame() in MainCat skips very
        // short moves, and the next step still goes on from this origin.
        groundRoutes.insert(cat, GroundRoute{motion.token, target, step.move.origin, step.side});
        return step.move.origin;
    }
    }
    return std::nullopt;
}

void GroundLayering::updateGround()
{
    // With one cat there is nothing to push or sort. What remains is to undo a level left from an
    // earlier stacking, unless a study frame is up.
    if (!desk.roster->hasCompanions()) {
        Panel* panel = desk.cat->panel();
        if (panel && panel->level() != baseLevel && !desk.activities.study->vocabularyFrame())
            panel->setLevel(baseLevel);
        return;
    }

    QList<QUuid> visibleCats;
    for (const DeskCatProfile& cat : desk.records->settings()->cats()) {
        const Panel* window = windowForCat(cat.id);
        if (window && window->isVisible())
            visibleCats.append(cat.id);
    }

    struct Entry {
        QUuid id;
        int row = 0;
        int order = 0;
        int index = 0;
    };
    QVarLengthArray<Entry, 8> entries;
    for (int index = 0; index < visibleCats.size(); ++index) {
        const QUuid& id = visibleCats[index];
        const std::optional<DeskCatBody> body = groundBody(id, false);
        const Panel* window = windowForCat(id);
        if (!body || !window)
            continue;
        // Floors are grouped in bands of 5 points, so small height differences do not swap cats:
        // floors 11 and 14 both give row 2, while 9 gives row 1. std::floor also keeps negative
        // floors in order, -3 giving row -1 and not 0.
        entries.append({id, int(std::floor(body->floor() / 5)), window->level(), index});
    }
    // Lowest on the screen (nearest) first; within a row the current stacking holds.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.row != b.row)
            return a.row < b.row;
        // A higher window level means nearer to the viewer, hence the reversed comparison.
        if (a.order != b.order)
            return a.order > b.order;
        return a.index < b.index;
    });

    const auto isDragged = [this](const QUuid& id) {
        const DeskCat* stack = desk.roster->stack(id);
        const DeskCatCompany* company = stack ? stack->company() : nullptr;
        return company && company->dragGroundOrigin().has_value();
    };
    QVarLengthArray<QUuid, 8> dragged;
    QVarLengthArray<QUuid, 8> rest;
    for (const Entry& entry : entries)
        (isDragged(entry.id) ? dragged : rest).append(entry.id);

    // Dragged cats push the others; of the rest the nearer settle first and the farther give way.
    QHash<uint32_t, DiscList> obstacles;
    const auto place = [&](const QUuid& id, bool held) {
        Panel* window = windowForCat(id);
        std::optional<DeskCatBody> body = groundBody(id, false);
        if (!window || !body)
            return;
        const Rect frame = window->frame();
        const std::optional<ScreenInfo> screen =
            ScreenPositions::displayNear(desk.screens->screens(), frame.center());
        if (!screen)
            return;
        // Obstacles are kept per display, chosen by the window's centre before it moves, so cats
        // on different displays do not push one another.
        DiscList& discs = obstacles[screen->number];
        if (!held) {
            const Rect area = DeskCatCorner::dragArea(screen->visibleFrame, frame.width());
            const Point p = DeskCatGround::nudge(*body, span(discs), area, nudgeMaximum);
            if (distance(p, body->origin) > nudgeThreshold) {
                window->setFrameOrigin(p);
                // The origin is read back because the window may not land exactly on the requested
                // point. The route and the body take the real one: without the route's update, a
                // nudge shorter than routeResume would be undone by the next route step, which
                // would resume from the old origin.
                const Point moved = window->frame().origin;
                if (moved != frame.origin) {
                    const auto route = groundRoutes.find(id);
                    if (route != groundRoutes.end())
                        route->origin = moved;
                    body->origin = moved;
                }
            }
        }
        // Added after the nudge, so later cats avoid the place this one really took. A held cat is
        // added where it is, without being nudged.
        appendDiscs(discs, *body);
    };
    for (const QUuid& id : dragged)
        place(id, true);
    for (const QUuid& id : rest)
        place(id, false);

    // Levels from the farthest cat to the nearest, dragged cats on top.
    int level = baseLevel;
    const auto assign = [&](const QUuid& id) {
        if (Panel* window = windowForCat(id); window && window->level() != level)
            window->setLevel(level);
        ++level;
    };
    // rest runs from nearest to farthest, so it is walked backwards. With A nearer than B and C
    // dragged, B gets level 3, A 4 and C 5.
    for (auto it = rest.crbegin(); it != rest.crend(); ++it)
        assign(*it);
    for (const QUuid& id : dragged)
        assign(id);
}
