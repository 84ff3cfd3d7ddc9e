// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/views/DeskSettingsModel.h"

// This function and the two below treat whatever is not `profile` as `bond`, so a third section
// would need its own case in each of them and an entry in allCases.
QString rawValue(DeskCatSection section)
{
    return section == DeskCatSection::profile ? QStringLiteral("profile") : QStringLiteral("bond");
}

QString title(DeskCatSection section)
{
    return section == DeskCatSection::profile ? QStringLiteral("猫咪资料") : QStringLiteral("相处记录");
}

QString symbol(DeskCatSection section)
{
    return section == DeskCatSection::profile ? QStringLiteral("person") : QStringLiteral("heart");
}

// The order given here is the order in which the face lists the sections.
template <> QList<DeskCatSection> allCases<DeskCatSection>()
{
    return {DeskCatSection::profile, DeskCatSection::bond};
}

DeskSettingsModel::DeskSettingsModel(QObject* parent) : QObject(parent) {}

namespace {

// Stores `value` and notifies when it differs from the held one.
template <typename T, typename Signal>
void assign(DeskSettingsModel* model, T& field, const T& value, Signal changed)
{
    // Setting an equal value is silent, which also stops two sides that answer each other's
    // signals from looping.
    if (field == value)
        return;
    // Stored before the signal goes out, because slots read the new value back through the getter.
    field = value;
    emit(model->*changed)();
}

} // namespace

// Replaces the whole list, so one signal covers any mix of added, removed and edited cats.
void DeskSettingsModel::setCats(const DeskCatList& cats)
{
    assign(this, cats_, cats, &DeskSettingsModel::catsChanged);
}

void DeskSettingsModel::setCatsWearingProfessions(const DeskCatIds& ids)
{
    assign(this, catsWearingProfessions_, ids, &DeskSettingsModel::catsWearingProfessionsChanged);
}

void DeskSettingsModel::setSelected(const QUuid& id)
{
    assign(this, selected_, id, &DeskSettingsModel::selectedChanged);
}

void DeskSettingsModel::setCatSection(DeskCatSection section)
{
    assign(this, catSection_, section, &DeskSettingsModel::catSectionChanged);
}

void DeskSettingsModel::setConfirmRemove(const std::optional<QUuid>& id)
{
    // Clearing when nothing is pending compares equal and sends nothing, so callers may clear
    // without asking first.
    assign(this, confirmRemove_, id, &DeskSettingsModel::confirmRemoveChanged);
}

void DeskSettingsModel::setFeedback(const QString& text)
{
    assign(this, feedback_, text, &DeskSettingsModel::feedbackChanged);
}

void DeskSettingsModel::setBonds(const DeskBondTable& bonds)
{
    assign(this, bonds_, bonds, &DeskSettingsModel::bondsChanged);
}

void DeskSettingsModel::setBondFeedback(const QString& text)
{
    assign(this, bondFeedback_, text, &DeskSettingsModel::bondFeedbackChanged);
}

void DeskSettingsModel::setVocabularyOptions(const DeskVocabularyOptions& options)
{
    assign(this, vocabularyOptions_, options, &DeskSettingsModel::vocabularyOptionsChanged);
}

void DeskSettingsModel::setOptions(const DeskGlobalOptions& options)
{
    assign(this, options_, options, &DeskSettingsModel::optionsChanged);
}

// Gives a copy, so a binding can edit the result without touching `cats_`.
std::optional<DeskCatProfile> DeskSettingsModel::live(const QUuid& id) const
{
    for (const DeskCatProfile& cat : cats_) {
        if (cat.id == id)
            return cat;
    }
    return std::nullopt;
}
