// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/X11Probe.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QtTest>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Owns a reply from xcb, which is allocated with malloc and so has to be released with free(). It
// may hold null when a request failed.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* r)
{
    return Reply<T>(r, &std::free);
}

// Polls every 20 ms through qWait(), so the test's own events are still handled. The condition is
// tested before the time, so it is asked at least once.
bool waitUntil(const std::function<bool()>& ready, int timeout = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > timeout)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

X11Probe::X11Probe()
{
    int screen = 0;
    connection_ = xcb_connect(nullptr, &screen);
    // xcb_connect() does not return null on failure but a connection in an error state, which
    // still has to be disconnected. A null connection_ then marks the probe as unusable; the
    // window queries need a live one.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    // The iterator starts at the first screen, which fits the S0 selection that compositorOwner()
    // asks about.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

X11Probe::~X11Probe()
{
    // Helpers stop in the reverse order of their start, while the connection is still open.
    while (!helpers_.isEmpty())
        stopHelper();
    if (connection_)
        xcb_disconnect(connection_);
}

quint32 X11Probe::atom(const char* name)
{
    // The 0 asks the server to create a name it does not know yet, so an unknown property gets a
    // valid atom and simply turns out to be absent from the window. The result is 0 only when the
    // request fails.
    auto r = reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : 0;
}

// The test is for presence and not for value, because 0 is a valid current desktop.
bool X11Probe::hasWindowManager()
{
    // Announced, and done setting up its desktops.
    return connection_ && rootCardinal("_NET_SUPPORTING_WM_CHECK").has_value() &&
           rootCardinal("_NET_CURRENT_DESKTOP").has_value();
}

// A manager that is already running is left alone and does not become a helper, so the destructor
// will not stop it. False means either that openbox is not installed or that it was not ready in
// time.
bool X11Probe::ensureWindowManager()
{
    if (hasWindowManager())
        return true;
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        return false;
    return startHelper(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")},
                       [this] { return hasWindowManager(); });
}

bool X11Probe::startHelper(const QString& program, const QStringList& arguments,
                           const std::function<bool()>& ready)
{
    auto process = std::make_shared<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    if (!process->waitForStarted(5000))
        return false;
    // Listed before the wait, so a helper that starts but never becomes ready is still stopped by
    // the destructor.
    helpers_.append(process);
    return waitUntil(ready);
}

void X11Probe::stopHelper()
{
    if (helpers_.isEmpty())
        return;
    const std::shared_ptr<QProcess> process = helpers_.takeLast();
    process->terminate();
    // A helper that ignores the polite request for 5 s is killed; the second wait collects the
    // ended process before its object goes away.
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}

std::optional<quint32> X11Probe::cardinal(quint32 window, const char* property)
{
    // Offset and length count 32-bit units, so this reads just the first value, whatever the
    // property's type.
    auto r = reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
    // A property that is not set still gets a reply, with format 0. This check is what tells
    // "absent" from a stored 0.
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32*>(xcb_get_property_value(r.get()));
}

std::optional<quint32> X11Probe::rootCardinal(const char* property)
{
    return cardinal(root_, property);
}

QList<quint32> X11Probe::stackingOrder()
{
    QList<quint32> windows;
    // The window manager keeps this list from the bottom window to the top one, so the last entry
    // is the frontmost. Up to 4096 ids are read.
    auto r = reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 4096),
        nullptr));
    if (!r)
        return windows;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
    // The length is in bytes and an id takes four: 12 bytes are 3 windows. An absent property has
    // length 0 and gives an empty list.
    for (int i = 0; i < xcb_get_property_value_length(r.get()) / 4; ++i)
        windows.append(ids[i]);
    return windows;
}

QList<quint32> X11Probe::clientWindows(qint64 pid)
{
    QList<quint32> windows;
    auto r = reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096),
        nullptr));
    if (!r)
        return windows;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
    for (int i = 0; i < xcb_get_property_value_length(r.get()) / 4; ++i) {
        // The process id is a hint that a window sets for itself. A window without it yields no
        // value, which equals no pid, and is left out.
        if (cardinal(ids[i], "_NET_WM_PID") == quint32(pid))
            windows.append(ids[i]);
    }
    return windows;
}

QStringList X11Probe::atomNames(quint32 window, const char* property)
{
    QStringList names;
    auto r = reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom(property), XCB_ATOM_ATOM, 0, 1024),
        nullptr));
    if (!r || r->format != 32)
        return names;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    for (int i = 0; i < xcb_get_property_value_length(r.get()) / 4; ++i) {
        // Atoms are numbers given out by the server, so each one takes a further round trip to
        // turn back into its name.
        auto name =
            reply(xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atoms[i]), nullptr));
        if (name)
            names.append(QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                             xcb_get_atom_name_name_length(name.get())));
    }
    return names;
}

