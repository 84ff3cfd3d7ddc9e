// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "pet/DesktopServices.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"
#include "society/DeskPibbinCornerItem.h"
#include "society/model/DeskCornerItem.h"
#include "society/model/DeskLampSettings.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

class CatRecords;
class CatVisits;
class DeskCat;
class CatGround;
class IdleRoutine;
class CatWalker;
class PlannerHooks;
class CatVisibility;
class PetPage;
class Preferences;
class Random;

// The pibbin corner: which desk items exist and where they stand, showing them with the cats, the main
// cat's visits to them and the lamp's state. It sees the main cat's panel and page through its DeskCat, the
// main cat and the areas made before it through `Desk`.
class PibbinCorner : public QObject {
    Q_OBJECT
public:
    struct Desk {
        DeskCat* cat = nullptr;
        // The preferences, clock, random numbers, screens and page views the items are made with.
        DesktopServices services;
        // What the main cat is doing: whether it is free, its walks.
        CatWalker* mainCat = nullptr;
        // The areas made before the corner: its visibility, the records, the planner, the keyboard and the
        // sounds, visits, the idle routine and the ground.
        CatVisibility* visibility = nullptr;
        CatRecords* records = nullptr;
        PlannerHooks* planner = nullptr;
        DeskActivities activities;
        CatVisits* visits = nullptr;
        IdleRoutine* routine = nullptr;
        CatGround* ground = nullptr;
        // Made after the corner: a window over the pets (the control window) takes the mouse at this point.
    };

    struct Visit {
        int id = 0;
        DeskCornerItem kind = DeskCornerItem::aquarium;
        int side = 0;
        double deadline = 0;
    };

    // Takes the main cat's page messages for the corner.
    explicit PibbinCorner(const Desk& desk, QObject* parent = nullptr);
    ~PibbinCorner() override;

    // "pibbinCornerSelection" and the lamp keys.
    void readSwitches();

    const QSet<DeskCornerItem>& pibbinCornerSelection() const { return selection; }
    const DeskLampSettings& pibbinCornerLamp() const { return lamp; }
    DeskPibbinCornerItem* item(DeskCornerItem kind) const { return items.value(kind); }
    const std::optional<Visit>& pibbinCornerVisit() const { return visit; }
    // No automatic visit starts before this uptime.
    double nextPibbinCorner() const { return nextAt; }
    std::optional<DeskCornerItem> lastPibbinCorner() const { return last; }
    bool cornerItemShown() const;

    // Shows or hides one item and stores the selection under "pibbinCornerSelection".
    void setCornerItem(DeskCornerItem kind, bool shown);
    void updatePibbinCorner(Point mouse, double time, bool routineTick);
    void loadPibbinCorner();
    bool startPibbinCornerVisit(DeskCornerItem kind, bool manual);
    void playPibbinCornerVisit(int token);
    void stopPibbinCornerVisit();
    // The main cat's walk stopped: the visit ends and the aquarium stops tracking.
    void dropPibbinCornerVisit();
    void setPibbinCornerLamp(const DeskLampSettings& settings);
    // Quitting.
    void closeCornerItems();

private:
    void installPageHandlers(PetPage& page);
    // The action of the main cat's running walk; none without a walk.
    std::optional<QString> walkAction() const;
    void playSound(const QString& name, double volume);
    void handleDone(const QJsonObject& message);
    void handleLampPress(const QJsonObject& message);
    void handleContact(const QJsonObject& message);
    // The running visit when `message` names it.
    bool isRunning(const QJsonObject& message) const;
    void automaticVisit(double time);
    void savePosition(DeskCornerItem kind, Point origin);
    double uptime() const;

    Desk desk;
    DeskPibbinCornerItem::Services itemServices;
    QHash<DeskCornerItem, DeskPibbinCornerItem*> items;
    QSet<DeskCornerItem> selection;
    DeskLampSettings lamp;
    std::optional<Visit> visit;
    double nextAt = 0;
    std::optional<DeskCornerItem> last;
};
