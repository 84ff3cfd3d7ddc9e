// SPDX-License-Identifier: GPL-3.0-or-later
// A cat's idle gesture on the real engine, without a compositing manager: the first time it is drawn by
// the page and kept; the next time the panel plays it from the flipbook with the page hidden and frozen,
// and what X holds of the panel (its pixels and its shape) is what the page showed for the same picture.
// A call into the page wakes it.
#include "pet/cat/CatFlipbook.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/records/DeskAppearance.h"
#include "pet/model/records/DeskCatRecords.h"
#include "pet/page/FlipbookCache.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/Clock.h"
#include "platform/WebView.h"
#include "platform/qt/QtWebView.h"
#include "platform/qt/X11Compositor.h"
#include "support/PageJson.h"
#include "support/Screenshots.h"
#include "support/ShownCat.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <cstdlib>
#include <memory>

class TestFlipbook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void flipbookShowsThePagesPictures_data();
    void flipbookShowsThePagesPictures();
    void pageSleepsBetweenGestures();
    void callBeforeTheAnswer_data();
    void callBeforeTheAnswer();
    void stillShowsBeforeThePage_data();
    void stillShowsBeforeThePage();

private:
    X11Probe x11;
    SystemClock clock;
    std::unique_ptr<X11Compositor> compositor;
    std::unique_ptr<DeskCat> cat;
};

namespace {

// The window's pixels as the X server holds them.
QImage xImage(quint32 window)
{
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-window"), QString::number(window), QStringLiteral("png:-")});
    if (!import.waitForFinished(30000))
        return {};
    return QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

// Pixels that differ by more than `tolerance` in a channel.
int differingPixels(const QImage& a, const QImage& b, int tolerance = 0)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                 std::abs(qBlue(p) - qBlue(q)) > tolerance;
        }
    return n;
}

QWebEnginePage::LifecycleState lifecycle(WebView* web)
{
    return static_cast<QtWebView*>(web)->view()->page()->lifecycleState();
}

// The same picture of the cat: the engine redraws only what changed, so the page's edges depend on the
// pictures it drew before (a pose reached another way, under another load); a few edge pixels may differ
// a little, nothing more.
bool sameCat(const QImage& a, const QImage& b)
{
    const int differing = differingPixels(a, b);
    if (differing)
        qInfo("%d pixels differ at all, %d by more than 16", differing, differingPixels(a, b, 16));
    return !a.isNull() && differing <= a.width() * a.height() / 1000 && differingPixels(a, b, 16) == 0;
}

bool pageIdle(WebView* web)
{
    return pageValue(web, QStringLiteral("orvoCat.motion === null")).toBool();
}

// Runs `script` on the page and waits until the page has drawn what it changed, as a recording waits for
// each picture: a busy engine skips pictures asked for faster than it draws them.
bool drawnAfter(WebView* web, const QString& script)
{
    pageValue(web, script + QStringLiteral(
                                "; window.drawn = false; requestAnimationFrame(function () { "
                                "requestAnimationFrame(function () { window.drawn = true; }); }); true"));
    return QTest::qWaitFor([&] { return pageValue(web, QStringLiteral("window.drawn")).toBool(); }, 30000);
}

// Plays `gesture` once through the flipbook, kept in `cache` the first time; false if it did not play.
bool playOnce(DeskCat& cat, const QString& gesture)
{
    double seconds = -1;
    cat.flipbook().playGesture(gesture, [&](double s) { seconds = s; });
    return QTest::qWaitFor([&] { return seconds >= 0; }, 30000) && seconds > 0 &&
           QTest::qWaitFor([&] { return !cat.flipbook().isRecording() && !cat.flipbook().isPlaying(); },
                           30000) &&
           QTest::qWaitFor([&] { return cat.flipbook().isResting() || pageIdle(cat.page().view()); }, 30000);
}

} // namespace

void TestFlipbook::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QVERIFY(x11.ensureWindowManager());
    QCOMPARE(x11.compositorOwner(), 0u);
    compositor = std::make_unique<X11Compositor>();
    Panel::setCompositor(compositor.get());

    QVERIFY(showCat(cat, &clock));
}

void TestFlipbook::cleanupTestCase()
{
    cat.reset();
    Panel::setCompositor(nullptr);
}

void TestFlipbook::flipbookShowsThePagesPictures_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("groomPaw") << "groomPaw";
    QTest::newRow("lookAround") << "lookAround";
}

