// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/geometry/DeskFullScreen.h"

#include <QtTest>

// Full-screen windows over displays: which window decides, what covers, and the grace after it leaves.
class TestFullScreen : public QObject {
    Q_OBJECT
private slots:
    void covering_data();
    void covering();
    void unreadableList();
    void graceAfterTheWindowLeaves();
    void disconnectedDisplayIsDropped();
    void unreadableKeepsHiddenDisplaysHidden();
};

namespace {

// Two displays side by side, 1920 x 1080, each with a 30 pt panel at the top.
const DeskFullScreen::Display left(1, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050));
// Starts at x 1920, where the left display ends. The usable area runs from y 0 to 1050 with the
// panel above it, so y grows upward.
const DeskFullScreen::Display right(2, Rect(1920, 0, 1920, 1080), Rect(1920, 0, 1920, 1050));

// The defaults describe a window that can cover a display: opaque, on the normal layer, and owned
// by pid 100, the one covering() passes as an application. A row changes only what it tests.
WindowInfo window(const Rect& bounds, qint64 pid = 100, double alpha = 1, bool normal = true)
{
    WindowInfo info;
    info.pid = pid;
    info.alpha = alpha;
    info.normalLayer = normal;
    info.bounds = bounds;
    return info;
}

} // namespace

void TestFullScreen::covering_data()
{
    QTest::addColumn<QList<WindowInfo>>("windows");
    // Ids of the displays expected to be covered; an empty list means none.
    QTest::addColumn<QList<uint>>("covered");

    QTest::newRow("exactly on the display")
        << QList<WindowInfo>{window(Rect(0, 0, 1920, 1080))} << QList<uint>{1};
    QTest::newRow("4 pt larger on every side")
        << QList<WindowInfo>{window(Rect(-4, -4, 1928, 1088))} << QList<uint>{1};
    // Edges at 4 and 1916 are each 4 pt short of the display, which is still within the tolerance.
    QTest::newRow("4 pt smaller on every side")
        << QList<WindowInfo>{window(Rect(4, 4, 1912, 1072))} << QList<uint>{1};
    // The right edge is exact, 5 + 1915 = 1920, so the left edge alone, 5 pt in, is enough to
    // refuse it.
    QTest::newRow("5 pt smaller on one side")
        << QList<WindowInfo>{window(Rect(5, 0, 1915, 1080))} << QList<uint>{};
    // 30 pt short at the top, far more than the 4 pt allowed.
    QTest::newRow("maximised under the top panel")
        << QList<WindowInfo>{window(Rect(0, 0, 1920, 1050))} << QList<uint>{};
    QTest::newRow("opacity 0.8") << QList<WindowInfo>{window(Rect(0, 0, 1920, 1080), 100, 0.8)}
                                 << QList<uint>{};
    QTest::newRow("opacity 0.85") << QList<WindowInfo>{window(Rect(0, 0, 1920, 1080), 100, 0.85)}
                                  << QList<uint>{1};
    QTest::newRow("a dock or splash window")
        << QList<WindowInfo>{window(Rect(0, 0, 1920, 1080), 100, 1, false)} << QList<uint>{};
    // Pid 7 is not in the set of application pids, so its full-size window does not count.
    QTest::newRow("not an application's")
        << QList<WindowInfo>{window(Rect(0, 0, 1920, 1080), 7)} << QList<uint>{};
    // The list runs from front to back. The front window is large enough to decide for the
    // display, and as it does not cover it, the full-screen one behind is not considered.
    QTest::newRow("ordinary large window in front of a full-screen one")
        << QList<WindowInfo>{window(Rect(0, 0, 1900, 1000)), window(Rect(0, 0, 1920, 1080))} << QList<uint>{};
    // At 400 x 300 the front window is passed over, and the decision falls to the one behind.
    QTest::newRow("small window in front of a full-screen one")
        << QList<WindowInfo>{window(Rect(100, 100, 400, 300)), window(Rect(0, 0, 1920, 1080))}
        << QList<uint>{1};
    QTest::newRow("only the right display")
        << QList<WindowInfo>{window(Rect(1920, 0, 1920, 1080))} << QList<uint>{2};
    QTest::newRow("spanning both") << QList<WindowInfo>{window(Rect(0, 0, 3840, 1080))} << QList<uint>{1, 2};
    WindowInfo noBounds = window(Rect());
    // Leaves the bounds absent, which is different from an empty rectangle.
    noBounds.bounds.reset();
    QTest::newRow("bounds unreadable") << QList<WindowInfo>{noBounds} << QList<uint>{};
}

