// SPDX-License-Identifier: GPL-3.0-or-later
// The control center's window, its published state and the bridge to the studio page.
#include "center/DeskControlWindow.h"

#include "center/DeskCenterWindow.h"
#include "center/DeskStudioFiles.h"
#include "center/DeskStudioLibrary.h"
#include "center/model/DeskStudioRules.h"
#include "center/model/DeskSurfaceControls.h"
#include "center/views/DeskCenterState.h"
#include "pet/model/page/PetResources.h"
#include "planner/DeskPlanController.h"
#include "planner/model/DeskWorkSession.h"
#include "platform/Preferences.h"
#include "platform/Screens.h"
#include "platform/qt/QtAnnouncer.h"
#include "platform/qt/QtScreens.h"
#include "settings/views/DeskSettingsFace.h"
#include "ui/kit/DeskCenterAssets.h"
#include "ui/kit/DeskWindows.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

// Runs the life of the control window and carries messages between its views, the studio's web
// page and the pet. Requests from the views arrive as signals of state_ and leave as commands
// through performPet or as script calls through send; the page's messages come in through receive,
// which checks their source first. show takes in the models and builds the window and page when
// there are none. Closing tears both down, while state_ and the chosen toy stay for the next
// opening. Opening the editor and choosing a tab wait until the page reports surfaceReady.
const QString handlerName = QStringLiteral("orvoDesktop");

// Most messages to the page carry one value in this form, and send adds the type: value(true) sent
// as "visibility" arrives as {"type":"visibility","value":true}.
QJsonObject value(const QJsonValue& v)
{
    return QJsonObject{{QStringLiteral("value"), v}};
}

} // namespace

DeskControlWindow::DeskControlWindow(Desk given, QObject* parent)
    : QObject(parent), desk(std::move(given)), state_(new DeskCenterState(this))
{
    // The announcer and the library are used without null checks later on, so own ones stand in
    // when none were given. The other members of desk stay optional and are tested where they are
    // used.
    if (!desk.announcer) {
        ownAnnouncer = std::make_unique<QtAnnouncer>();
        desk.announcer = ownAnnouncer.get();
    }
    if (!desk.library) {
        ownLibrary = std::make_unique<DeskStudioLibrary>();
        desk.library = ownLibrary.get();
    }
    // The callback holds this object, so the destructor must clear it: a library that was passed
    // in can live longer.
    desk.library->send = [this](const QString& type, const QJsonObject& payload) { send(type, payload); };
    // The views' requests reach the callbacks the controller assigned; none assigned, nothing happens.
    connect(state_->switches(), &DeskCenterSwitches::petRequested, this,
            [this](const QString& kind, const QVariant& value) {
                // A kind or value that makes no command is dropped.
                if (const auto command = petMenuCommand(kind, value))
                    sendCommand(*command);
            });
    connect(state_->switches(), &DeskCenterSwitches::commanded, this, &DeskControlWindow::sendCommand);
    connect(state_->switches(), &DeskCenterSwitches::tabletToggleRequested, this,
            [this] { sendCommand(PetCommand::ToggleTablet{}); });
    connect(state_->switches(), &DeskCenterSwitches::workPropsToggleRequested, this,
            [this] { sendCommand(PetCommand::ToggleWorkProps{}); });
    connect(state_, &DeskCenterState::navigateRequested, this, &DeskControlWindow::navigate);
    connect(state_, &DeskCenterState::previewRequested, this, &DeskControlWindow::preview);
    connect(state_, &DeskCenterState::dismissPreviewRequested, this, &DeskControlWindow::dismissPreview);
    connect(state_->editor(), &DeskEditorState::selectTabRequested, this, &DeskControlWindow::selectTab);
    connect(state_->editor(), &DeskEditorState::zoomRequested, this, &DeskControlWindow::zoom);
    connect(state_->editor(), &DeskEditorState::activateRequested, this, &DeskControlWindow::activate);
    connect(state_, &DeskCenterState::waterResponded, this,
            [this](bool drank) { sendCommand(PetCommand::AnswerWater{drank}); });
    connect(state_, &DeskCenterState::urlOpenRequested, this, [this](const QUrl& url) {
        if (const auto command = petMenuCommand(QStringLiteral("openLink"), url))
            sendCommand(*command);
    });
    state_->canPreview = [this] { return planner && planner->canPreview(); };
    connect(state_->companion(), &DeskCompanionState::actRequested, this,
            [this](const QString& name) { act(name); });
    // An empty string puts the toy away, while a name that is no toy changes nothing.
    connect(state_->companion(), &DeskCompanionState::toolRequested, this, [this](const QString& raw) {
        if (raw.isEmpty())
            chooseTool(std::nullopt);
        else if (const auto toy = fromRaw<DeskToy>(raw))
            chooseTool(*toy);
    });
    connect(state_->companion(), &DeskCompanionState::cornerItemRequested, this,
            [this](const QString& raw, bool on) {
                if (const auto item = fromRaw<DeskCornerItem>(raw)) {
                    if (on)
                        sendCommand(PetCommand::ShowCornerItem{*item});
                    else
                        sendCommand(PetCommand::HideCornerItem{*item});
                }
            });
    // The companion page's cat requests go to the settings model of the current opening.
    state_->companion()->selectCat = [this](const QUuid& id) {
        if (settingsModel)
            settingsModel->selectCat(id);
    };
    state_->companion()->removeCat = [this](const QUuid& id) {
        if (settingsModel)
            settingsModel->removeCat(id);
    };
    state_->companion()->setCatSection = [this](const QString& raw) {
        const auto section = fromRaw<DeskCatSection>(raw);
        if (settingsModel && section)
            settingsModel->setCatSection(*section);
    };
    state_->focusInputs()->showThoughts = [this] {
        if (planner)
            planner->open(DeskPlanDraft::Destination::thoughts,
                          settingsModel ? std::optional(settingsModel->selected()) : std::nullopt);
    };
    // As with the tool, an empty string is a request of its own, to close the capture, and an
    // unknown mode is ignored.
    connect(state_->switches(), &DeskCenterSwitches::captureRequested, this, [this](const QString& raw) {
        if (raw.isEmpty())
            sendCommand(PetCommand::CloseCapture{});
        else if (const auto mode = fromRaw<DeskCaptureMode>(raw))
            sendCommand(PetCommand::Capture{*mode});
    });
}

