// SPDX-License-Identifier: GPL-3.0-or-later
// The planner page in its own window on the kit's engine (run it on an X server, e.g. under
// scripts/gui-session): opening it on the to-dos of a plan with 1,000 open to-dos (600 today, 400 upcoming),
// 100 completed today and 20 parked thoughts, a keystroke in the title field, completing one to-do; then
// opening it on 500 memos, a section switch and Ctrl+N; a destination request with the page open (to the
// focused field drawn); 50 countdowns over 60 once-a-second ticks on a clock moved by hand (main-thread
// time per tick, row delegates made or destroyed). Times are to the next frame the window swapped; medians
// of the runs given.
#include "planner/model/DeskMemoRtf.h"
#include "planner/model/DeskMemos.h"
#include "planner/model/DeskPlan.h"
#include "planner/views/DeskPlanDraft.h"
#include "planner/views/DeskPlanPage.h"
#include "ui/kit/DeskPageWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// The one page the windows below load. What they show first is decided by the draft and the plan
// handed in with the inputs, not by the address.
const QUrl viewUrl(QStringLiteral("qrc:/qt/qml/Mewlin/planner/views/DeskPlanView.qml"));

// Turns the event loop for at least `ms` milliseconds instead of sleeping, so that frames, focus
// changes and timers of the open window go on meanwhile.
void wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// sendEvent delivers at once, so the key has been handled by the time this returns, and events on
// the stack are enough. The text goes with the key because a text field inserts the event's text;
// a shortcut such as Ctrl+N passes none.
void press(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(window, &down);
    QCoreApplication::sendEvent(window, &up);
}

// Takes a copy to sort, so the caller's list keeps its order of runs. With an even count it gives
// the upper of the two middle values: of four, the one at index 2. An empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// Milliseconds from `act` to the next frame the window swapped.
double toFrame(QQuickWindow* window, const std::function<void()>& act)
{
    bool swapped = false;
    // A direct connection sets the flag in the thread that emits the signal, without a queued
    // event having to be delivered first.
    const QMetaObject::Connection c = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&] { swapped = true; }, Qt::DirectConnection);
    QElapsedTimer timer;
    timer.start();
    act();
    // Asks for a frame even if `act` changed nothing on screen; without it such a call could wait
    // until the limit below.
    window->update();
    // After 10 seconds it gives up, and the time returned is then about 10,000 ms rather than a
    // hang.
    while (!swapped && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // The lambda refers to the local flag, so the connection has to end before this function
    // returns.
    QObject::disconnect(c);
    return timer.nsecsElapsed() / 1e6;
}

// Walks the tree of visual children, `root` included, and counts the items whose object name
// starts with `prefix`. With `seen` it also gathers their pointers, so two calls can be compared
// as sets to tell which delegates are new or gone.
int countNamed(QQuickItem* root, const QString& prefix, QSet<QQuickItem*>* seen = nullptr)
{
    int n = 0;
    if (root->objectName().startsWith(prefix)) {
        ++n;
        if (seen)
            seen->insert(root);
    }
    for (QQuickItem* child : root->childItems())
        n += countNamed(child, prefix, seen);
    return n;
}

// Depth first, parents before children: the first item with exactly this name, or null if there is
// none.
QQuickItem* named(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = named(child, name))
            return found;
    return nullptr;
}

// CPU time of the calling thread in milliseconds; time spent blocked or in other threads is not in
// it. 2 s and 500,000 ns give 2000.5.
double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time moved by hand, for the countdowns' ticks.
class HandClock final : public Clock {
public:
    double uptime() const override { return system.uptime() + shift; }
    QDateTime now() const override { return system.now().addMSecs(qint64(shift * 1000)); }
    // In seconds, added to both readings: a shift of 1 puts uptime() 1 s and now() 1,000 ms ahead.
    // Real time still runs underneath.
    double shift = 0;

private:
    SystemClock system;
};

