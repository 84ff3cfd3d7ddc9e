// SPDX-License-Identifier: GPL-3.0-or-later
// The update checker over a session the test answers: throttle and back-off, failures and their keys,
// the cached release, alerts, and one request for overlapping checks.
#include "platform/Alerts.h"
#include "platform/Preferences.h"
#include "support/Fakes.h"
#include "updates/DeskDistribution.h"
#include "updates/UpdateSession.h"

#include <QtTest>

// Drives DeskDistribution through whole update checks, with the network, clock and alerts replaced
// by fakes and the stored state held in a Preferences object. A test builds a Rig, seeds stored
// keys relative to the fake clock, starts a check and then hands the FakeSession an answer, which
// finishes the check before the call returns. Results are read back from the store, the recorded
// requests and the shown alerts. Seeding has to come before the check, and an answer needs a
// pending request. The metatype declaration lets a DeskUpdateAnswer travel as a column of a test
// table.
Q_DECLARE_METATYPE(DeskUpdateAnswer)

class TestUpdateChecker : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row,
    // so the two names must be changed together.
    void throttle_data();
    void throttle();
    void automaticCheckRunsOncePerLaunch();
    void outcome_data();
    void outcome();
    void releaseChanges_data();
    void releaseChanges();
    void manualDuringAutomaticCheck_data();
    void manualDuringAutomaticCheck();
    void knownRelease_data();
    void knownRelease();
    void storedRelease_data();
    void storedRelease();
    void noServiceSet();
};

namespace {

// Keeps the requests; the test answers them.
class FakeSession final : public UpdateSession {
public:
    // Returns without calling done, so a check stays in progress until answer() runs. The tests
    // rely on this to look at checking() and to start overlapping checks.
    void get(const QUrl& url, bool expensiveAllowed,
             std::function<void(const DeskUpdateAnswer&)> done) override
    {
        requests.append({url, expensiveAllowed});
        pending.append(done);
    }
    // Answers the oldest request first. The callback leaves the list before it runs, so a callback
    // that sends another request can append to pending without disturbing this one.
    void answer(const DeskUpdateAnswer& answer)
    {
        // By default a failure here returns from this helper only, and the calling test goes on
        // with its next line.
        QVERIFY(!pending.isEmpty());
        pending.takeFirst()(answer);
    }
    // Answered requests stay in this list, so its size counts what was sent since the Rig was
    // built; pending shrinks with each answer.
    QList<QPair<QUrl, bool>> requests;
    QList<std::function<void(const DeskUpdateAnswer&)>> pending;
};

// Has to name the same host as the address in release(), or the releases built there would be
// refused like the rows with another host.
const QString site = QStringLiteral("https://get.mewlin.example/");
// Ends in a slash because throttle() expects the request path to be this text with "updates"
// added.
const QString api = QStringLiteral("https://updates.mewlin.example/v1/");
// In seconds, the unit of Rig::now() and of the stored times.
constexpr double hour = 3600;

// The default notes matter to releaseChanges(): its answers use them, so a cached release counts
// as unchanged only if it was stored with the same text.
DeskRelease release(const QString& version, const QString& notes = QStringLiteral("更快了。"))
{
    return {version, QStringLiteral("https://get.mewlin.example/orvo/downloads/Mewlin-%1.zip").arg(version),
            notes};
}

// Without a release the body still carries the "release" key, with an explicit null, which is a
// successful answer and not a failure.
DeskUpdateAnswer ok(const std::optional<DeskRelease>& r)
{
    const QJsonValue value = r ? QJsonValue(r->toJson()) : QJsonValue(QJsonValue::Null);
    return {DeskUpdateAnswer::Transport::answered, 200,
            QJsonDocument(QJsonObject{{"release", value}}).toJson()};
}

// A checker on an in-memory store, a hand-moved clock, fake alerts and a fake session.
struct Rig {
    // The two callbacks capture this, so a Rig has to stay where it was built.
    Rig()
    {
        checker.setClock(&clock);
        checker.setAlerts(&alerts);
        checker.setSettings({api, site});
        checker.openUrl = [this](const QUrl& url) { opened.append(url); };
        checker.updateChanged = [this] { ++changes; };
    }
    // Milliseconds divided by 1000 as a double, so that the result can be compared directly with
    // the stored fetchedAt and failedAt.
    double now() const { return double(clock.now().toMSecsSinceEpoch()) / 1000; }
    QStringList alertMessages() const
    {
        QStringList messages;
        for (const AlertRequest& alert : alerts.shown)
            messages.append(alert.messageText);
        return messages;
    }

