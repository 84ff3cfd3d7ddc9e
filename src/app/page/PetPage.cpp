// The main cat's page: loading, renderer recovery, calls into the page and the dispatch of its messages.
#include "app/page/PetPage.h"

#include "activities/DeskActivities.h"
#include "activities/StudyMode.h"
#include "agents/AgentNotices.h"
#include "app/bindings/Menus.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/Visibility.h"
#include "app/model/page/BridgeFields.h"
#include "app/model/page/PetResources.h"
#include "app/panel/MainPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/WebView.h"
#include "platform/qt/Panel.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/Society.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace BridgeFields;

namespace {

// True when every number in `value` is finite: JSON has no NaN or infinity.
bool serializable(const QJsonValue& value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isArray()) {
        // The walk is recursive: one NaN deep inside [1, {"x": NaN}] rejects the whole value.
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
    // Strings, booleans and null pass, as do empty arrays and objects; an undefined value has no
    // JSON form and fails.
    return !value.isUndefined();
}

} // namespace

// Registers the messages the page itself answers; other areas add theirs through handle().
PetPage::PetPage(MewlinController& hub) : QObject(&hub), hub(hub)
{
    handle(QStringLiteral("ready"), [this](const QJsonObject&) { pageReady(); });
    handle(QStringLiteral("error"), [this](const QJsonObject& message) {
        // A message without a usable text still counts as a failure and gets this default text.
        loadFailed(string(message, QStringLiteral("message")).value_or(QStringLiteral("栗糯模型加载失败")));
    });
    // A study failure is only logged. ready and error_ stay untouched, so the main page goes on
    // receiving calls.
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
    // The lambda adds the view the termination came from, which the handler compares with web. If
    // another view is attached later, a termination of the first one takes the plain reload path.
    connect(view, &WebView::processTerminated, this, [this, view] { webContentProcessDidTerminate(view); });
    view->navigationPolicy = [](const QUrl& url, bool) { return allowsNavigation(url); };
}

void PetPage::handle(const QString& type, Handler handler)
{
    handlers.insert(type, std::move(handler));
}

bool PetPage::send(const QString& name, const QJsonValue& value)
{
    // A call made before the page is ready is dropped, not queued, and still answers true, because
    // false is kept for values that cannot be written. pageReady() sends the current state later.
    if (!ready || !web)
        return true;
    if (!serializable(value))
        return false;
    // A one-element array serializes any value, fragments included.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets: the value 5 is written as [5], three bytes, and mid(1, 1)
    // leaves 5.
    const QString json = QString::fromUtf8(array.mid(1, array.size() - 2));
    // With ?. a page that has not defined window.orvoDesktop yields undefined instead of throwing.
    // name goes into the script unescaped, so it must be a plain member name.
    web->evaluate(QStringLiteral("window.orvoDesktop?.") + name + u'(' + json + u')');
    return true;
}

bool PetPage::allowsNavigation(const QUrl& url)
{
    // Scheme and host must both match the built-in page's, so a link to any other place is
    // refused.
    return url.isValid() && url.scheme() == QLatin1String(PetResources::scheme) &&
           url.host() == QLatin1String(PetResources::host);
}

void PetPage::receive(const QString& name, const QJsonValue& body, bool mainFrame)
{
    // Only objects posted under this name by the main frame get through; messages from embedded
    // frames are dropped.
    if (name != u"orvoDesktop" || !mainFrame || !body.isObject())
        return;
    const QJsonObject message = body.toObject();
    const auto type = string(message, QStringLiteral("type"));
    if (!type)
        return;
    const auto handler = handlers.constFind(*type);
    // A type without a handler is ignored silently.
    if (handler != handlers.cend())
        (*handler)(message);
}

