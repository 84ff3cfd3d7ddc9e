// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "pet/cat/CatPlaymate.h"
#include "society/DeskSociety.h"

class CatWalks;
class CornerHideOut;
class DeskCat;
class MainCatState;
class PlannerHooks;
class Visibility;

// What calls the main cat away from what it does: an agent's notice, a meal, a sound calling it back, a
// keyboard, a toy or the study coming out. It answers for the main cat as the desk activities and the
// agents' notices ask it (`CatPlaymate`).
class MainCatCalls final : public CatPlaymate {
public:
    // What the calls use; the main cat hands it in from its own.
    struct Desk {
        DeskCat* cat = nullptr;
        MainCatState* state = nullptr;
        CornerHideOut* corner = nullptr;
        Visibility* visibility = nullptr;
        DeskActivities activities;
        DeskSociety society; // the idle routine, visits, strokes and purrs
        CatWalks* walks = nullptr;
        PlannerHooks* planner = nullptr; // the reminder motion ends for study
    };

    // `keyboardArea`: the keyboard skin's area the page reports while one is out.
    MainCatCalls(Desk desk, const std::optional<Rect>* keyboardArea)
        : desk(std::move(desk)), keyboard(keyboardArea)
    {
    }

    // Turns to an agent notice: a walk stops, the cat wakes, the idle routine leaves it alone for its quiet
    // time.
    void turnToNotice() override;
    // Before a meal: out of the corner and study, a walk, performance, visit or follow stopped, awake.
    void readyForFood();
    // Called back by a sound: out of the corner and study, no longer hidden by the user, awake.
    void recall() override;
    // A keyboard comes out: no longer hidden by the user, awake, its walk and toy put away.
    void comeToKeyboard() override;
    // A toy comes out: no longer hidden by the user, awake, its walk and keyboard put away.
    void comeToToy() override;
    void comeToStudy() override;
    void callOut() override;
    void recallForNotice() override;
    bool waitForCornerArrival(std::function<void()> again) override;

    // Ends a yawn into an automatic nap.
    void wakeFromAutomaticYawn() override;
    bool isFree(CatHolds asked) const override;
    void wake() override;
    bool asleepOnScreen() const override;
    bool greetedOnVisit() const override;
    void noteInteraction(double at) override;
    void scheduleWalk(bool first) override;
    int beginWalk(const QString& action, Point start, const Rect& screen) override;
    bool availableForWalk() const override;
    const std::optional<Rect>& keyboardArea() const override { return *keyboard; }
    std::optional<QJsonObject> strokeSample(Point position, double height, double at) override;
    bool resetStroke() override;

private:
    Desk desk;
    const std::optional<Rect>* keyboard;
};
