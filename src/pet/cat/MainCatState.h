// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/cat/CatNap.h"
#include "pet/cat/CatWalker.h"

#include <QObject>

#include <cmath>
#include <functional>

class Clock;
class Random;

// What the main cat is doing: its nap, its walk or run and the token of its latest motion, its
// performance and the action waiting for it, its next automatic walk, the user's last touch and the
// switches that send it out. Made right after the main cat's stack, so every area holds it by reference;
// it answers `CatWalker`. What it cannot do itself (waking the cat, stopping its walk, playing an action)
// it tells the main cat by a signal; the holds it does not own are answered by the main cat (`answer`).
class MainCatState final : public QObject, public CatWalker {
    Q_OBJECT
public:
    // What the main cat answers once it is made: the holds beyond the state's own, and whether the pointer
    // is near the shown cat's toy.
    struct Answers {
        std::function<CatHolds(CatHolds asked)> holds;
        std::function<bool(Point mouse)> nearToy;
    };

    // `naps` is how the main cat naps (it yawns first).
    MainCatState(CatNap::Shape naps, Clock* clock, Random* random, QObject* parent = nullptr);

    void answer(Answers answers) { answered = std::move(answers); }

    // Naps.
    CatNap& nap() { return sleep; }
    const CatNap& nap() const { return sleep; }
    bool isAwake() const override { return sleep.isAwake(); }

    // The walk under way; the performance under way and the action queued behind it or a walk.
    const std::optional<Patrol>& patrol() const override { return walk; }
    void endPatrol() { walk.reset(); }
    std::optional<int> performanceToken() const { return performance; }
    void setPerformance(std::optional<int> token) { performance = token; }
    const std::optional<QString>& nextManualAction() const { return queued; }
    void setNextManualAction(std::optional<QString> name) { queued = std::move(name); }
    // The last token given to a run, walk or performance.
    int generation() const { return tokens; }
    int takeGeneration() override { return ++tokens; }
    void startPatrol(const Patrol& patrol) override { walk = patrol; }
    int beginWalk(const QString& action, Point start, const Rect& screen) override;

    // The next automatic walk: 16–24 s after the first schedule, 55–95 s after the others.
    double nextWalk() const override { return walkAt; }
    void scheduleWalk(bool first) override;

    // The user's last touch (uptime).
    double lastInteractionAt() const { return lastTouch; }
    void noteInteraction(double at) override { lastTouch = at; }

    // The cat hunts the pointer (the desktop loop follows the pointer's moves).
    bool huntsPointer() const { return hunting; }
    void setHuntsPointer(bool on) { hunting = on; }

    // The stored switches as the areas ask them; the main cat's switches set them.
    bool isAutomatic() const override { return automatic; }
    int idleSleepDelay() const override { return idleDelay; }
    void setSwitches(bool automaticWalks, int idleSleepSeconds);

    bool isFree(CatHolds asked) const override;
    bool pointerNearToy(Point mouse) const override;

    // Told to the main cat.
    void wake() override { emit wakeAsked(); }
    void stopWalk(bool preservingDrag) override { emit stopWalkAsked(preservingDrag); }
    std::optional<int> playAction(const QString& name) override;

signals:
    void wakeAsked();
    void stopWalkAsked(bool preservingDrag);
    void actionAsked(const QString& name);

private:
    Clock* clock;
    Random* random;
    Answers answered;
    CatNap sleep;
    std::optional<Patrol> walk;
    std::optional<int> performance;
    std::optional<QString> queued;
    int tokens = 0;
    double walkAt = INFINITY;
    double lastTouch = 0;
    bool hunting = false;
    bool automatic = true;
    int idleDelay = 30;
};
