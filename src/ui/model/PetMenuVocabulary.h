// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The vocabulary the context menu, the status menu and the control center speak with the controller.

#include "activities/model/DeskCaptureMode.h"
#include "activities/model/DeskKeyboardSkin.h"
#include "activities/model/DeskToy.h"
#include "pet/model/records/DeskCatRecords.h"
#include "pet/model/records/DeskCatSkin.h"
#include "pet/model/records/DeskRecordSupport.h"
#include "planner/model/DeskReminderMotion.h"
#include "settings/model/DeskIdleSleep.h"
#include "society/model/DeskCornerItem.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <variant>

// A one-shot action; the raw value is the motion the cat's page plays.
enum class PetAction { stretch, sit, jump, rollover, run };
QString rawValue(PetAction action);
QString title(PetAction action);
QString symbol(PetAction action);
template <> QList<PetAction> allCases<PetAction>();

// One display a cat can be moved to.
struct PetMenuDisplay {
    uint32_t id = 0; // the display number
    QString name;
    bool current = false; // the cat stands on this display

    bool operator==(const PetMenuDisplay&) const = default;
};

// The longer motions of the cat's page, grouped for the menus.
struct PetPerformance {
    QString id; // the motion name of the page
    QString label;
};
struct PetPerformanceGroup {
    QString title;
    QList<PetPerformance> actions;
};
const QList<PetPerformanceGroup>& orvoPerformanceGroups();

// The commands the cat's menu, the status item's menu and the control center's pages send to the
// controller, each through the menus' one perform. The first `petMenuValueKinds` carry a value.
namespace PetCommand {
struct Toy {
    DeskToy toy;
};
struct Action {
    PetAction action;
};
struct Performance {
    QString id; // an id of orvoPerformanceGroups, or "profession"
};
struct PlayHat {
    bool flag;
};
struct Keyboard {
    DeskKeyboardSkin skin;
};
struct Nest {
    DeskNest nest;
};
struct StartFocus {
    int minutes;
    // The focus page names the session (empty: untitled); the menus keep the title it has. Not part of
    // the text form.
    std::optional<QString> title = std::nullopt;
};
struct PreviewReminder {
    DeskReminderMotion motion;
};
struct IdleSleep {
    DeskIdleSleep delay;
};
struct MoveToDisplay {
    uint32_t display; // a PetMenuDisplay id
};
struct Play {
    DeskToy toy; // the main cat plays with it; a companion bows to play
};
struct Capture {
    DeskCaptureMode mode;
};
struct CopyAgentConfiguration {
    QString source; // a DeskAgentSource id
};
struct ParkThought {
    QString text; // the focus page's thought, parked in the planner while a session runs
};
struct ShowCornerItem {
    DeskCornerItem item;
};
struct HideCornerItem {
    DeskCornerItem item;
};
struct OpenLink {
    QUrl url; // a link of the planner's page
};
struct ApplySkin {
    DeskCatSkin skin; // a look the studio saved, put on the cat and stored
};
struct AnswerWater {
    bool drank; // the water invitation's answer: drank, or later
};
struct Stroke {};
struct Walk {};
struct Sleep {};
struct Meow {};
struct ClearToy {};
struct StopPerformance {};
struct ClearKeyboard {};
struct FollowKeyboard {};
struct OpenKeyboardPermissions {};
struct RequestKeyboardPermission {};
struct DesktopPreferences {};
struct Appearance {};
struct ControlCenter {};
struct PauseFocus {};
struct EndFocus {};
struct TakeFocusBreak {};
struct ExtendFocus {};
struct Today {};
struct WaterSettings {};
struct Memos {};
struct Vocabulary {};
struct ToggleQuiet {};
struct ToggleAutomaticWalk {};
struct ToggleClickThrough {};
struct ToggleSound {};
struct CopyBroadcastURL {};
struct ToggleBroadcastOnly {};
struct StopBroadcast {};
struct ToggleLogin {};
struct Hide {};
struct Visit {};
struct Reload {};
struct Pet {}; // a stroke the bond counts as a touch of the head
struct Feed {};
struct ToggleTablet {};
struct ToggleWorkProps {};
struct CloseCapture {};
struct Thought {};
struct CallTuckedCats {};
struct FocusCenter {};
struct Settings {};
struct AgentSettings {};
struct CheckUpdates {};
struct Quit {};
} // namespace PetCommand

