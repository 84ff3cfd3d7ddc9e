// SPDX-License-Identifier: GPL-3.0-or-later
// A cat's page reporting shapes of any size on the real engine, without a compositing manager, so that
// its panel is cut to them: malformed shapes are dropped, the others cut within the panel, and none
// stalls the program.
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/Clock.h"
#include "platform/WebView.h"
#include "platform/qt/X11Compositor.h"
#include "support/ShownCat.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <ctime>
#include <memory>

namespace {

// CPU time of the calling thread, in ms.
double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

} // namespace

class TestPageGeometry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void frameShapes_data();
    void frameShapes();

private:
    X11Probe x11;
    SystemClock clock;
    std::unique_ptr<X11Compositor> compositor;
    std::unique_ptr<DeskCat> cat;
};

void TestPageGeometry::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QVERIFY(x11.ensureWindowManager());
    QCOMPARE(x11.compositorOwner(), 0u);
    compositor = std::make_unique<X11Compositor>();
    QVERIFY(!compositor->isActive());
    Panel::setCompositor(compositor.get());

    QVERIFY(showCat(cat, &clock));
    QTRY_VERIFY(x11.hasBoundingShape(quint32(cat->panel()->winId())));
}

void TestPageGeometry::cleanupTestCase()
{
    cat.reset();
    Panel::setCompositor(nullptr);
}

void TestPageGeometry::frameShapes_data()
{
    QTest::addColumn<QString>("hit"); // a script's array of ellipses
    QTest::addColumn<bool>("kept");
    QTest::newRow("the body") << "[[178, 60, 80, 40]]" << true;
    QTest::newRow("reaching far past the panel") << "[[-300, 500, 1400, 1400]]" << true;
    QTest::newRow("tiny") << "[[178, 60, 0.001, 0.001]]" << true;
    QTest::newRow("negative radius") << "[[178, 60, -80, 40], [100, 100, 20, 20]]" << true;
    QTest::newRow("wholly outside") << "[[-1000, -1000, 10, 10]]" << true;
    QTest::newRow("60,000 high") << "[[178, 60, 80, 60000]]" << false;
    QTest::newRow("20,000 wide and high") << "[[178, 60, 20000, 20000]]" << false;
    QTest::newRow("1e10 wide") << "[[178, 60, 1e10, 40]]" << false;
    QTest::newRow("largest double") << "[[178, 60, 80, 1.7976931348623157e308]]" << false;
    QTest::newRow("centre at -1e300") << "[[178, 60, 80, 40], [-1e300, 60, 80, 40]]" << false;
    QTest::newRow("infinite") << "[[178, 60, Infinity, 40]]" << false;
    QTest::newRow("not a number") << "[[NaN, 60, 80, 40]]" << false;
}

void TestPageGeometry::frameShapes()
{
    QFETCH(QString, hit);
    QFETCH(bool, kept);
    const QString probe = QString::fromLatin1(QTest::currentDataTag()); // no quotes in the tags

    // The shapes before the probe, from the page's own frames, and after it.
    DeskCat::Areas before = cat->hitAreas();
    std::optional<DeskCat::Areas> after;
    QList<QRect> shape;
    const quint32 window = quint32(cat->panel()->winId());
    QObject context;
    connect(cat.get(), &DeskCat::frameReported, &context, [&](const QJsonObject& body, bool) {
        if (after)
            return;
        if (body.value(QStringLiteral("probe")).toString() == probe) {
            after = cat->hitAreas();
            shape = x11.shape(window, false);
        } else {
            before = cat->hitAreas();
        }
    });
    // The most CPU time the GUI thread spends between two turns of its event loop.
    double worst = 0;
    double last = threadMs();
    QTimer turns;
    turns.setInterval(1);
    connect(&turns, &QTimer::timeout, &context, [&] {
        const double now = threadMs();
        worst = std::max(worst, now - last);
        last = now;
    });
    turns.start();

    cat->page().view()->evaluate(
        QStringLiteral(
            "window.webkit.messageHandlers.orvoDesktop.postMessage({type: 'frame', probe: '%1', hit: %2})")
            .arg(probe, hit));
    QTRY_VERIFY_WITH_TIMEOUT(after.has_value(), 10000);
    turns.stop();
    QVERIFY2(worst < 50, qPrintable(QStringLiteral("%1 ms without a turn").arg(worst)));

    if (kept) {
        DeskCat::Areas sent;
        for (const QJsonValue& e : QJsonDocument::fromJson(hit.toUtf8()).array()) {
            QList<double> numbers;
            for (const QJsonValue& n : e.toArray())
                numbers.append(n.toDouble());
            sent.append(numbers);
        }
        QCOMPARE(*after, sent);
    } else {
        QCOMPARE(*after, before);
    }
    // Whatever is cut lies in the panel (a pixel outside it stands for nothing at all).
    for (const QRect& r : shape)
        QVERIFY2(
            QRect(0, 0, 356, 272).contains(r) || r == QRect(-1, -1, 1, 1),
            qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    TestPageGeometry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_pagegeometry.moc"
