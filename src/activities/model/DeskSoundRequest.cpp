// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskSoundRequest.h"

#include "pet/model/page/BridgeFields.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace BridgeFields;

namespace {

// Checks a page's sound message against the known names and the current conditions, then limits
// its volume and rate. The request holds the final values, and a refusal is an empty optional.
const QStringList kSounds{"paw",  "roll", "bell",      "swish", "cloth",   "chew",
                          "land", "key",  "key-heavy", "greet", "chatter", "meow"};

} // namespace

std::optional<DeskSoundRequest> DeskSoundRequest::read(const QJsonObject& body, const Conditions& now)
{
    const auto name = string(body, QStringLiteral("name"));
    const auto volume = finite(body, QStringLiteral("volume"));
    if (!name || !kSounds.contains(*name) || !volume)
        return std::nullopt;
    const double rate = number(body, QStringLiteral("rate")).value_or(1);
    // Volume is capped at 0.7 before the per-sound scaling below, so a paw sound reaches at most
    // 0.35 and other non-key sounds 0.525.
    const double v = std::min(std::max(*volume, 0.0), 0.7);
    if (*name == u"key" || *name == u"key-heavy") {
        if (!now.keyboardOut || !now.keySoundsAllowed)
            return std::nullopt;
        // Key clicks keep the unscaled volume; a rate that is not finite falls back to 1.
        return DeskSoundRequest{*name, v, std::isfinite(rate) ? std::clamp(rate, 0.92, 1.08) : 1.0, true,
                                false};
    }
    if ((*name == u"chew" || *name == u"chatter") && !now.toyOut)
        return std::nullopt;
    if (*name == u"greet" && !now.mainCatGreets)
        return std::nullopt;
    // Only chew takes the page's rate here.
    const double playRate = *name == u"chew" && std::isfinite(rate) ? std::clamp(rate, 0.85, 1.15) : 1.0;
    const double playVolume = *name == u"paw" ? v * 0.5 : v * 0.75;
    return DeskSoundRequest{*name, playVolume, playRate, false, *name == u"meow"};
}
