// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "updates/model/DeskUpdateRules.h"

#include <QUrl>

#include <functional>

// Sends the update query. Tests hand in their own.
class UpdateSession {
public:
    virtual ~UpdateSession() = default;
    // One GET of `url`. With `expensiveAllowed` false, nothing is sent while the network is metered (the
    // answer says the network was unavailable). `done` runs once, later, on the calling thread.
    virtual void get(const QUrl& url, bool expensiveAllowed,
                     std::function<void(const DeskUpdateAnswer&)> done) = 0;
};
