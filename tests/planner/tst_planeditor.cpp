// SPDX-License-Identifier: GPL-3.0-or-later
// The to-do editor and the rows' actions on the planner page, over a real plan store on a moved clock.
#include "planner/views/DeskPlanPage.h"
#include "support/PlanRig.h"

#include <QtTest>

#include <cerrno>

namespace {

using F = DeskPlanDraft::Field;
using Mode = DeskPlanItemDraft::ReminderMode;
using Option = DeskPlanItemDraft::ItemOption;

const QTimeZone utc = QTimeZone::utc();
// A zone with summer time: on 29 March 2026 its clocks go from 02:00 to 03:00, which the
// tomorrowMorning rows rely on.
const QTimeZone berlin("Europe/Berlin");
const QUuid firstID("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
const QUuid secondID("2c5f39cb-3fb2-42e3-994f-1127e4ddb538");

// The year is fixed at 2026. The zone comes after the seconds, so rows for another zone have to
// write out the 0.
QDateTime at(int month, int day, int hour, int minute, int second = 0, const QTimeZone& zone = utc)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), zone);
}

// A page over a plan on the fake clock, in a fixed zone.
struct EditorRig {
    // Members are destroyed in reverse order, so the page goes before the draft and the plan it
    // points to. Keep it declared last.
    PlanRig rig;
    DeskPlanDraft draft;
    DeskPlanPage page;

    explicit EditorRig(const QDateTime& start = at(3, 2, 9, 0), const QTimeZone& zone = utc)
        : rig(start), draft(start)
    {
        // A fixed zone keeps the results independent of the machine's own time zone.
        page.setZone(zone);
        page.setPlanObject(rig.plan.get());
        page.setDraft(&draft);
    }
    void seed(const QList<DeskPlanItem>& items)
    {
        DeskPlanState state;
        state.items = items;
        rig.seed(state);
    }
    // Makes each later write fail as on a full disk. It stays in force for the rest of the rig's
    // life, so tests seed the plan first.
    void failWrites()
    {
        rig.plan->setWriteBytes([](int, const char*, qint64) -> qint64 {
            errno = ENOSPC;
            return -1;
        });
    }
    // Takes the last to-do of the list, so it finds the new one only as long as saving appends;
    // nullopt means nothing was stored.
    std::optional<DeskPlanItem> saved() const
    {
        const QList<DeskPlanItem>& items = rig.plan->state().items;
        return items.isEmpty() ? std::nullopt : std::optional(items.last());
    }
};

} // namespace

// Most tests put text into the draft or seed the plan, call the editor or the lists as the page
// would, and then compare the draft, the focus and the stored plan. Each test builds its own
// EditorRig, so rows do not influence one another.
class TestPlanEditor : public QObject {
    Q_OBJECT
private slots:
    void saveItem_data();
    void saveItem();
    void invalidInput_data();
    void invalidInput();
    void refusedStoreKeepsEditor();
    void tomorrowMorning_data();
    void tomorrowMorning();
    void chooseReminder_data();
    void chooseReminder();
    void labels_data();
    void labels();
    void escape_data();
    void escape();
    void edit_data();
    void edit();
    void rowActions_data();
    void rowActions();
    void promote_data();
    void promote();
    void openLink_data();
    void openLink();
};

