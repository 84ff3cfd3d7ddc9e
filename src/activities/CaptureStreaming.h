// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskBroadcast.h"
#include "activities/DeskCapture.h"
#include "activities/model/DeskCaptureMode.h"
#include "activities/model/DeskTabletSample.h"
#include "pet/DesktopServices.h"
#include "pet/cat/MainCatRoles.h"
#include "pet/model/records/DeskRecordSupport.h"
#include "platform/Geometry.h"

#include <QObject>

class Alerts;
#include <QVariant>

#include <functional>
#include <optional>

class CatRecords;

// The capture window for streaming tools and the loopback streaming source, both with the main cat's look.
class CaptureStreaming : public QObject {
    Q_OBJECT
public:
    // What streaming uses of the desktop.
    struct Desk {
        // The main cat: the frame of the display nearest a point (its panel's frame without one), and its
        // visibility applied again after broadcast-only mode changed.
        MainCatRoles main;
        // Secure input (never on without it); the capture window's clock, defaults, screens and web views.
        DesktopServices services;
        const CatRecords* records = nullptr; // the main cat's look as the page takes it
    };

    CaptureStreaming(Desk desk, DeskBroadcast::Options options, QObject* parent = nullptr);
    explicit CaptureStreaming(Desk desk, QObject* parent = nullptr)
        : CaptureStreaming(std::move(desk), DeskBroadcast::Options{}, parent)
    {
    }
    void setAlerts(Alerts* alerts)
    {
        questions = alerts;
        capture.setAlerts(alerts);
    }

    bool isCapturing() const { return capture.mode().has_value(); }
    std::optional<DeskCaptureMode> captureMode() const { return capture.mode(); }
    // Opens the capture window in `mode` with the main cat's look. Nothing in broadcast-only mode.
    void showCapture(DeskCaptureMode mode);
    const DeskCapture& captureWindow() const { return capture; }
    // The capture window and the streaming source take the main cat's new look.
    void applyAppearance(const DeskStringMap& appearance)
    {
        capture.apply(appearance);
        broadcast.setAppearance(appearance);
    }
    void closeCapture() { capture.close(); }
    void refreshCaptureWardrobe() { capture.refreshWardrobe(); }
    // Feeds the open capture window the pointer, the pen and the display frame.
    void updatePen(Point mouse, const std::optional<DeskTabletSample>& pen, const Rect& display, bool secure);

    bool isBroadcasting() const { return broadcast.url().has_value(); }
    bool broadcastOnly() const { return broadcast.only(); }
    // The streaming state's agent entry.
    const std::optional<QVariantMap>& broadcastAgent() const { return broadcast.agent(); }
    void setBroadcastAgent(std::optional<QVariantMap> state) { broadcast.setAgent(std::move(state)); }
    // The desktop loop's step: the pointer's direction for the streaming source.
    void sampleBroadcast(Point mouse);
    // Starts the streaming source and puts its address on the clipboard; an alert when it cannot start.
    void copyBroadcastURL();
    void toggleBroadcastOnly();
    void stopBroadcast();

    // The session went inactive: the pointer is let go.
    void sessionInactive();
    // Quitting: the window closes and the source stops.
    void stop();

signals:
    // Broadcast-only mode is turning on: it ends study mode (visibility left alone) and a reminder motion.
    void broadcastOnlyStarting();
    // The streaming source started, stopped, or its broadcast-only mode flipped.
    void broadcastChanged();

private:
    DeskStringMap look() const;

    Desk desk;
    Alerts* questions = nullptr;
    DeskCapture capture;
    DeskBroadcast broadcast;
};
