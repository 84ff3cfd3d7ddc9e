// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskKeyMonitor.h"
#include "activities/model/DeskKeyFollowState.h"
#include "activities/model/DeskKeyboardSkin.h"
#include "activities/model/DeskTypingStats.h"
#include "pet/DesktopServices.h"
#include "pet/cat/MainCatRoles.h"

#include <QObject>
#include <QVariant>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Preferences;
class SoundPlayer;

// The keyboard beside the main cat: following the keys, the skin, secure input, the typing readout and the
// key sounds.
class KeyboardPlay : public QObject {
    Q_OBJECT
public:
    // What the keyboard uses of the desktop.
    struct Desk {
        // The main cat: its page, coming to the keyboard and walking on after it, its panel sized to the
        // keyboard, and whether it is shown outside a study (the page may show keys).
        MainCatRoles main;
        // The defaults, the clock, the keys (`globalInput`, none seen without it), secure input (never on
        // without it) and the key clicks' players (`sounds`, silent without it).
        DesktopServices services;
        // The level key clicks play at (0…1): none during do-not-disturb or while muted.
        std::function<double()> volume;
        QString resources; // the folder of the key-click files
    };

    explicit KeyboardPlay(Desk desk, QObject* parent = nullptr);
    ~KeyboardPlay() override;

    // "followKeyboard".
    void readSwitch(Preferences* defaults);
    // The key monitor's callback.
    void installKeyCallback();
    void stop() { keys.stop(); }

    const std::optional<DeskKeyboardSkin>& activeKeyboard() const { return keyboard; }
    bool keyboardPrivacy() const { return privacy; }
    bool followsKeyboard() const { return followKeyboard; }
    DeskKeyFollowState keyboardFollowState() const { return following; }

    // The desktop loop's step: secure input and the monitor's state.
    void checkKeyboardPrivacy(double at);
    // Chooses the follow state and starts or stops the monitor.
    void refreshKeyboardMonitor();
    // Flips "followKeyboard".
    void toggleKeyboardFollowing();
    // Listening needs no permission here: asking only checks again while the keyboard is followed, and
    // there are no settings to open.
    void requestKeyboardPermission();
    void openKeyboardPermissions() {}
    void pickKeyboard(DeskKeyboardSkin skin);
    // A new page: a free cat gets the stored keyboard back unless one is out; else the monitor is refreshed.
    void pageStarted(bool catFree);
    void clearKeyboard();
    void playKeySound(const QString& name, double volume, double rate);
    void stopKeySounds();

    // Secure keyboard input is on: no key, sound, pen sample or pointer may leave the desk.
    bool secureInputEnabled() const { return keys.secureInputEnabled(); }
    // Key sounds may play: no privacy pause, no secure input.
    bool keySoundsAllowed() const { return !privacy && !secureInputEnabled(); }
    // The typing readout now.
    QString typingReadout();
    // The readout as last published.
    const QString& shownTypingReadout() const { return shownReadout; }
    // Recomputes the readout and publishes it (typingReadoutChanged).
    void updateTypingReadout(double at);
    // The desktop loop's step while the readout shows: at most once a second.
    void pollTypingReadout(double at);

signals:
    void typingReadoutChanged(const QString& text);
    // The keyboard was brought out or put away.
    void keyboardChanged();
    // keyboardFollowState() changed.
    void keyboardFollowChanged();

private:
    void updateKeyboardFollow(DeskKeyFollowState state);
    bool updateKeyboardPrivacy(double at);
    // The cat may show keys: shown, not studying, the page ready and a keyboard out.
    bool keysMayShow() const;

    Desk desk;
    DeskKeyMonitor keys;
    std::optional<DeskKeyboardSkin> keyboard;
    bool followKeyboard = false;
    DeskKeyFollowState following = DeskKeyFollowState::off;
    DeskTypingStats typingStats;
    double lastTypingReadout = 0;
    QString shownReadout;
    double lastKeyboardPermissionCheck = -INFINITY;
    double lastSecureInputAt = -INFINITY;
    bool privacy = false;
    std::map<QString, std::vector<std::unique_ptr<SoundPlayer>>> keyPlayers;
};
