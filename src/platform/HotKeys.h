// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

// System-wide key combinations, by key position. A registration lives as long as its handle.
class HotKeys {
public:
    // The keys by their position on a US keyboard.
    enum class Key { r, j };

    virtual ~HotKeys() = default;
    // Control+Alt+`key`; the handler answers whether it took the press. With `passOn`, a press it declines
    // goes on to the focused application (the keyboard waits for the answer); without, every press is
    // taken. Null when the combination cannot be had (another client holds it).
    virtual std::shared_ptr<void> registerControlAlt(Key key, bool passOn, std::function<bool()> handler) = 0;
};
