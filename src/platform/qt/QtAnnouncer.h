// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Announcer.h"

// Announces through a hidden status item of the window: its text changes and an accessible Alert event
// is posted for it (Qt has no announcement request of its own).
class QtAnnouncer final : public Announcer {
public:
    void announce(const QString& text, QObject* window) override;
};
