// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskMemoBody.h"
#include "planner/model/DeskMemoMark.h"
#include "planner/views/DeskMemoDraft.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QKeyEvent;
class QMimeData;
class QTextCharFormat;
class QTextDocument;

// Drives the rich-text area of a memo body (DeskMemoRichEditor.qml): fills its document with the draft's
// body, switches the four marks over the selection or for the next typed characters, handles Ctrl+B, I
// and U, and cleans whatever is pasted or dropped down to text and marks. One per opened memo, so undo
// never crosses memos. Every change goes to the draft.
class DeskMemoTextView : public QObject, public DeskMemoEditing {
    Q_OBJECT
    QML_ELEMENT
    // The text area: a TextEdit with a rich-text document.
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(DeskMemoDraft* draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(QStringList activeMarks READ activeMarkNames NOTIFY activeMarksChanged)
public:
    // The body's font size in pixels.
    static constexpr int fontPixelSize = 14;

    explicit DeskMemoTextView(QObject* parent = nullptr);
    ~DeskMemoTextView() override;

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);
    DeskMemoDraft* draft() const { return draft_; }
    void setDraft(DeskMemoDraft* draft);

    DeskMemoBody body() const override;
    DeskMemoMarks activeMarks() const override;
    QStringList activeMarkNames() const { return rawValues(activeMarks()); }
    // As one undo step over a selection.
    void toggle(DeskMemoMark mark) override;
    Q_INVOKABLE void toggle(const QString& rawMark);
    bool hasMarkedText() const override;
    void unmarkText() override;
    void focus() override;
    // Inserts what `mime` holds, reduced to text and marks, at `position` (replacing the selection when
    // none), as one undo step.
    void insertCleaned(const QMimeData* mime, std::optional<int> position = std::nullopt);

    static bool isApplied(DeskMemoMark mark, const QTextCharFormat& format);
    static DeskMemoMarks marksOf(const QTextCharFormat& format);
    static void apply(DeskMemoMark mark, bool on, QTextCharFormat& format);

signals:
    void targetChanged();
    void draftChanged();
    void activeMarksChanged();

private slots:
    void caretMoved();
    void selectionMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectTarget();
    void fill(const DeskMemoBody& body);
    void documentChanged(int position, int removed, int added);
    void documentEdited();
    int selectionStart() const;
    int selectionEnd() const;
    int cursorPosition() const;
    bool handleKey(QKeyEvent* event);
    bool typeWithMarks(QKeyEvent* event);

    QPointer<QQuickItem> target_;
    QPointer<DeskMemoDraft> draft_;
    QPointer<QTextDocument> document;
    bool ready = false;
    // Marks switched at the caret, and where the caret was; moving it elsewhere drops them.
    std::optional<DeskMemoMarks> typingMarks;
    int typingAt = -1;
    bool applyingTypingMarks = false;
};
