// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/geometry/DeskFullScreen.h"

#include <cmath>

namespace {

// Works out which displays lie under a full-screen window and how long the cats there stay hidden.
// coveringDisplays picks the frontmost large window on a display and lets isCovered judge it;
// update takes such a result and keeps the deadlines in restoreAt, whose keys are the hidden
// displays. An unreadable window list passes through both as nullopt, which is not the same as an
// empty set.
constexpr double kMinimumAlpha = 0.85;
constexpr double kLargeShare = 0.85;
constexpr double kSlack = 4;

} // namespace

DeskFullScreen::Display::Display(uint32_t id, const Rect& frame, const Rect& visibleFrame)
    : id(id), bounds(frame), safeBounds(frame), desktopBounds(visibleFrame)
{
}

bool DeskFullScreen::Display::isCovered(const Rect& window) const
{
    const Rect grown = window.insetBy(-kSlack, -kSlack);
    if (grown.contains(bounds))
        return true;
    // The constructor sets both rectangles to the frame, so the looser test below matters once
    // safeBounds has been made different.
    if (safeBounds == bounds)
        return false;
    if (!grown.contains(safeBounds))
        return false;
    // A window that stays within the visible frame is an ordinary large window.
    const Rect onDisplay = window.intersected(bounds);
    return !desktopBounds.insetBy(-kSlack, -kSlack).contains(onDisplay);
}

std::optional<QSet<uint32_t>>
DeskFullScreen::coveringDisplays(const QList<Display>& displays,
                                 const std::optional<QList<WindowInfo>>& windows,
                                 const QSet<qint64>& applications)
{
    if (!windows)
        return std::nullopt;
    // Keeps the front-to-back order, which the loop below relies on when it stops at the first
    // large window.
    QList<Rect> candidates;
    for (const WindowInfo& window : *windows) {
        if (applications.contains(window.pid) && window.normalLayer && window.alpha >= kMinimumAlpha &&
            window.bounds)
            candidates.append(*window.bounds);
    }
    QSet<uint32_t> covered;
    for (const Display& display : displays) {
        for (const Rect& window : std::as_const(candidates)) {
            const Rect shared = window.intersected(display.bounds);
            // Both sides must reach the share: on a 1000 x 800 display that is at least 850 x 680.
            if (shared.width() < kLargeShare * display.bounds.width() ||
                shared.height() < kLargeShare * display.bounds.height())
                continue;
            // The frontmost large window decides.
            if (display.isCovered(window))
                covered.insert(display.id);
            break;
        }
    }
    return covered;
}

void DeskFullScreen::update(const std::optional<QSet<uint32_t>>& covering, const QSet<uint32_t>& connected,
                            double at)
{
    for (auto it = restoreAt.begin(); it != restoreAt.end();) {
        if (!connected.contains(it.key()))
            it = restoreAt.erase(it);
        else
            ++it;
    }
    if (!covering) {
        // Unreadable: every hidden display stays hidden until a check succeeds.
        for (auto it = restoreAt.begin(); it != restoreAt.end(); ++it)
            it.value() = INFINITY;
        return;
    }
    for (auto it = restoreAt.begin(); it != restoreAt.end();) {
        if (covering->contains(it.key())) {
            ++it;
        } else if (std::isinf(it.value())) {
            // Uncovered at 10 gives 11.25: an update at 11 still keeps the display, one at 12
            // erases it.
            it.value() = at + grace;
            ++it;
        } else if (it.value() <= at) {
            it = restoreAt.erase(it);
        } else {
            ++it;
        }
    }
    // Overwrites a running deadline, so a window that returns within the grace period keeps the
    // display hidden.
    for (uint32_t display : *covering)
        restoreAt.insert(display, INFINITY);
}
