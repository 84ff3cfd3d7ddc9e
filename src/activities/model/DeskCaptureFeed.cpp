// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskCaptureFeed.h"

#include <QJsonObject>

// Compares each tick with what was last sent and returns only the messages that are due: privacy
// first, then the pen, then the pointer. A shown pen holds the pointer back, and secure input
// holds back both. The fields remember the last values sent, so a page that starts afresh needs
// reset() first. captureWindowFrame() shares none of this and works from its arguments alone.
QList<DeskCaptureFeed::Message> DeskCaptureFeed::update(Point mouse,
                                                        const std::optional<DeskTabletSample>& pen,
                                                        const Rect& display, bool secure)
{
    QList<Message> out;
    if (secure != suppressed) {
        suppressed = secure;
        // Forgetting the pointer makes it go out again once secure input ends, even if it has not
        // moved.
        lastMouse.reset();
        out.append({QStringLiteral("keyboardPrivacy"), secure});
    }
    const std::optional<DeskTabletSample> shown = secure ? std::nullopt : pen;
    const bool sameDisplay = display == lastDisplay;
    if (!shown) {
        // The null goes out once, when the pen disappears or secure input hides it; `lastPen` is
        // empty after that.
        if (lastPen)
            out.append({QStringLiteral("tablet"), QJsonValue::Null});
        lastPen.reset();
    } else {
        // The pen's payload depends on the display, so an unchanged pen is sent again when the
        // display changes.
        if (lastPen == shown && sameDisplay) {
            lastDisplay = display;
            return out;
        }
        out.append({QStringLiteral("tablet"), shown->payload(display)});
        lastPen = shown;
    }
    lastDisplay = display;
    if (secure || shown)
        return out;
    if (sameDisplay && lastMouse && distance(*lastMouse, mouse) < pointerStep)
        return out;
    lastMouse = mouse;
    const Point direction = DeskTabletSample::direction(mouse, display);
    out.append({QStringLiteral("pointer"), QJsonObject{{"x", direction.x}, {"y", direction.y}}});
    return out;
}

Rect captureWindowFrame(const std::optional<Rect>& stored, const QList<Rect>& screens, Size size)
{
    if (screens.isEmpty())
        return stored.value_or(Rect(Point{}, size));
    if (stored && stored->width() >= 1 && stored->height() >= 1) {
        const Rect* best = nullptr;
        double bestArea = 0;
        for (const Rect& screen : screens) {
            const Rect shared = screen.intersected(*stored);
            const double area = shared.width() * shared.height();
            // A screen that only touches the stored frame shares an area of 0 and is not chosen;
            // on a tie the earlier screen stays.
            if (area > bestArea) {
                bestArea = area;
                best = &screen;
            }
        }
        if (best) {
            const Rect frame(stored->minX(), stored->minY(), stored->width(), stored->height());
            // On a screen from 0 to 1000, a frame 400 wide at x 800 has an upper limit of 600 and
            // moves there. One 1200 wide would have a limit of -200; the inner max raises it to 0,
            // because std::clamp needs ordered bounds, and the frame lines up with the left edge.
            const double x =
                std::clamp(frame.minX(), best->minX(), std::max(best->minX(), best->maxX() - frame.width()));
            const double y =
                std::clamp(frame.minY(), best->minY(), std::max(best->minY(), best->maxY() - frame.height()));
            return Rect(x, y, frame.width(), frame.height());
        }
    }
    const Rect& main = screens.first();
    return Rect(main.midX() - size.width / 2, main.midY() - size.height / 2, size.width, size.height);
}