void DeskControlWindow::publish()
{
    // Pushes the current fields to the views in one go. It only sets state: no command goes to the
    // pet and no message to the page.
    state_->switches()->setShowsWorkProps(showsWorkProps);
    state_->switches()->setPetHidden(petHidden);
    state_->switches()->setTabletFollowing(tabletFollowing);
    state_->switches()->setBroadcast(broadcasting, broadcastOnly);
    state_->switches()->setLoginRegistered(loginRegistered);
    QVariantList list;
    for (const PetMenuDisplay& display : displays) {
        list.append(QVariantMap{{QStringLiteral("id"), qint64(display.id)},
                                {QStringLiteral("name"), display.name},
                                {QStringLiteral("current"), display.current}});
    }
    state_->switches()->setDisplays(list);
    // The views get an empty string when no keyboard is set, as with the tool below.
    state_->switches()->setKeyboard(keyboard ? rawValue(*keyboard) : QString());
    state_->switches()->setKeyboardFollowing(rawValue(keyboardFollowing));
    state_->switches()->setTypingStatus(typingStatus);
    state_->companion()->setTool(tool ? rawValue(*tool) : QString());
    // Goes through the cases rather than the selection, so the list has the same order however the
    // items were chosen.
    QStringList corner;
    for (const DeskCornerItem item : allCases<DeskCornerItem>()) {
        if (cornerSelection.contains(item))
            corner.append(rawValue(item));
    }
    state_->companion()->setCornerSelection(corner);
}