// Milliseconds from `act` until `field` has the keyboard and the window swapped a frame after that.
double toFocusedFrame(QQuickWindow* window, const std::function<QQuickItem*()>& field,
                      const std::function<void()>& act)
{
    bool swapped = false;
    const QMetaObject::Connection c = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&] { swapped = true; }, Qt::DirectConnection);
    QElapsedTimer timer;
    timer.start();
    act();
    bool focused = false;
    while (timer.elapsed() < 10000) {
        // Two stages: first wait for the focus, then for a frame. The flag is cleared on each turn
        // of the first stage, the one that finds the focus included, so a frame swapped before
        // that moment does not end the wait.
        if (!focused) {
            // Looked up anew on each turn, since the field may not exist until the page has built
            // the requested section.
            QQuickItem* item = field();
            focused = item && item->hasActiveFocus();
            swapped = false;
        } else if (swapped) {
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    QObject::disconnect(c);
    return timer.nsecsElapsed() / 1e6;
}

DeskPlanState bigPlan(const QDateTime& now)
{
    DeskPlanState state;
    const QDateTime startOfDay(now.date(), QTime(0, 0));
    for (int i = 0; i < 1000; ++i) {
        // The first 600 fall on today, a minute apart from 00:00 (i = 0) to 09:59 (i = 599). The
        // other 400 spread over the next 30 days: i = 600 is tomorrow at 01:10, i = 999 ten days
        // ahead at 01:56:33.
        const QDateTime due =
            i < 600 ? startOfDay.addSecs(i * 60) : startOfDay.addDays(1 + i % 30).addSecs(i * 7);
        // Mixed content: every third to-do has a link and every seventh the optional last value,
        // so rows of different make-up are measured together.
        state.items.append(DeskPlanItem(QUuid::createUuid(), QStringLiteral("待办 %1 交报告").arg(i),
                                        i % 3 ? QString() : QStringLiteral("https://example.com/%1").arg(i),
                                        DeskDate::fromDateTime(due),
                                        i % 7 ? std::nullopt : std::optional<qint64>(3)));
    }
    for (int i = 0; i < 100; ++i) {
        DeskPlanItem done(QUuid::createUuid(), QStringLiteral("已完成 %1").arg(i), QString());
        // Completion times one second apart, from now back to 99 seconds ago, so no two are equal.
        done.completedAt = DeskDate::fromDateTime(now.addSecs(-i));
        state.items.append(done);
    }
    for (int i = 0; i < 20; ++i) {
        DeskPlanItem thought(QUuid::createUuid(), QStringLiteral("想法 %1").arg(i), QString());
        thought.parkedDuringFocus = true;
        state.items.append(thought);
    }
    return state;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // 7 runs unless told otherwise. Zero, a negative number or text that is no number becomes 1,
    // which keeps the lists filled for the minimum taken below.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    // The plan lives in a folder of this run. It is declared before the stores, so it is removed
    // after they are destroyed.
    QTemporaryDir dir(QStringLiteral("/var/tmp/bench_planpage-XXXXXX"));
    const QString planFile = dir.filePath(QStringLiteral("OrvoDesktop/Plan.json"));
    DeskPlan plan(planFile);
    if (!plan.persist(bigPlan(plan.now()))) {
        std::fprintf(stderr, "could not write the plan\n");
        return 1;
    }
    DeskPlanDraft draft(plan.now());
    // Plain pointers to locals of main: the windows share them, and each window is deleted before
    // they go. As the draft outlives a window, what was typed or chosen in one would show in the
    // next unless it is reset.
    const QVariantMap inputs{{QStringLiteral("plan"), QVariant::fromValue<QObject*>(&plan)},
                             {QStringLiteral("memos"), QVariant::fromValue<QObject*>(&plan.memos())},
                             {QStringLiteral("draft"), QVariant::fromValue(&draft)}};

    // Opening on the to-dos.
    QList<double> open, key, complete, write;
    int rowsBefore = 0, rowsMade = 0;
    for (int run = 0; run < runs; ++run) {
        open.append(0);
        QElapsedTimer timer;
        // Started before the window is constructed, so loading the page counts towards the opening
        // time.
        timer.start();
        auto* window = new DeskPageWindow(QStringLiteral("任务提醒"), viewUrl, inputs);
        bool swapped = false;
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { swapped = true; });
        window->resize(860, 560);
        window->show();
        while (!swapped && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        open.last() = timer.nsecsElapsed() / 1e6;
        QQuickItem* view = window->content();
        auto* page = view->property("page").value<DeskPlanPage*>();
        // Parts of the work timed singly, once, after the opening time has been taken. The title
        // is set to "ab" so the recognizer has a text to read, and cleared again so the keystroke
        // below starts from an empty field.
        if (run == 0 && qEnvironmentVariableIsSet("BENCH_PARTS")) {
            QElapsedTimer t;
            t.start();
            page->lists()->refreshLists();
            std::printf("refreshLists %.1f ms\n", t.nsecsElapsed() / 1e6);
            t.restart();
            draft.item->setTitle(QStringLiteral("ab"));
            std::printf("setTitle %.1f ms\n", t.nsecsElapsed() / 1e6);
            t.restart();
            (void)page->editor()->recognisedTime();
            std::printf("recognisedTime %.1f ms\n", t.nsecsElapsed() / 1e6);
            draft.item->setTitle({});
        }
        QQuickItem* title = named(view, QStringLiteral("titleField"));
        title->forceActiveFocus();
        // Lets the focus change and its redraw pass, so they are not counted with the keystroke.
        wait(100);

        // A keystroke, and whether any row delegate was made for it.
        QSet<QQuickItem*> before, after;
        rowsBefore = countNamed(view, QStringLiteral("itemRow_"), &before);
        key.append(toFrame(window, [&] { press(window, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); }));
        countNamed(view, QStringLiteral("itemRow_"), &after);
        // Delegates present after the keystroke but not before it, summed over the runs;
        // rowsBefore keeps the last run's count.
        rowsMade += int((after - before).size());

        // Completing the first pending to-do: the store's write alone, then the whole act to the frame.
        const QString id = page->lists()
                               ->pendingItems()
                               ->data(page->lists()->pendingItems()->index(0), DeskPlanItemModel::IdRole)
                               .toString();
        {
            // Writes the state back unchanged, so the file's cost is timed without a to-do
            // changing.
            DeskPlanState copy = plan.state();
            QElapsedTimer w;
            w.start();
            plan.persist(copy);
            write.append(w.nsecsElapsed() / 1e6);
        }
        complete.append(toFrame(window, [&] { page->lists()->toggleDone(id); }));
        page->lists()->toggleDone(id); // reopened for the next run
        // Removes the typed "a" from the shared draft, or the next run would open with it in the
        // title.
        draft.item->setTitle({});
        delete window;
        wait(50);
    }
    std::printf("to-dos: 1,000 open (600 today), 100 completed today, 20 parked; %d runs\n", runs);
    std::printf("open on the to-dos, first frame: median %.1f ms (min %.1f)\n", median(open),
                *std::min_element(open.begin(), open.end()));
    std::printf("row delegates on the first screen: %d\n", rowsBefore);
    std::printf("keystroke in the title field to the frame: median %.1f ms; row delegates made by it: %d\n",
                median(key), rowsMade);
    // The last figure is the difference of the two medians, not the median of each run's
    // difference.
    std::printf("completing one: to the frame %.1f ms, the store's write alone %.1f ms, beyond it %.1f ms\n",
                median(complete), median(write), median(complete) - median(write));

    // The memos: 500 of them.
    DeskMemoBody body;
    body.append(QStringLiteral("会议记录 notes"), DeskMemoMarks::fromInt(0));
    // Encoded once outside the timings; the same bytes serve for the 500 memos.
    const QByteArray rtf = *DeskMemoRtf::write(body);
    for (int i = 0; i < 500; ++i)
        plan.memos().save(std::nullopt, QStringLiteral("备忘 %1").arg(i), QStringLiteral("会议记录 notes"),
                          rtf);
    QList<double> memoOpen, switches, newMemo;
    int memoRows = 0;
    for (int run = 0; run < runs; ++run) {
        // Set before the window exists, so the page opens directly on the memos. It also undoes
        // the previous run's switch to the water section.
        draft.open(DeskPlanDraft::Destination::memos);
        QElapsedTimer timer;
        timer.start();
        auto* window = new DeskPageWindow(QStringLiteral("任务提醒"), viewUrl, inputs);
        bool swapped = false;
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { swapped = true; });
        window->resize(860, 560);
        window->show();
        while (!swapped && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        memoOpen.append(timer.nsecsElapsed() / 1e6);
        wait(100);
        QQuickItem* view = window->content();
        memoRows = countNamed(view, QStringLiteral("memoRow_"));
        auto* page = view->property("page").value<DeskPlanPage*>();
        // Ctrl+N comes first, while the memos are still showing; the section switch after it
        // leaves them.
        newMemo.append(toFrame(window, [&] { press(window, Qt::Key_N, Qt::ControlModifier, QString()); }));
        switches.append(toFrame(window, [&] { page->chooseSection(int(DeskPlanSection::water)); }));
        delete window;
        wait(50);
    }
    std::printf("memos: 500; open on the memos, first frame: median %.1f ms; memo row delegates made: %d\n",
                median(memoOpen), memoRows);
    std::printf("Ctrl+N to the frame: median %.1f ms; a section switch to the frame: median %.1f ms\n",
                median(newMemo), median(switches));

    // Destination requests with the page open on the big plan: from the countdowns to the water interval,
    // from the water section to the to-dos' title field.
    QList<double> toWater, toTasks;
    for (int run = 0; run < runs; ++run) {
        draft.open(DeskPlanDraft::Destination::countdowns);
        auto* window = new DeskPageWindow(QStringLiteral("任务提醒"), viewUrl, inputs);
        window->resize(860, 560);
        window->show();
        // Lets the opening finish, so the request is timed on a page at rest.
        wait(600);
        QQuickItem* view = window->content();
        toWater.append(toFocusedFrame(
            window, [&] { return named(view, QStringLiteral("durationField")); },
            [&] { draft.open(DeskPlanDraft::Destination::water); }));
        wait(100);
        // Starts from the water section the request before it left open, so the order of the two
        // matters.
        toTasks.append(toFocusedFrame(
            window, [&] { return named(view, QStringLiteral("titleField")); },
            [&] { draft.open(DeskPlanDraft::Destination::tasks); }));
        delete window;
        wait(50);
    }
    std::printf("destination with the page open, to the focused field drawn: water %.1f ms, to-dos (1,000 "
                "open) %.1f ms (medians)\n",
                median(toWater), median(toTasks));

    // 50 countdowns, 60 ticks: the tick's own main-thread time, to the drawn frame, delegates made/gone.
    HandClock hand;
    DeskPlan timers(dir.filePath(QStringLiteral("Timers/Plan.json")), hand, nullptr);
    DeskPlanState fifty;
    // Deadlines 7 seconds apart, from 30 s to 373 s ahead. The 60 ticks carry the clock past at
    // least the first five (30, 37, 44, 51 and 58 s), so the run covers countdowns reaching their
    // end too.
    for (int i = 0; i < 50; ++i)
        fifty.countdowns.append(DeskCountdown(QUuid::createUuid(), QStringLiteral("倒计时 %1").arg(i),
                                              DeskDate::fromDateTime(hand.now().addSecs(30 + i * 7))));
    timers.persist(fifty);
    DeskPlanDraft timerDraft(timers.now());
    timerDraft.open(DeskPlanDraft::Destination::countdowns);
    auto* window =
        new DeskPageWindow(QStringLiteral("任务提醒"), viewUrl,
                           {{QStringLiteral("plan"), QVariant::fromValue<QObject*>(&timers)},
                            {QStringLiteral("memos"), QVariant::fromValue<QObject*>(&timers.memos())},
                            {QStringLiteral("draft"), QVariant::fromValue(&timerDraft)}});
    window->resize(860, 560);
    window->show();
    wait(600);
    QQuickItem* view = window->content();
    QQuickItem* section = named(view, QStringLiteral("countdownSection"));
    auto* page = view->property("page").value<DeskPlanPage*>();
    QSet<QQuickItem*> rowsAtStart, rowsAtEnd;
    countNamed(view, QStringLiteral("timerRow_"), &rowsAtStart);
    QList<double> tickCpu, frameCpu, frameWall;
    for (int tick = 0; tick < 60; ++tick) {
        // With BENCH_SAME set the clock is not pushed on, which shows what a tick costs when the
        // time has moved by no more than the real time between ticks.
        hand.shift += qEnvironmentVariableIsSet("BENCH_SAME") ? 0 : 1;
        const double cpu = threadMs();
        double handled = 0;
        frameWall.append(toFrame(window, [&] {
            // The tick itself: the new time is put into the section's property by hand. The CPU
            // reading right after it covers what the assignment set off synchronously; the one
            // after toFrame adds the work up to the frame, the waiting loop's included.
            section->setProperty("now", page->timers()->nowMs());
            handled = threadMs() - cpu;
        }));
        tickCpu.append(handled);
        frameCpu.append(threadMs() - cpu);
    }
    countNamed(view, QStringLiteral("timerRow_"), &rowsAtEnd);
    if (qEnvironmentVariableIsSet("BENCH_PARTS")) {
        // The rows' rule alone: 50 remaining times and labels, as one tick asks for them.
        QList<double> deadlines;
        for (const QVariant& row : page->timers()->countdowns())
            deadlines.append(row.toMap().value(QStringLiteral("deadline")).toDouble());
        const double now = page->timers()->nowMs();
        const double start = threadMs();
        // 100 passes over the 50 deadlines, as one pass is too short to time well; the sum is
        // divided by 100 to give the cost of one tick's rows.
        for (int repeat = 0; repeat < 100; ++repeat)
            for (const double deadline : std::as_const(deadlines))
                (void)DeskPlanTimerForm::countdownTime(deadline, now);
        std::printf("countdownTime for 50 rows: %.3f ms\n", (threadMs() - start) / 100);
    }
    // Made and gone compare the delegates at the first and last count: those found just at the
    // end, and those found just at the start.
    std::printf("50 countdowns, 60 ticks: the tick's main-thread time median %.3f ms (max %.3f); with its "
                "frame %.2f ms (max %.2f), to the frame %.1f ms; row delegates %lld, made %lld, gone %lld\n",
                median(tickCpu), *std::max_element(tickCpu.begin(), tickCpu.end()), median(frameCpu),
                *std::max_element(frameCpu.begin(), frameCpu.end()), median(frameWall),
                qlonglong(rowsAtStart.size()), qlonglong((rowsAtEnd - rowsAtStart).size()),
                qlonglong((rowsAtStart - rowsAtEnd).size()));
    // The window goes before the draft, store and clock it points to, which leave scope at the
    // return.
    delete window;
    return 0;
}
