// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/DesktopServices.h"
#include "pet/model/geometry/DeskCatBody.h"
#include "pet/model/records/DeskCatRecords.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class CatBonds;
class CatDirectory;
class CatPlace;
class CatGround;
class CatRecords;
class CatVisibility;
class CatWalker;
class CatVisits;
class DeskCat;
class DeskCompanion;
class DeskPlanController;
class DeskSounds;
class IdleRoutine;
struct DeskWalkPlan;

// The companion cats: one per cat of the list but the main cat, each with a voice of its own, made at a
// free place on the ground, shown and hidden with the desktop; adding a cat, building a family and removing
// a cat with what the society kept about it.
class CatRoster : public QObject {
    Q_OBJECT
public:
    // What the roster uses; the hub fills it.
    struct Desk {
        DesktopServices services; // companions are made on these; the screens, clock and random numbers
        CatRecords* records = nullptr;
        DeskCat* mainCat = nullptr;
        CatDirectory* cats = nullptr; // the companions' stacks are entered here as they come and go
        // The society's areas a companion reports to, and the sounds it makes.
        CatVisits* visits = nullptr;
        CatBonds* bonds = nullptr;
        IdleRoutine* routine = nullptr;
        DeskSounds* sounds = nullptr;
        // What the main cat is doing (whether a focus session runs); made after the roster: whether the
        // companions show on a display, the ground the cats stand on, and the day's plan that takes a note
        // dropped on a companion.
        CatWalker* walker = nullptr;
        std::function<CatVisibility&()> visibility;
        std::function<CatGround&()> ground;
        std::function<DeskPlanController&()> plan;
    };

    explicit CatRoster(Desk desk, QObject* parent = nullptr);

    bool hasCompanions() const { return !companions.isEmpty(); }
    DeskCompanion* companion(const QUuid& cat) const { return companions.value(cat); }
    // The stack of the cat with this id, the main cat's or a companion's; none for an unknown id. The one
    // lookup from a cat id to its cat.
    DeskCat* stack(const QUuid& cat) const;
    QList<DeskCatProfile> cats() const;
    // Companions in the order of the cat list.
    QList<std::pair<QUuid, DeskCompanion*>> orderedCompanions() const;
    // Takes a companion made elsewhere; its place is kept in its placement record, the bonds pet it.
    void insertCompanion(DeskCompanion* companion);
    // Makes a companion for `profile` with its panel at `origin`, wires its callbacks and takes it; it is
    // not shown yet. What it tells the areas beyond the society comes out of the roster's signals.
    DeskCompanion* makeCompanion(const DeskCatProfile& profile, Point origin);
    // A companion is on screen or watches its corner: the desktop keeps ticking fast.
    bool watchesDesktop() const;
    // A companion is tucked in its corner.
    bool companionTucked() const;
    void repositionAfterDisplayChange();
    // Each companion puts on what the day and the season call for.
    void refreshWardrobes();
    // Quitting: the placements are kept and the windows closed.
    void closeCompanions();

    // Gives every companion a voice of its own and makes the missing companions.
    void synchronizeCompanions();
    // Tells the main cat's page how many cats the list holds.
    void sendGroupSize();
    // Adds a cat with the first free default name and look.
    void addCompanion();
    // Removes a companion cat and what the society kept about it.
    void removeCompanion(const QUuid& id);
    // The first cat becomes a mother, the others (at least two) her kittens.
    void makeFamily();
    // Where a new companion of `profile` stands: its saved place, else beside the main cat.
    Point spawnPoint(const DeskCatProfile& profile);
    void updateCompanionVisibility();
    // Every companion tucked in a corner comes out.
    void callCompanionsOut();

signals:
    // A companion's menu at `point`; its walk started on its page; its route ended (a follow walk when
    // `following`); its page reports whether it wears its profession's outfit.
    void contextMenuRequested(Point point, const QUuid& cat);
    void walkStarted(const QUuid& cat, const DeskWalkPlan& plan);
    void routeEnded(const QUuid& cat, bool following);
    void professionChanged(bool wearing, const QUuid& cat);
    // A profile changed here; the settings take it as the user's edit.
    void profileEdited(const DeskCatProfile& profile);
    // The cat pages show this cat.
    void catSelected(const QUuid& cat);
    // A removed cat: its followers stop and it follows nobody; its ground route and contact cue go.
    void catRemoved(const QUuid& cat);
    // A companion's place was kept in the placement records.
    void placementChanged();

private:
    std::optional<ScreenInfo> screenNear(Point point) const;
    void relaySound(const QUuid& id, const QString& name, double volume, double rate);
    QList<DeskCatBody::Disc> obstacles(const QUuid& skipped, const Rect& area) const;
    // A companion's stored place: its placement record; with nothing kept it stands beside the main cat.
    std::unique_ptr<CatPlace> placeOf(const DeskCatProfile& profile);
    // Where the ground lets a new companion stand near `target` inside `area`.
    Point settle(const DeskCatProfile& profile, Point target, const Rect& area) const;
    Point besideMainCat(const DeskCatProfile& profile) const;

    Desk desk;
    QHash<QUuid, DeskCompanion*> companions;
};