void DeskControlWindow::watchCats(DeskSettingsModel* settings)
{
    // The early return keeps a second show with the same model from connecting its signals twice.
    if (settings == settingsModel)
        return;
    // Without this the former model would go on calling publishCats next to the new one.
    if (settingsModel)
        settingsModel->disconnect(this);
    settingsModel = settings;
    if (settings) {
        // All four changes lead to the same method, which reads the whole state anew, so it
        // doesn't matter which came first.
        for (const auto signal :
             {&DeskSettingsModel::catsChanged, &DeskSettingsModel::selectedChanged,
              &DeskSettingsModel::bondsChanged, &DeskSettingsModel::catsWearingProfessionsChanged})
            connect(settings, signal, this, &DeskControlWindow::publishCats);
    }
    publishCats();
}

void DeskControlWindow::publishCats()
{
    // With no model the empty set is published, which clears the cats of the last opening from the
    // page.
    DeskCenterCats cats;
    if (settingsModel) {
        cats.cats = settingsModel->cats();
        cats.selected = settingsModel->selected();
        cats.bonds = settingsModel->bonds();
        cats.professions = settingsModel->catsWearingProfessions();
    }
    state_->companion()->setCats(cats);
}

void DeskControlWindow::requestThought()
{
    state_->focusInputs()->setThoughtRequested(true);
}

DeskControlWindow::~DeskControlWindow()
{
    // Cleared first, so the library cannot call into an object that is half gone.
    desk.library->send = nullptr;
    if (window_) {
        // Once disconnected, the dying window's signals no longer arrive here. windowWillClose
        // does not run on this way out, so no frame is stored and closed() is not sent.
        window_->disconnect(this);
        delete window_;
    }
}

QWidget* DeskControlWindow::window() const
{
    return window_;
}

QQuickItem* DeskControlWindow::view() const
{
    return window_ ? window_->view() : nullptr;
}

// --- Opening and closing

void DeskControlWindow::show(const DeskCatProfile& cat, DeskCenterPage page, DeskSettingsModel* settings,
                             DeskPlanController* today, DeskWorkSession* session)
{
    // The models and the profile are set before the window is built, so the views find them when
    // they load and receive, which refuses messages without a profile, has one when the page first
    // reports.
    watchCats(settings);
    state_->setSession(session);
    planner = today;
    // Kept so that closing can flush the memo being written.
    memoDraft = today ? today->draft->memo : nullptr;
    if (today)
        state_->setPlanner(&today->store(), &today->store().memos(), today->draft);
    else
        state_->setPlanner(nullptr, nullptr, nullptr);
    updateProfile(cat);
    if (!window_)
        buildWindow();
    // The settings pages and the header's sound toggle act through a face made per window.
    if (settings && (!face || face->parent() != window_)) {
        // The window is the face's parent, so the face goes with it and the next window gets a new
        // one.
        face = new DeskSettingsFace(settings, window_);
        state_->setSettings(face);
    }
    // The outfit page opens straight into editing; the others open without it.
    navigate(page, page == DeskCenterPage::outfit);
    DeskWindows::bringBack(window_);
    // navigate has already sent a visibility, but perhaps before the window was on screen, so it
    // is worked out again after bringing it forward.
    updateVisibility();
}

