// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskMemoTextView.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Pasted HTML above this size arrives as its plain text.
constexpr qsizetype maxPastedHtml = 2 * 1024 * 1024;

// Parses pasted HTML without loading anything it refers to: no image, style sheet or file is read and no
// request made.
class QuietDocument final : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Writes only the marks that are on. The others stay absent from the format, which isApplied()
// reads as off.
QTextCharFormat formatOf(DeskMemoMarks marks)
{
    QTextCharFormat format;
    for (DeskMemoMark mark : allMemoMarks()) {
        if (marks.testFlag(mark))
            DeskMemoTextView::apply(mark, true, format);
    }
    return format;
}

// Text and marks of a document; blocks, also those of tables and lists, become lines.
DeskMemoBody bodyOf(const QTextDocument& document, bool dropObjects)
{
    DeskMemoBody body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A line break takes its marks from the block that follows it, the same block whose format
        // insertBody() sets, so marks on breaks survive a round trip through fill() and body().
        if (block != document.begin())
            body.append(QChar(u'\n'), DeskMemoTextView::marksOf(block.charFormat()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const DeskMemoMarks marks = DeskMemoTextView::marksOf(fragment.charFormat());
            QString text = fragment.text();
            // Only foreign content is stripped; the view's own document is read as it stands.
            if (dropObjects) {
                // Images and other objects, and the frame markers of tables.
                text.remove(QChar::ObjectReplacementCharacter);
                text.remove(QChar(0xFDD0));
                text.remove(QChar(0xFDD1));
            }
            body.append(text, marks);
        }
    }
    return body;
}

// Inserts a body at the cursor: lines become blocks carrying their line break's marks.
void insertBody(QTextCursor& cursor, const DeskMemoBody& body)
{
    const QString& text = body.text();
    qsizetype at = 0;
    // Relies on the runs covering the text in order without gaps, as at advances by their lengths
    // alone.
    for (const DeskMemoBody::Run& run : body.runs()) {
        const QTextCharFormat format = formatOf(run.marks);
        const qsizetype end = at + run.length;
        while (at < end) {
            // A line break past the run belongs to a later run, so the piece is cut at end. One
            // run over "ab\ncd" inserts "ab", starts a block at 2 and goes on with "cd" from 3.
            qsizetype line = text.indexOf(u'\n', at);
            if (line < 0 || line >= end)
                line = end;
            if (line > at)
                cursor.insertText(text.mid(at, line - at), format);
            if (line < end) {
                cursor.insertBlock(cursor.blockFormat(), format);
                ++line;
            }
            at = line;
        }
    }
}

} // namespace

DeskMemoTextView::DeskMemoTextView(QObject* parent) : QObject(parent) {}

DeskMemoTextView::~DeskMemoTextView() = default;

void DeskMemoTextView::setTarget(QQuickItem* target)
{
    // Target and draft are fixed once connected, since the connections, the event filter and the
    // registration are made only once.
    if (target == target_ || ready)
        return;
    target_ = target;
    emit targetChanged();
    connectTarget();
}

void DeskMemoTextView::setDraft(DeskMemoDraft* draft)
{
    if (draft == draft_ || ready)
        return;
    draft_ = draft;
    emit draftChanged();
    connectTarget();
}

void DeskMemoTextView::connectTarget()
{
    // Both setters call this, so they may come in either order; the wiring waits for the second
    // one.
    if (ready || !target_ || !draft_)
        return;
    auto* quickDocument = target_->property("textDocument").value<QQuickTextDocument*>();
    if (!quickDocument || !quickDocument->textDocument())
        return;
    document = quickDocument->textDocument();
    ready = true;
    // Filled before the signals are connected, so loading the body is not reported to the draft as
    // an edit.
    fill(draft_->body());
    connect(document, &QTextDocument::contentsChange, this, &DeskMemoTextView::documentChanged);
    connect(document, &QTextDocument::contentsChanged, this, &DeskMemoTextView::documentEdited);
    // Connected by name because the target is known here only as a QQuickItem, which does not
    // declare these signals.
    connect(target_, SIGNAL(cursorPositionChanged()), this, SLOT(caretMoved()));
    connect(target_, SIGNAL(selectionStartChanged()), this, SLOT(selectionMoved()));
    connect(target_, SIGNAL(selectionEndChanged()), this, SLOT(selectionMoved()));
    target_->installEventFilter(this);
    // The X selection is pasted with the middle button, here rather than by the text area.
    target_->setAcceptedMouseButtons(target_->acceptedMouseButtons() | Qt::MiddleButton);
    draft_->setEditor(this, *this);
}

