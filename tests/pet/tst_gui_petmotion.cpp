// SPDX-License-Identifier: GPL-3.0-or-later
// The cat on the real page moves: its picture changes while it walks, naps, is held or plays a named
// action; its hit shapes follow the pose; every named action ends when its motion does; an idle gesture
// moves and comes to rest; at rest and while hidden nothing runs; Reduce Motion holds still poses.
#include "pet/page/PetWebView.h"
#include "platform/WebView.h"
#include "platform/qt/QtWebView.h"
#include "ui/model/PetMenuVocabulary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QtTest>

#include "support/PageJson.h"
#include "support/RealPage.h"
#include "support/Screenshots.h"

#include <memory>

class TestPetMotion : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void catMoves_data();
    void catMoves();
    void hitShapesFollowThePose();
    void lookColoursTheCat();
    void restingAndHiddenCatRunsNothing();
    void idleGestureMovesAndSettles_data();
    void idleGestureMovesAndSettles();
    void namedActionEndsWithItsMotion_data();
    void namedActionEndsWithItsMotion();
    void reduceMotionHoldsStillPoses();
    void catFacesTheToy();

private:
    std::unique_ptr<RealPage> actions; // one page, at four times the pace, for the table of actions
};

namespace {

constexpr int pace = 4;

std::unique_ptr<RealPage> openReady(const QString& query = {})
{
    auto page =
        RealPage::open(query.isEmpty() ? QStringLiteral("pet.html") : QStringLiteral("pet.html?") + query);
    if (!page->waitFor(QStringLiteral("ready")))
        return nullptr;
    QTest::qWait(300); // the first picture is drawn
    return page;
}

QVariant evaluate(const RealPage& page, const QString& script)
{
    return pageValue(page.web.get(), script);
}

// The panel as drawn, on a light backdrop (the page itself paints nothing around the cat).
QImage shot(const RealPage& page)
{
    const QImage drawn =
        page.web->widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage image(drawn.size(), QImage::Format_RGB32);
    image.fill(QColor(0xe9, 0xee, 0xf3));
    QPainter(&image).drawImage(0, 0, drawn);
    return image;
}

int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

auto withToken(int token)
{
    return [token](const QJsonObject& m) { return m.value("token") == QJsonValue(token); };
}

// Motions of the page that are showing pictures now.
int runningAnimations(const RealPage& page)
{
    return evaluate(page, QStringLiteral("orvoRunningMotions()")).toInt();
}

QJsonArray lastHit(const RealPage& page, std::function<bool(const QJsonObject&)> match)
{
    for (qsizetype i = page.messages.size() - 1; i >= 0; --i) {
        const QJsonObject& m = page.messages.at(i);
        if (m.value("type").toString() == u"frame" && m.contains("hit") && match(m))
            return m.value("hit").toArray();
    }
    return {};
}

} // namespace

void TestPetMotion::cleanup()
{
    QtWebView::setReducedMotion(false);
}

void TestPetMotion::catMoves_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("started"); // the message after which the motion runs, if any
    QTest::addColumn<int>("settleMs");    // from the call (or that message) to the first picture
    QTest::addColumn<int>("apartMs");

    QTest::newRow("walk") << "walk"
                          << R"({"left": 40, "right": 300, "token": 5})"
                          << "walkStarted" << 300 << 150;
    QTest::newRow("run") << "run"
                         << R"({"token": 6, "action": "sprint"})"
                         << "walkStarted" << 300 << 120;
    // A nap: the yawn and the curling up; asleep, a breath is drawn every three seconds.
    QTest::newRow("nap") << "nap"
                         << R"({"token": 7})"
                         << "" << 300 << 200;
    QTest::newRow("asleep") << "nap"
                            << R"({"token": 7, "animate": false})"
                            << "napStarted" << 500 << 1000;
    QTest::newRow("held") << "dragPet"
                          << R"({"x": 0, "y": 0, "pointerX": 190, "pointerY": 220, "distance": 60})"
                          << "" << 500 << 250;
    for (const char* name : {"takeNote", "deliverNote", "drink"})
        QTest::newRow(qPrintable(QStringLiteral("remind %1").arg(name)))
            << "remind" << QStringLiteral(R"("%1")").arg(name) << "" << 300 << 150;
    QTest::newRow("parkThought") << "parkThought"
                                 << "null"
                                 << "" << 300 << 150;
    QTest::newRow("waterConfirmed") << "waterConfirmed"
                                    << "null"
                                    << "" << 300 << 150;
    // A motion shows twenty pictures a second: shots apart by a whole number of them could meet a
    // beat's still points each time (a beat of eight pictures, shot every four).
    for (const char* name : {"meow", "shake", "groomPaw", "pounce", "tailWag", "knead", "playBow"})
        QTest::newRow(name) << "performance" << QStringLiteral(R"({"name": "%1", "token": 9})").arg(name)
                            << "" << 500 << 130;
}

