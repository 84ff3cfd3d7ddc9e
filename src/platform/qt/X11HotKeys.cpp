// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/X11HotKeys.h"

#include "platform/Log.h"

#include <QPointer>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Mod1 and Mod2 carry Alt and Num Lock by X convention; the server's modifier map is not
// consulted.
constexpr uint16_t controlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
constexpr uint16_t numLock = XCB_MOD_MASK_2;

} // namespace

X11HotKeys::X11HotKeys(QObject* parent) : QObject(parent)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        // xcb_connect returns an object even on failure, so it still has to be released. Leaving
        // here keeps connection_ unset, and registerControlAlt then returns null.
        xcb_disconnect(c);
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem) {
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
    root_ = screens.data->root;
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11HotKeys::readEvents);
}

X11HotKeys::~X11HotKeys()
{
    if (connection_)
        xcb_disconnect(connection_);
}

// Fixed key codes, not looked up in the keymap, so a hot key stays on the same physical key under
// any layout.
uint8_t X11HotKeys::keycode(Key key)
{
    switch (key) {
    case Key::r:
        return 27;
    case Key::j:
        return 44;
    }
    return 0;
}

// A grab matches the modifier state exactly, so Caps Lock or Num Lock would defeat a single one.
// Control+Alt is 4 | 8 = 12, which gives 12, 14, 28 and 30.
QList<uint16_t> X11HotKeys::lockVariants(uint16_t modifiers)
{
    return {modifiers, uint16_t(modifiers | XCB_MOD_MASK_LOCK), uint16_t(modifiers | numLock),
            uint16_t(modifiers | XCB_MOD_MASK_LOCK | numLock)};
}

// The registration lasts as long as the returned token. Null means no display, a key already
// registered here, or a combination held by another client.
std::shared_ptr<void> X11HotKeys::registerControlAlt(Key key, bool passOn, std::function<bool()> handler)
{
    const uint8_t code = keycode(key);
    if (!connection_ || handlers_.count(code))
        return nullptr;
    const QList<uint16_t> variants = lockVariants(controlAlt);
    QList<xcb_void_cookie_t> cookies;
    // With passOn the keyboard freezes at the press until readEvents answers, which leaves time to
    // decide who gets the key.
    for (uint16_t modifiers : variants)
        cookies.append(xcb_grab_key_checked(connection_, 0, root_, modifiers, code, XCB_GRAB_MODE_ASYNC,
                                            passOn ? XCB_GRAB_MODE_SYNC : XCB_GRAB_MODE_ASYNC));
    bool held = false;
    // No early exit: each cookie is checked so that its error is collected and freed.
    for (const xcb_void_cookie_t& cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            held = true;
            std::free(error);
        }
    }
    if (held) {
        // Another client holds the combination: leave it out for this run.
        for (uint16_t modifiers : variants)
            ungrab(code, modifiers);
        xcb_flush(connection_);
        if (!reported_.contains(code)) {
            reported_.insert(code);
            qCWarning(lcPlatform) << "hot key Control+Alt with key code" << code
                                  << "is held by another client";
        }
        return nullptr;
    }
    // Checking the cookies can move key presses from the socket into xcb's own queue, where the
    // notifier no longer sees them.
    handlers_[code] = {passOn, std::move(handler)};
    // Replies may have queued events already.
    QMetaObject::invokeMethod(this, &X11HotKeys::readEvents, Qt::QueuedConnection);
    // The token may outlive this object.
    const QPointer<X11HotKeys> self(this);
    return std::shared_ptr<void>(new uint8_t(code), [self, code, variants](void* token) {
        delete static_cast<uint8_t*>(token);
        if (!self || !self->connection_)
            return;
        self->handlers_.erase(code);
        for (uint16_t modifiers : variants)
            self->ungrab(code, modifiers);
        xcb_flush(self->connection_);
    });
}

void X11HotKeys::ungrab(uint8_t code, uint16_t modifiers)
{
    xcb_ungrab_key(connection_, code, root_, modifiers);
}

void X11HotKeys::readEvents()
{
    if (!connection_)
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
            // A press without a handler counts as passed on, so one that arrives after its token
            // is gone is still replayed and the keyboard thaws.
            const auto found = handlers_.find(press->detail);
            // Copied: the handler may drop its own registration.
            const Handler handler = found != handlers_.end() ? found->second : Handler{true, nullptr};
            const bool taken = handler.run && handler.run();
            // A key passed on keeps the keyboard frozen until this answer, whatever the handler did.
            if (handler.passOn) {
                // Async swallows the press; replay sends it on to the client that would have had
                // it without the grab.
                xcb_allow_events(connection_, taken ? XCB_ALLOW_ASYNC_KEYBOARD : XCB_ALLOW_REPLAY_KEYBOARD,
                                 press->time);
                xcb_flush(connection_);
            }
        }
        std::free(event);
    }
}
