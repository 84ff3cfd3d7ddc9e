// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"

// The reminder motions a cat can play; raw values equal the case names.
enum class DeskReminderMotion { takeNote, deliverNote, drink };

inline QString rawValue(DeskReminderMotion motion)
{
    switch (motion) {
    case DeskReminderMotion::takeNote:
        return QStringLiteral("takeNote");
    case DeskReminderMotion::deliverNote:
        return QStringLiteral("deliverNote");
    case DeskReminderMotion::drink:
        return QStringLiteral("drink");
    }
    return {};
}

// Seconds a motion is shown.
inline double presentationDuration(DeskReminderMotion motion)
{
    return motion == DeskReminderMotion::drink ? 4.45 : 2.25;
}

template <> inline QList<DeskReminderMotion> allCases<DeskReminderMotion>()
{
    return {DeskReminderMotion::takeNote, DeskReminderMotion::deliverNote, DeskReminderMotion::drink};
}
