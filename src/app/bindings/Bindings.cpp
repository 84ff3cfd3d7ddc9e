// SPDX-License-Identifier: GPL-3.0-or-later
// The settings model's callbacks, profile and option edits, the debounced save of the cat records, and
// the control center's opening, callbacks and displays.
#include "app/bindings/Bindings.h"

#include "activities/CaptureStreaming.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/TabletPen.h"
#include "activities/ToyPlay.h"
#include "app/hub/CatRecordStore.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "center/DeskStudioFiles.h"
#include "center/views/DeskCenterState.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/DeskCatActions.h"
#include "pet/cat/DeskCatCompany.h"
#include "pet/cat/MainCatState.h"
#include "pet/model/records/DeskCatOptions.h"
#include "pet/model/records/DeskRecordSupport.h"
#include "pet/page/PetPage.h"
#include "planner/PlannerHooks.h"
#include "planner/views/DeskPlanPage.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "platform/Screens.h"
#include "platform/SoundPlayback.h"
#include "platform/UrlOpener.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"
#include "society/CatVisits.h"
#include "society/DeskCompanion.h"
#include "society/PibbinCorner.h"
#include "updates/DeskDistribution.h"

#include <QQuickItem>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// No audio: no player, so the voice preview says it cannot play.
class NoPlayback final : public SoundPlayback {
public:
    std::unique_ptr<SoundPlayer> open(const QString&) override { return nullptr; }
};

} // namespace

// The initializers read desk because given has been moved from. Members are built in the order the
// class declares them, so desk and silence must be declared before studioFiles, and studioFiles
// before center, which keeps a plain pointer to it. The silent player steps in when the services
// have no sound playback.
Bindings::Bindings(Desk given, QObject* parent)
    : QObject(parent), desk(std::move(given)), silence(std::make_unique<NoPlayback>()),
      studioFiles(std::make_unique<DeskStudioFiles>(DeskLookLibrary(DeskLookLibrary::defaultPath()),
                                                    desk.services.sounds ? *desk.services.sounds : *silence,
                                                    Files::webResources() + QStringLiteral("/sounds"),
                                                    DeskCatOptions::shared())),
      center(DeskControlWindow::Desk{desk.services.defaults, desk.services.screens, desk.services.makeWebView,
                                     nullptr, studioFiles.get()},
             this)
{
    // The keyboard mirrors follow the desk while a settings page shows them.
    KeyboardPlay* keyboard = desk.activities.keyboard;
    connect(keyboard, &KeyboardPlay::keyboardChanged, this, &Bindings::publishControlState);
    connect(keyboard, &KeyboardPlay::keyboardFollowChanged, this, &Bindings::publishControlState);
    // The text arrives with the signal, so only this one field is set and published, without
    // reading the keyboard and streaming state again.
    connect(keyboard, &KeyboardPlay::typingReadoutChanged, this, [this](const QString& text) {
        center.typingStatus = text;
        center.publish();
    });
    // The areas made before the bindings tell them what changed.
    connect(desk.activities.sounds, &DeskSounds::settingsOptionsChanged, this,
            &Bindings::refreshSettingsOptions);
    connect(desk.society.roster, &CatRoster::profileEdited, this, &Bindings::applyProfile);
    connect(desk.society.roster, &CatRoster::catSelected, this, &Bindings::selectCat);
    MainCat* cat = desk.main.mainCat;
    connect(cat, &MainCat::settingsOptionsChanged, this, &Bindings::refreshSettingsOptions);
    // The selected cat is looked up when the signal arrives, not when the connection is made, so
    // the center opens on the current selection.
    connect(cat, &MainCat::focusCenterRequested, this,
            [this] { openControlCenter(desk.records->settings()->selected(), DeskCenterPage::focus); });
    connect(desk.main.visibility, &Visibility::hiddenChanged, this, &Bindings::setPetHidden);
    connect(desk.main.panel, &MainPanel::displaysApplied, this, &Bindings::updateControlDisplays);
    connect(desk.society.roster, &CatRoster::placementChanged, this, &Bindings::scheduleCatSave);
    PlannerHooks* planner = desk.planner;
    connect(planner, &PlannerHooks::controlCenterRequested, this, &Bindings::openControlCenter);
    connect(planner, &PlannerHooks::thoughtRequested, this, [this] { center.requestThought(); });
    connect(planner, &PlannerHooks::workPropsShownChanged, this, &Bindings::setShowsWorkProps);
    connect(desk.activities.streaming, &CaptureStreaming::broadcastChanged, this,
            &Bindings::publishControlState);
}

Bindings::~Bindings() = default;