void TestPlanEditor::saveItem_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDateTime>("due");
    QTest::addColumn<QString>("savedTitle");
    QTest::addColumn<QString>("savedLink");
    QTest::addColumn<QDateTime>("savedDue");
    QTest::addColumn<qint64>("savedRepeat");
    QTest::addColumn<bool>("planned");

    // An invalid QDateTime means "leave the draft's time alone" in the due column and "no reminder
    // stored" in savedDue.
    const QDateTime none;
    // The modes travel as int because the column is declared as int; saveItem() casts them back.
    const int automatic = int(Mode::automatic), manual = int(Mode::manual), off = int(Mode::none);
    // From 2 March 09:00 the phrase means 3 March 15:00, and it is cut out of the stored title. In
    // these rows planned ends up true when the saved time lies on a later day, and false for
    // today, the past or no time.
    QTest::newRow("recognised tomorrow") << "明天下午3点 交报告"
                                         << ""
                                         << "" << automatic << none << "交报告"
                                         << "" << at(3, 3, 15, 0) << qint64(0) << true;
    QTest::newRow("nothing recognised") << "  买菜  "
                                        << ""
                                        << "" << automatic << none << "买菜"
                                        << "" << none << qint64(0) << false;
    // Cutting the phrase would leave an empty title, so the text is kept whole and no reminder is
    // set.
    QTest::newRow("only a time phrase") << "明天下午3点"
                                        << ""
                                        << "" << automatic << none << "明天下午3点"
                                        << "" << none << qint64(0) << false;
    QTest::newRow("html kept whole") << "<b>报价</b>"
                                     << ""
                                     << "" << off << none << "<b>报价</b>"
                                     << "" << none << qint64(0) << false;
    // The 42 seconds are dropped, so the reminder falls on the full minute.
    QTest::newRow("manual cut to the minute") << "开会"
                                              << ""
                                              << "" << manual << at(3, 2, 10, 15, 42) << "开会"
                                              << "" << at(3, 2, 10, 15) << qint64(0) << false;
    // A time chosen by hand is stored even when it has already passed; it is neither refused nor
    // moved.
    QTest::newRow("manual in the past") << "开会"
                                        << ""
                                        << "" << manual << at(3, 1, 8, 0) << "开会"
                                        << "" << at(3, 1, 8, 0) << qint64(0) << false;
    // Midnight already belongs to the next day, which is the boundary for planned.
    QTest::newRow("manual next day") << "开会"
                                     << ""
                                     << "" << manual << at(3, 3, 0, 0) << "开会"
                                     << "" << at(3, 3, 0, 0) << qint64(0) << true;
    // The time set in the draft is ignored when the mode says no reminder.
    QTest::newRow("none mode keeps no time") << "开会"
                                             << ""
                                             << "" << off << at(3, 9, 9, 0) << "开会"
                                             << "" << none << qint64(0) << false;
    QTest::newRow("link of spaces") << "读"
                                    << "   "
                                    << "" << off << none << "读"
                                    << "" << none << qint64(0) << false;
    // Only the spaces around the link are removed; the upper-case scheme and host stay as typed.
    QTest::newRow("link as typed") << "读"
                                   << " HTTP://Example.com/a "
                                   << "" << off << none << "读"
                                   << "HTTP://Example.com/a" << none << qint64(0) << false;
    // With the scheme written out, a host without a dot is accepted. The bare word "intranet" is
    // refused in invalidInput.
    QTest::newRow("http host without dot") << "读"
                                           << "http://intranet"
                                           << "" << off << none << "读"
                                           << "http://intranet" << none << qint64(0) << false;
    // A link without a scheme gets https in front, and its path and query are kept.
    QTest::newRow("bare host with path") << "读"
                                         << "example.com/docs?q=1"
                                         << "" << off << none << "读"
                                         << "https://example.com/docs?q=1" << none << qint64(0) << false;
    // The host is stored in its ASCII form, so the saved link differs from what was typed.
    QTest::newRow("idn host") << "读"
                              << "例子.测试"
                              << "" << off << none << "读"
                              << "https://xn--fsqu00a.xn--0zwm56d" << none << qint64(0) << false;
    QTest::newRow("repeat empty") << "浇花"
                                  << ""
                                  << "" << off << none << "浇花"
                                  << "" << none << qint64(0) << false;
    // Zero is valid input and means no repeat, like an empty field; a savedRepeat of 0 stands for
    // both.
    QTest::newRow("repeat zero") << "浇花"
                                 << ""
                                 << "0" << off << none << "浇花"
                                 << "" << none << qint64(0) << false;
    // The largest accepted value; 366 is refused in invalidInput.
    QTest::newRow("repeat 365") << "浇花"
                                << ""
                                << "365" << off << none << "浇花"
                                << "" << none << qint64(365) << false;
    // Full-width digits, as Chinese input methods can produce them, count as numbers.
    QTest::newRow("repeat full width") << "浇花"
                                       << ""
                                       << "３" << off << none << "浇花"
                                       << "" << none << qint64(3) << false;
    QTest::newRow("repeat spaces") << "浇花"
                                   << ""
                                   << " 7 " << off << none << "浇花"
                                   << "" << none << qint64(7) << false;
}

