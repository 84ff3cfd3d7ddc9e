// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/X11CompositorCheck.h"

#include "platform/qt/X11Connection.h"

#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace X11CompositorCheck {

bool active(QWindow*)
{
    xcb_connection_t* c = X11Connection::connection();
    if (!c)
        return false;
    // The compositing manager owns the selection _NET_WM_CM_S<screen>; Qt
    // runs on one X screen, its outputs being QScreens.
    const xcb_atom_t selection = X11Connection::atom(c, "_NET_WM_CM_S0", true);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool found = owner && owner->owner != XCB_NONE;
    std::free(owner);
    return found;
}

} // namespace X11CompositorCheck