    Preferences defaults{QString()};
    FakeClock clock;
    // "稍后" (the second button) unless a test says otherwise.
    FakeAlerts alerts = [] {
        FakeAlerts later;
        // An index into the alert's buttons, where 0 is the download button; with 1 no address is
        // opened unless a test chooses 0.
        later.answer = 1;
        return later;
    }();
    FakeSession session;
    // Declared after the objects it points to: members are destroyed in reverse order, so the
    // checker goes while the store, clock, alerts and session still exist.
    DeskDistribution checker{&defaults, &session};
    QList<QUrl> opened;
    int changes = 0;
};

} // namespace

// The rows sit on both sides of each limit. Rows with a failure put the last success 30 hours
// back, which is past the success throttle (25 hours already sends), so the failure back-off alone
// decides.
void TestUpdateChecker::throttle_data()
{
    QTest::addColumn<double>("sinceSuccess"); // hours; 0 = never
    QTest::addColumn<int>("failures");
    QTest::addColumn<double>("sinceFailure"); // hours
    QTest::addColumn<bool>("sends");

    QTest::newRow("never checked") << 0.0 << 0 << 0.0 << true;
    QTest::newRow("10 h after a success") << 10.0 << 0 << 0.0 << false;
    QTest::newRow("25 h after a success") << 25.0 << 0 << 0.0 << true;
    // A negative age gives a time ahead of the clock, here two hours. Such a stamp must not hold
    // checks off until the clock catches up.
    QTest::newRow("success stored in the future") << -2.0 << 0 << 0.0 << true;
    // The .0 keeps the division in floating point; 14 / 60 in integers would be 0.
    QTest::newRow("1 failure, 14 min") << 30.0 << 1 << 14 / 60.0 << false;
    QTest::newRow("1 failure, 16 min") << 30.0 << 1 << 16 / 60.0 << true;
    QTest::newRow("3 failures, 59 min") << 30.0 << 3 << 59 / 60.0 << false;
    QTest::newRow("3 failures, 61 min") << 30.0 << 3 << 61 / 60.0 << true;
    // 5.98 hours is 5 h 58 min 48 s and 6.02 hours is 6 h 1 min 12 s, just either side of the
    // six-hour wait.
    QTest::newRow("6 failures, 5 h 59") << 30.0 << 6 << 5.98 << false;
    QTest::newRow("6 failures, 6 h 01") << 30.0 << 6 << 6.02 << true;
    // Would be held off if the wait went on growing after the sixth failure.
    QTest::newRow("9 failures count as 6") << 30.0 << 9 << 6.02 << true;
    QTest::newRow("failure stored in the future") << 30.0 << 3 << -1.0 << true;
    // 0.1 hours is 6 minutes, less than the wait after a single failure, so this sends only
    // because a count of -2 is not treated as a failure.
    QTest::newRow("count below 1 holds nothing off") << 30.0 << -2 << 0.1 << true;
}

void TestUpdateChecker::throttle()
{
    QFETCH(double, sinceSuccess);
    QFETCH(int, failures);
    QFETCH(double, sinceFailure);
    QFETCH(bool, sends);

    // Each pass needs its own Rig: the check is left unanswered, and an automatic check runs once
    // per checker.
    for (const bool manual : {false, true}) {
        Rig rig;
        if (sinceSuccess != 0)
            rig.defaults.set(DeskUpdateKeys::fetchedAt, rig.now() - sinceSuccess * hour);
        if (failures != 0) {
            rig.defaults.set(DeskUpdateKeys::failures, failures);
            rig.defaults.set(DeskUpdateKeys::failedAt, rig.now() - sinceFailure * hour);
        }
        rig.checker.checkUpdates(manual);
        // A manual check skips both throttles.
        QCOMPARE(rig.session.requests.size(), manual || sends ? 1 : 0);
        // Goes on instead of returning, so that a throttled automatic pass is still followed by
        // the manual one.
        if (rig.session.requests.isEmpty())
            continue;
        const QUrl query = rig.session.requests.first().first;
        QCOMPARE(query.toString(QUrl::RemoveQuery), api + "updates");
        QCOMPARE(QUrlQuery(query).queryItemValue("platform"), QStringLiteral("linux"));
        QCOMPARE(QUrlQuery(query).queryItemValue("version"), DeskDistribution::version());
        // Expensive networks only when the user asked.
        QCOMPARE(rig.session.requests.first().second, manual);
        // Still running, because the fake session holds the callback and nobody has answered.
        QVERIFY(rig.checker.checking());
    }
}

