// SPDX-License-Identifier: GPL-3.0-or-later
// The memo draft over a real memo store in a temporary folder, with the editor loaded offscreen and the
// autosave's timer fired by hand: when it saves and what, and how the body's marks are switched, undone
// and pasted.
#include "planner/model/DeskMemoRtf.h"
#include "planner/model/DeskMemos.h"
#include "planner/views/DeskMemoDraft.h"
#include "planner/views/DeskMemoTextView.h"
#include "support/PlanRig.h"
#include "support/QmlHarness.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <cerrno>

namespace {

// Drives a memo draft the way a user would and checks what reaches the file. Key events go to the
// QML editor, whose text document feeds the draft's body; the draft passes edits to the store when
// its timer fires or when flush is called. Each test builds its own rig, acts on the editor or the
// draft, then compares the body, the document, the file read back and the number of store changes.
// The fake timer keeps its delay in seconds, and an empty value there means no save is waiting.
const QUuid firstID("6f1c1a4e-9b5e-4c3a-8f00-0123456789ab");
const QUuid secondID("7a2d2b5f-0c6f-4d4b-9011-1234567890bc");

// A store with two memos, a draft bound to it and the editor host showing the draft.
struct DraftRig {
    // Members are destroyed in reverse order, so the editor goes before the draft it shows, the
    // draft before its store, and the folder last.
    QTemporaryDir dir;
    FakeClock clock;
    // Borrowed: the draft owns the timer, so this pointer is valid only as long as the draft
    // lives.
    FakePlanTimer* timer = nullptr;
    std::unique_ptr<DeskMemos> store;
    std::unique_ptr<DeskMemoDraft> draft;
    QmlHarness harness;
    bool diskFull = false;
    int writes = 0;

    // The memo with secondID comes first in the default list, so it is the one the draft opens;
    // tests that need the other one take entries().last().
    explicit DraftRig(const QList<DeskMemo>& memos = {{secondID, "二", "second", std::nullopt},
                                                      {firstID, "一", "first", std::nullopt}})
    {
        QFile file(path());
        // An empty list writes no file at all, so the store starts from a path where nothing
        // exists.
        if (!memos.isEmpty()) {
            QDir().mkpath(dir.path());
            file.open(QIODevice::WriteOnly);
            file.write(DeskMemo::encode(memos));
            file.close();
        }
        store = std::make_unique<DeskMemos>(path());
        // Every write of the store passes through this hook, so a test can fill and empty the disk
        // between two saves. The failure has the form of a failed write(2): -1 with errno set.
        store->setWriteBytes([this](int fd, const char* data, qint64 size) -> qint64 {
            if (diskFull) {
                errno = ENOSPC;
                return -1;
            }
            return DeskPlanFiles::systemWrite(fd, data, size);
        });
        // Counts changes announced by the store, not calls to the write hook; a refused save
        // leaves the count as it was. Connected before the draft is attached, so a change caused
        // by opening a memo would be counted too.
        QObject::connect(store.get(), &DeskMemos::entriesChanged, [this] { ++writes; });
        // The raw pointer has to be taken before the move, which leaves made empty.
        auto made = std::make_unique<FakePlanTimer>(clock);
        timer = made.get();
        draft = std::make_unique<DeskMemoDraft>(nullptr, std::move(made));
        draft->attach(store.get());
        QVERIFY(harness.load(QByteArray("import Mewlin\nDeskMemoEditorHost {}"), QSize(520, 420)));
        // The draft is attached before the editor gets it, so the editor meets a memo that is
        // already open.
        harness.root()->setProperty("draft", QVariant::fromValue(draft.get()));
        harness.settle();
    }

