#pragma once

#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <QHash>
#include <QUuid>

#include <functional>
#include <optional>

class CatRecords;
class CatRoster;
class CatVisits;
class CatWalker;
class StudyMode;
class Clock;
class DeskCat;
class IdleRoutine;
class Random;
struct DeskWalkPlan;

// Walks: the main cat's walk along the ground, the kittens that follow a mother's walk, and the cue a
// cat's page gets when its body bumps into another cat.
class CatWalks {
public:
    // What the walks use; the hub fills it. The main cat's walk record is the main cat's own.
    struct Desk {
        Clock* clock = nullptr;
        Random* random = nullptr;
        CatRecords* records = nullptr;
        // The main cat's stack and the areas made before the walks.
        DeskCat* cat = nullptr;
        CatRoster* roster = nullptr;
        CatVisits* visits = nullptr;
        IdleRoutine* routine = nullptr;
        StudyMode* study = nullptr;
        std::function<std::optional<ScreenInfo>(Point)> screenNear = [](Point) {
            return std::optional<ScreenInfo>();
        };
        // The main cat (made after the walks): whether it is free, waking it, its walk records.
        std::function<CatWalker&()> mainCat;
        // A focus session runs; the toy and the keyboard are put away before a walk.
        std::function<bool()> focusActive = [] { return false; };
        std::function<void()> putToysAway = [] {};
    };

    explicit CatWalks(Desk desk);

    // Starts a walk of the main cat: a short one of the idle routine (`local`) or one from the menu.
    void startWalk(bool local);
    // The leader's walk started: the kittens on her display follow her.
    void inviteFollowers(const QUuid& leader, const DeskWalkPlan& plan);
    // The cat's follow walk ended.
    void finishFollowing(const QUuid& cat);
    // Every cat that follows the leader stops.
    void stopFollowers(const QUuid& leader);
    // The cat's ground route ended: a follow walk is finished, else the cats following it stop.
    void routeEnded(const QUuid& cat, bool following);
    // The cat's ground move ended in contact with another cat: its page gets a cue, at most every 0.72 s.
    void groundContact(const QUuid& cat);

    bool isFollowing(const QUuid& cat) const { return followers.contains(cat); }
    // A cat on the roster follows another.
    bool anyFollowing() const;
    std::optional<QUuid> leader(const QUuid& follower) const;
    void forgetFollowers(const QUuid& follower) { followers.remove(follower); }
    // A removed cat: its followers stop, it follows nobody and its contact cue goes.
    void forgetCat(const QUuid& cat);

private:
    double now() const;
    void setFeedback(const QString& text);

    Desk desk;
    QHash<QUuid, QUuid> followers; // follower -> leader
    QHash<QUuid, double> lastContactCue;
};