void TestUpdateChecker::automaticCheckRunsOncePerLaunch()
{
    Rig rig;
    rig.checker.checkUpdates(false);
    rig.session.answer({DeskUpdateAnswer::Transport::failed, 0, {}});
    // One failure holds checks off for about 15 minutes, so after 30 hours no throttle is left,
    // and only the once-per-launch rule can stop the second check.
    rig.clock.advance(30 * hour);
    rig.checker.checkUpdates(false);
    QCOMPARE(rig.session.requests.size(), 1);
    QVERIFY(rig.alerts.shown.isEmpty());
}

void TestUpdateChecker::outcome_data()
{
    QTest::addColumn<DeskUpdateAnswer>("answer");
    QTest::addColumn<int>("storedFailures");
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("failuresAfter"); // 0 = removed

    const auto answered = [](int status, const QByteArray& body) {
        return DeskUpdateAnswer{DeskUpdateAnswer::Transport::answered, status, body};
    };
    QTest::newRow("no release") << ok(std::nullopt) << 3 << true << 0;
    QTest::newRow("a newer release") << ok(release("9.0.0")) << 3 << true << 0;
    QTest::newRow("no connection") << DeskUpdateAnswer{DeskUpdateAnswer::Transport::failed, 0, {}} << 0
                                   << false << 1;
    QTest::newRow("third failure") << DeskUpdateAnswer{DeskUpdateAnswer::Transport::failed, 0, {}} << 2
                                   << false << 3;
    // One more failure would make 7; the stored count stops at 6, the number that gives the
    // longest wait.
    QTest::newRow("count stays at 6")
        << DeskUpdateAnswer{DeskUpdateAnswer::Transport::failed, 0, {}} << 6 << false << 6;
    QTest::newRow("count above 6 written as 6")
        << DeskUpdateAnswer{DeskUpdateAnswer::Transport::failed, 0, {}} << 11 << false << 6;
    // The request never went out for lack of an allowed network, so the count stays at 2 and the
    // back-off does not grow.
    QTest::newRow("only an expensive network, not counted")
        << DeskUpdateAnswer{DeskUpdateAnswer::Transport::networkUnavailable, 0, {}} << 2 << false << 2;
    QTest::newRow("redirect") << answered(302, {}) << 0 << false << 1;
    QTest::newRow("error body") << answered(503, R"({"error": "维护中"})") << 0 << false << 1;
    QTest::newRow("not JSON") << answered(200, "<html>") << 0 << false << 1;
    // A well-formed answer can still be a failure: the offered version has to be newer than the
    // running one, and an equal one is not.
    QTest::newRow("release as old as this one")
        << ok(release(DeskDistribution::version())) << 0 << false << 1;
    QTest::newRow("release from another host")
        << ok(DeskRelease{"9.0.0", "https://evil.example/orvo/downloads/a.zip", ""}) << 0 << false << 1;
    QTest::newRow("body over the limit")
        << answered(200, QByteArray(deskUpdateMaxAnswerBytes + 1, ' ')) << 0 << false << 1;
}

