// Quitting: the memo check with its alert, and the ordered stop that writes the cat records and positions.
#include "platform/Alerts.h"
#include "support/ControllerRig.h"
#include "support/FakeCompanion.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

class TestTermination : public QObject {
    Q_OBJECT
private slots:
    void nothingIsWrittenBeforeTheDesktopStarted();
    void quitStopsTheDesktopAndWritesRecordsInOrder();
    void quitRunsOnce();
    void savedMemoQuitsWithoutAsking();
    void unsavedMemoAlert_data();
    void unsavedMemoAlert();
};

namespace {

class FakeAlerts final : public Alerts {
public:
    int run(const AlertRequest& alert) override
    {
        shown.append(alert);
        return answer;
    }
    QList<AlertRequest> shown;
    int answer = 0;
};

QStringList changedKeys(const QSignalSpy& spy)
{
    QStringList keys;
    for (const QList<QVariant>& args : spy)
        keys.append(args.first().toString());
    return keys;
}

}  // namespace

void TestTermination::nothingIsWrittenBeforeTheDesktopStarted()
{
    ControllerRig rig;
    MewlinController& c = rig.make();
    QSignalSpy changes(&rig.prefs(), &Preferences::changed);
    c.applicationWillTerminate();
    QVERIFY(changes.isEmpty());
    QVERIFY(!QFile::exists(rig.prefs().filePath()));
    QVERIFY(!c.terminated);
}

void TestTermination::quitStopsTheDesktopAndWritesRecordsInOrder()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    FakeCompanion* companion = addCompanion(c, Rect(300, 200, 356, 272));
    // The companion walked off since anything was saved; a debounced save is pending.
    companion->window->setFrame(Rect(600, 300, 356, 272));
    auto* pending = new QTimer(&c);
    pending->start(250);
    c.catSave = pending;
    QVERIFY(c.timer);
    QVERIFY(c.mouseClickMonitor);
    QSignalSpy changes(&rig.prefs(), &Preferences::changed);

    c.applicationWillTerminate();

    QVERIFY(!c.timer);
    QVERIFY(!c.mouseClickMonitor);
    QVERIFY(!c.catSave);
    QVERIFY(companion->closed);
    QVERIFY(c.terminated);

    // The placement stored for the companion is where it stands now.
    const QHash<QUuid, DeskCatPlacement> stored = *DeskCatPlacement::dictionaryFromJson(
        QJsonDocument::fromJson(*rig.prefs().data(DeskCatPlacement::storageKey)).object());
    QVERIFY(stored.contains(companion->profile.id));
    const DeskCatPlacement placement = stored.value(companion->profile.id);
    QCOMPARE(placement.display, rig.screens.list.first().key);
    QCOMPARE(placement.x, (600.0 - 0) / (1920 - 356));
    QCOMPARE(placement.y, (300.0 - 0) / (1050 - 272));

    // The records, then the main cat's position.
    const QStringList keys = changedKeys(changes);
    const qsizetype profiles = keys.indexOf(DeskCatProfile::storageKey);
    const qsizetype placements = keys.indexOf(DeskCatPlacement::storageKey);
    QVERIFY(profiles >= 0);
    QVERIFY(placements >= 0);
    const qsizetype position = keys.indexOf(QStringLiteral("position"));
    if (position >= 0) {
        QVERIFY(position > profiles);
        QVERIFY(position > placements);
    }

    // On disk already, not waiting for the coalesced write.
    QFile file(rig.prefs().filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject onDisk = QJsonDocument::fromJson(file.readAll()).object();
    QVERIFY(onDisk.contains(DeskCatProfile::storageKey));
    QVERIFY(onDisk.contains(DeskCatPlacement::storageKey));

    // Nothing brings the timer back.
    c.setWorkspaceActive(true);
    c.refreshDesktopTimer();
    QVERIFY(!c.timer);
}

void TestTermination::quitRunsOnce()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    c.applicationWillTerminate();
    QSignalSpy changes(&rig.prefs(), &Preferences::changed);
    c.applicationWillTerminate();
    QVERIFY(changes.isEmpty());
}

void TestTermination::savedMemoQuitsWithoutAsking()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    FakeAlerts alerts;
    c.alerts = &alerts;
    QCOMPARE(c.applicationShouldTerminate(), MewlinController::TerminateReply::terminateNow);
    QVERIFY(alerts.shown.isEmpty());
}

void TestTermination::unsavedMemoAlert_data()
{
    QTest::addColumn<QString>("saveError");  // "-" for none
    QTest::addColumn<QString>("informative");
    QTest::newRow("the store's message") << "备忘录文件被其他程序锁定。" << "备忘录文件被其他程序锁定。";
    QTest::newRow("no message") << "-" << "退出会丢失尚未写入本机的修改。";
    QTest::newRow("an empty message") << "" << "退出会丢失尚未写入本机的修改。";
}

void TestTermination::unsavedMemoAlert()
{
    QFETCH(QString, saveError);
    QFETCH(QString, informative);
    const AlertRequest alert = MewlinController::unsavedMemoAlert(
        saveError == u"-" ? std::nullopt : std::optional<QString>(saveError));
    QCOMPARE(alert.style, AlertRequest::Style::warning);
    QCOMPARE(alert.messageText, QStringLiteral("备忘录尚未保存"));
    QCOMPARE(alert.informativeText, informative);
    // The second button quits.
    QCOMPARE(alert.buttons, (QStringList{"返回备忘录", "退出并放弃修改"}));
}

QTEST_MAIN(TestTermination)
#include "tst_termination.moc"
