// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/model/DeskToy.h"
#include "activities/model/DeskVocabularyOptions.h"
#include "pet/model/records/DeskCatRecords.h"
#include "settings/model/DeskGlobalOptions.h"
#include "society/model/DeskBond.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The two sub-pages of a cat's detail page.
enum class DeskCatSection { profile, bond };
QString rawValue(DeskCatSection section);
QString title(DeskCatSection section);
QString symbol(DeskCatSection section);
// A specialization has to be declared before its first use; without this line another source file
// could instantiate the general template instead.
template <> QList<DeskCatSection> allCases<DeskCatSection>();

// A callback that does nothing until it is assigned.
template <typename... Args> class DeskCallback {
public:
    // A new function replaces the former one, so each callback has a single receiver, unlike a
    // signal.
    DeskCallback& operator=(std::function<void(Args...)> function)
    {
        function_ = std::move(function);
        return *this;
    }
    // Runs the function directly and returns nothing, so the caller cannot tell whether anyone
    // received the call.
    void operator()(Args... args) const
    {
        // Calling an empty std::function throws std::bad_function_call; this check is what makes
        // an unassigned callback harmless.
        if (function_)
            function_(args...);
    }

private:
    std::function<void(Args...)> function_;
};

// A two-way accessor of one field of one cat profile.
template <typename T> struct DeskBinding {
    // Both functions are empty in a default-made binding, so calling them directly is only valid
    // on one that came from DeskSettingsModel::binding.
    std::function<T()> get;
    std::function<void(const T&)> set;
};

using DeskCatList = QList<DeskCatProfile>;
using DeskCatIds = QSet<QUuid>;
using DeskBondTable = QHash<QUuid, DeskBond>;

