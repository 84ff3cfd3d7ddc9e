// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskMemoDraft.h"

#include "planner/model/DeskMemoRtf.h"
#include "planner/model/DeskMemos.h"

#include <QVariantMap>

// Keeps one memo's edits apart from the stored copy and writes them through the store, after a
// delay or at once through flush(). The title arrives by setTitle() and the body by readChanges();
// both lead to queueSave(), which arms the timer only while the draft differs from memo_ and
// savedBody. Switching and removing end in load(), which replaces that state and forgets the
// registered view, so a view has to register again before its changes count. Nothing can be saved
// until attach() has bound a store.
DeskMemoDraft::DeskMemoDraft(QObject* parent, std::unique_ptr<DeskPlanTimer> timer)
    : QObject(parent), timer(timer ? std::move(timer) : std::make_unique<DeskPlanQtTimer>())
{
}

DeskMemoDraft::~DeskMemoDraft() = default;

void DeskMemoDraft::setTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    emit titleChanged();
    queueSave();
}

bool DeskMemoDraft::hasPendingChanges() const
{
    const QString storedTitle = memo_ ? memo_->title : QString();
    if (title_ == storedTitle && body_ == savedBody)
        return false;
    if (memo_)
        return true;
    // A new memo counts only once its title or body holds more than white space, so a blank draft
    // is not stored.
    return !title_.trimmed().isEmpty() || !body_.text().trimmed().isEmpty();
}

void DeskMemoDraft::load(const std::optional<DeskMemo>& memo)
{
    // Comes first so that a timer armed for the previous memo cannot fire for the new one.
    cancelSave();
    memo_ = memo;
    std::optional<DeskMemoBody> read;
    if (memo && memo->richText)
        read = DeskMemoRtf::read(*memo->richText);
    // Without rich text, or when it cannot be read, the memo's plain text is used without marks.
    body_ = read ? *read : DeskMemoBody(memo ? memo->text : QString());
    savedBody = body_;
    emit memoChanged();
    emit bodyChanged();
    // memo_ and savedBody are already the new ones, so the queueSave() inside setTitle() finds no
    // difference and arms nothing.
    setTitle(memo ? memo->title : QString());
    setSaveError(std::nullopt);
    if (marks_) {
        marks_ = {};
        emit marksChanged();
    }
    // Dropped before documentChanged, so late reports from the old view fail the check in
    // readChanges() and cannot overwrite the new body.
    editorObject = nullptr;
    editing = nullptr;
    document_ = QUuid::createUuid();
    emit documentChanged();
}

void DeskMemoDraft::attach(DeskMemos* memos)
{
    if (store || !memos)
        return;
    store = memos;
    load(memos->entries().isEmpty() ? std::nullopt : std::optional(memos->entries().first()));
}

bool DeskMemoDraft::open(const std::optional<DeskMemo>& memo)
{
    if (memo && memo_ && memo_->id == memo->id)
        return true;
    if (!flush())
        return false;
    load(memo);
    return true;
}

void DeskMemoDraft::queueSave()
{
    if (store && hasPendingChanges()) {
        // The delay runs from the first unsaved change.
        if (pending)
            return;
        pending = true;
        timer->arm(autosaveDelay, 0, [this] { autosave(); });
        return;
    }
    // Reached when an edit was taken back to the stored state: the armed save is dropped together
    // with an old error.
    cancelSave();
    setSaveError(std::nullopt);
}

void DeskMemoDraft::autosave()
{
    // Cleared first, because queueSave() returns early while pending is set and would not arm
    // another round.
    pending = false;
    // An open input-method composition waits another round.
    if (const DeskMemoEditing* view = editor(); view && view->hasMarkedText())
        queueSave();
    else
        flush();
}

void DeskMemoDraft::cancelSave()
{
    if (!pending)
        return;
    pending = false;
    timer->disarm();
}

bool DeskMemoDraft::flush()
{
    // The open composition is committed and read in first, so its text is part of this save.
    // Reading may queue an autosave, which the cancelSave() below takes back.
    if (DeskMemoEditing* view = editor(); view && view->hasMarkedText()) {
        view->unmarkText();
        readChanges(editorObject);
    }
    cancelSave();
    if (!hasPendingChanges()) {
        setSaveError(std::nullopt);
        return true;
    }
    if (!store)
        return false;
    std::optional<QByteArray> rtf;
    if (!encodedBody(rtf)) {
        setSaveError(encodeMessage);
        return false;
    }
    const std::optional<DeskMemo> saved =
        store->save(memo_ ? std::optional(memo_->id) : std::nullopt, title_, body_.text(), rtf);
    if (!saved) {
        setSaveError(store->error().value_or(saveMessage));
        return false;
    }
    // Moves only after a successful save; a failed one leaves the draft pending, so the next
    // flush() tries again.
    savedBody = body_;
    memo_ = saved;
    emit memoChanged();
    setSaveError(std::nullopt);
    return true;
}

bool DeskMemoDraft::encodedBody(std::optional<QByteArray>& rtf) const
{
    // Reusing the stored bytes also preserves rich text that load() could not read, as long as the
    // body is unedited.
    if (body_ == savedBody) {
        rtf = memo_ ? memo_->richText : std::nullopt;
        return true;
    }
    if (body_.isEmpty()) {
        rtf.reset();
        return true;
    }
    rtf = DeskMemoRtf::write(body_);
    return rtf.has_value();
}

void DeskMemoDraft::remove(const QUuid& id)
{
    if (!store || !memo_ || memo_->id != id)
        return;
    if (!store->remove(id))
        return;
    // Unsaved edits go with the removed memo, as load() replaces them without a flush; after the
    // last memo a blank draft opens.
    load(store->entries().isEmpty() ? std::nullopt : std::optional(store->entries().first()));
}

void DeskMemoDraft::deleteOpenMemo()
{
    if (memo_)
        remove(memo_->id);
}

void DeskMemoDraft::setEditor(QObject* view, DeskMemoEditing& viewEditing)
{
    editorObject = view;
    editing = &viewEditing;
}

void DeskMemoDraft::readChanges(const QObject* view)
{
    if (!view || view != editorObject)
        return;
    DeskMemoBody current = editing->body();
    if (current != body_) {
        body_ = std::move(current);
        emit bodyChanged();
        queueSave();
    }
    refreshMarks();
}

void DeskMemoDraft::refreshMarks()
{
    const DeskMemoEditing* view = editor();
    const DeskMemoMarks next = view ? view->activeMarks() : DeskMemoMarks();
    if (next == marks_)
        return;
    marks_ = next;
    emit marksChanged();
}

void DeskMemoDraft::toggle(DeskMemoMark mark)
{
    DeskMemoEditing* view = editor();
    if (!view)
        return;
    view->focus();
    view->toggle(mark);
    refreshMarks();
}

void DeskMemoDraft::toggle(const QString& rawMark)
{
    if (const std::optional<DeskMemoMark> mark = memoMarkFromRaw(rawMark))
        toggle(*mark);
}

void DeskMemoDraft::focusBody()
{
    if (DeskMemoEditing* view = editor())
        view->focus();
}

void DeskMemoDraft::setSaveError(const std::optional<QString>& message)
{
    if (message == saveError_)
        return;
    saveError_ = message;
    emit saveErrorChanged();
}

QVariantList DeskMemoDraft::markChoices()
{
    QVariantList choices;
    for (DeskMemoMark mark : allMemoMarks())
        choices.append(QVariantMap{{"raw", rawValue(mark)}, {"title", ::title(mark)}});
    return choices;
}
