// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/views/DeskCompanionPage.h"

#include "activities/model/DeskToy.h"
#include "center/views/DeskCenterState.h"
#include "society/model/DeskBond.h"
#include "society/model/DeskCornerItem.h"
#include "ui/kit/DeskCenterAssets.h"
#include "ui/model/PetMenuVocabulary.h"

#include <algorithm>

namespace {

// Serves a QML page with the selected cat's card, action tiles, corner items and toys. Getters
// work out their answer from the center's companion state when read, and the companion's two
// connected signals are merged into one `changed` that makes bindings read again. Input travels
// the other way: a press is checked here and passed on to the companion or the switches, and the
// page shows the result once the state reports it. Without a center, getters fall back to neutral
// values and presses do nothing. The tile and menu lists are static and do not depend on the
// center.
const QString fallbackName = QStringLiteral("栗糯");

// The provider's URL of a native artwork, empty when the resources lack it.
QString artwork(const QString& name)
{
    // Testing the image first means a missing picture yields an empty string rather than a URL
    // that cannot load. The walk tile, whose artwork is "", ends here too.
    if (name.isEmpty() || DeskCenterAssets::image(name).isNull())
        return {};
    return QStringLiteral("image://center/native/") + name;
}

// The name, artwork and symbol are plain ASCII while title and help hold UTF-8 text, which is why
// actions() decodes them differently.
struct ActionTile {
    const char* name;
    const char* title;
    const char* artwork; // "" for none
    const char* symbol;
    const char* help;
};

// The tiles in grid order; the first three act through the studio, the rest through the cat's commands.
constexpr ActionTile actionTiles[] = {
    {"pet", "抚摸", "pet", "hand.raised", "抚摸"},   {"play", "玩耍", "play", "sparkles", "玩耍"},
    {"feed", "喂食", "feed", "fish", "喂食"},        {"walk", "散步", "", "figure.walk", "散步或停下"},
    {"sleep", "睡觉", "", "moon.zzz", "睡觉或唤醒"}, {"meow", "喵一声", "", "speaker.wave.2", "喵一声"},
};

// The order of the groups matters: toyGroups() pairs them with toyGroupTitles by index.
const QList<QList<DeskToy>>& toyGroupList()
{
    // Built on the first call and then shared, so callers may keep the reference.
    static const QList<QList<DeskToy>> groups{{DeskToy::feather, DeskToy::ribbon, DeskToy::laser},
                                              {DeskToy::bell, DeskToy::yarn, DeskToy::mouse, DeskToy::fish}};
    return groups;
}

// Needs one title per entry of toyGroupList(), in the same order; a group without a title would be
// read past the end.
const QStringList toyGroupTitles{QStringLiteral("手持逗猫"), QStringLiteral("猫咪玩具")};

} // namespace

DeskCompanionPage::DeskCompanionPage(QObject* parent) : QObject(parent) {}

DeskCompanionPage::~DeskCompanionPage() = default;

// Moves the page's subscriptions from the old center to the new one; null is accepted and leaves
// the page detached.
void DeskCompanionPage::setCenter(DeskCenterState* center)
{
    // Setting the same center again must not connect twice, or each state change would emit
    // `changed` twice.
    if (center == center_)
        return;
    if (center_) {
        center_->disconnect(this);
        // The subscriptions below are on the companion, a separate sender, so disconnecting the
        // center alone would leave them alive.
        center_->companion()->disconnect(this);
    }
    center_ = center;
    if (center_) {
        connect(center_->companion(), &DeskCompanionState::catsChanged, this, &DeskCompanionPage::changed);
        connect(center_->companion(), &DeskCompanionState::toolChanged, this, &DeskCompanionPage::changed);
    }
    emit centerChanged();
    // The derived properties notify through `changed`, not `centerChanged`, so both signals are
    // needed after a swap.
    emit changed();
}

void DeskCompanionPage::setReduceMotion(bool on)
{
    if (on == reduceMotion_)
        return;
    reduceMotion_ = on;
    emit changed();
}

// Returns a copy, so a caller can hold the cat while the state's list changes. The result is empty
// without a center or when the selected id matches no cat in the list.
std::optional<DeskCatProfile> DeskCompanionPage::selectedCat() const
{
    if (!center_)
        return std::nullopt;
    const DeskCenterCats& c = center_->companion()->cats();
    const auto found = std::find_if(c.cats.cbegin(), c.cats.cend(),
                                    [&c](const DeskCatProfile& cat) { return cat.id == c.selected; });
    return found == c.cats.cend() ? std::nullopt : std::optional(*found);
}

