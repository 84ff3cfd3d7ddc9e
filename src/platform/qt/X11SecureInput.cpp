// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/X11SecureInput.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/qt/AtspiPasswordFocus.h"
#include "platform/qt/Logind.h"
#include "platform/qt/X11Connection.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QWindow>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

// Feeds six independent flags into one answer; each later change goes through set(), which signals
// only when the combined answer flips. The X part works on a connection of its own: readEvents()
// empties the queue, and when the focus moved, followFocus() shifts the event selection to the new
// window and checks its class. The D-Bus part first asks logind for the session's path, then for
// its lock hint, and listens for changes of that hint and of the desktop's screen saver. A missing
// bus or display silences only the detectors that depend on it.
const QString kLockedHint = QStringLiteral("LockedHint");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");

constexpr qint64 kClassListLimit = 64 * 1024;
// Parents walked up from the focus window to find the client window's class.
constexpr int kClassDepth = 8;

// Costs a round trip. The atom is created if nobody has used the name yet (the 0 argument), so a
// property set later under that name still matches. A failed request gives XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return atom;
}

} // namespace

X11SecureInput::X11SecureInput(const QSet<QString>& promptClasses, QObject* parent)
    : SecureInput(parent), promptClasses_(promptClasses)
{
    // The D-Bus and accessibility detectors start before any X call, because the returns below
    // would otherwise skip them on a session without a display.
    watchLogind();
    watchDesktopSaver();
    connect(new AtspiPasswordFocus(this), &AtspiPasswordFocus::passwordFocusedChanged, this,
            [this](bool on) { set(passwordField_, on); });

    const QByteArray display = X11Connection::displayName();
    if (display.isEmpty())
        return;
    connection_ = xcb_connect(display.constData(), nullptr);
    // xcb_connect() returns an object even when it fails, and that object has to be released with
    // xcb_disconnect() too. The null pointer afterwards is what readEvents() and the destructor
    // test.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    if (!screen)
        return;
    root_ = screen->root;
    activeWindowAtom_ = internAtom(connection_, "_NET_ACTIVE_WINDOW");
    // Focus events on the root cover the time when no client window has the focus; property events
    // tell of _NET_ACTIVE_WINDOW.
    const uint32_t rootMask = XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootMask);

    const xcb_query_extension_reply_t* saver = xcb_get_extension_data(connection_, &xcb_screensaver_id);
    if (saver && saver->present) {
        // The server hands out each extension's first event number at run time. Without the
        // extension saverNotify_ stays 0, which readQueued() takes as "no such event".
        saverNotify_ = saver->first_event + XCB_SCREENSAVER_NOTIFY;
        // Selecting comes before querying: a change after the answer then arrives as an event, and
        // none falls in between.
        xcb_screensaver_select_input(connection_, root_, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
        xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
            connection_, xcb_screensaver_query_info(connection_, root_), nullptr);
        xSaverOn_ = info && info->state == XCB_SCREENSAVER_STATE_ON;
        free(info);
    }
    // Needs root_ and connection_, and sets focus_ and promptFocused_ for the window that has the
    // focus at the start.
    followFocus();

    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11SecureInput::readEvents);
    // Replies above may have queued events.
    QMetaObject::invokeMethod(this, &X11SecureInput::readEvents, Qt::QueuedConnection);
}

X11SecureInput::~X11SecureInput()
{
    // The notifier goes before the connection, whose disconnect closes the descriptor it watches.
    delete notifier_;
    if (connection_)
        xcb_disconnect(connection_);
}

// The one place where a flag's change becomes a signal. With the session locked, a keyboard grab
// sets grabbed_ but the answer stays true and nothing is emitted; the signal comes when the last
// true flag falls or the first one rises.
void X11SecureInput::set(bool& flag, bool value)
{
    const bool was = secureInputEnabled();
    flag = value;
    if (secureInputEnabled() != was)
        emit secureInputChanged(!was);
}

// --- the prompt list ----------------------------------------------------------------------------------

QSet<QString> X11SecureInput::readPromptClasses(const QString& path)
{
    const std::optional<QByteArray> bytes = Files::readBounded(path, kClassListLimit);
    // An unreadable list gives an empty set, which switches off only the check by window class.
    if (!bytes) {
        qCWarning(lcPlatform, "The list of password prompts %s cannot be read", qUtf8Printable(path));
        return {};
    }
    return parsePromptClasses(*bytes, path);
}

