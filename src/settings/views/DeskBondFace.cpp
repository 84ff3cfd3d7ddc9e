// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/views/DeskBondFace.h"

#include <QRegularExpression>

#include <algorithm>

// The page is computed from the cats, the selection and the bonds, so a change in one of these
// three is announced as a change of the whole page.
DeskBondFace::DeskBondFace(DeskSettingsModel* given, QObject* parent) : QObject(parent), model(given)
{
    if (!model)
        return;
    connect(model, &DeskSettingsModel::catsChanged, this, &DeskBondFace::selectedBondChanged);
    connect(model, &DeskSettingsModel::selectedChanged, this, &DeskBondFace::selectedBondChanged);
    connect(model, &DeskSettingsModel::bondsChanged, this, &DeskBondFace::selectedBondChanged);
    connect(model, &DeskSettingsModel::bondFeedbackChanged, this, &DeskBondFace::bondFeedbackChanged);
    // Gone: it reads empty.
    connect(model, &QObject::destroyed, this, &DeskBondFace::selectedBondChanged);
}

QString DeskBondFace::bondFeedback() const
{
    return model ? model->bondFeedback() : QString();
}

// Built afresh on each read. A listed cat without a stored bond gets a default, empty one, so its
// page still appears; an empty map means no model or no listed cat selected.
QVariantMap DeskBondFace::selectedBond() const
{
    if (!model)
        return {};
    const DeskCatList cats = model->cats();
    const QUuid selected = model->selected();
    const auto cat = std::find_if(cats.cbegin(), cats.cend(),
                                  [&selected](const DeskCatProfile& c) { return c.id == selected; });
    if (cat == cats.cend())
        return {};
    return bondPage(*cat, model->bonds().value(cat->id));
}

QList<std::pair<QString, QDateTime>> DeskBondFace::orderedMoments(const DeskBond& bond)
{
    QList<std::pair<QString, QDateTime>> list;
    list.reserve(bond.moments.size());
    for (auto it = bond.moments.cbegin(); it != bond.moments.cend(); ++it)
        list.append({it.key(), it.value()});
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        // Equal dates fall back to the key, so the order doesn't depend on how the container
        // iterates.
        if (a.second != b.second)
            return a.second > b.second;
        return a.first < b.first;
    });
    return list;
}

QString DeskBondFace::momentDate(const QDateTime& date, const QLocale& locale)
{
    // The locale's long date without the weekday, its month abbreviated.
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Takes the weekday "dddd" out with the separators after it or, when it comes last, before it:
    // "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy", then "MMM d, yyyy". A single "d" or "dd" is the
    // day of the month and stays.
    static const QRegularExpression weekday(QStringLiteral("d{4}[,，、\\s]*|[,，、\\s]*d{4}"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // Converted to local time before the date is taken, since a moment late in the evening in UTC
    // can already be the next day locally.
    return locale.toString(date.toLocalTime().date(), format.trimmed());
}

QVariantMap DeskBondFace::bondPage(const DeskCatProfile& cat, const DeskBond& bond, const QLocale& locale)
{
    // An empty bond is shy: "还在熟悉你".
    const QString temperament = title(bond.temperament());
    QVariantList moments;
    for (const auto& [key, date] : orderedMoments(bond)) {
        // A key without a title is left out of the page only. `hint` and `canBackUp` look at the
        // bond's own moments, so a bond holding nothing but such keys shows no moments and no
        // hint, yet can still be backed up.
        const auto text = DeskBond::title(key);
        if (!text)
            continue;
        moments.append(QVariantMap{{QStringLiteral("key"), key},
                                   {QStringLiteral("text"), *text},
                                   {QStringLiteral("date"), momentDate(date, locale)}});
    }
    const auto touch = bond.favoriteTouch();
    const auto toy = bond.favoriteToy();
    const auto nest = bond.favoriteNest();
    // `playAgain` needs both a favourite toy and the primary cat. An absent favourite is an empty
    // string, so the keys are the same for every bond.
    return {{QStringLiteral("title"), cat.displayName() + QStringLiteral(" · ") + temperament},
            {QStringLiteral("touch"), touch ? title(*touch) : QString()},
            {QStringLiteral("toy"), toy ? title(*toy) : QString()},
            {QStringLiteral("toyRaw"), toy ? rawValue(*toy) : QString()},
            {QStringLiteral("nest"), nest ? title(*nest) : QString()},
            {QStringLiteral("playAgain"), toy.has_value() && cat.isPrimary()},
            {QStringLiteral("hint"), bond.moments.isEmpty()},
            {QStringLiteral("moments"), moments},
            {QStringLiteral("canBackUp"), !bond.moments.isEmpty()}};
}

void DeskBondFace::playFavorite(const QString& toy)
{
    // The page passes a toy as text, and a string that names no toy is ignored. The model is
    // checked at each call because the QPointer becomes null when the model is destroyed.
    if (const auto chosen = fromRaw<DeskToy>(toy); model && chosen)
        model->playFavorite(*chosen);
}

void DeskBondFace::backupBond(const QString& cat)
{
    // Text that doesn't parse as a UUID is dropped without feedback, here and in `importBond`.
    if (const auto id = uuidFromString(cat); model && id)
        model->backupBond(*id);
}

void DeskBondFace::importBond(const QString& cat)
{
    if (const auto id = uuidFromString(cat); model && id)
        model->importBond(*id);
}

void DeskBondFace::clearBondFeedback()
{
    if (model)
        model->setBondFeedback(QString());
}
