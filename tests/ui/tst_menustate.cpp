// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/model/PetMenuState.h"

#include <QtTest>

// Tests the menu's state snapshot as a plain value: the status line derived from it, its
// comparison field by field, and the page a menu opens on. The tables start from a ready main cat
// and change a few fields, so a row shows what decides the result. Rows with several fields set at
// once fix which of them wins.
class TestMenuState : public QObject {
    Q_OBJECT
private slots:
    void status_data();
    void status();
    void equality();
    void initialPage_data();
    void initialPage();
};

namespace {
// Both readiness flags are set, so that loading does not hide the rest of the status rules.
PetMenuState readyMainCat()
{
    PetMenuState state;
    state.ready = true;
    state.orvoReady = true;
    state.name = QStringLiteral("栗糯");
    return state;
}
} // namespace

void TestMenuState::status_data()
{
    QTest::addColumn<PetMenuState>("state");
    QTest::addColumn<QString>("status"); // empty: none

    const PetMenuState base = readyMainCat();
    // Copies the base, lets the row change the copy and returns it; the base stays untouched for
    // the rows that follow.
    auto with = [&](auto change) {
        PetMenuState s = base;
        change(s);
        return s;
    };
    // Loading comes before everything else, whatever the other fields say.
    QTest::newRow("loading while asleep and walking") << with([](PetMenuState& s) {
        s.ready = false;
        s.sleeping = true;
        s.motion = "walk";
    }) << "正在载入";
    // Both flags are set during a yawn, so yawning has to be looked at before sleeping.
    QTest::newRow("yawning is also sleeping") << with([](PetMenuState& s) {
        s.sleeping = true;
        s.yawning = true;
    }) << "打个哈欠";
    // Sleeping outranks a motion that is still set.
    QTest::newRow("asleep while walking") << with([](PetMenuState& s) {
        s.sleeping = true;
        s.motion = "run";
    }) << "睡着了";
    QTest::newRow("run") << with([](PetMenuState& s) { s.motion = "run"; }) << "正在奔跑";
    // The motion is compared exactly: a name other than "run" gets the walking text, even one that
    // differs in case.
    QTest::newRow("Run is another motion") << with([](PetMenuState& s) { s.motion = "Run"; }) << "正在散步";
    QTest::newRow("walk") << with([](PetMenuState& s) { s.motion = "walk"; }) << "正在散步";
    QTest::newRow("follow") << with([](PetMenuState& s) { s.motion = "follow"; }) << "正在散步";
    // A companion shows no toy status, although a toy is out.
    QTest::newRow("companion with a toy out") << with([](PetMenuState& s) {
        s.isCompanion = true;
        s.toy = DeskToy::fish;
    }) << "";
    QTest::newRow("toy wins over keyboard") << with([](PetMenuState& s) {
        s.toy = DeskToy::fish;
        s.keyboard = DeskKeyboardSkin::ice;
    }) << "正在玩猫薄荷鱼";
    QTest::newRow("keyboard") << with([](PetMenuState& s) { s.keyboard = DeskKeyboardSkin::dusk; })
                              << QString::fromUtf8("陪你打字 \u00b7 暮紫灰");
    // Ready, awake, still and with nothing out, the cat has no status at all.
    QTest::newRow("nothing out") << base << "";
}

void TestMenuState::status()
{
    QFETCH(PetMenuState, state);
    QFETCH(QString, status);
    // An absent status and an empty one look alike here; the next check tells them apart, so a row
    // without text demands that there is no value.
    QCOMPARE(state.status().value_or(QString()), status);
    QCOMPARE(state.status().has_value(), !status.isEmpty());
}

void TestMenuState::equality()
{
    PetMenuState a = readyMainCat();
    a.displays = {{1, "A", true}, {2, "B", false}};
    // From here b is made equal to a again before most changes, so that one field at a time causes
    // the inequality.
    PetMenuState b = a;
    QVERIFY(a == b);
    b.typingReadout = "12 字/分";
    QVERIFY(!(a == b));
    b = a;
    // The same two displays in another order: the list is compared in sequence, so this counts as
    // a change.
    b.displays = {{2, "B", false}, {1, "A", true}};
    QVERIFY(!(a == b));
    b = a;
    b.focus = DeskFocus::paused(60);
    QVERIFY(!(a == b));
    // Two sessions built separately with the same 60 seconds are equal, so sessions compare by
    // value.
    a.focus = DeskFocus::paused(60);
    QVERIFY(a == b);
    // The options are a nested value and have to take part too; this relies on their default not
    // being off.
    b.options.idleSleep = DeskIdleSleep::off;
    QVERIFY(!(a == b));
}

void TestMenuState::initialPage_data()
{
    QTest::addColumn<bool>("companion");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<PetMenuPage>("page");
    // Keyboard before focus for the main cat.
    QTest::newRow("main cat, keyboard and focus") << false << true << true << PetMenuPage::keyboard;
    // A companion passes over the keyboard, so the focus page is next in line.
    QTest::newRow("companion, keyboard and focus") << true << true << true << PetMenuPage::focus;
    // With the keyboard passed over and no focus, the toys page remains as the fallback.
    QTest::newRow("companion, keyboard") << true << true << false << PetMenuPage::toys;
    QTest::newRow("main cat, focus") << false << false << true << PetMenuPage::focus;
    QTest::newRow("nothing") << false << false << false << PetMenuPage::toys;
}

void TestMenuState::initialPage()
{
    QFETCH(bool, companion);
    QFETCH(bool, keyboard);
    QFETCH(bool, focus);
    QFETCH(PetMenuPage, page);
    // The optional fields start empty and are filled when the row asks for them, since their
    // presence is what counts.
    PetMenuState state = readyMainCat();
    state.isCompanion = companion;
    if (keyboard)
        state.keyboard = DeskKeyboardSkin::amber;
    if (focus)
        state.focus = DeskFocus::finished(); // any phase counts
    QCOMPARE(initialMenuPage(state), page);
}

QTEST_GUILESS_MAIN(TestMenuState)
#include "tst_menustate.moc"