bool Bindings::controlWindowShown() const
{
    // The center may have no window yet, which counts as not shown.
    const QWidget* window = center.window();
    return window && window->isVisible();
}

// --- The settings model

void Bindings::bindSettingsModel()
{
    DeskSettingsModel* model = desk.records->settings();
    // The model's callbacks are plain functions that Qt does not disconnect when this object dies,
    // so each one checks this guarded pointer before using it.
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
    // The study area holds the vocabulary options and the model shows a copy. The copy is filled
    // here once, and the callback below updates both sides, because setting only one would leave
    // the page and the study mode apart.
    model->setVocabularyOptions(desk.activities.study->options());
    model->changeVocabularyOptions = [self](const DeskVocabularyOptions& options) {
        if (!self)
            return;
        self->desk.activities.study->setOptions(options);
        self->desk.records->settings()->setVocabularyOptions(options);
    };
    model->startVocabulary = [self] {
        if (self)
            self->desk.activities.study->openVocabulary(true);
    };
    model->checkUpdates = [self] {
        // An update that can already be shown ends the request here; only otherwise is a new check
        // queued. The queued call tests self again, since this object may be gone by the time the
        // event loop runs it.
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
            self->desk.society.roster->addCompanion();
    };
    model->removeCat = [self](const QUuid& id) {
        if (self)
            self->desk.society.roster->removeCompanion(id);
    };
    model->makeFamily = [self] {
        if (self)
            self->desk.society.roster->makeFamily();
    };
    model->visit = [self](const QUuid& id) {
        if (self)
            self->desk.society.visits->startVisit(id, true);
    };
    model->playFavorite = [self](DeskToy toy) {
        if (self)
            self->desk.activities.toys->pickToy(toy);
    };
    model->backupBond = [self](const QUuid& id) {
        if (self)
            self->desk.society.bonds->exportBond(id);
    };
    model->importBond = [self](const QUuid& id) {
        if (self)
            self->desk.society.bonds->importBond(id);
    };
    // Also sets the control center's own callbacks, so this one call is enough to connect both the
    // model and the window.
    bindControlWindow();
}

void Bindings::selectCat(const QUuid& id)
{
    DeskSettingsModel* model = desk.records->settings();
    const DeskCatList& cats = model->cats();
    const auto found =
        std::find_if(cats.cbegin(), cats.cend(), [&id](const auto& cat) { return cat.id == id; });
    // An unknown id changes nothing, so the former selection and its feedback texts stay.
    if (found == cats.cend())
        return;
    // Copied because cats refers to the model's own list, and the model is changed before the
    // profile is used below.
    const DeskCatProfile profile = *found;
    model->setSelected(id);
    // Both feedback texts are emptied, so a message about the previous cat does not remain beside
    // the new one.
    model->setFeedback(QString());
    model->setBondFeedback(QString());
    center.updateProfile(profile);
    center.sendReport(std::nullopt);
}

// Applies a full set of options by comparing each with the area that owns it. Those areas keep the
// real state; refreshSettingsOptions() then reads them all back, so the model shows what was
// actually taken over rather than what was asked for.
void Bindings::changeOptions(const DeskGlobalOptions& options)
{
    CatRecordStore& records = *desk.records;
    MainCat& cat = *desk.main.mainCat;

    DeskPreferences preferences = records.preferences();
    // Clamped to 0 through 1 before storing: 1.4 becomes 1 and -0.2 becomes 0. The sound steps
    // below use this clamped copy, not options.volume.
    preferences.volume = std::min(std::max(options.volume, 0.0), 1.0);
    preferences.hideInFullScreen = options.hideInFullScreen;
    preferences.focusChime = options.focusChime;
    records.setPreferences(preferences);

    // Muting, walking and click-through offer only a toggle, so each is called only when the
    // wanted value differs from the current one. An unconditional call would reverse a setting the
    // user had not touched.
    if (options.muted != desk.activities.sounds->isMuted())
        desk.activities.sounds->toggleSound();
    if (options.automaticWalk != cat.switches().isAutomatic())
        cat.switches().toggleAutomatic();
    if (options.clickThrough != cat.switches().clickThrough())
        toggleClickThrough();
    if (options.idleSleep != cat.switches().idleSleep())
        cat.switches().setIdleSleep(options.idleSleep);
    desk.society.visits->setAutomaticVisits(options.automaticVisits);
    desk.society.bonds->refreshPurr();

    // The sleep sound is only for a cat that is asleep and showing. At a volume of 0 the other
    // branch stops the sounds instead, whether the cat sleeps or not.
    if (preferences.volume != 0 && desk.main.state->nap().stage() == CatNap::Stage::asleep() &&
        desk.main.visibility->showingPet()) {
        // The playing loop takes the new volume too.
        if (SoundPlayer* sleep = desk.activities.sounds->player(QStringLiteral("sleep")))
            sleep->setVolume(float(0.15 * preferences.volume));
        desk.activities.sounds->playSound(QStringLiteral("sleep"), 0.15, true, 1.0, std::nullopt);
    } else if (preferences.volume == 0)
        desk.activities.sounds->stopSounds();

    // Comes after every change above, so the model ends on the settled values even if a step
    // refreshed it midway.
    refreshSettingsOptions();
    desk.main.visibility->updateFullScreenVisibility();
    scheduleCatSave();
}

