// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// A leader's walk as its page reports it in "walkStarted".
struct DeskWalkPlan {
    double left = 0;  // distance to the left, points, >= 0
    double right = 0; // distance to the right, points, >= 0
    double yaw = 0;   // the leader's heading
    double unit = 1;  // the leader's size unit in points, > 0
    bool reduced = false;

    // "left", "right", "yaw" and "unit" must be finite numbers with left, right >= 0 and unit > 0;
    // "reduced" reads as false unless it is a Boolean.
    static std::optional<DeskWalkPlan> fromBody(const QJsonValue& body);
    // The base of a follower's "follow" message; the heading is "leaderYaw".
    QJsonObject payload() const;

    bool operator==(const DeskWalkPlan&) const = default;
};
