#include "platform/qt/X11Connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

namespace X11Connection {

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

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
