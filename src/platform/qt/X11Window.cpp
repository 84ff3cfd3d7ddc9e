// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/X11Window.h"

#include "platform/qt/X11Connection.h"

#include <QRegion>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Talks to the window manager and the X server about single windows over the connection shared
// with Qt. Each function fetches the connection anew and returns without effect, or with 0, when
// there is none or no window is given. Hints go two ways by EWMH's rules: a window not yet mapped
// has its properties written directly, while for a mapped one the window manager is asked through
// messages to the root. Functions that change something end with a flush, since their requests
// would otherwise wait in xcb's buffer.
constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

using X11Connection::connection;
using X11Connection::ewmh;

// EWMH requests take a screen's number while X replies name its root window, so this looks the
// number up. An unknown root counts as screen 0.
int screenNumber(xcb_ewmh_connection_t* e, xcb_window_t root)
{
    for (int i = 0; i < e->nb_screens; ++i) {
        if (e->screens[i]->root == root)
            return i;
    }
    return 0;
}

} // namespace

namespace X11Window {

void markDeskPanel(QWindow* window, bool mapped)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    xcb_ewmh_connection_t* e = ewmh(c);
    if (!e)
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t ours[] = {e->_NET_WM_STATE_SKIP_TASKBAR, e->_NET_WM_STATE_SKIP_PAGER,
                               e->_NET_WM_STATE_STICKY};

    // Writing the state replaces the whole property, so the present atoms are read and ours added
    // where absent. If Qt has written "above", the result holds four atoms; a second call finds
    // ours and adds none. If nothing can be read, only our three are written.
    if (!mapped) {
        // Keep the states already written (Qt writes its own before the map).
        std::vector<xcb_atom_t> states;
        xcb_ewmh_get_atoms_reply_t current;
        if (xcb_ewmh_get_wm_state_reply(e, xcb_ewmh_get_wm_state(e, id), &current, nullptr)) {
            states.assign(current.atoms, current.atoms + current.atoms_len);
            // Frees the reply that `current.atoms` points into, so the copy above has to come
            // first.
            xcb_ewmh_get_atoms_reply_wipe(&current);
        }
        for (xcb_atom_t atom : ours) {
            if (std::find(states.begin(), states.end(), atom) == states.end())
                states.push_back(atom);
        }
        xcb_ewmh_set_wm_state(e, id, uint32_t(states.size()), states.data());
        xcb_ewmh_set_wm_desktop(e, id, kAllDesktops);
    } else {
        // The geometry reply names the root of the window's screen, which is where the request has
        // to be sent.
        const xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
        const int screen = geometry ? screenNumber(e, geometry->root) : 0;
        std::free(const_cast<xcb_get_geometry_reply_t*>(geometry));
        // One state message carries at most two atoms, so three need two messages.
        xcb_ewmh_request_change_wm_state(e, screen, id, XCB_EWMH_WM_STATE_ADD, ours[0], ours[1],
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
        xcb_ewmh_request_change_wm_state(e, screen, id, XCB_EWMH_WM_STATE_ADD, ours[2], XCB_ATOM_NONE,
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
        xcb_ewmh_request_change_wm_desktop(e, screen, id, kAllDesktops, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    }
    xcb_flush(c);
}

void resendInputShape(QWindow* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    // Waits for the server's answer, then sends the same rectangles back with the ordering they
    // were reported in. The set itself makes the server announce a shape change.
    xcb_shape_get_rectangles_reply_t* shape =
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, id, XCB_SHAPE_SK_INPUT), nullptr);
    if (!shape)
        return;
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, shape->ordering, id, 0, 0,
                         uint32_t(xcb_shape_get_rectangles_rectangles_length(shape)),
                         xcb_shape_get_rectangles_rectangles(shape));
    // Freed only after the request, which reads the rectangles out of this reply.
    std::free(shape);
    xcb_flush(c);
}

void setInputShape(QWindow* window, const std::optional<QRegion>& region)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    if (!region) {
        // Setting the mask to None removes the input shape altogether. That differs from an empty
        // region, which sends no rectangles and lets every click through.
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_NONE);
    } else {
        const double ratio = window->devicePixelRatio();
        std::vector<xcb_rectangle_t> rectangles;
        // Scaled outwards to device pixels, so no part of the region is lost to rounding. At ratio
        // 1.5 a rectangle from left 1 to right 3 starts at floor(1.5) = 1 and ends at ceil(4 *
        // 1.5) = 6, giving a width of 5. The + 1 is there because QRect's right and bottom name
        // the last pixel inside.
        for (const QRect& r : *region) {
            const int left = int(std::floor(r.left() * ratio));
            const int top = int(std::floor(r.top() * ratio));
            rectangles.push_back({int16_t(left), int16_t(top),
                                  uint16_t(std::ceil((r.right() + 1) * ratio) - left),
                                  uint16_t(std::ceil((r.bottom() + 1) * ratio) - top)});
        }
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                             uint32_t(rectangles.size()), rectangles.data());
    }
    xcb_flush(c);
}

unsigned long activeWindow()
{
    xcb_connection_t* c = connection();
    xcb_ewmh_connection_t* e = c ? ewmh(c) : nullptr;
    if (!e)
        return 0;
    xcb_window_t active = XCB_WINDOW_NONE;
    // Fails when the property is not set, for instance without an EWMH window manager.
    if (!xcb_ewmh_get_active_window_reply(e, xcb_ewmh_get_active_window(e, 0), &active, nullptr))
        return 0;
    return active;
}

void activate(unsigned long window)
{
    xcb_connection_t* c = connection();
    xcb_ewmh_connection_t* e = c ? ewmh(c) : nullptr;
    if (!e || !window)
        return;
    const auto id = xcb_window_t(window);
    // A window closed in the meantime has no attributes.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    if (!attributes)
        return;
    // Viewable means that the window and all its ancestors are mapped; for one that is not, no
    // activation is requested.
    const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable)
        return;
    // The source type marks the request as coming from a pager-like tool acting for the user, not
    // from the window's own application.
    xcb_ewmh_request_change_active_window(e, 0, id, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME,
                                          XCB_WINDOW_NONE);
    xcb_flush(c);
}

void flush()
{
    if (xcb_connection_t* c = connection())
        xcb_flush(c);
}

} // namespace X11Window
