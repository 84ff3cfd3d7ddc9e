// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"

#include <QList>
#include <QString>

// The idle delay before a cat falls asleep; the raw value is in seconds, 0 meaning never. It is stored
// under "idleSleepSeconds".
enum class DeskIdleSleep { thirtySeconds = 30, oneMinute = 60, threeMinutes = 180, off = 0 };
int rawValue(DeskIdleSleep delay);
// The case name ("thirtySeconds", …, "off").
QString name(DeskIdleSleep delay);
QString title(DeskIdleSleep delay);
template <> QList<DeskIdleSleep> allCases<DeskIdleSleep>();
