// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The planner's number fields and countdown clocks.
namespace DeskPlanNumbers {

// A whole decimal number with an optional sign, after trimming and turning full-width characters into
// half-width ones; none for anything else or outside 64 bits. Zero and negatives pass: callers check the
// range.
std::optional<qint64> number(const QString& text);
// "m:ss" below an hour, "h:mm:ss" from an hour on; hours are not wrapped.
QString timeLabel(qint64 seconds);

} // namespace DeskPlanNumbers
