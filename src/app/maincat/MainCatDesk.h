// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "society/DeskSociety.h"

#include <functional>

class CatMenus;
class CatRecordStore;
class CatWalks;
class CornerHideOut;
class DeskCat;
class GroundLayering;
class MainCatState;
class MainPanel;
class PlannerHooks;
class Visibility;
struct DesktopServices;

// What the main cat uses of the desktop; the hub hands it in (`MainCat::Desk`), and the main cat hands
// each of its parts the few it needs.
struct MainCatDesk {
    // The main cat's own areas, made before it.
    struct Places {
        Visibility* visibility = nullptr;
        CornerHideOut* corner = nullptr;
        MainPanel* panel = nullptr;
        GroundLayering* ground = nullptr;
    };

    DeskCat* cat = nullptr;        // the main cat's stack
    MainCatState* state = nullptr; // what it is doing
    const DesktopServices* platform = nullptr;
    CatRecordStore* records = nullptr;
    Places places;
    DeskActivities activities;
    // The companions as they concern the main cat: visits and company, the idle routine, strokes and
    // purrs, the companions' wardrobes, its visits to the pibbin corner; its followers.
    DeskSociety society;
    CatWalks* walks = nullptr;
    // Focus sessions, break and reminder motions, the work scene and its prop's answers, notes dropped on
    // the cat.
    PlannerHooks* planner = nullptr;
    // Made after the main cat: the menus (whether one is open).
    std::function<CatMenus&()> menus;
};
