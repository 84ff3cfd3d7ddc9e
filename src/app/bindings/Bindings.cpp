// The settings model's callbacks, profile and option edits, the debounced save of the cat records, and
// the control center's opening, callbacks and displays.
#include "app/bindings/Bindings.h"

#include "activities/CaptureStreaming.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/TabletPen.h"
#include "activities/ToyPlay.h"
#include "app/cat/DeskCat.h"
#include "app/hub/CatRecordStore.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/Visibility.h"
#include "app/page/PetPage.h"
#include "app/panel/MainPanel.h"
#include "center/views/DeskCenterState.h"
#include "planner/PlannerHooks.h"
#include "planner/views/DeskPlanPage.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Screens.h"
#include "platform/SoundPlayback.h"
#include "platform/UrlOpener.h"
#include "settings/views/DeskSettingsFace.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"
#include "society/CatVisits.h"
#include "society/DeskCompanion.h"
#include "society/PibbinCorner.h"
#include "ui/kit/DeskPageWindow.h"
#include "updates/DeskDistribution.h"

#include <QQuickItem>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

Bindings::Bindings(Desk given, QObject* parent)
    : QObject(parent), desk(std::move(given)),
      center(DeskControlWindow::Desk{desk.defaults, desk.screens, desk.makeWebView}, this)
{
}

Bindings::~Bindings()
{
    delete settingsWindow_;
    delete plannerWindow_;
}

bool Bindings::controlWindowShown() const
{
    const QWidget* window = center.window();
    return window && window->isVisible();
}

// --- The settings model

void Bindings::bindSettingsModel()
{
    DeskSettingsModel* model = desk.records->settings();
    const QPointer<Bindings> self(this);
    model->selectCat = [self](const QUuid& id) {
        if (self)
            self->selectCat(id);
    };
    model->changeCat = [self](const DeskCatProfile& profile) {
        if (self)
            self->applyProfile(profile);
    };
    model->changeOptions = [self](const DeskGlobalOptions& options) {
        if (self)
            self->changeOptions(options);
    };
    model->setVocabularyOptions(desk.study->options());
    model->changeVocabularyOptions = [self](const DeskVocabularyOptions& options) {
        if (!self)
            return;
        self->desk.study->setOptions(options);
        self->desk.records->settings()->setVocabularyOptions(options);
    };
    model->startVocabulary = [self] {
        if (self)
            self->desk.study->openVocabulary(true);
    };
    model->checkUpdates = [self] {
        if (!self || self->desk.distribution->showAvailableUpdate())
            return;
        // The check runs after this callback has returned.
        QTimer::singleShot(0, self.data(), [self] {
            if (self)
                self->desk.distribution->checkUpdates(true);
        });
    };
    model->addCat = [self] {
        if (self)
            self->desk.roster->addCompanion();
    };
    model->removeCat = [self](const QUuid& id) {
        if (self)
            self->desk.roster->removeCompanion(id);
    };
    model->makeFamily = [self] {
        if (self)
            self->desk.roster->makeFamily();
    };
    model->visit = [self](const QUuid& id) {
        if (self)
            self->desk.visits->startVisit(id, true);
    };
    model->playFavorite = [self](DeskToy toy) {
        if (self)
            self->desk.toys->pickToy(toy);
    };
    model->backupBond = [self](const QUuid& id) {
        if (self)
            self->desk.bonds->exportBond(id);
    };
    model->importBond = [self](const QUuid& id) {
        if (self)
            self->desk.bonds->importBond(id);
    };
    bindControlWindow();
}

void Bindings::selectCat(const QUuid& id)
{
    DeskSettingsModel* model = desk.records->settings();
    const DeskCatList& cats = model->cats();
    const auto found =
        std::find_if(cats.cbegin(), cats.cend(), [&id](const auto& cat) { return cat.id == id; });
    if (found == cats.cend())
        return;
    const DeskCatProfile profile = *found;
    model->setSelected(id);
    model->setFeedback(QString());
    model->setBondFeedback(QString());
    center.updateProfile(profile);
    center.sendReport(std::nullopt);
}

