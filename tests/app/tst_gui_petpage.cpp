// The real web engine with the resource scheme, the page shim and pet.html.
#include "app/PetResources.h"
#include "app/PetWebView.h"
#include "platform/WebView.h"

#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Opens pages in a real web view and checks what they post and how they answer an idle gesture.
// open() gathers the main frame's messages in a Page, and waitFor() runs the event loop until a
// wanted type is in that list or time runs out. MEWLIN_RESOURCES picks the folder the pages come
// from and belongs to the whole process, so the test that sets it must clear it again. main()
// registers the scheme before it creates the application, because Qt WebEngine takes custom
// schemes only until then.
class TestPetPage : public QObject {
    Q_OBJECT
private slots:
    void petPageReportsReady();
    void idleGestureAnswersWithSeconds();
    void subFrameCannotPost();

private:
    struct Page {
        std::unique_ptr<WebView> web;
        QList<QJsonObject> messages;
    };
    std::unique_ptr<Page> open(const QString& name);
    static bool waitFor(Page& page, const QString& type, int timeout = 30000);
};

std::unique_ptr<TestPetPage::Page> TestPetPage::open(const QString& name)
{
    auto page = std::make_unique<Page>();
    page->web.reset(makePetWebView());
    // The connection writes through this address. It stays valid when the unique_ptr is handed to
    // the caller, because the Page itself lives on the heap and does not move.
    Page* raw = page.get();
    connect(page->web.get(), &WebView::messageReceived, this,
            [raw](const QString& handler, const QJsonValue& body, bool mainFrame) {
                if (handler == u"orvoDesktop" && mainFrame)
                    raw->messages.append(body.toObject());
            });
    page->web->widget()->resize(356, 272);
    page->web->widget()->show();
    page->web->load(PetResources::page(name));
    return page;
}

bool TestPetPage::waitFor(Page& page, const QString& type, int timeout)
{
    // Searches every message so far, so one that came in before the wait began counts too.
    auto seen = [&] {
        return std::any_of(page.messages.begin(), page.messages.end(),
                           [&](const QJsonObject& m) { return m.value("type").toString() == type; });
    };
    QElapsedTimer t;
    t.start();
    // qWait runs the event loop, without which no message would be delivered. The check after the
    // loop still catches one that arrives in the last 20 ms slice.
    while (!seen() && t.elapsed() < timeout)
        QTest::qWait(20);
    return seen();
}

void TestPetPage::petPageReportsReady()
{
    qunsetenv("MEWLIN_RESOURCES");  // the Web folder beside the binary
    auto page = open(QStringLiteral("pet.html"));
    QVERIFY(waitFor(*page, QStringLiteral("ready")));
}

void TestPetPage::idleGestureAnswersWithSeconds()
{
    auto page = open(QStringLiteral("pet.html"));
    QVERIFY(waitFor(*page, QStringLiteral("ready")));
    // -1 means no answer yet, since 0 is a real answer: the one an unknown gesture gets. Waiting
    // for >= 0 first lets a wrong 0 fail at once instead of after the full timeout.
    double seconds = -1;
    startIdleGesture(page->web.get(), QStringLiteral("stretch"), [&](double s) { seconds = s; });
    QTRY_VERIFY(seconds >= 0);
    QVERIFY(seconds > 0);
    seconds = -1;
    startIdleGesture(page->web.get(), QStringLiteral("notAGesture"), [&](double s) { seconds = s; });
    QTRY_COMPARE(seconds, 0.0);
}

void TestPetPage::subFrameCannotPost()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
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
    // typeof does not throw on an undeclared qt, so a child without either route reports
    // "undefined" and "none". The report leaves 300 ms after both attempts.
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
    qputenv("MEWLIN_RESOURCES", dir.path().toUtf8());
    auto page = open(QStringLiteral("parent.html"));
    // The result is kept and verified only after the variable is cleared: a failing QVERIFY
    // returns at once and would leave it set for later tests.
    const bool reported = waitFor(*page, QStringLiteral("childReport"));
    qunsetenv("MEWLIN_RESOURCES");
    QVERIFY(reported);
    // Gives a late message time to arrive before the list is examined.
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
    registerPetScheme();
    QApplication app(argc, argv);
    TestPetPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_petpage.moc"