void TestPlanEditor::saveItem()
{
    QFETCH(QString, title);
    QFETCH(QString, link);
    QFETCH(QString, repeat);
    QFETCH(int, mode);
    QFETCH(QDateTime, due);
    QFETCH(QDateTime, savedDue);
    QFETCH(qint64, savedRepeat);
    QFETCH(bool, planned);

    EditorRig e;
    e.draft.item->setTitle(title);
    e.draft.item->setLink(link);
    e.draft.item->setRepeatDays(repeat);
    e.draft.item->setReminder(Mode(mode));
    // Rows without a time leave the draft's preset in place, so a mode that wrongly stored it
    // would show up in savedDue.
    if (due.isValid())
        e.draft.item->setDue(due);
    // Starts from the opposite of the expected value, so the check below passes only if saving
    // really sets it.
    e.draft.setPlanned(!planned);
    e.page.editor()->saveItem();
    const std::optional<DeskPlanItem> item = e.saved();
    QVERIFY(item);
    QTEST(item->title, "savedTitle");
    QTEST(item->link, "savedLink");
    // A missing reminder becomes an invalid QDateTime, which equals the invalid value in the
    // table.
    QCOMPARE(item->due ? item->due->toDateTime() : QDateTime(), savedDue);
    QCOMPARE(item->repeatDays.value_or(0), savedRepeat);
    QCOMPARE(e.draft.planned(), planned);
    // Reset to an empty quick-add card with the focus in the title.
    QCOMPARE(e.draft.item->title(), QString());
    QCOMPARE(e.draft.item->reminder(), Mode::automatic);
    // The emptied card offers a time one hour after the clock's 09:00 again, not the one just
    // saved.
    QCOMPARE(e.draft.item->due(), at(3, 2, 10, 0));
    QCOMPARE(e.page.focusedField(), std::optional(F::title));
}

void TestPlanEditor::invalidInput_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<int>("field"); // -1: nothing happens at all

    // Link and repeat are wrong here as well, yet no error is reported: a blank title ends the
    // save before they are checked. The title consists of a space, a line break and a full-width
    // space.
    QTest::newRow("blank title") << " \n　"
                                 << "javascript:x"
                                 << "x" << -1;
    QTest::newRow("javascript") << "读"
                                << "javascript:alert(1)"
                                << "" << int(F::link);
    QTest::newRow("file") << "读"
                          << "file:///etc/passwd"
                          << "" << int(F::link);
    QTest::newRow("ftp") << "读"
                         << "ftp://example.com"
                         << "" << int(F::link);
    QTest::newRow("http without host") << "读"
                                       << "http://"
                                       << "" << int(F::link);
    QTest::newRow("word without dot") << "读"
                                      << "intranet"
                                      << "" << int(F::link);
    QTest::newRow("host with port") << "读"
                                    << "localhost:8080"
                                    << "" << int(F::link);
    QTest::newRow("space inside") << "读"
                                  << "a b.com"
                                  << "" << int(F::link);
    // 102400 letters followed by ".com". The text has a dot and no spaces, so it has to be refused
    // for something other than those two.
    QTest::newRow("100 KB") << "读" << QString(100 * 1024, u'a') + ".com"
                            << "" << int(F::link);
    // Both fields are wrong and the link is the one reported, so the link is checked first.
    QTest::newRow("link before repeat") << "读"
                                        << "a b"
                                        << "366" << int(F::link);
    QTest::newRow("366") << "读"
                         << ""
                         << "366" << int(F::repeatDays);
    QTest::newRow("-1") << "读"
                        << ""
                        << "-1" << int(F::repeatDays);
    QTest::newRow("1.5") << "读"
                         << ""
                         << "1.5" << int(F::repeatDays);
    // The leading 7 is not picked out; the whole text has to be a number.
    QTest::newRow("unit word") << "读"
                               << ""
                               << "7天" << int(F::repeatDays);
    // Larger than a signed 64-bit integer can hold, so it must be refused rather than wrapped into
    // some valid number of days.
    QTest::newRow("20 digits") << "读"
                               << ""
                               << "12345678901234567890" << int(F::repeatDays);
}

