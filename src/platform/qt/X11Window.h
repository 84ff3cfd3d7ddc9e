// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

class QRegion;
class QWindow;

// EWMH hints of our panels on X11. Without an X11 connection nothing happens.
namespace X11Window {

// Keeps the window off the taskbar and the pager and on every desktop.
// Before the window is mapped the hints are written on the window; once
// mapped (`mapped` true) the window manager is asked through the root window.
void markDeskPanel(QWindow* window, bool mapped);

// Sets the window's input shape again, unchanged. A window manager that reads a
// client's input shape only when told of a change (openbox) otherwise leaves its
// frame taking the clicks the window lets through. For after the window is mapped.
void resendInputShape(QWindow* window);

// Sets the window's input shape to `region` (window pixels, y down); none restores the full window.
void setInputShape(QWindow* window, const std::optional<QRegion>& region);

// The window the window manager reports active (_NET_ACTIVE_WINDOW), 0 when none or unknown.
unsigned long activeWindow();

// Asks the window manager to activate `window` (an id from activeWindow()), when it still exists.
void activate(unsigned long window);

// Sends what Qt queued for the X server now.
void flush();

} // namespace X11Window
