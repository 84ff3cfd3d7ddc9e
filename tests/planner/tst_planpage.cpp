// SPDX-License-Identifier: GPL-3.0-or-later
// The planner page's own state over a real plan store: choosing a section, the form errors, the
// confirmation alert and the minute picker's selection.
#include "planner/views/DeskPlanPage.h"
#include "support/PlanRig.h"

#include <QSignalSpy>
#include <QtTest>

#include <cerrno>

namespace {

// The fixture seeds editedID first and otherID second, and confirm() picks its to-do by that
// position.
const QUuid editedID("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
const QUuid otherID("2c5f39cb-3fb2-42e3-994f-1127e4ddb538");

// A page over a plan with two to-dos, one of them open in the editor.
struct PageRig {
    // Members are destroyed in reverse order, so the page goes before the draft and the plan that
    // it holds pointers to. Keep the page declared after both.
    PlanRig rig;
    DeskPlanDraft draft{QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc())};
    DeskPlanPage page;
    // One log shared by all the connections below, so a test can compare the order of signals from
    // the page and the draft, not just their number.
    QStringList calls;

    // The plan is seeded before the page gets it, and the page has both plan and draft before the
    // editor is filled. The signals are connected before that last step, so a test that compares
    // the log clears it once its own setup is done.
    PageRig()
    {
        DeskPlanState state;
        state.items = {DeskPlanItem(editedID, "报价", ""), DeskPlanItem(otherID, "买菜", "")};
        rig.seed(state);
        page.setPlanObject(rig.plan.get());
        page.setDraft(&draft);
        QObject::connect(&page, &DeskPlanPage::dismissPreview, &page, [this] { calls << "dismiss"; });
        // The slot reads the index when the signal arrives, so the entry shows the value after the
        // change; -1 stands for no destination.
        QObject::connect(&draft, &DeskPlanDraft::destinationChanged, &page,
                         [this] { calls << QStringLiteral("destination %1").arg(draft.destinationIndex()); });
        QObject::connect(&draft, &DeskPlanDraft::sectionChanged, &page,
                         [this] { calls << QStringLiteral("section %1").arg(draft.sectionIndex()); });
        QObject::connect(&page, &DeskPlanPage::focusedFieldChanged, &page,
                         [this] { calls << QStringLiteral("focus %1").arg(page.focusedFieldIndex()); });
        // Puts the editor in the state of an open to-do by hand, with the same id and title as the
        // first seeded item.
        draft.item->setEdited(editedID);
        draft.item->setTitle("报价");
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data function once per
// row. The tests that need a page build their own PageRig, so no state passes from one to the
// next.
class TestPlanPage : public QObject {
    Q_OBJECT
private slots:
    void chooseSection();
    void chooseSelectedSection();
    void clearItemError_data();
    void clearItemError();
    void formErrorsClearOnTyping();
    void confirm_data();
    void confirm();
    void stopCountdown();
    void quietDismissesPreview();
    void choiceIndex_data();
    void choiceIndex();
};

void TestPlanPage::chooseSection()
{
    PageRig p;
    // A destination is opened and a field focused first, so that choosing a section has something
    // to close and to clear.
    p.draft.open(DeskPlanDraft::Destination::thoughts);
    p.page.setFocusedField(DeskPlanDraft::Field::link);
    p.calls.clear();
    p.page.chooseSection(int(DeskPlanSection::water));
    // The order is part of the check: focus is dropped and the preview dismissed while the old
    // section still stands, then the destination closes, and the section changes last.
    QCOMPARE(p.calls, (QStringList{"focus -1", "dismiss", "destination -1", "section 1"}));
    QCOMPARE(p.draft.section(), DeskPlanSection::water);
}

void TestPlanPage::chooseSelectedSection()
{
    PageRig p;
    p.draft.open(DeskPlanDraft::Destination::thoughts);
    p.page.setFocusedField(DeskPlanDraft::Field::title);
    p.calls.clear();
    // Choosing the section already shown must not close the open destination or take the focus,
    // and neither must 9, an index with no section.
    p.page.chooseSection(int(DeskPlanSection::tasks));
    p.page.chooseSection(9);
    QCOMPARE(p.calls, QStringList());
    QCOMPARE(p.draft.destination(), std::optional(DeskPlanDraft::Destination::thoughts));
    QCOMPARE(p.page.focusedField(), std::optional(DeskPlanDraft::Field::title));
}

// An item error goes away when the field it belongs to is edited and stays when another one is.
// Fields travel as int, and typedInto holds the property name to write.
void TestPlanPage::clearItemError_data()
{
    QTest::addColumn<int>("errorField");
    QTest::addColumn<QString>("typedInto");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("link error, link typed") << int(DeskPlanDraft::Field::link) << "link" << true;
    QTest::newRow("repeat error, repeat typed")
        << int(DeskPlanDraft::Field::repeatDays) << "repeatDays" << true;
    QTest::newRow("title error, title typed") << int(DeskPlanDraft::Field::title) << "title" << true;
    QTest::newRow("link error, title typed") << int(DeskPlanDraft::Field::link) << "title" << false;
    QTest::newRow("repeat error, link typed") << int(DeskPlanDraft::Field::repeatDays) << "link" << false;
    QTest::newRow("repeat error, minutes typed")
        << int(DeskPlanDraft::Field::repeatDays) << "minutes" << false;
}

void TestPlanPage::clearItemError()
{
    QFETCH(int, errorField);
    QFETCH(QString, typedInto);
    PageRig p;
    // The to-do's fields are the item draft's, the countdown's minutes the draft's own.
    QObject* fields = typedInto == "minutes" ? static_cast<QObject*>(&p.draft) : p.draft.item;
    p.page.editor()->setItemError(
        DeskPlanEditorForm::ItemError{DeskPlanDraft::Field(errorField), "链接无效"});
    // setProperty() returns true only for a declared property that took the value, so a misspelt
    // name in a row fails here instead of quietly creating a dynamic property.
    QVERIFY(fields->setProperty(typedInto.toLatin1(), "x"));
    QTEST(!p.page.editor()->itemError(), "cleared");
    // Typing the same text again is no change.
    p.page.editor()->setItemError(
        DeskPlanEditorForm::ItemError{DeskPlanDraft::Field(errorField), "链接无效"});
    // The property already holds "x", so the fresh error must survive in every row, even where the
    // field matches.
    QVERIFY(fields->setProperty(typedInto.toLatin1(), "x"));
    QVERIFY(p.page.editor()->itemError());
}

// The two forms keep separate errors, each tied to its own minutes text: the timer's name leaves
// the timer error alone, and the timer's minutes leave the water error alone.
void TestPlanPage::formErrorsClearOnTyping()
{
    PageRig p;
    p.page.timers()->setTimerError("请输入 1–10080 分钟。");
    p.page.water()->setWaterError("请输入 1–10080 分钟。");
    p.draft.setTimerName("茶");
    QVERIFY(!p.page.timers()->timerError().isEmpty());
    p.draft.setMinutes("15");
    QCOMPARE(p.page.timers()->timerError(), QString());
    QVERIFY(!p.page.water()->waterError().isEmpty());
    p.draft.setWaterMinutes("45");
    QCOMPARE(p.page.water()->waterError(), QString());
}

// Only deleting the to-do open in the editor, with a write that succeeds, resets the editor. The
// parked row changes the wording of the alert's title.
void TestPlanPage::confirm_data()
{
    QTest::addColumn<bool>("deleteEdited");
    QTest::addColumn<bool>("parked");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("editorReset");
    QTest::newRow("the edited to-do") << true << false << false << "删除待办？" << true;
    QTest::newRow("another to-do") << false << false << false << "删除待办？" << false;
    QTest::newRow("a parked thought") << false << true << false << "删除想法？" << false;
    QTest::newRow("the edited to-do, write fails") << true << false << true << "删除待办？" << false;
}

void TestPlanPage::confirm()
{
    QFETCH(bool, deleteEdited);
    QFETCH(bool, parked);
    QFETCH(bool, writeFails);
    PageRig p;
    p.draft.item->setLink("https://example.com");
    // This is a copy, so the parked flag set below reaches the alert but not the stored to-do.
    DeskPlanItem item = p.rig.plan->state().items.at(deleteEdited ? 0 : 1);
    if (parked)
        item.parkedDuringFocus = true;
    // The failing writer goes in after the fixture has seeded the plan. It acts like write() on a
    // full disk, returning -1 with errno set to ENOSPC.
    if (writeFails)
        p.rig.plan->setWriteBytes([](int, const char*, qint64) -> qint64 {
            errno = ENOSPC;
            return -1;
        });
    // Asking only opens the alert; the deletion waits for confirmPending().
    p.page.ask(item);
    QVERIFY(p.page.confirming());
    QTEST(p.page.confirmationTitle(), "title");
    QCOMPARE(p.page.confirmationMessage(), QStringLiteral("“%1”将被删除。").arg(item.title));
    QCOMPARE(p.page.confirmationButton(), "删除");
    p.page.confirmPending();

    // The alert closes even when the write fails, and the plan then still has both to-dos.
    QVERIFY(!p.page.confirming());
    QCOMPARE(p.rig.plan->state().items.size(), writeFails ? 2 : 1);
    QFETCH(bool, editorReset);
    // After a failed write the editor keeps its id, title and link, so what was typed is not lost.
    // Deleting another to-do leaves it alone too.
    QCOMPARE(p.draft.item->edited(), editorReset ? std::nullopt : std::optional(editedID));
    QCOMPARE(p.draft.item->title(), editorReset ? QString() : QString("报价"));
    QCOMPARE(p.draft.item->link(), editorReset ? QString() : QString("https://example.com"));
    // A reset moves the focus to the title. In the other rows nothing was ever focused, so there
    // must be none.
    QCOMPARE(p.page.focusedField(), editorReset ? std::optional(DeskPlanDraft::Field::title) : std::nullopt);
    // The emptied editor proposes a due time one hour, 3600 seconds, after the rig's clock.
    if (editorReset)
        QCOMPARE(p.draft.item->due(), p.rig.clock.now().addSecs(3600));
}

void TestPlanPage::stopCountdown()
{
    PageRig p;
    QVERIFY(p.rig.plan->startTimer("泡茶", 5));
    // A copy, so it can be asked about again after the cancelled round and does not depend on the
    // plan's list.
    const DeskCountdown countdown = p.rig.plan->state().countdowns.first();
    p.page.ask(countdown);
    QCOMPARE(p.page.confirmationTitle(), "停止倒计时？");
    QCOMPARE(p.page.confirmationMessage(), "“泡茶”将停止计时。");
    QCOMPARE(p.page.confirmationButton(), "停止");
    // Cancelling changes nothing.
    p.page.dismissConfirmation();
    QVERIFY(!p.page.confirming());
    QCOMPARE(p.rig.plan->state().countdowns.size(), 1);
    // Cancelling closed the alert, so the question is put again before confirming.
    p.page.ask(countdown);
    p.page.confirmPending();
    QVERIFY(p.rig.plan->state().countdowns.isEmpty());
    QCOMPARE(p.draft.item->edited(), std::optional(editedID));
}

// The drink popover depends on both the preview index and the quiet switch. Quiet hides it without
// forgetting the index, which is why it returns when quiet goes off, with no new setPreviewIndex()
// call.
void TestPlanPage::quietDismissesPreview()
{
    PageRig p;
    p.page.setPreviewIndex(int(DeskReminderMotion::drink));
    QVERIFY(p.page.water()->drinkPopoverShown());
    p.calls.clear();
    p.page.toggleQuiet();
    QVERIFY(p.page.quiet());
    QVERIFY(!p.page.water()->drinkPopoverShown());
    QCOMPARE(p.calls, QStringList{"dismiss"});
    // Switching it off again dismisses nothing.
    p.page.toggleQuiet();
    QCOMPARE(p.calls, QStringList{"dismiss"});
    QVERIFY(p.page.water()->drinkPopoverShown());
    p.page.setPreviewIndex(int(DeskReminderMotion::takeNote));
    QVERIFY(!p.page.water()->drinkPopoverShown());
}

// The index is the position of the minutes in {5, 15, 25}, so "15" gives 1. Text that is not
// exactly one of the choices gives -1, meaning that none is selected.
void TestPlanPage::choiceIndex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::newRow("15") << "15" << 1;
    // These are the full-width digits 2 and 5, which must read as the plain number 25.
    QTest::newRow("full-width 25") << "\uFF12\uFF15" << 2;
    QTest::newRow("blanks") << " 5 " << 0;
    QTest::newRow("16") << "16" << -1;
    QTest::newRow("unit word") << "15分钟" << -1;
    QTest::newRow("empty") << "" << -1;
    // 4294967301 is 2^32 + 5. Cut down to 32 bits it would become 5 and wrongly select the first
    // choice.
    QTest::newRow("past int") << "4294967301" << -1;
}

void TestPlanPage::choiceIndex()
{
    QFETCH(QString, text);
    QTEST(DeskPlanTimerForm::choiceIndex(text, {5, 15, 25}), "index");
}

QTEST_MAIN(TestPlanPage)
#include "tst_planpage.moc"
