// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "app/maincat/MainCatAreas.h"
#include "pet/DesktopServices.h"
#include "society/DeskSociety.h"

class AgentNotices;
class CenterBindings;
class CatRecordStore;
class DeskDistribution;
class DesktopLoop;
class PlannerHooks;
class Termination;

// What the status item and the cats' context menus use of the desktop; the hub hands it to the menus once
// and the status item takes it from them.
struct MenusDesk {
    MainCatAreas main; // its page, panel and switches, hidden and tucked
    // The clock, the screens, the global input and the accessibility settings.
    DesktopServices services;
    CatRecordStore* records = nullptr;
    DeskSociety society; // the companions and visits
    PlannerHooks* planner = nullptr;
    DeskActivities activities;
    CenterBindings* centerBindings = nullptr;
    Termination* termination = nullptr;
    // The status item's own: the agents' configurations, the updates and whether the desktop is suspended.
    AgentNotices* agents = nullptr;
    DeskDistribution* distribution = nullptr;
    DesktopLoop* loop = nullptr;
};
