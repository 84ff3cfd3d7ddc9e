// SPDX-License-Identifier: GPL-3.0-or-later
// The fine editor over a 400-node control tree (offscreen, the scene graph's software renderer): the
// editor's first drawing after the click that opens it, a new tree applied in place (twenty values
// changed, and an unchanged one: how many controls were made), a slider drag (live messages against the
// frames drawn, the final value) and the process's PSS before and after the editor is drawn.
#include "center/views/DeskCenterState.h"
#include "support/QmlHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// 30 sections of 13 nodes (a heading, a row with a button, a slider, a check box, a pop-up menu, a text
// field and a grid of four buttons) and ten tools: 400 nodes. `changed` values differ from the base.
DeskSurfaceControls tree(int changed = 0)
{
    // The first 15 sections go to the choices and the other 15 to the inspector.
    QJsonArray choices, inspector;
    int altered = 0;
    // Counts its calls and appends "1" to the first `changed` values, so "0.5" becomes "0.51".
    // Each section calls it twice, for the slider and then the text field: tree(20) alters the
    // first ten sections, and 60 is the most that can change. Ids and structure stay the same,
    // which lets two trees differ in values alone.
    const auto value = [&](const QString& base) { return altered++ < changed ? base + "1" : base; };
    for (int s = 0; s < 30; ++s) {
        // The prefix keeps ids unique across sections; the drag in main() relies on it to find
        // "s0.r".
        const QString p = QStringLiteral("s%1.").arg(s);
        QJsonArray buttons;
        for (int b = 0; b < 4; ++b)
            buttons.append(
                QJsonObject{{"id", p + "b" + QString::number(b)}, {"kind", "button"}, {"title", "选项"}});
        // Seven children, one button inside the row and four in the grid, plus the section itself:
        // 13 nodes. Thirty sections and ten tools make 400.
        const QJsonArray children{
            QJsonObject{{"id", p + "h"}, {"kind", "h3"}, {"title", "分组"}},
            QJsonObject{{"id", p + "row"},
                        {"kind", "row"},
                        {"title", "一行"},
                        {"children",
                         QJsonArray{QJsonObject{{"id", p + "go"}, {"kind", "button"}, {"title", "开始"}}}}},
            QJsonObject{{"id", p + "r"}, {"kind", "range"}, {"title", "大小"}, {"value", value("0.5")}},
            QJsonObject{{"id", p + "c"}, {"kind", "checkbox"}, {"title", "开关"}, {"value", "true"}},
            QJsonObject{{"id", p + "m"},
                        {"kind", "select"},
                        {"title", "样式"},
                        {"value", "a"},
                        {"options", QJsonArray{QJsonObject{{"title", "甲"}, {"value", "a"}},
                                               QJsonObject{{"title", "乙"}, {"value", "b"}},
                                               QJsonObject{{"title", "丙"}, {"value", "c"}}}}},
            QJsonObject{{"id", p + "t"}, {"kind", "text"}, {"title", "名字"}, {"value", value("栗糯")}},
            QJsonObject{{"id", p + "g"}, {"kind", "buttons"}, {"children", buttons}}};
        (s < 15 ? choices : inspector)
            .append(QJsonObject{{"id", p + "section"}, {"kind", "section"}, {"children", children}});
    }
    QJsonArray tools;
    for (int t = 0; t < 10; ++t)
        tools.append(
            QJsonObject{{"id", QStringLiteral("tool%1").arg(t)}, {"kind", "button"}, {"title", "工具"}});
    // The result is dereferenced unchecked, so the object built here must stay one that decode()
    // accepts.
    return *DeskSurfaceControls::decode(
        QJsonObject{{"choices", choices}, {"inspector", inspector}, {"tools", tools}, {"tab", "coat"}});
}

// Waits for the window's next drawn frame; false after 5 s.
bool nextFrame(QQuickWindow* window)
{
    // The spy is connected before the update is requested, so a frame swapped early is still
    // recorded.
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->requestUpdate();
    // wait() reports just what arrives while it runs; the size check covers a swap that came
    // before it.
    return swapped.wait(5000) || swapped.size() > 0;
}

