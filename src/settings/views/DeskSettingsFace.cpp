// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/views/DeskSettingsFace.h"

#include "activities/model/DeskKeyFollowState.h"
#include "activities/model/DeskKeyboardSkin.h"
#include "center/model/DeskLookBinding.h"
#include "settings/model/DeskPreferenceSection.h"

#include <QCoreApplication>
#include <QJSEngine>

#include <algorithm>
#include <cmath>

// --- Options

double DeskOptionsValue::volume() const
{
    // A NaN would slip through std::clamp unchanged, because its comparisons are all false.
    // Infinities take this path too and read as the default rather than as 0 or 1.
    if (!std::isfinite(options.volume))
        return DeskGlobalOptions().volume;
    // Only the value read is clamped: a stored 1.7 reads as 1 and -0.2 as 0, while `options` keeps
    // the stored number.
    return std::clamp(options.volume, 0.0, 1.0);
}

// Builds on volume(), so the text follows the same clamping: a stored 0.125 gives 12.5 and reads
// "13%", and 1.7 reads "100%".
QString DeskOptionsValue::volumeText() const
{
    // std::round takes halves away from zero.
    return QString::number(qint64(std::round(volume() * 100))) + u'%';
}

int DeskOptionsValue::idleSleep() const
{
    const int seconds = rawValue(options.idleSleep);
    // An enum variable can hold a number that matches none of its cases, so the raw seconds are
    // converted back as a test. A number without a case reads as the default delay.
    return fromRaw<DeskIdleSleep>(seconds) ? seconds : rawValue(DeskGlobalOptions().idleSleep);
}

// --- Cats

int DeskCatListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: the rows hang under the invalid root index, and a valid parent is itself a
    // row and has no children.
    return parent.isValid() ? 0 : int(cats_.size());
}

QVariant DeskCatListModel::data(const QModelIndex& index, int role) const
{
    // A valid index never has a negative row, so only the upper end needs a check.
    if (!index.isValid() || index.row() >= cats_.size())
        return {};
    const DeskCatProfile& cat = cats_.at(index.row());
    // Qt::DisplayRole shares the display name, so a plain item view shows a readable text without
    // knowing the custom roles. An unknown role falls out of the switch to an empty variant.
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
    case RoleTitleRole:
        return title(cat.role);
    }
    return {};
}

QHash<int, QByteArray> DeskCatListModel::roleNames() const
{
    // Delegates reach the roles by these strings, so renaming one breaks the QML that uses it even
    // though the C++ still compiles.
    return {{IdRole, "catId"},        {NameRole, "name"},          {DisplayNameRole, "displayName"},
            {PercentRole, "percent"}, {RoleRole, "role"},          {NestRole, "nest"},
            {PrimaryRole, "primary"}, {RoleTitleRole, "roleTitle"}};
}

