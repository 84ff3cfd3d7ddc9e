/*
 * Puts the main cat's page on the desktop and exchanges messages with it. Launching leads through
 * startDesktop() to createPanel(), which builds the panel and web view, connects the signals,
 * places the panel and loads the page. From then on `ready` governs the traffic: loadPet() and a
 * failed load clear it, the page's "ready" message sets it in receive(), and send() does nothing
 * while it is false.
 */
#include "app/MewlinController.h"

#include "app/PetResources.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Panel.h"
#include "platform/Preferences.h"
#include "platform/Screens.h"
#include "platform/WebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

MewlinController::MewlinController(const DesktopServices& services, QObject* parent)
    : QObject(parent), services(services)
{
}

MewlinController::~MewlinController()
{
    // The panel is created without a parent, so it is deleted here; if createPanel() never ran,
    // the pointer is null and this does nothing.
    delete panel;
}

void MewlinController::applicationDidFinishLaunching()
{
    startDesktop();
}

void MewlinController::startDesktop()
{
    desktopStarted = true;
    createPanel();
}

void MewlinController::createPanel()
{
    panel = new Panel(panelSize);
    web = services.makeWebView(this);
    if (QWidget* view = web->widget())
        panel->setContent(view);
    connect(web, &WebView::messageReceived, this, &MewlinController::receive);
    connect(web, &WebView::loadFailed, this, [this](const QString& message) {
        ready = false;
        error = message;
        qCWarning(lcDesktop, "Mewlin renderer failed: %s", qUtf8Printable(message));
    });
    web->navigationPolicy = [](const QUrl& url, bool) {
        return url.scheme() == QLatin1String(PetResources::scheme) &&
               url.host() == QLatin1String(PetResources::host);
    };

    const std::optional<ScreenInfo> screen = services.screens->mainScreen();
    const Rect visible = screen ? screen->visibleFrame : Rect(0, 0, panelSize.width, panelSize.height);
    // Centred on the bottom edge: on a visible frame 1920 wide starting at 0, x is 960 - 178 =
    // 782. Without a screen the fallback frame has the panel's own size, which gives 0, 0.
    panel->setFrame(Rect(Point{visible.midX() - panelSize.width / 2, visible.minY()}, panelSize));
    panel->orderFront();
    loadPet();
}

void MewlinController::loadPet()
{
    ready = false;
    error.reset();
    web->load(PetResources::page(QStringLiteral("pet.html")));
}

void MewlinController::send(const QString& name, const QJsonValue& value)
{
    // Calls made too early are dropped, not queued; a caller that needs them delivered has to wait
    // for rendererReady.
    if (!ready || !web)
        return;
    // A one-element array serializes any JSON value, fragments included.
    QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets: `[true]` is 6 bytes, and the 4 from index 1 are `true`.
    json = json.mid(1, json.size() - 2);
    web->evaluate(QStringLiteral("window.orvoDesktop?.") + name + u'(' + QString::fromUtf8(json) + u')');
}

void MewlinController::receive(const QString& name, const QJsonValue& body, bool mainFrame)
{
    if (name != u"orvoDesktop" || !mainFrame || !body.isObject())
        return;
    const QJsonObject message = body.toObject();
    const QJsonValue type = message.value(QStringLiteral("type"));
    if (!type.isString())
        return;
    if (type.toString() == u"ready") {
        ready = true;
        error.reset();
        qCInfo(lcDesktop) << "Mewlin renderer ready";
        emit rendererReady();
    }
}
