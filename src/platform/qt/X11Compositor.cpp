// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/X11Compositor.h"

#include "platform/Log.h"

#include <QByteArray>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace {

// Tracks whether a compositing manager runs on an X screen, going by who owns that screen's
// manager selection. The constructor opens a connection, asks for notice of owner changes and then
// reads the present owner. From then on a socket notifier drives readEvents, which hands each
// owner change to update, and update signals only a real change of state. When no connection can
// be made, the state stays inactive and nothing is logged.
void logAbsent()
{
    qCWarning(lcPlatform,
              "The desktop has no compositing manager: windows cannot be transparent, so the cat's "
              "panel is cut to the cat's outline");
}

} // namespace

X11Compositor::X11Compositor(const QByteArray& display, QObject* parent) : Compositor(parent)
{
    int screen = 0;
    // Fills in the screen number from the display name: ":0.1" gives 1, and so the selection
    // _NET_WM_CM_S1. A null name means $DISPLAY.
    connection_ = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
    // xcb_connect does not return null. A failed connection is an object too and has to be
    // released the same way.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screen && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 0 lets the server create the atom, so the selection can be watched before any manager
    // has run.
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.constData());
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection_, atomCookie, nullptr);
    const xcb_atom_t selection = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);

    if (xfixes && xfixes->present) {
        // The version must be asked before any other XFixes request.
        std::free(xcb_xfixes_query_version_reply(
            connection_,
            xcb_xfixes_query_version(connection_, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        // Extension events are numbered from a base the server picks. Without XFixes this stays 0
        // and the owner read below is final.
        selectionNotify_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        xcb_xfixes_select_selection_input(connection_, root, selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &X11Compositor::readEvents);
    }
    // Asked after the watch starts, so no change falls between the two.
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr);
    active_ = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    if (!active_)
        logAbsent();
    // The replies awaited above may have pulled events into xcb's own queue, for which the
    // notifier would not fire.
    readEvents();
}

X11Compositor::~X11Compositor()
{
    // The notifier must go before the descriptor it watches is closed.
    delete notifier_;
    if (connection_)
        xcb_disconnect(connection_);
}

void X11Compositor::readEvents()
{
    if (!connection_)
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit only marks events sent by another client, so it is masked off.
        if (selectionNotify_ && (event->response_type & 0x7f) == selectionNotify_) {
            const auto* notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
            // A destroyed owner window or a closed owner client counts as no manager.
            update(notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                   notify->owner != XCB_WINDOW_NONE);
        }
        std::free(event);
    }
    if (xcb_connection_has_error(connection_)) {
        delete notifier_;
        notifier_ = nullptr;
    }
}

void X11Compositor::update(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    if (active)
        qCInfo(lcPlatform, "A compositing manager runs now: the cat's panel is transparent");
    else
        logAbsent();
    emit activeChanged(active);
}
