// SPDX-License-Identifier: GPL-3.0-or-later
// Quitting: the memo check with its alert, and the ordered stop that writes the cat records and positions.
#include "support/ControllerRig.h"
#include "support/FakeCompanion.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <cerrno>

// Runs the two stages of a quit against a controller built on fakes. One stage decides whether to
// go ahead, by looking at the memo draft and asking through the alert object; the other stops the
// desktop and stores its state. Some tests call a stage directly, and unsavedMemoAsks goes through
// terminate() to see both joined. Writes are observed through the changed signal of the
// preferences, with the spy created after the setup so that it records only what the quit does.
// Tests that need a controller build their own rig, so nothing carries over between them.
class TestTermination : public QObject {
    Q_OBJECT
private slots:
    void nothingIsWrittenBeforeTheDesktopStarted();
    void quitStopsTheDesktopAndWritesRecordsInOrder();
    void quitRunsOnce();
    void savedMemoQuitsWithoutAsking();
    void unsavedMemoAsks_data();
    void unsavedMemoAsks();
    void unsavedMemoAlert_data();
    void unsavedMemoAlert();
};

namespace {

// The keys in the order they were announced, repeats included, so indexOf() on the result gives
// the first write of a key.
QStringList changedKeys(const QSignalSpy& spy)
{
    QStringList keys;
    for (const QList<QVariant>& args : spy)
        keys.append(args.first().toString());
    return keys;
}

} // namespace

// The controller is made but not started. The stop must then do nothing: no changed signal, no
// preferences file, and terminated() stays false, so state that was never loaded into a running
// desktop is not written out.
void TestTermination::nothingIsWrittenBeforeTheDesktopStarted()
{
    ControllerRig rig;
    MewlinController& c = rig.make();
    QSignalSpy changes(&rig.prefs(), &Preferences::changed);
    c.termination().applicationWillTerminate();
    QVERIFY(changes.isEmpty());
    QVERIFY(!QFile::exists(rig.prefs().filePath()));
    QVERIFY(!c.termination().terminated());
}

void TestTermination::quitStopsTheDesktopAndWritesRecordsInOrder()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    FakeCompanion* companion = addCompanion(c, Rect(300, 200, 356, 272));
    // The cats walked off since anything was saved; a debounced save is pending.
    companion->window->setFrame(Rect(600, 300, 356, 272));
    // The main cat moves too, 200 to the right, so both cats stand somewhere other than where they
    // started.
    Panel* panel = c.primaryCat().panel();
    panel->setFrameOrigin(Point{panel->frame().origin.x + 200, panel->frame().origin.y});
    c.centerBindings().scheduleCatSave();
    // The stop may delete the timer, and a QPointer then turns null instead of dangling. The later
    // check accepts either result, deleted or inactive.
    const QPointer<QTimer> pending =
        c.centerBindings().findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(pending && pending->isActive());
    QVERIFY(c.loop().timer());
    QCOMPARE(rig.globalInput.handlers.size(), 1); // the toys' mouse-down monitor
    QSignalSpy changes(&rig.prefs(), &Preferences::changed);

    c.termination().applicationWillTerminate();

    QVERIFY(!c.loop().timer());
    QVERIFY(rig.globalInput.handlers.isEmpty());
    QVERIFY(!c.centerBindings().catSavePending());
    QVERIFY(!pending || !pending->isActive());
    QVERIFY(companion->closed);
    QVERIFY(c.termination().terminated());

    // The placement stored for the companion is where it stands now.
    const QHash<QUuid, DeskCatPlacement> stored = *DeskCatPlacement::dictionaryFromJson(
        QJsonDocument::fromJson(*rig.prefs().data(DeskCatPlacement::storageKey)).object());
    // value() would return a default placement for a missing id, so presence is checked before the
    // numbers.
    QVERIFY(stored.contains(companion->profile().id));
    const DeskCatPlacement placement = stored.value(companion->profile().id);
    QCOMPARE(placement.display, rig.screens.list.first().key);
    // A placement is a fraction of the room the window has to move: 600 / (1920 - 356) is about
    // 0.384 across, and 300 / (1050 - 272) about 0.386 up. The starting place at x 300 would have
    // given about 0.192, so an outdated record fails here.
    QCOMPARE(placement.x, (600.0 - 0) / (1920 - 356));
    QCOMPARE(placement.y, (300.0 - 0) / (1050 - 272));

    // The records, then the main cat's position.
    const QStringList keys = changedKeys(changes);
    const qsizetype profiles = keys.indexOf(DeskCatProfile::storageKey);
    const qsizetype placements = keys.indexOf(DeskCatPlacement::storageKey);
    // indexOf() gives -1 for a missing key, and any position is greater than -1. Without these
    // checks the order tests below would pass with no record written.
    QVERIFY(profiles >= 0);
    QVERIFY(placements >= 0);
    const qsizetype position = keys.indexOf(QStringLiteral("position"));
    QVERIFY(position >= 0);
    // The position must follow both records; the order of the two records between themselves is
    // left open.
    QVERIFY(position > profiles);
    QVERIFY(position > placements);

    // On disk already, not waiting for the coalesced write.
    QFile file(rig.prefs().filePath());
    // Read straight after the call, with no turn of the event loop in between, so a write left to
    // a timer would not be here yet.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject onDisk = QJsonDocument::fromJson(file.readAll()).object();
    QVERIFY(onDisk.contains(DeskCatProfile::storageKey));
    QVERIFY(onDisk.contains(DeskCatPlacement::storageKey));

    // Nothing brings the timer back.
    c.setWorkspaceActive(true);
    // Becoming active and an explicit refresh are both tried; after the stop neither may start the
    // loop again.
    c.loop().refreshDesktopTimer();
    QVERIFY(!c.loop().timer());
}

