// SPDX-License-Identifier: GPL-3.0-or-later
// The task notice card's view: texts and buttons per kind, the link and more buttons, the actions the
// buttons send, and the height the card asks for; the view warns of nothing.
#include "planner/views/DeskTaskNotice.h"
#include "support/QmlHarness.h"

#include <QQuickItem>
#include <QtTest>

// What a button tells the card's owner.
enum class Action { close, showPlan, snooze, primaryAction };
// Needed for the Action column of the button table and for its QFETCH.
Q_DECLARE_METATYPE(Action)

namespace {

// The content object holds the notice and sends the signals; the view draws it. The harness finds
// both by objectName. The card gets a width but no height, since the height it wants is what
// heightFollowsTheContent() reads.
const QByteArray kScene = R"(
    import QtQuick
    import Mewlin
    Item {
        width: 348
        DeskTaskNotice { id: content; objectName: "content" }
        DeskTaskNoticeView { objectName: "card"; notice: content; width: parent.width }
    }
)";

// The tables keep the kind as text, which is turned into the enum here; any text other than "item"
// and "countdown" gives a water notice.
DeskPlanNotice notice(const QString& kind, const QString& title = QStringLiteral("交周报"),
                      const QString& link = {})
{
    DeskPlanNotice n;
    // Each notice gets an id of its own, so two shown in a row are different notices even with the
    // same texts.
    n.id = QUuid::createUuid();
    n.kind = kind == "item"        ? DeskPlanNotice::Kind::item
             : kind == "countdown" ? DeskPlanNotice::Kind::countdown
                                   : DeskPlanNotice::Kind::water;
    n.title = title;
    n.link = link;
    n.time = QDateTime(QDate(2026, 3, 2), QTime(1, 5), QTimeZone::utc()); // 09:05 in Shanghai
    return n;
}

} // namespace

class TestTaskNotice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // QtTest calls init and cleanup around every row of a table, so each row gets a new scene and
    // empty records.
    void init();
    void cleanup();
    void kinds_data();
    void kinds();
    void metadataRow_data();
    void metadataRow();
    void buttonsSendTheirActions_data();
    void buttonsSendTheirActions();
    void linkOpensTheAddress();
    void heightFollowsTheContent();

private:
    DeskTaskNotice* content() const
    {
        return qobject_cast<DeskTaskNotice*>(harness->object(QStringLiteral("content")));
    }
    // Read through the property system because the view is written in QML and has no C++ type
    // here.
    double fittingHeight() const
    {
        return harness->item(QStringLiteral("card"))->property("fittingHeight").toDouble();
    }
    // Sets the notice and then lets the scene settle, so that texts, visibility and heights read
    // afterwards belong to the new notice. The count includes the notice shown.
    void show(const DeskPlanNotice& n, int count = 1, bool preview = false)
    {
        content()->setNotice(n, count, preview);
        harness->settle();
    }
    // The visible buttons of the action row, leading to trailing.
    QStringList actionButtons() const;

    std::unique_ptr<QmlHarness> harness;
    QList<Action> sent;
    QList<QUrl> opened;
};

void TestTaskNotice::initTestCase()
{
    // Expected times such as 09:05 are local to Shanghai. The zone is set once, before the first
    // scene is made, and tzset() makes the C library read it again.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
}

void TestTaskNotice::init()
{
    // Any warning of the view (a QML file and line) fails.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml:\\d+")));
    // Created after the warning rule above, so that warnings given while the scene loads fail the
    // test too.
    harness = std::make_unique<QmlHarness>();
    QVERIFY(harness->load(kScene, QSize(348, 260)));
    // content() gives null when the object is missing or of another type; the connections below
    // and show() rely on it.
    QVERIFY(content());
    // One test object serves all rows, so records of the previous row would otherwise still be in
    // the lists.
    sent.clear();
    opened.clear();
    DeskTaskNotice* notice = content();
    // These four signals take no arguments and so share one pointer type, which lets a single loop
    // connect them. The signal for a link carries a URL and is connected on its own.
    const std::pair<void (DeskTaskNotice::*)(), Action> buttons[] = {
        {&DeskTaskNotice::closeRequested, Action::close},
        {&DeskTaskNotice::showPlanRequested, Action::showPlan},
        {&DeskTaskNotice::snoozeRequested, Action::snooze},
        {&DeskTaskNotice::primaryActionRequested, Action::primaryAction},
    };
    // The capture copies the action under the same name, because C++17 does not let a lambda
    // capture a structured binding directly.
    for (const auto& [signal, action] : buttons)
        connect(notice, signal, this, [this, action = action] { sent.append(action); });
    connect(notice, &DeskTaskNotice::urlOpenRequested, this, [this](const QUrl& url) { opened.append(url); });
}

