// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/CaptureStreaming.h"

#include "pet/DeskMoments.h"
#include "pet/cat/CatPanelPlace.h"
#include "pet/cat/CatRecords.h"
#include "pet/cat/CatVisibility.h"
#include "platform/Alerts.h"
#include "platform/SecureInput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

// Drives a capture window and a broadcast source that share the look read from the cat's records.
// Pointer samples reach the window through updatePen() and the source through sampleBroadcast(),
// each skipped while its output is off. Broadcast-only mode excludes the window: turning it on
// closes the window, and showCapture() then does nothing.
CaptureStreaming::CaptureStreaming(Desk desk, DeskBroadcast::Options options, QObject* parent)
    : QObject(parent), desk(std::move(desk)),
      capture({this->desk.services.clock, this->desk.services.defaults, this->desk.services.screens,
               this->desk.services.makeWebView}),
      broadcast(std::move(options))
{
    // The parameter `desk` has been moved from, hence `this->desk`. Without moments, neither
    // signal is connected.
    if (const DeskMoments* moments = this->desk.services.moments) {
        connect(moments, &DeskMoments::workspaceAsleep, this, &CaptureStreaming::sessionInactive);
        connect(moments, &DeskMoments::quitting, this, &CaptureStreaming::stop);
    }
}

DeskStringMap CaptureStreaming::look() const
{
    return desk.records->appearance().payload(desk.records->preferences().name);
}

void CaptureStreaming::showCapture(DeskCaptureMode mode)
{
    if (broadcast.only())
        return;
    capture.show(mode, look());
}

void CaptureStreaming::copyBroadcastURL()
{
    // Set before start(), so the source begins with the current look.
    broadcast.setAppearance(look());
    // The result may arrive after this object is gone; the QPointer is then null and the callback
    // returns.
    QPointer<CaptureStreaming> self(this);
    broadcast.start([self](const DeskBroadcast::Result& result) {
        if (!self)
            return;
        emit self->broadcastChanged();
        if (result.url) {
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(result.url->toString());
            return;
        }
        self->desk.main.visibility().updateVisibility();
        // Without alerts set, a failed start shows no message.
        if (self->questions)
            self->questions->run(AlertRequest{AlertRequest::Style::warning,
                                              QStringLiteral("无法打开 OBS 浏览器源"),
                                              result.error,
                                              {QStringLiteral("好")},
                                              0});
    });
}

void CaptureStreaming::toggleBroadcastOnly()
{
    // Listeners run and the window closes while only() is still false; toggleOnly() comes after.
    if (!broadcast.only()) {
        emit broadcastOnlyStarting();
        capture.close();
    }
    broadcast.toggleOnly();
    desk.main.visibility().updateVisibility();
    emit broadcastChanged();
}

void CaptureStreaming::stopBroadcast()
{
    // Read before stop(), which could otherwise hide that the mode was on.
    const bool wasOnly = broadcast.only();
    broadcast.stop();
    if (wasOnly)
        desk.main.visibility().updateVisibility();
    emit broadcastChanged();
}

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
    broadcast.sample(DeskTabletSample::direction(mouse, desk.main.panel().displayFrameNear(mouse)),
                     secureInputEnabled(desk.services.secureInput),
                     desk.services.moments && desk.services.moments->quiet());
}

void CaptureStreaming::sessionInactive()
{
    // Passes secure as true whatever the real secure input state, with no pen and an empty
    // display.
    capture.update(Point{}, std::nullopt, Rect{}, true);
    broadcast.sample(Point{0, 0}, true, desk.services.moments && desk.services.moments->quiet());
}

void CaptureStreaming::stop()
{
    // Unlike stopBroadcast(), this emits no signal and leaves visibility alone.
    capture.close();
    broadcast.stop();
}
