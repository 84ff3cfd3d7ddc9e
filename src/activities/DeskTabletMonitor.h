#pragma once

#include "activities/model/DeskTabletSample.h"

#include <QObject>

#include <optional>

// The tablet-pen monitor. Not built yet: it watches nothing and has no sample.
class DeskTabletMonitor : public QObject {
    Q_OBJECT
public:
    explicit DeskTabletMonitor(QObject* parent = nullptr) : QObject(parent) {}

    void start() {}
    void stop() {}
    // Forgets the pen.
    void reset() {}
    std::optional<DeskTabletSample> current(double /*at*/) const { return std::nullopt; }
};