void TestPlanEditor::invalidInput()
{
    QFETCH(QString, title);
    QFETCH(QString, link);
    QFETCH(QString, repeat);
    QFETCH(int, field);

    EditorRig e;
    e.draft.item->setTitle(title);
    e.draft.item->setLink(link);
    e.draft.item->setRepeatDays(repeat);
    const auto stamp = e.rig.fileStamp();
    e.page.editor()->saveItem();
    // The stamp was taken just before saving, so an equal one shows that the refused input caused
    // no write.
    QCOMPARE(e.rig.fileStamp(), stamp);
    QVERIFY(e.rig.plan->state().items.isEmpty());
    // The text stays exactly as typed, spaces included, so the user can correct it.
    QCOMPARE(e.draft.item->title(), title);
    QCOMPARE(e.draft.item->link(), link);
    QCOMPARE(e.page.editor()->itemErrorField(), field);
    // With a blank title no panel opens and the focus does not move.
    if (field < 0) {
        QCOMPARE(e.draft.item->itemOption(), std::nullopt);
        QCOMPARE(e.page.focusedField(), std::nullopt);
        return;
    }
    const bool isLink = field == int(F::link);
    QCOMPARE(e.page.editor()->itemErrorText(),
             isLink ? QStringLiteral("请输入有效的网页地址，例如 https://www.example.com。")
                    : QStringLiteral("请输入 1–365 天，留空表示不重复。"));
    // The link and repeat fields sit in panels, so the error opens the right panel as well as
    // moving the focus there.
    QCOMPARE(e.draft.item->itemOption(), std::optional(isLink ? Option::link : Option::repetition));
    QCOMPARE(e.page.focusedField(), std::optional(F(field)));
    // Typing in the failing field clears the error; typing in another does not.
    e.draft.item->setTitle(title + "!");
    // Only the title has changed since the error, so the message stays with its field.
    QCOMPARE(e.page.editor()->itemErrorField(), field);
    if (isLink)
        e.draft.item->setLink("example.com");
    else
        e.draft.item->setRepeatDays("3");
    // The message goes as soon as the field changes, without another save.
    QCOMPARE(e.page.editor()->itemErrorField(), -1);
}

void TestPlanEditor::refusedStoreKeepsEditor()
{
    EditorRig e;
    e.seed({DeskPlanItem(firstID, "报价", "")});
    e.draft.item->setTitle("明天下午3点 交报告");
    e.draft.item->setLink("example.com");
    e.failWrites();
    e.page.editor()->saveItem();
    QCOMPARE(e.rig.plan->state().items.size(), 1);
    // The time phrase is still in the title: the draft is reset only after a successful write.
    QCOMPARE(e.draft.item->title(), "明天下午3点 交报告");
    QCOMPARE(e.draft.item->link(), "example.com");
    // A successful save for tomorrow would have switched planned on, so the refusal left this
    // alone too.
    QCOMPARE(e.draft.planned(), false);
    QCOMPARE(e.page.editor()->itemErrorField(), -1);
    // A failed write is reported on the page, not at a field, because the input itself was valid.
    QVERIFY(!e.page.planError().isEmpty());
    QCOMPARE(e.page.lists()->pendingItems()->rowCount(), 1);

    // Editing a to-do that is gone: refused as well, and the editor stays in editing.
    EditorRig gone;
    // The plan is empty, so no to-do has this id. The edit is kept with its text instead of being
    // closed as if it had been saved.
    gone.draft.item->setEdited(secondID);
    gone.draft.item->setTitle("改");
    gone.page.editor()->saveItem();
    QCOMPARE(gone.draft.item->edited(), std::optional(secondID));
    QCOMPARE(gone.draft.item->title(), "改");
}

