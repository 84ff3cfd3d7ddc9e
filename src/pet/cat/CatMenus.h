// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

// Our windows over the cats as the desktop loop asks them each tick: the menus and the control center.
// `Menus` answers it.
class CatMenus {
public:
    // The status menu or a context menu is open.
    virtual bool isOpen() const = 0;
    // The control center's window is shown.
    virtual bool controlWindowShown() const = 0;
    // A context menu or the control center shows the typing readout.
    virtual bool showsTypingReadout() const = 0;
    // The control center or an open context menu takes the pointer at this screen point.
    virtual bool takesPointer(Point point) const = 0;

protected:
    ~CatMenus() = default;
};
