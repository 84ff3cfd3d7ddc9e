#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The memo being edited. The memo editor is not built yet: nothing is pending unless a test rig makes
// saves fail.
class DeskMemoDraft : public QObject {
    Q_OBJECT
public:
    explicit DeskMemoDraft(QObject* parent = nullptr) : QObject(parent) {}

    // Writes the memo at once; true when nothing was pending or the save succeeded.
    bool flush() { return !failing; }
    // The message of the last failed save.
    std::optional<QString> saveError() const { return failing ? failure : std::nullopt; }

    // Makes saves fail, leaving `message`, or succeed again; for test rigs.
    void setSaveFailure(bool fail, const std::optional<QString>& message = std::nullopt)
    {
        failing = fail;
        failure = message;
    }

private:
    bool failing = false;
    std::optional<QString> failure;
};