namespace {

// Searches linearly from position `from` on and gives -1 when the id is not found there.
int indexOf(const DeskCatList& cats, const QUuid& id, int from = 0)
{
    for (int i = from; i < cats.size(); ++i) {
        if (cats.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

// Turns the held rows into `cats` by single removals, moves and inserts, taking ids as unique
// within a list. With rows A B C and the new list C A D, B is removed (A C), C moves up to row 0
// (C A), A already stands at row 1, and D is inserted at row 2. A model reset would end with the
// same rows but make the views rebuild their delegates.
void DeskCatListModel::update(const DeskCatList& cats)
{
    // Kept for the comparison at the end: one cat replaced by another removes and inserts a row,
    // yet the count stays the same and countChanged is not sent.
    const int before = count();
    // Rows whose cat left go first, from the end.
    for (int row = int(cats_.size()) - 1; row >= 0; --row) {
        // Going backwards means a removal shifts only rows that were already checked.
        if (indexOf(cats, cats_.at(row).id) < 0) {
            beginRemoveRows({}, row, row);
            cats_.removeAt(row);
            endRemoveRows();
        }
    }
    // Then each position takes its cat: moved up from further down, or inserted.
    for (int row = 0; row < cats.size(); ++row) {
        const DeskCatProfile& cat = cats.at(row);
        // The rows above `row` are already settled, so the search starts here and can only find a
        // cat at this row or below it.
        const int at = indexOf(cats_, cat.id, row);
        if (at < 0) {
            // Qt requires the change of the data to lie between the begin and end calls; otherwise
            // attached views lose track of their rows.
            beginInsertRows({}, row, row);
            cats_.insert(row, cat);
            endInsertRows();
            continue;
        }
        if (at != row) {
            // The destination is the row before which the moved one lands. As `at` is greater than
            // `row` here, the move always goes upwards and the same number fits both Qt's call and
            // the list's own move.
            beginMoveRows({}, at, at, {}, row);
            cats_.move(at, row);
            endMoveRows();
        }
        // Rows equal to their new profile stay silent, so editing one cat refreshes one delegate.
        // dataChanged names no roles, which tells views that any of them may have changed.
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
    : QObject(parent), model(given), cats_(this), bond_(new DeskBondFace(given, this))
{
    // A face without a model stays usable: no connections are made, and the getters fall back to
    // their neutral values.
    if (!model)
        return;
    // catsChanged only reports later changes, so the rows are filled once by hand.
    cats_.update(model->cats());
    // Slots run in the order they were connected. This one comes before the forwarding of
    // selectedCatChanged, so the rows are up to date when views read the selected cat again.
    connect(model, &DeskSettingsModel::catsChanged, this, [this] {
        if (model)
            cats_.update(model->cats());
    });
    connect(model, &DeskSettingsModel::selectedChanged, this, &DeskSettingsFace::selectedChanged);
    // selectedCat is looked up in the cat list by the selected id, so a change of either one has
    // to announce it.
    connect(model, &DeskSettingsModel::catsChanged, this, &DeskSettingsFace::selectedCatChanged);
    connect(model, &DeskSettingsModel::selectedChanged, this, &DeskSettingsFace::selectedCatChanged);
    connect(model, &DeskSettingsModel::catSectionChanged, this, &DeskSettingsFace::catSectionChanged);
    connect(model, &DeskSettingsModel::confirmRemoveChanged, this, &DeskSettingsFace::confirmRemoveChanged);
    connect(model, &DeskSettingsModel::feedbackChanged, this, &DeskSettingsFace::feedbackChanged);
    connect(model, &DeskSettingsModel::optionsChanged, this, &DeskSettingsFace::optionsChanged);
    connect(model, &DeskSettingsModel::vocabularyOptionsChanged, this,
            &DeskSettingsFace::vocabularyOptionsChanged);
    // Gone: everything reads neutral.
    connect(model, &QObject::destroyed, this, [this] {
        // A QPointer is already null when destroyed is emitted, so views that read again on these
        // signals get the fallbacks of the getters.
        cats_.update({});
        emit optionsChanged();
        emit selectedChanged();
        emit selectedCatChanged();
    });
}

// The raw value of a section serves as its title here, unlike in catSections, where the two are
// separate entries.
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

// Each entry has the keys `text` and `value`; the value is the raw number that setOption takes
// back for "idleSleep".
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
    // An empty string tells QML that no removal is pending, as QML does not see the optional
    // itself.
    return model && model->confirmRemove() ? uuidString(*model->confirmRemove()) : QString();
}

QString DeskSettingsFace::feedback() const
{
    return model ? model->feedback() : QString();
}

DeskOptionsValue DeskSettingsFace::options() const
{
    // Hands out a snapshot. Its properties are constant, so QML sees a change only by reading
    // `options` again after optionsChanged.
    return DeskOptionsValue(model ? model->options() : DeskGlobalOptions());
}

DeskVocabularyValue DeskSettingsFace::vocabularyOptions() const
{
    return DeskVocabularyValue(model ? model->vocabularyOptions() : DeskVocabularyOptions());
}

// Edits a copy of the current options, so the other fields go out as they are. `taken` stays false
// until a branch has accepted the value, and the model's own options are not written here.
void DeskSettingsFace::setOption(const QString& field, const QVariant& value)
{
    if (!model)
        return;
    DeskGlobalOptions copy = model->options();
    // Insists on a real bool because QVariant::toBool converts generously: a string such as "no"
    // would count as true.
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
        // A bool converts to a number, so true would pass as full volume without the type check.
        // The range is not checked here: 1.5 is sent on as it is, and DeskOptionsValue clamps it
        // when reading.
        taken = ok && value.typeId() != QMetaType::Bool && std::isfinite(volume);
        if (taken)
            copy.volume = volume;
    } else if (field == u"idleSleep") {
        bool ok = false;
        // toInt yields 0 when it fails, so `ok` must be looked at together with the match against
        // the delays; the 0 alone does not tell a failure from a real 0.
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

// The stored size is left as it is; only the value handed to QML is replaced.
int DeskVocabularyValue::roundSize() const
{
    return DeskVocabularyOptions::roundSizes.contains(options.roundSize) ? options.roundSize
                                                                         : DeskVocabularyOptions().roundSize;
}

// Follows the same pattern as setOption: copy, check the one field, and send only when it was
// accepted.
void DeskSettingsFace::setVocabularyOption(const QString& field, const QVariant& value)
{
    if (!model)
        return;
    DeskVocabularyOptions copy = model->vocabularyOptions();
    bool taken = false;
    if (field == u"roundSize") {
        bool ok = false;
        const int size = value.toInt(&ok);
        // Checks against the same list that roundSizeChoices is built from, so each offered size
        // is accepted. The type check keeps true from being read as 1.
        taken = ok && value.typeId() != QMetaType::Bool && DeskVocabularyOptions::roundSizes.contains(size);
        if (taken)
            copy.roundSize = size;
    } else if (field == u"mode") {
        // toString also converts numbers and other types, so the type is checked as well and only
        // a genuine string can name a mode.
        const auto mode = fromRaw<DeskVocabularyOptions::Mode>(value.toString());
        taken = value.typeId() == QMetaType::QString && mode;
        if (taken)
            copy.mode = *mode;
    } else if (field == u"scope") {
        const auto scope = fromRaw<DeskVocabularyOptions::Scope>(value.toString());
        taken = value.typeId() == QMetaType::QString && scope;
        if (taken)
            copy.scope = *scope;
    } else if (field == u"automaticSpeech" || field == u"showPhonetics") {
        // Both flags need the same check, so they share a branch; the conditional below yields a
        // reference to the chosen field and the assignment goes straight into the copy.
        taken = value.typeId() == QMetaType::Bool;
        if (taken)
            (field == u"automaticSpeech" ? copy.automaticSpeech : copy.showPhonetics) = value.toBool();
    }
    if (taken)
        model->changeVocabularyOptions(copy);
}

void DeskSettingsFace::startVocabulary()
{
    // Only the model needs a check: its callbacks can be called before they are assigned and then
    // do nothing.
    if (model)
        model->startVocabulary();
}

void DeskSettingsFace::checkUpdates()
{
    if (model)
        model->checkUpdates();
}

QVariantList DeskSettingsFace::roundSizeChoices()
{
    QVariantList list;
    for (int size : DeskVocabularyOptions::roundSizes)
        list.append(QVariantMap{{QStringLiteral("text"), QStringLiteral("%1 个").arg(size)},
                                {QStringLiteral("value"), size}});
    return list;
}

QVariantList DeskSettingsFace::modeChoices()
{
    QVariantList list;
    // The raw values are the strings that setVocabularyOption matches for "mode"; the scopes below
    // work the same way.
    for (auto mode : allCases<DeskVocabularyOptions::Mode>())
        list.append(
            QVariantMap{{QStringLiteral("text"), title(mode)}, {QStringLiteral("value"), rawValue(mode)}});
    return list;
}

QVariantList DeskSettingsFace::scopeChoices()
{
    QVariantList list;
    for (auto scope : allCases<DeskVocabularyOptions::Scope>())
        list.append(
            QVariantMap{{QStringLiteral("text"), title(scope)}, {QStringLiteral("value"), rawValue(scope)}});
    return list;
}

QVariantList DeskSettingsFace::keyboardChoices()
{
    // The first entry is no skin, so it is put in by hand before the loop adds the real ones.
    QVariantList list{
        QVariantMap{{QStringLiteral("text"), QStringLiteral("收起")}, {QStringLiteral("value"), QString()}}};
    for (DeskKeyboardSkin skin : allCases<DeskKeyboardSkin>())
        list.append(
            QVariantMap{{QStringLiteral("text"), title(skin)}, {QStringLiteral("value"), rawValue(skin)}});
    return list;
}

QVariantMap DeskSettingsFace::keyFollow(const QString& state)
{
    // The text is decoded once, so the three entries of the map always describe the same state.
    const DeskKeyFollowState known = fromRaw<DeskKeyFollowState>(state).value_or(DeskKeyFollowState::off);
    return {{QStringLiteral("selected"), isSelected(known)},
            {QStringLiteral("detail"), detail(known)},
            {QStringLiteral("needsPermission"), known == DeskKeyFollowState::needsPermission}};
}

QString DeskSettingsFace::version()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("未知") : version;
}

void DeskSettingsFace::setCatField(const QString& cat, const QString& field, const QVariant& value)
{
    const auto id = uuidFromString(cat);
    if (!model || !id)
        return;
    // Only the id matters for writing: the binding's setter fetches the live profile and changes
    // one field in it, so the default values in `seen` are never sent. For an id that is not in
    // the list nothing is sent.
    DeskCatProfile seen;
    seen.id = *id;
    // A name of another type fails this test, matches none of the later field names and so ends
    // without a write.
    if (field == u"name" && value.typeId() == QMetaType::QString) {
        model->binding(seen, &DeskCatProfile::name).set(value.toString());
    } else if (field == u"percent") {
        bool ok = false;
        const double percent = value.toDouble(&ok);
        // Text that is no number, NaN and infinities are dropped. No range is applied at this
        // point.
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

// Creates the binding on first request and returns the same object afterwards, so controls of one
// cat share one source of change signals.
QObject* DeskSettingsFace::lookBinding(const QString& cat)
{
    // Only malformed text gives null. A well-formed id that names no listed cat still gets a
    // binding, which reads the default look and sends no writes.
    const auto id = uuidFromString(cat);
    if (!id)
        return nullptr;
    if (QObject* known = lookBindings.value(*id))
        return known;
    DeskCatProfile seen;
    seen.id = *id;
    // Without a model both functions stay empty and are passed on that way.
    DeskBinding<DeskAppearance> look;
    if (model)
        look = model->binding(seen, &DeskCatProfile::look);
    // The face is the parent, so the binding lives until the face is destroyed; entries are not
    // removed from the cache when a cat leaves.
    auto* binding = new DeskLookBinding(look.get, look.set, this);
    // Explicit C++ ownership keeps the QML garbage collector from deleting an object that the
    // cache still points to.
    QJSEngine::setObjectOwnership(binding, QJSEngine::CppOwnership);
    // catsChanged does not say which cat changed, so a change to one cat makes the bindings of all
    // of them announce their look.
    if (model)
        connect(model, &DeskSettingsModel::catsChanged, binding, &DeskLookBinding::lookChanged);
    lookBindings.insert(*id, binding);
    return binding;
}

void DeskSettingsFace::addCat()
{
    // At the limit the request is dropped here and the callback is not called.
    if (model && model->cats().size() < DeskCatProfile::limit)
        model->addCat();
}

// --- The cat pages

namespace {

// Returns a copy, so the result stays valid if the model's list is replaced meanwhile.
std::optional<DeskCatProfile> findCat(const DeskSettingsModel* model, const QUuid& id)
{
    if (!model)
        return std::nullopt;
    for (const DeskCatProfile& cat : model->cats()) {
        if (cat.id == id)
            return cat;
    }
    return std::nullopt;
}

// Whole percent, halves away from zero.
QString percentText(double percent)
{
    // Takes a number that is already in percent, unlike volumeText, which scales a fraction by
    // 100: 87.5 gives "88%".
    return QString::number(qint64(std::round(percent))) + u'%';
}

} // namespace

QVariantMap DeskSettingsFace::selectedCat() const
{
    // Without a model the null id is only a placeholder, as findCat returns before using it.
    const auto cat = findCat(model, model ? model->selected() : QUuid());
    if (!cat)
        return {};
    return {{QStringLiteral("catId"), uuidString(cat->id)},
            {QStringLiteral("name"), cat->name},
            {QStringLiteral("displayName"), cat->displayName()},
            {QStringLiteral("percent"), cat->percent},
            {QStringLiteral("percentText"), percentText(cat->percent)},
            {QStringLiteral("role"), rawValue(cat->role)},
            {QStringLiteral("nest"), rawValue(cat->nest)},
            {QStringLiteral("primary"), cat->isPrimary()}};
}

QVariantList DeskSettingsFace::roleChoices()
{
    QVariantList list;
    // The raw values are the strings that setCatField accepts for "role", and those of nestChoices
    // the ones for "nest".
    for (DeskCatRole role : allCases<DeskCatRole>())
        list.append(
            QVariantMap{{QStringLiteral("text"), title(role)}, {QStringLiteral("value"), rawValue(role)}});
    return list;
}

QVariantList DeskSettingsFace::nestChoices()
{
    QVariantList list;
    for (DeskNest nest : allCases<DeskNest>())
        list.append(
            QVariantMap{{QStringLiteral("text"), title(nest)}, {QStringLiteral("value"), rawValue(nest)}});
    return list;
}

QVariantList DeskSettingsFace::catSections()
{
    QVariantList list;
    // `raw` is the text to pass to switchCatSection; the title is for display only.
    for (DeskCatSection section : allCases<DeskCatSection>()) {
        list.append(QVariantMap{{QStringLiteral("title"), title(section)},
                                {QStringLiteral("symbol"), symbol(section)},
                                {QStringLiteral("raw"), rawValue(section)}});
    }
    return list;
}

void DeskSettingsFace::selectCat(const QString& cat)
{
    // The model's selection is not set here; the id goes to the selectCat callback, and `selected`
    // changes once setSelected is called.
    if (const auto id = uuidFromString(cat); model && id)
        model->selectCat(*id);
}

bool DeskSettingsFace::switchCatSection(const QString& section)
{
    const auto chosen = fromRaw<DeskCatSection>(section);
    if (!model || !chosen || *chosen == model->catSection())
        return false;
    // Cleared before the section changes, so whoever reacts to catSectionChanged no longer finds a
    // pending removal.
    model->setConfirmRemove(std::nullopt);
    model->setCatSection(*chosen);
    return true;
}

void DeskSettingsFace::setConfirmRemove(const QString& cat)
{
    // The parse result is passed on unchecked on purpose of clearing: text that is no UUID gives
    // an empty optional, which ends the pending removal.
    if (model)
        model->setConfirmRemove(uuidFromString(cat));
}

void DeskSettingsFace::confirmRemoval(const QString& cat)
{
    const auto id = uuidFromString(cat);
    if (!model || !id)
        return;
    // The id comes from the argument, so clearing the pending one loses nothing, and the
    // confirmation is already gone when the callback runs.
    model->setConfirmRemove(std::nullopt);
    model->removeCat(*id);
}

void DeskSettingsFace::makeFamily()
{
    if (model)
        model->makeFamily();
}

void DeskSettingsFace::visit(const QString& cat)
{
    if (const auto id = uuidFromString(cat); model && id)
        model->visit(*id);
}
