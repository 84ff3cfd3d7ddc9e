// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/X11WindowList.h"

#include "platform/Coordinates.h"
#include "platform/qt/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// Builds the list of windows on the current desktop, topmost first, from the window manager's
// stacking list, leaving out hidden windows and this process's own. Questions about all windows go
// out together and are then answered one window after another, each reply being either read or
// discarded. watch() adds a second X connection just for change events; onScreenWindows() selects
// them on the clients it lists, so changes of single windows are heard only after a listing made
// while watching. readEvents() filters the events against that list and starts a short timer,
// which calls the callback.
constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

// Replies from xcb are allocated with malloc, so they are released with free() instead of delete.
// A null reply is fine, as unique_ptr skips the deleter then.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* value)
{
    return Reply<T>(value, &std::free);
}

// Normal, dialog and untyped windows are application windows; every other type is not.
bool applicationType(xcb_ewmh_connection_t* e, xcb_get_property_cookie_t cookie)
{
    // A window whose type cannot be read counts as an application window, like one with an empty
    // list. One match is enough: a list of utility and normal passes, a lone dock does not.
    xcb_ewmh_get_atoms_reply_t types;
    if (!xcb_ewmh_get_wm_window_type_reply(e, cookie, &types, nullptr))
        return true;
    bool application = types.atoms_len == 0;
    for (uint32_t i = 0; i < types.atoms_len && !application; ++i) {
        const xcb_atom_t type = types.atoms[i];
        application = type == e->_NET_WM_WINDOW_TYPE_NORMAL || type == e->_NET_WM_WINDOW_TYPE_DIALOG;
    }
    xcb_ewmh_get_atoms_reply_wipe(&types);
    return application;
}

bool hiddenState(xcb_ewmh_connection_t* e, xcb_get_property_cookie_t cookie)
{
    // A window without a readable state counts as shown.
    xcb_ewmh_get_atoms_reply_t states;
    if (!xcb_ewmh_get_wm_state_reply(e, cookie, &states, nullptr))
        return false;
    bool hidden = false;
    for (uint32_t i = 0; i < states.atoms_len; ++i)
        hidden = hidden || states.atoms[i] == e->_NET_WM_STATE_HIDDEN;
    xcb_ewmh_get_atoms_reply_wipe(&states);
    return hidden;
}

// A 32-bit fraction where all bits set means opaque: 0x7FFFFFFF gives about 0.5. Without the
// property, or with one of another type or under 4 bytes, the window counts as opaque.
double opacity(xcb_connection_t* c, const std::optional<xcb_get_property_cookie_t>& cookie)
{
    if (!cookie)
        return 1;
    const auto value = reply(xcb_get_property_reply(c, *cookie, nullptr));
    if (!value || value->type != XCB_ATOM_CARDINAL || xcb_get_property_value_length(value.get()) < 4)
        return 1;
    return double(*static_cast<const uint32_t*>(xcb_get_property_value(value.get()))) / 0xFFFFFFFFu;
}

// Every question about one window, asked before any answer is read: the whole list costs one round trip.
struct WindowQuestions {
    // A cookie stands for one answer on its way. It has to be claimed exactly once, by the
    // matching reply call or by discard(), or the answer stays stored in the connection.
    xcb_window_t window = 0;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_property_cookie_t desktop;
    xcb_get_property_cookie_t state;
    xcb_get_property_cookie_t pid;
    xcb_get_property_cookie_t type;
    // Empty when the atom is unknown, as there is then no property to ask for.
    std::optional<xcb_get_property_cookie_t> opacity;
    xcb_get_geometry_cookie_t geometry;
    // The client area's corner in root coordinates. The geometry's own x and y count from the
    // parent, which is often the window manager's frame, so only its size is used.
    xcb_translate_coordinates_cookie_t translated;
    xcb_get_property_cookie_t extents;

