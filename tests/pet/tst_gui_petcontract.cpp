// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in pet page in the real web engine: every started thing is
// answered with its token or id, and failures are reported as asked.
#include "pet/model/page/PetResources.h"
#include "pet/page/PetWebView.h"
#include "platform/WebView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include "support/PageJson.h"
#include "support/RealPage.h"

#include <functional>
#include <memory>
#include <optional>

// Loads the pet page in a real web engine, sends it the calls the desktop would send, and checks
// what the page posts back. Tests share no state: each opens its own page, usually waiting for
// "ready" first, since calls are meant for a page that has started. Answers are found by message
// type plus a token or id, and the page's message list keeps arrival order, so tests can also
// check which message came first. What the page does not post is read by evaluating a script; that
// result arrives later through a callback, so the test keeps the event loop running until it is
// there.
class TestPetContract : public QObject {
    Q_OBJECT
private slots:
    void readyComesWithAFrame();
    void napAnswersWithItsToken();
    void performanceFinishesWithItsToken();
    void walkReportsStartProgressAndEnd();
    void stopEndsAWalkEarly();
    void dropSettlesWithItsToken();
    void heldCatStaysInView_data();
    void heldCatStaysInView();
    void cornerMotionDrawsAndFinishes();
    void errorSwitch_data();
    void errorSwitch();
    void callsAreRecordedInOrder();
    void reminderCallsMoveTheProps_data();
    void reminderCallsMoveTheProps();
    void playCallsMoveTheCat_data();
    void playCallsMoveTheCat();
    void crashSwitchEndsTheRenderer();
    void studyLoadsWhenFirstShown();
    void captureLoadsOnlyOnTheCapturePage_data();
    void captureLoadsOnlyOnTheCapturePage();

private:
    using Page = RealPage;
    static std::unique_ptr<Page> open(const QString& query = {});
    static std::unique_ptr<Page> openReady();
    // Finds a message by value, so two equal messages would both give the first one's position. A
    // message that is not in the list gives -1.
    static qsizetype indexOf(const Page& page, const QJsonObject& message)
    {
        return page.messages.indexOf(message);
    }
};

std::unique_ptr<RealPage> TestPetContract::open(const QString& query)
{
    // The question mark is added only when there is a query: "capture" opens "pet.html?capture",
    // while an empty query opens plain "pet.html".
    return RealPage::open(query.isEmpty() ? QStringLiteral("pet.html") : QStringLiteral("pet.html?") + query);
}

std::unique_ptr<RealPage> TestPetContract::openReady()
{
    auto page = open();
    // QVERIFY returns without a value, so it cannot be used in a function that returns a page.
    // Null hands the failure to the caller, which must check the pointer before using it.
    if (!page->waitFor(QStringLiteral("ready")))
        return nullptr;
    return page;
}

static auto withToken(int token)
{
    // The token is compared as a JSON number. A message without a token, or with the same digits
    // in a string, does not match.
    return [token](const QJsonObject& m) { return m.value("token") == QJsonValue(token); };
}

void TestPetContract::readyComesWithAFrame()
{
    auto page = openReady();
    QVERIFY(page);
    const auto frame = page->waitFor(QStringLiteral("frame"));
    QVERIFY(frame);
    // Head, body and ears as ellipses in panel points, y up: the head sits above the body.
    const QJsonArray hit = frame->value("hit").toArray();
    // One head, one body and two ears make four shapes. The head must come first and the body
    // second, as the checks below use them by index.
    QCOMPARE(hit.size(), 4);
    for (const QJsonValue& shape : hit) {
        QCOMPARE(shape.toArray().size(), 4);
        // The last two numbers of a shape are its radii. A zero or negative radius would make an
        // ellipse that covers nothing.
        QVERIFY(shape[2].toDouble() > 0 && shape[3].toDouble() > 0);
    }
    QVERIFY(hit[0][1].toDouble() > hit[1][1].toDouble());
    // The head's centre must lie inside the panel at its unscaled size, 356 by 272.
    QVERIFY(hit[0][0].toDouble() > 0 && hit[0][0].toDouble() < 356);
    QVERIFY(hit[0][1].toDouble() > 0 && hit[0][1].toDouble() < 272);
    QVERIFY(frame->contains("yaw") && frame->contains("lying") && frame->contains("lift"));
}