void DeskControlWindow::buildWindow()
{
    // Without a maker the window is still built, and send and the studio's place in it do nothing.
    web_ = desk.makeWebView ? desk.makeWebView(this) : nullptr;
    if (web_) {
        // The page may only move within the studio's own addresses. receive tests the address
        // again for every message.
        web_->navigationPolicy = [](const QUrl& url, bool) { return DeskStudioRules::isStudioUrl(url); };
        connect(web_, &WebView::messageReceived, this, &DeskControlWindow::receive);
    }

    // The screen under the pointer, else the main screen.
    QList<Rect> frames;
    QList<Rect> visibleFrames;
    std::optional<Rect> visible;
    // One pass collects the frames of all displays for restoredFrame and takes the visible frame
    // of the first one that contains the pointer.
    if (desk.screens) {
        const Point pointer = desk.screens->pointerLocation();
        for (const ScreenInfo& screen : desk.screens->screens()) {
            frames.append(screen.frame);
            visibleFrames.append(screen.visibleFrame);
            if (!visible && screen.frame.contains(pointer))
                visible = screen.visibleFrame;
        }
        if (const auto main = desk.screens->mainScreen(); !visible && main)
            visible = main->visibleFrame;
    }
    // The centred frame is worked out even when one is stored, because restoredFrame takes both
    // together with the displays as they are now.
    const Rect centred = DeskStudioRules::centredFrame(visible);
    const std::optional<QString> stored =
        desk.defaults ? desk.defaults->string(QLatin1StringView(DeskStudioRules::frameKey)) : std::nullopt;
    const Rect frame = DeskStudioRules::restoredFrame(centred, stored, frames, visibleFrames);

    window_ = new DeskCenterWindow(state_, web_ ? web_->widget() : nullptr);
    // Placed before frameChanged is connected, so this first placement is not written back as if
    // the user had moved the window.
    window_->setGeometry(QtScreens::coordinates().toQt(frame).toRect());
    connect(window_, &DeskCenterWindow::closing, this, &DeskControlWindow::windowWillClose);
    connect(window_, &DeskCenterWindow::frameChanged, this, &DeskControlWindow::storeFrame);
    connect(window_, &DeskCenterWindow::presenceChanged, this, &DeskControlWindow::windowStateChanged);

    // Loading comes last, when the message handler is connected and the view has its place in the
    // window.
    if (web_)
        web_->load(PetResources::page(QLatin1StringView(DeskStudioRules::pageName)));
}

void DeskControlWindow::storeFrame()
{
    // A hidden or minimised window leaves the last stored frame as it is.
    if (!window_ || !desk.defaults || !window_->isVisible() || window_->minimised())
        return;
    const Rect frame = QtScreens::coordinates().toRect(QRectF(window_->frameGeometry()));
    desk.defaults->set(QLatin1StringView(DeskStudioRules::frameKey), DeskStudioRules::frameText(frame));
}

void DeskControlWindow::windowWillClose()
{
    if (memoDraft)
        memoDraft->flush();
    // Has to run before hide() below, as storeFrame skips a window that is not visible.
    storeFrame();
    // The view goes at once: a new opening must not make its view while this one's page still exists.
    if (web_) {
        // Disconnected before it is deleted, so nothing the page still sends gets to receive.
        web_->disconnect(this);
        delete web_.data();
    }
    dismissPreview();
    desk.library->stopVoicePreview();
    web_ = nullptr;
    if (window_) {
        // Hiding changes the exposure and would send presenceChanged back here, so the signals are
        // cut first. Deleting waits for the event loop because this runs inside the window's own
        // closeEvent.
        window_->disconnect(this);
        window_->hide();
        window_->deleteLater();
    }
    // Cleared at once although the window still exists until it is deleted: a show before then
    // must build a new one.
    window_ = nullptr;
    // Without a profile receive refuses messages, and act and chooseTool send the pet no command.
    // With editorReady_ false, the next page has to report before it gets a cat.
    profile_.reset();
    editorReady_ = false;
    pendingTab.reset();
    state_->editor()->setControls(DeskSurfaceControls());
    state_->setSettings(nullptr);
    face = nullptr;
    // Comes last, when everything is reset, so a listener may open the window again.
    emit closed();
}

// --- The pages

void DeskControlWindow::navigate(DeskCenterPage page, bool editing)
{
    // Only a change of page clears the feedback and the preview; switching editing on the same
    // page keeps them.
    if (page != state_->page()) {
        state_->setFeedback(QString());
        dismissPreview();
    }
    state_->setPage(page);
    state_->setEditing(editing);
    // Sent even when nothing changed; it reads the page and the editing flag just set, so it must
    // follow them.
    syncScene();
    if (!editing)
        desk.library->pauseVoicePreview();
}

void DeskControlWindow::updateProfile(const DeskCatProfile& cat)
{
    const std::optional<DeskCatProfile> previous = profile_;
    profile_ = cat;
    // Before the page is ready the profile is only kept, and surfaceReady opens the editor with
    // the latest one.
    if (!editorReady_)
        return;
    // Another cat is opened in any case. A new look of the same cat is opened only outside
    // editing, so it does not replace what is being edited on the page.
    if (!previous || previous->id != cat.id || (!state_->editing() && previous->look != cat.look))
        openEditor(cat);
}

