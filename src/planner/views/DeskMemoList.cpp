// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskMemoList.h"

#include "planner/model/DeskMemos.h"

// Presents the memo store and the draft as properties and calls a page can bind to, keeping no
// memo data itself. Each setter moves the signal connections from the old object to the new one,
// and changes in either object come back as rowsChanged or changed. Opening looks the memo up in
// the store and hands it to the draft, which does the saving and switching. attach() has no effect
// until both objects are set.
QObject* DeskMemoList::storeObject() const
{
    return store_;
}

void DeskMemoList::setStoreObject(QObject* object)
{
    // An object of another type casts to null and so detaches the current store.
    auto* store = qobject_cast<DeskMemos*>(object);
    if (store == store_)
        return;
    if (store_)
        disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store_) {
        connect(store_, &DeskMemos::entriesChanged, this, &DeskMemoList::rowsChanged);
        connect(store_, &DeskMemos::entriesChanged, this, &DeskMemoList::changed);
        connect(store_, &DeskMemos::errorChanged, this, &DeskMemoList::changed);
    }
    emit storeChanged();
    emit rowsChanged();
    emit changed();
}

void DeskMemoList::setDraft(DeskMemoDraft* draft)
{
    if (draft == draft_)
        return;
    if (draft_)
        disconnect(draft_, nullptr, this, nullptr);
    draft_ = draft;
    if (draft_) {
        for (const auto signal : {&DeskMemoDraft::titleChanged, &DeskMemoDraft::bodyChanged,
                                  &DeskMemoDraft::memoChanged, &DeskMemoDraft::saveErrorChanged})
            connect(draft_, signal, this, &DeskMemoList::changed);
    }
    emit draftChanged();
    emit changed();
}

QVariantList DeskMemoList::rows() const
{
    QVariantList out;
    if (!store_)
        return out;
    for (const DeskMemo& memo : store_->entries()) {
        const DeskMemo::Summary summary = memo.summary();
        out.append(QVariantMap{{QStringLiteral("id"), memo.id.toString(QUuid::WithoutBraces)},
                               {QStringLiteral("title"), summary.title},
                               {QStringLiteral("preview"), summary.preview.value_or(QString())},
                               {QStringLiteral("hasPreview"), summary.preview.has_value()}});
    }
    return out;
}

int DeskMemoList::count() const
{
    return store_ ? int(store_->entries().size()) : 0;
}

QString DeskMemoList::openID() const
{
    return draft_ && draft_->memo() ? draft_->memo()->id.toString(QUuid::WithoutBraces) : QString();
}

QString DeskMemoList::error() const
{
    if (draft_ && draft_->saveError())
        return *draft_->saveError();
    return store_ && store_->error() ? *store_->error() : QString();
}

void DeskMemoList::attach()
{
    if (draft_ && store_)
        draft_->attach(store_);
}

bool DeskMemoList::openNew()
{
    return draft_ && draft_->open(std::nullopt);
}

bool DeskMemoList::openMemo(const QString& id)
{
    if (!draft_ || !store_)
        return false;
    // Text that is no valid id parses to a null QUuid, which matches no entry with a real id.
    const QUuid wanted(id);
    // open() takes an optional, so the memo is copied before the save inside it can change the
    // entries, and returning at once ends the loop over them.
    for (const DeskMemo& memo : store_->entries())
        if (memo.id == wanted)
            return draft_->open(memo);
    return false;
}

void DeskMemoList::remove(const QString& id)
{
    // The draft ignores an id other than its open memo's; changed is emitted either way.
    if (draft_)
        draft_->remove(QUuid(id));
    emit changed();
}
