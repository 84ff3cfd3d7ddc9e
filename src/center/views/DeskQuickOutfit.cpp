// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/views/DeskQuickOutfit.h"

#include "center/model/DeskAppearanceEdits.h"
#include "center/model/DeskOutfitOptions.h"
#include "ui/kit/DeskCenterAssets.h"

#include <QColorDialog>

namespace E = DeskAppearanceEdits;

namespace {

// Maps a tile row's name to the plain text member it edits, so select() needs no branch per field.
// An unknown name gives null, which select() takes as nothing to write. The names must match those
// in optionsOf(), or a row would show tiles that can't be chosen.
QString DeskAppearance::*tileField(const QString& field)
{
    if (field == u"eyes")
        return &DeskAppearance::eyes;
    if (field == u"fur")
        return &DeskAppearance::fur;
    if (field == u"accessory")
        return &DeskAppearance::accessory;
    if (field == u"cursor")
        return &DeskAppearance::cursor;
    return nullptr;
}

// The rows over optional text fields, with the choice each shows when the field is empty.
struct SelectionRow {
    // Both the name callers pass to setSelection() and the key under which look() reports the
    // choice.
    const char* field;
    // Empty means no choice is stored, which look() reports as `fallback`.
    std::optional<QString> DeskAppearance::*member;
    const char* fallback;
};
// Read by look() and setSelection() alike, so a row added here can be both shown and written, with
// the same fallback on each side.
constexpr SelectionRow selectionRows[] = {
    {"pattern", &DeskAppearance::pattern, "preset"},       {"tailTip", &DeskAppearance::tailTip, "none"},
    {"collar", &DeskAppearance::collar, "none"},           {"build", &DeskAppearance::build, "normal"},
    {"coatLength", &DeskAppearance::coatLength, "normal"}, {"tailLoft", &DeskAppearance::tailLoft, "normal"}};

// The customization rows with the choice each shows when the key is absent.
constexpr std::pair<const char*, const char*> customizationRows[] = {
    {"garment", "none"}, {"neckwear", "none"}, {"bandanaStyle", ""}, {"bag", "none"}};

// look() reads all three rows from here, but setToggle() handles "whitePaws" before it reaches
// this table.
constexpr std::pair<const char*, std::optional<bool> DeskAppearance::*> toggleRows[] = {
    {"whitePaws", &DeskAppearance::whitePaws},
    {"whiteBib", &DeskAppearance::whiteBib},
    {"tag", &DeskAppearance::tag}};

// Takes a packed 0xRRGGBB number and fills the top byte to make it opaque: 0x336699 becomes
// 0xFF336699.
QColor rgb(quint32 value)
{
    return QColor::fromRgb(QRgb(0xFF000000u | value));
}

// Components are fractions from 0 to 1; alpha is left at its default, so the colour is opaque.
QColor color(const DeskRgb& c)
{
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue));
}

// Gives choices the {text, value} shape that both the pattern list in look() and choices() hand
// out, in the list's order.
QVariantList entries(const DeskOutfitChoices& list)
{
    QVariantList out;
    for (const DeskOutfitChoice& choice : list)
        out.append(QVariantMap{{QStringLiteral("text"), choice.title}, {QStringLiteral("value"), choice.id}});
    return out;
}

// Returns the address of a shared list, not a copy, so the caller must neither change nor delete
// it. Null marks a field without tiles.
const QList<DeskOutfitOption>* optionsOf(const QString& field)
{
    if (field == u"eyes")
        return &eyeOptions();
    if (field == u"fur")
        return &furOptions();
    if (field == u"accessory")
        return &headAccessories();
    if (field == u"cursor")
        return &cursorOptions();
    return nullptr;
}

} // namespace

QObject* DeskQuickOutfit::binding() const
{
    return binding_;
}

void DeskQuickOutfit::setBinding(QObject* binding)
{
    // An object of another type casts to null and so clears the binding, just as passing null
    // does.
    auto* given = qobject_cast<DeskLookBinding*>(binding);
    if (given == binding_)
        return;
    // Without this the former binding would go on announcing look changes for a look no longer
    // shown.
    if (binding_)
        disconnect(binding_, nullptr, this, nullptr);
    binding_ = given;
    if (given)
        connect(given, &DeskLookBinding::lookChanged, this, &DeskQuickOutfit::lookChanged);
    emit bindingChanged();
    // A new binding brings another look, so readers of look() must be told even though no edit
    // took place.
    emit lookChanged();
}

