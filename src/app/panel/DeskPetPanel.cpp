/*
 * Lets a study session take over closing: while a callback is stored, performClose and close
 * events run it and leave the panel open; without one, the panel closes as usual.
 */
#include "app/panel/DeskPetPanel.h"

#include <QCloseEvent>

DeskPetPanel::DeskPetPanel(const Size& size, QWidget* parent) : Panel(size, parent) {}

void DeskPetPanel::setCloseStudy(std::function<void()> closeStudy)
{
    closeStudy_ = std::move(closeStudy);
    applyFocusFlag();
}

void DeskPetPanel::applyFocusFlag()
{
    setAcceptsFocus(canBecomeKey());
}

void DeskPetPanel::performClose()
{
    if (!endStudy())
        close();
}

void DeskPetPanel::closeEvent(QCloseEvent* event)
{
    if (endStudy()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    Panel::closeEvent(event);
}

bool DeskPetPanel::endStudy()
{
    if (!closeStudy_)
        return false;
    // A copy: ending the study clears the stored one.
    const std::function<void()> end = closeStudy_;
    end();
    return true;
}
