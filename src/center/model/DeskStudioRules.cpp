// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/model/DeskStudioRules.h"

#include "pet/model/page/PetResources.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace DeskStudioRules {

// Each part of the address is compared, so an extra query item, a fragment, user info or an
// explicit port makes it fail; port() is -1 only when none is given.
bool isStudioUrl(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1StringView(PetResources::scheme) &&
           url.host() == QLatin1StringView(PetResources::host) && url.path() == u"/appearance.html" &&
           url.hasQuery() && url.query(QUrl::FullyEncoded) == u"surface=1" && !url.hasFragment() &&
           url.userInfo().isEmpty() && url.port() == -1;
}

bool isAnnouncement(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Counts grapheme clusters, not UTF-16 units, so an emoji made of several units counts once.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        // Stops at the 181st cluster, so a very long text is not walked to its end.
        if (++count > announcementLimit)
            return false;
    }
    return true;
}

Rect centredFrame(const std::optional<Rect>& visibleFrame)
{
    const Rect visible = visibleFrame.value_or(Rect(0, 0, 984, 644));
    const Rect inset(visible.minX() + screenInset, visible.minY() + screenInset,
                     visible.width() - 2 * screenInset, visible.height() - 2 * screenInset);
    // The minimum is applied last and wins on a small screen: 800 wide leaves 776 after the inset,
    // and the window still gets 860, 30 past each screen edge.
    const double width = std::max(std::min(inset.width(), preferredSize.width), minimumSize.width);
    const double height = std::max(std::min(inset.height(), preferredSize.height), minimumSize.height);
    return Rect(inset.midX() - width / 2, inset.midY() - height / 2, width, height);
}

Rect fittedFrame(const Rect& saved, const Rect& v)
{
    const double width = std::max(minimumSize.width, std::min(v.width(), saved.width()));
    const double height = std::max(minimumSize.height, std::min(v.height(), saved.height()));
    // The inner min pulls the right edge inside, then the outer max holds the left edge. On a
    // screen from 0 to 1440, a 960 wide window saved at 1000 moves to 480; one wider than the
    // screen starts at its left edge.
    const double x = std::max(v.minX(), std::min(saved.minX(), v.maxX() - width));
    const double y = std::max(v.minY(), std::min(saved.minY(), v.maxY() - height));
    return Rect(x, y, width, height);
}

std::optional<Rect> parseFrame(const QString& text)
{
    const QStringList fields = text.split(u' ', Qt::SkipEmptyParts);
    // Of eight fields only the first four are read; the rest are not checked.
    if (fields.size() != 4 && fields.size() != 8)
        return std::nullopt;
    double n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = fields[i].toDouble(&ok);
        if (!ok || !std::isfinite(n[i]))
            return std::nullopt;
    }
    if (n[2] <= 0 || n[3] <= 0)
        return std::nullopt;
    return Rect(n[0], n[1], n[2], n[3]);
}

QString frameText(const Rect& frame)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(frame.minX())
        .arg(frame.minY())
        .arg(frame.width())
        .arg(frame.height());
}

Rect restoredFrame(const Rect& centred, const std::optional<QString>& stored, const QList<Rect>& screenFrames,
                   const QList<Rect>& visibleFrames)
{
    const std::optional<Rect> saved = stored ? parseFrame(*stored) : std::nullopt;
    if (!saved)
        return centred;
    qsizetype best = -1;
    double bestArea = 0;
    // The two lists run in parallel, one index per screen; surplus entries in the longer one are
    // ignored.
    for (qsizetype i = 0; i < screenFrames.size() && i < visibleFrames.size(); ++i) {
        const Rect shared = screenFrames[i].intersected(*saved);
        const double area = shared.width() * shared.height();
        // The strict comparison keeps the earlier screen on a tie.
        if (!shared.isEmpty() && area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (best < 0)
        return centred;
    return fittedFrame(*saved, visibleFrames[best]);
}

} // namespace DeskStudioRules
