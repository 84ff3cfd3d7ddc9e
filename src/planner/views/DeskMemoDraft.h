// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskMemo.h"
#include "planner/model/DeskMemoBody.h"
#include "planner/model/DeskMemoMark.h"
#include "planner/model/DeskPlanTimer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class DeskMemos;

// The view a draft's body is edited in (DeskMemoTextView): the draft reads its body and marks and hands
// it the formatting bar's commands.
class DeskMemoEditing {
public:
    // The document's text and marks.
    virtual DeskMemoBody body() const = 0;
    // The marks over the whole selection, or those typing would apply.
    virtual DeskMemoMarks activeMarks() const = 0;
    virtual void focus() = 0;
    // All or nothing over the selection; without a selection, for the next typed text.
    virtual void toggle(DeskMemoMark mark) = 0;
    // An input-method composition is open; committing it leaves its text in the document.
    virtual bool hasMarkedText() const = 0;
    virtual void unmarkText() = 0;

protected:
    ~DeskMemoEditing() = default;
};

// The memo being edited: its title and body, what was last loaded or saved, and the autosave 0.55 s after
// the first unsaved change. One per process; the memo page and its editor drive it, the control window
// and the quit handler flush it.
class DeskMemoDraft : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The planner owns the memo draft.")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString bodyText READ bodyText NOTIFY bodyChanged)
    Q_PROPERTY(QString memoID READ memoID NOTIFY memoChanged)
    Q_PROPERTY(QString document READ documentText NOTIFY documentChanged)
    Q_PROPERTY(QStringList marks READ markNames NOTIFY marksChanged)
    Q_PROPERTY(QString saveError READ saveErrorText NOTIFY saveErrorChanged)
    // The formatting bar's marks: {"raw", "title"} each.
    Q_PROPERTY(QVariantList markChoices READ markChoices CONSTANT)
public:
    static constexpr double autosaveDelay = 0.55;

    // With the autosave's timer (none: a QTimer).
    explicit DeskMemoDraft(QObject* parent = nullptr, std::unique_ptr<DeskPlanTimer> timer = {});
    ~DeskMemoDraft() override;

    const QString& title() const { return title_; }
    // A different title asks for the autosave.
    void setTitle(const QString& title);
    const DeskMemoBody& body() const { return body_; }
    const std::optional<DeskMemo>& memo() const { return memo_; }
    const QUuid& document() const { return document_; }
    DeskMemoMarks marks() const { return marks_; }
    const std::optional<QString>& saveError() const { return saveError_; }
    // The registered view, while it lives.
    DeskMemoEditing* editor() const { return editorObject ? editing : nullptr; }
    bool savePending() const { return pending; }

    // Binds the store once and opens its most recently saved memo.
    void attach(DeskMemos* store);
    // Saves the open memo, then opens `memo` (none: a new blank one); false when the save failed and
    // nothing was switched.
    bool open(const std::optional<DeskMemo>& memo);
    // Saves now; true when nothing is left unsaved.
    Q_INVOKABLE bool flush();
    // Removes the open memo, if it has that id, and opens the next one.
    void remove(const QUuid& id);
    Q_INVOKABLE void deleteOpenMemo();
    // The text view registers itself (`view` is its object) and reports its changes.
    void setEditor(QObject* view, DeskMemoEditing& editing);
    void readChanges(const QObject* view);
    Q_INVOKABLE void focusBody();
    void toggle(DeskMemoMark mark);
    Q_INVOKABLE void toggle(const QString& rawMark);
    Q_INVOKABLE void refreshMarks();
    // Whether a save would write anything.
    bool hasPendingChanges() const;
    // The RTF for the store: the stored one while only the title changed, none for an empty body; false
    // when the body cannot be encoded.
    bool encodedBody(std::optional<QByteArray>& rtf) const;

    static inline const QString encodeMessage = QStringLiteral("无法保存富文本格式。当前编辑内容已保留。");
    static inline const QString saveMessage = QStringLiteral("无法保存当前备忘录。");

    QString bodyText() const { return body_.text(); }
    QString memoID() const { return memo_ ? memo_->id.toString(QUuid::WithoutBraces) : QString(); }
    QString documentText() const { return document_.toString(QUuid::WithoutBraces); }
    QStringList markNames() const { return rawValues(marks_); }
    QString saveErrorText() const { return saveError_.value_or(QString()); }
    static QVariantList markChoices();

signals:
    void titleChanged();
    void bodyChanged();
    void memoChanged();
    void documentChanged();
    void marksChanged();
    void saveErrorChanged();

private:
    void load(const std::optional<DeskMemo>& memo);
    void queueSave();
    void cancelSave();
    void autosave();
    void setSaveError(const std::optional<QString>& message);

    QString title_;
    DeskMemoBody body_;
    std::optional<DeskMemo> memo_;
    QUuid document_ = QUuid::createUuid();
    DeskMemoMarks marks_;
    std::optional<QString> saveError_;
    QPointer<QObject> editorObject;
    DeskMemoEditing* editing = nullptr;
    QPointer<DeskMemos> store;
    DeskMemoBody savedBody;
    std::unique_ptr<DeskPlanTimer> timer;
    bool pending = false;
};
