// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskWorkPropRules.h"

#include "pet/model/geometry/DeskCatGround.h"
#include "pet/model/page/BridgeFields.h"

#include <algorithm>
#include <cmath>

// Turns the page's prop description into a checked value, and holds the geometry for placing,
// hitting and dragging a prop and the timing of the water cue. Reading rejects the whole message
// for a bad kind, but a malformed ellipse or image costs only that part. The geometry functions
// keep no state of their own; a drag lives in the caller's Press, which dragOrigin() updates. The
// cue is polled through step(), whose answer depends on earlier steps and clicks.
std::optional<DeskWorkPropMessage> DeskWorkPropMessage::read(const QJsonObject& body)
{
    if (body.isEmpty())
        return std::nullopt;
    const std::optional<QString> kind = BridgeFields::string(body, QStringLiteral("kind"));
    if (!kind || !(kind->isEmpty() || *kind == u"water" || *kind == u"focus"))
        return std::nullopt;
    DeskWorkPropMessage message;
    message.kind = *kind;
    message.frame = BridgeFields::rect(body.value(QStringLiteral("frame")));
    message.hit = BridgeFields::rect(body.value(QStringLiteral("hit")));
    // The sensitive ellipse lies about the prop: far beyond it, it is malformed.
    if (message.hit &&
        !(message.frame && BridgeFields::plausible({message.hit->origin.x, message.hit->origin.y,
                                                    message.hit->size.width, message.hit->size.height},
                                                   message.frame->size)))
        message.hit.reset();
    message.draggable = body.value(QStringLiteral("draggable")) == QJsonValue(true);
    if (!body.contains(QStringLiteral("image")))
        return message;
    // From here a present image counts as unusable until decoding succeeds, so each early return
    // below reports a broken image instead of an absent one.
    message.image = Image::unusable;
    const QJsonValue image = body.value(QStringLiteral("image"));
    if (!image.isString())
        return message;
    const QString text = image.toString();
    if (text.size() > maximumImageLength)
        return message;
    // Nothing outside the alphabet (no line breaks); characters beyond Latin-1 become '?'.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return message;
    message.image = Image::data;
    message.imageData = decoded.decoded;
    return message;
}

namespace DeskWorkPropRules {

bool contains(const Rect& bounds, const Rect& hit, Point p)
{
    // Written as !(x > 0) so that NaN sizes are rejected along with zero and negative ones, before
    // the divisions below.
    if (!bounds.contains(p) || !(hit.width() > 0) || !(hit.height() > 0))
        return false;
    // For a 40 by 20 box at the origin, the point (30, 15) gives 0.5 and 0.5, a sum of 0.5,
    // inside; the corner (40, 20) gives 2, outside.
    const double dx = (p.x - hit.midX()) / (hit.width() / 2);
    const double dy = (p.y - hit.midY()) / (hit.height() / 2);
    return dx * dx + dy * dy <= 1;
}

Placement place(Point anchor, Size size, const std::optional<ScreenInfo>& screen)
{
    Placement placement;
    if (screen && !screen->frame.isEmpty()) {
        const Rect& area = screen->frame;
        // The 1.0 keeps a prop from being enlarged: 1000 by 400 on 800 by 600 gives min(1, 0.8,
        // 1.5) = 0.8, hence 800 by 320.
        placement.scale = std::min({1.0, area.width() / size.width, area.height() / size.height});
        size = {size.width * placement.scale, size.height * placement.scale};
        const Point origin{anchor.x - size.width / 2, anchor.y - size.height / 2};
        placement.frame = Rect(DeskCatGround::bounded(origin, size, area), size);
    } else {
        placement.frame =
            Rect(anchor.x - size.width / 2, anchor.y - size.height / 2, size.width, size.height);
    }
    return placement;
}

std::optional<Point> dragOrigin(Press& press, Point q, Size size, const std::optional<ScreenInfo>& screen)
{
    const Point d = q - press.point;
    // The threshold gates only the start: once moved is set, returning to within 5 points of the
    // press still moves the panel.
    if (!press.moved && std::hypot(d.x, d.y) < dragThreshold)
        return std::nullopt;
    press.moved = true;
    // Measured from the press, not from the last position, so clamping at a screen edge does not
    // add up over the drag.
    const Point origin = press.origin + d;
    return screen ? DeskCatGround::bounded(origin, size, screen->visibleFrame) : origin;
}

bool supportsCat(const Rect& prop, const Rect& cat)
{
    return std::abs(prop.midX() - cat.midX()) < 0.25 * prop.width() &&
           std::abs(prop.minY() - cat.minY()) < prop.height() / 6;
}

Rect cueFrame(const Rect& target, bool actions, const ScreenInfo& screen)
{
    const Size size = actions ? Size{202, 38} : Size{64, 28};
    const Rect bounds = screen.visibleFrame.insetBy(4, 4);
    double y = target.maxY() + 5;
    // With bounds ending at 896 and a target top of 870, a 38-point cue would reach 913 and goes
    // below instead.
    if (bounds.maxY() < y + size.height)
        y = target.minY() - size.height - 5;
    const Point origin = DeskCatGround::bounded({target.midX() - size.width / 2, y}, size, bounds);
    const double left = std::floor(origin.x);
    const double bottom = std::floor(origin.y);
    return Rect(left, bottom, std::ceil(origin.x + size.width) - left,
                std::ceil(origin.y + size.height) - bottom);
}

} // namespace DeskWorkPropRules

DeskWaterCueState::Show DeskWaterCueState::step(bool target, double now)
{
    if (!target) {
        // A hint cut short shows again as soon as the cup is back.
        if (hintUntil_ > now)
            nextHintAt_ = 0;
        // interacted_ is kept, so after a click the hint stays away until restart().
        hintUntil_ = 0;
        showsActions_ = false;
        return Show::nothing;
    }
    // nextHintAt_ starts at 0, so the first step with a target hints at once: at 1000 until 1003,
    // then again from 1300.
    if (!interacted_) {
        if (now >= nextHintAt_) {
            hintUntil_ = now + hintDuration;
            nextHintAt_ = now + hintInterval;
        }
        if (now < hintUntil_)
            return Show::hint;
    }
    return showsActions_ ? Show::actions : Show::nothing;
}