// The one place that rules out the primary cat before a removal; removable(), deleteHelp() and
// askRemoval() build on it.
std::optional<DeskCatProfile> DeskCompanionPage::removableCat() const
{
    const auto cat = selectedCat();
    return cat && !cat->isPrimary() ? cat : std::nullopt;
}

// --- The cat card

QString DeskCompanionPage::name() const
{
    const auto cat = selectedCat();
    return cat ? cat->displayName() : fallbackName;
}

QString DeskCompanionPage::temperament() const
{
    const auto cat = selectedCat();
    if (!cat)
        return {};
    // Looking up with constFind tells a cat without a bond record from one that has a temperament
    // to show.
    const auto& bonds = center_->companion()->cats().bonds;
    const auto bond = bonds.constFind(cat->id);
    return bond == bonds.cend() ? QString() : title(bond->temperament());
}

bool DeskCompanionPage::showsPicker() const
{
    return center_ && center_->companion()->cats().cats.size() >= 2;
}

QString DeskCompanionPage::deleteHelp() const
{
    return removable() ? QStringLiteral("删除当前猫咪") : QStringLiteral("主猫咪无法删除");
}

QString DeskCompanionPage::removalMessage() const
{
    // The text names the cat stored by askRemoval(), not the current selection, so it stays the
    // same if another cat is selected meanwhile.
    if (!catToRemove)
        return {};
    return QStringLiteral("删除“") + catToRemove->displayName() +
           QStringLiteral("”会一并清除它的设置和相处记录。");
}

void DeskCompanionPage::askRemoval()
{
    const auto cat = removableCat();
    if (!cat)
        return;
    // Stores a full copy, which turns `confirming` true and fixes the cat that confirmRemoval()
    // will act on.
    catToRemove = cat;
    emit changed();
}

void DeskCompanionPage::confirmRemoval()
{
    // Copied first because dismissRemoval() resets the member, and the id is still needed for the
    // request below.
    const auto cat = catToRemove;
    // The confirmation closes before the request goes out, and also when no removal handler is
    // set.
    dismissRemoval();
    // The presented cat, never the main one: it was removable when the confirmation opened.
    if (cat && !cat->isPrimary() && center_ && center_->companion()->removeCat)
        center_->companion()->removeCat(cat->id);
}

void DeskCompanionPage::dismissRemoval()
{
    // With nothing pending there is no change to announce, so a second dismissal stays silent.
    if (!catToRemove)
        return;
    catToRemove.reset();
    emit changed();
}

// --- Actions

QVariantList DeskCompanionPage::actions()
{
    QVariantList rows;
    for (const ActionTile& tile : actionTiles) {
        rows.append(QVariantMap{{QStringLiteral("name"), QString::fromLatin1(tile.name)},
                                {QStringLiteral("title"), QString::fromUtf8(tile.title)},
                                {QStringLiteral("artwork"), artwork(QString::fromLatin1(tile.artwork))},
                                {QStringLiteral("symbol"), QString::fromLatin1(tile.symbol)},
                                {QStringLiteral("help"), QString::fromUtf8(tile.help)}});
    }
    return rows;
}

QVariantList DeskCompanionPage::quickActions()
{
    QVariantList rows;
    // The rows follow the enum's cases, and quickAction() gets the `raw` value back when one is
    // chosen.
    for (const PetAction action : allCases<PetAction>())
        rows.append(QVariantMap{{QStringLiteral("raw"), rawValue(action)},
                                {QStringLiteral("title"), title(action)},
                                {QStringLiteral("symbol"), symbol(action)}});
    return rows;
}

bool DeskCompanionPage::showsProfession() const
{
    // Needs a profession recorded for the selected cat; reduced motion hides it even then.
    return center_ && !reduceMotion_ &&
           center_->companion()->cats().professions.contains(center_->companion()->cats().selected);
}

QVariantList DeskCompanionPage::performanceGroups()
{
    QVariantList rows;
    for (const PetPerformanceGroup& group : orvoPerformanceGroups()) {
        QVariantList motions;
        // The `id` stored here is what perform() passes on as the performance to run.
        for (const PetPerformance& motion : group.actions)
            motions.append(
                QVariantMap{{QStringLiteral("id"), motion.id}, {QStringLiteral("label"), motion.label}});
        rows.append(
            QVariantMap{{QStringLiteral("title"), group.title}, {QStringLiteral("actions"), motions}});
    }
    return rows;
}

// Sends a tile's name to one of two receivers: "feed" goes to the companion's act(), "walk" to the
// switches' performPet().
void DeskCompanionPage::runAction(const QString& name)
{
    if (!center_)
        return;
    // Names outside these two lists are ignored, so a new entry in actionTiles also needs a place
    // here to have an effect.
    if (name == u"pet" || name == u"play" || name == u"feed")
        center_->companion()->act(name);
    else if (name == u"walk" || name == u"sleep" || name == u"meow")
        center_->switches()->performPet(name);
}