// Without a binding this is a default look, so look() still fills its map and edits can be
// computed, though write() then drops them.
DeskAppearance DeskQuickOutfit::current() const
{
    return binding_ ? binding_->look() : DeskAppearance();
}

// The common way out for edits: each one takes current(), derives a whole new look from it and
// passes that here. Nothing is emitted at this point; readers hear of the change through the
// binding's lookChanged.
void DeskQuickOutfit::write(const DeskAppearance& look)
{
    if (binding_)
        binding_->setLook(look);
}

QVariantMap DeskQuickOutfit::look() const
{
    const DeskAppearance look = current();
    QVariantMap map{{QStringLiteral("eyes"), look.eyes},
                    {QStringLiteral("fur"), look.fur},
                    {QStringLiteral("accessory"), look.accessory},
                    {QStringLiteral("cursor"), look.cursor}};
    for (const SelectionRow& row : selectionRows)
        map.insert(QLatin1String(row.field),
                   E::appearanceSelection(look.*row.member, QLatin1String(row.fallback)));
    for (const auto& [key, fallback] : customizationRows)
        map.insert(QLatin1String(key), E::customization(look, QLatin1String(key), QLatin1String(fallback)));
    for (const auto& [field, member] : toggleRows)
        map.insert(QLatin1String(field), E::toggled(look.*member));
    // The conditions of the rows: the neckwear as stored (none when absent), a collar set, a colour set.
    const auto neckwear = look.customization ? look.customization->constFind(QStringLiteral("neckwear"))
                                             : DeskStringMap::const_iterator();
    // The map is tested first, since without one the iterator is a default one that must not be
    // compared or dereferenced.
    const bool hasNeckwear = look.customization && neckwear != look.customization->cend();
    // Differs from the "neckwear" entry above, which falls back to "none": an absent key gives an
    // invalid QVariant here, so the page can tell it from a stored choice.
    map.insert(QStringLiteral("storedNeckwear"), hasNeckwear ? QVariant(*neckwear) : QVariant());
    map.insert(QStringLiteral("collarSet"), look.collar.has_value());
    map.insert(QStringLiteral("baseColor"), rgb(E::baseColor(look)));
    map.insert(QStringLiteral("baseColorSet"), look.baseColor.has_value());
    map.insert(QStringLiteral("patternChoices"), entries(DeskOutfitLists::patternChoices(look.pattern)));
    map.insert(QStringLiteral("weekly"), E::hasWeeklyWardrobe(look));
    map.insert(QStringLiteral("resetTitle"), E::resetTitle(look));
    map.insert(QStringLiteral("resetMessage"), E::resetMessage(look));
    map.insert(QStringLiteral("canReset"), E::canReset(look));
    return map;
}

// Titles follow the order of the enum's cases and are their raw values.
QStringList DeskQuickOutfit::categories()
{
    QStringList titles;
    for (DeskOutfitCategory category : allCases<DeskOutfitCategory>())
        titles.append(rawValue(category));
    return titles;
}

void DeskQuickOutfit::select(const QString& field, const QString& value)
{
    if (QString DeskAppearance::*member = tileField(field))
        write(E::select(current(), member, value));
}

// Field names in the table are distinct, so at most one row matches and writes; an unknown field
// leaves the look untouched.
void DeskQuickOutfit::setSelection(const QString& field, const QString& value)
{
    for (const SelectionRow& row : selectionRows) {
        if (field == QLatin1String(row.field))
            write(E::setSelection(current(), row.member, value, QLatin1String(row.fallback)));
    }
}

void DeskQuickOutfit::setToggle(const QString& field, bool on)
{
    // White paws have an edit function of their own. The return matters because the table also
    // lists this field, and the loop would apply the general toggle on top.
    if (field == u"whitePaws") {
        write(E::setWhitePaws(current(), on));
        return;
    }
    for (const auto& [name, member] : toggleRows) {
        if (field == QLatin1String(name))
            write(E::toggle(current(), member, on));
    }
}

// Only keys listed in the table get through, so a caller can't store an arbitrary key in the
// customization map.
void DeskQuickOutfit::setCustomization(const QString& key, const QString& value)
{
    for (const auto& [name, fallback] : customizationRows) {
        if (key == QLatin1String(name))
            write(E::setCustomization(current(), key, value, QLatin1String(fallback)));
    }
}

void DeskQuickOutfit::setBaseColor(const QColor& color)
{
    if (!color.isValid())
        return;
    // Extended RGB can hold components outside 0 to 1, so a wide-gamut pick isn't clipped by this
    // conversion.
    const QColor srgb = color.toExtendedRgb();
    if (!srgb.isValid())
        return;
    const DeskAppearance look = current();
    const DeskAppearance picked = E::setBaseColor(look, {srgb.redF(), srgb.greenF(), srgb.blueF()});
    // Picking the colour already in place writes nothing, which spares the binding a needless
    // update.
    if (picked != look)
        write(picked);
}