// The spy starts after the first stop, so a single changed signal means the second call wrote
// something again.
void TestTermination::quitRunsOnce()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    c.termination().applicationWillTerminate();
    QSignalSpy changes(&rig.prefs(), &Preferences::changed);
    c.termination().applicationWillTerminate();
    QVERIFY(changes.isEmpty());
}

// With no edit in the draft the reply is immediate and no alert is shown.
void TestTermination::savedMemoQuitsWithoutAsking()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    FakeAlerts alerts;
    c.termination().setAlerts(&alerts);
    QCOMPARE(c.termination().applicationShouldTerminate(), Termination::TerminateReply::terminateNow);
    QVERIFY(alerts.shown.isEmpty());
}

// The row's tag is the text of the button it presses, which lets the test confirm that the index
// in answer belongs to that button.
void TestTermination::unsavedMemoAsks_data()
{
    QTest::addColumn<int>("answer");    // the index of the row's button
    QTest::addColumn<bool>("attached"); // the memo page has bound the draft to the store
    QTest::addColumn<QString>("informative");
    QTest::addColumn<bool>("quits");
    // The disk refuses the write: the store's message.
    QTest::newRow("返回备忘录") << 0 << true << "无法保存本地备忘录，请检查磁盘空间和文件权限。" << false;
    // Typed before any store was bound: nothing could be written, no message.
    QTest::newRow("退出并放弃修改") << 1 << false << "退出会丢失尚未写入本机的修改。" << true;
}

// A memo that cannot be written holds the quit until the user gives it up; going back opens the memos.
void TestTermination::unsavedMemoAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, attached);
    QFETCH(QString, informative);
    QFETCH(bool, quits);
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    DeskPlanController& today = c.planner().today();
    DeskMemoDraft* memo = today.draft->memo;
    if (attached) {
        // Stands in for the store's write and fails as a full disk does, returning -1 with errno
        // set. It is installed before the draft is attached and edited, so no real write can get
        // through first.
        today.store().memos().setWriteBytes([](int, const char*, qint64) -> qint64 {
            errno = ENOSPC;
            return -1;
        });
        memo->attach(&today.store().memos());
    }
    memo->setTitle(QStringLiteral("购物清单"));
    FakeAlerts alerts;
    alerts.answer = answer;
    c.termination().setAlerts(&alerts);

    c.termination().terminate(true);

    QCOMPARE(alerts.shown.size(), 1);
    QCOMPARE(alerts.shown.first().informativeText, informative);
    QCOMPARE(alerts.shown.first().buttons.value(answer), QString::fromUtf8(QTest::currentDataTag()));
    // The asking flag must be cleared after either answer, not only when the quit goes ahead.
    QVERIFY(!c.termination().askingToTerminate());
    QCOMPARE(c.termination().terminating(), quits);
    QCOMPARE(c.termination().terminated(), quits);
    // Going back leaves the desktop running with its timer; giving up the memo goes on to the full
    // stop, which removes it.
    QCOMPARE(bool(c.loop().timer()), !quits);
    // Never called saved.
    QVERIFY(memo->hasPendingChanges());
    QVERIFY(!QFile::exists(today.store().memos().file()));
    // Answer 0 sends the planner to the memos page, while answer 1 leaves the destination unset.
    if (quits)
        QVERIFY(!today.draft->destination());
    else
        QCOMPARE(today.draft->destination(), std::optional(DeskPlanDraft::Destination::memos));
}

// The column is a QString and cannot hold "no value", so a marker stands for it. That keeps a
// missing message apart from an empty one; both must fall back to the general text.
void TestTermination::unsavedMemoAlert_data()
{
    QTest::addColumn<QString>("saveError"); // "-" for none
    QTest::addColumn<QString>("informative");
    QTest::newRow("the store's message") << "备忘录文件被其他程序锁定。"
                                         << "备忘录文件被其他程序锁定。";
    QTest::newRow("no message") << "-"
                                << "退出会丢失尚未写入本机的修改。";
    QTest::newRow("an empty message") << ""
                                      << "退出会丢失尚未写入本机的修改。";
}

void TestTermination::unsavedMemoAlert()
{
    QFETCH(QString, saveError);
    QFETCH(QString, informative);
    // The second branch names std::optional<QString> so that both sides of the conditional share a
    // type with nullopt.
    const AlertRequest alert =
        Termination::unsavedMemoAlert(saveError == u"-" ? std::nullopt : std::optional<QString>(saveError));
    QCOMPARE(alert.style, AlertRequest::Style::warning);
    QCOMPARE(alert.messageText, QStringLiteral("备忘录尚未保存"));
    QCOMPARE(alert.informativeText, informative);
    // The second button quits.
    QCOMPARE(alert.buttons, (QStringList{"返回备忘录", "退出并放弃修改"}));
}

QTEST_MAIN(TestTermination)
#include "tst_termination.moc"