// The page (re)started: it is told everything it shows.
void PetPage::pageReady()
{
    // This has to come first: send() drops calls while ready is false, so the state sent below
    // would be lost.
    ready = true;
    hub.mainCat().pageStarted();
    hub.planner().pageStarted();
    hub.activities().pageStarted();
    error_.reset();
    qCInfo(lcDesktop) << "Mewlin renderer ready";
    const CatRecordStore& records = hub.records();
    // The default argument makes this separateWorkProps(null).
    send(QStringLiteral("separateWorkProps"));
    send(QStringLiteral("visible"), hub.visibility().showingPet());
    hub.agents().showAgentReminder();
    send(QStringLiteral("scale"), records.preferences().scaleFactor());
    send(QStringLiteral("groupSize"), int(records.settings()->cats().size()));
    send(QStringLiteral("nest"), rawValue(records.preferences().nest));
    send(QStringLiteral("appearance"),
         stringMapJson(records.appearance().payload(records.preferences().name)));
    hub.activities().sendCursorArtwork();
    hub.society().sendBond(DeskCatProfile::primaryID);
    hub.planner().syncWorkScene();
    hub.mainCat().resendNap();
    DeskActivities& activities = hub.activities();
    const bool focusActive = hub.planner().focus() && hub.planner().focus()->isActive();
    const auto skin = hub.defaults()->string(QStringLiteral("deskKeyboardSkin"));
    const auto keyboard = skin ? fromRaw<DeskKeyboardSkin>(*skin) : std::nullopt;
    // The saved keyboard comes back only when no focus session is active, the cat is awake, no
    // keyboard is out and the stored skin is a known one. Otherwise only the monitor is brought up
    // to date.
    if (!focusActive && hub.mainCat().sleepStage() == MainCat::SleepStage::awake() &&
        !activities.activeKeyboard() && keyboard)
        activities.pickKeyboard(*keyboard);
    else
        activities.refreshKeyboardMonitor();
    // Emitted last, so listeners find a page that has already been given its state.
    emit hub.rendererReady();
}

void PetPage::loadPet()
{
    hub.activities().resetCursorHunt();
    hub.study().closeVocabulary(true);
    hub.mainCat().stopWalk(false);
    hub.activities().clearToy();
    hub.activities().clearKeyboard();
    hub.society().setPurr(0, DeskCatProfile::primaryID);
    // The steps above run while ready may still be true, so calls they make through send() can
    // reach the outgoing page. From here on calls are dropped until the new page posts "ready".
    ready = false;
    error_.reset();
    hub.mainCat().clearShapes();
    hub.planner().resetWork();
    if (Panel* panel = hub.mainPanel().panel())
        panel->setIgnoresMouseEvents(true);
    hub.menus().setStatusToolTip(QStringLiteral("Mewlin"));
    // web is a QPointer and turns null when the view is destroyed; the state is then reset without
    // a load.
    if (web)
        web->load(PetResources::page(QStringLiteral("pet.html")));
}

// Ends in a resting state: nothing here starts another load. error() hands out the message, and
// the tool tip tells the user to reload from the menu, while the log keeps the detail.
void PetPage::loadFailed(const QString& message)
{
    hub.study().closeVocabulary(true);
    ready = false;
    hub.mainCat().loadFailed();
    hub.planner().workProp().reset();
    error_ = message;
    hub.society().setPurr(0, DeskCatProfile::primaryID);
    hub.mainCat().stopWalk(false);
    hub.activities().refreshKeyboardMonitor();
    hub.menus().setStatusToolTip(QStringLiteral("Mewlin 无法载入桌宠。请从菜单重新载入。"));
    qCCritical(lcDesktop, "Mewlin renderer failed: %s", qUtf8Printable(message));
}

void PetPage::reloadPet()
{
    // Resetting the recovery here, and not in loadPet(), matters: the automatic reload also goes
    // through loadPet() and must keep its record of earlier terminations.
    rendererRecovery = PetRendererRecovery();
    loadPet();
}

void PetPage::webContentProcessDidTerminate(WebView* view)
{
    if (view != web) {
        if (view)
            view->reload();
        return;
    }
    // The decision rests on the uptime of this termination; a refusal ends in loadFailed(), which
    // stops the cycle of reloads.
    if (rendererRecovery.shouldReload(hub.uptime()))
        loadPet();
    else
        loadFailed(QStringLiteral("3D 渲染进程已结束"));
}
