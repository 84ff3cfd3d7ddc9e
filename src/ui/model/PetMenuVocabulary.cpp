// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/model/PetMenuVocabulary.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// Defines the words the cat's menu works with: actions, performances, commands and pages, each
// with the names used to refer to them. A command arrives either as a kind with a loosely typed
// value or as a single name such as "startFocus.25". The name is split and its value converted,
// and nearly all names then pass through the same checks as a kind and value; whatever does not
// fit gives no command. In the other direction a command is written back as such a name. The order
// of the kinds list ties all this together, because a position there is also the alternative's
// index in the command variant.
struct Entry {
    const char* raw;
    const char* title;
    const char* symbol;
};

// Looked up by the enumerator's number, so the rows must keep the order of PetAction. A row out of
// place would give an action another one's raw value, title and symbol.
const Entry kActions[] = {
    {"stretch", "伸懒腰", "arrow.up.left.and.arrow.down.right"},
    {"sit", "蹲坐", "pawprint"},
    {"jump", "跳一下", "arrow.up"},
    {"rollover", "打个滚", "arrow.clockwise"},
    {"run", "奔跑", "hare"},
};

} // namespace

QString rawValue(PetAction action)
{
    return QString::fromUtf8(kActions[int(action)].raw);
}

QString title(PetAction action)
{
    return QString::fromUtf8(kActions[int(action)].title);
}

QString symbol(PetAction action)
{
    return QString::fromUtf8(kActions[int(action)].symbol);
}

template <> QList<PetAction> allCases<PetAction>()
{
    return {PetAction::stretch, PetAction::sit, PetAction::jump, PetAction::rollover, PetAction::run};
}

const QList<PetPerformanceGroup>& orvoPerformanceGroups()
{
    // Built once, on the first call, and then handed out by reference, so callers may keep the
    // reference for the life of the program. The literals are UTF-8 and are converted to QString
    // only in this pass.
    static const QList<PetPerformanceGroup> groups = [] {
        struct Row {
            const char* title;
            QList<std::pair<const char*, const char*>> actions;
        };
        const Row rows[] = {
            {"一起玩一会", {{"mouse", "追逐玩具老鼠"}, {"wand", "玩逗猫棒"}}},
            {"情绪预览",
             {{"affection", "撒娇"}, {"curiosity", "好奇"}, {"startled", "受惊"}, {"impatience", "不耐烦"}}},
            {"日常",
             {{"idle", "自在待机"},
              {"lookAround", "四处张望"},
              {"alert", "警觉观察"},
              {"shake", "抖抖毛"},
              {"tailWag", "甩甩尾巴"}}},
            {"移动",
             {{"walk", "轻盈散步"},
              {"trot", "轻快小跑"},
              {"sprint", "快速奔跑"},
              {"sneak", "悄悄潜行"},
              {"turnLeft", "向左转身"},
              {"turnRight", "向右转身"}}},
            {"休息",
             {{"lieDown", "趴下休息"}, {"sleep", "安心睡觉"}, {"wakeUp", "睡醒起身"}, {"yawn", "打哈欠"}}},
            {"梳洗",
             {{"groomPaw", "舔舔爪子"},
              {"washFace", "认真洗脸"},
              {"lickChest", "梳理胸毛"},
              {"lickBack", "侧身理毛"},
              {"scratchEar", "轻搔耳侧"}}},
            {"互动",
             {{"knead", "软软踩奶"},
              {"sniff", "凑近闻闻"},
              {"headTilt", "好奇歪头"},
              {"meow", "喵一声"},
              {"purr", "满足呼噜"},
              {"liftFrontPaw", "抬起前爪"},
              {"liftRearPaw", "抬起后腿"}}},
            {"玩耍",
             {{"pawTap", "伸爪试探"},
              {"jumpForward", "向前跳跃"},
              {"pounce", "蓄力扑抓"},
              {"pounceForward", "前跳捕捉"},
              {"playBow", "邀请玩耍"}}},
        };
        QList<PetPerformanceGroup> built;
        for (const Row& row : rows) {
            PetPerformanceGroup group{QString::fromUtf8(row.title), {}};
            for (const auto& [id, label] : row.actions)
                group.actions.append({QString::fromUtf8(id), QString::fromUtf8(label)});
            built.append(group);
        }
        return built;
    }();
    return groups;
}

// Commands.

