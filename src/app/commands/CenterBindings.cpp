// SPDX-License-Identifier: GPL-3.0-or-later
// The settings model's callbacks, profile and option edits, the debounced save of the cat records, and
// the control center's opening, callbacks and displays.
#include "app/commands/CenterBindings.h"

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
#include "pet/DeskMoments.h"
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
#include "settings/views/DeskSettingsModel.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"
#include "society/CatVisits.h"
#include "society/PibbinCorner.h"

#include <QQuickItem>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// No audio: no player, so the voice preview says it cannot play.
class NoPlayback final : public SoundPlayback {
public:
    // Hands back null for any path. The constructor passes this object to the studio files when
    // the services carry no sounds, so they hold a valid SoundPlayback reference either way.
    std::unique_ptr<SoundPlayer> open(const QString&) override { return nullptr; }
};

} // namespace

// C++ initializes members in the order the class declares them, not the order written here. `desk`
// has to come before all that read it, `silence` before `studioFiles`, which may take a reference
// to it, and `studioFiles` before `center`, which gets its raw pointer.
CenterBindings::CenterBindings(Desk given, QObject* parent)
    : QObject(parent), desk(std::move(given)), silence(std::make_unique<NoPlayback>()),
      studioFiles(std::make_unique<DeskStudioFiles>(DeskLookLibrary(DeskLookLibrary::defaultPath()),
                                                    desk.services.sounds ? *desk.services.sounds : *silence,
                                                    Files::webResources() + QStringLiteral("/sounds"),
                                                    DeskCatOptions::shared())),
      center(DeskControlWindow::Desk{desk.services.defaults, desk.services.screens, desk.services.makeWebView,
                                     nullptr, studioFiles.get()},
             this)
{
    // The control window takes the pointer from the cats and what plays with them while it is in front.
    if (DeskMoments* moments = desk.services.moments)
        moments->setPointerCover([this](Point point) { return center.blocksPetInput(point); });
    // The keyboard mirrors follow the desk while a settings page shows them.
    KeyboardPlay* keyboard = desk.activities.keyboard;
    connect(keyboard, &KeyboardPlay::keyboardChanged, this, &CenterBindings::publishControlState);
    connect(keyboard, &KeyboardPlay::keyboardFollowChanged, this, &CenterBindings::publishControlState);
    // The text goes straight into the control center's field, because publishControlState copies
    // the keyboard and its follow state but not the typing readout.
    connect(keyboard, &KeyboardPlay::typingReadoutChanged, this, [this](const QString& text) {
        center.typingStatus = text;
        center.publish();
    });
    connect(desk.activities.tabletPen, &TabletPen::followingChanged, this,
            &CenterBindings::setTabletFollowing);
    // A started page is told the main cat's profile.
    connect(&desk.main.cat->page(), &PetPage::started, this, &CenterBindings::sendProfile);
    // The areas made before the bindings tell them what changed.
    connect(desk.activities.sounds, &DeskSounds::settingsOptionsChanged, this,
            &CenterBindings::refreshSettingsOptions);
    // Edits and selections that start in the roster run through the same functions as those from
    // the settings page, so the rules on size, name and mothers hold for both.
    connect(desk.society.roster, &CatRoster::profileEdited, this, &CenterBindings::applyProfile);
    connect(desk.society.roster, &CatRoster::catSelected, this, &CenterBindings::selectCat);
    MainCat* cat = desk.main.mainCat;
    connect(cat, &MainCat::settingsOptionsChanged, this, &CenterBindings::refreshSettingsOptions);
    // The selected cat is looked up when the request arrives, so a later change of selection is
    // followed.
    connect(cat, &MainCat::focusCenterRequested, this,
            [this] { openControlCenter(desk.records->settings()->selected(), DeskCenterPage::focus); });
    connect(desk.main.visibility, &Visibility::hiddenChanged, this, &CenterBindings::setPetHidden);
    connect(desk.main.panel, &MainPanel::displaysApplied, this, &CenterBindings::updateControlDisplays);
    connect(desk.society.roster, &CatRoster::placementChanged, this, &CenterBindings::scheduleCatSave);
    PlannerHooks* planner = desk.planner;
    connect(planner, &PlannerHooks::controlCenterRequested, this, &CenterBindings::openControlCenter);
    connect(planner, &PlannerHooks::thoughtRequested, this, [this] { center.requestThought(); });
    connect(planner, &PlannerHooks::workPropsShownChanged, this, &CenterBindings::setShowsWorkProps);
    connect(desk.activities.streaming, &CaptureStreaming::broadcastChanged, this,
            &CenterBindings::publishControlState);
}

