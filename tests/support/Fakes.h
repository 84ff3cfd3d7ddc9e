// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Alerts.h"
#include "platform/Clock.h"
#include "platform/FilePanels.h"
#include "platform/Screens.h"
#include "platform/SecureInput.h"
#include "platform/TabletEvents.h"
#include "platform/UrlOpener.h"
#include "platform/WebView.h"
#include "platform/WindowList.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QTimeZone>

// A clock the test moves by hand.
class FakeClock final : public Clock {
public:
    double uptime() const override { return uptimeSeconds; }
    QDateTime now() const override { return wallTime; }
    void advance(double seconds)
    {
        uptimeSeconds += seconds;
        wallTime = wallTime.addMSecs(qint64(seconds * 1000));
    }

    double uptimeSeconds = 1000;
    QDateTime wallTime = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
};

// Displays the machine does not have.
class FakeScreens final : public Screens {
public:
    QList<ScreenInfo> screens() const override { return list; }
    std::optional<ScreenInfo> mainScreen() const override
    {
        return list.isEmpty() ? std::nullopt : std::optional<ScreenInfo>(list.first());
    }
    Point pointerLocation() const override { return pointer; }

    void setScreens(const QList<ScreenInfo>& screens)
    {
        list = screens;
        emit screensChanged();
    }

    QList<ScreenInfo> list;
    Point pointer;
};

ScreenInfo makeScreen(uint32_t number, const Rect& frame, const Rect& visibleFrame, const QString& key = {});

// A web view that records the scripts it was given and lets the test post
// messages as the page would.
class FakeWebView final : public WebView {
    Q_OBJECT
public:
    using WebView::WebView;

    void load(const QUrl& url) override { loads.append(url); }
    void reload() override { ++reloads; }
    void evaluate(const QString& script) override { scripts.append(script); }
    void evaluate(const QString& script, std::function<void(const QVariant&)> done) override
    {
        scripts.append(script);
        if (holdAnswers)
            heldAnswers.append(std::move(done));
        else if (done)
            done(scriptResult);
    }
    QWidget* widget() override { return nullptr; }
    // The last load, unless the test moved the page elsewhere (`pageUrl`).
    QUrl url() const override { return pageUrl.isEmpty() && !loads.isEmpty() ? loads.last() : pageUrl; }

    // Posts `body` as the page's main frame (or a sub-frame) would.
    void post(const QJsonObject& body, bool mainFrame = true)
    {
        emit messageReceived(QStringLiteral("orvoDesktop"), body, mainFrame);
    }
    // The names of the calls into the page's `scriptObject` made so far.
    QStringList calls() const;
    // The values of every call of `name` made so far, oldest first (null for a call without one).
    QList<QJsonValue> payloads(const QString& name) const;

    QString scriptObject = QStringLiteral("orvoDesktop");
    QList<QUrl> loads;
    QUrl pageUrl;
    QStringList scripts;
    int reloads = 0;
    QVariant scriptResult;
    // Scripts with a result are answered by the test, through `heldAnswers`, rather than at once.
    bool holdAnswers = false;
    QList<std::function<void(const QVariant&)>> heldAnswers;
};

// Links the test opens: each is recorded and answered with `answer`.
class FakeUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return answer;
    }

    QList<QUrl> opened;
    bool answer = true;
};

// File panels the test answers: each records the request and the window it was shown on, and picks
// `answer` (an empty answer is a cancel). Without a window nothing is shown, as on the desktop.
class FakeFilePanels final : public FilePanels {
public:
    bool run(QWindow* window, const FilePanelRequest& request,
             std::function<void(const QString& path)> chosen) override
    {
        if (!window)
            return false;
        asked.append(request);
        windows.append(window);
        if (!answer.isEmpty())
            chosen(answer);
        return true;
    }

    QList<FilePanelRequest> asked;
    QList<QWindow*> windows;
    QString answer;
};

// Alerts the test answers: each records the question and picks the button `answer` (0 is the first).
class FakeAlerts final : public Alerts {
public:
    int run(const AlertRequest& alert) override
    {
        shown.append(alert);
        return answer;
    }

    QList<AlertRequest> shown;
    int answer = 0;
};

#include "platform/Workspace.h"

