// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/model/PetMenuVocabulary.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class DeskCenterState;
class DeskPlan;
class DeskWorkSession;

// The focus page while it is shown: its state, clock and controls over the focus session, the plan store
// and the choices the control center keeps (length, linked to-do, typed thought). Every action on the
// session goes out as a work command; the clock reads the plan store's clock at each `refresh`.
class DeskFocusPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DeskCenterState* center READ center WRITE setCenter NOTIFY centerChanged)
    // "ready", "running", "paused" or "finished".
    Q_PROPERTY(QString state READ state NOTIFY sessionChanged)
    Q_PROPERTY(QString status READ status NOTIFY sessionChanged)
    Q_PROPERTY(QString sessionTitle READ sessionTitle NOTIFY sessionChanged)
    // "mm:ss" and the elapsed share at the last refresh.
    Q_PROPERTY(QString time READ time NOTIFY clockChanged)
    Q_PROPERTY(double progress READ progress NOTIFY clockChanged)
    // {text, value} per entry of the to-do picker, "自由专注" (value "") first.
    Q_PROPERTY(QVariantList tasks READ tasks NOTIFY planChanged)
    // {text, value} per length.
    Q_PROPERTY(QVariantList lengths READ lengths CONSTANT)
    Q_PROPERTY(bool interrupt READ interrupt NOTIFY planChanged)
    Q_PROPERTY(int parkedCount READ parkedCount NOTIFY planChanged)
    Q_PROPERTY(bool canPark READ canPark NOTIFY draftChanged)
public:
    explicit DeskFocusPage(QObject* parent = nullptr);

    DeskCenterState* center() const { return center_; }
    void setCenter(DeskCenterState* center);

    QString state() const;
    QString status() const;
    QString sessionTitle() const;
    QString time() const;
    double progress() const;
    QVariantList tasks() const;
    static QVariantList lengths();
    bool interrupt() const;
    int parkedCount() const;
    bool canPark() const;

    // The seconds shown: rounded up, as "%02d:%02d".
    static QString clockText(double seconds);

    // Reads the clock again.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void start();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void takeBreak();
    Q_INVOKABLE void extend();
    Q_INVOKABLE void end();
    Q_INVOKABLE void setInterrupt(bool on);
    // Sends the typed text as it stands; it is cleared only when the command was carried out.
    Q_INVOKABLE bool parkThought();
    Q_INVOKABLE void showThoughts();
    // The thought request: true when the field should take the keyboard focus; the request is consumed.
    Q_INVOKABLE bool takeThoughtRequest();

signals:
    void centerChanged();
    void sessionChanged();
    void clockChanged();
    void planChanged();
    void draftChanged();

private:
    DeskPlan* plan() const;
    DeskWorkSession* session() const;
    QDateTime now() const;
    void send(const PetMenuCommand& command) const;
    void watch();

    QPointer<DeskCenterState> center_;
    QPointer<DeskPlan> watchedPlan;
    QPointer<DeskWorkSession> watchedSession;
    QDateTime at;
};
