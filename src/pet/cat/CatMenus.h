#pragma once

#include "platform/Geometry.h"

#include <optional>

// The menus as the areas beside them ask them: whether one is open, and the cats' context menu kept clear
// of the cat. `Menus` answers it.
class CatMenus {
public:
    // The status menu or a context menu is open.
    virtual bool isOpen() const = 0;
    virtual bool contextMenuOpen() const = 0;
    // The open context menu's frame in screen points; none without one.
    virtual std::optional<Rect> contextMenuFrame() const = 0;
    // Moves an open context menu off the cat it would cover.
    virtual void keepContextMenuClear() = 0;

protected:
    ~CatMenus() = default;
};
