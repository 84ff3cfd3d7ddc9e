// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/model/DeskHeldKeys.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class GlobalInput;
class SecureInput;

// The listen-only keyboard monitor: raw key presses anywhere on the display, filtered to presses that may
// be shared (no repeat, no shortcut, a named key, secure input off) and handed to `onKey` by name.
class DeskKeyMonitor : public QObject {
    Q_OBJECT
public:
    // Without `input` the monitor never runs; without `secure` input is never secure.
    explicit DeskKeyMonitor(GlobalInput* input, const SecureInput* secure, QObject* parent = nullptr);

    // The name of each key pressed while the monitor runs.
    std::function<void(const QString& key)> onKey;

    // Makes sure the monitor runs; true when it does.
    bool start();
    void stop();
    bool isRunning() const;

    // Secure keyboard input is on (no key may be reported).
    bool secureInputEnabled() const;

    static const QHash<int, QString>& keyNames() { return DeskHeldKeys::keyNames(); }

private:
    void key(int code, bool pressed);
    void seed();

    GlobalInput* input;
    const SecureInput* secure;
    std::shared_ptr<void> monitor;
    DeskHeldKeys held;
};
