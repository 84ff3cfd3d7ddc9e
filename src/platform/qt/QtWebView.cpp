// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtWebView.h"

#include "platform/Log.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// The receiving end of the page shim.
class Bridge final : public QObject {
    Q_OBJECT
public:
    // The view is also the bridge's QObject parent, so the bridge is deleted with it and view_
    // needs no check of its own.
    explicit Bridge(QtWebView* view) : QObject(view), view_(view) {}

    // Q_INVOKABLE puts the method in the meta-object, where QWebChannel finds what page scripts
    // may call. The shim's deliver() calls it as bridge.post(name, body).
    Q_INVOKABLE void post(const QString& name, const QJsonValue& body)
    {
        emit view_->messageReceived(name, body, true);
    }

private:
    QtWebView* view_;
};

// One value for all views of the process. shimScript writes it into each new shim, and
// setReducedMotion compares against it to ignore a repeated setting.
bool reducedMotion = false;

// Constructors add to this list and destructors take themselves out, so setReducedMotion does not
// reach a view that is gone.
QList<QtWebView*>& liveViews()
{
    static QList<QtWebView*> views;
    return views;
}

// The shim also answers the reduced-motion media query from the desktop's setting, which the engine
// does not read on this platform, and tells the page's lists when it changes.
QString shimScript(const QStringList& handlers)
{
    // Qt's WebChannel module carries this script as a resource. It is pasted in front of the
    // shim's own code, which needs the QWebChannel class it defines.
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString channelJs;
    if (file.open(QIODevice::ReadOnly))
        channelJs = QString::fromUtf8(file.readAll());
    else
        qCWarning(lcPlatform) << "qwebchannel.js missing; pages cannot post";

    QString names;
    // Builds the inside of a JavaScript array: handlers a and b become "a","b", with a trailing
    // comma that JavaScript ignores. Names go in unescaped, so they must hold no quotes or
    // backslashes.
    for (const QString& h : handlers)
        names += u'"' + h + QStringLiteral("\",");
    // Messages posted before the channel is up wait in the queue and are sent in their order once
    // it is. Bodies are copied through JSON: undefined becomes null, and a body that cannot be
    // written as JSON is dropped. The three-argument arg() fills all markers in one pass, so a
    // percent sign inside the pasted library is not taken for a marker.
    return QStringLiteral(R"JS((function () {
// Once per window: a second run would open a second channel on the same transport and break the first.
if (window.webkit && window.webkit.messageHandlers) return;
%1
var queue = [], bridge = null;
function deliver(name, body) {
  if (bridge) bridge.post(name, body); else queue.push([name, body]);
}
new QWebChannel(qt.webChannelTransport, function (channel) {
  bridge = channel.objects.orvoBridge;
  var pending = queue; queue = [];
  pending.forEach(function (m) { bridge.post(m[0], m[1]); });
});
var handlers = {};
[%2].forEach(function (name) {
  handlers[name] = Object.freeze({ postMessage: function (body) {
    var copy;
    try { copy = JSON.parse(JSON.stringify(body === undefined ? null : body)); } catch (e) { return; }
    deliver(name, copy);
  } });
});
var webkit = Object.freeze({ messageHandlers: Object.freeze(handlers) });
Object.defineProperty(window, "webkit", { value: webkit, configurable: false, writable: false });
var reduce = %3, lists = [], nativeMatch = window.matchMedia;
var motion = /^\s*\(\s*prefers-reduced-motion\s*(?::\s*(reduce|no-preference)\s*)?\)\s*$/i;
window.matchMedia = function (query) {
  var m = motion.exec(String(query));
  if (!m) return nativeMatch.call(window, query);
  var wants = (m[1] || "reduce").toLowerCase() === "reduce", list = new EventTarget();
  Object.defineProperty(list, "media", { value: String(query) });
  Object.defineProperty(list, "matches", { get: function () { return reduce === wants; } });
  list.onchange = null;
  list.addListener = function (f) { list.addEventListener("change", f); };
  list.removeListener = function (f) { list.removeEventListener("change", f); };
  lists.push(list);
  return list;
};
Object.defineProperty(window, "orvoSetReducedMotion", { value: function (on) {
  if (!!on === reduce) return;
  reduce = !!on;
  lists.forEach(function (list) {
    var e = new Event("change");
    e.matches = list.matches;
    e.media = list.media;
    list.dispatchEvent(e);
    if (typeof list.onchange === "function") list.onchange(e);
  });
} });
})();)JS")
        .arg(channelJs, names, reducedMotion ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace

class QtWebPage final : public QWebEnginePage {
public:
    QtWebPage(QWebEngineProfile* profile, QtWebView* owner) : QWebEnginePage(profile, owner), owner_(owner) {}

protected:
    // Returning false cancels the navigation. While the owner has no policy set, each navigation
    // is accepted.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return !owner_->navigationPolicy || owner_->navigationPolicy(url, isMainFrame);
    }

    // The base class is not called, so messages below error level are dropped.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override
    {
        if (level == ErrorMessageLevel)
            qCDebug(lcPlatform) << "page:" << source << line << message;
    }

private:
    QtWebView* owner_;
};