void TestPetContract::napAnswersWithItsToken()
{
    auto page = openReady();
    QVERIFY(page);
    page->call("nap", R"({"token": 7})");
    QVERIFY(page->waitFor(QStringLiteral("napStarted"), withToken(7)));
    // The comparison with 1 is exact, so frames sent while the cat is still on its way down do not
    // end the wait.
    QVERIFY(page->waitFor(QStringLiteral("frame"),
                          [](const QJsonObject& m) { return m.value("lying").toDouble() == 1; }));
}

void TestPetContract::performanceFinishesWithItsToken()
{
    auto page = openReady();
    QVERIFY(page);
    page->call("performance", R"({"name": "roll", "token": 12})");
    QVERIFY(page->waitFor(QStringLiteral("performanceFinished"), withToken(12)));
}

void TestPetContract::walkReportsStartProgressAndEnd()
{
    auto page = openReady();
    QVERIFY(page);
    // The walk has its own token, 5, which its start, its frames and its end must all repeat.
    page->call("walk", R"({"left": 40, "right": 300, "token": 5, "local": false})");
    const auto started = page->waitFor(QStringLiteral("walkStarted"), withToken(5));
    QVERIFY(started);
    for (const char* key : {"left", "right", "yaw", "unit"})
        QVERIFY2(started->value(key).isDouble(), key);
    QVERIFY(started->value("reduced").isBool());
    QCOMPARE(started->value("right").toDouble(), 300.0);
    QVERIFY(started->value("unit").toDouble() > 0);

    const auto finished = page->waitFor(QStringLiteral("finished"), withToken(5));
    QVERIFY(finished);
    QList<double> distances;
    // Takes only the frames between the start and the end of this walk. Other frames in that
    // stretch do not carry token 5 and are left out.
    for (qsizetype i = indexOf(*page, *started); i < indexOf(*page, *finished); ++i) {
        const QJsonObject& m = page->messages.at(i);
        if (m.value("type").toString() == u"frame" && m.value("token") == QJsonValue(5))
            distances.append(m.value("distance").toDouble());
    }
    // With fewer than two distances the sorted check would prove nothing, and last() must not be
    // called on an empty list.
    QVERIFY(distances.size() >= 2);
    QVERIFY(std::is_sorted(distances.begin(), distances.end()));
    QVERIFY(distances.last() > 0); // toward the side with more room
    // The end must agree with the last frame posted before it, so the page has to draw the final
    // position before it reports "finished".
    QCOMPARE(finished->value("stoppedAt").toDouble(), distances.last());
}

void TestPetContract::stopEndsAWalkEarly()
{
    auto page = openReady();
    QVERIFY(page);
    page->call("run", R"({"token": 9, "action": "run"})");
    // Waiting for the start makes sure that the stop meets a walk under way and not one still to
    // begin.
    QVERIFY(page->waitFor(QStringLiteral("walkStarted"), withToken(9)));
    page->call("stop", "false");
    const auto finished = page->waitFor(QStringLiteral("finished"), withToken(9));
    QVERIFY(finished);
    // Where the walk stops depends on timing, so only the presence of a number is checked.
    QVERIFY(finished->value("stoppedAt").isDouble());
}

void TestPetContract::dropSettlesWithItsToken()
{
    auto page = openReady();
    QVERIFY(page);
    page->call("dragPet", R"({"x": 0, "y": 0, "pointerX": 190, "pointerY": 220, "distance": 76})");
    // A distance of 76 at scale 1 is a lift of exactly 1. The cat must be seen at that height
    // before it is dropped.
    QVERIFY(page->waitFor(QStringLiteral("frame"),
                          [](const QJsonObject& m) { return m.value("lift").toDouble() == 1; }));
    page->call("dropPet", R"({"airtime": 260, "distance": 76, "height": 76, "token": 3})");
    // The landing is reported by a second call that carries the bare token of the drop. Both calls
    // must name the same token, 3, for "dragSettled" to be matched.
    page->call("dragGrounded", "3");
    QVERIFY(page->waitFor(QStringLiteral("dragSettled"), withToken(3)));
}

void TestPetContract::heldCatStaysInView_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("distance"); // the window's height above the ground, as "dragPet" gives it

    // The rows give lifts of about 0.39, 1 and 2, then two beyond the cap: 700 / 76 is about 9.2
    // and 400 / (76 * 1.5) about 3.5, both held at 2.
    QTest::newRow("just lifted") << 1.0 << 30.0;
    QTest::newRow("one unit up") << 1.0 << 76.0;
    QTest::newRow("two units up") << 1.0 << 152.0;
    QTest::newRow("carried high") << 1.0 << 700.0;
    QTest::newRow("large cat carried") << 1.5 << 400.0;
}

