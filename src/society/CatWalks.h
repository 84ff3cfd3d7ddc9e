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
        DeskCat* mainCat = nullptr;
        CatRoster* roster = nullptr;
        CatVisits* visits = nullptr;
        IdleRoutine* routine = nullptr;
        std::function<std::optional<ScreenInfo>(Point)> screenNear = [](Point) {
            return std::optional<ScreenInfo>();
        };
        std::function<bool()> focusActive = [] { return false; };
        // The main cat.
        std::function<void()> leaveStudy = [] {};
        std::function<bool()> showing = [] { return false; };
        std::function<bool()> walking = [] { return true; };
        std::function<bool()> keyboardOut = [] { return false; };
        std::function<void()> putToysAway = [] {};
        std::function<void()> wake = [] {};
        // Starts a walk record of the main cat; answers its token.
        std::function<int(const QString& action, Point start, const Rect& screen)> beginWalk =
            [](const QString&, Point, const Rect&) { return 0; };
        // No room for a walk: the next automatic walk is put off.
        std::function<void()> putOffWalk = [] {};
        // The main cat's follow walk, if it is one, stops where it is.
        std::function<void()> stopFollowWalk = [] {};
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
    // The main cat or a companion on the roster follows another.
    bool anyFollowing() const;
    std::optional<QUuid> leader(const QUuid& follower) const;
    void forgetFollowers(const QUuid& follower) { followers.remove(follower); }
    void forgetContact(const QUuid& cat) { lastContactCue.remove(cat); }

private:
    double now() const;
    void setFeedback(const QString& text);

    Desk desk;
    QHash<QUuid, QUuid> followers; // follower -> leader
    QHash<QUuid, double> lastContactCue;
};
