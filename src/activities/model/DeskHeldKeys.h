// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <bitset>
#include <optional>

// The keys held down on the keyboard, kept from raw presses and releases (evdev key codes: the X key code
// minus 8), which carry neither modifier state nor a reliable repeat mark. A press is reported by name when
// it is no repeat, no Control, Alt, AltGr or Super is held and the code has a name.
class DeskHeldKeys {
public:
    // The keys down when watching starts, as the server lists them.
    void seed(const QList<int>& codes);
    // A press; the key's name when it is to be reported.
    std::optional<QString> press(int code);
    // A release; one without a press is ignored.
    void release(int code);
    void clear() { held.reset(); }
    bool isHeld(int code) const { return inRange(code) && held.test(std::size_t(code)); }

    // Key names in the web page's keyboard vocabulary by evdev code.
    static const QHash<int, QString>& keyNames();
    // Control, Alt (AltGr too) and Super, left and right.
    static bool isShortcutModifier(int code);

private:
    static constexpr int kCodes = 256;
    static bool inRange(int code) { return code >= 0 && code < kCodes; }
    bool shortcutModifierHeld() const;

    std::bitset<kCodes> held;
};
