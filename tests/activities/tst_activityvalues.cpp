// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskCaptureMode.h"
#include "activities/model/DeskKeyFollowState.h"
#include "activities/model/DeskTabletSample.h"

#include <QtTest>

// Checks small value types: the mapping of a tablet point to a direction within a display, the
// JSON payload that carries it, and the cases, texts and raw names of two enums. The direction
// table feeds its test slot row by row, and payload() uses the same display rectangle, so its x
// and y follow the same arithmetic. The tests share only that constant and need no order.
class TestActivityValues : public QObject {
    Q_OBJECT
private slots:
    void direction_data();
    void direction();
    void payload();
    void keyFollowStates();
    void captureModes();
};

namespace {

// A display left of and below the primary one.
const Rect display(-1000, -200, 800, 400); // centre (-600, 0)

} // namespace

void TestActivityValues::direction_data()
{
    QTest::addColumn<Point>("point");
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<Point>("expected");

    QTest::newRow("centre") << Point{-600, 0} << display << Point{0, 0};
    // The offset from the centre is divided by half a side: 400 / 400 = 1 and 100 / 200 = 0.5.
    // Positive y is up.
    QTest::newRow("right edge, above the centre") << Point{-200, 100} << display << Point{1, 0.5};
    QTest::newRow("bottom-left corner") << Point{-1000, -200} << display << Point{-1, -1};
    // Each axis is limited by itself: 1100 / 400 = 2.75 becomes 1 and -900 / 200 = -4.5 becomes
    // -1.
    QTest::newRow("outside is limited") << Point{500, -900} << display << Point{1, -1};
    QTest::newRow("quarter to the left") << Point{-800, -100} << display << Point{-0.5, -0.5};
    // Half a side is then 0.5, so 0.1 / 0.5 = 0.2, and a height of 0 causes no division by zero.
    QTest::newRow("sides shorter than 1 count as 1")
        << Point{0.25, 0.1} << Rect(0, 0, 0.5, 0) << Point{0, 0.2};
    QTest::newRow("empty rectangle") << Point{3, -3} << Rect() << Point{1, -1};
}

void TestActivityValues::direction()
{
    QFETCH(Point, point);
    QFETCH(Rect, rect);
    QFETCH(Point, expected);

    const Point d = DeskTabletSample::direction(point, rect);
    QCOMPARE(d.x, expected.x);
    QCOMPARE(d.y, expected.y);
}

void TestActivityValues::payload()
{
    const DeskTabletSample sample{{-400, 50}, 0.35, true};
    const QJsonObject payload = sample.payload(display);
    QCOMPARE(payload.size(), 4);
    QCOMPARE(payload["x"].toDouble(), 0.5);
    QCOMPARE(payload["y"].toDouble(), 0.25);
    QCOMPARE(payload["pressure"].toDouble(), 0.35);
    QCOMPARE(payload["eraser"], QJsonValue(true));

    QVERIFY(sample == (DeskTabletSample{{-400, 50}, 0.35, true}));
    // Each unequal sample differs in one field, so a comparison that ignored eraser, pressure or
    // position would fail here.
    QVERIFY(sample != (DeskTabletSample{{-400, 50}, 0.35, false}));
    QVERIFY(sample != (DeskTabletSample{{-400, 50}, 0.3, true}));
    QVERIFY(sample != (DeskTabletSample{{-400, 51}, 0.35, true}));
}

void TestActivityValues::keyFollowStates()
{
    const QList<DeskKeyFollowState> states = allCases<DeskKeyFollowState>();
    QCOMPARE(states.size(), 7);
    QCOMPARE(states.first(), DeskKeyFollowState::off);
    QCOMPARE(states.last(), DeskKeyFollowState::unavailable);
    for (DeskKeyFollowState state : states) {
        // Every state but off counts as selected, even needsPermission and unavailable, where a
        // choice was made but following may not work.
        QCOMPARE(isSelected(state), state != DeskKeyFollowState::off);
        QCOMPARE(permissionHelp(state).has_value(), state == DeskKeyFollowState::needsPermission);
        QVERIFY(!detail(state).isEmpty());
    }
    QCOMPARE(detail(DeskKeyFollowState::off), QStringLiteral("可直接点键帽，让栗糯按一按"));
    QCOMPARE(detail(DeskKeyFollowState::pausedForSecureInput), QStringLiteral("安全输入中 · 已暂停键盘跟随"));
}

void TestActivityValues::captureModes()
{
    QCOMPARE(allCases<DeskCaptureMode>(),
             (QList<DeskCaptureMode>{DeskCaptureMode::transparent, DeskCaptureMode::green}));
    QCOMPARE(fromRaw<DeskCaptureMode>(QStringLiteral("transparent")), DeskCaptureMode::transparent);
    QCOMPARE(fromRaw<DeskCaptureMode>(QStringLiteral("green")), DeskCaptureMode::green);
    // Raw names are case-sensitive, and an unknown one gives no value rather than a default mode.
    QCOMPARE(fromRaw<DeskCaptureMode>(QStringLiteral("Green")), std::nullopt);
    QCOMPARE(title(DeskCaptureMode::transparent), QStringLiteral("透明输出"));
    QCOMPARE(title(DeskCaptureMode::green), QStringLiteral("绿幕输出"));
}

QTEST_GUILESS_MAIN(TestActivityValues)
#include "tst_activityvalues.moc"
