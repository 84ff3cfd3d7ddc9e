#include "platform/qt/X11WindowList.h"

#include "platform/Coordinates.h"
#include "platform/qt/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* value)
{
    return Reply<T>(value, &std::free);
}

// Normal, dialog and untyped windows are application windows; every other type is not.
bool applicationType(xcb_ewmh_connection_t* e, xcb_window_t window)
{
    xcb_ewmh_get_atoms_reply_t types;
    if (!xcb_ewmh_get_wm_window_type_reply(e, xcb_ewmh_get_wm_window_type(e, window), &types, nullptr))
        return true;
    bool application = types.atoms_len == 0;
    for (uint32_t i = 0; i < types.atoms_len && !application; ++i) {
        const xcb_atom_t type = types.atoms[i];
        application = type == e->_NET_WM_WINDOW_TYPE_NORMAL || type == e->_NET_WM_WINDOW_TYPE_DIALOG;
    }
    xcb_ewmh_get_atoms_reply_wipe(&types);
    return application;
}

bool hiddenState(xcb_ewmh_connection_t* e, xcb_window_t window)
{
    xcb_ewmh_get_atoms_reply_t states;
    if (!xcb_ewmh_get_wm_state_reply(e, xcb_ewmh_get_wm_state(e, window), &states, nullptr))
        return false;
    bool hidden = false;
    for (uint32_t i = 0; i < states.atoms_len; ++i)
        hidden = hidden || states.atoms[i] == e->_NET_WM_STATE_HIDDEN;
    xcb_ewmh_get_atoms_reply_wipe(&states);
    return hidden;
}

double opacity(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom)
{
    if (atom == XCB_ATOM_NONE)
        return 1;
    const auto value = reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!value || value->type != XCB_ATOM_CARDINAL || xcb_get_property_value_length(value.get()) < 4)
        return 1;
    return double(*static_cast<const uint32_t*>(xcb_get_property_value(value.get()))) / 0xFFFFFFFFu;
}

} // namespace

std::optional<QList<WindowInfo>> X11WindowList::onScreenWindows() const
{
    xcb_connection_t* c = X11Connection::connection();
    xcb_ewmh_connection_t* e = c ? X11Connection::ewmh(c) : nullptr;
    if (!e || e->nb_screens < 1)
        return std::nullopt;
    const xcb_window_t root = e->screens[0]->root;
    xcb_ewmh_get_windows_reply_t stacking;
    if (!xcb_ewmh_get_client_list_stacking_reply(e, xcb_ewmh_get_client_list_stacking(e, 0), &stacking,
                                                 nullptr))
        return std::nullopt;
    uint32_t currentDesktop = 0;
    const bool knowsDesktop =
        xcb_ewmh_get_current_desktop_reply(e, xcb_ewmh_get_current_desktop(e, 0), &currentDesktop, nullptr);
    static const xcb_atom_t opacityAtom = X11Connection::atom(c, "_NET_WM_WINDOW_OPACITY", true);
    const QScreen* primary = QGuiApplication::primaryScreen();
    const Coordinates coordinates(primary ? QRectF(primary->geometry()) : QRectF());
    // X speaks device pixels; screen points are Qt's device-independent pixels.
    const double ratio = primary ? primary->devicePixelRatio() : 1;
    const qint64 ownPid = ::getpid();

    QList<WindowInfo> windows;
    // The stacking list runs bottom to top.
    for (uint32_t i = stacking.windows_len; i-- > 0;) {
        const xcb_window_t window = stacking.windows[i];
        const auto attributes =
            reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        uint32_t desktop = kAllDesktops;
        if (knowsDesktop &&
            xcb_ewmh_get_wm_desktop_reply(e, xcb_ewmh_get_wm_desktop(e, window), &desktop, nullptr) &&
            desktop != kAllDesktops && desktop != currentDesktop)
            continue;
        if (hiddenState(e, window))
            continue;
        uint32_t pid = 0;
        if (!xcb_ewmh_get_wm_pid_reply(e, xcb_ewmh_get_wm_pid(e, window), &pid, nullptr))
            pid = 0;
        if (pid == ownPid)
            continue;

        WindowInfo info;
        info.pid = pid;
        info.normalLayer = applicationType(e, window);
        info.alpha = opacity(c, window, opacityAtom);
        const auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        const auto translated = reply(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
        if (geometry && translated) {
            // The frame: the client area plus the decorations the window manager drew around it.
            xcb_ewmh_get_extents_reply_t extents{};
            if (!xcb_ewmh_get_frame_extents_reply(e, xcb_ewmh_get_frame_extents(e, window), &extents,
                                                  nullptr))
                extents = {};
            const QRectF frame(translated->dst_x - double(extents.left),
                               translated->dst_y - double(extents.top),
                               geometry->width + double(extents.left + extents.right),
                               geometry->height + double(extents.top + extents.bottom));
            info.bounds = coordinates.toRect(QRectF(frame.topLeft() / ratio, frame.size() / ratio));
        }
        windows.append(info);
    }
    xcb_ewmh_get_windows_reply_wipe(&stacking);
    return windows;
}
