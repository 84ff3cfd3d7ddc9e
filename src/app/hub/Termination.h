#pragma once

#include "platform/Alerts.h"

#include <QObject>

#include <optional>

class MewlinController;

// Quitting. Every way out ends in `terminate`: it asks when the user can answer, then quits the
// application, whose end runs `applicationWillTerminate` once.
class Termination : public QObject {
    Q_OBJECT
public:
    enum class TerminateReply { terminateNow, terminateCancel };

    explicit Termination(MewlinController& hub);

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
    MewlinController& hub;
    Alerts* questions = nullptr;
    bool asking = false;
    bool quitting = false;
    bool done = false;
};
