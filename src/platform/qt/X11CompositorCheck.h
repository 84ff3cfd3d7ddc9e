// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWindow;

namespace X11CompositorCheck {

// Whether a compositing manager runs on the window's screen, so that an ARGB
// visual makes the window translucent. False without an X11 connection.
bool active(QWindow* window);

} // namespace X11CompositorCheck