    QString path() const { return dir.filePath("Memos.json"); }
    QQuickItem* area() const { return harness.item("memoBody"); }
    DeskMemoTextView* view() const { return qobject_cast<DeskMemoTextView*>(harness.object("memoTextView")); }
    // Goes through the QML text area to the document it edits, so tests can read and change
    // formats without passing through the draft.
    QTextDocument* document() const
    {
        return area()->property("textDocument").value<QQuickTextDocument*>()->textDocument();
    }
    // What the file holds now, as a new store reads it.
    QList<DeskMemo> onDisk() const
    {
        QFile file(path());
        file.open(QIODevice::ReadOnly);
        // Bytes that do not decode give an empty list here, the same as a file that holds no
        // memos.
        return DeskMemo::decode(file.readAll()).value_or(QList<DeskMemo>());
    }
    // Positions lie between characters: select(1, 4) on "abcd" covers "bcd".
    void select(int start, int end)
    {
        QMetaObject::invokeMethod(area(), "select", Q_ARG(int, start), Q_ARG(int, end));
    }
    void caret(int position) { area()->setProperty("cursorPosition", position); }
    // Sends one key press per character, with key code 0 and only the text set, so no shortcut can
    // match. The text lands at the present caret or replaces the selection; tests that care about
    // the place call caret() or select() first.
    void type(const QString& text)
    {
        area()->forceActiveFocus();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&harness.view(), &press);
        }
    }
};

// Builds an expected body from parts in text order: {"ab", none} and {"cd", bold} give "abcd" with
// bold on the last two characters.
DeskMemoBody marked(const QList<QPair<QString, DeskMemoMarks>>& parts)
{
    DeskMemoBody body;
    for (const auto& [text, marks] : parts)
        body.append(text, marks);
    return body;
}

} // namespace

// No state passes between slots except the rows of a _data slot, which QTest runs one by one
// through the slot of the same name.
class TestMemoDraft : public QObject {
    Q_OBJECT
private slots:
    void attachOpensTheLatestMemo();
    void typingSavesOncePerWindow();
    void titleOnlyKeepsTheStoredRichText();
    void emptyBodyIsSavedWithoutRichText();
    void blankNewMemoIsNeverWritten();
    void compositionWaitsAndFlushCommitsIt();
    void restoredStateCancelsTheSaveAndTheError();
    void failedSaveRetriesAndHoldsOpen();
    void unreadableRichTextOpensAsPlainText_data();
    void unreadableRichTextOpensAsPlainText();
    void deleteRemovesOnlyTheOpenMemo();
    void toggleOverSelection();
    void toggleAtCaretAppliesToTyping();
    void underlineComesOffWhateverItsStyle_data();
    void underlineComesOffWhateverItsStyle();
    void shortcuts_data();
    void shortcuts();
    void pasteKeepsOnlyTextAndMarks_data();
    void pasteKeepsOnlyTextAndMarks();
};

void TestMemoDraft::attachOpensTheLatestMemo()
{
    DraftRig rig;
    QCOMPARE(rig.draft->memo()->id, secondID);
    QCOMPARE(rig.draft->title(), QString("二"));
    QCOMPARE(rig.document()->toPlainText(), QString("second"));
    QCOMPARE(rig.draft->editor(), static_cast<DeskMemoEditing*>(rig.view()));
    // A second store is ignored; opening the open memo writes nothing.
    DeskMemos other(rig.dir.filePath("Other.json"));
    rig.draft->attach(&other);
    QCOMPARE(rig.draft->memo()->id, secondID);
    const QUuid document = rig.draft->document();
    // Opening the memo that is already open succeeds but keeps the document id; a new id would
    // mean that the text had been loaded again.
    QVERIFY(rig.draft->open(rig.store->entries().first()));
    QCOMPARE(rig.draft->document(), document);
    QCOMPARE(rig.writes, 0);
    QVERIFY(!rig.timer->seconds);
}

// The save window runs from the first unsaved keystroke, so steady typing cannot put the save off.
// "second" has six characters, which makes caret 6 its end.
void TestMemoDraft::typingSavesOncePerWindow()
{
    DraftRig rig;
    rig.caret(6);
    rig.type("abc");
    QCOMPARE(rig.draft->body().text(), QString("secondabc"));
    QCOMPARE(rig.timer->seconds, std::optional(0.55));
    QCOMPARE(rig.writes, 0);
    rig.timer->fire();
    QCOMPARE(rig.writes, 1);
    QCOMPARE(rig.onDisk().first().text, QString("secondabc"));
    // Rich text is stored beside the plain text even when the body has no marks.
    QCOMPARE(DeskMemoRtf::read(*rig.onDisk().first().richText), std::optional(DeskMemoBody("secondabc")));
    // Typing goes on: the next window starts with the next keystroke and is not restarted.
    rig.type("d");
    QVERIFY(rig.timer->seconds);
    // Clearing the delay by hand makes a restart visible: if "e" armed the timer again, seconds
    // would hold a value. The pending action stays in the fake timer, so the fire below still
    // saves "d" and "e" in a single write.
    rig.timer->seconds.reset();
    rig.type("e");
    QVERIFY(!rig.timer->seconds);
    rig.timer->fire();
    QCOMPARE(rig.writes, 2);
    QCOMPARE(rig.onDisk().first().text, QString("secondabcde"));
}

