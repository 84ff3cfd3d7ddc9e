// SPDX-License-Identifier: GPL-3.0-or-later
// The planner page offscreen over a real plan store and memo store: the sidebar, the header, the
// do-not-disturb switch and the memo page's list, editor and saving.
#include "planner/model/DeskMemos.h"
#include "planner/model/DeskPlanRules.h"
#include "planner/views/DeskPlanDraft.h"
#include "planner/views/DeskPlanPage.h"
#include "support/PlanRig.h"
#include "support/QmlHarness.h"

#include <QFontInfo>
#include <QQuickItem>
#include <QScopeGuard>
#include <QtTest>

#include <cerrno>

namespace {

// The item named so at or below `root`.
QQuickItem* below(QQuickItem* root, const QString& name)
{
    if (!root || root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = below(child, name))
            return found;
    return nullptr;
}

struct ViewRig {
    PlanRig rig;
    std::unique_ptr<DeskMemos> memos;
    std::unique_ptr<DeskPlanDraft> draft;
    QmlHarness harness;
    bool diskFull = false;

    explicit ViewRig(DeskPlanDraft::Destination opened = DeskPlanDraft::Destination::tasks,
                     QSize size = QSize(860, 560),
                     const QDateTime& start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc()))
        : rig(start)
    {
        memos = std::make_unique<DeskMemos>(rig.dir.filePath("Memos.json"));
        memos->setWriteBytes([this](int fd, const char* data, qint64 size) -> qint64 {
            if (diskFull) {
                errno = ENOSPC;
                return -1;
            }
            return DeskPlanFiles::systemWrite(fd, data, size);
        });
        draft = std::make_unique<DeskPlanDraft>(rig.clock.now());
        draft->open(opened);
        QVERIFY(harness.load(QByteArray("import Mewlin\nDeskPlanView {}"), size));
        QQuickItem* root = harness.root();
        root->setProperty("plan", QVariant::fromValue<QObject*>(rig.plan.get()));
        root->setProperty("memos", QVariant::fromValue<QObject*>(memos.get()));
        root->setProperty("draft", QVariant::fromValue(draft.get()));
        harness.settle();
        // The request the page opened with is handled first.
        QTRY_COMPARE(draft->destination(), std::nullopt);
    }
    DeskPlanPage* page() const { return harness.root()->property("page").value<DeskPlanPage*>(); }
    // The named card's top and bottom in the pane's viewport.
    std::pair<double, double> inView(const QString& card) const
    {
        QQuickItem* pane = harness.item("detailPane");
        QQuickItem* item = harness.item(card);
        return {item->mapToItem(pane, QPointF(0, 0)).y(),
                item->mapToItem(pane, QPointF(0, item->height())).y()};
    }
    void scrollTo(bool bottom) const
    {
        QQuickItem* pane = harness.item("detailPane");
        pane->setProperty("contentY",
                          bottom ? pane->property("contentHeight").toDouble() - pane->height() : 0.0);
    }
};

} // namespace

class TestPlanView : public QObject {
    Q_OBJECT
private slots:
    void sidebarAndHeader();
    void quietSwitch();
    void memoPageEmptyStore();
    void newMemoIsSavedOnLeaving();
    void failedSaveShowsRetry();
    void taskPane();
    void memoRowsAndDelete();
    void waterPane();
    void countdownPane();
    void destinations_data();
    void destinations();
    void editScrollsToTheEditor();
    void datesInChinese();
    void headerDayTurnsAtMidnight();
    void rowMenuSymbols();
    void minuteDigitsMonospaced();
    void editorShrinksAfterSaving();
};