// Walks the visual children and collects the items whose object name starts with "node.". It also
// descends into the items it has found, because rows, sections and grids hold further nodes. The
// set holds pointers, so comparing two of them tells kept items from new ones.
QSet<QQuickItem*> controls(QQuickItem* root)
{
    QSet<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName().startsWith(QLatin1String("node.")))
            found.insert(child);
        found.unite(controls(child));
    }
    return found;
}

// Proportional set size: a page shared with other processes counts as a fraction. The kernel gives
// kB, so a line of 204800 kB yields 200. The colon in the prefix keeps out the longer names that
// start with Pss. Gives 0 when the figure can't be read.
double pssMB()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// Processor time of the calling thread in ms: under a loaded machine it varies less than the clock.
double threadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Takes a copy, so the caller's values keep their run order. Needs at least one value: nine give
// the fifth smallest, and an even count gives the upper of the two middle ones.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The largest tree of the stand-in studio page (its wardrobe tab with three saved looks, its inspector
// and tools), as that page builds it.
DeskSurfaceControls standInTree()
{
    // Extra fields are passed in first; id, kind and title are written over them.
    const auto button = [](const QString& id, const QString& title, QJsonObject fields = {}) {
        fields.insert("id", id);
        fields.insert("kind", "button");
        fields.insert("title", title);
        return fields;
    };
    QJsonArray looks;
    for (int i = 0; i < 4; ++i)
        looks.append(button(QStringLiteral("wear.%1").arg(i), "基础造型",
                            {{"command", "wear-theme"},
                             {"subtitle", "造型"},
                             {"wash", "#e8dccb"},
                             {"accessibility", "穿上基础造型"}}));
    // The card nests its heading, list, actions and details, each with children of its own. With
    // the inspector and the tools the tree has 32 nodes.
    const QJsonArray choices{
        QJsonObject{{"id", "wardrobe.title"}, {"kind", "h2"}, {"title", "穿搭"}},
        QJsonObject{
            {"id", "wardrobe.card"},
            {"kind", "outfit-card"},
            {"children",
             QJsonArray{
                 QJsonObject{
                     {"id", "wardrobe.heading"},
                     {"kind", "outfit-heading"},
                     {"children", QJsonArray{QJsonObject{{"id", "h"}, {"kind", "h3"}, {"title", "我的造型"}},
                                             QJsonObject{{"id", "n"}, {"kind", "span"}, {"title", "3 套"}}}}},
                 QJsonObject{{"id", "wardrobe.list"}, {"kind", "outfit-list"}, {"children", looks}},
                 QJsonObject{{"id", "wardrobe.actions"},
                             {"kind", "outfit-actions"},
                             {"children",
                              QJsonArray{button("remove-skin", "删除造型", {{"variant", "destructive"}})}}},
                 QJsonObject{{"id", "wardrobe.more"},
                             {"kind", "outfit-details"},
                             {"children",
                              QJsonArray{QJsonObject{{"id", "s"}, {"kind", "summary"}, {"title", "更多"}},
                                         QJsonObject{{"id", "p"}, {"kind", "p"}, {"title", "造型"}}}}}}}}};
    const QJsonArray inspector{
        QJsonObject{{"id", "inspector.title"}, {"kind", "h3"}, {"title", "当前造型"}},
        QJsonObject{{"id", "inspector.name"}, {"kind", "text"}, {"title", "名字"}, {"value", "栗糯"}},
        QJsonObject{{"id", "inspector.summary"}, {"kind", "output"}, {"title", "已保存"}},
        QJsonObject{
            {"id", "inspector.files"},
            {"kind", "section"},
            {"children", QJsonArray{button("import-skin", "导入造型"), button("export-skin", "导出造型"),
                                    button("export-card", "导出造型卡")}}}};
    const QJsonArray tools{
        button("save", "保存", {{"disabled", true}, {"variant", "accent"}}),
        QJsonObject{{"id", "mode"},
                    {"kind", "buttons"},
                    {"children",
                     QJsonArray{button("mode.0", "旋转", {{"selected", true}}), button("mode.1", "绘画")}}},
        button("undo", "撤销", {{"disabled", true}}),
        button("redo", "重做", {{"disabled", true}}),
        button("compare", "对比"),
        QJsonObject{{"id", "views"},
                    {"kind", "buttons"},
                    {"children", QJsonArray{button("view.front", "正面"), button("view.side", "侧面")}}}};
    return *DeskSurfaceControls::decode(
        QJsonObject{{"choices", choices}, {"inspector", inspector}, {"tools", tools}, {"tab", "wardrobe"}});
}

} // namespace

