// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder card's view: rows, the fold button, opening and marking read, the hourglass.
#include "agents/views/DeskAgentReminderCard.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/QmlHarness.h"

#include <QQuickItem>
#include <QtTest>

// Drives the reminder card through its real QML scene and checks what a user would see and click.
// Before each test, init() builds fresh fake settings and a harness, loads kScene and hooks the
// card's onOpen so that the keys of opened notices land in `opened`. The tests then hand notices
// to the card through show() or update(), act through the harness or the card, and compare
// `opened`, visibility and geometry. The view follows the card only after events have run, so most
// steps settle the harness before looking.
class TestAgentReminderCard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsOpenAndMarkRead();
    void staleAndDisabledClicksDoNothing();
    void oneNoticeFoldsTheList();
    void hourglassFollowsReduceMotion();

private:
    // Looks the card up by objectName on every call, so no pointer outlives the harness. It gives
    // null if the scene lacks the object or it has another type; init() checks that once for the
    // tests.
    DeskAgentReminderCard* card() const
    {
        return qobject_cast<DeskAgentReminderCard*>(harness->object(QStringLiteral("state")));
    }
    // Shows `notices` on a 356 x 272 panel fully on screen; the opened keys are collected.
    void show(const QList<DeskAgentNotice>& notices);

    std::unique_ptr<FakeAccessibilitySettings> settings;
    std::unique_ptr<QmlHarness> harness;
    QStringList opened;
};

namespace {

const QByteArray kScene = R"(
    import QtQuick
    import Mewlin
    Item {
        DeskAgentReminderCard { id: state; objectName: "state" }
        DeskAgentReminderView { card: state }
    }
)";

// An empty link leaves the destination unset, which is what separates a notice that can only be
// marked read from one that opens a chat.
DeskAgentNotice notice(const QString& key, DeskAgentStatus status, const QString& link = {})
{
    DeskAgentNotice n{key,         QStringLiteral("WorkBuddy"), QStringLiteral("会话 ") + key, status, 100,
                      std::nullopt};
    if (!link.isEmpty())
        n.destination = QUrl(link);
    return n;
}

// One notice of each kind of row: "w" has a link, "d" is done without one, and "r" is working
// without one, so its row has nothing to do when clicked.
const QList<DeskAgentNotice> kThree{notice("w", DeskAgentStatus::waiting, "workbuddy://chat/1"),
                                    notice("d", DeskAgentStatus::done),
                                    notice("r", DeskAgentStatus::working)};

} // namespace

void TestAgentReminderCard::init()
{
    settings = std::make_unique<FakeAccessibilitySettings>();
    harness = std::make_unique<QmlHarness>(settings.get());
    QVERIFY(harness->load(kScene, QSize(356, 272)));
    QVERIFY(card());
    card()->setAccessibility(settings.get());
    card()->onOpen = [this](const DeskAgentNotice& n) { opened.append(n.key); };
    // Qt Test runs every slot on the same object, so keys from the test before would otherwise
    // still be here.
    opened.clear();
}

void TestAgentReminderCard::cleanup()
{
    // The harness was given a raw pointer to the settings, so it goes first.
    harness.reset();
    settings.reset();
}

void TestAgentReminderCard::show(const QList<DeskAgentNotice>& notices)
{
    card()->update(notices);
    QVERIFY(!card()->shown()); // only show() shows it
    card()->show(Rect(0, 0, 356, 272), Rect(-100, -100, 1920, 1080));
    harness->settle();
}

