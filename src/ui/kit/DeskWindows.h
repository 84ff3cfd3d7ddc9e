// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace DeskWindows {

// Brings a window that exists back in front with the keyboard: shown, no longer minimised (a raise or an
// activation request leaves an iconic window iconic), raised and activated.
void bringBack(QWidget* window);

} // namespace DeskWindows