// The pointer cover holds a bare `this`, unlike the settings callbacks with their QPointer. It
// must be taken back here, or the moments would call into a destroyed object. The signal
// connections need no such step, since Qt drops them with their receiver.
CenterBindings::~CenterBindings()
{
    if (DeskMoments* moments = desk.services.moments)
        moments->setPointerCover({});
}

bool CenterBindings::controlWindowShown() const
{
    // The window pointer can be null, which counts as not shown, just like a window that exists
    // but is hidden.
    const QWidget* window = center.window();
    return window && window->isVisible();
}

// --- The settings model

void CenterBindings::bindSettingsModel()
{
    DeskSettingsModel* model = desk.records->settings();
    // The callbacks are stored in the model and may be called after the bindings are gone. The
    // QPointer then reads as null and each callback does nothing, so new ones should capture
    // `self` and test it too.
    const QPointer<CenterBindings> self(this);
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
    // The vocabulary options are filled in here because refreshSettingsOptions does not carry
    // them. After that, the callback below keeps the study mode and the model in step by setting
    // both.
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
    // The settings' commands go where the menus' do.
    model->checkUpdates = [self] {
        if (self)
            emit self->petCommand(PetCommand::CheckUpdates{}, self->desk.records->settings()->selected());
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
    // The visit goes to the cat whose id the page passes, while the update check and the favorite
    // toy go to whichever cat is selected at the time of the call.
    model->visit = [self](const QUuid& id) {
        if (self)
            emit self->petCommand(PetCommand::Visit{}, id);
    };
    model->playFavorite = [self](DeskToy toy) {
        if (self)
            emit self->petCommand(PetCommand::Toy{toy}, self->desk.records->settings()->selected());
    };
    model->backupBond = [self](const QUuid& id) {
        if (self)
            self->desk.society.bonds->exportBond(id, self->controlWindow().window());
    };
    model->importBond = [self](const QUuid& id) {
        if (self)
            self->desk.society.bonds->importBond(id, self->controlWindow().window());
    };
    // Wires the control window's pet commands as well, so one call to bindSettingsModel sets up
    // both sides.
    bindControlWindow();
}

void CenterBindings::selectCat(const QUuid& id)
{
    DeskSettingsModel* model = desk.records->settings();
    const DeskCatList& cats = model->cats();
    const auto found =
        std::find_if(cats.cbegin(), cats.cend(), [&id](const auto& cat) { return cat.id == id; });
    // An id that is not in the list leaves the selection, the feedback and the control center as
    // they were.
    if (found == cats.cend())
        return;
    // A copy, because `found` points into the model's own list and the calls below work on that
    // model.
    const DeskCatProfile profile = *found;
    model->setSelected(id);
    // Both feedback lines are emptied, so a message about the previous cat does not stay beside
    // the new one. Selecting the same cat again empties them too.
    model->setFeedback(QString());
    model->setBondFeedback(QString());
    center.updateProfile(profile);
    center.sendReport(std::nullopt);
}

void CenterBindings::changeOptions(const DeskGlobalOptions& options)
{
    CatRecordStore& records = *desk.records;
    MainCat& cat = *desk.main.mainCat;

    // Starts from the stored preferences, so the fields this page does not edit, such as the
    // scale, the nest and the name, keep their values.
    DeskPreferences preferences = records.preferences();
    // Keeps the volume between 0 and 1: 1.4 is stored as 1.0 and -0.2 as 0.0.
    preferences.volume = std::min(std::max(options.volume, 0.0), 1.0);
    preferences.hideInFullScreen = options.hideInFullScreen;
    preferences.focusChime = options.focusChime;
    records.setPreferences(preferences);

    // The sound, walking and click-through switches can only be flipped here, so each is compared
    // first. If mute is wanted and already on, an unchecked flip would turn the sound back on.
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

    // Sleep sound runs only with a volume above zero, a sleeping cat and a pet on show. A player
    // that already exists is given the product, for example 0.15 * 0.5 = 0.075, while playSound is
    // given the bare 0.15. A volume of zero stops the sounds instead.
    if (preferences.volume != 0 && desk.main.state->nap().stage() == CatNap::Stage::asleep() &&
        desk.main.visibility->showingPet()) {
        // The playing loop takes the new volume too.
        if (SoundPlayer* sleep = desk.activities.sounds->player(QStringLiteral("sleep")))
            sleep->setVolume(float(0.15 * preferences.volume));
        desk.activities.sounds->playSound(QStringLiteral("sleep"), 0.15, true, 1.0, std::nullopt);
    } else if (preferences.volume == 0)
        desk.activities.sounds->stopSounds();

    // Reads the values back from their owners, so the page ends up with what was really taken,
    // such as the clamped volume.
    refreshSettingsOptions();
    desk.main.visibility->updateFullScreenVisibility();
    scheduleCatSave();
}

void CenterBindings::toggleClickThrough()
{
    desk.main.mainCat->switches().toggleClickThrough();
    refreshSettingsOptions();
}

// Collects the options anew from the preferences, sounds, cat switches and visits, which own them;
// the model only holds a copy for display. Change an option at its owner and then call this, as
// toggleClickThrough does.
void CenterBindings::refreshSettingsOptions()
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
    // Several signals lead here, often with nothing new. Stopping on equal options avoids needless
    // menu updates and reports.
    if (options == model->options())
        return;
    model->setOptions(options);
    emit menuStateChanged();
    center.sendReport(std::nullopt);
}

