#pragma once

#include "activities/model/DeskCaptureMode.h"
#include "activities/model/DeskTabletSample.h"
#include "app/model/records/DeskRecordSupport.h"

#include <QObject>

#include <optional>

// The capture window for streaming tools. Not built yet: it never opens.
class DeskCapture : public QObject {
    Q_OBJECT
public:
    explicit DeskCapture(QObject* parent = nullptr) : QObject(parent) {}

    // The open window's background; none while closed.
    std::optional<DeskCaptureMode> mode() const { return std::nullopt; }

    // Feeds the capture page the pointer, the pen and the display frame.
    void update(Point /*mouse*/, const std::optional<DeskTabletSample>& /*pen*/, const Rect& /*display*/,
                bool /*secure*/)
    {
    }
    void show(DeskCaptureMode, const DeskStringMap& /*appearance*/) {}
    void apply(const DeskStringMap& /*appearance*/) {}
    void refreshWardrobe() {}
    void close() {}
};
