#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The memo being edited. The memo editor is not built yet: nothing is ever pending.
class DeskMemoDraft : public QObject {
    Q_OBJECT
public:
    explicit DeskMemoDraft(QObject* parent = nullptr) : QObject(parent) {}

    // Writes the memo at once; true when nothing was pending or the save succeeded.
    bool flush() { return true; }
    // The message of the last failed save.
    std::optional<QString> saveError() const { return std::nullopt; }
};