void Bindings::changeOptions(const DeskGlobalOptions& options)
{
    CatRecordStore& records = *desk.records;
    MainCat& cat = *desk.mainCat;

    DeskPreferences preferences = records.preferences();
    preferences.volume = std::min(std::max(options.volume, 0.0), 1.0);
    preferences.hideInFullScreen = options.hideInFullScreen;
    preferences.focusChime = options.focusChime;
    records.setPreferences(preferences);

    if (options.muted != desk.sounds->isMuted())
        desk.sounds->toggleSound();
    if (options.automaticWalk != cat.isAutomatic())
        cat.toggleAutomatic();
    if (options.clickThrough != cat.clickThrough())
        toggleClickThrough();
    if (options.idleSleep != cat.idleSleep())
        cat.setIdleSleep(options.idleSleep);
    desk.visits->setAutomaticVisits(options.automaticVisits);
    desk.bonds->refreshPurr();

    if (preferences.volume != 0 && cat.sleepStage() == MainCat::SleepStage::asleep() &&
        desk.visibility->showingPet()) {
        // The playing loop takes the new volume too.
        if (SoundPlayer* sleep = desk.sounds->player(QStringLiteral("sleep")))
            sleep->setVolume(float(0.15 * preferences.volume));
        desk.sounds->playSound(QStringLiteral("sleep"), 0.15, true, 1.0, std::nullopt);
    } else if (preferences.volume == 0)
        desk.sounds->stopSounds();

    refreshSettingsOptions();
    desk.visibility->updateFullScreenVisibility();
    scheduleCatSave();
}

void Bindings::toggleClickThrough()
{
    desk.mainCat->toggleClickThrough();
    refreshSettingsOptions();
}

void Bindings::refreshSettingsOptions()
{
    const MainCat& cat = *desk.mainCat;
    const DeskPreferences& preferences = desk.records->preferences();
    DeskGlobalOptions options;
    options.volume = preferences.volume;
    options.muted = desk.sounds->isMuted();
    options.hideInFullScreen = preferences.hideInFullScreen;
    options.focusChime = preferences.focusChime;
    options.automaticWalk = cat.isAutomatic();
    options.automaticVisits = desk.visits->automaticVisits();
    options.clickThrough = cat.clickThrough();
    options.idleSleep = cat.idleSleep();

    DeskSettingsModel* model = desk.records->settings();
    if (options == model->options())
        return;
    model->setOptions(options);
    emit menuStateChanged();
    center.sendReport(std::nullopt);
}

void Bindings::applyProfile(const DeskCatProfile& edited)
{
    DeskSettingsModel* model = desk.records->settings();
    DeskCatList cats = model->cats();
    const auto index =
        std::find_if(cats.cbegin(), cats.cend(), [&edited](const auto& cat) { return cat.id == edited.id; }) -
        cats.cbegin();
    if (index == cats.size())
        return;

    const DeskCatProfile old = cats[index];
    DeskCatProfile profile = edited;
    profile.percent = std::round(DeskCatProfile::clampSize(profile.percent));
    profile.name = firstCharacters(profile.name, DeskCatProfile::nameLimit);
    if (profile == old)
        return;

    // At most one mother.
    if (profile.role == DeskCatRole::mother) {
        for (DeskCatProfile& other : cats) {
            if (other.id == profile.id || other.role != DeskCatRole::mother)
                continue;
            other.role = DeskCatRole::independent;
            if (DeskCompanion* companion = desk.roster->companion(other.id))
                companion->apply(other);
        }
    }
    cats[index] = profile;
    model->setCats(cats);

    CatRecordStore& records = *desk.records;
    PetPage& page = desk.cat->page();
    if (profile.percent != old.percent) {
        desk.visits->cancelVisit(profile.id);
        if (profile.isPrimary()) {
            if (desk.mainCat->patrol())
                desk.mainCat->stopWalk(false);
            DeskPreferences preferences = records.preferences();
            preferences.scalePercent = profile.percent;
            records.setPreferences(preferences);
            desk.panel->resizeOverlay(false);
            page.send(QStringLiteral("scale"), preferences.scaleFactor());
        }
    }

    const bool renamed = profile.displayName() != old.displayName();
    if (profile.isPrimary()) {
        DeskPreferences preferences = records.preferences();
        preferences.name = profile.displayName();
        if (QWidget* panel = desk.cat->panel())
            panel->setWindowTitle(preferences.name);
        if (QWidget* input = desk.cat->input())
            input->setAccessibleName(QStringLiteral("桌宠") + preferences.name);
        if (preferences.nest != profile.nest) {
            preferences.nest = profile.nest;
            records.setPreferences(preferences);
            page.send(QStringLiteral("nest"), rawValue(profile.nest));
        }
        records.setPreferences(preferences);
        if (records.appearance() != profile.look || renamed) {
            if (records.appearance().cursor != profile.look.cursor)
                desk.toys->dropCursorToy();
            records.setAppearance(profile.look);
            const DeskStringMap payload = profile.look.payload(preferences.name);
            page.send(QStringLiteral("appearance"), stringMapJson(payload));
            desk.streaming->applyAppearance(payload);
        }
    } else if (DeskCompanion* companion = desk.roster->companion(profile.id)) {
        companion->apply(profile);
    }

    if (model->selected() == profile.id) {
        center.updateProfile(profile);
        if (renamed)
            center.updateEditorName(profile.displayName());
    }
    center.sendReport(std::nullopt);
    scheduleCatSave();
}

