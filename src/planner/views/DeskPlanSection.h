// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/DeskTheme.h"

#include <QString>

#include <array>
#include <optional>

// The planner page's sections, in the sidebar's order.
enum class DeskPlanSection { tasks, water, countdowns, memos };

namespace DeskPlanSections {

inline constexpr std::array<DeskPlanSection, 4> all{DeskPlanSection::tasks, DeskPlanSection::water,
                                                    DeskPlanSection::countdowns, DeskPlanSection::memos};

// The title, which is also the raw value.
QString title(DeskPlanSection section);
// Exactly one of the four titles; none for any other text.
std::optional<DeskPlanSection> fromRaw(const QString& raw);
QString symbol(DeskPlanSection section);
// The section's colour; the to-dos share the to-do notice's.
DeskTheme::Pair tint(DeskPlanSection section);

} // namespace DeskPlanSections