void DeskQuickOutfit::usePresetColor()
{
    write(E::usePresetColor(current()));
}

// Opens the dialog on the colour now in effect and returns at once; the pick arrives later through
// colorSelected, which a cancelled dialog doesn't emit, so the look then stays as it was.
void DeskQuickOutfit::pickBaseColor()
{
    auto* dialog = new QColorDialog(rgb(E::baseColor(current())));
    // The dialog has no parent to delete it, so it frees itself on closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // setBaseColor() keeps only red, green and blue, so an alpha choice would be lost.
    dialog->setOption(QColorDialog::ShowAlphaChannel, false);
    dialog->setWindowTitle(QStringLiteral("自选底色"));
    // This object may be gone before the user picks. The connection's context is the dialog, so
    // the guarded pointer is what keeps the lambda from calling into a deleted object.
    const QPointer<DeskQuickOutfit> self(this);
    connect(dialog, &QColorDialog::colorSelected, dialog, [self](const QColor& chosen) {
        if (self)
            self->setBaseColor(chosen);
    });
    dialog->open();
}

void DeskQuickOutfit::reset()
{
    write(E::resetLook(current()));
}

QVariantList DeskQuickOutfit::tiles(const QString& field, bool dark)
{
    QVariantList out;
    const QList<DeskOutfitOption>* options = optionsOf(field);
    if (!options)
        return out;
    for (const DeskOutfitOption& option : *options) {
        // The image is looked up only for options that claim a thumbnail; tilePicture() is told
        // whether it was really found.
        const bool exists = option.thumbnail && !DeskCenterAssets::accessoryImage(option.id).isNull();
        const DeskTilePicture picture = tilePicture(option, dark, exists);
        QVariantList tones;
        for (const DeskRgb& tone : picture.tones)
            tones.append(color(tone));
        // These words are what the tile's drawing code gets instead of the enum; a kind that is
        // neither thumbnail nor symbol image becomes "swatch".
        const char* kind = picture.kind == DeskTilePicture::thumbnail     ? "thumbnail"
                           : picture.kind == DeskTilePicture::symbolImage ? "symbol"
                                                                          : "swatch";
        // Iris and pupil are invalid QVariants when the picture has none, whereas their sizes are
        // passed on regardless.
        out.append(QVariantMap{
            {QStringLiteral("id"), option.id},
            {QStringLiteral("title"), option.title},
            {QStringLiteral("kind"), QString::fromLatin1(kind)},
            {QStringLiteral("symbol"), picture.symbol},
            {QStringLiteral("tint"), color(picture.tint)},
            {QStringLiteral("tones"), tones},
            {QStringLiteral("iris"), picture.iris ? QVariant(color(*picture.iris)) : QVariant()},
            {QStringLiteral("irisSize"), picture.irisSize},
            {QStringLiteral("pupil"), picture.pupil ? QVariant(color(*picture.pupil)) : QVariant()},
            {QStringLiteral("pupilSize"), picture.pupilSize},
        });
    }
    return out;
}

QVariantList DeskQuickOutfit::choices(const QString& list)
{
    using namespace DeskOutfitLists;
    // Built once, on the first call. It holds functions rather than lists, so only the list asked
    // for is fetched; a name not found gives an empty result.
    static const QList<std::pair<QString, const DeskOutfitChoices& (*)()>> lists{
        {QStringLiteral("tailTips"), &tailTips},
        {QStringLiteral("builds"), &builds},
        {QStringLiteral("coatLengths"), &coatLengths},
        {QStringLiteral("tailLofts"), &tailLofts},
        {QStringLiteral("garments"), &garments},
        {QStringLiteral("neckwear"), &neckwear},
        {QStringLiteral("bandanaStyles"), &bandanaStyles},
        {QStringLiteral("collars"), &collars},
        {QStringLiteral("bags"), &bags}};
    for (const auto& [name, function] : lists) {
        if (name == list)
            return entries(function());
    }
    return {};
}

QVariantMap DeskQuickOutfit::tileGrid(double width)
{
    // The leading `::` picks the free function; unqualified, the name would mean this method
    // itself, which returns a map and not a grid.
    const DeskTileGrid grid = ::tileGrid(width);
    return {{QStringLiteral("columns"), grid.columns}, {QStringLiteral("cellWidth"), grid.cellWidth}};
}