void Bindings::toggleClickThrough()
{
    desk.main.mainCat->switches().toggleClickThrough();
    refreshSettingsOptions();
}

// Collects each option from its owner and copies the set into the model. It can be called after
// any change, however small, because an unchanged set ends at the comparison.
void Bindings::refreshSettingsOptions()
{
    const MainCat& cat = *desk.main.mainCat;
    const DeskPreferences& preferences = desk.records->preferences();
    DeskGlobalOptions options;
    options.volume = preferences.volume;
    options.muted = desk.activities.sounds->isMuted();
    options.hideInFullScreen = preferences.hideInFullScreen;
    options.focusChime = preferences.focusChime;
    options.automaticWalk = cat.switches().isAutomatic();
    options.automaticVisits = desk.society.visits->automaticVisits();
    options.clickThrough = cat.switches().clickThrough();
    options.idleSleep = cat.switches().idleSleep();

    DeskSettingsModel* model = desk.records->settings();
    // Without this test each call would signal the menus and send a report again even though
    // nothing differs.
    if (options == model->options())
        return;
    model->setOptions(options);
    emit menuStateChanged();
    center.sendReport(std::nullopt);
}

void Bindings::sendProfile()
{
    const CatRecordStore& records = *desk.records;
    PetPage& page = desk.main.cat->page();
    // The page gets the scale, the group size, the nest and the appearance in turn, all read from
    // the current records, so nothing has to be passed in by the caller.
    page.send(QStringLiteral("scale"), records.preferences().scaleFactor());
    desk.society.roster->sendGroupSize();
    page.send(QStringLiteral("nest"), rawValue(records.preferences().nest));
    page.send(QStringLiteral("appearance"),
              stringMapJson(records.appearance().payload(records.preferences().name)));
}

// The common path for profile edits, including those from applySkin(). It tidies the values, keeps
// the one-mother rule, updates the list, then tells the cats and the center and schedules a save.
void Bindings::applyProfile(const DeskCatProfile& edited)
{
    DeskSettingsModel* model = desk.records->settings();
    DeskCatList cats = model->cats();
    const auto index =
        std::find_if(cats.cbegin(), cats.cend(), [&edited](const auto& cat) { return cat.id == edited.id; }) -
        cats.cbegin();
    // find_if gives the end for an unknown id, which makes the index equal to the list's size. An
    // edit for a cat that has since been removed is dropped here.
    if (index == cats.size())
        return;

    // A copy, because the list entry is overwritten below while the old values are still needed to
    // detect a new size or name.
    const DeskCatProfile old = cats[index];
    DeskCatProfile profile = edited;
    // The size is clamped and then rounded to a whole percent, so 99.6 within the allowed range
    // becomes 100.
    profile.percent = std::round(DeskCatProfile::clampSize(profile.percent));
    profile.name = firstCharacters(profile.name, DeskCatProfile::nameLimit);
    // Compared after the tidying, so an edit that differs only in a fraction of a percent or in
    // characters past the name limit causes no update and no save.
    if (profile == old)
        return;

    // At most one mother.
    if (profile.role == DeskCatRole::mother) {
        for (DeskCatProfile& other : cats) {
            if (other.id == profile.id || other.role != DeskCatRole::mother)
                continue;
            // Keeps the state from before the role change, because the cat's actions need both the
            // old and the new profile. A cat without a stack is still changed in the list.
            const DeskCatProfile mother = other;
            other.role = DeskCatRole::independent;
            if (DeskCat* cat = desk.society.roster->stack(other.id))
                cat->actions()->applyProfile(mother, other);
        }
    }
    cats[index] = profile;
    // The list goes to the model once, with the new mother in place and the former one already
    // independent, so it never holds two mothers because of this edit.
    model->setCats(cats);

    // A changed size ends the cat's visit, and this happens before the cat itself receives the new
    // profile.
    if (profile.percent != old.percent)
        desk.society.visits->cancelVisit(profile.id);
    // Compares the displayed names rather than the stored ones, so the editor's name is updated
    // only when the visible text changes.
    const bool renamed = profile.displayName() != old.displayName();
    if (DeskCat* cat = desk.society.roster->stack(profile.id))
        cat->actions()->applyProfile(old, profile);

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
    // Restarts the wait on each call, so a burst of edits gives one save 250 ms after the last.
    // With edits at 0, 100 and 200 ms, the records are written once, at about 450 ms.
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
        // saveCatRecords() runs from this timer's own timeout signal, so the timer must not be
        // deleted at once; deleteLater() waits until control is back in the event loop. The
        // pointer is cleared so that a second cancel does nothing.
        catSave->deleteLater();
        catSave = nullptr;
    }
}

