// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/panel/DeskPetPanel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

DeskPetPanel::DeskPetPanel(const Size& size, QWidget* parent) : Panel(size, parent) {}

DeskPetPanel::~DeskPetPanel()
{
    if (watchingKeys)
        QCoreApplication::instance()->removeEventFilter(this);
}

void DeskPetPanel::setCloseStudy(std::function<void()> closeStudy)
{
    closeStudy_ = std::move(closeStudy);
    applyFocusFlag();
}

void DeskPetPanel::applyFocusFlag()
{
    setAcceptsFocus(canBecomeKey());
    // The window-close key reaches the page's view first, which keeps it from shortcuts: it is caught on
    // its way there while a study runs here.
    if (canBecomeKey() != watchingKeys) {
        watchingKeys = canBecomeKey();
        if (watchingKeys)
            QCoreApplication::instance()->installEventFilter(this);
        else
            QCoreApplication::instance()->removeEventFilter(this);
    }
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

bool DeskPetPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watchingKeys) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_W && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier &&
            widget && widget->window() == this) {
            performClose();
            return true;
        }
    }
    return Panel::eventFilter(watched, event);
}
