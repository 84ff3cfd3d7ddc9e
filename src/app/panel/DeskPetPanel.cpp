#include "app/panel/DeskPetPanel.h"

#include <QCloseEvent>
#include <QWindow>

DeskPetPanel::DeskPetPanel(const Size& size, QWidget* parent) : Panel(size, parent) {}

void DeskPetPanel::setCloseStudy(std::function<void()> closeStudy)
{
    closeStudy_ = std::move(closeStudy);
    applyFocusFlag();
}

void DeskPetPanel::applyFocusFlag()
{
    // On the window itself, so it is not re-created.
    const bool refuse = !canBecomeKey();
    setAttribute(Qt::WA_X11DoNotAcceptFocus, refuse);
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowDoesNotAcceptFocus, refuse);
    else
        setWindowFlag(Qt::WindowDoesNotAcceptFocus, refuse);
}

void DeskPetPanel::performClose()
{
    if (!endStudy())
        close();
}

void DeskPetPanel::closeEvent(QCloseEvent* event)
{
    if (endStudy()) {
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
