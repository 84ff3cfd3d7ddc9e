// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's sections, its editing draft and the number and time texts of its forms.
#include "planner/model/DeskPlanNumbers.h"
#include "planner/views/DeskPlanDraft.h"
#include "planner/views/DeskPlanEditorForm.h"

#include <QSignalSpy>
#include <QtTest>

// The tests need no plan store: they work on a draft alone or on static functions. Enums travel
// through the data tables as plain ints and are cast back in the test, which ties the rows to the
// enums' numeric values.
class TestPlanDraft : public QObject {
    Q_OBJECT
private slots:
    void sectionValues_data();
    void sectionValues();
    void reminderModes();
    void startValues();
    void openAnnouncesBoth_data();
    void openAnnouncesBoth();
    void fieldsAnnounceOnlyChanges();
    void number_data();
    void number();
    void timeLabel_data();
    void timeLabel();
};

void TestPlanDraft::sectionValues_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<uint>("light");
    QTest::addColumn<uint>("dark");
    // The tasks section takes its tint from the theme's selection ink, so its expected colours are
    // read from the theme. The other three sections have fixed colours, written out in their rows.
    const DeskTheme::Pair ink = DeskTheme::pair(DeskTheme::Role::selectionInk);
    QTest::newRow("tasks") << 0 << "待办"
                           << "checklist" << uint(ink.light) << uint(ink.dark);
    QTest::newRow("water") << 1 << "喝水提醒"
                           << "drop.fill" << 0x117C83u << 0x56D7DCu;
    QTest::newRow("countdowns") << 2 << "倒计时"
                                << "timer" << 0xB05B10u << 0xFFAE64u;
    QTest::newRow("memos") << 3 << "备忘录"
                           << "note.text" << 0x7952A5u << 0xC8AEF4u;
}

void TestPlanDraft::sectionValues()
{
    QFETCH(int, section);
    QFETCH(QString, title);
    const auto s = DeskPlanSection(section);
    // The list of sections is indexed by the enum's value, so reordering one without the other
    // breaks this.
    QCOMPARE(DeskPlanSections::all[section], s);
    QCOMPARE(DeskPlanSections::title(s), title);
    // The displayed title is also the text a section is read back from, so changing a title
    // changes what fromRaw() accepts.
    QCOMPARE(DeskPlanSections::fromRaw(title), std::optional(s));
    QTEST(DeskPlanSections::symbol(s), "symbol");
    QTEST(uint(DeskPlanSections::tint(s).light), "light");
    QTEST(uint(DeskPlanSections::tint(s).dark), "dark");
    // Only the exact titles.
    for (const QString& other : {title + " ", " " + title, QString(), QStringLiteral("memos")})
        QCOMPARE(DeskPlanSections::fromRaw(other), std::nullopt);
}

void TestPlanDraft::reminderModes()
{
    using Mode = DeskPlanItemDraft::ReminderMode;
    const QList<std::pair<Mode, QString>> modes{
        {Mode::automatic, "自动识别"}, {Mode::manual, "指定时间"}, {Mode::none, "不提醒"}};
    // The editor's reminder menu lists the titles in the modes' order: a row's index is its mode.
    QCOMPARE(DeskPlanEditorForm::reminderModes().size(), modes.size());
    for (const auto& [mode, title] : modes) {
        QCOMPARE(DeskPlanItemDraft::title(mode), title);
        // value() gives a default entry for an index past the end, so a missing row fails the
        // comparison instead of reading out of bounds.
        QCOMPARE(DeskPlanEditorForm::reminderModes().value(int(mode)), title);
    }
}