// A document that is no array yields nothing, while a bad entry costs only itself: ["Pinentry",
// "", 3] gives the set {"pinentry"} and two log lines, for entries 1 and 2.
QSet<QString> X11SecureInput::parsePromptClasses(const QByteArray& json, const QString& source)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        qCWarning(lcPlatform, "The list of password prompts %s is no JSON array of names",
                  qUtf8Printable(source));
        return {};
    }
    QSet<QString> classes;
    const QJsonArray entries = document.array();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString name = entries.at(i).toString();
        if (!entries.at(i).isString() || name.isEmpty()) {
            qCWarning(lcPlatform, "The list of password prompts %s: entry %lld is no name, left out",
                      qUtf8Printable(source), qlonglong(i));
            continue;
        }
        // Folded here and again on lookup in promptWindow(), so both sides must keep the same
        // folding for the comparison to ignore case.
        classes.insert(name.toCaseFolded());
    }
    return classes;
}

// --- X: grabs, the focused window's class and the screen saver ----------------------------------------

void X11SecureInput::readEvents()
{
    if (!connection_)
        return;
    // Following the focus takes round trips, which may queue more events where the socket no longer shows
    // them: read on until none is left.
    bool focusMoved = true;
    while (focusMoved) {
        focusMoved = false;
        readQueued(focusMoved);
        // Tested before followFocus(), which needs a live connection. The socket of a broken
        // connection stays readable, so an enabled notifier would fire without end.
        if (xcb_connection_has_error(connection_)) {
            qCWarning(lcPlatform, "Lost the X connection that watches for password prompts");
            notifier_->setEnabled(false);
            return;
        }
        if (focusMoved)
            followFocus();
    }
}

// Handles what is queued without waiting for more. It only ever raises `focusMoved`, so several
// focus changes in one batch lead to a single followFocus() by the caller.
void X11SecureInput::readQueued(bool& focusMoved)
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // Drops the bit that marks events sent by another client with SendEvent.
        const quint8 type = event->response_type & ~0x80;
        if (type == XCB_FOCUS_IN || type == XCB_FOCUS_OUT) {
            // Focus-in and focus-out share their layout.
            const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            // The mode tells a real move of the focus from one caused by a keyboard grab. For a
            // grab the server sends the focused window a focus-out with mode Grab, and Ungrab at
            // its end, though the focus itself has not moved.
            switch (focus->mode) {
            case XCB_NOTIFY_MODE_GRAB:
                // The keyboard went to a grab; one of our own popups is no stranger.
                if (!ownPopupShown())
                    set(grabbed_, true);
                break;
            case XCB_NOTIFY_MODE_UNGRAB:
                set(grabbed_, false);
                break;
            // An ordinary focus change happens outside a grab, so it also clears a grab whose end
            // was not heard, for instance because the followed window was closed.
            case XCB_NOTIFY_MODE_NORMAL:
                set(grabbed_, false);
                focusMoved = true;
                break;
            default: // moved while grabbed: follow it to hear the ungrab
                focusMoved = true;
                break;
            }
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            // Or-ed in, so that an unrelated property change does not wipe out a focus move seen
            // earlier in the batch.
            focusMoved |= property->window == root_ && property->atom == activeWindowAtom_;
        } else if (saverNotify_ && type == saverNotify_) {
            const auto* notify = reinterpret_cast<const xcb_screensaver_notify_event_t*>(event);
            if (notify->state == XCB_SCREENSAVER_STATE_ON)
                set(xSaverOn_, true);
            else if (notify->state == XCB_SCREENSAVER_STATE_OFF)
                set(xSaverOn_, false);
        }
        // Each event from xcb is allocated with malloc and belongs to the caller.
        free(event);
    }
}

// Qt grabs the keyboard for its popups, and that grab looks the same in the focus events as a
// stranger's. Hidden popup windows do not count, as they hold no grab.
bool X11SecureInput::ownPopupShown() const
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const QWindow* w) { return w->isVisible() && w->type() == Qt::Popup; });
}

