#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Pure rules of the planner.
namespace DeskPlanRules {

// The trimmed text as an http or https URL (scheme in any case) with a non-empty host, else none.
std::optional<QUrl> linkURL(const QString& text);

} // namespace DeskPlanRules
