// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUuid>

// The walks as the bonds, made before them, ask them: followers stopping. `CatWalks` answers it.
class CatWalkPlan {
public:
    // Every cat that follows the leader stops.
    virtual void stopFollowers(const QUuid& leader) = 0;

protected:
    ~CatWalkPlan() = default;
};