void TestTaskNotice::cleanup()
{
    // Also runs after a failed row, so the next init() does not meet the old scene.
    harness.reset();
}

QStringList TestTaskNotice::actionButtons() const
{
    QStringList names;
    // Asks for the names in a fixed order, so the expected lists have snooze before the primary
    // action.
    for (const char* name : {"snooze", "primaryAction"}) {
        // A button that does not exist for a kind is left out in the same way as a hidden one. An
        // entry joins name and label, as in "snooze 稍后 10 分钟".
        if (harness->item(name) && harness->visible(name))
            names.append(QStringLiteral("%1 %2").arg(name, harness->text(name)));
    }
    return names;
}

void TestTaskNotice::kinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("category");
    // Empty when the card must hide the time.
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QStringList>("buttons");

    // QtTest stores a plain C string in a row as a QString, which is why literals fit the QString
    // columns.
    QTest::newRow("to-do") << "item" << false << "任务提醒"
                           << "09:05"
                           << "calendar" << QStringList{"snooze 稍后 10 分钟", "primaryAction 完成"};
    QTest::newRow("countdown") << "countdown" << false << "倒计时结束"
                               << "09:05"
                               << "timer" << QStringList{"primaryAction 查看倒计时"};
    // A preview has no moment it belongs to, so the time is hidden although notice() sets one.
    QTest::newRow("water preview: no time") << "water" << true << "喝水提醒预览"
                                            << ""
                                            << "drop.fill" << QStringList{"primaryAction 知道了"};
}

void TestTaskNotice::kinds()
{
    QFETCH(QString, kind);
    QFETCH(bool, preview);
    QFETCH(QString, category);
    QFETCH(QString, time);
    QFETCH(QString, symbol);
    QFETCH(QStringList, buttons);

    show(notice(kind), 1, preview);
    QCOMPARE(harness->text("category"), category);
    QCOMPARE(harness->visible("time"), !time.isEmpty());
    // The text is compared just for a shown time; a hidden one may hold anything.
    if (!time.isEmpty())
        QCOMPARE(harness->text("time"), time);
    QCOMPARE(content()->symbol(), symbol);
    QCOMPARE(harness->text("title"), QStringLiteral("交周报"));
    QCOMPARE(actionButtons(), buttons);
    QVERIFY(harness->visible("close"));
}

void TestTaskNotice::metadataRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("count");
    // Whether the row under the title is shown at all, apart from what it contains.
    QTest::addColumn<bool>("row");
    QTest::addColumn<QString>("host"); // empty: no link button
    QTest::addColumn<QString>("more"); // empty: no more button

    // The spaces around the link are dropped, and the host is shown in lower case without scheme,
    // path or query.
    QTest::newRow("to-do with a link") << "item"
                                       << " https://Example.com/a/b?c=1 " << 1 << true << "example.com"
                                       << "";
    // A to-do keeps its row even with neither a link nor further notices; a countdown has it just
    // for the "more" button, as the last two rows show.
    QTest::newRow("to-do without a link") << "item"
                                          << "" << 1 << true << ""
                                          << "";
    QTest::newRow("a link that is no web address") << "item"
                                                   << "ftp://example.com/x" << 1 << true << ""
                                                   << "";
    // The count includes the notice on the card, so 3 gives 3 - 1 = 2 more.
    QTest::newRow("three notices: two more") << "item"
                                             << "" << 3 << true << ""
                                             << "另有 2 项";
    QTest::newRow("two countdowns") << "countdown"
                                    << "" << 2 << true << ""
                                    << "另有 1 项";
    QTest::newRow("one countdown: no row") << "countdown"
                                           << "" << 1 << false << ""
                                           << "";
}

