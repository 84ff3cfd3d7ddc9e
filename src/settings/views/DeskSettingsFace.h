// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/views/DeskBondFace.h"
#include "settings/views/DeskSettingsModel.h"

#include <QAbstractListModel>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The global options as QML reads them: the volume clamped to 0…1 (the default when not a number) and
// the idle sleep in seconds, so a hand-edited value shows within range.
class DeskOptionsValue {
    Q_GADGET
    QML_VALUE_TYPE(deskOptions)
    Q_PROPERTY(double volume READ volume CONSTANT)
    Q_PROPERTY(QString volumeText READ volumeText CONSTANT)
    Q_PROPERTY(bool muted READ muted CONSTANT)
    Q_PROPERTY(bool hideInFullScreen READ hideInFullScreen CONSTANT)
    Q_PROPERTY(bool focusChime READ focusChime CONSTANT)
    Q_PROPERTY(bool automaticWalk READ automaticWalk CONSTANT)
    Q_PROPERTY(bool automaticVisits READ automaticVisits CONSTANT)
    Q_PROPERTY(bool clickThrough READ clickThrough CONSTANT)
    Q_PROPERTY(int idleSleep READ idleSleep CONSTANT)
public:
    DeskOptionsValue() = default;
    explicit DeskOptionsValue(const DeskGlobalOptions& options) : options(options) {}

    double volume() const;
    // The volume in whole percent, halves away from zero: "80%".
    QString volumeText() const;
    int idleSleep() const;

    bool muted() const { return options.muted; }
    bool hideInFullScreen() const { return options.hideInFullScreen; }
    bool focusChime() const { return options.focusChime; }
    bool automaticWalk() const { return options.automaticWalk; }
    bool automaticVisits() const { return options.automaticVisits; }
    bool clickThrough() const { return options.clickThrough; }

    DeskGlobalOptions options;
};

// The study options as QML reads them, modes and scopes by raw value.
class DeskVocabularyValue {
    Q_GADGET
    QML_VALUE_TYPE(deskVocabularyOptions)
    Q_PROPERTY(int roundSize READ roundSize CONSTANT)
    Q_PROPERTY(QString mode READ mode CONSTANT)
    Q_PROPERTY(QString scope READ scope CONSTANT)
    Q_PROPERTY(bool automaticSpeech READ automaticSpeech CONSTANT)
    Q_PROPERTY(bool showPhonetics READ showPhonetics CONSTANT)
public:
    DeskVocabularyValue() = default;
    explicit DeskVocabularyValue(const DeskVocabularyOptions& options) : options(options) {}

    // A size that is not one of the seven reads as 5.
    int roundSize() const;
    QString mode() const { return rawValue(options.mode); }
    QString scope() const { return rawValue(options.scope); }
    bool automaticSpeech() const { return options.automaticSpeech; }
    bool showPhonetics() const { return options.showPhonetics; }

    DeskVocabularyOptions options;
};

// The cat profiles as a list model; a change of the list moves, inserts and removes rows by cat id, so
// a delegate keeps its state while its cat stays.
class DeskCatListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings face")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        DisplayNameRole,
        PercentRole,
        RoleRole,
        NestRole,
        PrimaryRole,
        RoleTitleRole
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(cats_.size()); }

    void update(const DeskCatList& cats);

signals:
    void countChanged();

private:
    DeskCatList cats_;
};

