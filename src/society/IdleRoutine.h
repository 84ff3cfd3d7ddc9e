#pragma once

#include "platform/Geometry.h"

#include <QHash>
#include <QUuid>

#include <functional>

class Clock;
class DeskCompanion;

// The idle routine's state: the quiet time after the user touched a cat and each cat's idle-action lock,
// and whether a cat is free for something new. The routine's own schedule is not built yet: polling does
// nothing.
class IdleRoutine {
public:
    // What the routine reads of the cats around it.
    struct Desk {
        Clock* clock = nullptr;
        // The cat walks behind a leader.
        std::function<bool(const QUuid&)> follows = [](const QUuid&) { return false; };
        // The companion with this id; none for the main cat or an unknown id.
        std::function<const DeskCompanion*(const QUuid&)> companion = [](const QUuid&) { return nullptr; };
        // The main cat's own conditions; `inPlace` for an action that keeps it where it stands.
        std::function<bool(bool inPlace)> mainCatFree = [](bool) { return false; };
    };

    explicit IdleRoutine(Desk desk);

    // The cat may start a new social or idle action now. `interruptingIdle` lets it cut a running idle
    // action short; `inPlace` asks for one that keeps it where it stands (false: a walk, a visit, following).
    bool available(const QUuid& cat, bool interruptingIdle, bool inPlace) const;
    // The user touched or commanded the cat: the routine leaves every cat alone for a while.
    void deferRoutine(const QUuid& cat);
    // Uptime until which no automatic walk or visit starts.
    double routineQuietUntil() const { return quietUntil; }
    void pollRoutine(double at, Point mouse, bool pointerBusy);

    // Idle routines leave the cat alone until `until` (uptime).
    void setIdleActionUntil(const QUuid& cat, double until) { idleActionUntil.insert(cat, until); }
    void clearIdleAction(const QUuid& cat) { idleActionUntil.remove(cat); }
    bool hasIdleAction(const QUuid& cat) const { return idleActionUntil.contains(cat); }
    // The next idle gesture of the cat waits until this uptime; none before its first schedule.
    std::optional<double> nextIdleAction(const QUuid& cat) const;
    // A removed cat's entries.
    void forgetCat(const QUuid& cat);

private:
    double now() const;

    Desk desk;
    double quietUntil = 0;
    QHash<QUuid, double> nextIdle;
    QHash<QUuid, double> idleActionUntil;
};
