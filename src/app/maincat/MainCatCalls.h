#pragma once

#include "app/maincat/MainCatDesk.h"

class CatWalker;

// What calls the main cat away from what it does: an agent's notice, a meal, a sound calling it back, a
// keyboard or a toy coming out.
class MainCatCalls {
public:
    MainCatCalls(const MainCatDesk& desk, CatWalker& walker) : desk(desk), walker(walker) {}

    // Turns to an agent notice: a walk stops, the cat wakes, the idle routine leaves it alone for its quiet
    // time.
    void turnToNotice();
    // Before a meal: out of the corner and study, a walk, performance, visit or follow stopped, awake.
    void readyForFood();
    // Called back by a sound: out of the corner and study, no longer hidden by the user, awake.
    void recall();
    // A keyboard comes out: no longer hidden by the user, awake, its walk and toy put away.
    void comeToKeyboard();
    // A toy comes out: no longer hidden by the user, awake, its walk and keyboard put away.
    void comeToToy();

private:
    const MainCatDesk& desk;
    CatWalker& walker;
};