// What the settings views read of the settings model, and the only ways they change it: options and
// cat fields go through changeOptions and the profile binding, the rest through the model's callbacks.
// With the model gone everything reads neutral and nothing is sent.
class DeskSettingsFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the desktop for a settings model")
    Q_PROPERTY(DeskCatListModel* cats READ cats CONSTANT)
    Q_PROPERTY(int catLimit READ catLimit CONSTANT)
    // {title, symbol, saves} per preference section, in sidebar order.
    Q_PROPERTY(QVariantList preferenceSections READ preferenceSections CONSTANT)
    // {title, seconds} per idle-sleep delay, in order.
    Q_PROPERTY(QVariantList idleSleepChoices READ idleSleepChoices CONSTANT)
    Q_PROPERTY(QString selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QString catSection READ catSection NOTIFY catSectionChanged)
    Q_PROPERTY(QString confirmRemove READ confirmRemove NOTIFY confirmRemoveChanged)
    Q_PROPERTY(QString feedback READ feedback NOTIFY feedbackChanged)
    Q_PROPERTY(DeskOptionsValue options READ options NOTIFY optionsChanged)
    Q_PROPERTY(DeskVocabularyValue vocabularyOptions READ vocabularyOptions NOTIFY vocabularyOptionsChanged)
    // The cat the cat pages show: {catId, name, displayName, percent, percentText, role, nest, primary};
    // empty while `selected` names no listed cat (there is no fallback).
    Q_PROPERTY(QVariantMap selectedCat READ selectedCat NOTIFY selectedCatChanged)
    // The bond page's part.
    Q_PROPERTY(DeskBondFace* bond READ bond CONSTANT)
    // {text, value} per role and per nest, in order.
    Q_PROPERTY(QVariantList roleChoices READ roleChoices CONSTANT)
    Q_PROPERTY(QVariantList nestChoices READ nestChoices CONSTANT)
    Q_PROPERTY(QVariantList catSections READ catSections CONSTANT)
    // {text, value} per round size ("5 个"), mode and scope, in order; modes and scopes by raw value.
    Q_PROPERTY(QVariantList roundSizeChoices READ roundSizeChoices CONSTANT)
    Q_PROPERTY(QVariantList modeChoices READ modeChoices CONSTANT)
    Q_PROPERTY(QVariantList scopeChoices READ scopeChoices CONSTANT)
    // {text, value} per segment of the keyboard picker: "收起" (empty value), then each skin by raw value.
    Q_PROPERTY(QVariantList keyboardChoices READ keyboardChoices CONSTANT)
public:
    explicit DeskSettingsFace(DeskSettingsModel* model, QObject* parent = nullptr);

    DeskCatListModel* cats() { return &cats_; }
    int catLimit() const { return DeskCatProfile::limit; }
    static QVariantList preferenceSections();
    static QVariantList idleSleepChoices();
    QString selected() const;
    QString catSection() const;
    QString confirmRemove() const;
    QString feedback() const;
    DeskOptionsValue options() const;
    DeskVocabularyValue vocabularyOptions() const;

    // Sends a copy of the options with the one field changed; an unknown field or a value of the wrong
    // kind sends nothing.
    Q_INVOKABLE void setOption(const QString& field, const QVariant& value);
    // Sends a copy of the study options with the one field changed ("roundSize", "mode", "scope",
    // "automaticSpeech", "showPhonetics"); an unknown field or value sends nothing.
    Q_INVOKABLE void setVocabularyOption(const QString& field, const QVariant& value);
    Q_INVOKABLE void startVocabulary();
    Q_INVOKABLE void checkUpdates();
    static QVariantList roundSizeChoices();
    static QVariantList modeChoices();
    static QVariantList scopeChoices();
    static QVariantList keyboardChoices();
    // The keyboard-following state by raw value: {selected, detail, needsPermission}; an unknown one
    // reads as off.
    Q_INVOKABLE static QVariantMap keyFollow(const QString& state);
    // The application's version, read now; "未知" when there is none.
    Q_INVOKABLE static QString version();

    // Writes one field ("name", "percent", "role" or "nest") of a cat through the profile binding.
    Q_INVOKABLE void setCatField(const QString& cat, const QString& field, const QVariant& value);
    Q_INVOKABLE void addCat();
    // The binding over the look of the cat `cat` (the quick-outfit controls'), one per cat, kept by the
    // face; null for an id that is no UUID.
    Q_INVOKABLE QObject* lookBinding(const QString& cat);

    QVariantMap selectedCat() const;
    DeskBondFace* bond() const { return bond_; }
    static QVariantList roleChoices();
    static QVariantList nestChoices();
    // {title, symbol, raw} per cat section, in order.
    static QVariantList catSections();

    Q_INVOKABLE void selectCat(const QString& cat);
    // The section picker's choice: a section other than the shown one clears a pending removal and
    // is shown; the shown one changes nothing. True when it changed.
    Q_INVOKABLE bool switchCatSection(const QString& section);
    // The removal card: the cat whose removal waits for confirmation, none for an empty id.
    Q_INVOKABLE void setConfirmRemove(const QString& cat);
    Q_INVOKABLE void confirmRemoval(const QString& cat);
    Q_INVOKABLE void makeFamily();
    Q_INVOKABLE void visit(const QString& cat);

signals:
    void selectedChanged();
    void catSectionChanged();
    void confirmRemoveChanged();
    void feedbackChanged();
    void optionsChanged();
    void vocabularyOptionsChanged();
    void selectedCatChanged();

private:
    QPointer<DeskSettingsModel> model;
    QHash<QUuid, QObject*> lookBindings;
    DeskCatListModel cats_;
    DeskBondFace* bond_;
};
