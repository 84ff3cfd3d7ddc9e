#include "activities/CaptureStreaming.h"

#include "platform/SecureInput.h"

CaptureStreaming::CaptureStreaming(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk)) {}

void CaptureStreaming::updatePen(Point mouse, const std::optional<DeskTabletSample>& pen, const Rect& display,
                                 bool secure)
{
    if (capture.mode())
        capture.update(mouse, pen, display, secure);
}

void CaptureStreaming::sampleBroadcast(Point mouse)
{
    if (!broadcast.url())
        return;
    broadcast.sample(DeskTabletSample::direction(mouse, desk.displayFrame(mouse)),
                     secureInputEnabled(desk.secure), desk.quiet());
}

void CaptureStreaming::sessionInactive()
{
    capture.update(Point{}, std::nullopt, Rect{}, true);
    broadcast.sample(Point{0, 0}, true, desk.quiet());
}

void CaptureStreaming::stop()
{
    capture.close();
    broadcast.stop();
}
