#pragma once

#include <functional>
#include <memory>

// System-wide key combinations, by key position. A registration lives as long as its handle.
class HotKeys {
public:
    // The keys by their position on a US keyboard.
    enum class Key { r, j };

    virtual ~HotKeys() = default;
    // Control+Alt+`key`; the handler answers whether it took the press, a press it declines goes on to the
    // focused application. Null when the combination cannot be had (another client holds it).
    virtual std::shared_ptr<void> registerControlAlt(Key key, std::function<bool()> handler) = 0;
};
