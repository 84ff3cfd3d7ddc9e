// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/maincat/MainCatCalls.h"
#include "app/maincat/MainCatCommands.h"
#include "app/maincat/MainCatDesk.h"
#include "app/maincat/MainCatInput.h"
#include "app/maincat/MainCatSwitches.h"
#include "pet/cat/CatDrag.h"
#include "pet/cat/CatHolds.h"
#include "pet/cat/CatNap.h"
#include "pet/cat/MainCatState.h"
#include "pet/panel/PetInputView.h"
#include "platform/Geometry.h"
#include "settings/model/DeskIdleSleep.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class DeskCat;
class PetPage;

// What only the main cat does, on its DeskCat (the hub's primaryCat()) and its MainCatState (what it is
// doing, which the areas hold): walk progress its page reports, its naps, walks and named actions. Its parts:
// the input view's callbacks (`MainCatInput`), the menus' commands and the company role every cat answers
// (`MainCatCommands`, handed out by its DeskCat), its stored switches (`switches()`), what calls it away
// (`calls()`); its nap and drag are the per-cat parts every cat has.
class MainCat : public QObject {
    Q_OBJECT
public:
    // Areas the page reports: ellipses [centre x, centre y, radius x, radius y] in panel points, y up.
    using Areas = QList<QList<double>>;

    // What the main cat uses of the desktop; the hub hands it in.
    using Desk = MainCatDesk;

    MainCat(Desk desk, QObject* parent);

    // Tells a restarted page the nap it is in.
    void resendNap();

    // The parts.
    MainCatSwitches& switches() const { return *stored; }
    MainCatCalls& calls() { return calling; }
    const CatDrag& drag() const { return hold; }

    // The keyboard skin's area the page reports while one is out.
    const std::optional<Rect>& keyboardArea() const { return keyboard; }
    // Press, drag and release.
    bool isInteracting() const { return hold.isHeld(); }

    // Naps and the walk switch, answered by its commands (the status menu's items).
    void setSleeping(bool sleeping, bool automatic) { commands.setSleeping(sleeping, automatic); }
    void toggleSleep() { commands.toggleSleep(); }
    void toggleWalk() { commands.toggleWalk(); }

    // Walks and named actions.
    void stopWalk(bool preservingDrag);
    // A named action: "walk", "run", "sprint", or a performance ("profession" only when worn); answers the
    // token of the performance it runs, if any.
    std::optional<int> playAction(const QString& name);
    void stopPerformance();
    void setWearingProfession(bool wearing, const QUuid& cat);
    void refreshWardrobes();

signals:
    // What the menus and the settings show of the cat changed.
    void menuStateChanged();
    void settingsOptionsChanged();
    // The user asked for the context menu of `cat` at `point`, or the desk prop's focus mat was clicked.
    void contextMenuRequested(Point point, const QUuid& cat);
    void focusCenterRequested();
    // The desk prop's water buttons answered the waiting invitation.
    void waterAnswered(bool drank);

private:
    // Those of `asked` that hold the cat now, beyond what its state answers itself.
    CatHolds holds(CatHolds asked) const;
    bool pointerNearToy(Point mouse) const;
    void installPageHandlers(PetPage& page);
    void startAction(const QString& name);
    void handleFrame(const QJsonObject& body, bool hatsAppeared);
    void handleFinished(const QJsonObject& body);
    void performanceFinished(const QJsonObject& body);
    void napStarted(const QJsonObject& body);
    void resumeManualAction();
    void idleSleepChosen(DeskIdleSleep delay);
    // What the main cat's areas tell it.
    void connectAreas();
    double now() const;

    Desk desk;
    DeskCat& cat;
    MainCatState& state;
    std::optional<Rect> keyboard;

    CatDrag hold;

    std::unique_ptr<MainCatSwitches> stored;
    MainCatInput input;
    MainCatCalls calling;
    MainCatCommands commands;
};
