// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/model/PetMenuState.h"

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The menu's snapshot as flat fields for the views. Absent values read as empty text, false or 0; the
// displays are a list of {id, name, current}. `changed` is emitted only when a different snapshot arrives.
class PetMenuStateView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The menu state belongs to the menu.")
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool orvoReady READ orvoReady NOTIFY changed)
    Q_PROPERTY(bool isCompanion READ isCompanion NOTIFY changed)
    Q_PROPERTY(bool hasHat READ hasHat NOTIFY changed)
    Q_PROPERTY(bool hatLoose READ hatLoose NOTIFY changed)
    Q_PROPERTY(bool hasProfession READ hasProfession NOTIFY changed)
    Q_PROPERTY(QString motion READ motion NOTIFY changed)
    Q_PROPERTY(bool sleeping READ sleeping NOTIFY changed)
    Q_PROPERTY(bool yawning READ yawning NOTIFY changed)
    Q_PROPERTY(QString toy READ toy NOTIFY changed)
    Q_PROPERTY(QString keyboard READ keyboard NOTIFY changed)
    Q_PROPERTY(QString keyboardFollowing READ keyboardFollowing NOTIFY changed)
    Q_PROPERTY(bool keyboardFollowingSelected READ keyboardFollowingSelected NOTIFY changed)
    Q_PROPERTY(QString keyboardFollowingDetail READ keyboardFollowingDetail NOTIFY changed)
    Q_PROPERTY(QString keyboardPermissionHelp READ keyboardPermissionHelp NOTIFY changed)
    Q_PROPERTY(QString typingReadout READ typingReadout NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString nest READ nest NOTIFY changed)
    Q_PROPERTY(bool hasFocus READ hasFocus NOTIFY changed)
    Q_PROPERTY(QString focusPhase READ focusPhase NOTIFY changed)
    Q_PROPERTY(QDateTime focusUntil READ focusUntil NOTIFY changed)
    Q_PROPERTY(double focusPausedSeconds READ focusPausedSeconds NOTIFY changed)
    Q_PROPERTY(bool hasCompanions READ hasCompanions NOTIFY changed)
    Q_PROPERTY(bool vocabularyAvailable READ vocabularyAvailable NOTIFY changed)
    Q_PROPERTY(bool previewsAvailable READ previewsAvailable NOTIFY changed)
    Q_PROPERTY(bool doNotDisturb READ doNotDisturb NOTIFY changed)
    Q_PROPERTY(bool petHidden READ petHidden NOTIFY changed)
    Q_PROPERTY(double volume READ volume NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(bool hideInFullScreen READ hideInFullScreen NOTIFY changed)
    Q_PROPERTY(bool focusChime READ focusChime NOTIFY changed)
    Q_PROPERTY(bool automaticWalk READ automaticWalk NOTIFY changed)
    Q_PROPERTY(bool automaticVisits READ automaticVisits NOTIFY changed)
    Q_PROPERTY(bool clickThrough READ clickThrough NOTIFY changed)
    Q_PROPERTY(int idleSleep READ idleSleep NOTIFY changed)
    Q_PROPERTY(QVariantList displays READ displays NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
public:
    // Copies `state` and emits nothing; the views read the first values directly.
    explicit PetMenuStateView(const PetMenuState& state, QObject* parent = nullptr);

    // Refers to the stored member, so a later setState changes what the caller sees through it.
    // Copy it to compare an old snapshot with a new one.
    const PetMenuState& state() const { return state_; }
    // Takes `state`; answers whether it differed (and `changed` was emitted).
    bool setState(const PetMenuState& state);

    // The getters cache nothing. Each reads `state_` when called, so all values read between two
    // setState calls belong to the same snapshot.
    bool ready() const { return state_.ready; }
    bool orvoReady() const { return state_.orvoReady; }
    bool isCompanion() const { return state_.isCompanion; }
    bool hasHat() const { return state_.hasHat; }
    bool hatLoose() const { return state_.hatLoose; }
    bool hasProfession() const { return state_.hasProfession; }
    // An absent motion and an empty one look the same to the views.
    QString motion() const { return state_.motion.value_or(QString()); }
    bool sleeping() const { return state_.sleeping; }
    bool yawning() const { return state_.yawning; }
    // The optional is tested first, because dereferencing an empty one is undefined behaviour; the
    // keyboard below follows the same pattern.
    QString toy() const { return state_.toy ? rawValue(*state_.toy) : QString(); }
    QString keyboard() const { return state_.keyboard ? rawValue(*state_.keyboard) : QString(); }
    // The case name of the following state ("off", "needsPermission", …).
    QString keyboardFollowing() const;
    // This flag, the detail and the permission help are all worked out from the value that
    // keyboardFollowing() names, so they cannot disagree with it.
    bool keyboardFollowingSelected() const { return isSelected(state_.keyboardFollowing); }
    QString keyboardFollowingDetail() const { return detail(state_.keyboardFollowing); }
    QString keyboardPermissionHelp() const
    {
        // There may be no help text for the current state; the views then get an empty string to
        // test for.
        return permissionHelp(state_.keyboardFollowing).value_or(QString());
    }
    QString typingReadout() const { return state_.typingReadout; }
    QString name() const { return state_.name; }
    QString nest() const { return rawValue(state_.nest); }
    // Stays true for a session that has run out: focusPhase() then says "finished", and only a
    // missing session gives false.
    bool hasFocus() const { return state_.focus.has_value(); }
    // "running", "paused", "finished", or empty without a session.
    QString focusPhase() const;
    // Without a session this is an invalid date, so read hasFocus before formatting or counting
    // down to it.
    QDateTime focusUntil() const { return state_.focus ? state_.focus->until() : QDateTime(); }
    // Returns 0 without a session; hasFocus tells that case apart from a real number.
    double focusPausedSeconds() const { return state_.focus ? state_.focus->pausedSeconds() : 0; }
    bool hasCompanions() const { return state_.hasCompanions; }
    bool vocabularyAvailable() const { return state_.vocabularyAvailable; }
    bool previewsAvailable() const { return state_.previewsAvailable; }
    bool doNotDisturb() const { return state_.doNotDisturb; }
    bool petHidden() const { return state_.petHidden; }
    // This and the getters down to idleSleep read the nested options, which are part of the
    // snapshot. A changed option therefore reaches the views through setState like any other
    // field.
    double volume() const { return state_.options.volume; }
    bool muted() const { return state_.options.muted; }
    bool hideInFullScreen() const { return state_.options.hideInFullScreen; }
    bool focusChime() const { return state_.options.focusChime; }
    bool automaticWalk() const { return state_.options.automaticWalk; }
    bool automaticVisits() const { return state_.options.automaticVisits; }
    bool clickThrough() const { return state_.options.clickThrough; }
    // The raw value is a number here, while toy, keyboard and nest give text.
    int idleSleep() const { return rawValue(state_.options.idleSleep); }
    // Builds a new list at each call, so a view bound to it gets a whole new list after every
    // `changed`.
    QVariantList displays() const;
    // Computed by the snapshot on demand, not a stored field; no status gives empty text.
    QString status() const { return state_.status().value_or(QString()); }

signals:
    // The one notifier of every property: a single differing field makes all bindings to this
    // object read again.
    void changed();

private:
    // Own copy, independent of the caller's object. Only the constructor and setState write it; a
    // write elsewhere would skip `changed` and leave the views showing old values.
    PetMenuState state_;
};