// Runs each time the page reports that it started, as a fresh page knows nothing of the scale,
// group size, nest or look.
void CenterBindings::sendProfile()
{
    const CatRecordStore& records = *desk.records;
    PetPage& page = desk.main.cat->page();
    page.send(QStringLiteral("scale"), records.preferences().scaleFactor());
    desk.society.roster->sendGroupSize();
    page.send(QStringLiteral("nest"), rawValue(records.preferences().nest));
    page.send(QStringLiteral("appearance"),
              stringMapJson(records.appearance().payload(records.preferences().name)));
}

void CenterBindings::applyProfile(const DeskCatProfile& edited)
{
    DeskSettingsModel* model = desk.records->settings();
    // The edits are made on a copy of the list, and the model sees them in one step at setCats,
    // with the mother rule already applied.
    DeskCatList cats = model->cats();
    const auto index =
        std::find_if(cats.cbegin(), cats.cend(), [&edited](const auto& cat) { return cat.id == edited.id; }) -
        cats.cbegin();
    // When no cat has this id, the search stops at the end and the index equals the size, so the
    // edit is dropped.
    if (index == cats.size())
        return;

    const DeskCatProfile old = cats[index];
    DeskCatProfile profile = edited;
    // The size is clamped first and then rounded to a whole percent, so 87.6 within the limits
    // becomes 88. The name is cut to its limit as well. Comparing with `old` only after this means
    // an edit that comes down to the stored values changes nothing and starts no save.
    profile.percent = std::round(DeskCatProfile::clampSize(profile.percent));
    profile.name = firstCharacters(profile.name, DeskCatProfile::nameLimit);
    if (profile == old)
        return;

    // At most one mother.
    if (profile.role == DeskCatRole::mother) {
        for (DeskCatProfile& other : cats) {
            if (other.id == profile.id || other.role != DeskCatRole::mother)
                continue;
            // The state before the change is kept because the cat's applyProfile needs both old
            // and new. With A as mother, making B the mother turns A independent and tells A's
            // cat, if the roster has one, before B's.
            const DeskCatProfile mother = other;
            other.role = DeskCatRole::independent;
            if (DeskCat* cat = desk.society.roster->stack(other.id))
                cat->actions()->applyProfile(mother, other);
        }
    }
    cats[index] = profile;
    model->setCats(cats);

    // A new size ends the cat's visit before the cat itself takes on the new profile.
    if (profile.percent != old.percent)
        desk.society.visits->cancelVisit(profile.id);
    const bool renamed = profile.displayName() != old.displayName();
    if (DeskCat* cat = desk.society.roster->stack(profile.id))
        cat->actions()->applyProfile(old, profile);

    // The control center shows the selected cat, so edits to another cat skip its profile and
    // editor name, but are still reported and saved.
    if (model->selected() == profile.id) {
        center.updateProfile(profile);
        if (renamed)
            center.updateEditorName(profile.displayName());
    }
    center.sendReport(std::nullopt);
    scheduleCatSave();
}

// --- Saving the cat records

void CenterBindings::scheduleCatSave()
{
    // Each call replaces the running timer, so a burst of changes gives one save 250 ms after the
    // last: calls at 0, 100 and 200 ms save once at about 450 ms.
    cancelCatSave();
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(250);
    connect(timer, &QTimer::timeout, this, &CenterBindings::saveCatRecords);
    catSave = timer;
    timer->start();
}

void CenterBindings::cancelCatSave()
{
    if (catSave) {
        catSave->stop();
        // saveCatRecords gets here from within this timer's own timeout signal, so the timer must
        // not be deleted on the spot. deleteLater waits for the event loop, and clearing the
        // pointer makes a second cancel do nothing.
        catSave->deleteLater();
        catSave = nullptr;
    }
}

void CenterBindings::saveCatRecords()
{
    // When called directly, this also drops a waiting timer, so the same changes are not saved
    // twice.
    cancelCatSave();
    desk.main.panel->savePosition();
    desk.records->saveCatProfiles();
}

// --- The control center

void CenterBindings::bindControlWindow()
{
    const QPointer<CenterBindings> self(this);
    center.performPet = [self](const PetMenuCommand& command) {
        if (self)
            emit self->petCommand(command, self->desk.records->settings()->selected());
    };
}

