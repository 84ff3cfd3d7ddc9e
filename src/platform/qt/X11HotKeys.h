// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/HotKeys.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <cstdint>
#include <map>

class QSocketNotifier;
struct xcb_connection_t;

// Hot keys as passive key grabs on the root window, on an X connection of their own. Each combination is
// grabbed with and without Lock and NumLock. The keyboard freezes at a grabbed press until the handler
// answers: a taken press is consumed, a declined one is replayed to the focused window. Without a display
// nothing registers. A key that is never passed on is grabbed without freezing the keyboard.
class X11HotKeys final : public QObject, public HotKeys {
    Q_OBJECT
public:
    explicit X11HotKeys(QObject* parent = nullptr);
    ~X11HotKeys() override;

    std::shared_ptr<void> registerControlAlt(Key key, bool passOn, std::function<bool()> handler) override;

    // The evdev key codes of the keys' positions on a US keyboard.
    static uint8_t keycode(Key key);
    // `modifiers` with every combination of Lock and NumLock (Mod2).
    static QList<uint16_t> lockVariants(uint16_t modifiers);

private:
    void readEvents();
    void ungrab(uint8_t code, uint16_t modifiers);

    xcb_connection_t* connection_ = nullptr;
    uint32_t root_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    struct Handler {
        bool passOn = true;
        std::function<bool()> run;
    };
    std::map<uint8_t, Handler> handlers_;
    QSet<uint8_t> reported_;
};