void TestPetMotion::catMoves()
{
    QFETCH(QString, call);
    QFETCH(QString, value);
    QFETCH(QString, started);
    QFETCH(int, settleMs);
    QFETCH(int, apartMs);
    auto page = openReady();
    QVERIFY(page);
    page->call(call, value);
    if (!started.isEmpty())
        QVERIFY(page->waitFor(started));
    QTest::qWait(settleMs);
    const QImage first = shot(*page);
    QVERIFY(
        !saveScreenshot(first, QStringLiteral("pet-%1.png").arg(QString::fromUtf8(QTest::currentDataTag())))
             .isEmpty());
    // A busy machine may skip a picture now and then: a few tries.
    int differing = 0;
    for (int i = 0; i < 5 && differing <= 30; ++i) {
        QTest::qWait(apartMs);
        differing = differingPixels(first, shot(*page));
    }
    QVERIFY2(differing > 30, "the pictures are the same");
}

void TestPetMotion::hitShapesFollowThePose()
{
    auto page = openReady();
    QVERIFY(page);
    QVERIFY(!saveScreenshot(shot(*page), QStringLiteral("pet-rest.png")).isEmpty());
    const QJsonArray sitting = lastHit(*page, [](const QJsonObject& m) { return m.value("lying") == 0; });
    QCOMPARE(sitting.size(), 4);

    // Walking, the cat stands: head and body sit higher above the ground than when it lies asleep.
    page->call("walk", R"({"left": 0, "right": 300, "token": 5})");
    QVERIFY(page->waitFor(QStringLiteral("finished"), withToken(5)));
    QJsonArray standing;
    for (const QJsonObject& m : page->messages) {
        if (m.value("type").toString() == u"frame" && m.value("token") == QJsonValue(5))
            standing = m.value("hit").toArray();
    }
    QCOMPARE(standing.size(), 4);

    page->call("nap", R"({"token": 8, "animate": false})");
    QVERIFY(page->waitFor(QStringLiteral("napStarted"), withToken(8)));
    QVERIFY(
        page->waitFor(QStringLiteral("frame"), [](const QJsonObject& m) { return m.value("lying") == 1; }));
    const QJsonArray lying = lastHit(*page, [](const QJsonObject& m) { return m.value("lying") == 1; });
    QCOMPARE(lying.size(), 4);

    // [centre x, centre y (up), radius x, radius y]; head first, then the body.
    const double headStanding = standing[0][1].toDouble(), headLying = lying[0][1].toDouble();
    const double bodyStanding = standing[1][1].toDouble(), bodyLying = lying[1][1].toDouble();
    QVERIFY2(headLying < headStanding - 10,
             qPrintable(QStringLiteral("head %1 -> %2").arg(headStanding).arg(headLying)));
    QVERIFY2(bodyLying < bodyStanding - 5,
             qPrintable(QStringLiteral("body %1 -> %2").arg(bodyStanding).arg(bodyLying)));
    QVERIFY(sitting != lying);
}

// Pixels of `image` within a small distance of `colour`.
static int pixelsNear(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                     std::abs(c.blue() - colour.blue()) <
                 24;
        }
    return n;
}

