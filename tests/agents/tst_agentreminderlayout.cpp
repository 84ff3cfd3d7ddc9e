// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder card's layout over available areas, and its row texts.
#include "agents/model/DeskAgentReminderLayout.h"

#include <QtTest>

// Checks the card's geometry and texts as plain values, with no scene or window. The layout test
// feeds bounds, available area, notice count and fold state to DeskAgentReminderLayout::make() and
// compares the card and its parts with numbers worked out by hand; two more tests cover scrolling
// and row tooltips. In these numbers y grows upwards: the header sits above the list at y =
// listHeight, and the card hangs 10 below the visible top. Rect is declared as a metatype so that
// it can be a column of test data.
Q_DECLARE_METATYPE(Rect)

class TestAgentReminderLayout : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void longListScrollsFromTheTop();
    void rowTexts_data();
    void rowTexts();
};

void TestAgentReminderLayout::layout_data()
{
    QTest::addColumn<Rect>("bounds");
    QTest::addColumn<Rect>("available");
    QTest::addColumn<int>("notices");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<Rect>("card");
    // Qt Test wants the exact column type, so the rows write 266.0 and 0.0, not 266 and 0.
    QTest::addColumn<double>("headerWidth");
    QTest::addColumn<QString>("more"); // "" when hidden
    QTest::addColumn<QString>("moreLabel");
    QTest::addColumn<double>("listHeight");

    const Rect cat(0, 0, 356, 272);
    const QString all3 = QStringLiteral("查看全部 3 个 AI 会话");
    const QString fold = QStringLiteral("收起 AI 会话");
    // The width is 278, so x = (356 - 278) / 2 = 39 and y = 272 - 10 - 36 = 226.
    QTest::newRow("one notice: centred, 10 below the top, no button")
        << cat << cat << 1 << false << Rect(39, 226, 278, 36) << 266.0 << ""
        << QStringLiteral("查看全部 1 个 AI 会话") << 0.0;
    // The button counts the notices behind the first, 3 - 1 = 2, while its label counts all three.
    QTest::newRow("three folded") << cat << cat << 3 << false << Rect(39, 226, 278, 36) << 224.0 << "+2"
                                  << all3 << 0.0;
    QTest::newRow("three unfolded: 3 x 30 + 8")
        << cat << cat << 3 << true << Rect(39, 128, 278, 134) << 224.0 << "\u2212" << fold << 98.0;
    // Ten rows would need 10 x 30 + 8 = 308; the cap of 154 plus the header of 36 gives 190.
    QTest::newRow("ten unfolded: capped at 154")
        << cat << cat << 10 << true << Rect(39, 72, 278, 190) << 224.0 << "\u2212" << fold << 154.0;
    // 80 - 58 = 22 for the list, so the card is 58 high and starts at 80 - 10 - 58 = 12.
    QTest::newRow("short area caps the list at its height - 58")
        << cat << Rect(0, 0, 356, 80) << 3 << true << Rect(39, 12, 278, 58) << 224.0 << "\u2212" << fold
        << 22.0;
    // The card is centred on the bounds, not on the available area: 178 - 94 = 84, which is then
    // moved to 100 + 6 = 106.
    QTest::newRow("200 wide: 188, kept 6 inside the left edge")
        << cat << Rect(100, 0, 200, 272) << 2 << false << Rect(106, 226, 188, 36) << 134.0 << "+1"
        << QStringLiteral("查看全部 2 个 AI 会话") << 0.0;
    QTest::newRow("400 wide: 278") << Rect(0, 0, 400, 272) << Rect(0, 0, 400, 272) << 1 << false
                                   << Rect(61, 226, 278, 36) << 266.0 << ""
                                   << QStringLiteral("查看全部 1 个 AI 会话") << 0.0;
    QTest::newRow("right edge: kept 6 inside")
        << cat << Rect(0, 0, 200, 272) << 1 << false << Rect(6, 226, 188, 36) << 176.0 << ""
        << QStringLiteral("查看全部 1 个 AI 会话") << 0.0;
    QTest::newRow("top cut: 10 below the visible top")
        << cat << Rect(0, 0, 356, 100) << 1 << false << Rect(39, 54, 278, 36) << 266.0 << ""
        << QStringLiteral("查看全部 1 个 AI 会话") << 0.0;
    // The top rule alone gives 230 - 10 - 36 = 184, below the area. The bottom rule lifts it to
    // 200 + 6 = 206, though the card then sticks out at the top.
    QTest::newRow("bottom limit wins over the top one")
        << cat << Rect(0, 200, 356, 30) << 1 << false << Rect(39, 206, 278, 36) << 266.0 << ""
        << QStringLiteral("查看全部 1 个 AI 会话") << 0.0;
    // x is (355 - 278) / 2 = 38.5 and becomes 39; y is 271.5 - 46 = 225.5 and becomes 226.
    QTest::newRow("half points round away from zero")
        << Rect(0, 0, 355, 272) << Rect(0, 0.5, 355, 271) << 1 << false << Rect(39, 226, 278, 36) << 266.0
        << "" << QStringLiteral("查看全部 1 个 AI 会话") << 0.0;
}

