#pragma once

#include "platform/WindowList.h"

// The window list from the window manager's EWMH properties: `_NET_CLIENT_LIST_STACKING` reversed, each
// client's process, opacity, frame, desktop, state and type. Our own process's windows are left out and
// titles are never read. Without an EWMH window manager the list cannot be read.
class X11WindowList final : public WindowList {
public:
    std::optional<QList<WindowInfo>> onScreenWindows() const override;
};
