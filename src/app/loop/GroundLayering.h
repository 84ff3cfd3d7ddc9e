// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "pet/cat/CatGround.h"
#include "pet/model/geometry/DeskCatBody.h"
#include "pet/model/geometry/DeskGroundMotion.h"
#include "platform/Geometry.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <optional>

class Screens;
class CatRecordStore;
class CatRoster;
class CatWalks;
class DeskCat;
class Panel;
struct ScreenInfo;

// Cats on the ground: the body of each cat, where a moving cat may stand, and the per-tick update that
// pushes overlapping cats apart and layers the windows from the farthest cat to the nearest.
class GroundLayering : public QObject, public CatGround {
    Q_OBJECT
public:
    // What the ground uses of the desktop; the hub hands it in.
    struct Desk {
        DeskCat* cat = nullptr; // the main cat: its panel's level
        CatRecordStore* records = nullptr;
        DeskActivities activities; // a study keeps the main cat's level
        // The cats by id (each answers its body on the ground through its DeskCatCompany) and the
        // companions among them; the walks, told of a cat that bumped into another.
        CatRoster* roster = nullptr;
        CatWalks* walks = nullptr;
        const Screens* screens = nullptr; // the display near a point
    };

    GroundLayering(Desk desk, QObject* parent);

    std::optional<DeskCatBody> groundBody(const QUuid& cat, bool reservingLanding) const override;
    Panel* windowForCat(const QUuid& cat) const;
    std::optional<Point> groundPosition(const QUuid& cat, Point target, const Rect& area,
                                        const DeskGroundMotion& motion) override;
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

private:
    Desk desk;
    QHash<QUuid, GroundRoute> groundRoutes;
};
