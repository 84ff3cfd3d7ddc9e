// SPDX-License-Identifier: GPL-3.0-or-later
// A cat's page: loading, renderer recovery, calls into the page and the dispatch of its messages.
#include "pet/page/PetPage.h"

#include "pet/model/page/BridgeFields.h"
#include "pet/model/page/PetResources.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/WebView.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace BridgeFields;

namespace {

// True when every number in `value` is finite: JSON has no NaN or infinity.
bool serializable(const QJsonValue& value)
{
    // Containers are searched to any depth, so {"a": [1, NaN]} fails as a whole.
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray()) {
            if (!serializable(v))
                return false;
        }
    }
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!serializable(it.value()))
                return false;
        }
    }
    // Undefined has no JSON form. Null, strings, booleans and containers that passed above are
    // fine.
    return !value.isUndefined();
}

} // namespace

// Registers the page's own message types before a view is attached. handle() replaces, so another
// handler for "ready" would keep pageReady() from running and send() would go on dropping calls.
PetPage::PetPage(Clock* clock, QObject* parent) : QObject(parent), clock(clock)
{
    handle(QStringLiteral("ready"), [this](const QJsonObject&) { pageReady(); });
    handle(QStringLiteral("error"), [this](const QJsonObject& message) {
        loadFailed(string(message, QStringLiteral("message")).value_or(QStringLiteral("栗糯模型加载失败")));
    });
    handle(QStringLiteral("studyRenderError"), [](const QJsonObject& message) {
        if (const auto m = string(message, QStringLiteral("message")))
            qCCritical(lcDesktop, "Study renderer failed: %s", qUtf8Printable(*m));
    });
}

void PetPage::attach(WebView* view)
{
    web = view;
    connect(view, &WebView::messageReceived, this, &PetPage::receive);
    connect(view, &WebView::loadFailed, this, &PetPage::loadFailed);
    // Captures the view so that the end of one that is no longer `web` can be told apart.
    connect(view, &WebView::processTerminated, this, [this, view] { webContentProcessDidTerminate(view); });
    view->navigationPolicy = [](const QUrl& url, bool) { return allowsNavigation(url); };
}

void PetPage::handle(const QString& type, Handler handler)
{
    if (handler)
        handlers.insert(type, std::move(handler));
    else
        handlers.remove(type);
}

bool PetPage::send(const QString& name, const QJsonValue& value)
{
    // Runs ahead of the test below, so `ready` and `web` are read after whatever the hook did.
    if (beforeSend)
        beforeSend();
    // The call is dropped, not queued, yet the answer is true: false is kept for values that
    // cannot be written. Whoever needs the state shown sends it again on started().
    if (!ready || !web)
        return true;
    if (!serializable(value))
        return false;
    // Name "walk" with value 3 becomes window.orvoDesktop?.walk(3). The ?. covers a missing
    // object, not a missing method, and the name goes in unquoted, so it must be a valid
    // identifier.
    web->evaluate(QStringLiteral("window.") + scriptObject + QStringLiteral("?.") + name + u'(' +
                  scriptValue(value) + u')');
    return true;
}

QString PetPage::scriptValue(const QJsonValue& value)
{
    // A one-element array serializes any value, fragments included.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts the brackets off: true is written as [true], 6 bytes, and the middle 4 remain.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

bool PetPage::allowsNavigation(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String(PetResources::scheme) &&
           url.host() == QLatin1String(PetResources::host);
}

void PetPage::receive(const QString& name, const QJsonValue& body, bool mainFrame)
{
    if (name != u"orvoDesktop" || !mainFrame || !body.isObject())
        return;
    const QJsonObject message = body.toObject();
    const auto type = string(message, QStringLiteral("type"));
    if (!type)
        return;
    const auto handler = handlers.constFind(*type);
    // The handler runs in place inside the hash, so it must not add or remove handlers while it
    // runs.
    if (handler != handlers.cend())
        (*handler)(message);
}

// The page (re)started: whoever shows something in it tells it again.
void PetPage::pageReady()
{
    // Set before the signal, so slots of started() can already send().
    ready = true;
    error_.reset();
    qCInfo(lcDesktop) << "Mewlin renderer ready";
    emit started();
}

void PetPage::load()
{
    if (web)
        web->load(PetResources::page(pageName));
}

void PetPage::loadPet()
{
    // Slots can still send() to the old page here. Once `ready` falls, calls are dropped until the
    // new page posts "ready".
    emit loading();
    ready = false;
    error_.reset();
    load();
}

void PetPage::loadFailed(const QString& message)
{
    ready = false;
    error_ = message;
    emit failed(message);
    qCCritical(lcDesktop, "Mewlin renderer failed: %s", qUtf8Printable(message));
}

void PetPage::reloadPet()
{
    // A fresh record, so earlier renderer ends do not count against a reload asked for here.
    rendererRecovery = PetRendererRecovery();
    loadPet();
}

void PetPage::webContentProcessDidTerminate(WebView* view)
{
    // A view other than the attached one is just reloaded, without touching this page's state or
    // its recovery record.
    if (view != web) {
        if (view)
            view->reload();
        return;
    }
    if (!recoversRenderer)
        return;
    if (rendererRecovery.shouldReload(clock->uptime()))
        loadPet();
    else
        loadFailed(QStringLiteral("3D 渲染进程已结束"));
}
