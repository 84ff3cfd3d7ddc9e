#include "activities/KeyboardPlay.h"

#include "app/cat/DeskCat.h"
#include "app/page/PetPage.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"

#include <QPointer>

KeyboardPlay::KeyboardPlay(Desk desk, QObject* parent)
    : QObject(parent), desk(std::move(desk)), keys(this->desk.input, this->desk.secure)
{
    connect(&this->desk.cat->page(), &PetPage::failed, this, &KeyboardPlay::refreshKeyboardMonitor);
}

void KeyboardPlay::readSwitch(Preferences* defaults)
{
    followKeyboard = defaults->boolean(QStringLiteral("followKeyboard"));
}

void KeyboardPlay::installKeyCallback()
{
    keys.onKey = [self = QPointer<KeyboardPlay>(this)](const QString& key) {
        if (!self)
            return;
        KeyboardPlay& k = *self;
        PetPage& page = k.desk.cat->page();
        if (!k.followKeyboard || !k.keyboard || !page.isReady() || k.privacy || !k.desk.keysShown())
            return;
        page.send(QStringLiteral("key"), key);
        k.typingStats.record(k.desk.clock->uptime(), k.desk.defaults, k.desk.clock->now());
        if (k.following == DeskKeyFollowState::waitingForKey)
            k.updateKeyboardFollow(DeskKeyFollowState::following);
    };
}

void KeyboardPlay::checkKeyboardPrivacy(double at)
{
    if (updateKeyboardPrivacy(at) || (followKeyboard && at - lastKeyboardPermissionCheck >= 1.15))
        refreshKeyboardMonitor();
}

QString KeyboardPlay::typingReadout()
{
    return typingStats.readout(desk.clock->uptime(), desk.defaults, desk.clock->now());
}

void KeyboardPlay::updateTypingReadout(double at)
{
    lastTypingReadout = at;
    shownReadout = typingStats.readout(at, desk.defaults, desk.clock->now());
    emit typingReadoutChanged(shownReadout);
}

void KeyboardPlay::pollTypingReadout(double at)
{
    if (at - lastTypingReadout >= 1)
        updateTypingReadout(at);
}
