// SPDX-License-Identifier: GPL-3.0-or-later
// The geometry of the cats' page messages: a "frame" (or "cornerFrame") body's shapes as the cat reads
// them and its panel is cut to them, and a "workProp" body as the desk prop places itself and takes the
// pointer. Whatever the numbers, a shape that is read lies within a few times the panel, and the pixels
// built from it, read or not, stay in the panel: few rectangles, in banded order, no overflow.
#include "FuzzSupport.h"

#include "pet/model/page/BridgeFields.h"
#include "planner/model/DeskWorkPropRules.h"
#include "platform/PixelShapes.h"
#include "platform/Screens.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>

namespace {

const Size kPanel{356, 272};

// The pixels of one ellipse within `bounds`: inside it, top to bottom, one run of rows each.
void cut(const QList<double>& e, const QRect& bounds)
{
    if (e.size() != 4)
        return;
    const QList<QRect> rows = PixelShapes::ellipse(e[0], bounds.height() - e[1], e[2], e[3], bounds);
    FUZZ_CHECK(rows.size() <= bounds.height());
    int next = bounds.top();
    for (const QRect& r : rows) {
        FUZZ_CHECK(!r.isEmpty());
        FUZZ_CHECK(bounds.contains(r));
        FUZZ_CHECK(r.top() >= next);
        next = r.bottom() + 1;
    }
    const QRect box = PixelShapes::covering(e[0] - e[2], e[1] - e[3], e[0] + e[2], e[1] + e[3], bounds);
    FUZZ_CHECK(box.isEmpty() || bounds.contains(box));
}

// Every number of the body's lists, read or not.
QList<QList<double>> rawLists(const QJsonObject& body, const QString& key)
{
    QList<QList<double>> lists;
    for (const QJsonValue& item : body.value(key).toArray()) {
        QList<double> numbers;
        for (const QJsonValue& n : item.toArray())
            numbers.append(n.toDouble());
        lists.append(numbers);
    }
    return lists;
}

void frame(const QJsonObject& body)
{
    const QRect bounds(0, 0, int(kPanel.width), int(kPanel.height));
    for (const QString& key : {QStringLiteral("hit"), QStringLiteral("toys"), QStringLiteral("hats")}) {
        if (const auto areas = BridgeFields::rectangles(body, key, kPanel)) {
            for (const QList<double>& area : *areas) {
                for (const double n : area)
                    FUZZ_CHECK(std::abs(n) <= BridgeFields::shapeReach * kPanel.width);
            }
        }
        // The panel cuts safely even what the reader would drop.
        for (const QList<double>& e : rawLists(body, key))
            cut(e, bounds);
    }
}

void workProp(const QJsonObject& body)
{
    const std::optional<DeskWorkPropMessage> message = DeskWorkPropMessage::read(body);
    if (!message || !message->frame || !message->hit)
        return;
    const Rect& h = *message->hit;
    const Rect& f = *message->frame;
    const double reach = BridgeFields::shapeReach * std::max(f.width(), f.height());
    FUZZ_CHECK(std::abs(h.origin.x) <= reach && std::abs(h.origin.y) <= reach);
    FUZZ_CHECK(h.width() <= reach && h.height() <= reach);
    // Placed beside a cat on a screen, as the prop does.
    ScreenInfo screen;
    screen.frame = Rect(0, 0, 1920, 1080);
    screen.visibleFrame = Rect(0, 0, 1920, 1050);
    const Point anchor{300 + f.midX(), 20 + f.midY()};
    const DeskWorkPropRules::Placement placement = DeskWorkPropRules::place(anchor, f.size, screen);
    const QRect window = PixelShapes::window(QRectF(placement.frame.origin.x, 1080 - placement.frame.maxY(),
                                                    placement.frame.width(), placement.frame.height()));
    FUZZ_CHECK(window.width() >= 0 && window.height() >= 0);
    const double s = placement.scale;
    const Rect hit((h.origin.x - h.size.width) * s, (h.origin.y - h.size.height) * s, 2 * h.size.width * s,
                   2 * h.size.height * s);
    const QRect bounds(0, 0, window.width(), window.height());
    cut({hit.midX(), hit.midY(), hit.width() / 2, hit.height() / 2}, bounds);
    DeskWorkPropRules::contains(Rect(Point(), placement.frame.size), hit, Point{10, 10});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return 0;
    const QJsonObject body = document.object();
    const QString type = body.value(QStringLiteral("type")).toString();
    if (type == u"workProp")
        workProp(body);
    else
        frame(body);
    return 0;
}
