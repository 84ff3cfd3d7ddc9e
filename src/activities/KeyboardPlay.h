#pragma once

#include "activities/DeskKeyMonitor.h"
#include "activities/model/DeskKeyFollowState.h"
#include "activities/model/DeskKeyboardSkin.h"
#include "activities/model/DeskTypingStats.h"

#include <QObject>
#include <QVariant>

#include <cmath>
#include <functional>
#include <optional>

class Clock;
class DeskCat;
class GlobalInput;
class Preferences;
class SecureInput;

// The keyboard beside the main cat: following the keys, the skin, secure input, the typing readout and the
// key sounds. Not built yet beyond the key callback, secure input and the readout: no keyboard is ever out.
class KeyboardPlay : public QObject {
    Q_OBJECT
public:
    // What the keyboard uses of the desktop.
    struct Desk {
        DeskCat* cat = nullptr; // the main cat: its page
        Preferences* defaults = nullptr;
        const Clock* clock = nullptr;
        // The page may show keys: the cat is shown and not studying.
        std::function<bool()> keysShown;
        GlobalInput* input = nullptr;        // the keys; none are seen without it
        const SecureInput* secure = nullptr; // never secure without it
    };

    explicit KeyboardPlay(Desk desk, QObject* parent = nullptr);

    // "followKeyboard".
    void readSwitch(Preferences* defaults);
    // The key monitor's callback.
    void installKeyCallback();
    void stop() { keys.stop(); }

    const std::optional<DeskKeyboardSkin>& activeKeyboard() const { return keyboard; }
    bool keyboardPrivacy() const { return privacy; }
    bool followsKeyboard() const { return followKeyboard; }
    DeskKeyFollowState keyboardFollowState() const { return following; }

    // The desktop loop's step: secure input and the monitor's permission.
    void checkKeyboardPrivacy(double at);
    void refreshKeyboardMonitor() {}
    void toggleKeyboardFollowing() {}
    void openKeyboardPermissions() {}
    void pickKeyboard(DeskKeyboardSkin) {}
    void clearKeyboard() {}
    // Menu action; `representedObject` is the skin's raw value.
    void keyboardFromMenu(const QVariant& /*representedObject*/) {}
    void playKeySound(const QString& /*name*/, double /*volume*/, double /*rate*/) {}
    void stopKeySounds() {}

    // Secure keyboard input is on: no key, sound, pen sample or pointer may leave the desk.
    bool secureInputEnabled() const { return keys.secureInputEnabled(); }
    // The typing readout now.
    QString typingReadout();
    // The readout as last published.
    const QString& shownTypingReadout() const { return shownReadout; }
    // Recomputes the readout and publishes it (typingReadoutChanged).
    void updateTypingReadout(double at);
    // The desktop loop's step while the readout shows: at most once a second.
    void pollTypingReadout(double at);

    // Sets the keyboard that is out and the secure-input state; for test rigs (no keyboard comes out yet).
    void restore(std::optional<DeskKeyboardSkin> skin, bool secure)
    {
        keyboard = skin;
        privacy = secure;
    }

signals:
    void typingReadoutChanged(const QString& text);

private:
    void updateKeyboardFollow(DeskKeyFollowState) {}
    bool updateKeyboardPrivacy(double /*at*/) { return false; }

    Desk desk;
    DeskKeyMonitor keys;
    std::optional<DeskKeyboardSkin> keyboard;
    bool followKeyboard = false;
    DeskKeyFollowState following = DeskKeyFollowState::off;
    DeskTypingStats typingStats;
    double lastTypingReadout = 0;
    QString shownReadout;
    double lastKeyboardPermissionCheck = -INFINITY;
    bool privacy = false;
};
