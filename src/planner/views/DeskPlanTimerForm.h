// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class DeskPlanPageDesk;

// The planner page's countdown section: the countdowns as listed ({"id", "title", "deadline" (ms since
// 1970)} each), the form that starts one and the numbers of its duration controls.
class DeskPlanTimerForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The planner page owns its countdown section.")
    Q_PROPERTY(QVariantList countdowns READ countdowns NOTIFY changed)
    Q_PROPERTY(QString timerError READ timerError WRITE setTimerError NOTIFY timerErrorChanged)
public:
    DeskPlanTimerForm(DeskPlanPageDesk& page, QObject* parent);

    QVariantList countdowns() const;
    const QString& timerError() const { return timerError_; }
    void setTimerError(const QString& message);
    // Validates the form and starts a countdown.
    Q_INVOKABLE void addTimer();
    // A row's button: a running countdown asks first, a finished one goes at once.
    Q_INVOKABLE void stopTimer(const QString& id);
    // Now on the plan's clock, in ms since 1970, for the rows' once-a-second tick.
    Q_INVOKABLE double nowMs() const;
    // A row at `nowMs`: {"running", "text", "accessible"}.
    Q_INVOKABLE static QVariantMap countdownTime(double deadlineMs, double nowMs);
    // The planner's number parser for QML: a whole number, or undefined.
    Q_INVOKABLE static QVariant number(const QString& text);
    Q_INVOKABLE static QString timeLabel(qint64 seconds);
    // The index of the choice equal to the text's number; -1 for none.
    Q_INVOKABLE static int choiceIndex(const QString& text, const QVariantList& choices);

signals:
    // The plan changed the countdowns.
    void changed();
    void timerErrorChanged();

private:
    DeskPlanPageDesk& page;
    QString timerError_;
};
