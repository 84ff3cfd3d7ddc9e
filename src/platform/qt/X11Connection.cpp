// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/X11Connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

#include <X11/Xlib.h>

namespace X11Connection {

// Gives access to the X connection that Qt itself holds, and to screens and atoms on it.
// connection() and displayName() answer null or empty without an application object or on another
// platform than xcb. The other functions take a connection and do not check it, so callers must
// test for null first.
xcb_connection_t* connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

QByteArray displayName()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->display() ? QByteArray(XDisplayString(x11->display())) : QByteArray();
}

const xcb_screen_t* firstScreen(xcb_connection_t* c)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    return screens.rem > 0 ? screens.data : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name, bool onlyIfExists)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, onlyIfExists, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return found;
}

// Keeps the atoms of one connection at a time: a different connection wipes the old set and
// interns a new one. A failed try is remembered as well, so further calls with that connection
// answer null without asking again.
xcb_ewmh_connection_t* ewmh(xcb_connection_t* c)
{
    static xcb_connection_t* owner = nullptr;
    static xcb_ewmh_connection_t atoms;
    static bool ready = false;
    if (owner != c) {
        if (ready)
            xcb_ewmh_connection_wipe(&atoms);
        owner = c;
        xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(c, &atoms);
        ready = xcb_ewmh_init_atoms_replies(&atoms, cookies, nullptr) != 0;
    }
    return ready ? &atoms : nullptr;
}

} // namespace X11Connection
