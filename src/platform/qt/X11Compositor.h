// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Compositor.h"

#include <cstdint>

class QSocketNotifier;
struct xcb_connection_t;

// The compositing manager of the X screen: the owner of the _NET_WM_CM_S<screen>
// selection, followed through XFixes selection events on a connection of its
// own. Says in one log line when the desktop has none.
class X11Compositor : public Compositor {
    Q_OBJECT
public:
    // `display` as in DISPLAY; empty for the default one.
    explicit X11Compositor(const QByteArray& display = {}, QObject* parent = nullptr);
    ~X11Compositor() override;

    bool isActive() const override { return active_; }

private:
    void readEvents();
    void update(bool active);

    xcb_connection_t* connection_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    uint8_t selectionNotify_ = 0; // event code of XFixes selection notifications
    bool active_ = false;
};
