// SPDX-License-Identifier: GPL-3.0-or-later
// The real web engine with the resource scheme, the page shim and pet.html.
#include "pet/model/page/PetResources.h"
#include "pet/page/PetWebView.h"
#include "platform/WebView.h"

#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/RealPage.h"

#include <memory>

// Loads pages into the real web engine and checks what they post back and which answers their
// scripts give. Each test opens its own page and, before reading anything, waits for a first
// message: "ready" from pet.html, "childReport" from the page written by the sub-frame test.
// Answers come through callbacks, so the tests poll with the event loop running. The environment
// variable naming the resource folder is the one state shared between tests, and the test that
// sets it clears it again.
class TestPetPage : public QObject {
    Q_OBJECT
private slots:
    void petPageReportsReady();
    void idleGestureAnswersWithSeconds();
    void subFrameCannotPost();
    void nestTakesItsColour_data();
    void nestTakesItsColour();
};

void TestPetPage::petPageReportsReady()
{
    qunsetenv("MEWLIN_RESOURCES"); // the Web folder beside the binary
    auto page = RealPage::open(QStringLiteral("pet.html"));
    QVERIFY(page->waitFor(QStringLiteral("ready")));
}

void TestPetPage::idleGestureAnswersWithSeconds()
{
    auto page = RealPage::open(QStringLiteral("pet.html"));
    QVERIFY(page->waitFor(QStringLiteral("ready")));
    // No answer is negative: a gesture that plays gives its length and an unknown one gives 0. So
    // -1 means that the callback has not run yet.
    double seconds = -1;
    startIdleGesture(page->web.get(), QStringLiteral("stretch"), [&](double s) { seconds = s; });
    QTRY_VERIFY(seconds >= 0);
    QVERIFY(seconds > 0);
    // Back to the unanswered mark, so the 0 expected below can come only from the second callback.
    seconds = -1;
    startIdleGesture(page->web.get(), QStringLiteral("notAGesture"), [&](double s) { seconds = s; });
    QTRY_COMPARE(seconds, 0.0);
}

void TestPetPage::nestTakesItsColour_data()
{
    QTest::addColumn<QString>("nest");
    QTest::addColumn<QString>("fill"); // empty: no bed drawn
    QTest::newRow("oat") << "oat"
                         << "#c9ab7f";
    QTest::newRow("lavender") << "lavender"
                              << "#b7a0d8";
    QTest::newRow("none") << "none"
                          << "";
}

// The bed under the cat in the cloth of the nest chosen.
void TestPetPage::nestTakesItsColour()
{
    QFETCH(QString, nest);
    QFETCH(QString, fill);
    auto page = RealPage::open(QStringLiteral("pet.html"));
    QVERIFY(page->waitFor(QStringLiteral("ready")));
    // The value travels as JSON text, so the name needs its own quotes: oat is sent as "oat".
    page->call(QStringLiteral("nest"), u'"' + nest + u'"');
    QString bed;
    // Runs the script and spins the event loop until its callback arrives, which turns the
    // asynchronous answer into a return value. A hidden bed reads as an empty string, the value
    // the "none" row expects.
    const auto read = [&] {
        bool done = false;
        page->web->evaluate(QStringLiteral("(function () { var b = document.getElementById('nestBed');"
                                           " return b.getAttribute('display') === 'none' ? '' :"
                                           " b.getAttribute('fill'); })()"),
                            [&](const QVariant& value) {
                                bed = value.toString();
                                done = true;
                            });
        QTest::qWaitFor([&] { return done; }, 10000);
        return bed;
    };
    // The macro calls read() anew on each try, so the page may take a moment to apply the colour.
    QTRY_COMPARE_WITH_TIMEOUT(read(), fill, 10000);
}

void TestPetPage::subFrameCannotPost()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // QVERIFY in here leaves only the lambda, not the test. The file is closed when the lambda
    // ends, so its text is on disk before the page is opened.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.path() + u'/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // The child tries the page handler and the raw channel transport, then
    // tells its parent what it found; only the parent may post.
    write("parent.html", R"(<!DOCTYPE html><body><script>
      window.addEventListener("message", function (e) {
        window.webkit.messageHandlers.orvoDesktop.postMessage(
          { type: "childReport", webkit: e.data.webkit, transport: e.data.transport });
      });
    </script><iframe src="child.html"></iframe></body>)");
    // Each attempt has its own try block, so an exception in one still lets the report go out. The
    // delay of 300 ms lets a direct post from the child arrive ahead of the parent's report.
    write("child.html", R"(<!DOCTYPE html><body><script>
      var webkitType = typeof window.webkit, transport = "none";
      try { window.webkit.messageHandlers.orvoDesktop.postMessage({ type: "fromChild" }); } catch (e) {}
      try {
        if (typeof qt !== "undefined" && qt.webChannelTransport) {
          transport = "present";
          qt.webChannelTransport.send(JSON.stringify({ type: 6, object: "orvoBridge", method: "post",
                                                      args: ["orvoDesktop", { type: "fromChild" }], id: 1 }));
        }
      } catch (e) { transport = "error"; }
      setTimeout(function () { parent.postMessage({ webkit: webkitType, transport: transport }, "*"); }, 300);
    </script></body>)");
    // Has to be set before the page is opened, since the page is loaded from this folder.
    qputenv("MEWLIN_RESOURCES", dir.path().toUtf8());
    auto page = RealPage::open(QStringLiteral("parent.html"));
    const bool reported = page->waitFor(QStringLiteral("childReport")).has_value();
    // Cleared before the check, because a failing QVERIFY returns at once and would leave later
    // tests with a folder that is deleted along with `dir`.
    qunsetenv("MEWLIN_RESOURCES");
    QVERIFY(reported);
    // Time for a late message. One from the child would then be last in the list and fail the
    // comparisons below too.
    QTest::qWait(300);
    const QJsonObject report = page->messages.last();
    QCOMPARE(report.value("webkit").toString(), QStringLiteral("undefined"));
    QCOMPARE(report.value("transport").toString(), QStringLiteral("none"));
    for (const QJsonObject& m : page->messages)
        QVERIFY2(m.value("type").toString() != u"fromChild", "a sub-frame posted");

    // A page without window.orvoDesktop answers an idle gesture with 0.
    double seconds = -1;
    startIdleGesture(page->web.get(), QStringLiteral("stretch"), [&](double s) { seconds = s; });
    QTRY_COMPARE(seconds, 0.0);
}

int main(int argc, char** argv)
{
    // Qt WebEngine needs custom schemes registered before the application object exists, so
    // QTEST_MAIN, which creates that object itself, does not fit here.
    registerPetScheme();
    QApplication app(argc, argv);
    TestPetPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_petpage.moc"
