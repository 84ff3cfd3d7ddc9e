// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CatBonds;
class CatRoster;
class CatVisits;
class IdleRoutine;
class PibbinCorner;

// The cats' society as the menus, the bindings and the loop reach it: the companions, visits, bonds, the
// idle routine and the pibbin corner; the hub fills it from the areas made before the asker.
struct DeskSociety {
    CatRoster* roster = nullptr;
    CatVisits* visits = nullptr;
    CatBonds* bonds = nullptr;
    IdleRoutine* routine = nullptr;
    PibbinCorner* pibbinCorner = nullptr;
};