void DeskControlWindow::preview(DeskReminderMotion motion)
{
    // Ends the running preview and its timer, so the old timer cannot cut the new preview short.
    dismissPreview();
    state_->setReminderPreview(motion);
    auto* task = new QTimer(this);
    task->setObjectName(QStringLiteral("previewTask"));
    task->setSingleShot(true);
    // The duration is in seconds and gets 0.4 more: 2.5 becomes 2900 milliseconds.
    task->setInterval(int(std::lround((presentationDuration(motion) + 0.4) * 1000)));
    connect(task, &QTimer::timeout, this, [this, task] {
        task->deleteLater();
        // A timer that is no longer the current one removes itself and leaves the preview alone.
        if (previewTask != task)
            return;
        previewTask = nullptr;
        state_->setReminderPreview(std::nullopt);
    });
    previewTask = task;
    task->start();
}

void DeskControlWindow::dismissPreview()
{
    // Deleting the timer also stops it; when there is none, deleting null does nothing.
    delete previewTask.data();
    previewTask = nullptr;
    state_->setReminderPreview(std::nullopt);
}

bool DeskControlWindow::blocksPetInput(Point point) const
{
    // The window takes the pointer from the pet only while it is the active one of the active
    // application. A window merely open behind others does not block it.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || !window_ ||
        !window_->isActiveWindow())
        return false;
    // The frame is converted from Qt's coordinates to those of the point before the two are
    // compared.
    return QtScreens::coordinates().toRect(QRectF(window_->frameGeometry())).contains(point);
}

void DeskControlWindow::sendReport(const std::optional<QString>& feedback)
{
    // No value leaves the last message standing, while an empty string replaces it.
    if (feedback)
        state_->setFeedback(*feedback);
}

// --- Visibility

void DeskControlWindow::updateVisibility()
{
    if (!window_)
        return;
    // Both must hold: the page shows a cat and the window is on screen. Covering the window wholly
    // is therefore enough to send false.
    send(QStringLiteral("visibility"), value(showsCat(state_->page()) && window_->onScreen()));
}

void DeskControlWindow::windowStateChanged()
{
    if (window_ && window_->minimised())
        send(QStringLiteral("visibility"), value(false));
    else
        updateVisibility();
}

// --- The studio page

void DeskControlWindow::send(const QString& type, QJsonObject payload)
{
    // Messages are dropped, not kept, while there is no page; what a new page needs is sent again
    // on surfaceReady.
    if (!web_)
        return;
    payload.insert(QStringLiteral("type"), type);
    // Put together as bytes and decoded once: "open" carries up to 24 MB of looks.
    QByteArray script = QByteArrayLiteral("window.orvoSurfaceHost?.(");
    // The result is one call such as window.orvoSurfaceHost?.({"type":"zoom","value":1}). Thanks
    // to the "?." a page that has not yet defined the function ignores it instead of raising an
    // error.
    script += QJsonDocument(payload).toJson(QJsonDocument::Compact);
    script += ')';
    web_->evaluate(QString::fromUtf8(script));
}

void DeskControlWindow::syncScene()
{
    const DeskCenterPage page = state_->page();
    send(QStringLiteral("scene"), QJsonObject{{QStringLiteral("page"), sceneName(page)},
                                              {QStringLiteral("editing"), state_->editing()}});
    // The page holds the toy only on the companion page. Elsewhere it is sent an empty string, but
    // tool keeps its value, so coming back puts the toy in hand again.
    const bool held = page == DeskCenterPage::companion && tool;
    send(QStringLiteral("toy"), value(held ? rawValue(*tool) : QString()));
    updateVisibility();
}

namespace {

// The library's first looks as the page takes them; none when the library cannot be read.
std::optional<QJsonArray> libraryLooks(DeskStudioLibrary& looks)
{
    // No list means the read failed, which callers treat differently from a library that is merely
    // empty.
    const std::optional<QList<DeskCatSkin>> library = looks.looks();
    if (!library)
        return std::nullopt;
    QJsonArray skins;
    // The record's object is what its encoding parses back to; the round trip cost a third of "open".
    for (const DeskCatSkin& skin : library->mid(0, DeskControlWindow::libraryLimit))
        skins.append(skin.json());
    return skins;
}

} // namespace

