// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/maincat/MainCatDesk.h"
#include "pet/cat/CatPlaymate.h"

class CatNap;
class CatWalker;

// What calls the main cat away from what it does: an agent's notice, a meal, a sound calling it back, a
// keyboard, a toy or the study coming out. It answers for the main cat as the desk activities and the
// agents' notices ask it (`CatPlaymate`).
class MainCatCalls final : public CatPlaymate {
public:
    struct Shape {
        CatWalker* walker = nullptr;
        const CatNap* nap = nullptr;
        // The keyboard skin's area the page reports while one is out.
        const std::optional<Rect>* keyboardArea = nullptr;
    };

    MainCatCalls(const MainCatDesk& desk, Shape shape) : desk(desk), shape(shape) {}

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
    const std::optional<Rect>& keyboardArea() const override { return *shape.keyboardArea; }
    std::optional<QJsonObject> strokeSample(Point position, double height, double at) override;
    bool resetStroke() override;

private:
    const MainCatDesk& desk;
    Shape shape;
};
