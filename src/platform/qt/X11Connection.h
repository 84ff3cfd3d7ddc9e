// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

// The application's own X connection (none without the xcb platform) and its EWMH atoms, interned once.
namespace X11Connection {

xcb_connection_t* connection();
// The name of the display Qt runs on (for a connection of one's own); empty without the xcb platform.
QByteArray displayName();
xcb_ewmh_connection_t* ewmh(xcb_connection_t* connection);
// The connection's first screen (Qt runs on one X screen); none when the server lists none.
const xcb_screen_t* firstScreen(xcb_connection_t* connection);
// The atom of `name`; none when it fails, or with `onlyIfExists` when no client made it yet.
xcb_atom_t atom(xcb_connection_t* connection, const char* name, bool onlyIfExists = false);

} // namespace X11Connection
