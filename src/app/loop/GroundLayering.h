#pragma once

#include "pet/cat/CatGround.h"
#include "pet/model/geometry/DeskCatBody.h"
#include "pet/model/geometry/DeskGroundMotion.h"
#include "platform/Geometry.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class CatRecordStore;
class CatRoster;
class DeskCat;
class DeskCompanion;
class KeyboardPlay;
class Panel;
class StudyMode;
class ToyPlay;
struct ScreenInfo;

// Cats on the ground: the body of each cat, where a moving cat may stand, and the per-tick update that
// pushes overlapping cats apart and layers the windows from the farthest cat to the nearest.
class GroundLayering : public QObject, public CatGround {
    Q_OBJECT
public:
    // What the ground uses of the desktop; the hub hands it in.
    struct Desk {
        DeskCat* cat = nullptr; // the main cat: its panel, input view and body
        CatRecordStore* records = nullptr;
        StudyMode* study = nullptr;
        ToyPlay* toys = nullptr;
        KeyboardPlay* keyboard = nullptr;
        // The main cat moves to or from its corner; it is tucked in its corner; it walks.
        std::function<bool()> cornerMoving;
        std::function<bool()> hiddenInCorner;
        std::function<bool()> walking;
        // The cats by id and the companions among them (made before the ground); a cat that bumped into
        // another.
        CatRoster* roster = nullptr;
        std::function<void(const QUuid&)> groundContact;
        // The display nearest a point, none when it has no number.
        std::function<std::optional<ScreenInfo>(Point)> displayNear;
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