// --- Saving the cat records

void Bindings::scheduleCatSave()
{
    cancelCatSave();
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(250);
    connect(timer, &QTimer::timeout, this, &Bindings::saveCatRecords);
    catSave = timer;
    timer->start();
}

void Bindings::cancelCatSave()
{
    if (catSave) {
        catSave->stop();
        catSave->deleteLater();
        catSave = nullptr;
    }
}

void Bindings::runPendingCatSave()
{
    if (catSave)
        saveCatRecords();
}

void Bindings::saveCatRecords()
{
    cancelCatSave();
    desk.panel->savePosition();
    desk.records->saveCatProfiles();
}

// --- The control center

void Bindings::bindControlWindow()
{
    const QPointer<Bindings> self(this);
    center.performPet = [self](const PetMenuCommand& command) {
        if (self)
            emit self->petCommand(command, self->desk.records->settings()->selected());
    };
    center.setCornerItem = [self](DeskCornerItem item, bool shown) {
        if (self)
            self->setCornerItem(item, shown);
    };
    center.tabletToggle = [self] {
        if (!self)
            return;
        self->desk.tabletPen->toggleTabletFollowing();
        self->center.tabletFollowing = self->desk.tabletPen->followsTablet();
        self->center.publish();
    };
    center.workPropsToggle = [self] {
        if (self)
            self->desk.planner->toggleWorkProps();
    };
    center.captureVideo = [self](const std::optional<DeskCaptureMode>& mode) {
        if (!self)
            return;
        if (!mode) {
            self->desk.streaming->closeCapture();
            return;
        }
        const CatRecordStore& records = *self->desk.records;
        self->desk.streaming->showCapture(*mode, records.appearance().payload(records.preferences().name));
    };
}

// Until the control center hosts the settings view, it opens in a window of its own; moving between its
// pages makes the view anew, so each starts on its own section.
void Bindings::openSettingsWindow(DeskCenterPage page)
{
    if (settingsWindow_ && settingsPage == page) {
        settingsWindow_->show();
        settingsWindow_->raise();
        settingsWindow_->requestActivate();
        return;
    }
    if (settingsWindow_)
        settingsWindow_->deleteLater();
    if (!face)
        face = new DeskSettingsFace(desk.records->settings(), this);
    settingsPage = page;
    const QVariantMap properties{
        {QStringLiteral("face"), QVariant::fromValue(face)},
        {QStringLiteral("center"), QVariant::fromValue(static_cast<QObject*>(center.state()))},
        {QStringLiteral("managesCats"), page == DeskCenterPage::cats},
        {QStringLiteral("initialPreference"),
         page == DeskCenterPage::integration ? QStringLiteral("AI 任务联动") : QStringLiteral("桌面与鼠标")}};
    settingsWindow_ = new DeskPageWindow(
        QStringLiteral("设置"),
        QUrl(QStringLiteral("qrc:/qt/qml/Mewlin/settings/views/DeskSettingsView.qml")), properties);
    connect(settingsWindow_, &DeskPageWindow::closed, settingsWindow_, &QObject::deleteLater);
    settingsWindow_->show();
    settingsWindow_->requestActivate();
}