void TestFlipbook::flipbookShowsThePagesPictures()
{
    QFETCH(QString, gesture);
    QTemporaryDir dir;
    FlipbookCache cache(dir.path(), QStringLiteral("test"));
    cat->flipbook().setCache(&cache);
    WebView* web = cat->page().view();
    const quint32 window = quint32(cat->panel()->winId());
    const auto idle = [&] { return pageValue(web, QStringLiteral("orvoCat.motion === null")).toBool(); };

    // The first time the page draws it, and it is kept.
    double seconds = -1;
    cat->flipbook().playGesture(gesture, [&](double s) { seconds = s; });
    QTRY_VERIFY_WITH_TIMEOUT(seconds >= 0, 30000);
    QVERIFY(seconds > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!cat->flipbook().isRecording(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.flipbook")}, QDir::Files).size(), 1);
    const int count =
        pageValue(web,
                  QStringLiteral("(function () { orvoDesktop.idleAction(%1); window.held = orvoCat.drive(); "
                                 "return held.cues.length; })()")
                      .arg(u'"' + gesture + u'"'))
            .toInt();
    QVERIFY(count > 2);
    QVERIFY(pageValue(web, QStringLiteral("held.finish(), true")).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);

    for (const int index : {count / 3, 2 * count / 3}) {
        // The page holds the picture, reached through the pictures before it as it plays them (the
        // engine redraws only what changed, so a picture's edges depend on the ones before).
        pageValue(web, QStringLiteral("orvoDesktop.idleAction(%1); window.held = orvoCat.drive(); true")
                           .arg(u'"' + gesture + u'"'));
        for (int i = 0; i <= index; ++i)
            QVERIFY(drawnAfter(web, QStringLiteral("held.seek(held.cues[%1])").arg(i)));
        QTest::qWait(500);
        const QImage live = xImage(window);
        const QList<QRect> liveShape = x11.shape(window, false);
        const DeskCat::Areas liveHit = cat->hitAreas();
        QVERIFY(!live.isNull());
        pageValue(web, QStringLiteral("held.finish(), true"));
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);
        QTest::qWait(400);
        const QImage rest = xImage(window);

        // The flipbook holds the same picture.
        seconds = -1;
        cat->flipbook().playGesture(gesture, [&](double s) { seconds = s; });
        QTRY_VERIFY_WITH_TIMEOUT(seconds > 0, 30000);
        QVERIFY(cat->flipbook().isPlaying());
        cat->flipbook().hold(index);
        QTest::qWait(600);
        QVERIFY(!web->widget()->isVisible());
        QCOMPARE(lifecycle(web), QWebEnginePage::LifecycleState::Frozen);
        const QImage played = xImage(window);
        const int differing = differingPixels(live, played);
        if (differing) {
            qInfo("%d pixels differ at all", differing);
            saveScreenshot(live, QStringLiteral("flipbook-%1-%2-live.png").arg(gesture).arg(index));
            saveScreenshot(played, QStringLiteral("flipbook-%1-%2-played.png").arg(gesture).arg(index));
        }
        QVERIFY(differingPixels(live, rest) > 0);
        QCOMPARE(cat->hitAreas(), liveHit);
        QCOMPARE(x11.shape(window, false), liveShape);
        QVERIFY(sameCat(live, played));

        // A call into the page wakes it.
        cat->page().send(QStringLiteral("visible"), true);
        QVERIFY(!cat->flipbook().isPlaying());
        QCOMPARE(lifecycle(web), QWebEnginePage::LifecycleState::Active);
        QTRY_VERIFY(web->widget()->isVisible());
        QTest::qWait(600);
    }
    cat->flipbook().setCache(nullptr);
}

// After a gesture from the flipbook the page sleeps on behind the still picture, which is what it showed
// before, and the next gesture plays without waking it.
void TestFlipbook::pageSleepsBetweenGestures()
{
    QTemporaryDir dir;
    FlipbookCache cache(dir.path(), QStringLiteral("test"));
    cat->flipbook().setCache(&cache);
    WebView* web = cat->page().view();
    const quint32 window = quint32(cat->panel()->winId());
    const QString gesture = QStringLiteral("headTilt");
    QVERIFY(playOnce(*cat, gesture));
    QVERIFY(!cat->flipbook().isResting());
    QTRY_VERIFY_WITH_TIMEOUT(pageIdle(web), 30000);
    QTest::qWait(600);
    const QImage rest = xImage(window);
    const QList<QRect> restShape = x11.shape(window, false);

    QVERIFY(playOnce(*cat, gesture));
    QVERIFY(cat->flipbook().isResting());
    QCOMPARE(lifecycle(web), QWebEnginePage::LifecycleState::Frozen);
    QVERIFY(!web->widget()->isVisible());
    QTest::qWait(600);
    const QImage sleeping = xImage(window);
    QVERIFY(sameCat(rest, sleeping));
    QCOMPARE(x11.shape(window, false), restShape);

    // The next gesture needs no answer from the sleeping page.
    cat->flipbook().playGesture(gesture, {});
    QVERIFY(cat->flipbook().isPlaying());
    QCOMPARE(lifecycle(web), QWebEnginePage::LifecycleState::Frozen);

    cat->page().send(QStringLiteral("visible"), true);
    QVERIFY(!cat->flipbook().isPlaying());
    QVERIFY(!cat->flipbook().isResting());
    QCOMPARE(lifecycle(web), QWebEnginePage::LifecycleState::Active);
    QTRY_VERIFY(web->widget()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(pageIdle(web), 30000);
    cat->flipbook().setCache(nullptr);
}

void TestFlipbook::callBeforeTheAnswer_data()
{
    QTest::addColumn<bool>("kept");
    QTest::newRow("kept") << true;
    QTest::newRow("not kept") << false;
}

// A call into the page made while the flipbook asks the page what it shows comes first: the answer
// neither hides the page behind the flipbook nor keeps what it draws next under what it showed before.
void TestFlipbook::callBeforeTheAnswer()
{
    QFETCH(bool, kept);
    QTemporaryDir dir;
    FlipbookCache cache(dir.path(), QStringLiteral("test"));
    cat->flipbook().setCache(&cache);
    WebView* web = cat->page().view();
    const QString gesture = QStringLiteral("headTilt");
    if (kept)
        QVERIFY(playOnce(*cat, gesture));
    QTRY_VERIFY_WITH_TIMEOUT(pageIdle(web), 30000);
    QVERIFY(!cat->flipbook().isResting());

    double seconds = -1;
    cat->flipbook().playGesture(gesture, [&](double s) { seconds = s; });
    cat->page().send(QStringLiteral("visible"), true);
    QTRY_VERIFY_WITH_TIMEOUT(seconds >= 0, 30000);
    QVERIFY(!cat->flipbook().isPlaying());
    QVERIFY(!cat->flipbook().isRecording());
    QCOMPARE(lifecycle(web), QWebEnginePage::LifecycleState::Active);
    QVERIFY(web->widget()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(pageIdle(web), 30000);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.flipbook")}, QDir::Files).size(), kept ? 1 : 0);
    cat->flipbook().setCache(nullptr);
}

void TestFlipbook::stillShowsBeforeThePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("kept");
    QTest::newRow("same look") << "团子" << true;
    QTest::newRow("another name") << "豆包" << false;
}

// A cat whose still picture is kept for what its page shows shows it before its page is even loaded, as
// the page showed it; any other cat waits for its page.
void TestFlipbook::stillShowsBeforeThePage()
{
    QFETCH(QString, name);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    FlipbookCache cache(dir.path(), QStringLiteral("test"));
    cat->flipbook().setCache(&cache);
    cat->flipbook().setStart(DeskAppearance{}, QStringLiteral("团子"), 1, DeskNest::none);
    WebView* web = cat->page().view();
    QVERIFY(playOnce(*cat, QStringLiteral("headTilt")));
    cat->page().send(QStringLiteral("visible"), true);
    QTRY_VERIFY_WITH_TIMEOUT(pageIdle(web), 30000);
    QTest::qWait(600);
    const quint32 window = quint32(cat->panel()->winId());
    const QImage live = xImage(window);
    const QList<QRect> liveShape = x11.shape(window, false);
    cat->flipbook().setCache(nullptr);

    DeskCat other(QUuid::createUuid(), &clock, [](QObject* parent) { return makePetWebView(parent); });
    other.flipbook().setCache(&cache);
    other.createPanel(Size{356, 272}, name);
    other.panel()->setFrameOrigin({900, 100});
    other.panel()->orderFront();
    QVERIFY(QTest::qWaitForWindowExposed(other.panel()));
    other.flipbook().setStart(DeskAppearance{}, name, 1, DeskNest::none);
    QCOMPARE(other.flipbook().showsStill(), kept);
    QVERIFY(!other.page().isReady());
    if (kept) {
        QCOMPARE(other.hitAreas(), cat->hitAreas());
        QTRY_COMPARE(x11.shape(quint32(other.panel()->winId()), false), liveShape);
        QTest::qWait(300);
        QVERIFY(sameCat(live, xImage(quint32(other.panel()->winId()))));
        QVERIFY(!other.page().isReady());
    } else {
        QVERIFY(other.hitAreas().isEmpty());
    }

    // The page takes over once it is ready.
    QSignalSpy started(&other.page(), &PetPage::started);
    other.load();
    QVERIFY(started.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(!other.flipbook().showsStill(), 30000);
}

QTEST_MAIN(TestFlipbook)
#include "tst_gui_flipbook.moc"