const QStringList& petMenuCommandKinds()
{
    // The position of a kind must equal the index of its alternative in PetMenuCommand, and the
    // kinds that carry a value must come first. Moving an entry alone would make a name produce a
    // different command. A new kind with a value also needs its own case in the switch of
    // petMenuCommand, and a branch in petMenuCommandName to write the value out.
    static const QStringList kinds{"toy",
                                   "action",
                                   "performance",
                                   "playHat",
                                   "keyboard",
                                   "nest",
                                   "startFocus",
                                   "previewReminder",
                                   "idleSleep",
                                   "moveToDisplay",
                                   "play",
                                   "capture",
                                   "copyAgentConfiguration",
                                   "parkThought",
                                   "showCornerItem",
                                   "hideCornerItem",
                                   "openLink",
                                   "applySkin",
                                   "answerWater",
                                   "stroke",
                                   "walk",
                                   "sleep",
                                   "meow",
                                   "clearToy",
                                   "stopPerformance",
                                   "clearKeyboard",
                                   "followKeyboard",
                                   "openKeyboardPermissions",
                                   "requestKeyboardPermission",
                                   "desktopPreferences",
                                   "appearance",
                                   "controlCenter",
                                   "pauseFocus",
                                   "endFocus",
                                   "takeFocusBreak",
                                   "extendFocus",
                                   "today",
                                   "waterSettings",
                                   "memos",
                                   "vocabulary",
                                   "toggleQuiet",
                                   "toggleAutomaticWalk",
                                   "toggleClickThrough",
                                   "toggleSound",
                                   "copyBroadcastURL",
                                   "toggleBroadcastOnly",
                                   "stopBroadcast",
                                   "toggleLogin",
                                   "hide",
                                   "visit",
                                   "reload",
                                   "pet",
                                   "feed",
                                   "toggleTablet",
                                   "toggleWorkProps",
                                   "closeCapture",
                                   "thought",
                                   "callTuckedCats",
                                   "focusCenter",
                                   "settings",
                                   "agentSettings",
                                   "checkUpdates",
                                   "quit"};
    return kinds;
}

QString petMenuCommandKind(const PetMenuCommand& command)
{
    // Relies on the shared order: a command holding the first alternative has index 0 and so is
    // called "toy".
    return petMenuCommandKinds().at(int(command.index()));
}

namespace {

// Kinds below this index carry a value, those from it on carry none. Both ways of reading a
// command and the writing of names split at this same point.
constexpr int valueKinds = petMenuValueKinds;

// An integral number (not a Boolean, not text) within [low, high].
std::optional<qint64> integral(const QVariant& value, qint64 low, qint64 high)
{
    qint64 n = 0;
    // The stored type is examined before any conversion, because QVariant would readily turn the
    // text "25" or the value true into a number.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        n = value.toLongLong();
        break;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort: {
        const qulonglong u = value.toULongLong();
        // A larger unsigned value would no longer fit and would become a wrong number in the cast
        // below.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        n = qint64(u);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // The range is tested while the value is still floating point, since converting a double
        // that doesn't fit an integer is undefined. 25.0 passes as 25; 25.5, NaN and infinity are
        // refused.
        if (!std::isfinite(d) || d != std::floor(d) || d < double(low) || d > double(high))
            return std::nullopt;
        n = qint64(d);
        break;
    }
    default:
        return std::nullopt;
    }
    // The integer branches have not been compared with the limits yet, so the test is needed here
    // as well.
    if (n < low || n > high)
        return std::nullopt;
    return n;
}

std::optional<QString> text(const QVariant& value)
{
    // No conversion takes place: a number is refused even though QVariant could print it.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

template <typename E> std::optional<E> rawCase(const QVariant& value)
{
    const std::optional<QString> raw = text(value);
    // A value that isn't text and a text that names no case end alike, as an empty result.
    return raw ? fromRaw<E>(*raw) : std::nullopt;
}

bool isNothing(const QVariant& value)
{
    // An invalid variant and one holding nullptr both count as no value, so a caller may pass
    // either for a plain kind.
    return !value.isValid() || value.isNull() || value.typeId() == QMetaType::Nullptr;
}

// The cases without a value, default-constructed, by index.
template <std::size_t... I> PetMenuCommand plainCommand(std::size_t index, std::index_sequence<I...>)
{
    // Turns an index known only at run time into a type. The fold compares it with each plain
    // alternative in turn, and `||` stops at the match after assigning a default-constructed one.
    // An index below `valueKinds` would match nothing and leave the variant's first alternative,
    // so the caller must check the range first.
    PetMenuCommand command;
    (void)((index == I + valueKinds
                ? (command = std::variant_alternative_t<I + valueKinds, PetMenuCommand>{}, true)
                : false) ||
           ...);
    return command;
}

} // namespace