void TestAgentReminderCard::rowsOpenAndMarkRead()
{
    show(kThree);
    QmlHarness& h = *harness;
    QVERIFY(h.visible("agentReminderPrimary"));
    QVERIFY(h.visible("agentReminderMore"));
    QCOMPARE(h.text("agentReminderMore"), QStringLiteral("+2"));
    QVERIFY(!h.visible("agentReminderList"));

    QVERIFY(h.click("agentReminderMore"));
    h.settle();
    QCOMPARE(h.text("agentReminderMore"), QStringLiteral("\u2212"));
    QVERIFY(h.visible("agentReminderList"));
    // Three rows of 30 plus 8 make a list of 98, and the header adds 36: 134.
    QCOMPARE(card()->frame().height(), 134.0);
    for (const char* row : {"agentReminderRow0", "agentReminderRow1", "agentReminderRow2"})
        QVERIFY2(h.visible(row), qPrintable(row));
    QVERIFY(h.enabled("agentReminderRow0"));
    QVERIFY(h.enabled("agentReminderRow1"));
    QVERIFY(!h.enabled("agentReminderRow2"));
    QCOMPARE(h.item("agentReminderRow1")->property("notice").toMap().value("tooltip").toString(),
             QStringLiteral("完成未读，WorkBuddy，会话 d，标为已读"));

    // Marking the done notice read folds the list.
    QVERIFY(h.click("agentReminderRow1"));
    h.settle();
    // "d" has no link, yet onOpen still gets it: marking read takes the same path as opening.
    QCOMPARE(opened, QStringList{"d"});
    QVERIFY(!card()->expanded());
    QVERIFY(!h.visible("agentReminderList"));

    // The header opens the first notice.
    QVERIFY(h.click("agentReminderPrimary"));
    QCOMPARE(opened, (QStringList{"d", "w"}));
}

void TestAgentReminderCard::staleAndDisabledClicksDoNothing()
{
    show(kThree);
    // Drops "d" while the card is shown. A click on its old row would still carry the key "d",
    // which must match no current notice.
    card()->update({kThree[0], kThree[2]});
    card()->openNotice(QStringLiteral("d")); // its row was built before the list changed
    card()->openNotice(QStringLiteral("r")); // working without a link
    card()->openNotice(QString());
    QVERIFY(opened.isEmpty());

    // A disabled header takes no click either.
    card()->update({kThree[2]});
    harness->settle();
    QVERIFY(!harness->enabled("agentReminderPrimary"));
    // The result is left unchecked on purpose of the next line: what counts is that no key
    // arrives.
    harness->click("agentReminderPrimary");
    QVERIFY(opened.isEmpty());
}

void TestAgentReminderCard::oneNoticeFoldsTheList()
{
    show(kThree);
    card()->toggleChoices();
    QVERIFY(card()->expanded());
    // Going from three notices to one must also reset the expanded state, or the card would keep
    // room for a list it no longer shows.
    card()->update({kThree[1]});
    harness->settle();
    QVERIFY(!card()->expanded());
    QVERIFY(!harness->visible("agentReminderMore"));
    QVERIFY(!harness->visible("agentReminderList"));
    QCOMPARE(card()->frame().height(), 36.0);
    // Without the fold button the header takes the card's width less 12, 266 of 278; with the
    // button it is 224.
    QCOMPARE(card()->layout().primary.width(), card()->frame().width() - 12);
}

void TestAgentReminderCard::hourglassFollowsReduceMotion()
{
    QObject* flip = nullptr;
    // The first notice decides the icon, so the working one is put first here and second further
    // down.
    show({kThree[2], kThree[1]});
    flip = harness->object(QStringLiteral("agentReminderFlip"));
    QVERIFY(flip);
    QVERIFY(flip->property("running").toBool());

    settings->setReduceMotion(true);
    QVERIFY(!flip->property("running").toBool());
    // Stopping halfway through a turn must not leave the hourglass tilted.
    QCOMPARE(harness->item("agentReminderIcon")->rotation(), 0.0);
    settings->setReduceMotion(false);
    QVERIFY(flip->property("running").toBool());

    // A top notice that is not working, or a hidden card, stands still.
    card()->update({kThree[1], kThree[2]});
    QVERIFY(!flip->property("running").toBool());
    card()->update({kThree[2]});
    QVERIFY(flip->property("running").toBool());
    card()->hide();
    QVERIFY(!flip->property("running").toBool());
}

QTEST_MAIN(TestAgentReminderCard)
#include "tst_agentremindercard.moc"