    // Sends requests without waiting for any. A question added here also needs its reply read in
    // onScreenWindows() and its sequence in discard().
    WindowQuestions(xcb_ewmh_connection_t* e, xcb_window_t window, xcb_window_t root, xcb_atom_t opacityAtom)
        : window(window), attributes(xcb_get_window_attributes(e->connection, window)),
          desktop(xcb_ewmh_get_wm_desktop(e, window)), state(xcb_ewmh_get_wm_state(e, window)),
          pid(xcb_ewmh_get_wm_pid(e, window)), type(xcb_ewmh_get_wm_window_type(e, window)),
          geometry(xcb_get_geometry(e->connection, window)),
          translated(xcb_translate_coordinates(e->connection, window, root, 0, 0)),
          extents(xcb_ewmh_get_frame_extents(e, window))
    {
        if (opacityAtom != XCB_ATOM_NONE)
            opacity = xcb_get_property(e->connection, 0, window, opacityAtom, XCB_ATOM_CARDINAL, 0, 1);
    }

    // The answers not read are dropped as they arrive.
    void discard(xcb_connection_t* c, bool fromDesktop) const
    {
        // `fromDesktop` tells whether the desktop's answer is still unread. The attributes are not
        // discarded here, since onScreenWindows() has read them before either call.
        if (fromDesktop)
            xcb_discard_reply(c, desktop.sequence);
        for (unsigned int sequence : {state.sequence, pid.sequence, type.sequence, geometry.sequence,
                                      translated.sequence, extents.sequence})
            xcb_discard_reply(c, sequence);
        if (opacity)
            xcb_discard_reply(c, opacity->sequence);
    }
};

} // namespace

