#pragma once

#include "app/model/page/PetRendererRecovery.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class MewlinController;
class WebView;

// The main cat's page: loading it, recovering its renderer, calls into it, and the messages it posts,
// dispatched by type to the handler of the area that owns them.
class PetPage : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QJsonObject& message)>;

    explicit PetPage(MewlinController& hub);

    // Takes the page's view: its messages, failures and navigation come here.
    void attach(WebView* view);
    WebView* view() const { return web; }
    // One handler per message type; a later one replaces an earlier one.
    void handle(const QString& type, Handler handler);

    bool isReady() const { return ready; }
    const std::optional<QString>& error() const { return error_; }

    // Calls window.orvoDesktop?.<name>(<json>) once the page is ready. False when the value cannot be
    // written as JSON (a non-finite number); callers ignore it.
    bool send(const QString& name, const QJsonValue& value = QJsonValue::Null);
    void receive(const QString& name, const QJsonValue& body, bool mainFrame);
    static bool allowsNavigation(const QUrl& url);

    void loadPet();
    void loadFailed(const QString& message);
    void reloadPet();
    void webContentProcessDidTerminate(WebView* view);

private:
    void pageReady();

    MewlinController& hub;
    QPointer<WebView> web;
    bool ready = false;
    std::optional<QString> error_;
    PetRendererRecovery rendererRecovery;
    QHash<QString, Handler> handlers;
};
