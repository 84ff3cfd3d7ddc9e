// The status item (built by StatusMenu) and the cats' context menus.
#include "app/bindings/Menus.h"

#include "activities/KeyboardPlay.h"
#include "app/bindings/Bindings.h"
#include "app/bindings/StatusMenu.h"
#include "center/DeskControlWindow.h"
#include "ui/PetContextMenu.h"

#include <QTimer>

#include <utility>

namespace {

// After the page says it is ready, its first frame is still on its way.
constexpr int kPrepareDelayMilliseconds = 500;

} // namespace

Menus::Menus(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk))
{
    if (!this->desk.activities.keyboard)
        return;
    KeyboardPlay* keyboard = this->desk.activities.keyboard;
    connect(keyboard, &KeyboardPlay::typingReadoutChanged, this, &Menus::showTypingReadout);
    connect(keyboard, &KeyboardPlay::keyboardChanged, this, &Menus::showKeyboard);
    connect(keyboard, &KeyboardPlay::keyboardFollowChanged, this, &Menus::showKeyboard);
}

// The keyboard submenu, the control center's mirrors and an open context menu.
void Menus::showKeyboard()
{
    if (status)
        status->refresh();
    if (desk.bindings) {
        desk.bindings->controlWindow().keyboard = desk.activities.keyboard->activeKeyboard();
        desk.bindings->controlWindow().keyboardFollowing = desk.activities.keyboard->keyboardFollowState();
    }
    refreshContextMenu();
}

// The keyboard submenu's readout line, the control center's copy and an open context menu.
void Menus::showTypingReadout(const QString& text)
{
    if (status)
        status->refresh();
    if (desk.bindings && desk.bindings->controlWindow().typingStatus != text)
        desk.bindings->controlWindow().typingStatus = text;
    refreshContextMenu();
}

Menus::~Menus()
{
    PetContextMenu* open = contextMenu;
    contextMenu = nullptr;
    delete open;
    delete std::exchange(spareMenu, nullptr);
}

void Menus::createMenus()
{
    if (status)
        return;
    status = new StatusMenu(desk.status, this);
    connect(status, &StatusMenu::openChanged, this, &Menus::setStatusMenuOpen);
    status->createMenus();
    status->setPageToolTip(pageToolTip);
}

void Menus::rendererReady()
{
    // Once the cat is drawn and the event queue is quiet, the menus are made ready.
    if (status)
        QTimer::singleShot(kPrepareDelayMilliseconds, this, &Menus::prepareMenus);
}

void Menus::refreshStatusTitle()
{
    if (status)
        status->refreshStatusTitle();
}

void Menus::setStatusToolTip(const QString& text)
{
    pageToolTip = text;
    if (status)
        status->setPageToolTip(text);
}