// Follows the focus events of the window that has the focus now, and reads its class.
void X11SecureInput::followFocus()
{
    // Asks the server rather than trusting the event, since the focus may have moved again by the
    // time the event is read.
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    free(reply);
    // None, PointerRoot and the root are followed on the root.
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == root_)
        focus = 0;
    // Event masks belong to each client separately, so clearing ours on the old window leaves its
    // owner's selection alone. Without the clearing, focus events of windows left behind would
    // still be taken for the current one's.
    if (focus != focus_) {
        const uint32_t none = 0;
        const uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
        // Either window may be gone by now; the error is dropped with the events.
        if (focus_)
            xcb_change_window_attributes(connection_, focus_, XCB_CW_EVENT_MASK, &none);
        if (focus)
            xcb_change_window_attributes(connection_, focus, XCB_CW_EVENT_MASK, &mask);
        focus_ = focus;
    }
    set(promptFocused_, focus_ && promptWindow(focus_));
    // With an empty prompt list no round trip follows the mask change, so it would sit in xcb's
    // buffer without this.
    xcb_flush(connection_);
}

// The window or its nearest ancestor with a class is a prompt.
bool X11SecureInput::promptWindow(quint32 window)
{
    // Spares the round trips when no class could match.
    if (promptClasses_.isEmpty())
        return false;
    // The focus may sit on an inner window without a class of its own, so the walk climbs parents.
    // It ends after eight windows, at the root, or at 0 when a window has vanished.
    for (int depth = 0; depth < kClassDepth && window && window != root_; ++depth) {
        // The length counts 4-byte units, so up to 1024 bytes are read. A window without the
        // property still answers, with type None.
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            nullptr);
        if (property && property->type == XCB_ATOM_STRING) {
            // Copies the bytes, so the reply can be freed before they are searched.
            // "pinentry\0Pinentry\0" splits into "pinentry", "Pinentry" and an empty tail, which
            // is skipped.
            const QByteArray value(static_cast<const char*>(xcb_get_property_value(property)),
                                   xcb_get_property_value_length(property));
            free(property);
            // Instance and class, each ending in NUL.
            for (const QByteArray& name : value.split('\0'))
                if (!name.isEmpty() && promptClasses_.contains(QString::fromLatin1(name).toCaseFolded()))
                    return true;
            // The nearest window with a class decides; ancestors above it are not asked.
            return false;
        }
        free(property);
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
        window = tree ? tree->parent : XCB_NONE;
        free(tree);
    }
    return false;
}

// --- D-Bus: the session's lock and the desktop's screen saver -----------------------------------------

void X11SecureInput::watchLogind()
{
    // Asked asynchronously, so a slow bus does not hold up construction. If the bus or the session
    // is missing, sessionLocked_ keeps its initial false.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    const QDBusMessage call = Logind::ourSessionCall();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (!reply.isValid())
            return;
        // Stored first because askLockedHint() addresses its call to it.
        sessionPath_ = reply.value().path();
        // Subscribed before the current value is asked for, so that a lock in between is not
        // missed.
        QDBusConnection::systemBus().connect(
            Logind::service, sessionPath_, Logind::properties, QStringLiteral("PropertiesChanged"), this,
            SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
        askLockedHint();
    });
}

void X11SecureInput::askLockedHint()
{
    QDBusMessage call = QDBusMessage::createMethodCall(Logind::service, sessionPath_, Logind::properties,
                                                       QStringLiteral("Get"))
                        << Logind::session << kLockedHint;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // An error leaves the flag as it was.
        if (reply.isValid())
            set(sessionLocked_, reply.value().variant().toBool());
    });
}

void X11SecureInput::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                              const QStringList& invalidated)
{
    // The signal serves all interfaces of the session object; only the session's own carries the
    // hint.
    if (interface != Logind::session)
        return;
    const auto locked = changed.constFind(kLockedHint);
    // The signal either brings the new value or merely names the property as invalidated; in the
    // second case the value has to be fetched.
    if (locked != changed.constEnd())
        set(sessionLocked_, locked->toBool());
    else if (invalidated.contains(kLockedHint))
        askLockedHint();
}

void X11SecureInput::watchDesktopSaver()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Desktops differ in which of the two paths they announce on. Both feed the same flag, and
    // hearing a change twice does no harm, as set() signals only a changed answer.
    for (const QString& path :
         {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")})
        bus.connect(kScreenSaver, path, kScreenSaver, QStringLiteral("ActiveChanged"), this,
                    SLOT(desktopSaverChanged(bool)));
}

void X11SecureInput::desktopSaverChanged(bool active)
{
    set(desktopSaverOn_, active);
}