std::optional<QList<WindowInfo>> X11WindowList::onScreenWindows() const
{
    xcb_connection_t* c = X11Connection::connection();
    xcb_ewmh_connection_t* e = c ? X11Connection::ewmh(c) : nullptr;
    // No value means the windows are unknown, unlike an empty list, which means that none
    // qualified.
    if (!e || e->nb_screens < 1)
        return std::nullopt;
    const xcb_window_t root = e->screens[0]->root;
    // Both root questions leave before the first answer is awaited, which saves a round trip.
    const xcb_get_property_cookie_t stackingCookie = xcb_ewmh_get_client_list_stacking(e, 0);
    const xcb_get_property_cookie_t desktopCookie = xcb_ewmh_get_current_desktop(e, 0);
    xcb_ewmh_get_windows_reply_t stacking;
    if (!xcb_ewmh_get_client_list_stacking_reply(e, stackingCookie, &stacking, nullptr)) {
        // The second question is already on its way, so its answer has to be given up explicitly.
        xcb_discard_reply(c, desktopCookie.sequence);
        return std::nullopt;
    }
    uint32_t currentDesktop = 0;
    // If the current desktop is unknown, windows are not filtered by desktop at all.
    const bool knowsDesktop = xcb_ewmh_get_current_desktop_reply(e, desktopCookie, &currentDesktop, nullptr);
    static const xcb_atom_t opacityAtom = X11Connection::atom(c, "_NET_WM_WINDOW_OPACITY", true);
    const QScreen* primary = QGuiApplication::primaryScreen();
    const Coordinates coordinates(primary ? QRectF(primary->geometry()) : QRectF());
    // X speaks device pixels; screen points are Qt's device-independent pixels.
    const double ratio = primary ? primary->devicePixelRatio() : 1;
    const qint64 ownPid = ::getpid();

    // The stacking list runs bottom to top.
    std::vector<WindowQuestions> questions;
    questions.reserve(stacking.windows_len);
    // Walks backwards to put the top window first. With three windows i takes 2, 1, 0; testing
    // before the decrement keeps the unsigned index from wrapping, also for an empty list.
    for (uint32_t i = stacking.windows_len; i-- > 0;)
        questions.emplace_back(e, stacking.windows[i], root, opacityAtom);
    // The ids are copied into the questions by now, so the reply behind `stacking` can go.
    xcb_ewmh_get_windows_reply_wipe(&stacking);

    if (changed_ && watcher_) {
        // Watched: each listed client's own changes reach us from now on; gone clients are forgotten.
        QSet<uint32_t> listed;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        for (const WindowQuestions& asked : questions) {
            listed.insert(asked.window);
            // A client may be gone by now: its error comes as an event and is dropped.
            if (!clients_.contains(asked.window))
                xcb_change_window_attributes(watcher_, asked.window, XCB_CW_EVENT_MASK, &mask);
        }
        // Replaced, not extended: an id the server gives out again after its window closed is then
        // seen as new and selected again. It is set before readEvents(), which checks events
        // against it.
        clients_ = listed;
        xcb_flush(watcher_);
        // Flushing can also pull events off the socket into xcb's queue, where the notifier would
        // not show them, so the queue is emptied here.
        readEvents();
    }

    QList<WindowInfo> windows;
    for (const WindowQuestions& asked : questions) {
        const auto attributes = reply(xcb_get_window_attributes_reply(c, asked.attributes, nullptr));
        // Windows that are unmapped or already closed are left out.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            asked.discard(c, true);
            continue;
        }
        uint32_t desktop = kAllDesktops;
        // A window is dropped only if both desktops are known and differ. Without the property it
        // stays, as does one shown on all desktops.
        if (xcb_ewmh_get_wm_desktop_reply(e, asked.desktop, &desktop, nullptr) && knowsDesktop &&
            desktop != kAllDesktops && desktop != currentDesktop) {
            asked.discard(c, false);
            continue;
        }
        // From here on every answer is read, even for a window that is skipped below, so no
        // discard is needed.
        const bool hidden = hiddenState(e, asked.state);
        uint32_t pid = 0;
        if (!xcb_ewmh_get_wm_pid_reply(e, asked.pid, &pid, nullptr))
            pid = 0;
        const bool application = applicationType(e, asked.type);
        const double alpha = opacity(c, asked.opacity);
        const auto geometry = reply(xcb_get_geometry_reply(c, asked.geometry, nullptr));
        const auto translated = reply(xcb_translate_coordinates_reply(c, asked.translated, nullptr));
        xcb_ewmh_get_extents_reply_t extents{};
        const bool framed = xcb_ewmh_get_frame_extents_reply(e, asked.extents, &extents, nullptr);
        // Tested only after the last reply is taken; leaving earlier would strand the rest.
        if (hidden || pid == ownPid)
            continue;

        WindowInfo info;
        info.pid = pid;
        info.normalLayer = application;
        info.alpha = alpha;
        if (geometry && translated) {
            // The frame: the client area plus the decorations the window manager drew around it.
            if (!framed)
                extents = {};
            // With the client at 100, 50, sized 800 by 600, and extents of 2 left, right and
            // bottom and 30 on top, the frame is 98, 20, sized 804 by 632. At ratio 2 that becomes
            // 49, 10, sized 402 by 316, before toRect() converts it.
            const QRectF frame(translated->dst_x - double(extents.left),
                               translated->dst_y - double(extents.top),
                               geometry->width + double(extents.left + extents.right),
                               geometry->height + double(extents.top + extents.bottom));
            info.bounds = coordinates.toRect(QRectF(frame.topLeft() / ratio, frame.size() / ratio));
        }
        windows.append(info);
    }
    return windows;
}

X11WindowList::~X11WindowList()
{
    // The notifier goes before the disconnect, which closes the descriptor it watches.
    delete notifier_;
    delete timer_;
    if (watcher_)
        xcb_disconnect(watcher_);
}