// Global input the test drives: it records monitors and answers idle time and buttons.
class FakeGlobalInput final : public GlobalInput {
public:
    // A mouse-down monitor lasts as long as its handle.
    std::shared_ptr<void> addMouseDownMonitor(std::function<void(const GlobalMouseDown&)> handler) override
    {
        const int id = nextPressMonitor++;
        handlers.insert(id, handler);
        return std::shared_ptr<void>(new int(id), [this](void* p) {
            handlers.remove(*static_cast<int*>(p));
            delete static_cast<int*>(p);
        });
    }
    // A press monitor lasts as long as its handle.
    std::shared_ptr<void> addButtonPressMonitor(std::function<void(const GlobalMouseDown&)> handler) override
    {
        const int id = nextPressMonitor++;
        pressHandlers.insert(id, handler);
        return std::shared_ptr<void>(new int(id), [this](void* p) {
            pressHandlers.remove(*static_cast<int*>(p));
            delete static_cast<int*>(p);
        });
    }
    // Watched only when `watchesActivity` is set; the handle lasts as long as the monitor.
    std::shared_ptr<void> addActivityMonitor(std::function<void()> handler) override
    {
        if (!watchesActivity)
            return nullptr;
        activityHandlers.append(handler);
        return std::shared_ptr<void>(new int(0), [this](void* p) {
            activityHandlers.clear();
            delete static_cast<int*>(p);
        });
    }
    // Keys are watched only while `keysAvailable`; the handle lasts as long as the monitor.
    std::shared_ptr<void> addKeyMonitor(std::function<void(int code, bool pressed)> handler,
                                        std::function<void()>) override
    {
        if (!keysAvailable)
            return nullptr;
        keyHandler = std::move(handler);
        return std::shared_ptr<void>(new int(0), [this](void* p) {
            keyHandler = nullptr;
            delete static_cast<int*>(p);
        });
    }
    bool connected() const override { return keysAvailable; }
    bool watchingKeys() const { return bool(keyHandler); }
    // A key pressed and let go (an evdev code), to the key monitor.
    void type(int code) const
    {
        if (!keyHandler)
            return;
        const auto handler = keyHandler;
        handler(code, true);
        handler(code, false);
    }
    bool keysAvailable = true;
    std::function<void(int, bool)> keyHandler;
    // A tablet monitor lasts as long as its handle.
    std::shared_ptr<void> addTabletMonitor(std::function<void(const TabletEvent&)> handler) override
    {
        tabletHandler = handler;
        return std::shared_ptr<void>(new int(0), [this](void* p) {
            tabletHandler = nullptr;
            plainMouse = false;
            delete static_cast<int*>(p);
        });
    }
    void watchPlainMouse(bool on) override { plainMouse = on; }
    // A pen or mouse event to the tablet monitor, if one is held.
    void tablet(const TabletEvent& event) const
    {
        if (tabletHandler)
            tabletHandler(event);
    }
    std::function<void(const TabletEvent&)> tabletHandler;
    bool plainMouse = false;

    double secondsSinceLastInput() const override { return idleSeconds; }
    int pressedMouseButtons() const override { return buttons; }
    // Input anywhere, to every activity monitor.
    void activity()
    {
        const auto handlers = activityHandlers;
        for (const auto& handler : handlers)
            handler();
    }
    bool watchesActivity = false;
    QList<std::function<void()>> activityHandlers;

    // Delivers a mouse-down to every monitor.
    void click(const GlobalMouseDown& event) const
    {
        const auto monitors = handlers; // a handler may drop monitors
        for (const auto& h : monitors)
            h(event);
    }
    // Delivers a button press to every press monitor.
    void press(const GlobalMouseDown& event) const
    {
        const auto monitors = pressHandlers; // a handler may drop monitors
        for (const auto& h : monitors)
            h(event);
    }

    QMap<int, std::function<void(const GlobalMouseDown&)>> handlers;
    QMap<int, std::function<void(const GlobalMouseDown&)>> pressHandlers;
    int nextPressMonitor = 1;
    double idleSeconds = 0;
    int buttons = 0;
};

#include "platform/SecureInput.h"

// Secure keyboard input as the test sets it.
class FakeSecureInput final : public SecureInput {
public:
    bool secureInputEnabled() const override { return on; }
    bool on = false;
};

// The windows on screen, as the test sets them; none reads as an unreadable list.
class FakeWindowList final : public WindowList {
public:
    std::optional<QList<WindowInfo>> onScreenWindows() const override { return windows; }
    std::optional<QList<WindowInfo>> windows = QList<WindowInfo>{};
};