void TestPlanEditor::tomorrowMorning_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QTimeZone>("zone");
    QTest::addColumn<QDateTime>("due");

    // Nine o'clock is still ahead on this day, but the result is tomorrow's nine o'clock all the
    // same.
    QTest::newRow("08:00") << at(3, 2, 8, 0) << utc << at(3, 3, 9, 0);
    QTest::newRow("23:30") << at(3, 2, 23, 30) << utc << at(3, 3, 9, 0);
    // From 08:00 winter time to 09:00 summer time only 24 hours pass, although the clock shows 25.
    // The time therefore has to come from the calendar, not from added seconds.
    QTest::newRow("berlin before the clocks go forward")
        << at(3, 28, 8, 0, 0, berlin) << berlin << at(3, 29, 9, 0, 0, berlin);
    // This day has 23 hours: 33 hours after its midnight it would be 10:00 on the 30th, not 09:00.
    QTest::newRow("berlin on the short day")
        << at(3, 29, 1, 30, 0, berlin) << berlin << at(3, 30, 9, 0, 0, berlin);
}

void TestPlanEditor::tomorrowMorning()
{
    QFETCH(QDateTime, now);
    QFETCH(QTimeZone, zone);
    QFETCH(QDateTime, due);

    EditorRig e(now.toUTC(), zone);
    e.page.editor()->remindTomorrowMorning();
    QCOMPARE(e.draft.item->due(), due);
    // QDateTime compares instants, so the check above would accept the same moment in another
    // zone; this one reads the time on the zone's own clock.
    QCOMPARE(e.draft.item->due().toTimeZone(zone).time(), QTime(9, 0));
    QCOMPARE(e.draft.item->reminder(), Mode::manual);
    // Moves away from manual, so the last check shows that remindInAnHour() sets the mode itself.
    e.draft.item->setReminder(Mode::none);
    e.page.editor()->remindInAnHour();
    QCOMPARE(e.draft.item->due(), now.addSecs(3600));
    QCOMPARE(e.draft.item->reminder(), Mode::manual);
}

void TestPlanEditor::chooseReminder_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QDateTime>("due");

    // A date far from each computed one, so it is easy to see whether the draft's time was kept or
    // replaced.
    const QDateTime kept = at(5, 1, 12, 0);
    QTest::newRow("manual takes the recognised time")
        << "明天下午3点 交报告" << int(Mode::automatic) << int(Mode::manual) << at(3, 3, 15, 0);
    // With nothing recognised the time becomes one hour after the clock, 10:00, and the 1 May
    // value is replaced.
    QTest::newRow("manual without a recognised time")
        << "交报告" << int(Mode::automatic) << int(Mode::manual) << at(3, 2, 10, 0);
    // The title holds a time phrase, but it is used only when coming from the automatic mode.
    QTest::newRow("manual from none")
        << "明天下午3点 交报告" << int(Mode::none) << int(Mode::manual) << at(3, 2, 10, 0);
    QTest::newRow("none keeps the time")
        << "明天下午3点 交报告" << int(Mode::manual) << int(Mode::none) << kept;
    QTest::newRow("automatic keeps the time")
        << "交报告" << int(Mode::manual) << int(Mode::automatic) << kept;
}

void TestPlanEditor::chooseReminder()
{
    QFETCH(QString, title);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QDateTime, due);

    EditorRig e;
    e.draft.item->setTitle(title);
    e.draft.item->setReminder(Mode(from));
    e.draft.item->setDue(at(5, 1, 12, 0));
    // The starting mode is set directly on the draft; only this call goes through the editor and
    // may change the time.
    e.page.editor()->chooseReminder(to);
    QCOMPARE(e.draft.item->reminder(), Mode(to));
    QCOMPARE(e.draft.item->due(), due);
}

