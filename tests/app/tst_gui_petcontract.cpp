// The stand-in pet page in the real web engine: every started thing is
// answered with its token or id, and failures are reported as asked.
#include "app/PetResources.h"
#include "app/PetWebView.h"
#include "platform/WebView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

// Runs the pet page in a real web view, calls functions on its window.orvoDesktop and checks the
// messages it posts back. Each test opens a page of its own, mostly through openReady, which holds
// the test until the page has said it is ready. A listener set before loading appends the page's
// messages to a log, and waitFor searches that log while letting the event loop run. Tokens and
// ids chosen by the test tie an answer to the call that caused it, and places in the log show the
// order of events.
class TestPetContract : public QObject {
    Q_OBJECT
private slots:
    void readyComesWithAFrame();
    void napAnswersWithItsToken();
    void performanceFinishesWithItsToken();
    void walkReportsStartProgressAndEnd();
    void stopEndsAWalkEarly();
    void dropSettlesWithItsToken();
    void cornerMotionDrawsAndFinishes();
    void errorSwitch_data();
    void errorSwitch();
    void callsAreRecordedInOrder();
    void crashSwitchEndsTheRenderer();

private:
    // The log keeps messages in order of arrival and nothing is taken out, so an answer that came
    // before the test began to wait is still found.
    struct Page {
        std::unique_ptr<WebView> web;
        QList<QJsonObject> messages;
        // The json text is pasted in as script source, so it must be a valid literal: "1.5" gives
        // scale(1.5), while a string needs its own quotes inside, as in "basket" for nest. No
        // result is collected.
        void call(const QString& name, const QString& json) const
        {
            web->evaluate(QStringLiteral("window.orvoDesktop.%1(%2)").arg(name, json));
        }
    };
    std::unique_ptr<Page> open(const QString& query = {});
    std::unique_ptr<Page> openReady();
    // The first message of `type` that `match` accepts.
    static std::optional<QJsonObject> waitFor(Page& page, const QString& type,
                                              std::function<bool(const QJsonObject&)> match = {},
                                              int timeout = 30000);
    // Compares by content, so of several equal messages it gives the place of the first, and -1 if
    // there is none.
    static qsizetype indexOf(const Page& page, const QJsonObject& message);
};

std::unique_ptr<TestPetContract::Page> TestPetContract::open(const QString& query)
{
    auto page = std::make_unique<Page>();
    page->web.reset(makePetWebView());
    // The listener keeps this plain pointer. The Page lives on the heap, so its address holds when
    // the unique_ptr passes to the caller, and the connection ends with the view the Page owns.
    Page* raw = page.get();
    connect(page->web.get(), &WebView::messageReceived, this,
            [raw](const QString& handler, const QJsonValue& body, bool mainFrame) {
                // Messages for other handlers or from inner frames are dropped, so the log holds
                // only what the page itself says to the desktop.
                if (handler == u"orvoDesktop" && mainFrame)
                    raw->messages.append(body.toObject());
            });
    page->web->widget()->resize(356, 272);
    page->web->widget()->show();
    QUrl url = PetResources::page(QStringLiteral("pet.html"));
    url.setQuery(query);
    // Loading comes last: the listener must be in place first, or an early "ready" could be
    // missed.
    page->web->load(url);
    return page;
}

// Gives null when "ready" does not come within waitFor's 30 s, so callers check the page before
// using it.
std::unique_ptr<TestPetContract::Page> TestPetContract::openReady()
{
    auto page = open();
    if (!waitFor(*page, QStringLiteral("ready")))
        return nullptr;
    return page;
}

std::optional<QJsonObject> TestPetContract::waitFor(Page& page, const QString& type,
                                                    std::function<bool(const QJsonObject&)> match,
                                                    int timeout)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        // The whole log is searched on each round, before the time is checked, so a message
        // already there is found at once. An empty match accepts the first message of the type.
        for (const QJsonObject& m : std::as_const(page.messages)) {
            if (m.value("type").toString() == type && (!match || match(m)))
                return m;
        }
        if (t.elapsed() > timeout)
            return std::nullopt;
        // Messages arrive through the event loop, which runs only during this wait.
        QTest::qWait(20);
    }
}

qsizetype TestPetContract::indexOf(const Page& page, const QJsonObject& message)
{
    return page.messages.indexOf(message);
}

