#include "settings/views/DeskSettingsFace.h"

#include "settings/model/DeskPreferenceSection.h"

#include <algorithm>
#include <cmath>

// --- Options

double DeskOptionsValue::volume() const
{
    if (!std::isfinite(options.volume))
        return DeskGlobalOptions().volume;
    return std::clamp(options.volume, 0.0, 1.0);
}

QString DeskOptionsValue::volumeText() const
{
    // std::round takes halves away from zero.
    return QString::number(qint64(std::round(volume() * 100))) + u'%';
}

int DeskOptionsValue::idleSleep() const
{
    const int seconds = rawValue(options.idleSleep);
    return fromRaw<DeskIdleSleep>(seconds) ? seconds : rawValue(DeskGlobalOptions().idleSleep);
}

// --- Cats

int DeskCatListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(cats_.size());
}

QVariant DeskCatListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= cats_.size())
        return {};
    const DeskCatProfile& cat = cats_.at(index.row());
    switch (role) {
    case IdRole:
        return uuidString(cat.id);
    case NameRole:
        return cat.name;
    case Qt::DisplayRole:
    case DisplayNameRole:
        return cat.displayName();
    case PercentRole:
        return cat.percent;
    case RoleRole:
        return rawValue(cat.role);
    case NestRole:
        return rawValue(cat.nest);
    case PrimaryRole:
        return cat.isPrimary();
    }
    return {};
}

QHash<int, QByteArray> DeskCatListModel::roleNames() const
{
    return {{IdRole, "catId"},        {NameRole, "name"}, {DisplayNameRole, "displayName"},
            {PercentRole, "percent"}, {RoleRole, "role"}, {NestRole, "nest"},
            {PrimaryRole, "primary"}};
}

