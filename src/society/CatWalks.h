// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "pet/DesktopServices.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"
#include "society/CatWalkPlan.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class CatRecords;
class CatDirectory;
class CatVisits;
class CatWalker;
class DeskCat;
class IdleRoutine;
struct DeskWalkPlan;

// Walks: the main cat's walk along the ground, the kittens that follow a mother's walk, and the cue a
// cat's page gets when its body bumps into another cat.
class CatWalks : public QObject, public CatWalkPlan {
    Q_OBJECT
public:
    // What the walks use; the hub fills it.
    struct Desk {
        // The clock, random numbers and screens.
        DesktopServices services;
        CatRecords* records = nullptr;
        // The main cat's stack, the cats by id and who follows whom, and the areas made before the walks.
        DeskCat* cat = nullptr;
        CatDirectory* cats = nullptr;
        CatVisits* visits = nullptr;
        IdleRoutine* routine = nullptr;
        // The study closes, the toy and the keyboard are put away before a walk.
        DeskActivities activities;
        // What the main cat is doing: whether it is free or a focus session runs, waking it, its walk
        // records.
        CatWalker* mainCat = nullptr;
    };

    explicit CatWalks(Desk desk, QObject* parent = nullptr);

    // Starts a walk of the main cat: a short one of the idle routine (`local`) or one from the menu.
    void startWalk(bool local);
    // The leader's walk started (the roster tells a companion's): the kittens on her display follow her.
    void inviteFollowers(const QUuid& leader, const DeskWalkPlan& plan);
    // The cat's follow walk ended.
    void finishFollowing(const QUuid& cat);
    // Every cat that follows the leader stops.
    void stopFollowers(const QUuid& leader) override;
    // The cat's ground route ended: a follow walk is finished, else the cats following it stop.
    void routeEnded(const QUuid& cat, bool following);
    // The cat's ground move ended in contact with another cat: its page gets a cue, at most every 0.72 s.
    void groundContact(const QUuid& cat);

    bool isFollowing(const QUuid& cat) const;
    // A cat on the roster follows another.
    bool anyFollowing() const;
    std::optional<QUuid> leader(const QUuid& follower) const;
    void forgetFollowers(const QUuid& follower);
    // A removed cat: its followers stop, it follows nobody and its contact cue goes.
    void forgetCat(const QUuid& cat);

private:
    double now() const;
    std::optional<ScreenInfo> screenNear(Point point) const;
    void setFeedback(const QString& text);

    Desk desk;
    QHash<QUuid, double> lastContactCue;
};
