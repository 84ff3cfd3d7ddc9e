#pragma once

#include "platform/Geometry.h"

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The desk prop beside the main cat (focus mat, water cup). Not built yet: no panel, no scene, nothing to
// drag, and pointer and page reports are ignored.
class DeskWorkProp : public QObject {
    Q_OBJECT
public:
    explicit DeskWorkProp(QObject* parent = nullptr) : QObject(parent) {}

    // The scene the prop window shows.
    QString kind() const { return {}; }
    bool canDrag() const { return false; }

    void pointer(Point, bool /*enabled*/, bool /*cueEnabled*/, const std::optional<QString>& /*hint*/) {}
    // Applies a page "workProp" body, anchored beside the main cat's panel frame.
    void update(const QJsonValue&, const Rect&) {}
    void reset() {}

    std::function<void()> onFocusClick;
    std::function<void(bool confirmed)> onWaterResponse;
};