void TestUpdateChecker::outcome()
{
    QFETCH(DeskUpdateAnswer, answer);
    QFETCH(int, storedFailures);
    QFETCH(bool, success);
    QFETCH(int, failuresAfter);

    Rig rig;
    const DeskRelease cached = release("8.0.0");
    rig.defaults.set(DeskUpdateKeys::availableRelease, cached.toData());
    rig.defaults.set(DeskUpdateKeys::fetchedAt, rig.now() - 3 * hour);
    // With 0 neither key is written, so those rows start from a store that has seen no failure.
    if (storedFailures) {
        rig.defaults.set(DeskUpdateKeys::failures, storedFailures);
        rig.defaults.set(DeskUpdateKeys::failedAt, rig.now() - hour);
    }
    // Taken before the check, to show later that an uncounted failure leaves the time alone. It is
    // an invalid QVariant when nothing was stored.
    const QVariant failedAtBefore = rig.defaults.object(DeskUpdateKeys::failedAt);
    // Moves on a minute so that a time written by the check differs from the seeded ones.
    rig.clock.advance(60);

    // Manual, because the recent success and the stored failures would hold an automatic check
    // off.
    rig.checker.checkUpdates(true);
    // The spy has to exist before the answer is given, since checkFinished is emitted during that
    // call.
    QSignalSpy finished(&rig.checker, &DeskDistribution::checkFinished);
    rig.session.answer(answer);
    QCOMPARE(finished.size(), 1);
    QVERIFY(!rig.checker.checking());

    QCOMPARE(rig.defaults.integer(DeskUpdateKeys::failures), failuresAfter);
    // A missing key also reads as 0, so this line tells a removed count from a stored zero.
    QCOMPARE(rig.defaults.contains(DeskUpdateKeys::failures), failuresAfter != 0);
    QCOMPARE(rig.alerts.shown.size(), 1);
    if (success) {
        // QCOMPARE allows doubles a tiny relative difference, so the conversion to seconds need
        // not be exact to the last bit.
        QCOMPARE(rig.defaults.real(DeskUpdateKeys::fetchedAt), rig.now());
        QVERIFY(!rig.defaults.contains(DeskUpdateKeys::failedAt));
        QVERIFY(rig.alertMessages().first() != QStringLiteral("暂时无法检查更新"));
        return;
    }
    // A failure keeps the cached release and the last success, and shows only the generic alert.
    QCOMPARE(rig.defaults.data(DeskUpdateKeys::availableRelease), cached.toData());
    // Takes off the 60 seconds the clock was moved, to get back to the time seeded at the start.
    QCOMPARE(rig.defaults.real(DeskUpdateKeys::fetchedAt), rig.now() - 60 - 3 * hour);
    QCOMPARE(rig.checker.availableVersion().value_or(QString()), QStringLiteral("8.0.0"));
    QCOMPARE(rig.changes, 0);
    QCOMPARE(rig.alerts.shown.first(),
             (AlertRequest{AlertRequest::Style::informational, "暂时无法检查更新", "请稍后重试。", {"好"}}));
    // Only a counted failure restarts the back-off by writing failedAt; a refused network leaves
    // the earlier time, or its absence, as it was.
    if (answer.transport != DeskUpdateAnswer::Transport::networkUnavailable)
        QCOMPARE(rig.defaults.real(DeskUpdateKeys::failedAt), rig.now());
    else
        QCOMPARE(rig.defaults.object(DeskUpdateKeys::failedAt), failedAtBefore);
}

void TestUpdateChecker::releaseChanges_data()
{
    QTest::addColumn<QString>("cached"); // version, or empty
    QTest::addColumn<QString>("cachedNotes");
    QTest::addColumn<QString>("answered"); // version, or empty
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("alert");

    QTest::newRow("first news") << ""
                                << ""
                                << "9.0.0" << true << "发现新版本 9.0.0…"
                                << "Mewlin 9.0.0 已发布";
    QTest::newRow("same news") << "9.0.0"
                               << "更快了。"
                               << "9.0.0" << false << "发现新版本 9.0.0…"
                               << "Mewlin 9.0.0 已发布";
    // The version alone does not decide: the same version with other notes is stored again and
    // reported as a change.
    QTest::newRow("notes changed") << "9.0.0"
                                   << "旧的"
                                   << "9.0.0" << true << "发现新版本 9.0.0…"
                                   << "Mewlin 9.0.0 已发布";
    QTest::newRow("newer news") << "9.0.0"
                                << "更快了。"
                                << "9.1.0" << true << "发现新版本 9.1.0…"
                                << "Mewlin 9.1.0 已发布";
    // An empty "answered" becomes a null release, which withdraws the cached one.
    QTest::newRow("news withdrawn") << "9.0.0"
                                    << "更快了。"
                                    << "" << true << "检查更新…"
                                    << "当前已是最新版本";
    QTest::newRow("still nothing") << ""
                                   << ""
                                   << "" << false << "检查更新…"
                                   << "当前已是最新版本";
}