void DeskMemoTextView::fill(const DeskMemoBody& body)
{
    // Loading is not an edit: the undo history starts empty.
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    insertBody(cursor, body);
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);
}

DeskMemoBody DeskMemoTextView::body() const
{
    return document ? bodyOf(*document, false) : DeskMemoBody();
}

bool DeskMemoTextView::isApplied(DeskMemoMark mark, const QTextCharFormat& format)
{
    switch (mark) {
    case DeskMemoMark::bold:
        // Semi-bold and heavier count as bold, so text from other sources need not have exactly
        // the weight apply() sets.
        return format.fontWeight() >= QFont::DemiBold;
    case DeskMemoMark::italic:
        return format.fontItalic();
    case DeskMemoMark::underline:
        // Any style of underline.
        return format.underlineStyle() != QTextCharFormat::NoUnderline ||
               format.boolProperty(QTextFormat::FontUnderline);
    case DeskMemoMark::strikethrough:
        return format.fontStrikeOut();
    }
    return false;
}

DeskMemoMarks DeskMemoTextView::marksOf(const QTextCharFormat& format)
{
    DeskMemoMarks marks;
    for (DeskMemoMark mark : allMemoMarks())
        marks.setFlag(mark, isApplied(mark, format));
    return marks;
}

void DeskMemoTextView::apply(DeskMemoMark mark, bool on, QTextCharFormat& format)
{
    switch (mark) {
    case DeskMemoMark::bold:
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case DeskMemoMark::italic:
        format.setFontItalic(on);
        break;
    case DeskMemoMark::underline:
        // On is a single line; off removes every kind, and the older underline flag with it (a single
        // line set by style keeps that flag set).
        format.setUnderlineStyle(on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
        format.setProperty(QTextFormat::FontUnderline, on);
        break;
    case DeskMemoMark::strikethrough:
        format.setFontStrikeOut(on);
        break;
    }
}

int DeskMemoTextView::selectionStart() const
{
    return target_ ? target_->property("selectionStart").toInt() : 0;
}

int DeskMemoTextView::selectionEnd() const
{
    return target_ ? target_->property("selectionEnd").toInt() : 0;
}

int DeskMemoTextView::cursorPosition() const
{
    return target_ ? target_->property("cursorPosition").toInt() : 0;
}

DeskMemoMarks DeskMemoTextView::activeMarks() const
{
    if (!document)
        return {};
    const int start = selectionStart();
    const int end = selectionEnd();
    if (start >= end) {
        // Marks switched at the caret win over those of the surrounding text, because they are
        // what the next typed text gets.
        if (typingMarks)
            return *typingMarks;
        QTextCursor cursor(document);
        // characterCount() includes the final paragraph separator, so the last valid position is
        // one less; an empty document has count 1 and position 0.
        cursor.setPosition(std::clamp(cursorPosition(), 0, document->characterCount() - 1));
        return marksOf(cursor.charFormat());
    }
    // Starts full and is intersected with each selected fragment: bold italic text next to bold
    // text leaves bold. Both loops stop once no mark is left.
    DeskMemoMarks marks = DeskMemoMarks::fromInt(0xF);
    bool seen = false;
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end && marks;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd() && marks; ++it) {
            const QTextFragment fragment = it.fragment();
            // Skips fragments that only touch the selection: one covering 0 to 5 has no part in a
            // selection from 5 to 8.
            if (fragment.position() >= end || fragment.position() + fragment.length() <= start)
                continue;
            marks &= marksOf(fragment.charFormat());
            seen = true;
        }
    }
    // A selection of line breaks alone meets no fragment; without seen it would report the full
    // starting set.
    return seen ? marks : DeskMemoMarks();
}

