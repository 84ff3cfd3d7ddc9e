// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

// Typed reading of page message fields: a field of the wrong type counts as
// missing. An Int takes only an integral number.
namespace BridgeFields {

inline std::optional<QString> string(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

inline std::optional<double> number(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

inline std::optional<double> finite(const QJsonObject& o, const QString& key)
{
    const auto v = number(o, key);
    return v && std::isfinite(*v) ? v : std::nullopt;
}

inline std::optional<int> integer(const QJsonObject& o, const QString& key)
{
    const auto v = number(o, key);
    if (!v || !std::isfinite(*v) || std::floor(*v) != *v || std::abs(*v) > 2147483647.0)
        return std::nullopt;
    return int(*v);
}

inline std::optional<bool> boolean(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

// How far a page's shapes may reach: this many times the larger side of the panel (or screen) they are
// given in. A number beyond that is no shape the page could draw.
constexpr double shapeReach = 4;

// Whether every number is within `shapeReach` times the larger side of `size`, in magnitude.
inline bool plausible(std::initializer_list<double> numbers, Size size)
{
    const double limit = shapeReach * std::max(size.width, size.height);
    for (const double n : numbers) {
        if (!(std::abs(n) <= limit))
            return false;
    }
    return true;
}

// A list of number lists, kept as sent ([x, y, width, height] each), in a panel of `panel`: missing when
// a number is not plausible there.
inline std::optional<QList<QList<double>>> rectangles(const QJsonObject& o, const QString& key, Size panel)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return std::nullopt;
    QList<QList<double>> list;
    for (const QJsonValue& item : v.toArray()) {
        if (!item.isArray())
            return std::nullopt;
        QList<double> numbers;
        for (const QJsonValue& n : item.toArray()) {
            if (!n.isDouble() || !plausible({n.toDouble()}, panel))
                return std::nullopt;
            numbers.append(n.toDouble());
        }
        list.append(numbers);
    }
    return list;
}

// Exactly four finite numbers with a positive width and height.
inline std::optional<Rect> rect(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 4)
        return std::nullopt;
    double n[4];
    for (int i = 0; i < 4; ++i) {
        if (!a[i].isDouble() || !std::isfinite(a[i].toDouble()))
            return std::nullopt;
        n[i] = a[i].toDouble();
    }
    if (!(n[2] > 0) || !(n[3] > 0))
        return std::nullopt;
    return Rect(n[0], n[1], n[2], n[3]);
}

} // namespace BridgeFields
