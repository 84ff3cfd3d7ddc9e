#pragma once

#include "app/model/geometry/DeskCatBody.h"
#include "app/model/geometry/DeskGroundMotion.h"
#include "platform/Geometry.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <optional>

class MewlinController;
class Panel;

// Cats on the ground: the body of each cat, where a moving cat may stand, and the per-tick update that
// pushes overlapping cats apart and layers the windows from the farthest cat to the nearest.
class GroundLayering : public QObject {
    Q_OBJECT
public:
    explicit GroundLayering(MewlinController& hub);

    std::optional<DeskCatBody> groundBody(const QUuid& cat, bool reservingLanding) const;
    Panel* windowForCat(const QUuid& cat) const;
    std::optional<Point> groundPosition(const QUuid& cat, Point target, const Rect& area,
                                        const DeskGroundMotion& motion);
    void updateGround();

    // A cat's walk along a route: where it is headed and the last unrounded step.
    struct GroundRoute {
        int token = 0;
        Point waypoint;
        Point origin;
        double turnSide = 0;
    };
    std::optional<GroundRoute> route(const QUuid& cat) const;
    void forgetRoute(const QUuid& cat) { groundRoutes.remove(cat); }
    // Sets what a walk under way holds; for test rigs.
    void restoreRoute(const QUuid& cat, const GroundRoute& route) { groundRoutes.insert(cat, route); }

private:
    MewlinController& hub;
    QHash<QUuid, GroundRoute> groundRoutes;
};