void TestAgentReminderLayout::layout()
{
    QFETCH(Rect, bounds);
    QFETCH(Rect, available);
    QFETCH(int, notices);
    QFETCH(bool, expanded);
    QFETCH(Rect, card);
    QFETCH(double, headerWidth);
    QFETCH(QString, more);
    QFETCH(QString, moreLabel);
    QFETCH(double, listHeight);

    // The same number fills both count arguments, so no case here lets them differ.
    const auto l = DeskAgentReminderLayout::make(bounds, available, notices, notices, expanded);
    QCOMPARE(l.card, card);
    QCOMPARE(l.primary, Rect(2, listHeight, headerWidth, 36));
    QCOMPARE(l.icon, Rect(11, listHeight + 10, 16, 16));
    QCOMPARE(l.moreShown, !more.isEmpty());
    if (!more.isEmpty()) {
        QCOMPARE(l.moreTitle, more);
        // The button ends 2 inside the card's right edge: for 278 it runs from 234 to 276.
        QCOMPARE(l.more, Rect(card.width() - 44, listHeight, 42, 36));
    }
    // Compared even when the button is hidden, since the label is filled in regardless.
    QCOMPARE(l.moreLabel, moreLabel);
    QCOMPARE(l.listShown, expanded);
    if (expanded)
        QCOMPARE(l.list, Rect(5, 4, card.width() - 10, std::max(0.0, listHeight - 5)));
}

// The list's content holds every row; the first notice's row lies at the top.
void TestAgentReminderLayout::longListScrollsFromTheTop()
{
    // With y upwards, the first of ten rows starts at 300 - 30 = 270 and the last at 0. The
    // visible list is 154 - 5 = 149 high, so about half the content has to scroll.
    const Rect cat(0, 0, 356, 272);
    const auto l = DeskAgentReminderLayout::make(cat, cat, 10, 10, true);
    QCOMPARE(l.contentHeight, 300.0);
    QCOMPARE(l.rows.size(), 10);
    QCOMPARE(l.rows.first(), Rect(3, 270, 262, 30));
    QCOMPARE(l.rows.last(), Rect(3, 0, 262, 30));
    QVERIFY(l.list.height() < l.contentHeight);
}

void TestAgentReminderLayout::rowTexts_data()
{
    QTest::addColumn<DeskAgentStatus>("status");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("tooltip");

    QTest::newRow("done without link: mark read")
        << DeskAgentStatus::done << "" << QStringLiteral("完成未读，Claude Code，修复登录，标为已读");
    QTest::newRow("working without link: no phrase")
        << DeskAgentStatus::working << "" << QStringLiteral("运行中，Claude Code，修复登录");
    QTest::newRow("link: open") << DeskAgentStatus::waiting << "codex://threads/1"
                                << QStringLiteral("等我操作，Claude Code，修复登录，打开会话");
}

void TestAgentReminderLayout::rowTexts()
{
    QFETCH(DeskAgentStatus, status);
    QFETCH(QString, link);
    QFETCH(QString, tooltip);

    DeskAgentNotice n{"k", "Claude Code", QStringLiteral("修复登录"), status, 1, std::nullopt};
    if (!link.isEmpty())
        n.destination = QUrl(link);
    // The last part names what a click does. It is left out when the notice has no link and is not
    // done, so the text then ends with the title.
    QCOMPARE(DeskAgentReminderLayout::tooltip(n), tooltip);
}

// Only values are computed, so no application object or event loop is needed.
QTEST_APPLESS_MAIN(TestAgentReminderLayout)
#include "tst_agentreminderlayout.moc"
