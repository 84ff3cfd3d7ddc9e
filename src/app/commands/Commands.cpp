// SPDX-License-Identifier: GPL-3.0-or-later
// The one perform: every command of the cat's menu, the status item's menu and the control center.
#include "app/commands/Menus.h"

#include "activities/CaptureStreaming.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/TabletPen.h"
#include "activities/ToyPlay.h"
#include "agents/AgentNotices.h"
#include "app/commands/CenterBindings.h"
#include "app/commands/StatusMenu.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/Termination.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/DeskCatActions.h"
#include "planner/PlannerHooks.h"
#include "platform/Screens.h"
#include "platform/UrlOpener.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"
#include "society/CatVisits.h"
#include "updates/DeskDistribution.h"

#include <QApplication>
#include <QJsonObject>
#include <QTimer>

namespace {

// Carries out menu commands by matching each alternative of the PetMenuCommand variant to a lambda
// that calls the area owning the effect. Menus::perform() first turns the given id into the cat to
// act on, the cat to show and the planner's recipient, then visits the variant and at the end
// refreshes the status item. Overloaded joins the lambdas into one visitor by inheriting their
// call operators; with no catch-all among them, a command type that no lambda accepts stops the
// build. The handlers run inside perform(), except that an update check is queued to the event
// loop.
template <typename... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Lets `Overloaded{...}` in perform() take its base types from the lambdas listed in the braces,
// since closure types have no name that could be written as template arguments.
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

// The command goes to the cat it names; the status item names none, and its commands go to the main cat,
// open the control center on its selected cat and leave the planner's note without a recipient. What is
// the desktop's own goes to its area.
void Menus::perform(const PetMenuCommand& command, const QUuid& named)
{
    // The three values derived from `named` differ only when it is null. With a companion's id,
    // `id`, `shown` and `recipient` all hold that id. With a null id, `id` is the main cat's,
    // `shown` is the cat selected in the settings, which may be a companion, and `recipient` is
    // empty.
    const QUuid id = named.isNull() ? desk.main.cat->id() : named;
    // An id that no longer names a cat drops the whole command, including desktop-wide ones such
    // as Hide or Quit that make no use of `target`, and the status refresh at the end is skipped
    // too.
    DeskCatActions* target = catActions(id);
    if (!target)
        return;
    const QUuid shown = named.isNull() ? desk.records->settings()->selected() : named;
    const std::optional<QUuid> recipient = named.isNull() ? std::nullopt : std::optional(named);
    // These three areas are dereferenced for every command, so the Desk must have them set even
    // when the command at hand uses none of them.
    MainCat& cat = *desk.main.mainCat;
    PlannerHooks& planner = *desk.planner;
    CenterBindings& center = *desk.centerBindings;
    // Made before the visit because a handler may end with this object destroyed. `status` is a
    // member, so the check after the visit has to test `self` before reading it.
    const QPointer<Menus> self(this);
    namespace C = PetCommand;
    std::visit(
        Overloaded{
            [&](const C::Toy& c) { desk.activities.toys->pickToy(c.toy); },
            [&](const C::Action& c) { cat.playAction(rawValue(c.action)); },
            [&](const C::Performance& c) {
                // Only the id "profession" is played by the cat the command names. Any other
                // performance id goes to the main cat, even when the command came from a
                // companion's menu.
                if (c.id == u"profession")
                    target->playProfession();
                else
                    cat.playAction(c.id);
            },
            [&](const C::PlayHat& c) { target->playHat(c.flag); },
            [&](const C::Keyboard& c) { desk.activities.keyboard->pickKeyboard(c.skin); },
            [&](const C::Nest& c) { target->giveNest(c.nest); },
            [&](const C::StartFocus& c) {
                planner.performWork({DeskWorkCommand::Start{c.minutes, c.title}});
            },
            [&](const C::PreviewReminder& c) { planner.today().preview(c.motion, id); },
            [&](const C::IdleSleep& c) { cat.switches().setIdleSleep(c.delay); },
            [&](const C::MoveToDisplay& c) {
                // The display is looked up when the command runs, not when the menu was filled, so
                // a screen unplugged in between yields nothing and the cat stays where it is.
                if (const auto screen = displayNumbered(c.display))
                    target->moveTo(*screen);
            },
            [&](const C::Play& c) { target->play(c.toy); },
            [&](const C::Capture& c) { desk.activities.streaming->showCapture(c.mode); },
            [&](const C::CopyAgentConfiguration& c) { desk.agents->copyAgentConfiguration(c.source); },
            [&](const C::ParkThought& c) { planner.performWork({DeskWorkCommand::ParkThought{c.text}}); },
            [&](const C::ShowCornerItem& c) { center.setCornerItem(c.item, true); },
            [&](const C::HideCornerItem& c) { center.setCornerItem(c.item, false); },
            [&](const C::ApplySkin& c) { center.applySkin(c.skin, id); },
            [&](const C::AnswerWater& c) {
                // The one handler that uses performWork()'s result: a refused water answer is
                // reported with a beep. Answers given on the main cat's page come through here as
                // well, sent by the constructor's waterAnswered connection with a null id.
                if (!planner.performWork({DeskWorkCommand::WaterResponse{c.drank}}))
                    QApplication::beep();
            },
            [&](const C::OpenLink& c) {
                // The URL service is optional; without it the link is dropped silently.
                if (desk.services.urls)
                    desk.services.urls->open(c.url);
            },
            [&](const C::Stroke&) { target->stroke(); },
            [&](const C::Walk&) { target->toggleWalk(); },
            [&](const C::Sleep&) { target->toggleSleep(); },
            [&](const C::Meow&) { target->meow(); },
            [&](const C::ClearToy&) { desk.activities.toys->clearToy(); },
            [&](const C::StopPerformance&) { cat.stopPerformance(); },
            [&](const C::ClearKeyboard&) { desk.activities.keyboard->clearKeyboard(); },
            [&](const C::FollowKeyboard&) { desk.activities.keyboard->toggleKeyboardFollowing(); },
            [&](const C::OpenKeyboardPermissions&) { desk.activities.keyboard->openKeyboardPermissions(); },
            [&](const C::RequestKeyboardPermission&) {
                desk.activities.keyboard->requestKeyboardPermission();
            },
            [&](const C::DesktopPreferences&) {
                // The section is chosen before the window is opened, so the cats page is already
                // set to the profile section when openControlCenter() runs. Both calls are needed,
                // as the page argument does not say which section to show.
                desk.records->settings()->setCatSection(DeskCatSection::profile);
                center.openControlCenter(shown, DeskCenterPage::cats);
            },
            [&](const C::Appearance&) { center.openControlCenter(shown, DeskCenterPage::outfit); },
            [&](const C::ControlCenter&) { center.openControlCenter(shown, DeskCenterPage::companion); },
            [&](const C::PauseFocus&) { planner.performWork({DeskWorkCommand::Pause{}}); },
            [&](const C::EndFocus&) { planner.performWork({DeskWorkCommand::End{}}); },
            [&](const C::TakeFocusBreak&) { planner.performWork({DeskWorkCommand::TakeBreak{}}); },
            [&](const C::ExtendFocus&) { planner.performWork({DeskWorkCommand::Extend{}}); },
            [&](const C::Today&) { planner.openToday(recipient); },
            [&](const C::WaterSettings&) {
                planner.today().open(DeskPlanDraft::Destination::water, recipient);
            },
            [&](const C::Memos&) { planner.today().open(DeskPlanDraft::Destination::memos, recipient); },
            [&](const C::Vocabulary&) { desk.activities.study->openVocabulary(false); },
            [&](const C::ToggleQuiet&) { planner.toggleTodayQuiet(); },
            [&](const C::ToggleAutomaticWalk&) { cat.switches().toggleAutomatic(); },
            [&](const C::ToggleClickThrough&) { center.toggleClickThrough(); },
            [&](const C::ToggleSound&) { desk.activities.sounds->toggleSound(); },
            [&](const C::CopyBroadcastURL&) { desk.activities.streaming->copyBroadcastURL(); },
            [&](const C::ToggleBroadcastOnly&) { desk.activities.streaming->toggleBroadcastOnly(); },
            [&](const C::StopBroadcast&) { desk.activities.streaming->stopBroadcast(); },
            [&](const C::ToggleLogin&) {
                // The login switch belongs to the status item, so before createMenus() this does
                // nothing. After the toggle the registered state is read back and mirrored into
                // the control center, rather than assuming that the switch flipped.
                if (status) {
                    status->toggleLogin();
                    center.setLoginRegistered(status->loginRegistered());
                }
            },
            [&](const C::Hide&) { desk.main.visibility->toggleVisibility(); },
            [&](const C::Visit&) { desk.society.visits->startVisit(id, true); },
            [&](const C::Reload&) { target->reload(); },
            // The bond counts the stroke as a touch of the head.
            [&](const C::Pet&) {
                // Both calls use `id` rather than `named`, so a null id strokes the main cat and
                // credits its bond. Stroke makes the same stroke but sends no bond event from
                // here.
                target->stroke();
                desk.society.bonds->handleBond(QJsonObject{{QStringLiteral("event"), QStringLiteral("touch")},
                                                           {QStringLiteral("value"), QStringLiteral("head")}},
                                               id);
            },
            [&](const C::Feed&) { desk.society.bonds->feedCat(id); },
            [&](const C::ToggleTablet&) { desk.activities.tabletPen->toggleTabletFollowing(); },
            [&](const C::ToggleWorkProps&) { planner.toggleWorkProps(); },
            [&](const C::CloseCapture&) { desk.activities.streaming->closeCapture(); },
            [&](const C::Thought&) { planner.openThoughtFromMenu(); },
            [&](const C::CallTuckedCats&) { desk.main.corner->callTuckedCats(); },
            [&](const C::FocusCenter&) { center.openControlCenter(shown, DeskCenterPage::focus); },
            [&](const C::Settings&) { center.openControlCenter(shown, DeskCenterPage::settings); },
            [&](const C::AgentSettings&) { center.openControlCenter(shown, DeskCenterPage::integration); },
            [&](const C::CheckUpdates&) {
                DeskDistribution& distribution = *desk.distribution;
                // When this returns true no new check is queued. The return leaves just this
                // lambda, so the status refresh after the visit still happens. The queued check
                // has the distribution as its context object, so Qt discards it if the
                // distribution is destroyed first.
                if (distribution.showAvailableUpdate())
                    return;
                // The command returns at once; the check runs from the event loop.
                QTimer::singleShot(0, &distribution, [&distribution] { distribution.checkUpdates(true); });
            },
            [&](const C::Quit&) { desk.termination->terminate(true); },
        },
        command);
    // The status item shows what any route changed; an alert's event loop may have ended the desktop.
    if (self && status)
        status->refresh();
}

// Compares the number with MainPanel::displayID() for each current screen and returns the first
// match by value. With screens numbered 1 and 3, asking for 2 runs through both and gives nothing,
// which MoveToDisplay takes as no move.
std::optional<ScreenInfo> Menus::displayNumbered(uint32_t number) const
{
    for (const ScreenInfo& screen : desk.services.screens->screens()) {
        if (MainPanel::displayID(screen) == number)
            return screen;
    }
    return std::nullopt;
}