int main(int argc, char** argv)
{
    // Both variables are set before the application object exists: Qt picks the platform plugin
    // while constructing it and the scene graph backend when the first window needs one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    // "standin": the PSS the stand-in page's largest tree adds, the editor drawn against the quick page.
    if (argc > 1 && QByteArray(argv[1]) == "standin") {
        // Declared before the harness and so destroyed after it: the page holds a pointer to this
        // state until it is gone.
        DeskCenterState state;
        QmlHarness harness;
        if (!harness.load(QByteArray("import Mewlin\nDeskOutfitPage {}"), QSize(1100, 700)))
            return 1;
        harness.root()->setProperty("center", QVariant::fromValue(&state));
        harness.settle();
        nextFrame(&harness.view());
        // The editor drawn once without a tree, so the figure is the tree's alone.
        harness.root()->setProperty("editing", true);
        nextFrame(&harness.view());
        // Half a second of running event loop lets deferred work finish, so it falls before this
        // reading and not into the difference. The same wait precedes the second reading.
        QTest::qWait(500);
        const double empty = pssMB();
        // The one change between the two readings, so the growth in PSS is put down to this tree.
        state.editor()->setControls(standInTree());
        nextFrame(&harness.view());
        QTest::qWait(500);
        const double drawn = pssMB();
        std::printf("stand-in tree: %lld controls; PSS %.1f MB with the empty editor, %.1f MB with the tree "
                    "(+%.1f MB)\n",
                    qlonglong(controls(harness.root()).size()), empty, drawn, drawn - empty);
        return 0;
    }
    // Text that isn't a number reads as 0 and is raised to 1, so the medians below have at least
    // one value.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    // Milliseconds, one entry per run: wall and processor time of the first drawing, then the
    // changed tree up to its frame, the unchanged tree, and the changed tree's setControls()
    // alone.
    std::vector<double> first, firstCpu, inPlace, unchanged, applied;
    int made = -1;
    double pssBefore = 0, pssAfter = 0;
    // Each run makes a new state and page, so the editor is opened from scratch every time.
    for (int run = 0; run < runs; ++run) {
        DeskCenterState state;
        QmlHarness harness;
        if (!harness.load(QByteArray("import Mewlin\nDeskOutfitPage {}"), QSize(1100, 700)))
            return 1;
        harness.root()->setProperty("center", QVariant::fromValue(&state));
        // The tree is in place before the editor opens, so handing it over is not part of the
        // first-drawing time.
        state.editor()->setControls(tree());
        harness.settle();
        QQuickWindow* window = &harness.view();
        nextFrame(window);
        // Memory is read in the first run alone; later runs start with what earlier ones left in
        // the process.
        if (run == 0)
            pssBefore = pssMB();

        // The click on "精细编辑" to the editor's first frame.
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadMs();
        // The state and the page each have an editing flag, and both are set inside the timed
        // span.
        state.setEditing(true);
        harness.root()->setProperty("editing", true);
        // No frame within 5 s ends the bench with status 2, so a timeout can't enter the figures
        // as a drawing time.
        if (!nextFrame(window))
            return 2;
        first.push_back(timer.nsecsElapsed() / 1e6);
        // Leaves out the time the main thread spends waiting for the frame, which the wall figure
        // above includes.
        firstCpu.push_back(threadMs() - cpu);
        if (run == 0)
            pssAfter = pssMB();

        // A new tree with twenty values changed, to its frame; then an unchanged one.
        const QSet<QQuickItem*> before = controls(harness.root());
        // Built before the timer restarts, so making the tree is not counted as applying it.
        const DeskSurfaceControls changed = tree(20);
        timer.restart();
        state.editor()->setControls(changed);
        // The timer keeps running after this reading, so the drawn figure below contains the
        // applied one: 2 ms to apply and 10 ms more to the frame give 2 and 12.
        applied.push_back(timer.nsecsElapsed() / 1e6);
        nextFrame(window);
        inPlace.push_back(timer.nsecsElapsed() / 1e6);
        // A separate object with equal content, so the editor is given a tree it already shows.
        const DeskSurfaceControls same = tree(20);
        timer.restart();
        state.editor()->setControls(same);
        unchanged.push_back(timer.nsecsElapsed() / 1e6);
        // Lets pending creation and removal of items finish before they are collected again.
        harness.settle();
        const QSet<QQuickItem*> after = controls(harness.root());
        // Items found now that were not there before the two updates. 0 means every control was
        // kept; the worst run is reported.
        made = std::max(made, int((after - before).size()));
        if (run == 0)
            std::printf("controls drawn: %lld\n", qlonglong(after.size()));

        // A drag over the first slider: four pointer moves between frames.
        if (run == 0) {
            // In each recorded call, argument 1 is the value and argument 2 tells a live message
            // from a final one.
            QSignalSpy sent(state.editor(), &DeskEditorState::activateRequested);
            QQuickItem* slider = nullptr;
            for (QQuickItem* item : controls(harness.root())) {
                // The node item carries the id; the slider itself is looked for among its direct
                // children.
                if (item->objectName() == QLatin1String("node.s0.r"))
                    for (QQuickItem* child : item->childItems())
                        if (child->objectName() == QLatin1String("slider"))
                            slider = child;
            }
            if (!slider)
                return 3;
            // Starts at a tenth of the width and half the height, converted to the scene
            // coordinates that mouse events use.
            const QPointF from = slider->mapToScene(QPointF(slider->width() * 0.1, slider->height() / 2));
            // Counts the frames begun during the drag, which can exceed the ten the loop waits
            // for.
            QSignalSpy frameStarts(window, &QQuickWindow::afterAnimating);
            QTest::mousePress(window, Qt::LeftButton, {}, from.toPoint());
            int frames = 0;
            // Each step moves 2 % of the width, so the drag runs from 10 % to 90 % and stays on
            // the slider. A wait after every fourth move puts 8 % of travel into one frame, which
            // shows whether live messages follow the moves or the frames.
            for (int step = 1; step <= 40; ++step) {
                QTest::mouseMove(window, (from + QPointF(step * slider->width() * 0.02, 0)).toPoint());
                if (step % 4 == 0 && nextFrame(window))
                    ++frames;
            }
            // Released exactly where the last move ended, so the final value can be compared with
            // the last live one.
            QTest::mouseRelease(window, Qt::LeftButton, {},
                                (from + QPointF(40 * slider->width() * 0.02, 0)).toPoint());
            int live = 0;
            for (const QList<QVariant>& call : sent)
                live += call[2].toBool() ? 1 : 0;
            // True when the last message is final and no other one is: 10 live messages of 11
            // pass, 9 of 11 do not.
            const bool finalOnce = !sent.isEmpty() && !sent.last()[2].toBool() && sent.size() - live == 1;
            // "exact" compares the values of the last two messages, so it needs at least two.
            std::printf(
                "drag: 40 moves, %d frames waited for (%lld frames begun), %d live messages, final %s (%s), "
                "exact %s\n",
                frames, qlonglong(frameStarts.size()), live, finalOnce ? "once" : "NOT once",
                qPrintable(sent.isEmpty() ? QString() : sent.last()[1].toString()),
                sent.size() >= 2 && sent.last()[1] == sent[sent.size() - 2][1] ? "yes" : "no");
        }
    }
    std::printf("first drawing of 400 nodes: median %.1f ms (min %.1f, max %.1f) over %d runs\n",
                median(first), *std::min_element(first.begin(), first.end()),
                *std::max_element(first.begin(), first.end()), runs);
    std::printf("first drawing, processor time of the main thread: median %.1f ms (min %.1f, max %.1f)\n",
                median(firstCpu), *std::min_element(firstCpu.begin(), firstCpu.end()),
                *std::max_element(firstCpu.begin(), firstCpu.end()));
    std::printf("new tree, 20 values changed: applied in %.2f ms, drawn %.2f ms (medians)\n", median(applied),
                median(inPlace));
    std::printf("unchanged tree applied: median %.2f ms; controls made: %d\n", median(unchanged), made);
    // Both figures come from the first run and include whatever else the process allocated while
    // the editor opened.
    std::printf("PSS: %.1f MB before the editor, %.1f MB with it drawn (+%.1f MB)\n", pssBefore, pssAfter,
                pssAfter - pssBefore);
    return 0;
}
