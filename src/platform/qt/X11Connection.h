#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

// The application's own X connection (none without the xcb platform) and its EWMH atoms, interned once.
namespace X11Connection {

xcb_connection_t* connection();
xcb_ewmh_connection_t* ewmh(xcb_connection_t* connection);

} // namespace X11Connection
