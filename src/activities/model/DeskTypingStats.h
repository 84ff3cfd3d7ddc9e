// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

class Preferences;

// Key presses counted for the typing readout: today's count in the preference store ("deskDailyKeystrokes":
// the start of the local day and the count) and the presses of the last minute in memory, on uptime.
struct DeskTypingStats {
    // The uptimes of the presses of the last minute, oldest first.
    QList<double> recent;

    // Counts one press at uptime `at`; `now` (wall clock, in the user's zone) names the day.
    void record(double at, Preferences* defaults, const QDateTime& now);
    // Prunes the window; "今日 N 键 · 近一分钟 M 键", numbers in the locale's format.
    QString readout(double at, const Preferences* defaults, const QDateTime& now,
                    const QLocale& locale = QLocale());
    // Drops the presses 60 s old or older.
    void prune(double at);
    // The count stored for the day starting at `day`; 0 for another day or another shape.
    static qint64 total(const QDateTime& day, const Preferences* defaults);
    // The start of `now`'s day in its own zone.
    static QDateTime startOfDay(const QDateTime& now);

    static constexpr double window = 60;
};