// The body read from this RTF keeps bold but not the colour or the font. Writing it back after a
// change of title alone would lose them, so the stored bytes must come through unchanged.
void TestMemoDraft::titleOnlyKeepsTheStoredRichText()
{
    // More than the four marks: a colour table, a colour, a font.
    const QByteArray foreign("{\\rtf1\\ansi{\\fonttbl\\f0 Times;}{\\colortbl;\\red255\\green0\\blue0;}\\cf1 "
                             "red \\b bold}");
    DraftRig rig({{firstID, "一", "red bold", foreign}});
    QCOMPARE(rig.draft->body(), marked({{"red ", {}}, {"bold", DeskMemoMark::bold}}));
    QCOMPARE(rig.writes, 0);
    rig.draft->setTitle("一二");
    QVERIFY(rig.draft->flush());
    QCOMPARE(rig.onDisk().first().title, QString("一二"));
    QCOMPARE(rig.onDisk().first().richText, std::optional(foreign));
}

void TestMemoDraft::emptyBodyIsSavedWithoutRichText()
{
    DraftRig rig({{firstID, "一", "x", DeskMemoRtf::write(DeskMemoBody("x"))}});
    rig.select(0, 1);
    rig.area()->forceActiveFocus();
    rig.harness.key(Qt::Key_Backspace);
    QVERIFY(rig.draft->body().isEmpty());
    QVERIFY(rig.draft->flush());
    // An empty body is stored with no rich text at all, not with an RTF document that has no text.
    QCOMPARE(rig.onDisk(), (QList<DeskMemo>{{firstID, "一", "", std::nullopt}}));
}

// Blank means white space only, in the title as well as the body: two spaces there and a space, a
// tab and a line break here start no save.
void TestMemoDraft::blankNewMemoIsNeverWritten()
{
    DraftRig rig;
    QVERIFY(rig.draft->open(std::nullopt));
    QVERIFY(!rig.draft->memo());
    rig.draft->setTitle("  ");
    rig.type(" \t");
    rig.harness.key(Qt::Key_Return);
    QCOMPARE(rig.draft->body().text(), QString(" \t\n"));
    QVERIFY(!rig.draft->hasPendingChanges());
    QVERIFY(!rig.timer->seconds);
    // With nothing to save, flush counts as a success, so a blank memo does not hold up the switch
    // to another.
    QVERIFY(rig.draft->flush());
    // Opening none again issues a fresh document; opening a memo drops the blank one.
    const QUuid document = rig.draft->document();
    QVERIFY(rig.draft->open(std::nullopt));
    QVERIFY(rig.draft->document() != document);
    QVERIFY(rig.draft->open(rig.store->entries().last()));
    QCOMPARE(rig.writes, 0);
    // One letter is a memo.
    QVERIFY(rig.draft->open(std::nullopt));
    rig.type("x");
    rig.timer->fire();
    // The two memos of the rig and the new one make three; the new one is stored at the front, and
    // the draft now holds it under the same id.
    QCOMPARE(rig.onDisk().size(), 3);
    QCOMPARE(rig.onDisk().first().id, rig.draft->memo()->id);
}

