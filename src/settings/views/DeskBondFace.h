// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/views/DeskSettingsModel.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <utility>

// The bond page of the settings face (`DeskSettingsFace::bond`): the selected cat's bond as the page
// shows it and the page's requests, sent through the settings model's callbacks. With the model gone it
// reads empty and sends nothing.
class DeskBondFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings face")
    // The selected cat's bond (see bondPage); empty while no listed cat is selected.
    Q_PROPERTY(QVariantMap selectedBond READ selectedBond NOTIFY selectedBondChanged)
    Q_PROPERTY(QString bondFeedback READ bondFeedback NOTIFY bondFeedbackChanged)
public:
    explicit DeskBondFace(DeskSettingsModel* model, QObject* parent = nullptr);

    QVariantMap selectedBond() const;
    QString bondFeedback() const;

    Q_INVOKABLE void playFavorite(const QString& toy);
    Q_INVOKABLE void backupBond(const QString& cat);
    Q_INVOKABLE void importBond(const QString& cat);
    Q_INVOKABLE void clearBondFeedback();

    // The bond page of `bond` for `cat`: {title, touch, toy, toyRaw, nest, playAgain, hint, moments
    // [{key, text, date}], canBackUp}; favourites empty when there is none, moments without a text left
    // out.
    static QVariantMap bondPage(const DeskCatProfile& cat, const DeskBond& bond,
                                const QLocale& locale = QLocale());
    // The moments newest first, equal dates by key.
    static QList<std::pair<QString, QDateTime>> orderedMoments(const DeskBond& bond);
    // Year, abbreviated month and day, in the locale's order, in local time.
    static QString momentDate(const QDateTime& date, const QLocale& locale);

signals:
    void selectedBondChanged();
    void bondFeedbackChanged();

private:
    QPointer<DeskSettingsModel> model;
};
