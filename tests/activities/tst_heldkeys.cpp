// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskHeldKeys.h"

#include <QtTest>

// Checks which key names come out of press and release sequences, starting from keys that were
// already down. Each data row gives the seeded codes, the signed steps and the names expected in
// order; sequences() seeds a new DeskHeldKeys before run() feeds it the steps, so no held key
// carries over between rows. table() checks the name table itself, apart from any sequence. The
// file needs no window or display.
class TestHeldKeys : public QObject {
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void table();
};

namespace {

// Evdev codes used below.
enum : int {
    esc = 1,
    q = 16,
    a = 30,
    c = 46,
    leftCtrl = 29,
    leftShift = 42,
    rightShift = 54,
    capsLock = 58,
    leftAlt = 56,
    rightAlt = 100,
    leftMeta = 125,
    l = 38,
    f12 = 88,
    f13 = 183,
    pageUp = 104,
    pageDown = 109,
    key102nd = 86,
    numLock = 69,
    kpEnter = 96,
    insert = 110,
};

// "+n" presses n, "-n" releases it.
QStringList run(DeskHeldKeys& keys, const QList<int>& steps)
{
    QStringList reported;
    for (int step : steps) {
        // Zero counts as a release, because only steps above zero are pressed. An empty result
        // from press() means there is nothing to report, as for a repeat or a shortcut, so it adds
        // nothing to the list.
        if (step > 0) {
            if (const auto name = keys.press(step))
                reported.append(*name);
        } else {
            keys.release(-step);
        }
    }
    return reported;
}

} // namespace

void TestHeldKeys::sequences_data()
{
    QTest::addColumn<QList<int>>("seeded");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QStringList>("reported");

    const QList<int> none;
    QTest::newRow("a") << none << QList<int>{a, -a} << QStringList{"KeyA"};
    QTest::newRow("a held: repeats dropped") << none << QList<int>{a, a, a, -a} << QStringList{"KeyA"};
    QTest::newRow("a, released, again") << none << QList<int>{a, -a, a, -a} << QStringList{"KeyA", "KeyA"};
    QTest::newRow("Control+C") << none << QList<int>{leftCtrl, c, -c, -leftCtrl} << QStringList{};
    // C is pressed twice but reported once: the first press falls under Control, the second comes
    // after its release. A Control that stayed held would leave the list empty.
    QTest::newRow("after Control is released")
        << none << QList<int>{leftCtrl, c, -c, -leftCtrl, c, -c} << QStringList{"KeyC"};
    QTest::newRow("Shift+A") << none << QList<int>{leftShift, a, -a, -leftShift} << QStringList{"KeyA"};
    // Caps Lock and Shift must not count as shortcut modifiers, unlike Control, Alt and Super in
    // the rows around this one.
    QTest::newRow("right Shift and Caps Lock")
        << none << QList<int>{capsLock, -capsLock, rightShift, a, -a, -rightShift} << QStringList{"KeyA"};
    QTest::newRow("Alt+Q") << none << QList<int>{leftAlt, q, -q, -leftAlt} << QStringList{};
    QTest::newRow("AltGr+Q") << none << QList<int>{rightAlt, q, -q, -rightAlt} << QStringList{};
    QTest::newRow("Super+L") << none << QList<int>{leftMeta, l, -l, -leftMeta} << QStringList{};
    QTest::newRow("Control held before start") << QList<int>{leftCtrl} << QList<int>{c, -c} << QStringList{};
    // The seeded A makes the first press a repeat, which is dropped. The release ends the hold, so
    // the last press gives the single KeyA.
    QTest::newRow("a held before start: its repeats")
        << QList<int>{a} << QList<int>{a, -a, a} << QStringList{"KeyA"};
    QTest::newRow("release without press") << none << QList<int>{-a, -leftCtrl, a} << QStringList{"KeyA"};
    QTest::newRow("PageUp") << none << QList<int>{pageUp, -pageUp} << QStringList{};
    QTest::newRow("PageDown") << none << QList<int>{pageDown, -pageDown} << QStringList{"PageDown"};
    QTest::newRow("KEY_102ND") << none << QList<int>{key102nd, -key102nd} << QStringList{};
    QTest::newRow("Insert") << none << QList<int>{insert, -insert} << QStringList{};
    QTest::newRow("F12") << none << QList<int>{f12, -f12} << QStringList{"F12"};
    QTest::newRow("F13") << none << QList<int>{f13, -f13} << QStringList{};
    QTest::newRow("KEY_NUMLOCK") << none << QList<int>{numLock, -numLock} << QStringList{"NumLock"};
    QTest::newRow("keypad Enter") << none << QList<int>{kpEnter, -kpEnter} << QStringList{"NumpadEnter"};
    QTest::newRow("Escape") << none << QList<int>{esc, -esc} << QStringList{"Escape"};
    QTest::newRow("a modifier alone")
        << none << QList<int>{leftShift, -leftShift, leftCtrl, -leftCtrl} << QStringList{};
    // 300 has no name and must not disturb the state. 0 and -0 are the same int, so both reach
    // release(0). The final A shows that valid keys still work afterwards.
    QTest::newRow("codes out of range") << none << QList<int>{300, -300, 0, -0, a} << QStringList{"KeyA"};
}

void TestHeldKeys::sequences()
{
    QFETCH(QList<int>, seeded);
    QFETCH(QList<int>, steps);
    QFETCH(QStringList, reported);
    DeskHeldKeys keys;
    keys.seed(seeded);
    QCOMPARE(run(keys, steps), reported);
}

void TestHeldKeys::table()
{
    const auto& names = DeskHeldKeys::keyNames();
    QCOMPARE(names.size(), 90);
    // One code per name.
    QSet<QString> distinct;
    // Iterating the table yields its names, not its codes. A name given to two codes would leave
    // fewer than 90 in the set although the table has 90 entries.
    for (const QString& name : names)
        distinct.insert(name);
    QCOMPARE(distinct.size(), 90);
    // No name for a modifier.
    for (int code : {29, 97, 42, 54, 56, 100, 125, 126, 58})
        QVERIFY2(!names.contains(code), qPrintable(QString::number(code)));
}

QTEST_GUILESS_MAIN(TestHeldKeys)
#include "tst_heldkeys.moc"
