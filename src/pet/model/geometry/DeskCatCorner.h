// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

class Random;

// The hide-out of one cat tucked in the bottom-right corner of a display, and
// the rules of the corner: zones, motions, drops and drags. Times are uptime
// seconds; S is a display's frame, W its visible frame (work area).
struct DeskCatCorner {
    enum class Motion { exit, peek, enter };
    enum class Reason {
        idle,
        nearby,
        approach,
        farewell,
        countdown,
        focusFinished,
        recall,
        click,
        reminder,
        reminderReturn,
    };

    static QString rawValue(Motion motion);
    static QString rawValue(Reason reason);

    // One running corner motion.
    struct Animation {
        QString id;
        Motion motion = Motion::exit;
        Reason reason = Reason::idle;
        double duration = 0;
        double deadline = 0;
        bool withdrawing = false;

        Animation(Motion motion, Reason reason, double time);

        static double durationOf(Motion motion, Reason reason);

        // An approach peek still out.
        bool watchesPointer() const;
        // The page drew the first frame: an approach peek then holds.
        void receivedFrame();
        // Starts the withdrawal of an approach peek; false when there is none to start.
        bool withdraw(double time);
        // The "cornerMotion" message body; `previous` is where the cat was.
        QJsonObject payload(Point previous, Point origin) const;
    };

    // Where a cat dragged along the floor should go.
    struct GroundDrag {
        Point target;
        Rect area;
        bool corner = false;
    };

    double nextPeek = 0;
    bool approachArmed = false;
    std::optional<double> approachSince;

    DeskCatCorner(double time, Random& random);

    void scheduleNextPeek(double time, Random& random);
    // True once per approach: the pointer came from outside the outer zone and
    // rested in the inner zone for 0.16 s while idle.
    bool approachReady(double time, Point mouse, const Rect& screen, double floor, double scale, bool allowed,
                       bool idle);

    static bool inInnerZone(Point point, const Rect& screen, double floor, double scale);
    static bool inOuterZone(Point point, const Rect& screen, double floor, double scale);
    static bool pointerNearCorner(Point point, const Rect& screen, double floor, double scale, bool holding);
    static Reason peekReason(Point mouse, const Rect& screen, double floor);
    static bool acceptsDrop(Point mouse, Point origin, const Rect& screen, const Rect& workArea,
                            double scale);
    static GroundDrag groundDrag(Point target, double verticalOffset, Point mouse, const Rect& screen,
                                 const Rect& workArea, Size size, double scale);
    // The work area widened to the right by a quarter of the window width.
    static Rect dragArea(const Rect& workArea, double width);
    static bool reachedCorner(const Rect& frame, const Rect& screen, const Rect& workArea, double scale);
    // Flush with the display's right edge, standing on the floor.
    static Point peekOrigin(Size size, const Rect& screen, const Rect& workArea);
};