void TestPetMotion::lookColoursTheCat()
{
    auto page = openReady();
    QVERIFY(page);
    const QColor ginger(0xe3, 0x9a, 0x4c), green(0x7f, 0xb0, 0x4a);
    QVERIFY(pixelsNear(shot(*page), ginger) < 50); // the default cat is black
    page->call("appearance", R"({"name": "Mochi", "fur": "ginger", "eyes": "green", "accessory": "hat",
                                 "pattern": "tabby", "whitePaws": "on", "collar": "red"})");
    QTest::qWait(500);
    const QImage image = shot(*page);
    QVERIFY(!saveScreenshot(image, QStringLiteral("pet-look.png")).isEmpty());
    QVERIFY(pixelsNear(image, ginger) > 1000);
    QVERIFY(pixelsNear(image, green) > 10);
}

void TestPetMotion::restingAndHiddenCatRunsNothing()
{
    auto page = openReady();
    QVERIFY(page);
    // At rest only an occasional blink or twitch, drawn as still steps: no animation runs.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(runningAnimations(*page), 0);
        QTest::qWait(300);
    }
    page->call("dragPet", R"({"x": 0, "y": 0, "pointerX": 190, "pointerY": 220, "distance": 60})");
    QTRY_VERIFY(runningAnimations(*page) > 0);
    page->call("visible", "false");
    QTRY_COMPARE(runningAnimations(*page), 0);
    QTest::qWait(300); // the picture of the paused pose
    const QImage before = shot(*page);
    QTest::qWait(400);
    QCOMPARE(differingPixels(before, shot(*page)), 0);
    page->call("visible", "true");
    QTRY_VERIFY(runningAnimations(*page) > 0);

    // A performance that starts hidden still ends with its token.
    page->call("visible", "false");
    page->call("performance", R"({"name": "meow", "token": 4})");
    QVERIFY(page->waitFor(QStringLiteral("performanceFinished"), withToken(4), 10000));
}

void TestPetMotion::idleGestureMovesAndSettles_data()
{
    QTest::addColumn<QString>("name");
    // The long rests, mostly still, and a quick one.
    for (const char* name : {"sit", "grooming", "restBreak", "tailWag"})
        QTest::newRow(name) << name;
}

