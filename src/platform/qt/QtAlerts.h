// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Alerts.h"

// Alerts as message boxes.
class QtAlerts final : public Alerts {
public:
    int run(const AlertRequest& alert) override;
};
