// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CornerHideOut;
class DeskCat;
class MainCat;
class MainCatState;
class MainPanel;
class Visibility;

// The main cat as the menus, the bindings and the loop reach it: its stack (panel, page, input view), what
// it is doing and the areas of what only the main cat does; the hub fills it.
struct MainCatAreas {
    DeskCat* cat = nullptr;
    MainCatState* state = nullptr; // what it is doing: nap, walk, tokens, holds
    MainCat* mainCat = nullptr;
    MainPanel* panel = nullptr;
    Visibility* visibility = nullptr;
    CornerHideOut* corner = nullptr;
};