// Text under composition is shown by the editor but not yet committed, so a timed save must not
// store the memo halfway through a word.
void TestMemoDraft::compositionWaitsAndFlushCommitsIt()
{
    DraftRig rig;
    rig.caret(6);
    rig.type("a");
    // An event with only preedit text starts a composition, as an input method does while "ni" is
    // being spelled.
    QInputMethodEvent compose("ni", {});
    QCoreApplication::sendEvent(rig.area(), &compose);
    QVERIFY(rig.view()->hasMarkedText());
    rig.timer->fire();
    // Still composing: no save, another wait.
    QCOMPARE(rig.writes, 0);
    QCOMPARE(rig.timer->seconds, std::optional(0.55));
    // Unlike the timer, flush does not wait: it ends the composition and takes its text, so
    // "second", "a" and "ni" are saved as "secondani".
    QVERIFY(rig.draft->flush());
    QVERIFY(!rig.view()->hasMarkedText());
    QCOMPARE(rig.onDisk().first().text, QString("secondani"));
    QVERIFY(!rig.timer->seconds);
}

// Pending changes are judged against the stored memo, not by whether a key was pressed.
void TestMemoDraft::restoredStateCancelsTheSaveAndTheError()
{
    DraftRig rig;
    rig.diskFull = true;
    rig.caret(6);
    rig.type("x");
    QVERIFY(!rig.draft->flush());
    QCOMPARE(rig.draft->saveError(), std::optional(DeskMemos::saveMessage));
    QCOMPARE(rig.draft->body().text(), QString("secondx"));
    rig.type("y");
    QVERIFY(rig.timer->seconds);
    // Two backspaces take off "y" and "x", which brings back the stored "second". The error and
    // the timer go although the disk is still full, since nothing is left to write.
    rig.harness.key(Qt::Key_Backspace);
    rig.harness.key(Qt::Key_Backspace);
    QVERIFY(!rig.draft->hasPendingChanges());
    QVERIFY(!rig.timer->seconds);
    QVERIFY(!rig.draft->saveError());
    QCOMPARE(rig.writes, 0);
}

// A refused save keeps the memo open with its message; once the disk has room the next try saves.
void TestMemoDraft::failedSaveRetriesAndHoldsOpen()
{
    DraftRig rig;
    rig.diskFull = true;
    rig.caret(0);
    rig.type("x");
    rig.timer->fire();
    QCOMPARE(rig.draft->saveError(), std::optional(DeskMemos::saveMessage));
    QCOMPARE(rig.harness.text("memoSaveError"), DeskMemos::saveMessage);
    // Leaving the memo would lose the "x" that could not be stored, so open returns false and both
    // memo and text stay.
    QVERIFY(!rig.draft->open(rig.store->entries().last()));
    QCOMPARE(rig.draft->memo()->id, secondID);
    QCOMPARE(rig.document()->toPlainText(), QString("xsecond"));
    rig.diskFull = false;
    // The caret still stands after the "x" typed at position 0, hence "xysecond" on disk.
    rig.type("y");
    rig.timer->fire();
    QVERIFY(!rig.draft->saveError());
    QCOMPARE(rig.onDisk().first().text, QString("xysecond"));
    QVERIFY(rig.draft->open(rig.store->entries().last()));
    QCOMPARE(rig.document()->toPlainText(), QString("first"));
}