namespace {

int indexOf(const DeskCatList& cats, const QUuid& id, int from = 0)
{
    for (int i = from; i < cats.size(); ++i) {
        if (cats.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

void DeskCatListModel::update(const DeskCatList& cats)
{
    const int before = count();
    // Rows whose cat left go first, from the end.
    for (int row = int(cats_.size()) - 1; row >= 0; --row) {
        if (indexOf(cats, cats_.at(row).id) < 0) {
            beginRemoveRows({}, row, row);
            cats_.removeAt(row);
            endRemoveRows();
        }
    }
    // Then each position takes its cat: moved up from further down, or inserted.
    for (int row = 0; row < cats.size(); ++row) {
        const DeskCatProfile& cat = cats.at(row);
        const int at = indexOf(cats_, cat.id, row);
        if (at < 0) {
            beginInsertRows({}, row, row);
            cats_.insert(row, cat);
            endInsertRows();
            continue;
        }
        if (at != row) {
            beginMoveRows({}, at, at, {}, row);
            cats_.move(at, row);
            endMoveRows();
        }
        if (!(cats_.at(row) == cat)) {
            cats_[row] = cat;
            emit dataChanged(index(row), index(row));
        }
    }
    if (count() != before)
        emit countChanged();
}

// --- The face

DeskSettingsFace::DeskSettingsFace(DeskSettingsModel* given, QObject* parent)
    : QObject(parent), model(given), cats_(this)
{
    if (!model)
        return;
    cats_.update(model->cats());
    connect(model, &DeskSettingsModel::catsChanged, this, [this] {
        if (model)
            cats_.update(model->cats());
    });
    connect(model, &DeskSettingsModel::selectedChanged, this, &DeskSettingsFace::selectedChanged);
    connect(model, &DeskSettingsModel::catSectionChanged, this, &DeskSettingsFace::catSectionChanged);
    connect(model, &DeskSettingsModel::confirmRemoveChanged, this, &DeskSettingsFace::confirmRemoveChanged);
    connect(model, &DeskSettingsModel::feedbackChanged, this, &DeskSettingsFace::feedbackChanged);
    connect(model, &DeskSettingsModel::bondFeedbackChanged, this, &DeskSettingsFace::bondFeedbackChanged);
    connect(model, &DeskSettingsModel::optionsChanged, this, &DeskSettingsFace::optionsChanged);
    connect(model, &DeskSettingsModel::vocabularyOptionsChanged, this,
            &DeskSettingsFace::vocabularyOptionsChanged);
    // Gone: everything reads neutral.
    connect(model, &QObject::destroyed, this, [this] {
        cats_.update({});
        emit optionsChanged();
        emit selectedChanged();
    });
}

QVariantList DeskSettingsFace::preferenceSections()
{
    QVariantList list;
    for (DeskPreferenceSection section : allCases<DeskPreferenceSection>()) {
        list.append(QVariantMap{{QStringLiteral("title"), rawValue(section)},
                                {QStringLiteral("symbol"), symbol(section)},
                                {QStringLiteral("saves"), savesPreferences(section)}});
    }
    return list;
}

QVariantList DeskSettingsFace::idleSleepChoices()
{
    QVariantList list;
    for (DeskIdleSleep delay : allCases<DeskIdleSleep>())
        list.append(
            QVariantMap{{QStringLiteral("text"), title(delay)}, {QStringLiteral("value"), rawValue(delay)}});
    return list;
}

QString DeskSettingsFace::selected() const
{
    return model ? uuidString(model->selected()) : QString();
}

QString DeskSettingsFace::catSection() const
{
    return rawValue(model ? model->catSection() : DeskCatSection::profile);
}

QString DeskSettingsFace::confirmRemove() const
{
    return model && model->confirmRemove() ? uuidString(*model->confirmRemove()) : QString();
}

QString DeskSettingsFace::feedback() const
{
    return model ? model->feedback() : QString();
}

QString DeskSettingsFace::bondFeedback() const
{
    return model ? model->bondFeedback() : QString();
}

DeskOptionsValue DeskSettingsFace::options() const
{
    return DeskOptionsValue(model ? model->options() : DeskGlobalOptions());
}

DeskVocabularyValue DeskSettingsFace::vocabularyOptions() const
{
    return DeskVocabularyValue(model ? model->vocabularyOptions() : DeskVocabularyOptions());
}

void DeskSettingsFace::setOption(const QString& field, const QVariant& value)
{
    if (!model)
        return;
    DeskGlobalOptions copy = model->options();
    const auto flag = [&value](bool& target) {
        if (value.typeId() != QMetaType::Bool)
            return false;
        target = value.toBool();
        return true;
    };
    bool taken = false;
    if (field == u"volume") {
        bool ok = false;
        const double volume = value.toDouble(&ok);
        taken = ok && value.typeId() != QMetaType::Bool && std::isfinite(volume);
        if (taken)
            copy.volume = volume;
    } else if (field == u"idleSleep") {
        bool ok = false;
        const auto delay = fromRaw<DeskIdleSleep>(value.toInt(&ok));
        taken = ok && delay;
        if (taken)
            copy.idleSleep = *delay;
    } else if (field == u"muted") {
        taken = flag(copy.muted);
    } else if (field == u"hideInFullScreen") {
        taken = flag(copy.hideInFullScreen);
    } else if (field == u"focusChime") {
        taken = flag(copy.focusChime);
    } else if (field == u"automaticWalk") {
        taken = flag(copy.automaticWalk);
    } else if (field == u"automaticVisits") {
        taken = flag(copy.automaticVisits);
    } else if (field == u"clickThrough") {
        taken = flag(copy.clickThrough);
    }
    if (taken)
        model->changeOptions(copy);
}

void DeskSettingsFace::setCatField(const QString& cat, const QString& field, const QVariant& value)
{
    const auto id = uuidFromString(cat);
    if (!model || !id)
        return;
    DeskCatProfile seen;
    seen.id = *id;
    if (field == u"name" && value.typeId() == QMetaType::QString) {
        model->binding(seen, &DeskCatProfile::name).set(value.toString());
    } else if (field == u"percent") {
        bool ok = false;
        const double percent = value.toDouble(&ok);
        if (ok && std::isfinite(percent))
            model->binding(seen, &DeskCatProfile::percent).set(percent);
    } else if (field == u"role") {
        if (const auto role = fromRaw<DeskCatRole>(value.toString()))
            model->binding(seen, &DeskCatProfile::role).set(*role);
    } else if (field == u"nest") {
        if (const auto nest = fromRaw<DeskNest>(value.toString()))
            model->binding(seen, &DeskCatProfile::nest).set(*nest);
    }
}

void DeskSettingsFace::addCat()
{
    if (model && model->cats().size() < DeskCatProfile::limit)
        model->addCat();
}