static auto withToken(int token)
{
    // Values are compared as JSON, so a message without a token does not match even token 0, as it
    // would after toInt().
    return [token](const QJsonObject& m) { return m.value("token") == QJsonValue(token); };
}

void TestPetContract::readyComesWithAFrame()
{
    auto page = openReady();
    QVERIFY(page);
    const auto frame = waitFor(*page, QStringLiteral("frame"));
    QVERIFY(frame);
    // Head, body and ears as ellipses in panel points, y up: the head sits above the body.
    const QJsonArray hit = frame->value("hit").toArray();
    QCOMPARE(hit.size(), 4);
    for (const QJsonValue& shape : hit) {
        QCOMPARE(shape.toArray().size(), 4);
        QVERIFY(shape[2].toDouble() > 0 && shape[3].toDouble() > 0);
    }
    QVERIFY(hit[0][1].toDouble() > hit[1][1].toDouble());
    // The bounds are the 356 x 272 size that open gives the widget; the head's centre must lie
    // inside it.
    QVERIFY(hit[0][0].toDouble() > 0 && hit[0][0].toDouble() < 356);
    QVERIFY(hit[0][1].toDouble() > 0 && hit[0][1].toDouble() < 272);
    QVERIFY(frame->contains("yaw") && frame->contains("lying") && frame->contains("lift"));
}

void TestPetContract::napAnswersWithItsToken()
{
    auto page = openReady();
    QVERIFY(page);
    page->call("nap", R"({"token": 7})");
    QVERIFY(waitFor(*page, QStringLiteral("napStarted"), withToken(7)));
    // Waits for a frame where lying is exactly 1. A frame without the value reads as 0 and is
    // passed over.
    QVERIFY(waitFor(*page, QStringLiteral("frame"),
                    [](const QJsonObject& m) { return m.value("lying").toDouble() == 1; }));
}

void TestPetContract::performanceFinishesWithItsToken()
{
    auto page = openReady();
    QVERIFY(page);
    page->call("performance", R"({"name": "roll", "token": 12})");
    QVERIFY(waitFor(*page, QStringLiteral("performanceFinished"), withToken(12)));
}

void TestPetContract::walkReportsStartProgressAndEnd()
{
    auto page = openReady();
    QVERIFY(page);
    page->call("walk", R"({"left": 40, "right": 300, "token": 5, "local": false})");
    const auto started = waitFor(*page, QStringLiteral("walkStarted"), withToken(5));
    QVERIFY(started);
    for (const char* key : {"left", "right", "yaw", "unit"})
        QVERIFY2(started->value(key).isDouble(), key);
    QVERIFY(started->value("reduced").isBool());
    QCOMPARE(started->value("right").toDouble(), 300.0);
    QVERIFY(started->value("unit").toDouble() > 0);

    const auto finished = waitFor(*page, QStringLiteral("finished"), withToken(5));
    QVERIFY(finished);
    QList<double> distances;
    // Both ends have arrived by now, so the part of the log between them is complete. Only frames
    // with token 5 count toward the walk.
    for (qsizetype i = indexOf(*page, *started); i < indexOf(*page, *finished); ++i) {
        const QJsonObject& m = page->messages.at(i);
        if (m.value("type").toString() == u"frame" && m.value("token") == QJsonValue(5))
            distances.append(m.value("distance").toDouble());
    }
    QVERIFY(distances.size() >= 2);
    // Equal neighbours are allowed, a step back is not: 0, 4, 4, 9 passes and 0, 4, 3 fails.
    QVERIFY(std::is_sorted(distances.begin(), distances.end()));
    QVERIFY(distances.last() > 0);  // toward the side with more room
    // The reported end must equal the distance of the last frame exactly, so the two cannot
    // disagree on where the cat stands.
    QCOMPARE(finished->value("stoppedAt").toDouble(), distances.last());
}

void TestPetContract::stopEndsAWalkEarly()
{
    auto page = openReady();
    QVERIFY(page);
    page->call("run", R"({"token": 9, "action": "run"})");
    // The stop is sent only after the start is reported, so that it meets a walk already under
    // way.
    QVERIFY(waitFor(*page, QStringLiteral("walkStarted"), withToken(9)));
    page->call("stop", "false");
    const auto finished = waitFor(*page, QStringLiteral("finished"), withToken(9));
    QVERIFY(finished);
    // Where the cat halts depends on timing, so only the presence of a number is checked.
    QVERIFY(finished->value("stoppedAt").isDouble());
}