// Until the control center hosts the planner page, it opens in a window of its own over the planner's
// store, memos and draft; its preview is the control window's, and closing it saves the open memo.
void Bindings::openPlannerWindow()
{
    if (!plannerWindow_) {
        DeskPlanController& planner = desk.planner->today();
        const QVariantMap properties{
            {QStringLiteral("plan"), QVariant::fromValue<QObject*>(&planner.plan)},
            {QStringLiteral("memos"), QVariant::fromValue<QObject*>(&planner.plan.memos())},
            {QStringLiteral("draft"), QVariant::fromValue(planner.draft)}};
        plannerWindow_ = new DeskPageWindow(
            QStringLiteral("任务提醒"),
            QUrl(QStringLiteral("qrc:/qt/qml/Mewlin/planner/views/DeskPlanView.qml")), properties);
        plannerWindow_->resize(860, 560);
        QPointer<DeskMemoDraft> memo = planner.draft->memo;
        connect(plannerWindow_, &DeskPageWindow::closed, plannerWindow_, [this, memo] {
            if (memo)
                memo->flush();
            center.dismissPreview();
            plannerWindow_->deleteLater();
        });
        QQuickItem* view = plannerWindow_->content();
        if (auto* page = view ? view->property("page").value<DeskPlanPage*>() : nullptr) {
            DeskCenterState* state = center.state();
            page->setPreview(state->reminderPreview());
            connect(state, &DeskCenterState::reminderPreviewChanged, page,
                    [page, state] { page->setPreview(state->reminderPreview()); });
            const QPointer<Bindings> self(this);
            connect(page, &DeskPlanPage::startPreview, this, [self](int motion) {
                const QList<DeskReminderMotion> motions = allCases<DeskReminderMotion>();
                if (!self || motion < 0 || motion >= motions.size())
                    return;
                self->center.preview(motions[motion]);
                self->desk.planner->today().preview(motions[motion], std::nullopt);
            });
            connect(page, &DeskPlanPage::dismissPreview, this, [self] {
                if (self)
                    self->center.dismissPreview();
            });
            connect(page, &DeskPlanPage::waterResponse, this, [self](bool drank) {
                if (self)
                    self->desk.planner->respondToWater(drank);
            });
            connect(page, &DeskPlanPage::openURL, this, [self](const QUrl& url) {
                if (self && self->desk.urls)
                    self->desk.urls->open(url);
            });
        }
    }
    plannerWindow_->show();
    plannerWindow_->raise();
    plannerWindow_->requestActivate();
}

DeskPageWindow* Bindings::plannerWindow() const
{
    return plannerWindow_;
}

DeskPageWindow* Bindings::settingsWindow() const
{
    return settingsWindow_;
}

void Bindings::publishControlState()
{
    if (desk.keyboard) {
        center.keyboard = desk.keyboard->activeKeyboard();
        center.keyboardFollowing = desk.keyboard->keyboardFollowState();
    }
    center.publish();
}

void Bindings::setShowsWorkProps(bool shows)
{
    center.showsWorkProps = shows;
    center.publish();
}

void Bindings::setTabletFollowing(bool following)
{
    center.tabletFollowing = following;
    center.publish();
}

void Bindings::setPetHidden(bool hidden)
{
    center.petHidden = hidden;
    center.publish();
}

void Bindings::openControlCenter(const QUuid& id, DeskCenterPage page)
{
    DeskSettingsModel* model = desk.records->settings();
    const DeskCatList& cats = model->cats();
    const auto found =
        std::find_if(cats.cbegin(), cats.cend(), [&id](const auto& cat) { return cat.id == id; });
    if (found == cats.cend())
        return;
    const DeskCatProfile profile = *found;
    emit controlCenterOpening();
    selectCat(id);
    center.typingStatus = desk.typingReadout ? desk.typingReadout() : QString();
    updateControlDisplays();

    center.cornerSelection = desk.pibbinCorner->pibbinCornerSelection();
    publishControlState();
    if (page == DeskCenterPage::settings || page == DeskCenterPage::integration ||
        page == DeskCenterPage::cats) {
        openSettingsWindow(page);
        return;
    }
    const QPointer<Bindings> self(this);
    PlannerHooks& planner = *desk.planner;
    center.show(
        profile, page, model, &planner.today(), &planner.session(),
        [self](const DeskWorkCommand& command) { return self && self->desk.planner->performWork(command); },
        [self](const QJsonObject& message) {
            if (self)
                self->handleControlCenter(message);
        },
        [self](const DeskCatSkin& skin, const QUuid& cat) {
            if (self)
                self->applySkin(skin, cat);
        });
    // The control window does not host the planner page yet: it shows in front, in its own window.
    if (page == DeskCenterPage::tasks)
        openPlannerWindow();
}