void TestPlanEditor::labels_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("recognised");
    QTest::addColumn<QString>("reminder");
    QTest::addColumn<QString>("repeatLabel");
    QTest::addColumn<QString>("linkLabel");

    // The recognised time has its own label here, while the reminder button keeps its general
    // text.
    QTest::newRow("automatic") << "明天下午3点 交报告" << int(Mode::automatic) << ""
                               << ""
                               << "已识别提醒时间 · 3月3日 周二 15:00"
                               << "提醒时间"
                               << "重复"
                               << "附链接";
    // In manual mode the phrase in the title is ignored and the draft's own 10:00 is shown. A
    // single space already counts as an attached link for the label, although saving stores no
    // link for it.
    QTest::newRow("manual") << "明天下午3点 交报告" << int(Mode::manual) << "0"
                            << " "
                            << ""
                            << "3月2日 10:00"
                            << "重复"
                            << "已附链接";
    // The labels do not check ranges: 400 is shown as typed and would be refused only on saving.
    QTest::newRow("none") << "交报告" << int(Mode::none) << "400"
                          << "x"
                          << ""
                          << "不提醒"
                          << "每 400 天"
                          << "已附链接";
    // Text that is not a number falls back to the plain label, without an error.
    QTest::newRow("not a number") << "交报告" << int(Mode::none) << "7天"
                                  << ""
                                  << ""
                                  << "不提醒"
                                  << "重复"
                                  << "附链接";
    QTest::newRow("full width") << "交报告" << int(Mode::none) << "１２"
                                << ""
                                << ""
                                << "不提醒"
                                << "每 12 天"
                                << "附链接";
}

void TestPlanEditor::labels()
{
    QFETCH(QString, title);
    QFETCH(int, mode);
    QFETCH(QString, repeat);
    QFETCH(QString, link);

    // The default locale applies to the whole process; setting it keeps the expected Chinese dates
    // independent of the machine's language.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    EditorRig e;
    e.draft.item->setTitle(title);
    e.draft.item->setReminder(Mode(mode));
    e.draft.item->setRepeatDays(repeat);
    e.draft.item->setLink(link);
    QTEST(e.page.editor()->recognisedTime(), "recognised");
    QTEST(e.page.editor()->reminderLabel(), "reminder");
    QTEST(e.page.editor()->repeatLabel(), "repeatLabel");
    QTEST(e.page.editor()->linkLabel(), "linkLabel");
    QLocale::setDefault(QLocale::c());
}

void TestPlanEditor::escape_data()
{
    QTest::addColumn<bool>("panelOpen");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("panelAfter");
    QTest::addColumn<bool>("editingAfter");

    // One press undoes one step: the open panel closes and the edit goes on. A second press would
    // then be the "editing" row.
    QTest::newRow("panel while editing") << true << true << false << true;
    QTest::newRow("panel while adding") << true << false << false << false;
    QTest::newRow("editing") << false << true << false << false;
    QTest::newRow("adding") << false << false << false << false;
}

void TestPlanEditor::escape()
{
    QFETCH(bool, panelOpen);
    QFETCH(bool, editing);

    EditorRig e;
    e.seed({DeskPlanItem(firstID, "报价", "https://example.com")});
    if (editing)
        e.page.editor()->edit(e.rig.plan->state().items.first());
    else
        e.draft.item->setTitle("半句");
    if (panelOpen)
        e.draft.item->setItemOption(Option::link);
    // Starts away from the title, so a move of the focus can be seen.
    e.page.setFocusedField(F::link);
    e.page.editor()->escape();
    QTEST(bool(e.draft.item->itemOption()), "panelAfter");
    QTEST(bool(e.draft.item->edited()), "editingAfter");
    // Text stays unless the edit was left.
    const bool left = editing && !panelOpen;
    // Leaving an edit empties the title. Closing just the panel keeps it, and a half-typed new
    // to-do survives in both cases.
    QCOMPARE(e.draft.item->title(), left      ? QString()
                                    : editing ? QStringLiteral("报价")
                                              : QStringLiteral("半句"));
    // The focus returns to the title when a panel or an edit was closed; with nothing to close it
    // stays in the link field.
    QCOMPARE(e.page.focusedField(), std::optional(panelOpen || left ? F::title : F::link));
}