void DeskMemoTextView::toggle(DeskMemoMark mark)
{
    if (!document)
        return;
    const DeskMemoMarks active = activeMarks();
    // A partly marked selection counts as unmarked, so the first toggle marks all of it and the
    // second clears it.
    const bool on = !active.testFlag(mark);
    const int start = selectionStart();
    const int end = selectionEnd();
    if (start >= end) {
        // Starts from the marks in force at the caret, so switching italic on inside bold text
        // types bold italic.
        typingMarks = active;
        typingMarks->setFlag(mark, on);
        typingAt = cursorPosition();
        // Neither the text nor the caret changed, so no signal from the target would announce the
        // new marks.
        selectionMoved();
        return;
    }
    // Carries only this mark's properties, so the merge below leaves the selection's other
    // formatting as it is.
    QTextCharFormat format;
    apply(mark, on, format);
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    cursor.mergeCharFormat(format);
    cursor.endEditBlock();
}

void DeskMemoTextView::toggle(const QString& rawMark)
{
    if (const std::optional<DeskMemoMark> mark = memoMarkFromRaw(rawMark))
        toggle(*mark);
}

bool DeskMemoTextView::hasMarkedText() const
{
    return target_ && !target_->property("preeditText").toString().isEmpty();
}

void DeskMemoTextView::unmarkText()
{
    if (!hasMarkedText())
        return;
    QInputMethodEvent commit;
    // The composed text is sent to the target as committed text before the input method is reset,
    // so resetting cannot lose it.
    commit.setCommitString(target_->property("preeditText").toString());
    QCoreApplication::sendEvent(target_, &commit);
    QGuiApplication::inputMethod()->reset();
}

void DeskMemoTextView::focus()
{
    if (target_ && target_->window())
        target_->forceActiveFocus();
}

void DeskMemoTextView::documentChanged(int position, int removed, int added)
{
    Q_UNUSED(removed);
    // Handles text that does not come through typeWithMarks(), such as an input method's commit.
    // The flag stops recursion, as merging the format below changes the document again; deletions
    // and changes away from typingAt are passed over.
    if (applyingTypingMarks || !typingMarks || added <= 0 || position != typingAt)
        return;
    // Typed at the caret: the switched marks apply to the new text, in the same undo step.
    applyingTypingMarks = true;
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    cursor.joinPreviousEditBlock();
    QTextCharFormat format;
    // Writes each mark whether on or off, unlike formatOf(), because the new text may have
    // inherited marks that were just switched off.
    for (DeskMemoMark mark : allMemoMarks())
        apply(mark, typingMarks->testFlag(mark), format);
    cursor.mergeCharFormat(format);
    cursor.endEditBlock();
    applyingTypingMarks = false;
    // Follows the caret past the new text, so caretMoved() keeps the marks for the next character.
    typingAt = position + added;
}

void DeskMemoTextView::documentEdited()
{
    // While documentChanged() is still applying marks, the draft would read text that does not
    // carry them yet.
    if (applyingTypingMarks)
        return;
    if (draft_)
        draft_->readChanges(this);
    emit activeMarksChanged();
}

void DeskMemoTextView::caretMoved()
{
    // The switched marks hold only at the place they were chosen; moving the caret elsewhere gives
    // them up.
    if (typingMarks && cursorPosition() != typingAt)
        typingMarks.reset();
    selectionMoved();
}

void DeskMemoTextView::selectionMoved()
{
    emit activeMarksChanged();
    if (draft_)
        draft_->refreshMarks();
}