void TestPetContract::heldCatStaysInView()
{
    QFETCH(double, scale);
    QFETCH(double, distance);
    auto page = openReady();
    QVERIFY(page);
    // The view grows with the cat, as the panel's size is given for scale 1: at 1.5 it becomes 534
    // by 408. Without this a large cat would be measured against a small viewport.
    page->web->widget()->resize(qRound(356 * scale), qRound(272 * scale));
    page->call("scale", QString::number(scale));
    page->call("dragPet",
               QStringLiteral(R"({"x": 0, "y": 0, "pointerX": 190, "pointerY": 220, "distance": %1})")
                   .arg(distance));
    // One unit of lift is 76 points times the scale, and the lift stops at 2 however high the
    // window is carried.
    const double lift = std::min(distance / (76 * scale), 2.0);
    // The page does its own division, so a value such as 30 / 76 is compared with a small
    // tolerance.
    QVERIFY(page->waitFor(QStringLiteral("frame"), [lift](const QJsonObject& m) {
        return std::abs(m.value("lift").toDouble() - lift) < 1e-9;
    }));

    // Everything the cat's pose draws, as laid out in the viewport.
    QVariant result;
    // The box is returned as JSON text, and an invalid result is turned into an empty string. The
    // wait below therefore ends even when the script fails, and the checks after it report the
    // failure.
    page->web->evaluate(QStringLiteral(R"((function () {
        var r = document.getElementById("pose").getBoundingClientRect();
        return JSON.stringify({ left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                                width: window.innerWidth, height: window.innerHeight });
    })())"),
                        [&](const QVariant& v) { result = v.isValid() ? v : QVariant(QString()); });
    QTRY_VERIFY(result.isValid());
    const QJsonObject box = QJsonDocument::fromJson(result.toString().toUtf8()).object();
    // Shows that the resize has reached the page. It also stops an empty box, whose missing fields
    // all read as 0 and would pass each of the bounds checks below.
    QCOMPARE(box.value("height").toDouble(), qRound(272 * scale));
    QVERIFY2(box.value("top").toDouble() >= 0 && box.value("left").toDouble() >= 0 &&
                 box.value("bottom").toDouble() <= box.value("height").toDouble() &&
                 box.value("right").toDouble() <= box.value("width").toDouble(),
             qPrintable(result.toString()));
}

void TestPetContract::cornerMotionDrawsAndFinishes()
{
    auto page = openReady();
    QVERIFY(page);
    page->call("cornerMotion",
               R"({"id": "A1", "kind": "peek", "reason": "idle", "seconds": 0.5, "fromX": 0, "fromY": 0})");
    // Corner motions are matched by a string id instead of a number token.
    auto isA1 = [](const QJsonObject& m) { return m.value("id").toString() == u"A1"; };
    const auto first = page->waitFor(QStringLiteral("cornerFrame"), isA1);
    QVERIFY(first);
    QVERIFY(!first->value("hit").toArray().isEmpty());
    const auto done = page->waitFor(QStringLiteral("cornerFinished"), isA1);
    QVERIFY(done);
    // Compares arrival order: a frame of the motion must come before its end.
    QVERIFY(indexOf(*page, *first) < indexOf(*page, *done));

    // A cleared motion never finishes.
    page->call(
        "cornerMotion",
        R"({"id": "B2", "kind": "exit", "reason": "farewell", "seconds": 0.4, "fromX": 0, "fromY": 0})");
    page->call("cornerMotion", "null");
    // The motion lasts 0.4 seconds, so after a full second its end would have arrived if the null
    // call had not cleared it.
    QTest::qWait(1000);
    for (const QJsonObject& m : page->messages)
        QVERIFY(!(m.value("type").toString() == u"cornerFinished" && m.value("id").toString() == u"B2"));
}

void TestPetContract::errorSwitch_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("hasMessage");
    QTest::newRow("message") << "error=boom" << true;
    // The switch without a value still makes the page fail, but the error then has no "message"
    // field at all, not an empty one.
    QTest::newRow("empty") << "error" << false;
}

