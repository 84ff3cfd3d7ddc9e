// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// A desk prop description from the page's "workProp" message. Geometry is in points, y up.
struct DeskWorkPropMessage {
    enum class Image { absent, unusable, data };

    QString kind; // "", "water" or "focus"
    // Relative to the lower-left corner of the main cat's panel.
    std::optional<Rect> frame;
    // The sensitive ellipse's bounding box in the prop's own coordinates; none when it reaches beyond a few
    // times the frame's size.
    std::optional<Rect> hit;
    Image image = Image::absent;
    QByteArray imageData; // decoded, for Image::data
    bool draggable = false;

    static constexpr qsizetype maximumImageLength = 499999;

    // None for an empty body or a kind that is not a string of the three.
    static std::optional<DeskWorkPropMessage> read(const QJsonObject& body);
};

namespace DeskWorkPropRules {

// A drag moves the cup once the pointer travelled this far from the press.
constexpr double dragThreshold = 5;

// Whether `p` (the prop's own coordinates) lies in the ellipse bounded by `hit`, inside `bounds`.
bool contains(const Rect& bounds, const Rect& hit, Point p);

// The prop's frame of `size` centred on `anchor`, kept on `screen`: scaled down (both axes alike) to fit
// its frame, then moved onto it. `scale` is what the size was multiplied by.
struct Placement {
    Rect frame;
    double scale = 1;
};
Placement place(Point anchor, Size size, const std::optional<ScreenInfo>& screen);

// A mouse press on the prop: where the pointer and the panel's origin were, and whether it became a drag.
struct Press {
    Point point;
    Point origin;
    bool moved = false;
};
// The panel origin for the pointer at `q`, kept inside the visible frame of `screen`; none while the
// press has not travelled `dragThreshold` yet.
std::optional<Point> dragOrigin(Press& press, Point q, Size size, const std::optional<ScreenInfo>& screen);

// Whether a cat in `cat` stands on the prop framed `prop`.
bool supportsCat(const Rect& prop, const Rect& cat);

// The water cue's frame above the rectangle `target` (below it near the top), kept 4 pt inside the
// visible frame and rounded outward to whole points.
Rect cueFrame(const Rect& target, bool actions, const ScreenInfo& screen);

} // namespace DeskWorkPropRules

// The water cue's rhythm on system uptime: a 3 s hint every 300 s until the cup is clicked, then the
// answers, toggled by each click.
class DeskWaterCueState {
public:
    enum class Show { nothing, hint, actions };

    static constexpr double hintDuration = 3;
    static constexpr double hintInterval = 300;

    // A new or cleared reminder.
    void restart() { *this = {}; }
    // A click on the cup.
    void toggle()
    {
        interacted_ = true;
        showsActions_ = !showsActions_;
    }
    // What shows at `now`; `target` false when the cup is not on screen.
    Show step(bool target, double now);

    bool interacted() const { return interacted_; }
    bool showsActions() const { return showsActions_; }

private:
    double nextHintAt_ = 0;
    double hintUntil_ = 0;
    bool interacted_ = false;
    bool showsActions_ = false;
};
