// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// A JSON array of numbers.
inline QJsonArray numberList(const QList<double>& numbers)
{
    QJsonArray a;
    for (double n : numbers)
        a.append(n);
    return a;
}

// A corner item page's "geometry" report: area (60, 28, 100, 120), the spots 10 points beside it, the
// ground line 28 points up, one part over the area and the lamp's switch area.
inline QJsonObject cornerItemGeometry(double scale = 1)
{
    return {{"type", "geometry"},
            {"area", numberList({60, 28, 100, 120})},
            {"left", numberList({50, 28})},
            {"right", numberList({170, 28})},
            {"rest", numberList({110, 28})},
            {"parts", QJsonArray{numberList({60, 28, 100, 120})}},
            {"scale", scale},
            {"switchArea", numberList({95, 100, 30, 30})}};
}
