// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskHeldKeys.h"

#include <algorithm>
#include <array>

namespace {

// Evdev codes of <linux/input-event-codes.h>.
enum : int {
    keyLeftCtrl = 29,
    keyLeftAlt = 56,
    keyRightCtrl = 97,
    keyRightAlt = 100, // AltGr
    keyLeftMeta = 125,
    keyRightMeta = 126,
};

// Each code here must stay below 256: shortcutModifierHeld() tests them without a range check, and
// std::bitset::test throws beyond its size.
constexpr std::array kShortcutModifiers{keyLeftCtrl, keyRightCtrl, keyLeftAlt,
                                        keyRightAlt, keyLeftMeta,  keyRightMeta};

// Only keys with a row here can be reported. Others, such as the shortcut modifiers, are still
// tracked as held, but press() returns none for them. The codes must be unique, since a later row
// would replace an earlier one.
QHash<int, QString> makeNames()
{
    const std::pair<int, const char*> table[] = {
        // letters
        {30, "KeyA"},
        {48, "KeyB"},
        {46, "KeyC"},
        {32, "KeyD"},
        {18, "KeyE"},
        {33, "KeyF"},
        {34, "KeyG"},
        {35, "KeyH"},
        {23, "KeyI"},
        {36, "KeyJ"},
        {37, "KeyK"},
        {38, "KeyL"},
        {50, "KeyM"},
        {49, "KeyN"},
        {24, "KeyO"},
        {25, "KeyP"},
        {16, "KeyQ"},
        {19, "KeyR"},
        {31, "KeyS"},
        {20, "KeyT"},
        {22, "KeyU"},
        {47, "KeyV"},
        {17, "KeyW"},
        {45, "KeyX"},
        {21, "KeyY"},
        {44, "KeyZ"},
        // digit row
        {2, "Digit1"},
        {3, "Digit2"},
        {4, "Digit3"},
        {5, "Digit4"},
        {6, "Digit5"},
        {7, "Digit6"},
        {8, "Digit7"},
        {9, "Digit8"},
        {10, "Digit9"},
        {11, "Digit0"},
        {12, "Minus"},
        {13, "Equal"},
        // punctuation
        {26, "BracketLeft"},
        {27, "BracketRight"},
        {39, "Semicolon"},
        {40, "Quote"},
        {41, "Backquote"},
        {43, "Backslash"},
        {51, "Comma"},
        {52, "Period"},
        {53, "Slash"},
        // editing and control
        {28, "Enter"},
        {15, "Tab"},
        {57, "Space"},
        {14, "Backspace"},
        {1, "Escape"},
        {102, "Home"},
        {111, "Delete"},
        {107, "End"},
        {109, "PageDown"},
        {105, "ArrowLeft"},
        {106, "ArrowRight"},
        {108, "ArrowDown"},
        {103, "ArrowUp"},
        // function keys
        {59, "F1"},
        {60, "F2"},
        {61, "F3"},
        {62, "F4"},
        {63, "F5"},
        {64, "F6"},
        {65, "F7"},
        {66, "F8"},
        {67, "F9"},
        {68, "F10"},
        {87, "F11"},
        {88, "F12"},
        // keypad
        {82, "Numpad0"},
        {79, "Numpad1"},
        {80, "Numpad2"},
        {81, "Numpad3"},
        {75, "Numpad4"},
        {76, "Numpad5"},
        {77, "Numpad6"},
        {71, "Numpad7"},
        {72, "Numpad8"},
        {73, "Numpad9"},
        {83, "NumpadDecimal"},
        {55, "NumpadMultiply"},
        {78, "NumpadAdd"},
        {69, "NumLock"},
        {98, "NumpadDivide"},
        {96, "NumpadEnter"},
        {74, "NumpadSubtract"},
        {117, "NumpadEqual"},
    };
    QHash<int, QString> names;
    names.reserve(int(std::size(table)));
    for (const auto& [code, name] : table)
        names.insert(code, QString::fromLatin1(name));
    return names;
}

} // namespace

const QHash<int, QString>& DeskHeldKeys::keyNames()
{
    // Built on the first call and kept for the life of the program, so the reference and the
    // iterators press() takes from it stay valid.
    static const QHash<int, QString> names = makeNames();
    return names;
}

bool DeskHeldKeys::isShortcutModifier(int code)
{
    return std::find(kShortcutModifiers.begin(), kShortcutModifiers.end(), code) != kShortcutModifiers.end();
}

bool DeskHeldKeys::shortcutModifierHeld() const
{
    for (int code : kShortcutModifiers)
        if (held.test(std::size_t(code)))
            return true;
    return false;
}

void DeskHeldKeys::seed(const QList<int>& codes)
{
    // Old state is dropped first. A seeded key counts as held, so its next press is taken for a
    // repeat and is not reported until the key has been released. Codes out of range are skipped,
    // and duplicates change nothing.
    held.reset();
    for (int code : codes)
        if (inRange(code))
            held.set(std::size_t(code));
}

std::optional<QString> DeskHeldKeys::press(int code)
{
    if (!inRange(code))
        return std::nullopt;
    // Read before the bit is set below; afterwards every press would look like a repeat.
    const bool repeat = held.test(std::size_t(code));
    // The key is marked even when it will not be reported. With Ctrl (29) down, a press of 46
    // gives none; if Ctrl goes up while 46 stays down, further presses of 46 are still repeats.
    // Only after release(46) does the next press give "KeyC".
    held.set(std::size_t(code));
    if (repeat || shortcutModifierHeld())
        return std::nullopt;
    const auto name = keyNames().constFind(code);
    // A key without a name stays marked as held, so isHeld() still answers for it.
    if (name == keyNames().constEnd())
        return std::nullopt;
    return *name;
}

void DeskHeldKeys::release(int code)
{
    // Clearing a bit that is not set changes nothing, so a release without a press does no harm.
    // The range check is needed because std::bitset::reset throws for a position beyond its size.
    if (inRange(code))
        held.reset(std::size_t(code));
}