void Bindings::saveCatRecords()
{
    // A save made directly also replaces a pending one, so the timer does not write the same
    // records again shortly after.
    cancelCatSave();
    desk.main.panel->savePosition();
    desk.records->saveCatProfiles();
}

// --- The control center

void Bindings::bindControlWindow()
{
    const QPointer<Bindings> self(this);
    // The selected cat is read when the command arrives and sent along with it, so receivers need
    // not look up the selection themselves.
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
        self->desk.activities.tabletPen->toggleTabletFollowing();
        // The state is read back from the pen area after the toggle instead of being inverted
        // here, so the window shows what really took effect.
        self->center.tabletFollowing = self->desk.activities.tabletPen->followsTablet();
        self->center.publish();
    };
    center.workPropsToggle = [self] {
        if (self)
            self->desk.planner->toggleWorkProps();
    };
    center.openURL = [self](const QUrl& url) {
        if (self && self->desk.services.urls)
            self->desk.services.urls->open(url);
    };
    center.captureVideo = [self](const std::optional<DeskCaptureMode>& mode) {
        if (!self)
            return;
        // No mode means the capture is to be closed. With a mode, it is shown with the present
        // appearance and name.
        if (!mode) {
            self->desk.activities.streaming->closeCapture();
            return;
        }
        const CatRecordStore& records = *self->desk.records;
        self->desk.activities.streaming->showCapture(
            *mode, records.appearance().payload(records.preferences().name));
    };
}

