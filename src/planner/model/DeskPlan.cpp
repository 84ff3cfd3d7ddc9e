#include "planner/model/DeskPlan.h"

#include <QFileInfo>

#include <unistd.h>

DeskPlan::DeskPlan(QObject* parent) : DeskPlan(defaultFile(), parent) {}

DeskPlan::DeskPlan(const std::optional<QString>& file, QObject* parent)
    : QObject(parent), file_(file.value_or(QString()))
{
    const DeskPlanFiles::Opened opened = DeskPlanFiles::open(file_);
    fileLock = opened.lock;
    if (fileLock < 0) {
        readFailed_ = true;
        error_ = lockMessage;
        return;
    }
    const DeskPlanFiles::ReadResult& read = opened.read;
    if (read.missing)
        return;
    if (read.bytes) {
        if (std::optional<DeskPlanState> decoded = DeskPlanState::decode(*read.bytes)) {
            state_ = std::move(*decoded);
            return;
        }
    }
    readFailed_ = true;
    error_ = readMessage;
}

DeskPlan::~DeskPlan()
{
    delete memos_; // releases its lock before ours
    if (fileLock >= 0)
        ::close(fileLock);
}

bool DeskPlan::persist(const DeskPlanState& next)
{
    if (readFailed_)
        return false;
    if (!DeskPlanFiles::holdsLock(fileLock, file_)) {
        // The lock file was deleted or replaced: another instance may hold the new one.
        readFailed_ = true;
        setError(lockMessage);
        return false;
    }
    const std::optional<QByteArray> bytes = next.encoded();
    if (!bytes || !DeskPlanFiles::writeAtomically(file_, *bytes, writeBytes)) {
        setError(saveMessage);
        return false;
    }
    state_ = next;
    emit stateChanged();
    setError(std::nullopt);
    if (onStateChange)
        onStateChange();
    return true;
}

std::optional<DeskCountdown> DeskPlan::nextTimer() const
{
    const DeskCountdown* first = nullptr;
    for (const DeskCountdown& countdown : state_.countdowns) {
        if (!countdown.acknowledged && (!first || countdown.deadline < first->deadline))
            first = &countdown;
    }
    return first ? std::optional(*first) : std::nullopt;
}

DeskMemos& DeskPlan::memos()
{
    if (!memos_) {
        const QString file =
            file_.isEmpty() ? QString() : QFileInfo(file_).absolutePath() + QStringLiteral("/Memos.json");
        memos_ = new DeskMemos(file);
    }
    return *memos_;
}

void DeskPlan::setError(const std::optional<QString>& message)
{
    if (error_ == message)
        return;
    error_ = message;
    emit errorChanged();
}
