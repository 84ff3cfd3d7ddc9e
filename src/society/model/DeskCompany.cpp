// SPDX-License-Identifier: GPL-3.0-or-later
#include "society/model/DeskCompany.h"

#include "platform/Random.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Indexed by the enum's value, so the order must match `DeskCompany`; both conversions below
// depend on it.
constexpr std::array<const char*, 6> kRaw{"cuddle", "spar", "chase", "tease", "observe", "leave"};

// NaN is caught first because clamp would pass it through, and it would then spoil every score it
// enters.
double unit(double v)
{
    return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
}

} // namespace

QString rawValue(DeskCompany style)
{
    return QString::fromLatin1(kRaw[size_t(style)]);
}

std::optional<DeskCompany> deskCompanyFromRaw(const QString& raw)
{
    for (size_t i = 0; i < kRaw.size(); ++i) {
        if (raw == QLatin1String(kRaw[i]))
            return DeskCompany(i);
    }
    return std::nullopt;
}

double duration(DeskCompany style, Random& random)
{
    switch (style) {
    case DeskCompany::cuddle:
        return random.uniform(5200, 7800);
    case DeskCompany::observe:
        return 3700;
    case DeskCompany::leave:
        return 3850;
    default:
        return 8200;
    }
}

// Mother and kitten reach the cap after 3 rounds (0.3 + 0.73), other pairs after 8 (0.8 + 0.25).
// Negative rounds count as 0.
double DeskCompanyChoices::affinity(bool family, int rounds)
{
    return std::min(1.0, 0.1 * std::max(rounds, 0) + (family ? 0.73 : 0.25));
}

double DeskCompanyChoices::returnDelay(double affinity)
{
    return 8 + 6 * (1 - affinity);
}

DeskCompanyChoice DeskCompanyChoices::choose(double distance, double room, double affinity,
                                             std::optional<double> sinceLast, int rounds, bool observed,
                                             bool manual)
{
    // After two rounds, or when too far apart, the pair parts before any scoring.
    if (rounds > 1 || distance >= 1.85)
        return DeskCompanyChoice::leave;
    // Closeness peaks at 1 for distance 1 and falls to 0 at 0.1 and 1.9. NaN gives 0 here and
    // fails the distance limits below, so it never leads to play.
    const double l = std::isnan(distance) ? 0 : std::max(0.0, 1 - std::abs(distance - 1) / 0.9);
    const double m = unit(room);
    // The time since the last meeting counts fully from 40 seconds on; a pair with no last meeting
    // gets 0.82, as if about 33 seconds had passed.
    const double o = sinceLast ? unit(*sinceLast / 40) : 0.82;
    const double r = rounds;
    const bool fresh = manual && rounds == 0;
    // A fresh manual visit at distance 1 with room 1, affinity 0.25 and no last meeting scores
    // about 1.09 for play, 0.47 for observing and 0.12 for leaving, so the cats play.
    const double play = (fresh ? 0.11 : 0) + 0.36 * l + 0.35 * m + 0.22 * affinity + 0.26 * o - 0.33 * r;
    const double observe = 0.44 + 0.22 * (1 - m) + 0.16 * (1 - l) + 0.16 * (1 - o) + 0.11 * r;
    const double leave = 0.2 + 0.39 * (1 - l) + 0.35 * (1 - m) + 0.22 * (1 - o) + 0.18 * r - 0.15 * affinity +
                         (observed ? 0.17 : 0) - (fresh ? 0.08 : 0);
    // Play must pass the distance and room limits whatever its score. Once the cats have observed,
    // it only has to beat leaving, since observing again is ruled out below.
    if (distance >= 0.48 && distance <= 1.6 && m >= 0.22 && play > leave && (observed || play > observe))
        return DeskCompanyChoice::play;
    if (observed)
        return DeskCompanyChoice::leave;
    return observe >= leave ? DeskCompanyChoice::observe : DeskCompanyChoice::leave;
}

DeskCompany DeskVisitRules::style(bool family, bool manual, double r)
{
    if (family)
        return !manual && r < 0.2 ? DeskCompany::cuddle : DeskCompany::tease;
    return r < 0.7 ? DeskCompany::chase : DeskCompany::spar;
}

bool DeskVisitRules::arrived(double dx, double dy)
{
    // With the tolerance of 48, a purely vertical offset may be at most 33.6.
    return std::hypot(dx, dy / 0.7) <= arrivalTolerance;
}

// Each criterion decides only when the two differ, so equal candidates give false both ways, as a
// sort's strict ordering requires. A `lastCompany` of 0 sorts ahead of any real uptime.
bool DeskVisitRules::before(const Candidate& a, const Candidate& b, bool manual, bool motherInitiates)
{
    if (!manual) {
        if (a.lastPartner != b.lastPartner)
            return b.lastPartner;
        if (a.lastCompany != b.lastCompany)
            return a.lastCompany < b.lastCompany;
    } else if (motherInitiates && a.kitten != b.kitten) {
        return a.kitten;
    }
    return a.distance < b.distance;
}