void CenterBindings::publishControlState()
{
    // Copies the present keyboard and broadcast state into the control center and publishes once
    // at the end. An area that is null leaves its fields as they were.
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

void CenterBindings::setShowsWorkProps(bool shows)
{
    // This setter and the ones for the tablet, the hidden pet and the login item each store one
    // field that publishControlState does not refresh, so the last value given stays until the
    // next call.
    center.showsWorkProps = shows;
    center.publish();
}

void CenterBindings::setTabletFollowing(bool following)
{
    center.tabletFollowing = following;
    center.publish();
}

void CenterBindings::setPetHidden(bool hidden)
{
    center.petHidden = hidden;
    center.publish();
}

void CenterBindings::setLoginRegistered(bool registered)
{
    center.loginRegistered = registered;
    center.publish();
}

void CenterBindings::openControlCenter(const QUuid& id, DeskCenterPage page)
{
    DeskSettingsModel* model = desk.records->settings();
    const DeskCatList& cats = model->cats();
    const auto found =
        std::find_if(cats.cbegin(), cats.cend(), [&id](const auto& cat) { return cat.id == id; });
    // An unknown cat ends here, before the opening signal is sent, so listeners hear of it only
    // when the window is about to be shown.
    if (found == cats.cend())
        return;
    const DeskCatProfile profile = *found;
    emit controlCenterOpening();
    // Selecting comes before updateControlDisplays, which marks the screen of the selected cat. In
    // the other order the mark would belong to the cat selected before.
    selectCat(id);
    center.typingStatus = desk.activities.keyboard ? desk.activities.keyboard->typingReadout() : QString();
    updateControlDisplays();

    // Set just before publishControlState, whose publish then covers it. The window is shown last,
    // with its fields already filled.
    center.cornerSelection = desk.society.pibbinCorner->pibbinCornerSelection();
    publishControlState();

    PlannerHooks& planner = *desk.planner;
    center.show(profile, page, model, &planner.today(), &planner.session());
}

void CenterBindings::setCornerItem(DeskCornerItem item, bool shown)
{
    PibbinCorner& corner = *desk.society.pibbinCorner;
    corner.setCornerItem(item, shown);
    // The selection is read back from the corner instead of being worked out from the arguments,
    // so the window shows what the corner holds. The corner is then updated at once with the
    // present pointer and time.
    center.cornerSelection = corner.pibbinCornerSelection();
    center.publish();
    corner.updatePibbinCorner(desk.services.screens->pointerLocation(), desk.services.clock->uptime(), false);
}

void CenterBindings::applySkin(const DeskCatSkin& skin, const QUuid& id)
{
    const DeskCatList& cats = desk.records->settings()->cats();
    const auto found =
        std::find_if(cats.cbegin(), cats.cend(), [&id](const auto& cat) { return cat.id == id; });
    if (found == cats.cend())
        return;
    DeskCatProfile profile = *found;
    profile.look.applySkin(skin);
    // The cat's name changes only when the look has a "name" entry. applyProfile then cuts it to
    // the name limit like a typed one.
    if (const auto name = skin.look.constFind(QStringLiteral("name")); name != skin.look.cend())
        profile.name = *name;
    applyProfile(profile);
    // applyProfile only schedules a save, and not even that when nothing changed. This writes the
    // profiles at once, and a scheduled save still follows to store the panel's position.
    desk.records->saveCatProfiles();
}

std::optional<ScreenInfo> CenterBindings::catScreen(const QUuid& cat) const
{
    // A cat that stands on no screen, or no cat, shows the main cat's.
    const DeskCat* named = desk.society.roster->stack(cat);
    // The named cat may be missing from the roster, have no company or stand on no screen; each
    // case falls through to the main cat. The result can still be empty when the main cat has no
    // screen either.
    if (const DeskCatCompany* company = named ? named->company() : nullptr) {
        if (const auto screen = company->screen())
            return screen;
    }
    return desk.main.cat->company()->screen();
}

QList<PetMenuDisplay> CenterBindings::displays(const std::optional<ScreenInfo>& current) const
{
    QList<PetMenuDisplay> list;
    for (const ScreenInfo& screen : desk.services.screens->screens()) {
        const auto number = MainPanel::displayID(screen);
        // A screen without a display number is left out, since the menu entry needs one.
        if (!number)
            continue;
        // At most the cat's own screen is marked: with screens 1 and 2 and the cat on 2, the marks
        // are false and true. Without a current screen none is marked.
        list.append(PetMenuDisplay{*number, screen.name, current && current->number == screen.number});
    }
    return list;
}

void CenterBindings::updateControlDisplays()
{
    center.displays = displays(catScreen(desk.records->settings()->selected()));
    center.publish();
}