void TestMemoDraft::unreadableRichTextOpensAsPlainText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("not RTF") << QByteArray("garbage");
    // Two groups are opened and only one is closed.
    QTest::newRow("unbalanced") << QByteArray("{\\rtf1 {\\b x}");
    // A hundred thousand open groups: a reader that called itself for each group could run out of
    // stack here.
    QTest::newRow("deep") << "{\\rtf1 " + QByteArray(100'000, '{');
    QTest::newRow("lone surrogate") << QByteArray("{\\rtf1 \\u-10179?}");
    // Well-formed, but without the text that the plain copy has, so the plain copy wins.
    QTest::newRow("no text") << QByteArray("{\\rtf1 }");
}

void TestMemoDraft::unreadableRichTextOpensAsPlainText()
{
    QFETCH(QByteArray, rtf);
    DraftRig rig({{firstID, "一", "plain body", rtf}});
    QCOMPARE(rig.draft->body(), DeskMemoBody("plain body"));
    QCOMPARE(rig.document()->toPlainText(), QString("plain body"));
    // Nothing is written until an edit.
    QVERIFY(rig.draft->flush());
    QCOMPARE(rig.writes, 0);
}

void TestMemoDraft::deleteRemovesOnlyTheOpenMemo()
{
    DraftRig rig;
    // An id other than the open memo's is ignored, and both entries stay.
    rig.draft->remove(firstID);
    QCOMPARE(rig.store->entries().size(), 2);
    rig.type("unsaved");
    const QUuid document = rig.draft->document();
    // Deleting drops the unsaved typing and its timer, so no late save can bring the memo back.
    // The draft moves on to the remaining memo under a new document id.
    rig.draft->remove(secondID);
    QCOMPARE(rig.onDisk().size(), 1);
    QCOMPARE(rig.draft->memo()->id, firstID);
    QVERIFY(rig.draft->document() != document);
    QVERIFY(!rig.timer->seconds);
    rig.draft->remove(firstID);
    QVERIFY(!rig.draft->memo());
    // Deleting the last memo leaves the draft with none and the file without entries.
    QCOMPARE(rig.onDisk(), QList<DeskMemo>());
}

void TestMemoDraft::toggleOverSelection()
{
    // The plain text is left empty on purpose: the body "abcd" can only have come from the rich
    // text.
    DraftRig rig({{firstID, "一", "", DeskMemoRtf::write(marked({{"ab", {}}, {"cd", DeskMemoMark::bold}}))}});
    QSignalSpy marks(rig.draft.get(), &DeskMemoDraft::marksChanged);
    // Partly bold: all bold, then none, each one undo step.
    rig.select(1, 4);
    QCOMPARE(rig.view()->activeMarks(), DeskMemoMarks());
    rig.draft->toggle(DeskMemoMark::bold);
    QCOMPARE(rig.draft->body(), marked({{"a", {}}, {"bcd", DeskMemoMark::bold}}));
    QCOMPARE(rig.draft->marks(), DeskMemoMarks(DeskMemoMark::bold));
    QCOMPARE(rig.harness.selected("mark_bold"), true);
    rig.draft->toggle(DeskMemoMark::bold);
    QCOMPARE(rig.draft->body(), DeskMemoBody("abcd"));
    // The first undo brings bold back on "bcd", the second restores the mixed state from before
    // either toggle.
    rig.harness.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rig.draft->body(), marked({{"a", {}}, {"bcd", DeskMemoMark::bold}}));
    rig.harness.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rig.draft->body(), marked({{"ab", {}}, {"cd", DeskMemoMark::bold}}));
    // Active over two runs only where both have it.
    rig.select(0, 4);
    rig.draft->toggle(DeskMemoMark::underline);
    rig.select(0, 2);
    rig.draft->toggle(DeskMemoMark::italic);
    QCOMPARE(rig.draft->body(), marked({{"ab", DeskMemoMark::italic | DeskMemoMark::underline},
                                        {"cd", DeskMemoMark::bold | DeskMemoMark::underline}}));
    // Covers "b" with italic and underline and "c" with bold and underline; underline is all they
    // share.
    rig.select(1, 3);
    QCOMPARE(rig.view()->activeMarks(), DeskMemoMarks(DeskMemoMark::underline));
    QCOMPARE(rig.draft->markNames(), QStringList{"underline"});
    const qsizetype before = marks.size();
    // Going from "bc" to "b" adds italic to the active marks, which is the one signal expected;
    // "a" below has the same marks as "b".
    rig.select(1, 2);
    // The same marks again: not published again.
    rig.select(0, 1);
    QCOMPARE(marks.size(), before + 1);
}

