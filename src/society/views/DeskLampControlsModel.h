// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "society/model/DeskLampSettings.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The lamp state the popover shows. The view never writes it: a change goes to `onChange` as a changed
// copy, and the value follows only when the owner calls setValue, so a refused change snaps back.
class DeskLampControlsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the lamp")
    Q_PROPERTY(bool on READ on NOTIFY valueChanged)
    Q_PROPERTY(double brightness READ brightness NOTIFY valueChanged)
    Q_PROPERTY(double temperature READ temperature NOTIFY valueChanged)
public:
    using QObject::QObject;

    const DeskLampSettings& value() const { return value_; }
    void setValue(const DeskLampSettings& value);
    bool on() const { return value_.on; }
    double brightness() const { return value_.brightness; }
    double temperature() const { return value_.temperature; }

    // The view's edits: each passes a copy of the value with one field changed to `onChange`.
    Q_INVOKABLE void setOn(bool on);
    Q_INVOKABLE void setBrightness(double brightness);
    Q_INVOKABLE void setTemperature(double temperature);
    // A slider's value text: the value cut to an integer, then the suffix ("85%", "2700 K").
    Q_INVOKABLE static QString valueText(double value, const QString& suffix);

    std::function<void(const DeskLampSettings&)> onChange = [](const DeskLampSettings&) {};

signals:
    void valueChanged();

private:
    DeskLampSettings value_;
};