// The observable model behind the settings and cat pages. The controller is
// its only writer of cats, bonds and options; views send edited copies
// through the callbacks.
class DeskSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings model belongs to the controller.")
    Q_PROPERTY(DeskCatList cats READ cats WRITE setCats NOTIFY catsChanged)
    Q_PROPERTY(DeskCatIds catsWearingProfessions READ catsWearingProfessions WRITE setCatsWearingProfessions
                   NOTIFY catsWearingProfessionsChanged)
    Q_PROPERTY(QUuid selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(DeskCatSection catSection READ catSection WRITE setCatSection NOTIFY catSectionChanged)
    Q_PROPERTY(std::optional<QUuid> confirmRemove READ confirmRemove WRITE setConfirmRemove NOTIFY
                   confirmRemoveChanged)
    Q_PROPERTY(QString feedback READ feedback WRITE setFeedback NOTIFY feedbackChanged)
    Q_PROPERTY(DeskBondTable bonds READ bonds WRITE setBonds NOTIFY bondsChanged)
    Q_PROPERTY(QString bondFeedback READ bondFeedback WRITE setBondFeedback NOTIFY bondFeedbackChanged)
    Q_PROPERTY(DeskVocabularyOptions vocabularyOptions READ vocabularyOptions WRITE setVocabularyOptions
                   NOTIFY vocabularyOptionsChanged)
    Q_PROPERTY(DeskGlobalOptions options READ options WRITE setOptions NOTIFY optionsChanged)

public:
    explicit DeskSettingsModel(QObject* parent = nullptr);

    // Refers to the held list itself, so what it shows changes with the next setCats; take a copy
    // to keep a state.
    const DeskCatList& cats() const { return cats_; }
    void setCats(const DeskCatList& cats);
    const DeskCatIds& catsWearingProfessions() const { return catsWearingProfessions_; }
    void setCatsWearingProfessions(const DeskCatIds& ids);
    // Nothing ties this id to the list: it may name a cat that is not in `cats`, and readers have
    // to handle that.
    QUuid selected() const { return selected_; }
    void setSelected(const QUuid& id);
    DeskCatSection catSection() const { return catSection_; }
    void setCatSection(DeskCatSection section);
    std::optional<QUuid> confirmRemove() const { return confirmRemove_; }
    void setConfirmRemove(const std::optional<QUuid>& id);
    QString feedback() const { return feedback_; }
    void setFeedback(const QString& text);
    const DeskBondTable& bonds() const { return bonds_; }
    void setBonds(const DeskBondTable& bonds);
    QString bondFeedback() const { return bondFeedback_; }
    void setBondFeedback(const QString& text);
    DeskVocabularyOptions vocabularyOptions() const { return vocabularyOptions_; }
    void setVocabularyOptions(const DeskVocabularyOptions& options);
    DeskGlobalOptions options() const { return options_; }
    void setOptions(const DeskGlobalOptions& options);

    // Reads the live value of `field` for the cat `cat` (the passed profile's
    // when the cat is gone); writes send the live profile with that one field
    // changed through changeCat, never touching `cats` itself.
    template <typename T> DeskBinding<T> binding(const DeskCatProfile& cat, T DeskCatProfile::*field);

    // Assigned by the controller at desktop start; each does nothing until then.
    DeskCallback<const DeskCatProfile&> changeCat;
    // Carries the complete options, not just the edited field, so a sender starts from a copy of
    // the current ones.
    DeskCallback<const DeskGlobalOptions&> changeOptions;
    DeskCallback<const DeskVocabularyOptions&> changeVocabularyOptions;
    DeskCallback<> startVocabulary;
    DeskCallback<> checkUpdates;
    DeskCallback<const QUuid&> selectCat;
    DeskCallback<> addCat;
    DeskCallback<const QUuid&> removeCat;
    DeskCallback<> makeFamily;
    DeskCallback<const QUuid&> visit;
    DeskCallback<DeskToy> playFavorite;
    DeskCallback<const QUuid&> backupBond;
    DeskCallback<const QUuid&> importBond;

signals:
    void catsChanged();
    void catsWearingProfessionsChanged();
    void selectedChanged();
    void catSectionChanged();
    void confirmRemoveChanged();
    void feedbackChanged();
    void bondsChanged();
    void bondFeedbackChanged();
    void vocabularyOptionsChanged();
    void optionsChanged();

private:
    std::optional<DeskCatProfile> live(const QUuid& id) const;

    DeskCatList cats_;
    DeskCatIds catsWearingProfessions_;
    // Starts at the primary cat, although the list is still empty and a lookup finds nothing until
    // setCats has run.
    QUuid selected_ = DeskCatProfile::primaryID;
    DeskCatSection catSection_ = DeskCatSection::profile;
    // Empty while no removal waits for confirmation.
    std::optional<QUuid> confirmRemove_;
    QString feedback_;
    DeskBondTable bonds_;
    QString bondFeedback_;
    DeskVocabularyOptions vocabularyOptions_;
    DeskGlobalOptions options_;
};

// Defined in the header because each source file that binds a field of another type needs the
// template's body.
template <typename T>
DeskBinding<T> DeskSettingsModel::binding(const DeskCatProfile& cat, T DeskCatProfile::*field)
{
    // The accessors may outlive the model, so they hold a guarded pointer instead of `this`: once
    // it is null, reading falls back to the snapshot and writing does nothing.
    QPointer<DeskSettingsModel> model(this);
    DeskBinding<T> accessor;
    // Captures the whole profile for the fallback and looks the cat up anew on each call. If the
    // snapshot has percent 80 and the live cat 120, this gives 120, and 80 again once the cat is
    // gone.
    accessor.get = [model, cat, field]() -> T {
        const auto current = model ? model->live(cat.id) : std::nullopt;
        return current ? (*current).*field : cat.*field;
    };
    // Needs only the id, since a write never uses the snapshot's other fields; that is why callers
    // may pass a profile with nothing but its id set.
    accessor.set = [model, id = cat.id, field](const T& value) {
        // Starts from the live profile so that edits made since the binding was created survive:
        // after a rename, writing percent 90 sends the new name together with 90. With the cat or
        // the model gone the write is dropped.
        auto current = model ? model->live(id) : std::nullopt;
        if (!current)
            return;
        (*current).*field = value;
        // The held list is unchanged at this point, so `get` returns the old value until the
        // edited cat comes back through setCats.
        model->changeCat(*current);
    };
    return accessor;
}
