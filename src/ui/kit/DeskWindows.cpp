// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/DeskWindows.h"

#include <QWidget>

namespace DeskWindows {

// Brings a window back by clearing only the minimised bit, so a maximised one returns maximised;
// null is ignored.
void bringBack(QWidget* window)
{
    if (!window)
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace DeskWindows