// The first call with a callback sets everything up; later ones only swap the callback. An empty
// callback stops a pending timer and ends the reports but keeps the connection for the next watch.
// Returns whether changes will be reported.
bool X11WindowList::watch(std::function<void()> changed)
{
    if (!changed || timer_) {
        if (timer_ && !changed)
            timer_->stop();
        changed_ = std::move(changed);
        return bool(changed_);
    }
    xcb_connection_t* c = X11Connection::connection();
    xcb_ewmh_connection_t* e = c ? X11Connection::ewmh(c) : nullptr;
    if (!e || e->nb_screens < 1)
        return false;
    const QByteArray display = X11Connection::displayName();
    xcb_connection_t* watcher = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    // A failed connection is still an object that has to be released. watcher_ is assigned only
    // after this test, so other methods never meet a broken one from here.
    if (xcb_connection_has_error(watcher)) {
        xcb_disconnect(watcher);
        return false;
    }
    watcher_ = watcher;
    // Atoms are the server's: the ones interned on Qt's connection name the same on this one.
    root_ = e->screens[0]->root;
    // Properties on the root whose change alters the list, its order, the active window or the
    // current desktop.
    rootAtoms_ = {e->_NET_CLIENT_LIST, e->_NET_CLIENT_LIST_STACKING, e->_NET_ACTIVE_WINDOW,
                  e->_NET_CURRENT_DESKTOP};
    // The client properties that onScreenWindows() reads; one it reads in addition belongs here
    // too, or its changes go unnoticed.
    clientAtoms_ = {e->_NET_WM_STATE, e->_NET_WM_DESKTOP, e->_NET_WM_WINDOW_TYPE, e->_NET_FRAME_EXTENTS,
                    e->_NET_WM_PID};
    const xcb_atom_t opacityAtom = X11Connection::atom(c, "_NET_WM_WINDOW_OPACITY", true);
    if (opacityAtom != XCB_ATOM_NONE)
        clientAtoms_.insert(opacityAtom);

    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The root is selected once for good, unlike the clients, which come and go.
    xcb_change_window_attributes(watcher_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(watcher_);

    changed_ = std::move(changed);
    // A burst of changes (a window manager sets several properties for one change) is told once.
    timer_ = new QTimer;
    timer_->setSingleShot(true);
    // Counted from the first change and not restarted by later ones: changes at 0, 5 and 12 ms
    // give one call at about 20 ms, and a steady stream cannot put the call off forever.
    timer_->setInterval(20);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
        // The callback may have been emptied by a later watch().
        if (changed_)
            changed_();
    });
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(watcher_), QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { readEvents(); });
    return true;
}

// Empties the queue without waiting, and is run both by the notifier and by onScreenWindows(). All
// events are taken and freed even once one has proved relevant, since the rest would otherwise
// stay in xcb's queue unseen by the notifier.
void X11WindowList::readEvents() const
{
    bool relevant = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(watcher_)) {
        switch (event->response_type & ~0x80) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            // Root and clients have separate atom sets; a property outside them, such as a changed
            // title, does not wake the callback.
            relevant = relevant || (notify->window == root_ ? rootAtoms_.contains(notify->atom)
                                                            : clients_.contains(notify->window) &&
                                                                  clientAtoms_.contains(notify->atom));
            break;
        }
        case XCB_CONFIGURE_NOTIFY:
            relevant = relevant || clients_.contains(
                                       reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window);
            break;
        case XCB_MAP_NOTIFY:
            relevant =
                relevant || clients_.contains(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window);
            break;
        case XCB_UNMAP_NOTIFY:
            relevant = relevant ||
                       clients_.contains(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window);
            break;
        // Counts only for a window still in the last list; onScreenWindows() forgets gone ones
        // when it lists again.
        case XCB_DESTROY_NOTIFY:
            relevant = relevant ||
                       clients_.contains(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
            break;
        default:
            break;
        }
        std::free(event);
    }
    // A broken connection leaves its socket readable, and the notifier would then fire over and
    // over.
    if (xcb_connection_has_error(watcher_) && notifier_)
        notifier_->setEnabled(false);
    if (relevant && changed_ && !timer_->isActive())
        timer_->start();
}
