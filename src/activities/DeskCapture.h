// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/model/DeskCaptureFeed.h"
#include "activities/model/DeskCaptureMode.h"
#include "activities/model/DeskTabletSample.h"
#include "pet/model/records/DeskRecordSupport.h"
#include "platform/WebView.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>

#include <optional>

class Alerts;
class CaptureWindow;
class Clock;
class PetPage;
class Preferences;
class Screens;

// The capture window for streaming tools: the main cat alone on a clear or pure green background, its page
// kept in step with the main cat's look, the pen, the pointer and keyboard privacy.
class DeskCapture : public QObject {
    Q_OBJECT
public:
    struct Services {
        Clock* clock = nullptr;
        Preferences* preferences = nullptr; // the window's frame; not kept without one
        Screens* screens = nullptr;         // where the window may stand; anywhere without one
        WebViewFactory makeWebView;         // the page's view; the window never opens without one
        Alerts* alerts = nullptr;           // a failed page is not told without one
    };

    explicit DeskCapture(Services services, QObject* parent = nullptr);
    ~DeskCapture() override;

    void setAlerts(Alerts* alerts) { services.alerts = alerts; }

    // The open window's background; none while closed.
    std::optional<DeskCaptureMode> mode() const { return mode_; }
    bool isReady() const { return ready; }
    // The window while it is open, for its owner's checks.
    CaptureWindow* window() const;

    // Opens the window, or restyles the open one without reloading its page.
    void show(DeskCaptureMode mode, const DeskStringMap& appearance);
    void apply(const DeskStringMap& appearance);
    void refreshWardrobe();
    // Feeds the page the pointer, the pen and the display frame.
    void update(Point mouse, const std::optional<DeskTabletSample>& pen, const Rect& display, bool secure);
    void close();

    static constexpr const char* frameKey = "OrvoCapture";

private:
    void createWindow();
    void pageStarted();
    void send(const QString& name, const QJsonValue& value);
    void fail(const QString& message);
    void storeFrame(const Rect& frame);
    void keepOnScreen();

    Services services;
    QPointer<CaptureWindow> window_;
    QPointer<PetPage> page;
    QPointer<WebView> web;
    bool ready = false;
    DeskStringMap appearance;
    DeskCaptureFeed feed;
    std::optional<DeskCaptureMode> mode_;
};
