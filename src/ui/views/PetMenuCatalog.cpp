// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/views/PetMenuCatalog.h"

#include "planner/model/DeskFocus.h"
#include "ui/model/PetMenuVocabulary.h"

#include <QColor>
#include <QJSValue>

namespace {

// Turns the vocabulary's enums into lists of maps that QML can read, and a kind with its value
// into a command's text form. The plain lists share one template that walks allCases, so they
// follow the enum's own order and cases; keyboard skins get their own loop because their entries
// also carry swatch colours. Nothing is cached: each call builds its result anew.
QColor colour(const DeskRgb& rgb)
{
    return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue));
}

template <typename E> QVariantList titled(bool withSymbol)
{
    QVariantList entries;
    for (E value : allCases<E>()) {
        QVariantMap entry{{QStringLiteral("value"), rawValue(value)},
                          {QStringLiteral("title"), title(value)}};
        // Decided per enum at compile time: an enum with no symbol() overload still compiles here,
        // and its entries then lack the "symbol" key whatever withSymbol says.
        if constexpr (requires { symbol(value); }) {
            if (withSymbol)
                entry.insert(QStringLiteral("symbol"), symbol(value));
        }
        entries.append(entry);
    }
    return entries;
}

} // namespace

QVariantList PetMenuCatalog::toys() const
{
    return titled<DeskToy>(true);
}

QVariantList PetMenuCatalog::actions() const
{
    return titled<PetAction>(true);
}

QVariantList PetMenuCatalog::keyboardSkins() const
{
    QVariantList entries;
    for (DeskKeyboardSkin skin : allCases<DeskKeyboardSkin>()) {
        const DeskKeyboardSwatch colours = swatch(skin);
        entries.append(QVariantMap{{QStringLiteral("value"), rawValue(skin)},
                                   {QStringLiteral("title"), title(skin)},
                                   {QStringLiteral("shell"), colour(colours.shell)},
                                   {QStringLiteral("caps"), colour(colours.caps)},
                                   {QStringLiteral("accent"), colour(colours.accent)},
                                   {QStringLiteral("deep"), colour(colours.deep)}});
    }
    return entries;
}

QVariantList PetMenuCatalog::nests() const
{
    return titled<DeskNest>(false);
}

QVariantList PetMenuCatalog::idleDelays() const
{
    return titled<DeskIdleSleep>(false);
}

QVariantList PetMenuCatalog::focusDurations() const
{
    QVariantList minutes;
    for (int length : DeskFocus::durations)
        minutes.append(length);
    return minutes;
}

QString PetMenuCatalog::commandName(const QString& kind, const QVariant& value) const
{
    // petMenuCommand checks the value's type, so a script value is unwrapped first. "toy" with
    // "fish" gives "toy.fish"; "toy" with a number gives an empty string.
    const QVariant plain =
        value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    const std::optional<PetMenuCommand> command = petMenuCommand(kind, plain);
    return command ? petMenuCommandName(*command) : QString();
}