void TestPlanDraft::startValues()
{
    // Half past eleven at night is chosen so that the default due time, one hour later, crosses
    // midnight: 23:30 on 1 March becomes 00:30 on 2 March.
    const QDateTime made(QDate(2026, 3, 1), QTime(23, 30), QTimeZone::utc());
    DeskPlanDraft draft(made);
    QCOMPARE(draft.section(), DeskPlanSection::tasks);
    QCOMPARE(draft.destination(), std::nullopt);
    QCOMPARE(draft.item->title(), QString());
    QCOMPARE(draft.item->link(), QString());
    QCOMPARE(draft.item->reminder(), DeskPlanItemDraft::ReminderMode::automatic);
    QCOMPARE(draft.item->due(), QDateTime(QDate(2026, 3, 2), QTime(0, 30), QTimeZone::utc()));
    QCOMPARE(draft.item->repeatDays(), QString());
    // A fresh draft edits no existing item, so there is nothing to point to.
    QCOMPARE(draft.item->edited(), std::nullopt);
    QCOMPARE(draft.item->itemOption(), std::nullopt);
    QCOMPARE(draft.timerName(), QString());
    // The number fields hold text, not numbers, so what the user types is kept until it is parsed.
    QCOMPARE(draft.minutes(), "5");
    QCOMPARE(draft.planned(), false);
    QCOMPARE(draft.waterMinutes(), "30");
    // QVERIFY leaves the test when it fails, so the next line does not dereference a null memo.
    QVERIFY(draft.memo);
    QCOMPARE(draft.memo->memo(), std::nullopt);
}

// There are five destinations but four sections: tasks and thoughts both open section 0, and from
// there on the section is the destination minus one.
void TestPlanDraft::openAnnouncesBoth_data()
{
    QTest::addColumn<int>("destination");
    QTest::addColumn<int>("section");
    QTest::newRow("tasks") << 0 << 0;
    QTest::newRow("thoughts") << 1 << 0;
    QTest::newRow("water") << 2 << 1;
    QTest::newRow("countdowns") << 3 << 2;
    QTest::newRow("memos") << 4 << 3;
}

void TestPlanDraft::openAnnouncesBoth()
{
    QFETCH(int, destination);
    QFETCH(int, section);
    DeskPlanDraft draft(QDateTime::currentDateTimeUtc());
    QList<QString> order;
    // Both handlers append to one list, which records the order of the two signals as well as
    // their number.
    connect(&draft, &DeskPlanDraft::sectionChanged, this, [&] { order << "section"; });
    connect(&draft, &DeskPlanDraft::destinationChanged, this, [&] { order << "destination"; });
    const auto to = DeskPlanDraft::Destination(destination);
    draft.open(to);
    // Opening the same destination again must announce both once more, although nothing has
    // changed. The section comes first each time, and in the tasks row it is announced even though
    // the draft already starts there.
    draft.open(to);
    QCOMPARE(order, (QList<QString>{"section", "destination", "section", "destination"}));
    QCOMPARE(draft.section(), DeskPlanSection(section));
    QCOMPARE(draft.destination(), std::optional(to));
    QCOMPARE(draft.destinationIndex(), destination);
}

// Unlike open(), the setters stay silent when the value is the same.
void TestPlanDraft::fieldsAnnounceOnlyChanges()
{
    DeskPlanDraft draft(QDateTime::currentDateTimeUtc());
    QSignalSpy minutes(&draft, &DeskPlanDraft::minutesChanged);
    // The spy on the nested item shows that a change of minutes does not signal there.
    QSignalSpy title(draft.item, &DeskPlanItemDraft::titleChanged);
    // setProperty() returns true only for a declared property, so this also checks the name that
    // QML uses. The text goes from "5" to "15", and the setter call after it repeats "15", which
    // leaves one signal.
    QVERIFY(draft.setProperty("minutes", "15"));
    draft.setMinutes("15");
    QCOMPARE(minutes.size(), 1);
    QCOMPARE(title.size(), 0);
    // The QML indices: -1 clears, anything out of range is dropped.
    draft.setProperty("destination", 4);
    QCOMPARE(draft.destination(), std::optional(DeskPlanDraft::Destination::memos));
    draft.setProperty("destination", 9);
    QCOMPARE(draft.destination(), std::optional(DeskPlanDraft::Destination::memos));
    draft.setProperty("destination", -1);
    QCOMPARE(draft.destination(), std::nullopt);
    // Sections run from 0 to 3, so 7 is dropped. The section is still the starting one although
    // the destination was memos for a while: writing that property does not move the section as
    // open() does.
    draft.setProperty("section", 7);
    QCOMPARE(draft.section(), DeskPlanSection::tasks);
}

