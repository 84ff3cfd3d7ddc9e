// SPDX-License-Identifier: GPL-3.0-or-later
// The status item (built by StatusMenu) and the cats' context menus.
#include "app/commands/Menus.h"

#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "app/commands/CenterBindings.h"
#include "app/commands/StatusMenu.h"
#include "app/loop/DesktopLoop.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/Visibility.h"
#include "center/DeskControlWindow.h"
#include "pet/DeskMoments.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "planner/PlannerHooks.h"
#include "society/CatRoster.h"
#include "ui/PetContextMenu.h"
#include "updates/DeskDistribution.h"

#include <QTimer>

#include <utility>

namespace {

// After the page says it is ready, its first frame is still on its way.
constexpr int kPrepareDelayMilliseconds = 500;

} // namespace

Menus::Menus(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk))
{
    // The areas made before the menus tell them what changed.
    KeyboardPlay* keyboard = this->desk.activities.keyboard;
    connect(keyboard, &KeyboardPlay::typingReadoutChanged, this, &Menus::showTypingReadout);
    connect(keyboard, &KeyboardPlay::keyboardChanged, this, &Menus::showKeyboard);
    connect(keyboard, &KeyboardPlay::keyboardFollowChanged, this, &Menus::showKeyboard);
    MainCat* cat = this->desk.main.mainCat;
    PlannerHooks* planner = this->desk.planner;
    CenterBindings* bindings = this->desk.centerBindings;
    Visibility* visibility = this->desk.main.visibility;
    connect(cat, &MainCat::menuStateChanged, this, &Menus::refreshContextMenu);
    connect(planner, &PlannerHooks::menuStateChanged, this, &Menus::refreshContextMenu);
    connect(planner, &PlannerHooks::statusTextChanged, this, &Menus::refreshStatusTitle);
    connect(bindings, &CenterBindings::menuStateChanged, this, &Menus::refreshContextMenu);
    connect(visibility, &Visibility::hiddenChanged, this, &Menus::refreshContextMenu);
    connect(visibility, &Visibility::leftScreen, this, &Menus::dismissContextMenu);
    connect(bindings, &CenterBindings::controlCenterOpening, this, &Menus::dismissContextMenu);
    // The settings' login switch shows what the status item's entry says.
    connect(bindings, &CenterBindings::controlCenterOpening, this, [this] {
        if (status)
            this->desk.centerBindings->setLoginRegistered(status->loginRegistered());
    });
    if (const DeskMoments* moments = this->desk.services.moments) {
        connect(moments, &DeskMoments::displaysChanged, this, &Menus::dismissContextMenu);
        connect(moments, &DeskMoments::quitting, this, &Menus::dismissContextMenu);
        connect(moments, &DeskMoments::rendererReady, this, &Menus::rendererReady);
    }
    connect(bindings, &CenterBindings::petCommand, this, &Menus::perform);
    // An open context menu keeps clear of the cats; opening study closes it.
    connect(this->desk.loop, &DesktopLoop::groundUpdated, this, &Menus::keepContextMenuClear);
    connect(this->desk.activities.study, &StudyMode::opening, this, &Menus::dismissContextMenu);
    connect(cat, &MainCat::contextMenuRequested, this, &Menus::showContextMenu);
    connect(cat, &MainCat::waterAnswered, this,
            [this](bool drank) { perform(PetCommand::AnswerWater{drank}, {}); });
    connect(this->desk.society.roster, &CatRoster::contextMenuRequested, this, &Menus::showContextMenu);
    // The status item says whether the main cat's page failed.
    PetPage& page = this->desk.main.cat->page();
    connect(&page, &PetPage::loading, this, [this] { setStatusToolTip(QStringLiteral("Mewlin")); });
    connect(&page, &PetPage::failed, this,
            [this] { setStatusToolTip(QStringLiteral("Mewlin 无法载入桌宠。请从菜单重新载入。")); });
}

// The keyboard submenu, the control center's mirrors and an open context menu.
void Menus::showKeyboard()
{
    if (status)
        status->refresh();
    desk.centerBindings->controlWindow().keyboard = desk.activities.keyboard->activeKeyboard();
    desk.centerBindings->controlWindow().keyboardFollowing = desk.activities.keyboard->keyboardFollowState();
    refreshContextMenu();
}

// The keyboard submenu's readout line, the control center's copy and an open context menu.
void Menus::showTypingReadout(const QString& text)
{
    if (status)
        status->refresh();
    if (desk.centerBindings->controlWindow().typingStatus != text)
        desk.centerBindings->controlWindow().typingStatus = text;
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
    status = new StatusMenu(desk, this);
    connect(status, &StatusMenu::openChanged, this, &Menus::setStatusMenuOpen);
    // The status item names no cat.
    connect(status, &StatusMenu::commanded, this,
            [this](const PetMenuCommand& command) { perform(command, {}); });
    status->createMenus();
    status->setPageToolTip(pageToolTip);
    desk.distribution->updateChanged = [this] { refreshStatusTitle(); };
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
