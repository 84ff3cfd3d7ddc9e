// SPDX-License-Identifier: GPL-3.0-or-later
#include "agents/model/DeskAgentReminderLayout.h"

#include <algorithm>
#include <cmath>

// Computes the reminder card's frames from plain numbers and words the texts of its rows. The card
// hangs 10 points below the top of the visible area, centred on the container and pushed inwards
// at the edges. With y pointing up, the list takes the bottom and the header sits above it at
// `listHeight`, so unfolding moves the header's frame within the card.
DeskAgentReminderLayout DeskAgentReminderLayout::make(const Rect& bounds, const Rect& available,
                                                      qsizetype notices, qsizetype rows, bool expanded)
{
    DeskAgentReminderLayout l;
    const Rect& a = available;
    const double w = std::max(0.0, std::min(a.width() - 12, 278.0));
    double listHeight = 0;
    if (expanded) {
        // The 58 covers the 36-point header, the 10 above the card and 12 below. Four rows need
        // 128 points and fit; five need 158 and are cut to 154, less than their content.
        const double cap = std::max(0.0, std::min(a.height() - 58, 154.0));
        listHeight = std::min(rowHeight * double(rows) + 8, cap);
    }
    const double h = headerHeight + listHeight;
    double x = std::min(a.maxX() - w - 6, bounds.midX() - w / 2);
    double y = a.maxY() - h - 10;
    // The left and bottom limits win; std::round rounds halves away from zero.
    x = std::round(std::max(a.minX() + 6, x));
    y = std::round(std::max(a.minY() + 6, y));
    l.card = Rect(x, y, w, h);

    l.icon = Rect(11, listHeight + 10, 16, 16);
    // A single notice has nothing to unfold, so the button's width goes to the header: at width
    // 278 `primary` is 264 wide instead of 222.
    const double m = notices < 2 ? 0 : 42;
    l.primary = Rect(2, listHeight, std::max(0.0, w - 12 - m), headerHeight);
    l.more = Rect(w - m - 2, listHeight, m, headerHeight);
    l.moreShown = notices >= 2;
    if (expanded) {
        l.moreTitle = QStringLiteral("\u2212");
        l.moreLabel = QStringLiteral("收起 AI 会话");
    } else {
        // Counts the notices besides the one in the header, so three give "+2", while the label
        // names all three.
        l.moreTitle = QStringLiteral("+") + QString::number(std::max<qsizetype>(0, notices - 1));
        l.moreLabel = QStringLiteral("查看全部 ") + QString::number(notices) + QStringLiteral(" 个 AI 会话");
    }

    l.listShown = expanded;
    l.list = Rect(5, 4, std::max(0.0, w - 10), std::max(0.0, listHeight - 5));
    if (expanded) {
        l.contentHeight = rowHeight * double(rows);
        const double rowWidth = std::max(0.0, l.list.width() - 6);
        // The origin is at the bottom, so the first row gets the highest y: three rows lie at 60,
        // 30 and 0.
        for (qsizetype i = 0; i < rows; ++i)
            l.rows.append(Rect(3, rowHeight * double(rows - 1 - i), rowWidth, rowHeight));
    }
    return l;
}

QString DeskAgentReminderLayout::actionPhrase(const DeskAgentNotice& notice)
{
    // The link is tested first, so a finished notice that has one offers opening, not marking as
    // read.
    if (notice.destination)
        return QStringLiteral("打开会话");
    if (notice.canSelect())
        return QStringLiteral("标为已读");
    return {};
}

QString DeskAgentReminderLayout::tooltip(const DeskAgentNotice& notice)
{
    const QString comma = QStringLiteral("\uFF0C");
    QString text = label(notice.status) + comma + notice.source + comma + notice.title;
    if (const QString phrase = actionPhrase(notice); !phrase.isEmpty())
        text += comma + phrase;
    return text;
}