void DeskMemoTextView::insertCleaned(const QMimeData* mime, std::optional<int> position)
{
    if (!document || !mime)
        return;
    QTextCursor cursor(document);
    // A drop or middle click inserts at its own point and leaves the selected text alone; a
    // keyboard paste replaces the selection.
    if (position) {
        cursor.setPosition(std::clamp(*position, 0, document->characterCount() - 1));
    } else {
        cursor.setPosition(selectionStart());
        cursor.setPosition(selectionEnd(), QTextCursor::KeepAnchor);
    }
    DeskMemoBody content;
    // The size counts UTF-16 units, not bytes. Going through a parsed document and bodyOf() leaves
    // only text and the marks; fonts, colours and links are lost.
    if (mime->hasHtml() && mime->html().size() <= maxPastedHtml) {
        QuietDocument parsed;
        parsed.setHtml(mime->html());
        content = bodyOf(parsed, true);
    } else if (mime->hasText()) {
        // A separate cursor at the start of the selection, because the format of the main one
        // would be taken at the selection's end.
        QTextCursor at(document);
        at.setPosition(cursor.selectionStart());
        content.append(mime->text(), typingMarks.value_or(marksOf(at.charFormat())));
    }
    // Returning before anything is removed keeps the selection when the data has no usable text.
    if (content.isEmpty())
        return;
    // One undo step of its own.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertBody(cursor, content);
    cursor.endEditBlock();
    target_->setProperty("cursorPosition", cursor.position());
}

bool DeskMemoTextView::handleKey(QKeyEvent* event)
{
    // Other flags, such as the keypad's, are masked out, and the exact comparison below keeps
    // Ctrl+Shift+B from counting as Ctrl+B.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (modifiers == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_B:
        case Qt::Key_I:
        case Qt::Key_U:
            return true;
        default:
            break;
        }
    }
    return event->matches(QKeySequence::Paste);
}

bool DeskMemoTextView::typeWithMarks(QKeyEvent* event)
{
    // typingMarks must be set, which eventFilter() checks. Return, Tab and Backspace yield no
    // printable text and so take the normal path.
    const QString text = event->text();
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }) ||
        (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) || !target_->hasActiveFocus())
        return false;
    // Typed with the marks switched at the caret, as one undo step.
    QTextCursor cursor(document);
    cursor.setPosition(std::clamp(cursorPosition(), 0, document->characterCount() - 1));
    // Set to the end before inserting. With the caret at 5 and one character typed it becomes 6,
    // so documentChanged(), told of a change at 5, does not apply the marks again, and
    // caretMoved() finds the caret where it expects it.
    typingAt = cursor.position() + int(text.size());
    cursor.insertText(text, formatOf(*typingMarks));
    target_->setProperty("cursorPosition", typingAt);
    return true;
}

bool DeskMemoTextView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != target_)
        return false;
    switch (event->type()) {
    // Accepting the override makes Qt deliver the key as a normal press, handled below, instead of
    // triggering a shortcut of the window.
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handleKey(key)) {
            key->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Comes before the shortcut keys; typeWithMarks() declines anything with Ctrl or Meta, so
        // those still reach the code below.
        if (typingMarks && typeWithMarks(key))
            return true;
        if (!handleKey(key) || !target_->hasActiveFocus())
            return false;
        if (key->matches(QKeySequence::Paste)) {
            insertCleaned(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
        } else {
            toggle(key->key() == Qt::Key_B   ? DeskMemoMark::bold
                   : key->key() == Qt::Key_I ? DeskMemoMark::italic
                                             : DeskMemoMark::underline);
            if (draft_)
                draft_->refreshMarks();
        }
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::MiddleButton)
            return false;
        // Press, double click and release are all kept from the text area, which could otherwise
        // paste by itself; the insertion happens on release only.
        mouse->accept();
        if (event->type() == QEvent::MouseButtonRelease &&
            QGuiApplication::clipboard()->supportsSelection()) {
            // Stays 0, the start of the text, if the target cannot be asked for a position.
            int position = 0;
            QMetaObject::invokeMethod(target_, "positionAt", Q_RETURN_ARG(int, position),
                                      Q_ARG(qreal, mouse->position().x()),
                                      Q_ARG(qreal, mouse->position().y()));
            insertCleaned(QGuiApplication::clipboard()->mimeData(QClipboard::Selection), position);
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        int position = 0;
        QMetaObject::invokeMethod(target_, "positionAt", Q_RETURN_ARG(int, position),
                                  Q_ARG(qreal, drop->position().x()), Q_ARG(qreal, drop->position().y()));
        // Dropped content takes the same path as pasted content, so it is reduced to text and
        // marks too.
        insertCleaned(drop->mimeData(), position);
        drop->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}
