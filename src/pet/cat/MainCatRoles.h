// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class CatPanelPlace;
class CatPlaymate;
class CatVisibility;
class DeskCat;

// The main cat as the areas made before its own reach it: its stack at once, and the roles its calls, its
// panel and its visibility answer once they are made.
struct MainCatRoles {
    DeskCat* cat = nullptr; // its panel, page and input view
    std::function<CatPlaymate&()> playmate;
    std::function<CatPanelPlace&()> panel;
    std::function<CatVisibility&()> visibility;
};