void TestPlanView::sidebarAndHeader()
{
    ViewRig v;
    const QStringList titles{"待办", "喝水提醒", "倒计时", "备忘录"};
    for (int i = 0; i < titles.size(); ++i)
        QCOMPARE(v.harness.item(QStringLiteral("sectionRow_%1").arg(i))->property("text").toString(),
                 titles[i]);
    QVERIFY(v.harness.selected("sectionRow_0"));
    QCOMPARE(v.harness.text("planTitle"), "待办");
    QVERIFY(v.harness.visible("planDate"));
    QVERIFY(!v.harness.visible("waterPreview"));
    QVERIFY(v.harness.item("detailPane"));

    QVERIFY(v.harness.click("sectionRow_1"));
    v.harness.settle();
    QCOMPARE(v.draft->section(), DeskPlanSection::water);
    QCOMPARE(v.harness.text("planTitle"), "喝水提醒");
    QVERIFY(!v.harness.visible("planDate"));
    QVERIFY(v.harness.visible("waterPreview"));
    QVERIFY(v.harness.enabled("waterPreview"));
}

void TestPlanView::quietSwitch()
{
    ViewRig v(DeskPlanDraft::Destination::water);
    QVERIFY(v.harness.click("quietSwitch"));
    v.harness.settle();
    QVERIFY(v.rig.plan->state().quiet);
    QVERIFY(v.harness.object("quietSwitch")->property("checked").toBool());
    QVERIFY(!v.harness.enabled("waterPreview"));

    // A refused write leaves the flag, and the switch shows it.
    v.rig.plan->setWriteBytes([](int, const char*, qint64) -> qint64 {
        errno = EIO;
        return -1;
    });
    QVERIFY(v.harness.click("quietSwitch"));
    v.harness.settle();
    QVERIFY(v.rig.plan->state().quiet);
    QVERIFY(v.harness.object("quietSwitch")->property("checked").toBool());
    QVERIFY(v.harness.visible("planError"));
}

void TestPlanView::memoPageEmptyStore()
{
    ViewRig v(DeskPlanDraft::Destination::memos);
    QVERIFY(v.harness.visible("memoEmpty"));
    QVERIFY(v.harness.visible("memoPlaceholder"));
    QVERIFY(!v.harness.visible("deleteMemo"));
    // The request for the memos focuses the new memo's title and is consumed.
    QTRY_VERIFY(v.harness.item("memoTitle")->hasActiveFocus());
    QCOMPARE(v.draft->destination(), std::nullopt);
}