void DeskCompanionPage::quickAction(const QString& raw)
{
    // The first argument names the kind of command and the second carries its detail; `raw` is
    // passed on unchecked.
    if (center_)
        center_->switches()->performPet(QStringLiteral("action"), raw);
}

void DeskCompanionPage::perform(const QString& id)
{
    if (center_)
        center_->switches()->performPet(QStringLiteral("performance"), id);
}

void DeskCompanionPage::stopPerformance()
{
    if (center_)
        center_->switches()->performPet(QStringLiteral("stopPerformance"));
}

// --- Links

QVariantList DeskCompanionPage::links()
{
    // The `raw` values must match the two that openSection() accepts.
    return {QVariantMap{{QStringLiteral("raw"), QStringLiteral("profile")},
                        {QStringLiteral("title"), QStringLiteral("猫咪资料")},
                        {QStringLiteral("symbol"), QStringLiteral("person.crop.rectangle")},
                        {QStringLiteral("light"), 0x566450},
                        {QStringLiteral("dark"), 0xADBEA6}},
            QVariantMap{{QStringLiteral("raw"), QStringLiteral("bond")},
                        {QStringLiteral("title"), QStringLiteral("相处记录")},
                        {QStringLiteral("symbol"), QStringLiteral("heart.text.square")},
                        {QStringLiteral("light"), 0x945365},
                        {QStringLiteral("dark"), 0xE4A7B8}}};
}

void DeskCompanionPage::openSection(const QString& raw)
{
    // An unknown section is dropped completely, without navigating.
    if (!center_ || (raw != u"profile" && raw != u"bond"))
        return;
    // The section is set before navigating, so the cats page can open on it. Without a handler the
    // page still opens.
    if (center_->companion()->setCatSection)
        center_->companion()->setCatSection(raw);
    center_->navigate(rawValue(DeskCenterPage::cats), false);
}

// --- Corner items and toys

QVariantList DeskCompanionPage::cornerItems()
{
    QVariantList rows;
    for (const DeskCornerItem item : allCases<DeskCornerItem>()) {
        rows.append(
            QVariantMap{{QStringLiteral("raw"), rawValue(item)},
                        {QStringLiteral("title"), title(item)},
                        {QStringLiteral("note"), note(item)},
                        {QStringLiteral("artwork"), artwork(QStringLiteral("corner-") + rawValue(item))}});
    }
    return rows;
}

QVariantList DeskCompanionPage::toyGroups()
{
    QVariantList rows;
    for (qsizetype g = 0; g < toyGroupList().size(); ++g) {
        QVariantList toys;
        for (const DeskToy toy : toyGroupList()[g]) {
            // The image is fetched just to learn whether it exists; the view gets a provider URL,
            // or an empty string when there is none.
            const QImage image = DeskCenterAssets::toyImage(toy);
            toys.append(QVariantMap{
                {QStringLiteral("raw"), rawValue(toy)},
                {QStringLiteral("title"), title(toy)},
                {QStringLiteral("symbol"), symbol(toy)},
                {QStringLiteral("artwork"),
                 image.isNull() ? QString() : QStringLiteral("image://center/toy/") + rawValue(toy)}});
        }
        rows.append(
            QVariantMap{{QStringLiteral("title"), toyGroupTitles[g]}, {QStringLiteral("toys"), toys}});
    }
    return rows;
}

bool DeskCompanionPage::holdsToy() const
{
    // An empty tool string stands for no toy held, the same value that pressToy() and putAway()
    // send.
    return center_ && !center_->companion()->tool().isEmpty();
}

void DeskCompanionPage::pressCorner(const QString& raw)
{
    // The raw value must name a known corner item. The current selection is read at the moment of
    // the press, so an item already on the desk is sent with false and an absent one with true.
    if (center_ && fromRaw<DeskCornerItem>(raw))
        center_->companion()->setCornerItem(raw, !center_->companion()->cornerSelection().contains(raw));
}

void DeskCompanionPage::pressToy(const QString& raw)
{
    if (!center_ || !fromRaw<DeskToy>(raw))
        return;
    // Pressing the toy already held sends an empty string, which puts it away; pressing a
    // different one replaces it in a single call.
    center_->companion()->chooseTool(center_->companion()->tool() == raw ? QString() : raw);
}

void DeskCompanionPage::putAway()
{
    if (center_)
        center_->companion()->chooseTool(QString());
}