void TestPlanEditor::edit_data()
{
    QTest::addColumn<DeskPlanItem>("item");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDateTime>("due");
    QTest::addColumn<QString>("repeat");

    // Due at 15:00 and snoozed until 15:10: the editor has to offer the real due time, not the end
    // of the snooze.
    DeskPlanItem dated(firstID, "报价", "https://example.com", DeskDate::fromDateTime(at(3, 4, 15, 0)), 7);
    dated.snoozedUntil = DeskDate::fromDateTime(at(3, 4, 15, 10));
    QTest::newRow("dated, snoozed, repeating") << dated << int(Mode::manual) << at(3, 4, 15, 0) << "7";
    // Without a due time the mode is none and the draft falls back to its preset, one hour after
    // 09:00.
    QTest::newRow("undated") << DeskPlanItem(firstID, "买菜", "") << int(Mode::none) << at(3, 2, 10, 0) << "";
}

void TestPlanEditor::edit()
{
    QFETCH(DeskPlanItem, item);

    EditorRig e;
    e.seed({item});
    // Leaves an open panel, the planned switch and an error behind before the edit starts. Editing
    // has to clear the panel and the error but keep planned.
    e.draft.item->setItemOption(Option::repetition);
    e.draft.setPlanned(true);
    e.page.editor()->setItemError(DeskPlanEditorForm::ItemError{F::link, "x"});
    e.page.lists()->editItem(item.id.toString());
    QCOMPARE(e.draft.item->edited(), std::optional(item.id));
    QCOMPARE(e.draft.item->title(), item.title);
    QCOMPARE(e.draft.item->link(), item.link);
    QTEST(int(e.draft.item->reminder()), "mode");
    QTEST(e.draft.item->due(), "due");
    QTEST(e.draft.item->repeatDays(), "repeat");
    QCOMPARE(e.draft.item->itemOption(), std::nullopt);
    QCOMPARE(e.page.editor()->itemErrorField(), -1);
    QCOMPARE(e.page.focusedField(), std::optional(F::title));
    QCOMPARE(e.draft.planned(), true);
    QVERIFY(e.page.editor()->editing());

    // Saving it back rewrites the same to-do.
    e.draft.item->setTitle("改过的");
    e.page.editor()->saveItem();
    // Still one to-do, so saving replaced the one with the same id instead of adding another.
    QCOMPARE(e.rig.plan->state().items.size(), 1);
    QCOMPARE(e.rig.plan->state().items.first().title, "改过的");
    QVERIFY(!e.page.editor()->editing());
}

void TestPlanEditor::rowActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("onEdited");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<bool>("reset");

    // The editor is reset only if the to-do it holds is completed or reopened and the write
    // succeeds. Otherwise the user's unsaved text stays.
    QTest::newRow("complete the edited") << "complete" << true << false << true;
    QTest::newRow("complete another") << "complete" << false << false << false;
    QTest::newRow("complete refused") << "complete" << true << true << false;
    QTest::newRow("reopen the edited") << "reopen" << true << false << true;
    QTest::newRow("reopen refused") << "reopen" << true << true << false;
    // Snoozing changes only when the reminder comes, so the open edit is kept.
    QTest::newRow("snooze") << "snooze" << true << false << false;
}