void TestPlanDraft::number_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("expected");
    // A typed empty optional is needed because a row's values must match the column's type
    // exactly; a bare std::nullopt would not.
    const std::optional<qint64> none;
    QTest::newRow("plain") << "25" << std::optional<qint64>(25);
    QTest::newRow("blanks around") << " \t25\n " << std::optional<qint64>(25);
    QTest::newRow("ideographic spaces around") << "\u300025\u3000" << std::optional<qint64>(25);
    QTest::newRow("full-width digits") << "\uFF12\uFF15" << std::optional<qint64>(25);
    // The sign may be full-width as well as the digits.
    QTest::newRow("full-width sign") << "\uFF0D\uFF13" << std::optional<qint64>(-3);
    QTest::newRow("plus") << "+7" << std::optional<qint64>(7);
    QTest::newRow("minus") << "-3" << std::optional<qint64>(-3);
    QTest::newRow("zero") << "0" << std::optional<qint64>(0);
    QTest::newRow("largest") << "9223372036854775807" << std::optional<qint64>(9223372036854775807);
    // The minimum comes from numeric_limits because C++ reads the literal as a minus applied to
    // 9223372036854775808, which does not fit in qint64.
    QTest::newRow("smallest") << "-9223372036854775808"
                              << std::optional<qint64>(std::numeric_limits<qint64>::min());
    // One past the largest value gives no number; it neither wraps nor stops at the limit.
    QTest::newRow("past 64 bits") << "9223372036854775808" << none;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("blank") << "  \u3000" << none;
    QTest::newRow("sign alone") << "+" << none;
    QTest::newRow("two signs") << "+-3" << none;
    QTest::newRow("fraction") << "1.5" << none;
    QTest::newRow("unit word") << "25分钟" << none;
    // Blanks are dropped at the ends only. Inside the text they make it invalid, so "1 2" is not
    // read as 12.
    QTest::newRow("blank inside") << "1 2" << none;
    QTest::newRow("ideographic space inside") << "1\u30002" << none;
    // Being a Unicode digit is not enough: these stand for 25 too, but are refused where the
    // full-width ones are accepted.
    QTest::newRow("arabic-indic digits") << "\u0662\u0665" << none;
}

void TestPlanDraft::number()
{
    QFETCH(QString, text);
    QTEST(DeskPlanNumbers::number(text), "expected");
}

// Below an hour the minutes are not padded, as in 1:05. From 3600 seconds on an hour part appears
// and the minutes take two digits: 3661 = 3600 + 60 + 1 gives 1:01:01.
void TestPlanDraft::timeLabel_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("label");
    QTest::newRow("0") << qint64(0) << "0:00";
    QTest::newRow("65") << qint64(65) << "1:05";
    QTest::newRow("3599") << qint64(3599) << "59:59";
    QTest::newRow("3600") << qint64(3600) << "1:00:00";
    QTest::newRow("3661") << qint64(3661) << "1:01:01";
    // Hours do not roll over into days: 90000 / 3600 = 25.
    QTest::newRow("90000") << qint64(90000) << "25:00:00";
    // The longest countdown the timer form accepts, 604800 seconds, still fits this format.
    QTest::newRow("10080 minutes") << qint64(10080 * 60) << "168:00:00";
}

void TestPlanDraft::timeLabel()
{
    QFETCH(qint64, seconds);
    QTEST(DeskPlanNumbers::timeLabel(seconds), "label");
}

// The guiless main creates only a QCoreApplication, so tests added here cannot use windows or
// other GUI objects that need a QGuiApplication.
QTEST_GUILESS_MAIN(TestPlanDraft)
#include "tst_plandraft.moc"
