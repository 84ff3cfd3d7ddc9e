// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/maincat/MainCatAreas.h"
#include "platform/Alerts.h"
#include "society/DeskSociety.h"

#include <QObject>

#include <optional>

class CenterBindings;
class DeskMoments;
class CatRecordStore;
class PlannerHooks;
class Preferences;

// Quitting. Every way out ends in `terminate`: it asks when the user can answer, then quits the
// application, whose end runs `applicationWillTerminate` once.
class Termination : public QObject {
    Q_OBJECT
public:
    enum class TerminateReply { terminateNow, terminateCancel };

    // What quitting stops and writes; the hub hands it in.
    struct Desk {
        MainCatAreas main; // its page stops taking messages, its place is stored
        Preferences* defaults = nullptr;
        CatRecordStore* records = nullptr;
        DeskSociety society;                      // the cats seen, the companions closed
        PlannerHooks* planner = nullptr;          // the memo
        CenterBindings* centerBindings = nullptr; // the pending save of the cat records
        // Told of the desktop's start (nothing is written before); told that it quits.
        DeskMoments* moments = nullptr;
    };

    Termination(Desk desk, QObject* parent);

    // Answers the quit alert; without it the quit is cancelled and the memo kept.
    void setAlerts(Alerts* alerts) { questions = alerts; }
    Alerts* alerts() const { return questions; }
    TerminateReply applicationShouldTerminate();
    void applicationWillTerminate();
    void terminate(bool userCanAnswer);
    static AlertRequest unsavedMemoAlert(const std::optional<QString>& saveError);

    bool askingToTerminate() const { return asking; }
    bool terminating() const { return quitting; }
    // Everything has been stopped and written.
    bool terminated() const { return done; }

private:
    Desk desk;
    Alerts* questions = nullptr;
    bool asking = false;
    bool quitting = false;
    bool done = false;
    bool started = false;
};