void TestUpdateChecker::releaseChanges()
{
    QFETCH(QString, cached);
    QFETCH(QString, cachedNotes);
    QFETCH(QString, answered);
    QFETCH(bool, changed);
    QFETCH(QString, title);
    QFETCH(QString, alert);

    Rig rig;
    if (!cached.isEmpty())
        rig.defaults.set(DeskUpdateKeys::availableRelease, release(cached, cachedNotes).toData());
    const QVariant storedBefore = rig.defaults.object(DeskUpdateKeys::availableRelease);
    // Created after the seeding, so that the seeded release is not taken for a write by the
    // checker.
    QSignalSpy writes(&rig.defaults, &Preferences::changed);

    rig.checker.checkUpdates(true);
    rig.session.answer(ok(answered.isEmpty() ? std::nullopt : std::optional(release(answered))));

    QCOMPARE(rig.changes, changed ? 1 : 0);
    QCOMPARE(rig.checker.updateTitle(), title);
    QCOMPARE(rig.alertMessages(), QStringList{alert});
    bool releaseWritten = false;
    // A successful check also writes other keys, such as fetchedAt, so the writes are filtered by
    // the key in the first signal argument.
    for (const QList<QVariant>& args : writes)
        releaseWritten |= args.first().toString() == DeskUpdateKeys::availableRelease;
    QCOMPARE(releaseWritten, changed);
    if (!changed)
        QCOMPARE(rig.defaults.object(DeskUpdateKeys::availableRelease), storedBefore);
    else if (answered.isEmpty())
        QVERIFY(!rig.defaults.contains(DeskUpdateKeys::availableRelease));
    else
        QVERIFY(DeskRelease::fromData(*rig.defaults.data(DeskUpdateKeys::availableRelease)) ==
                release(answered));
}

void TestUpdateChecker::manualDuringAutomaticCheck_data()
{
    QTest::addColumn<QString>("answered");
    QTest::addColumn<QString>("alert");
    QTest::newRow("newer release") << "9.0.0"
                                   << "Mewlin 9.0.0 已发布";
    QTest::newRow("up to date") << ""
                                << "当前已是最新版本";
}

// Manual checks made while an automatic one is running join it: they send nothing, but turn its
// silent result into one that is shown. Two of them still give a single alert.
void TestUpdateChecker::manualDuringAutomaticCheck()
{
    QFETCH(QString, answered);
    QFETCH(QString, alert);

    Rig rig;
    rig.checker.checkUpdates(false);
    rig.checker.checkUpdates(true);
    rig.checker.checkUpdates(true);
    QCOMPARE(rig.session.requests.size(), 1);
    QVERIFY(rig.alerts.shown.isEmpty());

    rig.session.answer(ok(answered.isEmpty() ? std::nullopt : std::optional(release(answered))));
    QCOMPARE(rig.alertMessages(), QStringList{alert});
    QVERIFY(!rig.checker.checking());

    // The next manual check asks again, and only the user's checks show anything.
    rig.checker.checkUpdates(true);
    // The count is 2 because the first request stays in the list. The success just stored does not
    // hold a manual check off.
    QCOMPARE(rig.session.requests.size(), 2);
}

void TestUpdateChecker::knownRelease_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("opens");
    QTest::newRow("download") << 0 << true;
    QTest::newRow("later") << 1 << false;
}

