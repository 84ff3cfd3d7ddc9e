// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// One due reminder handed to the planner controller for presentation.
struct DeskPlanNotice {
    enum class Kind { item, countdown, water };

    // The to-do's or countdown's id; a fresh one for a water notice.
    QUuid id;
    Kind kind = Kind::item;
    // The to-do's or countdown's title, or the water text.
    QString title;
    // The to-do's link; empty for countdowns, water and to-dos without one.
    QString link;
    // The instant that fell due.
    QDateTime time;
};
