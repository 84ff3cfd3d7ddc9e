// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskPlanRules.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// A to-do typed with its time inside the text: the title without the time phrase, and the due date.
struct DeskQuickEntry {
    QString title;
    std::optional<QDateTime> due;

    bool operator==(const DeskQuickEntry&) const = default;
};

namespace DeskPlanRules {

// Finds the first time phrase (「明天下午3点」, 「9:05」, 「晚上9点半」) in the trimmed text. Without a
// usable phrase, or when nothing but the phrase was typed, the result is the trimmed text without a due date.
// Without a day word a time that is not after `now` moves to the next day.
DeskQuickEntry quickEntry(const QString& text, const QDateTime& now, const QTimeZone& zone = currentZone());

} // namespace DeskPlanRules
