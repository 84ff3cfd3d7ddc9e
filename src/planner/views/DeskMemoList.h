// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/views/DeskMemoDraft.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class DeskMemos;

// What the memo page reads of the memo store and the draft: the rows, the open memo, the error to show,
// and the operations its buttons call.
class DeskMemoList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    Q_PROPERTY(DeskMemoDraft* draft READ draft WRITE setDraft NOTIFY draftChanged)
    // {"id", "title", "preview", "hasPreview"} each, most recently saved first.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    // The open stored memo's id; empty while a new memo is written.
    Q_PROPERTY(QString openID READ openID NOTIFY changed)
    // The draft's save error, else the store's.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool pendingChanges READ pendingChanges NOTIFY changed)
    Q_PROPERTY(bool bodyEmpty READ bodyEmpty NOTIFY changed)
public:
    using QObject::QObject;

    QObject* storeObject() const;
    void setStoreObject(QObject* store);
    DeskMemoDraft* draft() const { return draft_; }
    void setDraft(DeskMemoDraft* draft);

    QVariantList rows() const;
    int count() const;
    QString openID() const;
    QString error() const;
    bool pendingChanges() const { return draft_ && draft_->hasPendingChanges(); }
    bool bodyEmpty() const { return !draft_ || draft_->body().text().isEmpty(); }

    // The page came on screen: binds the draft to the store the first time.
    Q_INVOKABLE void attach();
    // Saves the open memo, then opens a blank one; false when the save failed.
    Q_INVOKABLE bool openNew();
    // Saves the open memo, then opens the stored one with `id`; false when the save failed.
    Q_INVOKABLE bool openMemo(const QString& id);
    Q_INVOKABLE void remove(const QString& id);

signals:
    void storeChanged();
    void draftChanged();
    void rowsChanged();
    void changed();

private:
    QPointer<DeskMemos> store_;
    QPointer<DeskMemoDraft> draft_;
};
