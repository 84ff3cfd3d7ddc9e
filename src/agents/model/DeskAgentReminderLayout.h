// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "agents/model/DeskAgentNotice.h"
#include "platform/Geometry.h"

#include <QList>
#include <QString>

// Where the parts of the agent reminder card go. Frames are in the container's points, y up, except
// those of the list's rows, which are in the list content's points, y up.
struct DeskAgentReminderLayout {
    Rect card;    // in the container
    Rect icon;    // in the card
    Rect primary; // in the card: the header row
    Rect more;    // in the card: the fold button
    bool moreShown = false;
    QString moreTitle;
    QString moreLabel; // its accessibility label
    Rect list;         // in the card
    bool listShown = false;
    double contentHeight = 0; // of the list's content: 30 per row
    QList<Rect> rows;         // in the content, the first notice at the top

    bool operator==(const DeskAgentReminderLayout&) const = default;

    static constexpr double headerHeight = 36;
    static constexpr double rowHeight = 30;

    // The card for the container's `bounds` and the visible part `available` of it, with `notices` notices
    // and, when `expanded`, `rows` rows in the unfolded list.
    static DeskAgentReminderLayout make(const Rect& bounds, const Rect& available, qsizetype notices,
                                        qsizetype rows, bool expanded);

    // A notice's row: the action phrase ("打开会话", "标为已读" or none) and the tooltip, which is also the
    // row's accessibility label.
    static QString actionPhrase(const DeskAgentNotice& notice);
    static QString tooltip(const DeskAgentNotice& notice);
};