void TestTaskNotice::metadataRow()
{
    QFETCH(QString, kind);
    QFETCH(QString, link);
    QFETCH(int, count);
    QFETCH(bool, row);
    QFETCH(QString, host);
    QFETCH(QString, more);

    show(notice(kind, QStringLiteral("交周报"), link), count);
    QCOMPARE(harness->visible("metadataRow"), row);
    QCOMPARE(harness->visible("openLink"), !host.isEmpty());
    if (!host.isEmpty())
        QCOMPARE(harness->text("linkHost"), host);
    QCOMPARE(harness->visible("showPlan"), !more.isEmpty());
    if (!more.isEmpty())
        QCOMPARE(harness->text("showPlan"), more);
}

void TestTaskNotice::buttonsSendTheirActions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Action>("action");

    QTest::newRow("close") << "item"
                           << "close" << Action::close;
    QTest::newRow("more") << "item"
                          << "showPlan" << Action::showPlan;
    QTest::newRow("snooze") << "item"
                            << "snooze" << Action::snooze;
    QTest::newRow("complete") << "item"
                              << "primaryAction" << Action::primaryAction;
    // The primary action is the same signal for all three kinds; what it leads to is left to the
    // owner, which knows the kind.
    QTest::newRow("view the countdowns") << "countdown"
                                         << "primaryAction" << Action::primaryAction;
    QTest::newRow("water acknowledged") << "water"
                                        << "primaryAction" << Action::primaryAction;
}

void TestTaskNotice::buttonsSendTheirActions()
{
    QFETCH(QString, kind);
    QFETCH(QString, button);
    QFETCH(Action, action);

    // A count of 2 brings up the "more" button, which is hidden for a single notice and could not
    // be clicked then.
    show(notice(kind), 2);
    QVERIFY(harness->click(button));
    // The whole list is compared, so a second signal from the same click fails as well.
    QCOMPARE(sent, QList<Action>{action});
}

void TestTaskNotice::linkOpensTheAddress()
{
    show(notice("item", QStringLiteral("读文章"), QStringLiteral("https://example.com/a")));
    QVERIFY(harness->click("openLink"));
    QCOMPARE(opened, QList<QUrl>{QUrl("https://example.com/a")});
    // Opening a link has a signal of its own and must not also close the card or complete the
    // task.
    QVERIFY(sent.isEmpty());
}

void TestTaskNotice::heightFollowsTheContent()
{
    // A one-line title, no metadata: padding, the header (at least the 36-point symbol), the divider and
    // the buttons.
    show(notice("countdown"));
    const double plain = fittingHeight();
    // The parts add up to 14 + 36 + 12 + 1 + 12 + 28 + 14 = 117. This is a lower bound, since the
    // header text may be taller than the symbol; the limit of 140 rules out an empty row or a
    // second title line.
    QVERIFY2(plain >= 14 + 36 + 12 + 1 + 12 + 28 + 14.0 && plain < 140, qPrintable(QString::number(plain)));

    // The row under the title adds its buttons' 22 points and a gap.
    show(notice("countdown"), 2);
    QCOMPARE(fittingHeight(), plain + 12 + 22);

    // A long title grows the card, up to three lines.
    const QString longTitle = QStringLiteral("整理季度报告并发给所有相关同事审阅，").repeated(8);
    show(notice("countdown", longTitle));
    const double tall = fittingHeight();
    // Two further lines of text must add more than 20 points to the one-line card.
    QVERIFY2(tall > plain + 20, qPrintable(QString::number(tall)));
    // Twice the text gives the same height, so the title was already cut at its last line. This
    // needs the first long title to fill all three lines by itself.
    show(notice("countdown", longTitle + longTitle));
    QCOMPARE(fittingHeight(), tall);
}

QTEST_MAIN(TestTaskNotice)
#include "tst_tasknotice.moc"
