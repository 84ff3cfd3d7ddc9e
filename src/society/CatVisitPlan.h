// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUuid>

// The visits between cats as the idle routine, made before them, asks them: what is under way, the automatic
// visits' switch and schedule. `CatVisits` answers it.
class CatVisitPlan {
public:
    // The cat is a guest or host of the visit or company scene under way.
    virtual bool isVisiting(const QUuid& cat) const = 0;
    // A visit is on its way or a company scene greets.
    virtual bool visitUnderway() const = 0;
    virtual bool automaticVisits() const = 0;
    // The next automatic visit is tried at this uptime.
    virtual double nextVisit() const = 0;

protected:
    ~CatVisitPlan() = default;
};