void TestPetContract::errorSwitch()
{
    QFETCH(QString, query);
    QFETCH(bool, hasMessage);
    auto page = open(query);
    const auto error = page->waitFor(QStringLiteral("error"));
    QVERIFY(error);
    QCOMPARE(error->contains("message"), hasMessage);
    if (hasMessage)
        QCOMPARE(error->value("message").toString(), QStringLiteral("boom"));
    // Leaves time for a late "ready". The loop then looks through the whole list, so one sent
    // before the error fails the test too.
    QTest::qWait(300);
    for (const QJsonObject& m : page->messages)
        QVERIFY(m.value("type").toString() != u"ready");
}

void TestPetContract::callsAreRecordedInOrder()
{
    auto page = openReady();
    QVERIFY(page);
    page->call("scale", "1.5");
    page->call("nest", R"("basket")");
    page->call("action", R"("meow")");
    QVariant recorded;
    // A separate flag marks the answer's arrival, so an invalid result also ends the wait and
    // fails in the comparisons instead.
    bool done = false;
    page->web->evaluate(QStringLiteral("JSON.stringify(window.orvoReceived)"), [&](const QVariant& v) {
        recorded = v;
        done = true;
    });
    QTRY_VERIFY(done);
    const QJsonArray calls = QJsonDocument::fromJson(recorded.toString().toUtf8()).array();
    // Exactly three also means that the page recorded no call of its own while it started.
    QCOMPARE(calls.size(), 3);
    // Arguments are recorded as parsed values: the text 1.5 becomes a number, and the quoted
    // "basket" a plain string.
    QCOMPARE(calls[0].toObject(), (QJsonObject{{"name", "scale"}, {"value", 1.5}}));
    QCOMPARE(calls[1].toObject(), (QJsonObject{{"name", "nest"}, {"value", "basket"}}));
    QCOMPARE(calls[2].toObject(), (QJsonObject{{"name", "action"}, {"value", "meow"}}));
}

void TestPetContract::reminderCallsMoveTheProps_data()
{
    QTest::addColumn<QStringList>("calls"); // "name json", in order
    QTest::addColumn<QString>("props");     // window.orvoReminder() afterwards

    QTest::newRow("drink: the bowl") << QStringList{R"(remind "drink")"}
                                     << R"({"bowl":true,"note":null,"reminder":"drink"})";
    QTest::newRow("a note taken") << QStringList{R"(remind "takeNote")"}
                                  << R"({"bowl":false,"note":"takeNote","reminder":"takeNote"})";
    // The argument of cancelReminder decides whether the bowl stays: true ends the reminder but
    // leaves the bowl out.
    QTest::newRow("ended, the bowl kept") << QStringList{R"(remind "drink")", "cancelReminder true"}
                                          << R"({"bowl":true,"note":null,"reminder":null})";
    QTest::newRow("ended") << QStringList{R"(remind "deliverNote")", "cancelReminder false"}
                           << R"({"bowl":false,"note":null,"reminder":null})";
    // Starts from the state of the row that kept the bowl, then checks that waterConfirmed takes
    // it away.
    QTest::newRow("the user drank") << QStringList{R"(remind "drink")", "cancelReminder true",
                                                   "waterConfirmed null"}
                                    << R"({"bowl":false,"note":null,"reminder":null})";
    // A parked thought shows the same note as "takeNote", but no reminder is running.
    QTest::newRow("a parked thought")
        << QStringList{"parkThought null"} << R"({"bowl":false,"note":"takeNote","reminder":null})";
    QTest::newRow("an unknown motion")
        << QStringList{R"(remind "dance")"} << R"({"bowl":false,"note":null,"reminder":null})";
}

void TestPetContract::reminderCallsMoveTheProps()
{
    QFETCH(QStringList, calls);
    QFETCH(QString, props);

    auto page = openReady();
    QVERIFY(page);
    // Splits at the first space only: the name comes before it, and the rest is the JSON argument,
    // in which further spaces are kept.
    for (const QString& call : calls)
        page->call(call.section(' ', 0, 0), call.section(' ', 1));
    QVariant shown;
    bool done = false;
    // The array of names selects the keys and fixes their order, so the result can be compared as
    // text with the row's string.
    page->web->evaluate(QStringLiteral("JSON.stringify(window.orvoReminder(), ['bowl', 'note', 'reminder'])"),
                        [&](const QVariant& v) {
                            shown = v;
                            done = true;
                        });
    QTRY_VERIFY(done);
    QCOMPARE(shown.toString(), props);
}