// Without a selection a toggle changes no text; the mark waits at the caret for the next typed
// character.
void TestMemoDraft::toggleAtCaretAppliesToTyping()
{
    DraftRig rig;
    rig.caret(6);
    rig.area()->forceActiveFocus();
    rig.harness.key(Qt::Key_I, Qt::ControlModifier);
    // Shown at once; the text is unchanged.
    QCOMPARE(rig.draft->marks(), DeskMemoMarks(DeskMemoMark::italic));
    QCOMPARE(rig.draft->body(), DeskMemoBody("second"));
    rig.type("x");
    QCOMPARE(rig.draft->body(), marked({{"second", {}}, {"x", DeskMemoMark::italic}}));
    // Undo takes the typing and its mark together.
    rig.harness.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rig.draft->body().text(), QString("second"));
    QCOMPARE(rig.draft->body(), DeskMemoBody("second"));
    // Moving the caret drops a switched mark.
    rig.harness.key(Qt::Key_I, Qt::ControlModifier);
    // The switched mark belongs to the place where it was switched: after the move to position 2,
    // "z" is typed plain between "se" and "cond".
    rig.caret(2);
    QCOMPARE(rig.draft->marks(), DeskMemoMarks());
    rig.type("z");
    QCOMPARE(rig.draft->body(), DeskMemoBody("sezcond"));
}

void TestMemoDraft::underlineComesOffWhateverItsStyle_data()
{
    // Qt keeps an underline style and a separate underline flag in a character format; the rows
    // cover both ways in.
    QTest::addColumn<int>("style"); // -1: the older underline flag alone
    QTest::newRow("single line by style") << int(QTextCharFormat::SingleUnderline);
    QTest::newRow("dashed") << int(QTextCharFormat::DashUnderline);
    QTest::newRow("wave") << int(QTextCharFormat::WaveUnderline);
    QTest::newRow("the older flag") << -1;
}

// Text underlined by another way than the mark's (pasted, say) loses its underline when the mark is
// switched off.
void TestMemoDraft::underlineComesOffWhateverItsStyle()
{
    QFETCH(int, style);
    DraftRig rig;
    QTextCharFormat format;
    if (style < 0)
        format.setProperty(QTextFormat::FontUnderline, true);
    else
        format.setUnderlineStyle(QTextCharFormat::UnderlineStyle(style));
    // Formats "eco" straight in the document, past the draft's toggle, as text from elsewhere
    // might arrive. The draft must still report it as underlined.
    QTextCursor cursor(rig.document());
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
    QCOMPARE(rig.draft->body(), marked({{"s", {}}, {"eco", DeskMemoMark::underline}, {"nd", {}}}));
    rig.select(1, 4);
    QCOMPARE(rig.view()->activeMarks(), DeskMemoMarks(DeskMemoMark::underline));
    rig.draft->toggle(DeskMemoMark::underline);
    QCOMPARE(rig.draft->body(), DeskMemoBody("second"));
    QCOMPARE(rig.view()->activeMarks(), DeskMemoMarks());
    // The body only tells which marks the draft reads, so the fragments are checked as well for an
    // underline left in their formats.
    for (QTextBlock block = rig.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QVERIFY(!DeskMemoTextView::isApplied(DeskMemoMark::underline, it.fragment().charFormat()));
    }
}

// A mark key counts only with Ctrl alone; an added Shift or Alt, or Alt in place of Ctrl, leaves
// the marks untouched.
void TestMemoDraft::shortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("mark"); // 0: not handled
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << int(DeskMemoMark::bold);
    QTest::newRow("Ctrl+I") << int(Qt::Key_I) << int(Qt::ControlModifier) << int(DeskMemoMark::italic);
    QTest::newRow("Ctrl+U") << int(Qt::Key_U) << int(Qt::ControlModifier) << int(DeskMemoMark::underline);
    QTest::newRow("Ctrl+Shift+B") << int(Qt::Key_B) << int(Qt::ControlModifier | Qt::ShiftModifier) << 0;
    QTest::newRow("Alt+B") << int(Qt::Key_B) << int(Qt::AltModifier) << 0;
    QTest::newRow("Ctrl+Alt+U") << int(Qt::Key_U) << int(Qt::ControlModifier | Qt::AltModifier) << 0;
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << 0;
}

void TestMemoDraft::shortcuts()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, mark);
    DraftRig rig;
    rig.select(0, 6);
    rig.area()->forceActiveFocus();
    rig.harness.key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Keys not handled here go to the text area, which may type them.
    const DeskMemoBody expected =
        mark ? marked({{"second", DeskMemoMarks::fromInt(mark)}}) : rig.draft->body();
    QCOMPARE(rig.draft->body(), expected);
    // For an unhandled key the text itself may have changed, so the check that matters is that the
    // first run carries no marks.
    if (!mark)
        QCOMPARE(rig.draft->body().runs().first().marks, DeskMemoMarks());
    // Not while the title field has the focus.
    rig.harness.item("memoTitle")->forceActiveFocus();
    rig.harness.key(Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(rig.draft->body(), expected);
}

