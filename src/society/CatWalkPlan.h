// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUuid>

// The walks as the idle routine and the bonds ask them: who follows, the main cat's walk, followers
// stopping. `CatWalks` answers it.
class CatWalkPlan {
public:
    // The cat walks behind a leader.
    virtual bool isFollowing(const QUuid& cat) const = 0;
    // Starts a walk of the main cat: a short one of the idle routine (`local`) or one from the menu.
    virtual void startWalk(bool local) = 0;
    // Every cat that follows the leader stops.
    virtual void stopFollowers(const QUuid& leader) = 0;

protected:
    ~CatWalkPlan() = default;
};
