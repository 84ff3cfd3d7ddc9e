#pragma once

#include "planner/model/DeskMemos.h"
#include "planner/model/DeskPlanFiles.h"
#include "planner/model/DeskPlanState.h"

#include <QObject>

#include <functional>
#include <optional>

// The plan store: holds the lock of "Plan.json" for its life, publishes the plan and writes every change
// whole and atomically before publishing it. A store that could not lock or read its file refuses every
// write and never touches the file.
class DeskPlan : public QObject {
    Q_OBJECT
public:
    // On the default file.
    explicit DeskPlan(QObject* parent = nullptr);
    // Takes the lock and loads the file; none (no data folder) counts as a lock that could not be taken.
    explicit DeskPlan(const std::optional<QString>& file, QObject* parent = nullptr);
    ~DeskPlan() override;

    // "OrvoDesktop/Plan.json" in the data folder; none when there is no data folder.
    static std::optional<QString> defaultFile()
    {
        return DeskPlanFiles::dataFile(QStringLiteral("Plan.json"));
    }
    // The exclusive lock of a data file ("<file>.lock"): the open descriptor, or -1.
    static int lock(const QString& file) { return DeskPlanFiles::lock(file); }

    const DeskPlanState& state() const { return state_; }
    const std::optional<QString>& error() const { return error_; }
    const QString& file() const { return file_; }
    bool readFailed() const { return readFailed_; }

    // Writes a whole state and publishes it; false when refused or when the write failed.
    bool persist(const DeskPlanState& next);

    // The unacknowledged countdown ending first (the first stored among equal deadlines).
    std::optional<DeskCountdown> nextTimer() const;

    // The memo store of "Memos.json" beside the plan file, made on first use.
    DeskMemos& memos();

    // Flips do-not-disturb. The plan's operations are not built yet: this changes nothing.
    void toggleQuiet() {}

    // Called after every successful write, once the new state and the cleared error are published.
    std::function<void()> onStateChange;
    std::function<void()> onQuietChange;
    std::function<void()> onItemAdded;
    // Whether to-do and countdown notices, and water invitations, may be presented now.
    std::function<bool()> canPresent = [] { return true; };
    std::function<bool()> canPresentWater = [] { return true; };

    // How the bytes reach the disk; tests make it fail.
    void setWriteBytes(DeskPlanFiles::WriteBytes write) { writeBytes = std::move(write); }

    static inline const QString lockMessage =
        QStringLiteral("无法独占本地计划，请关闭另一份 Mewlin或检查文件权限。");
    static inline const QString readMessage = QStringLiteral("无法读取本地计划。原文件已保留。");
    static inline const QString saveMessage = QStringLiteral("无法保存本地计划，请检查磁盘空间和文件权限。");

signals:
    void stateChanged();
    void errorChanged();

private:
    void setError(const std::optional<QString>& message);

    DeskPlanState state_;
    std::optional<QString> error_;
    QString file_;
    int fileLock = -1;
    bool readFailed_ = false;
    DeskMemos* memos_ = nullptr;
    DeskPlanFiles::WriteBytes writeBytes = DeskPlanFiles::systemWrite;
};
