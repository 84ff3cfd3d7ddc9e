// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QColorDialog;

// The colour panel behind a colour well: a colour dialog without opacity. A chosen colour is reported
// as its sRGB components (0…1); a colour that does not convert to sRGB reports nothing.
class DeskColorPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    ~DeskColorPicker() override;

    // Opens the panel on `initial` titled `title`; an open panel is raised and set to `initial`.
    Q_INVOKABLE void open(const QColor& initial, const QString& title);
    Q_INVOKABLE void close();

signals:
    void picked(double red, double green, double blue);

private:
    QPointer<QColorDialog> dialog;
};
