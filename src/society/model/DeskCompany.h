// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class Random;

// The style of a stage of two cats' company.
enum class DeskCompany { cuddle, spar, chase, tease, observe, leave };

QString rawValue(DeskCompany style);
std::optional<DeskCompany> deskCompanyFromRaw(const QString& raw);
// The stage's length in ms; the cuddle's is drawn from 5200...7800 on every read.
double duration(DeskCompany style, Random& random);

// What two cats do next in their company, and how fond of each other they are.
enum class DeskCompanyChoice { play, observe, leave };

namespace DeskCompanyChoices {
// 0.1 per round played together on a base of 0.73 (mother and kitten) or 0.25, at most 1.
double affinity(bool family, int rounds);
// Seconds before an automatic visit of the same pair: 8 at affinity 1, 14 at affinity 0.
double returnDelay(double affinity);
// `distance` in units of the pair's comfortable distance, `room` in units of the room a round needs,
// `sinceLast` seconds since the pair last met.
DeskCompanyChoice choose(double distance, double room, double affinity, std::optional<double> sinceLast,
                         int rounds, bool observed, bool manual);
} // namespace DeskCompanyChoices

// The rules of a visit between cats that need no windows.
namespace DeskVisitRules {
constexpr double arrivalTolerance = 48;
constexpr double walkThreshold = 20;
constexpr double placementLimit = 80;
constexpr double lifetime = 60;
constexpr double watchDistance = 290;

// The style of a visit from one uniform number in [0, 1).
DeskCompany style(bool family, bool manual, double r);
// The guest's window origin is close enough to the destination (vertical distance counts 1 / 0.7).
bool arrived(double dx, double dy);

// A cat that could be visited, as the ordering sees it.
struct Candidate {
    double distance = 0;
    bool kitten = false;
    bool lastPartner = false; // the initiating cat's last partner
    double lastCompany = 0;   // uptime of its own last company, 0 for none
};
// A comes before B: automatic visits put the last partner back and the longest waiting first; a mother's
// manual visit puts kittens first; then the nearer one.
bool before(const Candidate& a, const Candidate& b, bool manual, bool motherInitiates);
} // namespace DeskVisitRules