void DeskControlWindow::openEditor(const DeskCatProfile& cat)
{
    const QJsonObject look = stringMapJson(cat.look.payload(cat.displayName()));
    const std::optional<QJsonArray> skins = libraryLooks(*desk.library);
    // The cat is shown even when the library cannot be read. Only the look goes out then, without
    // id or skins, followed by a status line saying so.
    if (!skins) {
        send(QStringLiteral("open"), value(QJsonObject{{QStringLiteral("look"), look}}));
        send(QStringLiteral("status"), value(QStringLiteral("暂时无法读取我的猫咪。")));
        return;
    }
    // The id is empty when the look names no skin.
    send(QStringLiteral("open"),
         value(QJsonObject{{QStringLiteral("look"), look},
                           {QStringLiteral("id"), cat.look.skinID.value_or(QString())},
                           {QStringLiteral("skins"), *skins}}));
}

void DeskControlWindow::updateEditorName(const QString& name)
{
    send(QStringLiteral("preset"), value(QJsonObject{{QStringLiteral("name"), name}}));
}

void DeskControlWindow::sendCommand(const PetMenuCommand& command)
{
    // With no callback assigned the command is dropped.
    if (performPet)
        performPet(command);
}

void DeskControlWindow::act(const QString& name)
{
    // Only these three names pass, as the name itself goes on to the page as the gesture.
    if (name != u"pet" && name != u"play" && name != u"feed")
        return;
    // Playing needs a toy. With none in hand, "play" first takes the feather, which sends the Toy
    // command and the "toy" message, then sends the gesture, and ends with Play carrying the
    // feather.
    if (name == u"play" && !tool)
        chooseTool(DeskToy::feather);
    send(QStringLiteral("gesture"), value(name));
    // The studio's gesture goes with the cat's own command, while the window is open.
    if (!profile_)
        return;
    if (name == u"pet")
        sendCommand(PetCommand::Pet{});
    else if (name == u"feed")
        sendCommand(PetCommand::Feed{});
    else if (tool)
        sendCommand(PetCommand::Play{*tool});
}

void DeskControlWindow::chooseTool(const std::optional<DeskToy>& toy)
{
    // Kept even without an open window; syncScene hands it to the page later.
    tool = toy;
    const QString raw = toy ? rawValue(*toy) : QString();
    state_->companion()->setTool(raw);
    // The desk toy follows the studio's while the window is open.
    if (profile_)
        sendCommand(toy ? PetMenuCommand(PetCommand::Toy{*toy}) : PetMenuCommand(PetCommand::ClearToy{}));
    send(QStringLiteral("toy"), value(raw));
}

void DeskControlWindow::selectTab(const QString& tab)
{
    // Only the last tab chosen while waiting is kept, and a later choice replaces an earlier one.
    if (!editorReady_) {
        pendingTab = tab;
        return;
    }
    send(QStringLiteral("tab"), value(tab));
}

void DeskControlWindow::zoom(int step)
{
    send(QStringLiteral("zoom"), value(step));
}

void DeskControlWindow::activate(const QString& id, const QString& text, bool live)
{
    send(QStringLiteral("activate"), QJsonObject{{QStringLiteral("id"), id},
                                                 {QStringLiteral("value"), text},
                                                 {QStringLiteral("live"), live}});
}

