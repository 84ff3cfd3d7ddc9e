#pragma once

#include "activities/DeskActivities.h"

#include <functional>

class CatBonds;
class CatRecordStore;
class CatRoster;
class CatVisits;
class CatWalks;
class CornerHideOut;
class DeskCat;
class GroundLayering;
class IdleRoutine;
class MainPanel;
class PlannerHooks;
class Visibility;
struct DesktopServices;

// What the main cat and its parts use of the desktop; the hub hands it in (`MainCat::Desk`).
struct MainCatDesk {
    // The main cat's own areas, made before it.
    struct Places {
        Visibility* visibility = nullptr;
        CornerHideOut* corner = nullptr;
        MainPanel* panel = nullptr;
        GroundLayering* ground = nullptr;
    };
    // The companions as they concern the main cat: followers, visits and company, the idle routine,
    // strokes and purrs, the companions' wardrobes.
    struct Society {
        CatWalks* walks = nullptr;
        CatVisits* visits = nullptr;
        IdleRoutine* routine = nullptr;
        CatBonds* bonds = nullptr;
        CatRoster* roster = nullptr;
    };

    DeskCat* cat = nullptr; // the main cat's stack
    const DesktopServices* platform = nullptr;
    CatRecordStore* records = nullptr;
    Places places;
    DeskActivities activities;
    Society society;
    // Focus sessions, break and reminder motions, the work scene and its prop's answers, notes dropped on
    // the cat.
    PlannerHooks* planner = nullptr;
    // Made after the main cat: the status menu or a context menu is open; the desktop loop hunts the
    // pointer; the pibbin corner's visit plays.
    std::function<bool()> menuOpen;
    std::function<bool()> pointerHunting;
    std::function<bool()> pibbinCornerVisit;
};