QtWebView::QtWebView(QWebEngineProfile* profile, const QStringList& handlers, QObject* parent)
    : WebView(parent)
{
    view_ = new QWebEngineView();
    page_ = new QtWebPage(profile, this);
    // The page paints its own background, so it has to be transparent as well as the widget set up
    // further down.
    page_->setBackgroundColor(Qt::transparent);
    QWebEngineSettings* settings = page_->settings();
    // Without this, Chromium holds back sound and video until the user has clicked in the page.
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);

    channel_ = new QWebChannel(this);
    // The shim looks the bridge up as channel.objects.orvoBridge, so both names must change
    // together.
    channel_->registerObject(QStringLiteral("orvoBridge"), new Bridge(this));
    page_->setWebChannel(channel_);

    // Must be set before installShim, which builds the script from it.
    handlers_ = handlers;
    installShim();
    liveViews().append(this);

    // Started and stopped loads give neither signal, so a caller waiting for one of the two must
    // not count on an answer to each load.
    connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            emit loadFailed(info.errorString());
        else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            emit loadSucceeded();
    });
    connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus, int) { emit processTerminated(); });

    view_->setPage(page_);
    view_->setAttribute(Qt::WA_TranslucentBackground);
    view_->setStyleSheet(QStringLiteral("background: transparent"));
    view_->setContextMenuPolicy(Qt::NoContextMenu);
}

// Replaces the script under its fixed name, so one shim stays installed. A document already open
// keeps the shim it started with.
void QtWebView::installShim()
{
    for (const QWebEngineScript& old : page_->scripts().find(QStringLiteral("orvo-shim")))
        page_->scripts().remove(old);
    QWebEngineScript shim;
    shim.setName(QStringLiteral("orvo-shim"));
    // Runs before the page's own scripts, which can then find window.webkit from their first line.
    shim.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // In an isolated world the page's scripts would not see the objects the shim defines.
    shim.setWorldId(QWebEngineScript::MainWorld);
    shim.setRunsOnSubFrames(false);
    shim.setSourceCode(shimScript(handlers_));
    page_->scripts().insert(shim);
}

void QtWebView::setReducedMotion(bool on)
{
    if (on == reducedMotion)
        return;
    reducedMotion = on;
    for (QtWebView* view : liveViews()) {
        view->installShim(); // for the next load
        // Pages already open get the change through the function their shim defined. The test
        // before the call covers a document without the shim.
        view->page_->runJavaScript(
            QStringLiteral("window.orvoSetReducedMotion && window.orvoSetReducedMotion(%1)")
                .arg(on ? QStringLiteral("true") : QStringLiteral("false")));
    }
}

QtWebView::~QtWebView()
{
    liveViews().removeAll(this);
    // The page must go before the view it is shown in, and before its profile.
    if (view_)
        view_->setPage(nullptr);
    delete page_;
    delete view_;
}

void QtWebView::load(const QUrl& url)
{
    page_->load(url);
}

void QtWebView::reload()
{
    page_->triggerAction(QWebEnginePage::Reload);
}

void QtWebView::evaluate(const QString& script)
{
    page_->runJavaScript(script);
}

// The result arrives later, from the event loop. An empty `done` is allowed and the result is then
// dropped.
void QtWebView::evaluate(const QString& script, std::function<void(const QVariant&)> done)
{
    page_->runJavaScript(script, [done](const QVariant& result) {
        if (done)
            done(result);
    });
}

QWidget* QtWebView::widget()
{
    return view_;
}

QUrl QtWebView::url() const
{
    return page_->url();
}

#include "QtWebView.moc"

void QtWebView::setFrozen(bool frozen)
{
    // Qt does not freeze a page that is visible, so its widget has to be hidden first.
    if (page_)
        page_->setLifecycleState(frozen ? QWebEnginePage::LifecycleState::Frozen
                                        : QWebEnginePage::LifecycleState::Active);
}