using PetMenuCommand = std::variant<
    PetCommand::Toy, PetCommand::Action, PetCommand::Performance, PetCommand::PlayHat, PetCommand::Keyboard,
    PetCommand::Nest, PetCommand::StartFocus, PetCommand::PreviewReminder, PetCommand::IdleSleep,
    PetCommand::MoveToDisplay, PetCommand::Play, PetCommand::Capture, PetCommand::CopyAgentConfiguration,
    PetCommand::ParkThought, PetCommand::ShowCornerItem, PetCommand::HideCornerItem, PetCommand::OpenLink,
    PetCommand::ApplySkin, PetCommand::AnswerWater, PetCommand::Stroke, PetCommand::Walk, PetCommand::Sleep,
    PetCommand::Meow, PetCommand::ClearToy, PetCommand::StopPerformance, PetCommand::ClearKeyboard,
    PetCommand::FollowKeyboard, PetCommand::OpenKeyboardPermissions, PetCommand::RequestKeyboardPermission,
    PetCommand::DesktopPreferences, PetCommand::Appearance, PetCommand::ControlCenter, PetCommand::PauseFocus,
    PetCommand::EndFocus, PetCommand::TakeFocusBreak, PetCommand::ExtendFocus, PetCommand::Today,
    PetCommand::WaterSettings, PetCommand::Memos, PetCommand::Vocabulary, PetCommand::ToggleQuiet,
    PetCommand::ToggleAutomaticWalk, PetCommand::ToggleClickThrough, PetCommand::ToggleSound,
    PetCommand::CopyBroadcastURL, PetCommand::ToggleBroadcastOnly, PetCommand::StopBroadcast,
    PetCommand::ToggleLogin, PetCommand::Hide, PetCommand::Visit, PetCommand::Reload, PetCommand::Pet,
    PetCommand::Feed, PetCommand::ToggleTablet, PetCommand::ToggleWorkProps, PetCommand::CloseCapture,
    PetCommand::Thought, PetCommand::CallTuckedCats, PetCommand::FocusCenter, PetCommand::Settings,
    PetCommand::AgentSettings, PetCommand::CheckUpdates, PetCommand::Quit>;

// The kinds in case order: "toy", "action", …, "quit"; the kinds up to "answerWater" carry a value.
const QStringList& petMenuCommandKinds();
constexpr int petMenuValueKinds = 19;
QString petMenuCommandKind(const PetMenuCommand& command);

// The command a view sends as a kind and a value. The value's type must match the kind: a raw-value
// string for toy, action, keyboard, nest, previewReminder, play, capture, showCornerItem and
// hideCornerItem; any string for performance, copyAgentConfiguration and parkThought; a Boolean for
// playHat and answerWater; an integral number for startFocus, idleSleep (its raw value in seconds) and
// moveToDisplay (0 to 4294967295); a valid URL for openLink; a look file's text for applySkin; nothing
// (undefined or null) for the other kinds. Anything else gives no command.
std::optional<PetMenuCommand> petMenuCommand(const QString& kind, const QVariant& value = {});

// The text form "kind.value" ("toy.fish", "startFocus.25", "idleSleep.off", "playHat.true",
// "moveToDisplay.7", "play.feather", "openLink.https://example.org/", "applySkin.{…}" with the look file's
// compact text), or the bare kind ("walk") for the
// kinds without a value. Delays are written by case name, Booleans as "true" or "false", numbers in decimal.
QString petMenuCommandName(const PetMenuCommand& command);
// The command of a text form, or none.
std::optional<PetMenuCommand> petMenuCommandFromName(const QString& name);

// The commands that open another window or end the program: the menu closes before they run.
bool closesMenuFirst(const PetMenuCommand& command);

// The pages of the context menu, in tab order. The raw value is the tab title.
enum class PetMenuPage { toys, keyboard, actions, focus, settings };
QString rawValue(PetMenuPage page);
// The case name ("toys", …, "settings").
QString name(PetMenuPage page);
std::optional<PetMenuPage> menuPageNamed(const QString& name);
template <> QList<PetMenuPage> allCases<PetMenuPage>();
// The page after (`step` 1) or before (`step` -1) `page`, wrapping at both ends.
PetMenuPage cycledPage(PetMenuPage page, int step);
