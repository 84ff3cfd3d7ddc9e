// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/KeyboardPlay.h"

#include "pet/DeskMoments.h"
#include "pet/cat/CatPanelPlace.h"
#include "pet/cat/CatPlaymate.h"
#include "pet/cat/CatVisibility.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/SoundPlayback.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// Holds the raw value of the skin that is out. pickKeyboard writes it, and clearKeyboard removes
// it only when a keyboard was out, so the first page of a run still finds the skin stored by the
// last one.
const QString kSkinKey = QStringLiteral("deskKeyboardSkin");
const QString kFollowKey = QStringLiteral("followKeyboard");
// Secure input keeps the keys private this long after it was last seen.
constexpr double kPrivacyAfterglow = 0.2;
// The follow state is looked at again this often while following is on.
constexpr double kRefreshInterval = 1.15;
// Several players per file let quick repeats of one click overlap. A fourth click that comes while
// three are still sounding is dropped.
constexpr int kPlayersPerSound = 3;

} // namespace

// The parameter hides the member of the same name and is moved from, so everything after the move
// reads this->desk. The member desk is declared before keys and must stay so, because keys is
// built from it.
KeyboardPlay::KeyboardPlay(Desk desk, QObject* parent)
    : QObject(parent), desk(std::move(desk)),
      keys(this->desk.services.globalInput, this->desk.services.secureInput)
{
    PetPage& page = this->desk.main.cat->page();
    connect(&page, &PetPage::failed, this, &KeyboardPlay::refreshKeyboardMonitor);
    // A started page gets the stored keyboard back if the cat is free; a reloaded one clears it first.
    connect(&page, &PetPage::started, this,
            [this] { pageStarted(this->desk.main.playmate().isFree(CatHoldSets::keyboardReturns)); });
    connect(&page, &PetPage::loading, this, &KeyboardPlay::clearKeyboard);
    if (const DeskMoments* moments = this->desk.services.moments) {
        connect(moments, &DeskMoments::starting, this, [this] { readSwitch(this->desk.services.defaults); });
        connect(moments, &DeskMoments::quitting, this, &KeyboardPlay::stop);
    }
}

KeyboardPlay::~KeyboardPlay() = default;

void KeyboardPlay::readSwitch(Preferences* defaults)
{
    followKeyboard = defaults->boolean(kFollowKey);
}

// A pick ends in its own refresh of the monitor, so only the other branch asks for one.
void KeyboardPlay::pageStarted(bool catFree)
{
    const auto stored = desk.services.defaults->string(kSkinKey);
    const auto skin = stored ? fromRaw<DeskKeyboardSkin>(*stored) : std::nullopt;
    if (catFree && !keyboard && skin)
        pickKeyboard(*skin);
    else
        refreshKeyboardMonitor();
}

bool KeyboardPlay::keysMayShow() const
{
    return keyboard && desk.main.cat->page().isReady() && desk.main.visibility().showingOutsideStudy();
}

void KeyboardPlay::requestKeyboardPermission()
{
    if (followKeyboard)
        refreshKeyboardMonitor();
}

// The state is chosen by rank: the switch being off wins over privacy, and privacy over a keyboard
// that cannot show keys. Privacy is updated first so that the choice rests on the current value.
void KeyboardPlay::refreshKeyboardMonitor()
{
    const double now = desk.services.clock->uptime();
    lastKeyboardPermissionCheck = now;
    updateKeyboardPrivacy(now);
    // Listening needs no permission on this desktop, so the state never asks for one.
    DeskKeyFollowState state = DeskKeyFollowState::waitingForKeyboard;
    if (!followKeyboard)
        state = DeskKeyFollowState::off;
    else if (privacy)
        state = DeskKeyFollowState::pausedForSecureInput;
    else if (keysMayShow()) {
        // A running monitor keeps the state following once a key has been seen; coming from any
        // other state it waits for a key again. A failed start gives unavailable, and
        // checkKeyboardPrivacy leads back here for another try.
        if (keys.isRunning())
            state = following == DeskKeyFollowState::following ? DeskKeyFollowState::following
                                                               : DeskKeyFollowState::waitingForKey;
        else
            state = keys.start() ? DeskKeyFollowState::waitingForKey : DeskKeyFollowState::unavailable;
    }
    // Off, paused and waiting for a keyboard must not listen, so the monitor is stopped in these
    // three states.
    if (state != DeskKeyFollowState::waitingForKey && state != DeskKeyFollowState::following &&
        state != DeskKeyFollowState::unavailable)
        keys.stop();
    updateKeyboardFollow(state);
}

void KeyboardPlay::updateKeyboardFollow(DeskKeyFollowState state)
{
    if (state == following)
        return;
    following = state;
    emit keyboardFollowChanged();
}

// Returns true only when the pause begins or ends, and only then is the page told.
bool KeyboardPlay::updateKeyboardPrivacy(double at)
{
    if (keysMayShow() && keys.secureInputEnabled())
        lastSecureInputAt = at;
    else if (!keysMayShow())
        lastSecureInputAt = -INFINITY;
    // With secure input last seen at 10.0, the pause still holds at 10.1 and is over at 10.25. The
    // stamp of minus infinity makes the difference infinite, so the pause ends at once when keys
    // may not show.
    const bool now = at - lastSecureInputAt < kPrivacyAfterglow;
    if (now == privacy)
        return false;
    privacy = now;
    if (privacy)
        stopKeySounds();
    desk.main.cat->page().send(QStringLiteral("keyboardPrivacy"), privacy);
    return true;
}

