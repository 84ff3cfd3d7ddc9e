#pragma once

#include "platform/WindowList.h"

#include <QAbstractNativeEventFilter>
#include <QSet>

#include <cstdint>

// The window list from the window manager's EWMH properties: `_NET_CLIENT_LIST_STACKING` reversed, each
// client's process, opacity, frame, desktop, state and type. Our own process's windows are left out and
// titles are never read. Without an EWMH window manager the list cannot be read.
// Watched, it follows the window manager's property changes on the root (the client list, the active
// window, the current desktop) and on each listed client (state, desktop, type, opacity, frame) with the
// clients' own structure events (moves, resizes, maps, unmaps), instead of being asked each second.
class QTimer;

class X11WindowList final : public WindowList, private QAbstractNativeEventFilter {
public:
    ~X11WindowList() override;
    std::optional<QList<WindowInfo>> onScreenWindows() const override;
    bool watch(std::function<void()> changed) override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    std::function<void()> changed_;
    QTimer* timer_ = nullptr;
    uint32_t root_ = 0;
    QSet<uint32_t> rootAtoms_;
    QSet<uint32_t> clientAtoms_;
    // The clients whose events this connection takes; added as the list names them.
    mutable QSet<uint32_t> clients_;
};