void TestUpdateChecker::knownRelease()
{
    QFETCH(int, choice);
    QFETCH(bool, opens);

    Rig nothingKnown;
    QVERIFY(!nothingKnown.checker.showAvailableUpdate());
    QVERIFY(nothingKnown.alerts.shown.isEmpty());

    Rig rig;
    // 3000 characters are well over what an alert shows, so the cut has to happen.
    const DeskRelease known = release("9.0.0", QString(3000, u'新'));
    rig.defaults.set(DeskUpdateKeys::availableRelease, known.toData());
    rig.alerts.answer = choice;
    QVERIFY(rig.checker.showAvailableUpdate());
    // The release comes from the store alone; showing it needs no request.
    QVERIFY(rig.session.requests.isEmpty());
    QCOMPARE(rig.alerts.shown.size(), 1);
    const AlertRequest& shown = rig.alerts.shown.first();
    QCOMPARE(shown.messageText, QStringLiteral("Mewlin 9.0.0 已发布"));
    QCOMPARE(shown.buttons, (QStringList{"下载安装包", "稍后"}));
    // Closing the alert is "later", not a download.
    QCOMPARE(shown.cancelButton, 1);
    // Long notes are cut.
    QCOMPARE(shown.informativeText, deskAlertNotes(known.notes));
    QVERIFY(shown.informativeText.size() < known.notes.size());
    QCOMPARE(rig.opened, opens ? QList<QUrl>{QUrl(known.url)} : QList<QUrl>{});
}

// "available" is empty when the stored value offers nothing. "keptAside" is true only where the
// value cannot be read at all; a readable release that is too old or from another host is ignored
// without a copy.
void TestUpdateChecker::storedRelease_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("available");
    QTest::addColumn<bool>("keptAside");

    QTest::newRow("newer release") << QVariant(release("9.0.0").toData()) << "9.0.0" << false;
    QTest::newRow("application caught up")
        << QVariant(release(DeskDistribution::version()).toData()) << "" << false;
    QTest::newRow("from another host")
        << QVariant(DeskRelease{"9.0.0", "https://evil.example/orvo/downloads/a.zip", ""}.toData()) << ""
        << false;
    // The outer closing brace is missing, so this is not valid JSON.
    QTest::newRow("damaged") << QVariant(QByteArray(R"({"version": "9.0.0")")) << "" << true;
    QTest::newRow("of another type") << QVariant(QStringLiteral("9.0.0")) << "" << true;
}

void TestUpdateChecker::storedRelease()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, available);
    QFETCH(bool, keptAside);

    Rig rig;
    rig.defaults.set(DeskUpdateKeys::availableRelease, stored);
    QCOMPARE(rig.checker.availableVersion().value_or(QString()), available);
    QCOMPARE(rig.checker.updateTitle(), available.isEmpty()
                                            ? QStringLiteral("检查更新…")
                                            : QStringLiteral("发现新版本 ") + available + "…");
    // Title, version and alert must agree on whether the stored value counts as a release.
    QCOMPARE(rig.checker.showAvailableUpdate(), !available.isEmpty());
    // Reading leaves the stored value as it was; one that could not be read is kept aside before a newer
    // result replaces it.
    QCOMPARE(rig.defaults.object(DeskUpdateKeys::availableRelease), stored);
    // The copy is made only once a newer result is about to overwrite the value, hence a full
    // check with a valid release.
    rig.checker.checkUpdates(true);
    rig.session.answer(ok(release("9.5.0")));
    // Where nothing was kept aside the key is absent, which reads as an invalid QVariant.
    QCOMPARE(rig.defaults.object(DeskUpdateKeys::availableRelease + ".unreadable"),
             keptAside ? stored : QVariant());
}

// Without settings an automatic check stays silent and a manual one shows the generic alert at
// once. Neither sends a request.
void TestUpdateChecker::noServiceSet()
{
    Rig rig;
    rig.checker.setSettings({});
    rig.checker.checkUpdates(false);
    QVERIFY(rig.alerts.shown.isEmpty());
    rig.checker.checkUpdates(true);
    QVERIFY(rig.session.requests.isEmpty());
    QCOMPARE(rig.alertMessages(), QStringList{"暂时无法检查更新"});
    // No failure is counted, so missing settings cause no back-off later.
    QVERIFY(!rig.defaults.contains(DeskUpdateKeys::failures));
    // No answer will come to end the check, so it must not be left marked as running.
    QVERIFY(!rig.checker.checking());
}

// The moc file included below holds the meta-object code for the Q_OBJECT class defined in this
// source file; without it the program does not link.
QTEST_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"
