// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/model/DeskTabletSample.h"
#include "platform/Geometry.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// What the capture page is told each tick: keyboard privacy, the pen and the pointer, each only when it
// changed since the last call.
class DeskCaptureFeed {
public:
    struct Message {
        QString name;
        QJsonValue value;
        friend bool operator==(const Message&, const Message&) = default;
    };

    // The calls for this tick, in the order they are sent.
    QList<Message> update(Point mouse, const std::optional<DeskTabletSample>& pen, const Rect& display,
                          bool secure);
    // Back to a fresh page's state: nothing sent yet.
    void reset() { *this = DeskCaptureFeed(); }

    // A pointer that moved less than this on the same display is not sent again.
    static constexpr double pointerStep = 2;

private:
    std::optional<DeskTabletSample> lastPen;
    Rect lastDisplay;
    std::optional<Point> lastMouse;
    bool suppressed = false;
};

// Where the capture window of `size` opens: the stored frame when it still meets a screen, moved wholly onto
// the screen it meets most; else centred on the main screen. `screens` are the visible frames, the main
// screen's first.
Rect captureWindowFrame(const std::optional<Rect>& stored, const QList<Rect>& screens, Size size);
