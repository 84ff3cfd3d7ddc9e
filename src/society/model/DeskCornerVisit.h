// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "society/model/DeskCornerItem.h"

#include <QList>

#include <optional>

// The order in which an automatic corner visit tries the selected items (`candidates`, in `allCases`
// order): each scores its draw from [0, 1], plus 2 when it was visited last, plus 0.33 for the lamp by day
// (7:00 to 19:59) and for the other items at night; lowest first, ties keep the candidates' order.
// `draws` holds one draw per candidate.
QList<DeskCornerItem> cornerVisitOrder(const QList<DeskCornerItem>& candidates,
                                       std::optional<DeskCornerItem> last, int hour,
                                       const QList<double>& draws);
