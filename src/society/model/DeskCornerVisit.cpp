// SPDX-License-Identifier: GPL-3.0-or-later
#include "society/model/DeskCornerVisit.h"

#include <algorithm>

QList<DeskCornerItem> cornerVisitOrder(const QList<DeskCornerItem>& candidates,
                                       std::optional<DeskCornerItem> last, int hour,
                                       const QList<double>& draws)
{
    const bool daytime = hour >= 7 && hour <= 19;
    QList<std::pair<double, DeskCornerItem>> scored;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const DeskCornerItem kind = candidates[i];
        // A candidate without a draw counts as 0, which favours it.
        double score = i < draws.size() ? draws[i] : 0;
        // Other items reach at most 1.33, so with draws from [0, 1] the last visited item always
        // ends up last.
        if (last == kind)
            score += 2;
        // Equal when it is the lamp by day or another item at night. At noon a lamp drawn at 0.2
        // scores 0.53 and falls behind a plant at 0.4.
        if ((kind == DeskCornerItem::lamp) == daytime)
            score += 0.33;
        scored.append({score, kind});
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<DeskCornerItem> order;
    for (const auto& entry : scored)
        order.append(entry.second);
    return order;
}