void TestPetContract::playCallsMoveTheCat_data()
{
    QTest::addColumn<QStringList>("calls"); // "name json", in order
    QTest::addColumn<QString>("motion");    // the motion playing afterwards, empty for none
    QTest::addColumn<QString>("sound");     // a sound the page asked for, empty for none

    QTest::newRow("a finished agent task") << QStringList{R"(agentAction "done")"} << "cheer"
                                           << "";
    QTest::newRow("a failed one") << QStringList{R"(agentAction "failed")"} << "startled"
                                  << "";
    // A status the page does not know must leave the cat without a motion or a sound.
    QTest::newRow("an unknown status") << QStringList{R"(agentAction "lost")"} << ""
                                       << "";
    QTest::newRow("a left click near the cat") << QStringList{"mousePlay 0"} << "pawTap"
                                               << "paw";
    QTest::newRow("another click") << QStringList{"mousePlay 1"} << "playBow"
                                   << "";
    QTest::newRow("onto the focus mat") << QStringList{"focusMatContact true"} << "knead"
                                        << "";
    QTest::newRow("off the focus mat") << QStringList{"focusMatContact false"} << ""
                                       << "";
    QTest::newRow("a toy cursor over the cat")
        << QStringList{R"(cursorToy {"x": 200, "y": 150, "aimX": 0.5, "aimY": 0})"} << "pawTap"
        << "paw";
    // The key makes a sound but starts no motion. The next row sends the same point without a
    // keyboard and expects silence, so the sound depends on the first call.
    QTest::newRow("a key pressed on the desk keyboard")
        << QStringList{R"(keyboard "classic")", R"(keyPoint {"x": 178, "y": 265})"} << ""
        << "key";
    QTest::newRow("a key pressed without one") << QStringList{R"(keyPoint {"x": 178, "y": 265})"} << ""
                                               << "";
}

void TestPetContract::playCallsMoveTheCat()
{
    QFETCH(QStringList, calls);
    QFETCH(QString, motion);
    QFETCH(QString, sound);

    auto page = openReady();
    QVERIFY(page);
    for (const QString& call : calls)
        page->call(call.section(' ', 0, 0), call.section(' ', 1));
    QVariant playing;
    bool done = false;
    // No motion is turned into an empty string, which is how the rows write it.
    page->web->evaluate(QStringLiteral("window.orvoCat.motion || ''"), [&](const QVariant& v) {
        playing = v;
        done = true;
    });
    QTRY_VERIFY(done);
    QCOMPARE(playing.toString(), motion);
    // Collects the names of the sounds asked for so far, in order. It reads the live message list,
    // so each call can give a longer result.
    const auto sounds = [&page] {
        QStringList names;
        for (const QJsonObject& m : page->messages)
            if (m.value("type").toString() == u"sound")
                names << m.value("name").toString();
        return names;
    };
    // An expected sound is compared repeatedly, because its message need not have arrived by the
    // time the motion was read.
    if (sound.isEmpty())
        QCOMPARE(sounds(), QStringList());
    else
        QTRY_COMPARE(sounds(), QStringList{sound});
}

void TestPetContract::crashSwitchEndsTheRenderer()
{
    auto page = openReady();
    QVERIFY(page);
    // The spy is connected before the crash is asked for, so it is in place whenever the renderer
    // ends.
    QSignalSpy ended(page->web.get(), &WebView::processTerminated);
    page->web->evaluate(QStringLiteral("window.orvoCrash()"));
    QVERIFY(ended.wait(60000));
}

