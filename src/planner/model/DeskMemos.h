// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskMemo.h"
#include "planner/model/DeskPlanFiles.h"

#include <QObject>

#include <optional>

// The memo store: holds the lock of "Memos.json" for its life, publishes the memos (most recently saved
// first) and writes the whole list atomically on every change. A store that could not lock or read its
// file refuses every write and never touches the file.
class DeskMemos : public QObject {
    Q_OBJECT
public:
    // Takes the lock and loads the file; an empty location counts as a lock that could not be taken.
    explicit DeskMemos(const QString& file, QObject* parent = nullptr);
    ~DeskMemos() override;

    const QList<DeskMemo>& entries() const { return entries_; }
    const std::optional<QString>& error() const { return error_; }
    const QString& file() const { return file_; }
    bool readFailed() const { return readFailed_; }

    // Inserts or replaces a memo and moves it to the front; the memo as saved, or none when nothing was
    // saved (an unknown `id`, a blank new memo, a refused or failed write).
    std::optional<DeskMemo> save(const std::optional<QUuid>& id, const QString& title, const QString& text,
                                 const std::optional<QByteArray>& richText);
    // True only when a memo was removed and the list written.
    bool remove(const QUuid& id);

    // How the bytes reach the disk; tests make it fail.
    void setWriteBytes(DeskPlanFiles::WriteBytes write) { writeBytes = std::move(write); }

    static inline const QString lockMessage =
        QStringLiteral("无法访问本地备忘录，请关闭其他 Mewlin 实例或检查文件权限。");
    static inline const QString readMessage = QStringLiteral("无法读取本地备忘录。原文件已保留。");
    static inline const QString saveMessage =
        QStringLiteral("无法保存本地备忘录，请检查磁盘空间和文件权限。");

signals:
    void entriesChanged();
    void errorChanged();

private:
    bool write(const QList<DeskMemo>& memos);
    void setError(const std::optional<QString>& message);

    QList<DeskMemo> entries_;
    std::optional<QString> error_;
    QString file_;
    int fileLock = -1;
    bool readFailed_ = false;
    DeskPlanFiles::WriteBytes writeBytes = DeskPlanFiles::systemWrite;
};