void Bindings::setCornerItem(DeskCornerItem item, bool shown)
{
    PibbinCorner& corner = *desk.pibbinCorner;
    corner.setCornerItem(item, shown);
    center.cornerSelection = corner.pibbinCornerSelection();
    corner.updatePibbinCorner(desk.screens->pointerLocation(), desk.clock->uptime(), false);
}

void Bindings::applySkin(const DeskCatSkin& skin, const QUuid& id)
{
    const DeskCatList& cats = desk.records->settings()->cats();
    const auto found =
        std::find_if(cats.cbegin(), cats.cend(), [&id](const auto& cat) { return cat.id == id; });
    if (found == cats.cend())
        return;
    DeskCatProfile profile = *found;
    profile.look.applySkin(skin);
    if (const auto name = skin.look.constFind(QStringLiteral("name")); name != skin.look.cend())
        profile.name = *name;
    applyProfile(profile);
    desk.records->saveCatProfiles();
}

void Bindings::handleControlCenter(const QJsonObject& message)
{
    const QJsonValue type = message.value(QStringLiteral("type"));
    if (!type.isString())
        return;
    if (type.toString() == u"centerToy") {
        const QJsonValue value = message.value(QStringLiteral("value"));
        const auto toy = value.isString() ? fromRaw<DeskToy>(value.toString()) : std::nullopt;
        if (toy)
            desk.toys->pickToy(*toy);
        else
            desk.toys->clearToy();
        return;
    }
    if (type.toString() != u"centerInteract")
        return;
    const QJsonValue action = message.value(QStringLiteral("action"));
    if (!action.isString())
        return;
    DeskSettingsModel* model = desk.records->settings();
    const QUuid id = model->selected();
    DeskCompanion* companion = desk.roster->companion(id);
    const bool main = !companion && id == DeskCatProfile::primaryID;
    const DeskCatList& cats = model->cats();
    if (!companion &&
        std::none_of(cats.cbegin(), cats.cend(), [&id](const auto& cat) { return cat.id == id; }))
        return;
    if (action.toString() == u"pet") {
        if (companion)
            companion->pet();
        else if (main)
            desk.bonds->stroke(std::nullopt);
        desk.bonds->handleBond(QJsonObject{{QStringLiteral("event"), QStringLiteral("touch")},
                                           {QStringLiteral("value"), QStringLiteral("head")}},
                               id);
    } else if (action.toString() == u"play") {
        if (companion)
            companion->idleAction(QStringLiteral("playBow"));
        else if (main)
            desk.toys->pickToy(center.tool.value_or(DeskToy::feather));
    } else if (action.toString() == u"feed") {
        desk.bonds->feedCat(id);
    }
}

std::optional<ScreenInfo> Bindings::catScreen(const QUuid& cat) const
{
    if (const DeskCompanion* companion = desk.roster->companion(cat)) {
        if (const auto screen = companion->screen())
            return screen;
    }
    const Panel* panel = desk.cat->panel();
    if (!panel)
        return std::nullopt;
    return desk.panel->screenNearPoint(panel->frame().center());
}

QList<PetMenuDisplay> Bindings::displays(const std::optional<ScreenInfo>& current) const
{
    QList<PetMenuDisplay> list;
    for (const ScreenInfo& screen : desk.screens->screens()) {
        const auto number = MainPanel::displayID(screen);
        if (!number)
            continue;
        list.append(PetMenuDisplay{*number, screen.name, current && current->number == screen.number});
    }
    return list;
}

void Bindings::updateControlDisplays()
{
    center.displays = displays(catScreen(desk.records->settings()->selected()));
    center.publish();
}