// Copies the keyboard and streaming state into the center and publishes it in one go. An area that
// is absent is skipped and its fields keep their values.
void Bindings::publishControlState()
{
    if (desk.activities.keyboard) {
        center.keyboard = desk.activities.keyboard->activeKeyboard();
        center.keyboardFollowing = desk.activities.keyboard->keyboardFollowState();
    }
    if (desk.activities.streaming) {
        center.broadcasting = desk.activities.streaming->isBroadcasting();
        center.broadcastOnly = desk.activities.streaming->broadcastOnly();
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

void Bindings::setLoginRegistered(bool registered)
{
    center.loginRegistered = registered;
    center.publish();
}

// Opens the center on one cat and one page. The cat is selected and the mirrored fields are filled
// before show(), so the window starts with current values; an unknown id opens nothing.
void Bindings::openControlCenter(const QUuid& id, DeskCenterPage page)
{
    DeskSettingsModel* model = desk.records->settings();
    const DeskCatList& cats = model->cats();
    const auto found =
        std::find_if(cats.cbegin(), cats.cend(), [&id](const auto& cat) { return cat.id == id; });
    if (found == cats.cend())
        return;
    // Copied before the signal, because its receivers and selectCat() may alter the model's list
    // that found points into.
    const DeskCatProfile profile = *found;
    emit controlCenterOpening();
    selectCat(id);
    center.typingStatus = desk.activities.keyboard ? desk.activities.keyboard->typingReadout() : QString();
    updateControlDisplays();

    center.cornerSelection = desk.society.pibbinCorner->pibbinCornerSelection();
    publishControlState();

    const QPointer<Bindings> self(this);
    PlannerHooks& planner = *desk.planner;
    // These callbacks are handed over on each opening, unlike those set in bindControlWindow().
    // They carry the guarded pointer too, and the work command answers false once this object is
    // gone.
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
}

void Bindings::setCornerItem(DeskCornerItem item, bool shown)
{
    PibbinCorner& corner = *desk.society.pibbinCorner;
    corner.setCornerItem(item, shown);
    // Read back from the corner after the change, so the center shows the selection the corner
    // really holds.
    center.cornerSelection = corner.pibbinCornerSelection();
    center.publish();
    corner.updatePibbinCorner(desk.services.screens->pointerLocation(), desk.services.clock->uptime(), false);
}

void Bindings::applySkin(const DeskCatSkin& skin, const QUuid& id)
{
    const DeskCatList& cats = desk.records->settings()->cats();
    const auto found =
        std::find_if(cats.cbegin(), cats.cend(), [&id](const auto& cat) { return cat.id == id; });
    if (found == cats.cend())
        return;
    // The skin is applied to a copy, and applyProfile() then compares it with the list entry.
    // Changing the entry itself would make the two equal and hide the edit.
    DeskCatProfile profile = *found;
    profile.look.applySkin(skin);
    // A skin without a name leaves the cat's own name. One that has a name replaces it, subject to
    // the length limit in applyProfile().
    if (const auto name = skin.look.constFind(QStringLiteral("name")); name != skin.look.cend())
        profile.name = *name;
    applyProfile(profile);
    // Writes the profiles at once instead of waiting for the 250 ms timer. It runs even when
    // applyProfile() found nothing to change.
    desk.records->saveCatProfiles();
}

// Takes two kinds of message from the center, a toy choice and an action on the selected cat.
// Other types, and a type or action that is not a string, are ignored.
void Bindings::handleControlCenter(const QJsonObject& message)
{
    const QJsonValue type = message.value(QStringLiteral("type"));
    if (!type.isString())
        return;
    if (type.toString() == u"centerToy") {
        const QJsonValue value = message.value(QStringLiteral("value"));
        // A value that is missing, not a string or not a known toy gives nullopt, and that clears
        // the current toy rather than being ignored.
        const auto toy = value.isString() ? fromRaw<DeskToy>(value.toString()) : std::nullopt;
        if (toy)
            desk.activities.toys->pickToy(*toy);
        else
            desk.activities.toys->clearToy();
        return;
    }
    if (type.toString() != u"centerInteract")
        return;
    const QJsonValue action = message.value(QStringLiteral("action"));
    if (!action.isString())
        return;
    DeskSettingsModel* model = desk.records->settings();
    const QUuid id = model->selected();
    DeskCompanion* companion = desk.society.roster->companion(id);
    // A cat can be a companion, the main cat, or merely listed without either being present. The
    // branches below try the companion first, then the main cat.
    const bool main = desk.society.roster->stack(id) == desk.main.cat;
    const DeskCatList& cats = model->cats();
    if (!companion &&
        std::none_of(cats.cbegin(), cats.cend(), [&id](const auto& cat) { return cat.id == id; }))
        return;
    if (action.toString() == u"pet") {
        if (companion)
            companion->pet();
        else if (main)
            desk.society.bonds->stroke(std::nullopt);
        // Reported for the selected id in all three cases, so a listed cat that is not on the desk
        // still gets the touch counted, just without a visible reaction.
        desk.society.bonds->handleBond(QJsonObject{{QStringLiteral("event"), QStringLiteral("touch")},
                                                   {QStringLiteral("value"), QStringLiteral("head")}},
                                       id);
    } else if (action.toString() == u"play") {
        // A companion answers with a play bow, while the main cat gets the tool chosen in the
        // center, or the feather when none is chosen.
        if (companion)
            companion->idleAction(QStringLiteral("playBow"));
        else if (main)
            desk.activities.toys->pickToy(center.tool.value_or(DeskToy::feather));
    } else if (action.toString() == u"feed") {
        desk.society.bonds->feedCat(id);
    }
}

// The cat's display, or the main cat's when it stands on none.
std::optional<ScreenInfo> Bindings::catScreen(const QUuid& cat) const
{
    const DeskCat* stack = desk.society.roster->stack(cat);
    // Both the cat and its company may be absent, and the company may have no screen. Each of
    // these cases falls through to the main cat's screen.
    if (const DeskCatCompany* company = stack ? stack->company() : nullptr) {
        if (const auto screen = company->screen())
            return screen;
    }
    return desk.main.cat->company()->screen();
}

QList<PetMenuDisplay> Bindings::displays(const std::optional<ScreenInfo>& current) const
{
    QList<PetMenuDisplay> list;
    for (const ScreenInfo& screen : desk.services.screens->screens()) {
        // A screen without a display number is left out, since a menu entry could not name it.
        const auto number = MainPanel::displayID(screen);
        if (!number)
            continue;
        // Marks the current display by comparing screen numbers. With no current screen, no entry
        // is marked.
        list.append(PetMenuDisplay{*number, screen.name, current && current->number == screen.number});
    }
    return list;
}

void Bindings::updateControlDisplays()
{
    // The mark follows the selected cat, so this must run after the selection changes;
    // openControlCenter() calls it after selectCat() for that reason.
    center.displays = displays(catScreen(desk.records->settings()->selected()));
    center.publish();
}