void TestPlanView::newMemoIsSavedOnLeaving()
{
    ViewRig v(DeskPlanDraft::Destination::memos);
    v.harness.key(Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(v.harness.item("memoTitle")->hasActiveFocus());
    QVERIFY(v.harness.type("memoTitle", "购物清单"));
    QCOMPARE(v.draft->memo->title(), "购物清单");
    QVERIFY(v.memos->entries().isEmpty());

    QVERIFY(v.harness.click("sectionRow_0"));
    v.harness.settle();
    QCOMPARE(v.memos->entries().size(), 1);
    QCOMPARE(v.memos->entries().first().title, "购物清单");

    // Back on the memos: the saved memo's row is there and selected.
    QVERIFY(v.harness.click("sectionRow_3"));
    v.harness.settle();
    const QString row = "memoRow_" + v.memos->entries().first().id.toString(QUuid::WithoutBraces);
    QVERIFY(v.harness.visible(row));
    QVERIFY(v.harness.selected(row));
    QVERIFY(v.harness.visible("deleteMemo"));
}

void TestPlanView::failedSaveShowsRetry()
{
    ViewRig v(DeskPlanDraft::Destination::memos);
    v.diskFull = true;
    QVERIFY(v.harness.type("memoTitle", "草稿"));
    QVERIFY(!v.draft->memo->flush());
    v.harness.settle();
    QVERIFY(v.harness.visible("memoErrorRow"));
    QVERIFY(v.harness.visible("memoRetry"));
    // Ctrl+N is refused: the edits stay.
    v.harness.key(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(v.draft->memo->title(), "草稿");
    v.diskFull = false;
    QVERIFY(v.harness.click("memoRetry"));
    v.harness.settle();
    QCOMPARE(v.memos->entries().size(), 1);
    QVERIFY(!v.harness.visible("memoErrorRow"));
}

void TestPlanView::taskPane()
{
    ViewRig v;
    const QDateTime now = v.rig.clock.now();
    DeskPlanItem open(QUuid::createUuid(), QString(10000, u'长') + "<b>x</b>", "javascript:alert(1)",
                      DeskDate::fromDateTime(now.addSecs(-60)));
    DeskPlanItem done(QUuid::createUuid(), "已做", "https://example.com");
    done.completedAt = DeskDate::fromDateTime(now);
    DeskPlanItem thought(QUuid::createUuid(), "想法", "");
    thought.parkedDuringFocus = true;
    DeskPlanState state;
    state.items = {open, done, thought};
    v.rig.seed(state);
    v.harness.settle();

    QVERIFY(v.harness.visible("titleField"));
    QVERIFY(!v.harness.enabled("saveItem"));
    QCOMPARE(v.harness.text("pendingCount"), "1 项待办");
    QVERIFY(!v.harness.visible("itemsEmpty"));
    QCOMPARE(v.harness.text("itemTitle"), open.title);
    QVERIFY(v.harness.text("dueText").startsWith("已逾期 · "));
    // The refused link shows no icon.
    QVERIFY(!v.harness.visible("openLink"));
    QVERIFY(v.harness.visible("completedToggle"));
    QVERIFY(!v.harness.visible("completedRows"));
    QVERIFY(v.harness.click("completedToggle"));
    v.harness.settle();
    QVERIFY(v.harness.visible("completedRows"));
    QVERIFY(v.harness.visible("thoughtsCard"));

    // Typing a time: the recognised line, then Return saves and the range moves to 即将到来.
    QVERIFY(v.harness.type("titleField", "明天下午3点 交报告"));
    v.harness.settle();
    QVERIFY(v.harness.visible("recognisedTime"));
    QVERIFY(v.harness.enabled("saveItem"));
    v.harness.key(Qt::Key_Return);
    v.harness.settle();
    QCOMPARE(v.rig.plan->state().items.last().title, "交报告");
    QVERIFY(v.draft->planned());
    QCOMPARE(v.harness.text("titleField"), QString());
    QCOMPARE(v.harness.object("rangePicker")->property("currentIndex").toInt(), 1);
    QVERIFY(!v.harness.visible("completedToggle"));

    // A bad link: the link panel with its error, nothing written.
    QVERIFY(v.harness.type("titleField", "读"));
    QVERIFY(v.harness.click("linkOption"));
    v.harness.settle();
    QVERIFY(v.harness.item("linkField")->hasActiveFocus());
    QVERIFY(v.harness.type("linkField", "a b"));
    const auto stamp = v.rig.fileStamp();
    v.harness.key(Qt::Key_Return);
    v.harness.settle();
    QCOMPARE(v.rig.fileStamp(), stamp);
    QVERIFY(v.harness.visible("itemError"));
    QVERIFY(v.harness.object("linkField")->property("invalid").toBool());
    // Escape closes the panel, keeping the text.
    v.harness.key(Qt::Key_Escape);
    v.harness.settle();
    QVERIFY(!v.harness.item("linkField"));
    QCOMPARE(v.draft->item->link(), "a b");
}

void TestPlanView::memoRowsAndDelete()
{
    ViewRig v;
    QStringList ids;
    for (const char* title : {"甲", "乙", "丙"}) {
        const std::optional<DeskMemo> memo = v.memos->save(std::nullopt, title, QString(), QByteArray());
        QVERIFY(memo);
        ids.append(memo->id.toString(QUuid::WithoutBraces));
    }
    QVERIFY(v.harness.click("sectionRow_3"));
    v.harness.settle();
    const auto openRow = [&v, &ids]() -> QString {
        for (const QString& id : ids)
            if (v.harness.item("memoRow_" + id) && v.harness.selected("memoRow_" + id))
                return id;
        return {};
    };
    const QString first = openRow();
    QVERIFY(!first.isEmpty());
    const QString title = v.draft->memo->title();
    // The empty body shows the placeholder.
    QVERIFY(v.harness.visible("memoPlaceholder"));

    // A click on the open row changes nothing.
    QVERIFY(v.harness.click("memoRow_" + first));
    v.harness.settle();
    QCOMPARE(openRow(), first);
    QCOMPARE(v.draft->memo->title(), title);

    // Deleting the open memo, confirmed: it is gone and another one opens.
    QVERIFY(v.harness.click("deleteMemo"));
    v.harness.settle();
    QVERIFY(v.harness.visible("memoDeleteConfirm"));
    QVERIFY(v.harness.click("memoDeleteConfirm"));
    v.harness.settle();
    QCOMPARE(v.memos->entries().size(), 2);
    ids.removeOne(first);
    const QString next = openRow();
    QVERIFY(ids.contains(next));
    for (const DeskMemo& memo : v.memos->entries())
        if (memo.id.toString(QUuid::WithoutBraces) == next)
            QCOMPARE(v.draft->memo->title(), memo.title);
}

void TestPlanView::waterPane()
{
    ViewRig v(DeskPlanDraft::Destination::water);
    QCOMPARE(v.harness.text("waterStatusText"), "已关闭");
    QCOMPARE(v.harness.text("waterSave"), "开启提醒");
    QVERIFY(!v.harness.visible("waterOff"));
    v.draft->setWaterMinutes({});
    QVERIFY(v.harness.type("durationField", "45"));
    v.harness.key(Qt::Key_Return);
    v.harness.settle();
    QCOMPARE(v.rig.plan->state().water->minutes, 45);
    QCOMPARE(v.harness.text("durationField"), "45");
    QCOMPARE(v.harness.text("waterStatusText"), "已开启");
    QCOMPARE(v.harness.text("waterCurrent"), "当前每 45 分钟");
    QVERIFY(!v.harness.enabled("waterSave"));

    // A bad interval: the error, the field invalid, nothing stored.
    v.draft->setWaterMinutes({});
    QVERIFY(v.harness.type("durationField", "0"));
    v.harness.key(Qt::Key_Return);
    v.harness.settle();
    QVERIFY(v.harness.visible("waterError"));
    QVERIFY(v.harness.object("durationField")->property("invalid").toBool());
    QCOMPARE(v.rig.plan->state().water->minutes, 45);

    QVERIFY(v.harness.click("waterOff"));
    v.harness.settle();
    QVERIFY(!v.rig.plan->state().water);
    QCOMPARE(v.harness.text("waterStatusText"), "已关闭");
}

void TestPlanView::countdownPane()
{
    ViewRig v(DeskPlanDraft::Destination::countdowns);
    QVERIFY(v.harness.visible("timersEmpty"));
    QVERIFY(v.harness.type("timerName", "泡茶"));
    v.draft->setMinutes({});
    QVERIFY(v.harness.type("durationField", "1"));
    QVERIFY(v.harness.click("startTimer"));
    v.harness.settle();
    QCOMPARE(v.rig.plan->state().countdowns.size(), 1);
    QCOMPARE(v.harness.text("timerName"), QString());
    QCOMPARE(v.harness.text("timerTime"), "1:00");
    // Its digits keep their width as they tick.
    QVERIFY(QFontInfo(v.harness.item("timerTime")->property("font").value<QFont>()).fixedPitch());
    QCOMPARE(v.harness.text("timerButton"), "停止");

    // The plan's clock past the deadline: the next tick shows it finished, and 清除 takes it at once.
    v.rig.clock.advance(61);
    QTRY_COMPARE(v.harness.text("timerTime"), "已结束");
    QCOMPARE(v.harness.text("timerButton"), "清除");
    QVERIFY(v.harness.click("timerButton"));
    v.harness.settle();
    QVERIFY(v.rig.plan->state().countdowns.isEmpty());
    QVERIFY(v.harness.visible("timersEmpty"));
}

void TestPlanView::destinations_data()
{
    using D = DeskPlanDraft::Destination;
    using F = DeskPlanDraft::Field;
    QTest::addColumn<D>("shown");
    QTest::addColumn<D>("request");
    QTest::addColumn<bool>("parked");
    QTest::addColumn<bool>("superseded"); // a request for the to-dos just before
    QTest::addColumn<std::optional<F>>("field");
    QTest::addColumn<QString>("focused"); // the item with the keyboard; "" none of the fields
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("edge"); // the card's edge at the view's edge; "" no scroll

    const auto none = std::optional<F>();
    QTest::newRow("to-dos from the water section")
        << D::water << D::tasks << false << false << std::optional(F::title) << "titleField"
        << "editorCard"
        << "top";
    QTest::newRow("thoughts") << D::tasks << D::thoughts << true << false << none << ""
                              << "thoughtsCard"
                              << "bottom";
    QTest::newRow("thoughts, none parked") << D::tasks << D::thoughts << false << false << none << ""
                                           << ""
                                           << "";
    QTest::newRow("water") << D::tasks << D::water << false << false << std::optional(F::waterInterval)
                           << "durationField"
                           << "waterScheduleCard"
                           << "bottom";
    QTest::newRow("countdowns") << D::tasks << D::countdowns << false << false << none << ""
                                << "timerFormCard"
                                << "top";
    QTest::newRow("superseded by thoughts") << D::tasks << D::thoughts << true << true << none << ""
                                            << "thoughtsCard"
                                            << "bottom";
}

// Each destination as the planner's request makes it, on a pane too short for its cards: the card's edge
// at the view's edge, the focus target, the request consumed.
void TestPlanView::destinations()
{
    using D = DeskPlanDraft::Destination;
    QFETCH(D, shown);
    QFETCH(D, request);
    QFETCH(bool, parked);
    QFETCH(bool, superseded);
    QFETCH(std::optional<DeskPlanDraft::Field>, field);
    QFETCH(QString, focused);
    QFETCH(QString, card);
    QFETCH(QString, edge);

    ViewRig v(shown, QSize(860, 280));
    DeskPlanState state;
    for (int i = 0; i < 12; ++i) {
        state.items.append(DeskPlanItem(QUuid::createUuid(), QStringLiteral("事 %1").arg(i), QString()));
        state.countdowns.append(
            DeskCountdown(QUuid::createUuid(), QStringLiteral("计 %1").arg(i), v.rig.at(60 + i)));
    }
    if (parked) {
        DeskPlanItem thought(QUuid::createUuid(), QStringLiteral("想法"), QString());
        thought.parkedDuringFocus = true;
        state.items.append(thought);
    }
    v.rig.seed(state);
    v.harness.settle();
    // Something else has the keyboard, and the view is scrolled away from the card's edge.
    QVERIFY(v.harness.click(shown == D::tasks ? "titleField" : "durationField"));
    v.scrollTo(edge != u"bottom");

    if (superseded)
        v.draft->open(D::tasks);
    v.draft->open(request);
    QTRY_COMPARE(v.draft->destination(), std::nullopt);
    v.harness.settle();
    QCOMPARE(v.page()->focusedField(), field);
    if (focused.isEmpty()) {
        for (const char* name : {"titleField", "durationField", "timerName"})
            QVERIFY(!v.harness.item(name) || !v.harness.item(name)->hasActiveFocus());
    } else {
        QTRY_VERIFY(v.harness.item(focused)->hasActiveFocus());
    }
    // The card's edge at the view's edge, unless the view is at its end.
    QQuickItem* pane = v.harness.item("detailPane");
    const double end = pane->property("contentHeight").toDouble() - pane->height();
    if (edge == u"top")
        QCOMPARE(v.inView(card).first, 0.0);
    else if (edge == u"bottom" && pane->property("contentY").toDouble() < end)
        QCOMPARE(v.inView(card).second, pane->height());
    else if (edge == u"bottom")
        QVERIFY(v.inView(card).first >= 0 && v.inView(card).second <= pane->height());
}

void TestPlanView::editScrollsToTheEditor()
{
    using D = DeskPlanDraft::Destination;
    ViewRig v(D::tasks, QSize(860, 330));
    DeskPlanState state;
    for (int i = 0; i < 12; ++i)
        state.items.append(DeskPlanItem(QUuid::createUuid(), QStringLiteral("事 %1").arg(i), QString()));
    v.rig.seed(state);
    v.harness.settle();

    // Opening a to-do for editing far down the list: the editor's top at the view's top.
    v.scrollTo(true);
    v.draft->item->setEdited(state.items.last().id);
    v.harness.settle();
    QCOMPARE(v.inView("editorCard").first, 0.0);
    // Back to none: no scroll.
    const double scrolled = 100;
    v.harness.item("detailPane")->setProperty("contentY", scrolled);
    v.draft->item->setEdited(std::nullopt);
    v.harness.settle();
    QCOMPARE(v.harness.item("detailPane")->property("contentY").toDouble(), scrolled);

    // A request for another section than the one shown is left alone, and so is the memos' on this pane.
    for (const D other : {D::countdowns, D::memos}) {
        v.draft->setDestination(other);
        v.harness.settle();
        QCOMPARE(v.draft->destination(), std::optional(other));
        QCOMPARE(v.harness.item("detailPane")->property("contentY").toDouble(), scrolled);
    }

    // Switching sections by hand starts the new pane at the top.
    QVERIFY(v.harness.click("sectionRow_2"));
    v.harness.settle();
    QVERIFY(v.harness.click("sectionRow_0"));
    v.harness.settle();
    QCOMPARE(v.harness.item("detailPane")->property("contentY").toDouble(), 0.0);

    // A store error: the danger card above the section's cards until the next good write.
    v.rig.plan->setWriteBytes([](int, const char*, qint64) -> qint64 {
        errno = ENOSPC;
        return -1;
    });
    QVERIFY(!v.rig.plan->saveItem(std::nullopt, QStringLiteral("新"), QString(), std::nullopt, std::nullopt));
    v.harness.settle();
    QVERIFY(v.harness.visible("planErrorCard"));
    QCOMPARE(v.harness.item("planError")->property("text").toString(), *v.rig.plan->error());
    QVERIFY(v.inView("planErrorCard").second < v.inView("editorCard").first);
    v.rig.plan->setWriteBytes(DeskPlanFiles::systemWrite);
    QVERIFY(v.rig.plan->saveItem(std::nullopt, QStringLiteral("新"), QString(), std::nullopt, std::nullopt));
    v.harness.settle();
    QVERIFY(!v.harness.visible("planErrorCard"));
}

// Under the C locale (LANG=C.UTF-8) every date of the page is written as the Chinese interface writes it:
// the header, a due line, the recognised time, the picker's button and calendar, the water rows.
void TestPlanView::datesInChinese()
{
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    ViewRig v;
    v.page()->setZone(QTimeZone::utc());
    const QDateTime at3pm(QDate(2026, 3, 2), QTime(15, 0), QTimeZone::utc());
    QVERIFY(v.rig.plan->saveItem(std::nullopt, "交报告", "", at3pm, std::nullopt));
    QVERIFY(v.rig.plan->setWater(30, v.rig.clock.now()));
    v.harness.settle();
    QCOMPARE(v.harness.text("planDate"), "3月2日 星期一");
    QCOMPARE(v.harness.text("dueText"), "3月2日 15:00");
    QCOMPARE(v.page()->water()->nextWater(), "2026/3/2 09:30");

    v.draft->item->setTitle("明天下午3点 买菜");
    v.harness.settle();
    QCOMPARE(v.harness.text("recognisedTime"), "已识别提醒时间 · 3月3日 周二 15:00");
    v.page()->editor()->toggleOption(int(DeskPlanItemDraft::ItemOption::reminder));
    v.page()->editor()->chooseReminder(int(DeskPlanItemDraft::ReminderMode::manual));
    v.harness.settle();
    QCOMPARE(v.harness.text("reminderOption"), "3月3日 15:00");
    QCOMPARE(v.harness.text("pickerDate"), "2026年3月3日");
    QVERIFY(v.harness.click("pickerDate"));
    QTRY_VERIFY(v.harness.item("pickerMonthTitle") && v.harness.visible("pickerMonthTitle"));
    QCOMPARE(v.harness.text("pickerMonthTitle"), "2026年3月");
}

// The header's day turns at midnight on the plan's clock, with nothing else changing.
void TestPlanView::headerDayTurnsAtMidnight()
{
    const QTimeZone zone = DeskPlanRules::currentZone();
    ViewRig v(DeskPlanDraft::Destination::tasks, QSize(860, 560),
              QDateTime(QDate(2026, 3, 2), QTime(23, 59, 58, 500), zone));
    QCOMPARE(v.harness.text("planDate"), "3月2日 星期一");
    v.rig.clock.wallTime = QDateTime(QDate(2026, 3, 3), QTime(0, 0, 0, 500), zone);
    QTRY_COMPARE(v.harness.text("planDate"), "3月3日 星期二");
}

// Each entry of a to-do's menu shows its symbol.
void TestPlanView::rowMenuSymbols()
{
    ViewRig v;
    QVERIFY(v.rig.plan->saveItem(std::nullopt, "买菜", "", std::nullopt, std::nullopt));
    v.harness.settle();
    QVERIFY(v.harness.click("itemMenu"));
    QTRY_VERIFY(v.harness.item("deleteItem") && v.harness.visible("deleteItem"));
    const QList<std::pair<QString, QString>> entries{
        {"editItem", "pencil"}, {"snoozeItem", "clock"}, {"deleteItem", "trash"}};
    for (const auto& [entry, symbol] : entries) {
        QQuickItem* drawn = below(v.harness.item(entry), "entrySymbol");
        QVERIFY2(drawn && drawn->isVisible() && drawn->width() > 0, qPrintable(entry));
        QCOMPARE(drawn->property("name").toString(), symbol);
    }
}

// The minutes of the countdown and water forms are drawn with digits of one width.
void TestPlanView::minuteDigitsMonospaced()
{
    ViewRig v(DeskPlanDraft::Destination::countdowns);
    QQuickItem* field = v.harness.item("durationField");
    QVERIFY(field);
    QVERIFY(QFontInfo(field->property("font").value<QFont>()).fixedPitch());
}

// 保存修改 with the time panel open: the card is the quick-add card again, as high as before the edit, and
// the list's empty text sits right under it.
void TestPlanView::editorShrinksAfterSaving()
{
    ViewRig v;
    const QDateTime later = v.rig.clock.now().addSecs(7200);
    QVERIFY(v.rig.plan->saveItem(std::nullopt, "买菜", "", later, std::nullopt));
    v.harness.settle();
    QQuickItem* card = v.harness.item("editorCard");
    const double quick = card->height();

    v.page()->lists()->editItem(v.rig.plan->state().items.first().id.toString(QUuid::WithoutBraces));
    v.harness.settle();
    QVERIFY(v.harness.click("reminderOption"));
    v.harness.settle();
    QVERIFY(v.harness.visible("duePicker"));
    QVERIFY(card->height() > quick);
    v.draft->item->setTitle("买水果");
    v.harness.settle();
    QVERIFY(v.harness.click("saveItem"));
    v.harness.settle();
    QCOMPARE(v.rig.plan->state().items.first().title, "买水果");
    QVERIFY(!v.page()->editor()->editing());
    QCOMPARE(card->height(), quick);
    QQuickItem* items = v.harness.item("itemsCard");
    QCOMPARE(items->mapToItem(card->parentItem(), QPointF(0, 0)).y(), card->y() + card->height() + 14);
}

QTEST_MAIN(TestPlanView)
#include "tst_planview.moc"
