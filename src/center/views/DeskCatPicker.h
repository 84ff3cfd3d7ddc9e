// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class DeskCenterState;
Q_MOC_INCLUDE("center/views/DeskCenterState.h")

// The "当前猫咪" picker's rows over the control center's published cats: one entry per cat, the shown
// selection, and the choice handed to the settings model. It never writes the selection itself.
class DeskCatPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DeskCenterState* center READ center WRITE setCenter NOTIFY centerChanged)
    // {text, value} per cat in list order: its shown name and its id.
    Q_PROPERTY(QVariantList cats READ cats NOTIFY changed)
    Q_PROPERTY(QString selected READ selected NOTIFY changed)
public:
    explicit DeskCatPicker(QObject* parent = nullptr);
    ~DeskCatPicker() override;

    DeskCenterState* center() const { return center_; }
    void setCenter(DeskCenterState* center);
    QVariantList cats() const;
    QString selected() const;

    // The choice, handed to the settings model; the shown selection waits for its answer.
    Q_INVOKABLE void selectCat(const QString& id);

signals:
    void centerChanged();
    void changed();

private:
    QPointer<DeskCenterState> center_;
};
