// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowList.h"

#include <QSet>

#include <cstdint>

// The window list from the window manager's EWMH properties: `_NET_CLIENT_LIST_STACKING` reversed, each
// client's process, opacity, frame, desktop, state and type. Our own process's windows are left out and
// titles are never read. Without an EWMH window manager the list cannot be read.
// Watched, it follows the window manager's property changes on the root (the client list, the active
// window, the current desktop) and on each listed client (state, desktop, type, opacity, frame) with the
// clients' own structure events (moves, resizes, maps, unmaps), instead of being asked each second.
// Those events are selected on a connection of its own: an X client has one event mask per window, and
// selecting on Qt's connection would replace the mask Qt chose for our own windows (keys, exposures).
class QSocketNotifier;
class QTimer;
struct xcb_connection_t;

class X11WindowList final : public WindowList {
public:
    ~X11WindowList() override;
    std::optional<QList<WindowInfo>> onScreenWindows() const override;
    bool watch(std::function<void()> changed) override;

private:
    void readEvents() const;

    std::function<void()> changed_;
    QTimer* timer_ = nullptr;
    xcb_connection_t* watcher_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    uint32_t root_ = 0;
    QSet<uint32_t> rootAtoms_;
    QSet<uint32_t> clientAtoms_;
    // The clients whose events the watching connection takes; added as the list names them.
    mutable QSet<uint32_t> clients_;
};
