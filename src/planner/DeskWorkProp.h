// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskWorkPropRules.h"
#include "platform/Geometry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class DeskWaterCue;
class Panel;
class Screens;
class QWidget;

// The desk prop beside the main cat (the focus object or the water cup): the page's picture in a
// transparent panel of its own that takes the pointer only over its ellipse, and, while a water reminder
// waits, the water cue above the cup. Visibility is decided by the owner.
class DeskWorkProp : public QObject {
    Q_OBJECT
public:
    DeskWorkProp(const Clock* clock, const Screens* screens, QObject* parent = nullptr);
    ~DeskWorkProp() override;

    // "", "water" or "focus".
    const QString& kind() const { return kind_; }
    bool canDrag() const { return canDrag_; }
    // The prop's centre in screen points; none until a picture placed it.
    std::optional<Point> location() const { return anchor_; }

    // Applies a page "workProp" body beside the main cat's panel frame `beside`.
    void update(const QJsonObject& body, const Rect& beside);
    // Forgets the kind, the place and the picture; the water reminder and the cue's rhythm stay.
    void reset();
    void setVisible(bool visible);
    // Since when the water reminder waits; none when nothing waits.
    void setWaterReminder(const std::optional<QDateTime>& since);
    // The pointer of this tick in screen points; `hint` becomes the prop's tooltip.
    void pointer(Point mouse, bool enabled, bool cueEnabled, const std::optional<QString>& hint);
    // Whether a cat in the panel frame `cat` stands on the focus prop.
    bool supportsCat(const Rect& cat) const;

    std::function<void()> onFocusClick;
    std::function<void(bool confirmed)> onWaterResponse;

private:
    class View;

    void ensurePanel();
    bool isShown() const;
    bool hasPicture() const;
    void dropPicture();
    // `p` in the prop's own coordinates.
    bool contains(Point p) const;
    std::optional<ScreenInfo> screenNear(Point p) const;
    void mouseDown(Point local, Point screen);
    void moveCup(Point to);
    void mouseUp(Point local, Point screen);
    void updateWaterCue();
    void respond(bool confirmed);

    const Clock* clock_;
    const Screens* screens_;
    QPointer<Panel> panel_;
    View* view_ = nullptr;
    std::unique_ptr<DeskWaterCue> cue_;
    DeskWaterCueState cueState_;
    std::optional<QDateTime> waterReminder_;
    std::optional<Point> anchor_;
    Rect hit_;
    std::optional<DeskWorkPropRules::Press> press_;
    QString kind_;
    bool canDrag_ = false;
};
