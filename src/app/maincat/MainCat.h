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
#include "pet/cat/CatWalker.h"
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

// What only the main cat does, on its DeskCat (the hub's primaryCat()): walk progress its page reports,
// its naps, walks and named actions. Its parts: the input view's callbacks (`MainCatInput`), the menus'
// commands and the company role every cat answers (`MainCatCommands`, handed out by its DeskCat), its
// stored switches (`switches()`), what calls it away (`calls()`); its nap and drag are the per-cat parts
// every cat has.
class MainCat : public QObject, public CatWalker {
    Q_OBJECT
public:
    using SleepStage = CatNap::Stage;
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
    const CatNap& nap() const { return sleepState; }
    const CatDrag& drag() const { return hold; }

    // The keyboard skin's area the page reports while one is out.
    const std::optional<Rect>& keyboardArea() const { return keyboard; }
    // Press, drag and release.
    bool isInteracting() const { return hold.isHeld(); }
    double lastInteractionAt() const { return lastInteraction; }
    void noteInteraction(double at) override { lastInteraction = at; }

    bool isFree(CatHolds asked) const override { return !holds(asked); }

    // Naps.
    bool isAwake() const override { return sleepState.isAwake(); }
    void wake() override { setSleeping(false, false); }
    void setSleeping(bool sleeping, bool automatic);
    void toggleSleep();

    // The pointer at `mouse` is near the toy of the shown cat.
    bool pointerNearToy(Point mouse) const override;

    // Walks and named actions.
    void stopWalk(bool preservingDrag) override;
    void toggleWalk();
    // A named action: "walk", "run", "sprint", or a performance ("profession" only when worn); answers the
    // token of the performance it runs, if any.
    std::optional<int> playAction(const QString& name) override;
    void stopPerformance();
    void setWearingProfession(bool wearing, const QUuid& cat);
    void refreshWardrobes();
    const std::optional<Patrol>& patrol() const override { return walk; }
    int takeGeneration() override { return ++tokens; }
    void startPatrol(const Patrol& patrol) override { walk = patrol; }
    std::optional<int> performanceToken() const { return performance; }
    const std::optional<QString>& nextManualAction() const { return queuedAction; }
    int generation() const { return tokens; }
    double nextWalk() const override { return walkAt; }
    void scheduleWalk(bool first) override;
    // Starts a walk record with the next token, for walks others start; answers the token.
    int beginWalk(const QString& action, Point start, const Rect& screen) override;
    // Its stored switches, as the areas that send it somewhere ask them.
    bool isAutomatic() const override { return stored->isAutomatic(); }
    int idleSleepDelay() const override { return rawValue(stored->idleSleep()); }

signals:
    // What the menus and the settings show of the cat changed.
    void menuStateChanged();
    void settingsOptionsChanged();
    // The user asked for the context menu of `cat` at `point`, or the desk prop's focus mat was clicked.
    void contextMenuRequested(Point point, const QUuid& cat);
    void focusCenterRequested();

private:
    // Those of `asked` that hold the cat now.
    CatHolds holds(CatHolds asked) const;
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
    std::optional<Rect> keyboard;

    CatDrag hold;
    double lastInteraction = 0;

    CatNap sleepState;
    std::optional<Patrol> walk;
    std::optional<int> performance;
    std::optional<QString> queuedAction;
    int tokens = 0; // the last run or performance token
    double walkAt = INFINITY;

    std::unique_ptr<MainCatSwitches> stored;
    MainCatInput input;
    MainCatCalls calling;
    MainCatCommands commands;
};