// An idle gesture of the routine shows several different pictures and ends still; the pictures it showed
// are kept side by side in build/screenshots.
void TestPetMotion::idleGestureMovesAndSettles()
{
    QFETCH(QString, name);
    auto page = openReady();
    QVERIFY(page);
    const QImage rest = shot(*page);
    const double seconds =
        evaluate(*page, QStringLiteral("orvoDesktop.idleAction('%1')").arg(name)).toDouble();
    QVERIFY2(seconds > 0, "no gesture played");
    QList<QImage> pictures{rest};
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000 + 500) {
        QTest::qWait(60);
        const QImage now = shot(*page);
        if (differingPixels(pictures.last(), now) > 30)
            pictures.append(now);
    }
    QVERIFY2(pictures.size() >= 3, qPrintable(QStringLiteral("%1 pictures").arg(pictures.size())));
    // Then still again.
    QImage settled = shot(*page);
    QTRY_VERIFY([&] {
        const QImage now = shot(*page);
        const bool still = differingPixels(settled, now) == 0;
        settled = now;
        return still;
    }());

    QImage strip(rest.width() * int(pictures.size()), rest.height(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    for (qsizetype i = 0; i < pictures.size(); ++i)
        painter.drawImage(int(i) * rest.width(), 0, pictures.at(i));
    painter.end();
    QVERIFY(!saveScreenshot(strip, QStringLiteral("gesture-%1.png").arg(name)).isEmpty());
}

void TestPetMotion::namedActionEndsWithItsMotion_data()
{
    QTest::addColumn<QString>("name");
    for (const PetPerformanceGroup& group : orvoPerformanceGroups()) {
        for (const auto& action : group.actions)
            QTest::newRow(qPrintable(action.id)) << action.id;
    }
}

void TestPetMotion::namedActionEndsWithItsMotion()
{
    QFETCH(QString, name);
    if (!actions)
        actions = openReady(QStringLiteral("pace=%1").arg(pace));
    QVERIFY(actions);
    // Its own motion, a short one.
    const double seconds = evaluate(*actions, QStringLiteral("orvoMotionSeconds('%1')").arg(name)).toDouble();
    QVERIFY2(seconds > 0, "no motion of its own");
    QVERIFY(seconds * pace <= 4);

    static int token = 100;
    ++token;
    QElapsedTimer clock;
    clock.start();
    actions->call("performance", QStringLiteral(R"({"name": "%1", "token": %2})").arg(name).arg(token));
    const auto finished = actions->waitFor(QStringLiteral("performanceFinished"), withToken(token), 20000);
    QVERIFY(finished);
    const qint64 took = clock.elapsed();
    // Not before the motion has played; no later than it plus the time a busy machine may add.
    QVERIFY2(took >= seconds * 1000 - 50, qPrintable(QStringLiteral("%1 ms of %2 s").arg(took).arg(seconds)));
    QVERIFY2(took <= seconds * 1000 + 5000,
             qPrintable(QStringLiteral("%1 ms of %2 s").arg(took).arg(seconds)));
}

void TestPetMotion::reduceMotionHoldsStillPoses()
{
    QtWebView::setReducedMotion(true);
    auto page = openReady();
    QVERIFY(page);
    QCOMPARE(
        evaluate(*page, QStringLiteral("matchMedia('(prefers-reduced-motion: reduce)').matches")).toBool(),
        true);
    page->call("walk", R"({"left": 0, "right": 300, "token": 5})");
    const auto started = page->waitFor(QStringLiteral("walkStarted"), withToken(5));
    QVERIFY(started);
    QCOMPARE(started->value("reduced").toBool(), true);
    QTest::qWait(300);
    QCOMPARE(runningAnimations(*page), 0);
    const QImage first = shot(*page);
    QTest::qWait(300);
    QCOMPARE(differingPixels(first, shot(*page)), 0);
    QVERIFY(page->waitFor(QStringLiteral("finished"), withToken(5)));

    // The setting follows the desktop while the page is open.
    page->call("dragPet", R"({"x": 0, "y": 0, "pointerX": 190, "pointerY": 220, "distance": 60})");
    QTest::qWait(300);
    QCOMPARE(runningAnimations(*page), 0);
    QtWebView::setReducedMotion(false);
    QTRY_COMPARE(
        evaluate(*page, QStringLiteral("matchMedia('(prefers-reduced-motion: reduce)').matches")).toBool(),
        false);
    QTRY_VERIFY(runningAnimations(*page) > 0);
}

// The cat plays facing its toy: where the toy is dragged, and where a toy just picked lies.
void TestPetMotion::catFacesTheToy()
{
    auto page = openReady();
    QVERIFY(page);
    // The head's side of the body as drawn: -1 left, 1 right.
    const auto side = [&] {
        return evaluate(*page,
                        QStringLiteral("(function () { var h = document.getElementById('head')"
                                       ".getBoundingClientRect(), b = document.getElementById('body')"
                                       ".getBoundingClientRect(); return Math.sign((h.left + h.right) - "
                                       "(b.left + b.right)); })()"))
            .toInt();
    };
    page->call("toy", R"("yarn")");
    QTRY_COMPARE(side(), 1); // beside the cat on the right
    page->call("toyInput", R"({"type": "pointermove", "x": 12, "y": 250})");
    QTRY_COMPARE(side(), -1);
    page->call("toyInput", R"({"type": "pointermove", "x": 344, "y": 250})");
    QTRY_COMPARE(side(), 1);
    page->call("toyInput", R"({"type": "pointermove", "x": 12, "y": 250})");
    QTRY_COMPARE(side(), -1);
    // Put away and picked again: it lies on the right, and the cat turns to it.
    page->call("toy", "null");
    page->call("toy", R"("fish")");
    QTRY_COMPARE(side(), 1);
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    TestPetMotion test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_petmotion.moc"
