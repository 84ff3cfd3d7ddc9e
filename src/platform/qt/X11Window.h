#pragma once

class QWindow;

// EWMH hints of our panels on X11. Without an X11 connection nothing happens.
namespace X11Window {

// Keeps the window off the taskbar and the pager and on every desktop.
// Before the window is mapped the hints are written on the window; once
// mapped (`mapped` true) the window manager is asked through the root window.
void markDeskPanel(QWindow* window, bool mapped);

} // namespace X11Window