void TestPetContract::dropSettlesWithItsToken()
{
    auto page = openReady();
    QVERIFY(page);
    page->call("dragPet", R"({"x": 0, "y": 0, "pointerX": 190, "pointerY": 220, "distance": 76})");
    QVERIFY(waitFor(*page, QStringLiteral("frame"),
                    [](const QJsonObject& m) { return m.value("lift").toDouble() == 1; }));
    // The lift has reached 1 before the drop is sent. The drop and the grounding both carry token
    // 3, the one the settling must return.
    page->call("dropPet", R"({"airtime": 260, "distance": 76, "height": 76, "token": 3})");
    page->call("dragGrounded", "3");
    QVERIFY(waitFor(*page, QStringLiteral("dragSettled"), withToken(3)));
}

void TestPetContract::cornerMotionDrawsAndFinishes()
{
    auto page = openReady();
    QVERIFY(page);
    page->call("cornerMotion",
               R"({"id": "A1", "kind": "peek", "reason": "idle", "seconds": 0.5, "fromX": 0, "fromY": 0})");
    // Corner motions are told apart by a string id in place of a number token.
    auto isA1 = [](const QJsonObject& m) { return m.value("id").toString() == u"A1"; };
    const auto first = waitFor(*page, QStringLiteral("cornerFrame"), isA1);
    QVERIFY(first);
    QVERIFY(!first->value("hit").toArray().isEmpty());
    const auto done = waitFor(*page, QStringLiteral("cornerFinished"), isA1);
    QVERIFY(done);
    QVERIFY(indexOf(*page, *first) < indexOf(*page, *done));

    // A cleared motion never finishes.
    page->call("cornerMotion",
               R"({"id": "B2", "kind": "exit", "reason": "farewell", "seconds": 0.4, "fromX": 0, "fromY": 0})");
    page->call("cornerMotion", "null");
    // One second is well over the motion's 0.4 s, so a finish that was still coming would be in
    // the log.
    QTest::qWait(1000);
    for (const QJsonObject& m : page->messages)
        QVERIFY(!(m.value("type").toString() == u"cornerFinished" && m.value("id").toString() == u"B2"));
}

void TestPetContract::errorSwitch_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("hasMessage");
    QTest::newRow("message") << "error=boom" << true;
    QTest::newRow("empty") << "error" << false;
}

void TestPetContract::errorSwitch()
{
    QFETCH(QString, query);
    QFETCH(bool, hasMessage);
    // Uses open and not openReady, since a page told to fail must not report ready.
    auto page = open(query);
    const auto error = waitFor(*page, QStringLiteral("error"));
    QVERIFY(error);
    // Asks whether the field exists, because toString() would give an empty text for a missing
    // message and an empty one alike.
    QCOMPARE(error->contains("message"), hasMessage);
    if (hasMessage)
        QCOMPARE(error->value("message").toString(), QStringLiteral("boom"));
    // Leaves time for a late "ready" before the log is searched for one.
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
    bool done = false;
    // The result comes later through the callback, so done marks its arrival. Turning the array
    // into text in the page brings it over as one string.
    page->web->evaluate(QStringLiteral("JSON.stringify(window.orvoReceived)"), [&](const QVariant& v) {
        recorded = v;
        done = true;
    });
    QTRY_VERIFY(done);
    const QJsonArray calls = QJsonDocument::fromJson(recorded.toString().toUtf8()).array();
    // Exactly three entries means that nothing but the test's own calls was recorded, loading
    // included.
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls[0].toObject(), (QJsonObject{{"name", "scale"}, {"value", 1.5}}));
    QCOMPARE(calls[1].toObject(), (QJsonObject{{"name", "nest"}, {"value", "basket"}}));
    QCOMPARE(calls[2].toObject(), (QJsonObject{{"name", "action"}, {"value", "meow"}}));
}

void TestPetContract::crashSwitchEndsTheRenderer()
{
    auto page = openReady();
    QVERIFY(page);
    // The spy is set before the crash is asked for, so the signal cannot slip by unseen.
    QSignalSpy ended(page->web.get(), &WebView::processTerminated);
    page->web->evaluate(QStringLiteral("window.orvoCrash()"));
    QVERIFY(ended.wait(60000));
}

int main(int argc, char** argv)
{
    // The web engine requires custom URL schemes to be registered before the application object is
    // made, so this line must stay first.
    registerPetScheme();
    QApplication app(argc, argv);
    TestPetContract test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_petcontract.moc"
