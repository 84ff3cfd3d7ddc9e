// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/page/PetRendererRecovery.h"
#include "platform/WebView.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class Clock;

// A cat's page: loading it, recovering its renderer, calls into it, and the messages it posts, dispatched
// by type to the handler of the area that owns them. It tells its start, failure and reload by signals.
class PetPage : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QJsonObject& message)>;

    explicit PetPage(Clock* clock, QObject* parent = nullptr);

    // Takes the page's view: its messages, failures and navigation come here.
    void attach(WebView* view);
    WebView* view() const { return web; }
    // One handler per message type; a later one replaces an earlier one, an empty one removes it.
    void handle(const QString& type, Handler handler);
    // The page and query that load() opens, "pet.html" unless set.
    void setPageName(const QString& name) { pageName = name; }
    const QString& pageFile() const { return pageName; }
    // The page's object that send() calls, "orvoDesktop" unless set.
    void setScriptObject(const QString& name) { scriptObject = name; }
    // Whether a renderer that ended is brought back (on unless set): without, its owner handles the end.
    void setRecoversRenderer(bool recovers) { recoversRenderer = recovers; }

    // Runs before every call into the page: a page asleep behind its flipbook is woken first.
    void setBeforeSend(std::function<void()> wake) { beforeSend = std::move(wake); }

    bool isReady() const { return ready; }
    const std::optional<QString>& error() const { return error_; }

    // Calls window.<script object>?.<name>(<json>) once the page is ready. False when the value cannot be
    // written as JSON (a non-finite number); callers ignore it.
    bool send(const QString& name, const QJsonValue& value = QJsonValue::Null);
    // A value as a script's literal (JSON), for calls written by hand.
    static QString scriptValue(const QJsonValue& value);
    void receive(const QString& name, const QJsonValue& body, bool mainFrame);
    static bool allowsNavigation(const QUrl& url);

    // Loads the page, no more.
    void load();
    // Tells `loading`, then loads the page anew.
    void loadPet();
    void loadFailed(const QString& message);
    void reloadPet();
    void webContentProcessDidTerminate(WebView* view);

signals:
    // The page said "ready" ("started" carries no state: isReady() is true already).
    void started();
    // The page failed to load or its renderer could not be recovered.
    void failed(const QString& message);
    // The page is about to be loaded anew; it is still ready while this runs.
    void loading();

private:
    void pageReady();

    Clock* clock;
    QPointer<WebView> web;
    bool ready = false;
    std::optional<QString> error_;
    PetRendererRecovery rendererRecovery;
    QHash<QString, Handler> handlers;
    QString pageName = QStringLiteral("pet.html");
    QString scriptObject = QStringLiteral("orvoDesktop");
    bool recoversRenderer = true;
    std::function<void()> beforeSend;
};