void TestPlanEditor::rowActions()
{
    QFETCH(QString, action);
    QFETCH(bool, onEdited);
    QFETCH(bool, writeFails);

    EditorRig e;
    DeskPlanItem first(firstID, "报价", "", DeskDate::fromDateTime(at(3, 2, 8, 0)));
    // toggleDone() serves both actions; whether it completes or reopens depends on this time being
    // set.
    if (action == "reopen")
        first.completedAt = DeskDate::fromDateTime(at(3, 2, 8, 30));
    e.seed({first, DeskPlanItem(secondID, "买菜", "")});
    e.page.editor()->edit(e.rig.plan->state().items.at(onEdited ? 0 : 1));
    // An open panel makes it visible whether the whole editor is reset and not just the edited id.
    e.draft.item->setItemOption(Option::link);
    if (writeFails)
        e.failWrites();
    const QString id = firstID.toString();
    if (action == "snooze")
        e.page.lists()->snooze(id);
    else
        e.page.lists()->toggleDone(id);
    QTEST(!e.draft.item->edited(), "reset");
    QTEST(!e.draft.item->itemOption(), "reset");

    const DeskPlanItem& after = e.rig.plan->state().items.first();
    if (writeFails) {
        // Compares the whole to-do with the seeded one, so a refused write may not leave a
        // half-made change in memory.
        QCOMPARE(after, first);
    } else if (action == "complete") {
        // The completion time comes from the plan's clock, which stands at 09:00.
        QCOMPARE(after.completedAt->toDateTime(), at(3, 2, 9, 0));
        QCOMPARE(e.page.lists()->completedItems()->rowCount(), 1);
        // The one still pending is the second to-do, which was not touched.
        QCOMPARE(e.page.lists()->pendingItems()->rowCount(), 1);
    } else if (action == "reopen") {
        QVERIFY(!after.completedAt);
        QCOMPARE(e.page.lists()->pendingItems()->rowCount(), 2);
    } else {
        // Ten minutes from the clock's 09:00, not from the due time of 08:00, which would already
        // be over.
        QCOMPARE(after.snoozedUntil->toDateTime(), at(3, 2, 9, 10));
    }
}

void TestPlanEditor::promote_data()
{
    QTest::addColumn<bool>("writeFails");
    QTest::newRow("promoted") << false;
    QTest::newRow("refused") << true;
}

void TestPlanEditor::promote()
{
    QFETCH(bool, writeFails);

    EditorRig e;
    DeskPlanItem thought(firstID, "想到的", "");
    // This flag puts the thought into the parked list instead of among the pending to-dos.
    thought.parkedDuringFocus = true;
    e.seed({thought});
    // Promoting has to switch this off, and a refused write has to leave it on, so it starts as
    // true.
    e.draft.setPlanned(true);
    QCOMPARE(e.page.lists()->parkedItems()->rowCount(), 1);
    if (writeFails)
        e.failWrites();
    e.page.lists()->promote(firstID.toString());
    QCOMPARE(e.draft.planned(), writeFails);
    // The thought is in exactly one of the two lists: it moves after a write and stays parked
    // without one.
    QCOMPARE(e.page.lists()->parkedItems()->rowCount(), writeFails ? 1 : 0);
    QCOMPARE(e.page.lists()->pendingItems()->rowCount(), writeFails ? 0 : 1);

    // Deleting a thought asks first, as a to-do does.
    if (!writeFails)
        return;
    // Reached only in the refused row, where the thought is still parked; in the other it has
    // already become a to-do.
    e.page.lists()->askDelete(firstID.toString());
    QCOMPARE(e.page.confirmationTitle(), "删除想法？");
}

void TestPlanEditor::openLink_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://example.com/a" << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("no host") << "http://" << false;
}

void TestPlanEditor::openLink()
{
    QFETCH(QString, url);
    EditorRig e;
    // Seeding bypasses the editor's check, so a plan can hold addresses that the editor would have
    // refused.
    e.seed({DeskPlanItem(firstID, "读", url)});
    QList<QUrl> opened;
    // Collects the page's signal, so the test can count requests to open a link.
    connect(&e.page, &DeskPlanPage::openURL, this, [&](const QUrl& u) { opened.append(u); });
    const QString shown = e.page.lists()
                              ->pendingItems()
                              ->data(e.page.lists()->pendingItems()->index(0), DeskPlanItemModel::UrlRole)
                              .toString();
    // The row offers a link only if it may be opened; for the others the model returns an empty
    // address.
    QTEST(!shown.isEmpty(), "opened");
    // Passes the stored address whatever the row shows, so openLink() has to make its own check.
    e.page.lists()->openLink(url);
    QTEST(opened.size() == 1, "opened");
}

// The full test main creates a GUI application when Qt Gui or Widgets is enabled, as this test
// builds a page and its list models.
QTEST_MAIN(TestPlanEditor)
#include "tst_planeditor.moc"
