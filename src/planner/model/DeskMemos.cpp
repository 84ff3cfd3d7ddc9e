// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskMemos.h"

#include <QSet>

#include <unistd.h>

DeskMemos::DeskMemos(const QString& file, QObject* parent) : QObject(parent), file_(file)
{
    const DeskPlanFiles::Opened opened = DeskPlanFiles::open(file_);
    fileLock = opened.lock;
    if (fileLock < 0) {
        readFailed_ = true;
        error_ = lockMessage;
        return;
    }
    const DeskPlanFiles::ReadResult& read = opened.read;
    // No file yet is an empty store that may be written, unlike a file that cannot be read.
    if (read.missing)
        return;
    if (read.bytes) {
        if (std::optional<QList<DeskMemo>> memos = DeskMemo::decode(*read.bytes)) {
            // Ids must be unique, since save() and remove() pick memos by id and would drop both
            // of a pair. Three memos with two distinct ids refuse the file.
            QSet<QUuid> ids;
            for (const DeskMemo& memo : *memos)
                ids.insert(memo.id);
            if (ids.size() == memos->size()) {
                entries_ = std::move(*memos);
                return;
            }
        }
    }
    readFailed_ = true;
    error_ = readMessage;
}

DeskMemos::~DeskMemos()
{
    // Closing the descriptor gives up the lock.
    if (fileLock >= 0)
        ::close(fileLock);
}

std::optional<DeskMemo> DeskMemos::save(const std::optional<QUuid>& id, const QString& title,
                                        const QString& text, const std::optional<QByteArray>& richText)
{
    // Only a new memo is refused for being blank; a known one may be emptied.
    if (id) {
        const bool known =
            std::any_of(entries_.begin(), entries_.end(), [&](const DeskMemo& m) { return m.id == *id; });
        if (!known)
            return std::nullopt;
    } else if (title.trimmed().isEmpty() && text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    const DeskMemo memo{id.value_or(QUuid::createUuid()), title, text, richText};
    // The saved memo goes first and the others keep their order: saving C in A, B, C gives C, A,
    // B.
    QList<DeskMemo> next{memo};
    for (const DeskMemo& other : std::as_const(entries_)) {
        if (other.id != memo.id)
            next.append(other);
    }
    return write(next) ? std::optional(memo) : std::nullopt;
}

bool DeskMemos::remove(const QUuid& id)
{
    QList<DeskMemo> next = entries_;
    if (next.removeIf([&](const DeskMemo& m) { return m.id == id; }) == 0)
        return false;
    return write(next);
}

// Both save() and remove() end here. The entries change only after the file has been written, so a
// failure leaves them as they were.
bool DeskMemos::write(const QList<DeskMemo>& memos)
{
    if (readFailed_)
        return false;
    if (!DeskPlanFiles::holdsLock(fileLock, file_)) {
        // The lock file was deleted or replaced: another instance may hold the new one.
        readFailed_ = true;
        // With readFailed_ set, later writes end at the first test, even if the lock file comes
        // back.
        setError(lockMessage);
        return false;
    }
    if (!DeskPlanFiles::writeAtomically(file_, DeskMemo::encode(memos), writeBytes)) {
        setError(saveMessage);
        return false;
    }
    entries_ = memos;
    emit entriesChanged();
    setError(std::nullopt);
    return true;
}

void DeskMemos::setError(const std::optional<QString>& message)
{
    if (error_ == message)
        return;
    error_ = message;
    emit errorChanged();
}