void DeskControlWindow::receive(const QString& handler, const QJsonValue& body, bool mainFrame)
{
    // A message counts only if it comes under the expected handler name, from the main frame of a
    // page at a studio address, while a cat is shown and with an object as its body. Anything else
    // is ignored without an answer.
    if (handler != handlerName || !mainFrame || !web_ || !DeskStudioRules::isStudioUrl(web_->url()) ||
        !profile_ || !body.isObject())
        return;
    const QJsonObject message = body.toObject();
    const QJsonValue typeValue = message.value(QStringLiteral("type"));
    if (!typeValue.isString())
        return;
    const QString type = typeValue.toString();

    if (type == u"surfaceReady") {
        // Set before the calls below: selectTab looks at it and would otherwise put the waiting
        // tab back into pendingTab instead of sending it.
        editorReady_ = true;
        openEditor(*profile_);
        syncScene();
        // The exchange empties pendingTab, so the waiting tab is sent once, after the cat and the
        // scene.
        if (const std::optional<QString> tab = std::exchange(pendingTab, std::nullopt))
            selectTab(*tab);
    } else if (type == u"surfaceControls") {
        // A tree that cannot be read leaves the former controls in place.
        if (const auto tree = DeskSurfaceControls::fromMessage(message))
            state_->editor()->setControls(*tree);
    } else if (type == u"surfaceAnnouncement") {
        const QJsonValue text = message.value(QStringLiteral("message"));
        // Spoken only while editing in a window that is visible and not minimised, and only if the
        // rules accept the text.
        if (state_->editing() && window_ && window_->isVisible() && !window_->minimised() &&
            text.isString() && DeskStudioRules::isAnnouncement(text.toString()))
            desk.announcer->announce(text.toString(), window_);
    } else if (type == u"surfaceFile") {
        const QJsonValue command = message.value(QStringLiteral("command"));
        if (command.isString())
            desk.library->chooseFile(command.toString(), window_);
    } else if (type == u"surfacePet") {
        sendCommand(PetCommand::Pet{});
    } else if (type == u"surfaceError") {
        state_->setFeedback(QStringLiteral("无法加载 3D 猫咪。"));
    } else if (type == u"save") {
        // A look the save puts on the cat goes to the cat shown, which is the selected one.
        desk.library->save(message, *profile_, [this](const DeskCatSkin& skin, const QUuid&) {
            // This callback applies the skin alone and leaves the id it is given unused.
            sendCommand(PetCommand::ApplySkin{skin});
        });
        // The page's library follows the file: a saved or imported look is counted at once.
        if (const std::optional<QJsonArray> skins = libraryLooks(*desk.library))
            send(QStringLiteral("library"), value(*skins));
    } else if (type == u"previewVoice") {
        const QJsonValue voice = message.value(QStringLiteral("voice"));
        const QJsonValue rate = message.value(QStringLiteral("rate"));
        // A voice or rate that is not a string is passed on as none rather than ending the preview
        // request.
        desk.library->previewVoice(voice.isString() ? std::optional(voice.toString()) : std::nullopt,
                                   rate.isString() ? std::optional(rate.toString()) : std::nullopt,
                                   *profile_);
    } else if (type == u"stopVoicePreview") {
        desk.library->stopVoicePreview();
    } else if (type == u"export") {
        // A skin that cannot be read ends the export without a message.
        if (const auto skin = DeskCatSkin::read(message.value(QStringLiteral("skin"))))
            desk.library->exportLook(*skin, window_);
    } else if (type == u"exportCard") {
        exportCard(message);
    }
}

void DeskControlWindow::exportCard(const QJsonObject& message)
{
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    const QJsonValue filename = message.value(QStringLiteral("filename"));
    const QJsonValue data = message.value(QStringLiteral("data"));
    std::optional<QByteArray> png;
    // The limit applies to the encoded text, so an oversized one is never decoded. A wrong type,
    // too much data or bad Base64 all leave png empty and end in the same status.
    if (filename.isString() && data.isString() &&
        data.toString().toUtf8().size() <= DeskStudioRules::cardDataLimit)
        png = DeskCenterAssets::strictBase64(data.toString());
    // Beyond the signature the picture must decode, so no card is exported that no viewer opens.
    if (!png || !png->startsWith(pngSignature) || !DeskStudioFiles::isPng(*png)) {
        send(QStringLiteral("status"), value(QStringLiteral("无法读取造型卡图片。")));
        return;
    }
    // Of the name only the part after the last slash is used: "a/b/card.png" becomes "card.png",
    // and a name without a slash stays whole.
    if (window_)
        desk.library->exportCard(filename.toString().section(u'/', -1), *png, window_);
}
