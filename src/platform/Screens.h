// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

// One connected display, in screen points.
struct ScreenInfo {
    Rect frame;
    Rect visibleFrame;   // without panels and docks
    uint32_t number = 0; // unique while connected
    QString key;         // stable across re-plugs and restarts (a UUID string)
    QString name;        // the connector, for logs
    double scale = 1;    // device pixels per point

    friend bool operator==(const ScreenInfo&, const ScreenInfo&) = default;
};

// The displays, the pointer and the main screen.
class Screens : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // In screen order: the primary screen first.
    virtual QList<ScreenInfo> screens() const = 0;
    // The screen that holds the primary screen role; nullopt without screens.
    virtual std::optional<ScreenInfo> mainScreen() const = 0;
    virtual Point pointerLocation() const = 0;

signals:
    // Displays were added, removed, moved or resized.
    void screensChanged();
};