// The page starts without study.js; the first card loads it, and calls that come while it loads reach it
// in order.
void TestPetContract::studyLoadsWhenFirstShown()
{
    auto page = openReady();
    QVERIFY(page);
    WebView* web = page->web.get();
    // Neither the script tag nor the study element may exist before a card is shown.
    QCOMPARE(pageJson(web, "!!document.querySelector('script[src=\"study.js\"]') || "
                           "!!document.getElementById('study')"),
             QJsonValue(false));
    // A close without a study shown is answered as before.
    page->call("vocabulary", "null");
    // Tokens of study exits are strings, so they are compared here directly and not through
    // withToken, which matches numbers.
    page->call("vocabularyExit", R"("early")");
    QVERIFY(page->waitFor(QStringLiteral("studyExitFinished"),
                          [](const QJsonObject& m) { return m.value("token").toString() == u"early"; }));
    QCOMPARE(pageJson(web, "!!document.getElementById('study')"), QJsonValue(false));

    // The exit follows the card with no wait between them, so it can reach the page while study.js
    // is still loading. It must be kept and answered once the script is there.
    page->call("vocabulary", R"({"mode": "done", "message": "今天学完了", "canContinue": true})");
    page->call("vocabularyExit", R"("late")");
    QVERIFY(page->waitFor(QStringLiteral("studyBounds"),
                          [](const QJsonObject& m) { return !m.value("areas").toArray().isEmpty(); }));
    QVERIFY(page->waitFor(QStringLiteral("studyExitFinished"),
                          [](const QJsonObject& m) { return m.value("token").toString() == u"late"; }));
    // The card's mode and text can still be read after the exit has finished, so the exit does not
    // remove the study element.
    QCOMPARE(pageJson(web, "document.getElementById('study').dataset.mode"), QJsonValue("done"));
    QVERIFY(pageJson(web, "document.getElementById('study').textContent").toString().contains(u"今天学完了"));
    QCOMPARE(pageJson(web, "!!document.getElementById('study-round')"), QJsonValue(true));
    // Lists the study calls in order, each reduced to its mode, or to its whole value when it has
    // none: the card object gives "done", the exit its token and the close null.
    QCOMPARE(
        pageJson(web,
                 "window.orvoReceived.filter(function (c) { return c.name.indexOf('vocabulary') === 0; })"
                 ".map(function (c) { return c.name + ':' + JSON.stringify(c.value && c.value.mode || "
                 "c.value); })"),
        QJsonValue(QJsonArray{"vocabulary:null", "vocabularyExit:\"early\"", "vocabulary:\"done\"",
                              "vocabularyExit:\"late\""}));
    // A later card is drawn by the loaded script at once.
    page->call("vocabulary", R"({"mode": "library", "results": [], "page": 0})");
    // The same element changes mode, and the count below shows that the second card did not add
    // another script tag.
    QTRY_COMPARE(pageJson(web, "document.getElementById('study').dataset.mode"), QJsonValue("library"));
    QCOMPARE(pageJson(web, "document.querySelectorAll('script[src=\"study.js\"]').length"), QJsonValue(1));
}

void TestPetContract::captureLoadsOnlyOnTheCapturePage_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("capture");
    QTest::newRow("desk cat") << QString() << false;
    QTest::newRow("companion") << QStringLiteral("companion=1") << false;
    // The switch is a bare name in the query. The companion row shows that having some query is
    // not enough to load the script.
    QTest::newRow("capture window") << QStringLiteral("capture") << true;
}

// capture.js has run by the time the capture page is ready: its calls are there when the desktop first
// sends them.
void TestPetContract::captureLoadsOnlyOnTheCapturePage()
{
    QFETCH(QString, query);
    QFETCH(bool, capture);
    auto page = open(query);
    QVERIFY(page->waitFor(QStringLiteral("ready")));
    WebView* web = page->web.get();
    QCOMPARE(pageJson(web, "!!document.querySelector('script[src=\"capture.js\"]')"), QJsonValue(capture));
    // typeof gives "undefined" for a missing function instead of failing, so one comparison serves
    // both kinds of page.
    QCOMPARE(pageJson(web, "typeof window.orvoDesktop.captureBackground"),
             QJsonValue(capture ? "function" : "undefined"));
    QCOMPARE(pageJson(web, "document.documentElement.dataset.capture || ''"),
             QJsonValue(capture ? "window" : ""));
    // The other pages do not have this call, so there is nothing more to try on them.
    if (!capture)
        return;
    page->call("captureBackground", "true");
    // The browser writes the colour back in its rgb form, whatever form the page set it in, so
    // pure green is compared as that text.
    QTRY_COMPARE(pageJson(web, "document.body.style.background"), QJsonValue("rgb(0, 255, 0)"));
}

int main(int argc, char** argv)
{
    // The scheme is registered before the application object is created. Keep this order, as Qt's
    // web engine takes custom URL schemes only that early.
    registerPetScheme();
    QApplication app(argc, argv);
    TestPetContract test;
    // The number of failed tests becomes the exit code, so 0 means that none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_petcontract.moc"