void X11Probe::switchDesktop(quint32 desktop)
{
    // Writing the property directly would not switch anything: the window manager owns it and
    // expects a request in the form of a client message.
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = root_;
    event.type = atom("_NET_CURRENT_DESKTOP");
    event.data.data32[0] = desktop;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // The request goes to the root window with the substructure masks because that is where the
    // window manager listens.
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    // No reply is read here that would push the request out, so it has to be flushed. The switch
    // happens later; a caller has to wait for _NET_CURRENT_DESKTOP to change.
    xcb_flush(connection_);
}

QRect X11Probe::rootGeometry(quint32 window)
{
    auto geometry =
        reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    // The geometry's own x and y are relative to the parent, which is often the manager's frame.
    // Translating the window's corner gives root coordinates: (4, 24) inside a frame at (300, 100)
    // becomes (304, 124).
    auto origin = reply(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

bool X11Probe::isViewable(quint32 window)
{
    auto r = reply(xcb_get_window_attributes_reply(connection_,
                                                   xcb_get_window_attributes(connection_, window), nullptr));
    // Viewable is stricter than mapped: every ancestor has to be mapped too.
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

QList<QRect> X11Probe::shape(quint32 window, bool input)
{
    QList<QRect> rects;
    // The rectangles are relative to the window's own origin, not to the root.
    auto r = reply(xcb_shape_get_rectangles_reply(
        connection_,
        xcb_shape_get_rectangles(connection_, window, input ? XCB_SHAPE_SK_INPUT : XCB_SHAPE_SK_BOUNDING),
        nullptr));
    if (!r)
        return rects;
    const xcb_rectangle_t* items = xcb_shape_get_rectangles_rectangles(r.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(r.get()); ++i)
        rects.append(QRect(items[i].x, items[i].y, items[i].width, items[i].height));
    return rects;
}

// shape() lists a rectangle even for a window that never set a shape, so this asks the server
// whether one was set.
bool X11Probe::hasBoundingShape(quint32 window)
{
    auto r = reply(
        xcb_shape_query_extents_reply(connection_, xcb_shape_query_extents(connection_, window), nullptr));
    return r && r->bounding_shaped;
}

quint32 X11Probe::compositorOwner()
{
    // A compositing manager announces itself by owning this selection; 0 means that none is
    // running.
    return selectionOwner("_NET_WM_CM_S0");
}

quint32 X11Probe::selectionOwner(const char* selection)
{
    auto r = reply(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atom(selection)), nullptr));
    return r ? r->owner : 0;
}

quint32 X11Probe::parentWindow(quint32 window)
{
    // Under a manager that wraps windows in frames this is the frame; otherwise it is the root. 0
    // stands for a failed request.
    auto r = reply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    return r ? r->parent : 0;
}

// Gives characters that the keyboard lacks a keycode of their own, so that they can be typed as
// key presses. The mapping belongs to the server, so it holds for all clients and stays after this
// returns.
bool X11Probe::bindCharacters(const QString& text)
{
    if (!connection_)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_keycode_t first = setup->min_keycode;
    // Both ends count: keycodes 8 to 255 make 248.
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, first, count), nullptr);
    if (!reply)
        return false;
    const int perCode = reply->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    QList<xcb_keycode_t> unused;
    QList<xcb_keysym_t> bound;
    for (int i = 0; i < count; ++i) {
        bool empty = true;
        for (int j = 0; j < perCode; ++j) {
            // The table has one row of perCode symbols for each keycode; a keycode is free only if
            // its whole row is 0.
            const xcb_keysym_t sym = syms[i * perCode + j];
            empty = empty && sym == 0;
            if (sym)
                bound.append(sym);
        }
        if (empty)
            unused.append(xcb_keycode_t(first + i));
    }
    free(reply);
    for (const QChar c : text) {
        // X11 writes a Unicode character as 0x01000000 plus its code point: U+56E2 becomes
        // 0x010056E2.
        const xcb_keysym_t sym = 0x01000000u | c.unicode();
        // ASCII is taken to be on the keyboard already. Checking `bound` keeps a repeated
        // character, or one bound by an earlier call, from using up another keycode.
        if (c.unicode() < 128 || bound.contains(sym))
            continue;
        if (unused.isEmpty())
            return false;
        const xcb_keycode_t code = unused.takeLast();
        xcb_change_keyboard_mapping(connection_, 1, code, 1, &sym);
        bound.append(sym);
    }
    xcb_flush(connection_);
    // Clients take the new mapping from the MappingNotify it sends.
    QTest::qWait(300);
    return true;
}