void TestFullScreen::covering()
{
    QFETCH(QList<WindowInfo>, windows);
    QFETCH(QList<uint>, covered);
    const auto result = DeskFullScreen::coveringDisplays({left, right}, windows, {100});
    QVERIFY(result);
    // The result is a set, so the order of ids in a row does not matter.
    QSet<uint32_t> expected;
    for (uint id : covered)
        expected.insert(id);
    QCOMPARE(*result, expected);
}

void TestFullScreen::unreadableList()
{
    // An unreadable list gives no result, not an empty set, which would say that nothing is
    // covered. update() treats the two differently.
    QVERIFY(!DeskFullScreen::coveringDisplays({left, right}, std::nullopt, {100}));
}

void TestFullScreen::graceAfterTheWindowLeaves()
{
    DeskFullScreen state;
    // The arguments are the covered displays, the connected ones and the time in seconds. A
    // covered display gets an infinite restore time, so no clock value can end its hiding.
    state.update(QSet<uint32_t>{1}, {1, 2}, 10);
    QVERIFY(state.contains(1));
    QVERIFY(!state.contains(2));
    QVERIFY(std::isinf(state.restoreAt.value(1)));

    // The window left: hidden 1.25 s more, shown at the first check after that.
    state.update(QSet<uint32_t>{}, {1, 2}, 11);
    QCOMPARE(state.restoreAt.value(1), 12.25);
    // A second check without the window must not start the grace again: that would move the end to
    // 13.25, and the check at 12.25 would still find the display hidden.
    state.update(QSet<uint32_t>{}, {1, 2}, 12);
    QVERIFY(state.contains(1));
    state.update(QSet<uint32_t>{}, {1, 2}, 12.25);
    QVERIFY(!state.contains(1));

    // Covered again during the grace: hidden while covered.
    state.update(QSet<uint32_t>{1}, {1, 2}, 20);
    state.update(QSet<uint32_t>{}, {1, 2}, 21);
    state.update(QSet<uint32_t>{1}, {1, 2}, 21.5);
    QVERIFY(std::isinf(state.restoreAt.value(1)));
}

void TestFullScreen::disconnectedDisplayIsDropped()
{
    DeskFullScreen state;
    state.update(QSet<uint32_t>{1, 2}, {1, 2}, 10);
    // Without the disconnection, display 2 would stay hidden until 11 + 1.25 = 12.25, so its
    // absence now shows that it is dropped without a grace.
    state.update(QSet<uint32_t>{1}, {1}, 11);
    QVERIFY(state.contains(1));
    QVERIFY(!state.contains(2));
}

void TestFullScreen::unreadableKeepsHiddenDisplaysHidden()
{
    DeskFullScreen state;
    state.update(QSet<uint32_t>{1}, {1, 2}, 10);
    state.update(QSet<uint32_t>{}, {1, 2}, 11);
    QCOMPARE(state.restoreAt.value(1), 12.25);
    // Time 20 is well past 12.25, so an empty set would show display 1 here. An unreadable list
    // makes its hiding open-ended instead, and does not hide display 2, which was visible.
    state.update(std::nullopt, {1, 2}, 20);
    QVERIFY(std::isinf(state.restoreAt.value(1)));
    QVERIFY(!state.contains(2));
}

// No application object is needed, because the time is passed in as a number and nothing waits on
// an event loop.
QTEST_APPLESS_MAIN(TestFullScreen)
#include "tst_fullscreen.moc"
