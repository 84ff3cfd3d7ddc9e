// SPDX-License-Identifier: GPL-3.0-or-later
#include "society/model/DeskWalkPlan.h"

#include <cmath>

namespace {

// Reads a walk report out of JSON and writes it back as the base of a follow message. fromBody()
// takes each number through finiteNumber(), which turns a missing, non-numeric or non-finite value
// into none, so one bad field discards the whole plan. payload() writes the accepted fields back
// unchanged, with the heading under another key.
std::optional<double> finiteNumber(const QJsonObject& body, const char* key)
{
    const QJsonValue value = body.value(QLatin1String(key));
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

} // namespace

std::optional<DeskWalkPlan> DeskWalkPlan::fromBody(const QJsonValue& body)
{
    if (!body.isObject())
        return std::nullopt;
    const QJsonObject object = body.toObject();
    const auto left = finiteNumber(object, "left");
    const auto right = finiteNumber(object, "right");
    const auto yaw = finiteNumber(object, "yaw");
    const auto unit = finiteNumber(object, "unit");
    // The optionals are tested before they are dereferenced. A distance of 0 is accepted, a unit
    // of 0 is not.
    if (!left || !right || !yaw || !unit || *left < 0 || *right < 0 || *unit <= 0)
        return std::nullopt;
    const QJsonValue reduced = object.value(QLatin1String("reduced"));
    return DeskWalkPlan{*left, *right, *yaw, *unit, reduced.isBool() && reduced.toBool()};
}

QJsonObject DeskWalkPlan::payload() const
{
    return {{QStringLiteral("left"), left},
            {QStringLiteral("right"), right},
            {QStringLiteral("leaderYaw"), yaw},
            {QStringLiteral("unit"), unit},
            {QStringLiteral("reduced"), reduced}};
}