// Three ways into the same insertion, each of which must filter the content alike.
void TestMemoDraft::pasteKeepsOnlyTextAndMarks_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("Ctrl+V") << "Ctrl+V";
    QTest::newRow("Shift+Insert") << "Shift+Insert";
    QTest::newRow("drop") << "drop";
}

void TestMemoDraft::pasteKeepsOnlyTextAndMarks()
{
    QFETCH(QString, path);
    DraftRig rig;
    rig.caret(6);
    rig.area()->forceActiveFocus();
    // The clipboard takes ownership of this object in setMimeData; the drop event does not, which
    // is why that branch deletes it.
    auto* mime = new QMimeData;
    // Mixes what must survive (text, bold, underline, table cells, a list item) with what must
    // not: pictures from a network and a file address, a script, a colour and a font size.
    mime->setHtml("<p>one <b>two</b> <img src=\"http://127.0.0.1:9/x.png\"><img src=\"file:///dev/zero\">"
                  "<script>alert(1)</script><span style=\"color:red;font-size:40px\"><u>three</u></span></p>"
                  "<table><tr><td>c1</td><td><i>c2</i></td></tr></table><ul><li>item</li></ul>");
    mime->setText("fallback");
    if (path == u"drop") {
        // Past the end of the text: inserted at its end.
        const QPointF at(rig.area()->width() - 20, rig.area()->height() - 20);
        QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rig.area(), &drop);
        QVERIFY(drop.isAccepted());
        delete mime;
    } else {
        QGuiApplication::clipboard()->setMimeData(mime);
        if (path == u"Ctrl+V")
            rig.harness.key(Qt::Key_V, Qt::ControlModifier);
        else
            rig.harness.key(Qt::Key_Insert, Qt::ShiftModifier);
    }
    const QString text = rig.draft->body().text();
    // A text document holds a picture as one object replacement character, so finding none shows
    // that no picture was inserted.
    QVERIFY2(!text.contains(QChar::ObjectReplacementCharacter), qPrintable(text));
    QVERIFY2(!text.contains("alert"), qPrintable(text));
    QVERIFY2(text.startsWith("second"), qPrintable(text));
    // Each table cell becomes a line of its own, and the order of the source is kept.
    QVERIFY2(text.contains("c1\nc2") && text.indexOf("item") > text.indexOf("c2"), qPrintable(text));
    // No picture, colour or size reached the document.
    for (QTextBlock block = rig.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QVERIFY(!format.isImageFormat());
            QVERIFY(!format.hasProperty(QTextFormat::ForegroundBrush));
            QVERIFY(!format.hasProperty(QTextFormat::FontPixelSize));
        }
    }
    const DeskMemoBody& body = rig.draft->body();
    const qsizetype two = text.indexOf("two");
    const qsizetype three = text.indexOf("three");
    // Both words must be found first: with an index of -1 no run below would match and the mark
    // checks would be skipped.
    QVERIFY(two > 0 && three > two);
    // Offset in the text where the current run starts. A word belongs to the run that covers its
    // first letter: a run at 10 with length 3 covers 10 to 12, so a word found at 10 is checked
    // against its marks.
    qsizetype at = 0;
    for (const DeskMemoBody::Run& run : body.runs()) {
        if (at <= two && two < at + run.length)
            QCOMPARE(run.marks, DeskMemoMarks(DeskMemoMark::bold));
        if (at <= three && three < at + run.length)
            QCOMPARE(run.marks, DeskMemoMarks(DeskMemoMark::underline));
        at += run.length;
    }
    // One undo step.
    rig.harness.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rig.draft->body(), DeskMemoBody("second"));
}

// Creates the Qt application object before the tests run; the editor's window and the clipboard
// need it.
QTEST_MAIN(TestMemoDraft)
#include "tst_memodraft.moc"