void KeyboardPlay::toggleKeyboardFollowing()
{
    followKeyboard = !followKeyboard;
    desk.services.defaults->set(kFollowKey, followKeyboard);
    refreshKeyboardMonitor();
}

void KeyboardPlay::pickKeyboard(DeskKeyboardSkin skin)
{
    CatPlaymate& cat = desk.main.playmate();
    // When the cat must first arrive, this pick ends here and the callback runs it again from the
    // top with the same skin. The QPointer covers this object being destroyed before then.
    if (cat.waitForCornerArrival([self = QPointer<KeyboardPlay>(this), skin] {
            if (self)
                self->pickKeyboard(skin);
        }))
        return;
    cat.callOut();
    PetPage& page = desk.main.cat->page();
    if (!page.isReady())
        return;
    cat.comeToKeyboard();
    // Set before the refresh below, since keysMayShow needs a keyboard to be out.
    keyboard = skin;
    desk.services.defaults->set(kSkinKey, rawValue(skin));
    emit keyboardChanged();
    desk.main.panel().resizeOverlay(true);
    page.send(QStringLiteral("keyboard"), rawValue(skin));
    refreshKeyboardMonitor();
}

void KeyboardPlay::clearKeyboard()
{
    if (!keyboard)
        return;
    // Reset before the refresh, which then finds no keyboard to show keys on and stops the
    // monitor.
    keyboard.reset();
    emit keyboardChanged();
    stopKeySounds();
    desk.services.defaults->remove(kSkinKey);
    desk.main.cat->page().send(QStringLiteral("keyboard"), QJsonValue::Null);
    refreshKeyboardMonitor();
    desk.main.panel().resizeOverlay(true);
    desk.main.playmate().scheduleWalk(false);
}

void KeyboardPlay::playKeySound(const QString& name, double volume, double rate)
{
    const double level = desk.volume();
    if (level <= 0)
        return;
    auto pool = keyPlayers.find(name);
    if (pool == keyPlayers.end()) {
        const QString path = desk.resources + QStringLiteral("/orvo-") + name + QStringLiteral(".wav");
        // Nothing is cached on this path, so a later click looks for the file again.
        if (!desk.services.sounds || !QFileInfo(path).isFile())
            return;
        std::vector<std::unique_ptr<SoundPlayer>> players;
        for (int i = 0; i < kPlayersPerSound; ++i)
            if (auto player = desk.services.sounds->open(path))
                players.push_back(std::move(player));
        pool = keyPlayers.emplace(name, std::move(players)).first;
    }
    // The first idle player takes the click and the loop ends there. A volume of 0.5 at a desk
    // level of 0.4 plays at 0.2.
    for (const auto& player : pool->second) {
        if (player->isPlaying())
            continue;
        player->setVolume(float(volume * level));
        player->setRate(float(rate));
        player->rewind();
        player->play();
        return;
    }
}

void KeyboardPlay::stopKeySounds()
{
    for (const auto& [name, players] : keyPlayers)
        for (const auto& player : players)
            player->stop();
}

void KeyboardPlay::installKeyCallback()
{
    keys.onKey = [self = QPointer<KeyboardPlay>(this)](const QString& key) {
        if (!self)
            return;
        KeyboardPlay& k = *self;
        PetPage& page = k.desk.main.cat->page();
        // The monitor is only stopped at a refresh, so each key is tested again here. A key that
        // fails the test reaches neither the page nor the typing statistics.
        if (!k.followKeyboard || !k.keyboard || !page.isReady() || k.privacy ||
            !k.desk.main.visibility().showingOutsideStudy())
            return;
        page.send(QStringLiteral("key"), key);
        k.typingStats.record(k.desk.services.clock->uptime(), k.desk.services.defaults,
                             k.desk.services.clock->now());
        // Only the first key after waiting changes the state; later keys leave it alone.
        if (k.following == DeskKeyFollowState::waitingForKey)
            k.updateKeyboardFollow(DeskKeyFollowState::following);
    };
}

void KeyboardPlay::checkKeyboardPrivacy(double at)
{
    // A privacy change refreshes at once. Otherwise, with following on and the last refresh at
    // 20.0, a step at 21.0 does nothing and one at 21.2 refreshes. The refresh updates privacy a
    // second time, but finds no change and sends nothing twice.
    if (updateKeyboardPrivacy(at) || (followKeyboard && at - lastKeyboardPermissionCheck >= kRefreshInterval))
        refreshKeyboardMonitor();
}

// Computes the text without touching the published readout or its timer.
QString KeyboardPlay::typingReadout()
{
    return typingStats.readout(desk.services.clock->uptime(), desk.services.defaults,
                               desk.services.clock->now());
}

void KeyboardPlay::updateTypingReadout(double at)
{
    // Stamped here, so a direct call also puts off the next poll by a second.
    lastTypingReadout = at;
    shownReadout = typingStats.readout(at, desk.services.defaults, desk.services.clock->now());
    emit typingReadoutChanged(shownReadout);
}

void KeyboardPlay::pollTypingReadout(double at)
{
    if (at - lastTypingReadout >= 1)
        updateTypingReadout(at);
}