std::optional<PetMenuCommand> petMenuCommand(const QString& kind, const QVariant& value)
{
    const qsizetype index = petMenuCommandKinds().indexOf(kind);
    if (index < 0)
        return std::nullopt;
    if (index >= valueKinds) {
        // A plain kind with a value is refused instead of dropping the value: "walk" with 3 gives
        // no command.
        if (!isNothing(value))
            return std::nullopt;
        return plainCommand(std::size_t(index),
                            std::make_index_sequence<std::variant_size_v<PetMenuCommand> - valueKinds>());
    }
    // The case numbers are positions in petMenuCommandKinds. A value that doesn't fit leaves its
    // case by `break` and reaches the empty result at the end.
    switch (index) {
    case 0:
        if (const auto toy = rawCase<DeskToy>(value))
            return PetCommand::Toy{*toy};
        break;
    case 1:
        if (const auto action = rawCase<PetAction>(value))
            return PetCommand::Action{*action};
        break;
    case 2:
        if (const auto id = text(value))
            return PetCommand::Performance{*id};
        break;
    case 3:
        // Only a true Boolean counts; 1 or the text "true" is refused, which is why
        // petMenuCommandFromName converts its text beforehand.
        if (value.typeId() == QMetaType::Bool)
            return PetCommand::PlayHat{value.toBool()};
        break;
    case 4:
        if (const auto skin = rawCase<DeskKeyboardSkin>(value))
            return PetCommand::Keyboard{*skin};
        break;
    case 5:
        if (const auto nest = rawCase<DeskNest>(value))
            return PetCommand::Nest{*nest};
        break;
    case 6:
        // The limits make the narrowing to int lossless. They don't judge whether the duration is
        // sensible, so zero and negative minutes pass through to whoever handles the command.
        if (const auto minutes =
                integral(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
            return PetCommand::StartFocus{int(*minutes)};
        break;
    case 7:
        if (const auto motion = rawCase<DeskReminderMotion>(value))
            return PetCommand::PreviewReminder{*motion};
        break;
    case 8:
        // The range allows the cast to int, and fromRaw then decides whether the number is one of
        // the offered delays. Being within 0 to 180 is not enough.
        if (const auto seconds = integral(value, 0, 180)) {
            if (const auto delay = fromRaw<DeskIdleSleep>(int(*seconds)))
                return PetCommand::IdleSleep{*delay};
        }
        break;
    case 9:
        // The upper limit is the largest uint32_t, so the cast keeps the number; a negative one is
        // refused.
        if (const auto display = integral(value, 0, std::numeric_limits<uint32_t>::max()))
            return PetCommand::MoveToDisplay{uint32_t(*display)};
        break;
    case 10:
        if (const auto toy = rawCase<DeskToy>(value))
            return PetCommand::Play{*toy};
        break;
    case 11:
        if (const auto mode = rawCase<DeskCaptureMode>(value))
            return PetCommand::Capture{*mode};
        break;
    case 12:
        if (const auto source = text(value))
            return PetCommand::CopyAgentConfiguration{*source};
        break;
    case 13:
        if (const auto thought = text(value))
            return PetCommand::ParkThought{*thought};
        break;
    case 14:
        if (const auto item = rawCase<DeskCornerItem>(value))
            return PetCommand::ShowCornerItem{*item};
        break;
    case 15:
        if (const auto item = rawCase<DeskCornerItem>(value))
            return PetCommand::HideCornerItem{*item};
        break;
    case 16: {
        // Text is parsed strictly, without Qt's repair of malformed addresses. Any other type
        // gives an empty QUrl, which is not valid and so fails the test below, as does an address
        // without a scheme.
        const QUrl url = value.typeId() == QMetaType::QUrl      ? value.toUrl()
                         : value.typeId() == QMetaType::QString ? QUrl(value.toString(), QUrl::StrictMode)
                                                                : QUrl();
        if (url.isValid() && !url.isRelative())
            return PetCommand::OpenLink{url};
        break;
    }
    case 17:
        if (const auto file = text(value)) {
            // Text that isn't a JSON object turns into an empty object here, so DeskCatSkin::read
            // has the last word on what makes a skin.
            if (const auto skin = DeskCatSkin::read(QJsonDocument::fromJson(file->toUtf8()).object()))
                return PetCommand::ApplySkin{*skin};
        }
        break;
    case 18:
        if (value.typeId() == QMetaType::Bool)
            return PetCommand::AnswerWater{value.toBool()};
        break;
    }
    return std::nullopt;
}

QString petMenuCommandName(const PetMenuCommand& command)
{
    const QString kind = petMenuCommandKind(command);
    // Writes each value in the form petMenuCommandFromName reads back. The tests are made at
    // compile time because the alternatives have different members: a branch for another type
    // would not compile. Alternatives without a value reach the last branch and give an empty
    // text.
    const QString value = std::visit(
        [](const auto& c) -> QString {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, PetCommand::Toy>)
                return rawValue(c.toy);
            else if constexpr (std::is_same_v<T, PetCommand::Action>)
                return rawValue(c.action);
            else if constexpr (std::is_same_v<T, PetCommand::Performance>)
                return c.id;
            else if constexpr (std::is_same_v<T, PetCommand::PlayHat>)
                return c.flag ? QStringLiteral("true") : QStringLiteral("false");
            else if constexpr (std::is_same_v<T, PetCommand::Keyboard>)
                return rawValue(c.skin);
            else if constexpr (std::is_same_v<T, PetCommand::Nest>)
                return rawValue(c.nest);
            else if constexpr (std::is_same_v<T, PetCommand::StartFocus>)
                return QString::number(c.minutes);
            else if constexpr (std::is_same_v<T, PetCommand::PreviewReminder>)
                return rawValue(c.motion);
            else if constexpr (std::is_same_v<T, PetCommand::IdleSleep>)
                return name(c.delay);
            else if constexpr (std::is_same_v<T, PetCommand::MoveToDisplay>)
                return QString::number(c.display);
            else if constexpr (std::is_same_v<T, PetCommand::Play>)
                return rawValue(c.toy);
            else if constexpr (std::is_same_v<T, PetCommand::Capture>)
                return rawValue(c.mode);
            else if constexpr (std::is_same_v<T, PetCommand::CopyAgentConfiguration>)
                return c.source;
            else if constexpr (std::is_same_v<T, PetCommand::ParkThought>)
                return c.text;
            else if constexpr (std::is_same_v<T, PetCommand::ShowCornerItem> ||
                               std::is_same_v<T, PetCommand::HideCornerItem>)
                return rawValue(c.item);
            else if constexpr (std::is_same_v<T, PetCommand::OpenLink>)
                return c.url.toString();
            else if constexpr (std::is_same_v<T, PetCommand::ApplySkin>)
                return QString::fromUtf8(c.skin.encoded());
            else if constexpr (std::is_same_v<T, PetCommand::AnswerWater>)
                return c.drank ? QStringLiteral("true") : QStringLiteral("false");
            else
                return QString();
        },
        command);
    // A kind with a value gets its dot even when the text is empty: an empty thought is
    // "parkThought.", whereas "parkThought" alone is refused on reading. StartFocus with 25
    // minutes becomes "startFocus.25", and a plain kind stays "walk".
    return int(command.index()) < valueKinds ? kind + u'.' + value : kind;
}

std::optional<PetMenuCommand> petMenuCommandFromName(const QString& name)
{
    // Only the first dot separates, so the value may contain more of them: "parkThought.a.b" gives
    // the kind "parkThought" and the value "a.b".
    const qsizetype dot = name.indexOf(u'.');
    const QString kind = dot < 0 ? name : name.left(dot);
    const qsizetype index = petMenuCommandKinds().indexOf(kind);
    if (index < 0)
        return std::nullopt;
    // A plain kind must stand alone; even "walk." with nothing after the dot is refused.
    if (index >= valueKinds)
        return dot < 0 ? petMenuCommand(kind) : std::nullopt;
    if (dot < 0)
        return std::nullopt;
    const QString value = name.mid(dot + 1);
    switch (index) {
    case 3:
    case 18:
        // The spelling must match exactly, so "True" and "1" give no command. The comparison then
        // supplies the real Boolean that petMenuCommand insists on.
        if (value == u"true" || value == u"false")
            return petMenuCommand(kind, value == u"true");
        return std::nullopt;
    case 6:
    case 9: {
        // Plain decimal digits, with a sign only for minutes.
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        // Printing the number again and comparing leaves one spelling for each: "+5", "007" and
        // "-0" are refused, "25" and "-5" pass. The limits of the kind are applied afterwards by
        // petMenuCommand, which turns down a display of -5.
        if (!ok || value != QString::number(n))
            return std::nullopt;
        return petMenuCommand(kind, n);
    }
    case 8:
        for (DeskIdleSleep delay : allCases<DeskIdleSleep>()) {
            // The name carries the delay's own name, as petMenuCommandName writes it, while
            // petMenuCommand expects the number, so the command is built here directly. The `::`
            // is needed because the parameter `name` hides the function.
            if (::name(delay) == value)
                return PetCommand::IdleSleep{delay};
        }
        return std::nullopt;
    default:
        // The remaining kinds take their value as text, so it goes on unchanged and petMenuCommand
        // checks it.
        return petMenuCommand(kind, value);
    }
}

// Decides by the command's type alone, never by a value. A command added to the variant counts as
// not closing the menu first until it is listed here.
bool closesMenuFirst(const PetMenuCommand& command)
{
    return std::holds_alternative<PetCommand::DesktopPreferences>(command) ||
           std::holds_alternative<PetCommand::Appearance>(command) ||
           std::holds_alternative<PetCommand::ControlCenter>(command) ||
           std::holds_alternative<PetCommand::Today>(command) ||
           std::holds_alternative<PetCommand::WaterSettings>(command) ||
           std::holds_alternative<PetCommand::Memos>(command) ||
           std::holds_alternative<PetCommand::Vocabulary>(command) ||
           std::holds_alternative<PetCommand::Thought>(command) ||
           std::holds_alternative<PetCommand::FocusCenter>(command) ||
           std::holds_alternative<PetCommand::Settings>(command) ||
           std::holds_alternative<PetCommand::AgentSettings>(command) ||
           std::holds_alternative<PetCommand::Quit>(command);
}

// Pages.

QString rawValue(PetMenuPage page)
{
    // Without a default branch, compilers can warn when an enumerator has no case. The return at
    // the end covers a number that is no enumerator.
    switch (page) {
    case PetMenuPage::toys:
        return QStringLiteral("玩具");
    case PetMenuPage::keyboard:
        return QStringLiteral("键盘");
    case PetMenuPage::actions:
        return QStringLiteral("动作");
    case PetMenuPage::focus:
        return QStringLiteral("专注");
    case PetMenuPage::settings:
        return QStringLiteral("设置");
    }
    return {};
}

// Plain identifiers, unlike the Chinese raw values. menuPageNamed compares against them, so
// changing one also changes the name accepted there.
QString name(PetMenuPage page)
{
    switch (page) {
    case PetMenuPage::toys:
        return QStringLiteral("toys");
    case PetMenuPage::keyboard:
        return QStringLiteral("keyboard");
    case PetMenuPage::actions:
        return QStringLiteral("actions");
    case PetMenuPage::focus:
        return QStringLiteral("focus");
    case PetMenuPage::settings:
        return QStringLiteral("settings");
    }
    return {};
}

std::optional<PetMenuPage> menuPageNamed(const QString& pageName)
{
    // Compares with the identifiers exactly as written; the raw value "玩具" finds nothing, and
    // neither does "Toys".
    for (PetMenuPage page : allCases<PetMenuPage>()) {
        if (name(page) == pageName)
            return page;
    }
    return std::nullopt;
}

template <> QList<PetMenuPage> allCases<PetMenuPage>()
{
    // cycledPage steps through the enumerators' numbers, not through this list, so a new page has
    // to be added here and to the count there.
    return {PetMenuPage::toys, PetMenuPage::keyboard, PetMenuPage::actions, PetMenuPage::focus,
            PetMenuPage::settings};
}

PetMenuPage cycledPage(PetMenuPage page, int step)
{
    // Has to equal the number of pages, whose enumerators must run from 0 to 4 without gaps for
    // the cast below to give a real page.
    const int count = 5;
    // In C++ the remainder of a negative number is negative, hence the added count and the second
    // remainder. From number 0 a step of -1 gives -1, then 4, the last page; from 3 a step of 7
    // gives 10 and wraps to 0.
    return PetMenuPage(((int(page) + step) % count + count) % count);
}
