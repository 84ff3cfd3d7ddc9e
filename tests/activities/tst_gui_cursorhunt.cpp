// SPDX-License-Identifier: GPL-3.0-or-later
// Pointer play on the real page with openbox on Xvfb and real X input (xdotool): a shake beside the cat
// hunts, the pointer near the cat is offered to the page, the page's own catch hides the cursor X shows
// until the page lets go or a click, a jump viewport grows the window as X holds it and the landing
// restores it, right clicks near the cat reach the page, petting strokes, a toy out of the status menu,
// and a teasing shake makes the page leap and then walk home.
#include "app/commands/StatusMenu.h"
#include "pet/page/PetWebView.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/X11CursorArtwork.h"
#include "platform/qt/X11GlobalInput.h"
#include "support/ControllerRig.h"
#include "support/GuiDesktop.h"
#include "support/X11Probe.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

class TestGuiCursorHunt : public QObject {
    Q_OBJECT
private slots:
    void pointerPlay();
};

namespace {

// The values of the calls `name` the page received, oldest first.
QList<QJsonValue> received(WebView* web, const QString& name)
{
    QList<QJsonValue> values;
    bool done = false;
    web->evaluate(
        QStringLiteral("JSON.stringify(window.orvoReceived.filter(function (c) { return c.name === %1; })"
                       ".map(function (c) { return c.value === undefined ? null : c.value; }))")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact))
                     .mid(1)
                     .chopped(1)),
        [&](const QVariant& result) {
            for (const QJsonValue& v : QJsonDocument::fromJson(result.toString().toUtf8()).array())
                values.append(v);
            done = true;
        });
    QTest::qWaitFor([&] { return done; }, 10000);
    return values;
}

// The page posts a message through its own bridge, as the real page does.
void pagePost(WebView* web, const QJsonObject& message)
{
    web->evaluate(QStringLiteral("window.orvoPost(%1)")
                      .arg(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact))));
}

// What the page's cursor hunt holds now.
QJsonObject pageHunt(WebView* web)
{
    QJsonObject hunt;
    bool done = false;
    web->evaluate(QStringLiteral("JSON.stringify(window.orvoHunt())"), [&](const QVariant& result) {
        hunt = QJsonDocument::fromJson(result.toString().toUtf8()).object();
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, 10000);
    return hunt;
}

// A global point (y up) as X's root pixel.
QPoint rootPixel(Point global)
{
    return QtScreens::coordinates().toQt(global).toPoint();
}

bool moveTo(Point global)
{
    const QPoint p = rootPixel(global);
    return xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
}

// Whether the cursor X shows now is fully transparent.
bool cursorTransparent()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    bool clear = image != nullptr;
    for (int i = 0; image && i < image->width * image->height; ++i)
        clear = clear && (image->pixels[i] >> 24) == 0;
    if (image)
        XFree(image);
    XCloseDisplay(display);
    return clear;
}

} // namespace

void TestGuiCursorHunt::pointerPlay()
{
    X11Probe x11;
    QVERIFY(x11.ensureWindowManager());
    QTemporaryDir dir;
    SystemClock clock;
    SystemRandom random{5};
    Preferences prefs{dir.path() + QStringLiteral("/preferences.json")};
    prefs.set(QStringLiteral("automatic"), false);
    QtScreens screens;
    X11GlobalInput input;
    qputenv("XCURSOR_THEME", "whiteglass");
    X11CursorArtwork artwork(qEnvironmentVariable("MEWLIN_RESOURCES") + QStringLiteral("/cursor-arrow.png"));
    FakeSoundPlayback sounds;
    DesktopServices services;
    services.clock = &clock;
    services.random = &random;
    services.defaults = &prefs;
    services.screens = &screens;
    services.makeWebView = [](QObject* parent) { return makePetWebView(parent); };
    services.globalInput = &input;
    services.sounds = &sounds;
    services.cursorArtwork = &artwork;
    MewlinController c(services);
    QSignalSpy ready(&c, &MewlinController::rendererReady);
    c.startDesktop();
    QVERIFY(ready.wait(30000));
    WebView* web = c.primaryCat().page().view();
    DeskPetPanel* panel = c.primaryCat().panel();
    const quint32 window = quint32(panel->winId());

    // The artwork came with the page: the theme's arrow.
    const QList<QJsonValue> artworks = received(web, QStringLiteral("cursorHuntArtwork"));
    QCOMPARE(artworks.size(), 1);
    QVERIFY(artworks.first().toObject().value("image").toString().startsWith("data:image/png;base64,"));

    // The cat in the middle of the screen, on the ground of the visible frame.
    const Rect work = screens.screens().first().visibleFrame;
    panel->setFrame(Rect(Point{800, work.minY()}, panel->frame().size));
    QTRY_COMPARE(x11.rootGeometry(window).topLeft(), rootPixel(Point{800, work.minY() + 272}));
    QTRY_VERIFY(c.primaryCat().hitAreas().size() >= 3);
    const Rect frame = panel->frame();

    // A shake beside the cat: left and right in quick steps.
    const Point beside = frame.origin + Point{-250, 150};
    QVERIFY(moveTo(beside));
    QStringList shake{"mousemove", "--sync", QString::number(rootPixel(beside).x()),
                      QString::number(rootPixel(beside).y())};
    for (int i = 0; i < 40; ++i)
        shake << "sleep"
              << "0.03"
              << "mousemove" << QString::number(rootPixel(beside).x() + (i % 2 ? 0 : 90))
              << QString::number(rootPixel(beside).y());
    QVERIFY(xdotool(shake));
    const auto hunting = [web] {
        const QList<QJsonValue> reports = received(web, QStringLiteral("pointer"));
        return std::any_of(reports.cbegin(), reports.cend(),
                           [](const QJsonValue& v) { return v.toObject().value("hunting").toBool(); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(hunting(), 5000);

    // The pointer on the cat's ear tip, away from the head (where the panel takes the mouse, not its head
    // or body): a replaceable hunt point, and the page swipes at it and claims it. The cat breathes and
    // looks around, so a try that ends up over the head is made again.
    const auto onEar = [&c, frame] {
        const QList<double> head = c.primaryCat().hitAreas().at(0);
        const QList<double> ear = c.primaryCat().hitAreas().at(2);
        const Point out{ear[0] - head[0], ear[1] - head[1]};
        const double reach = 0.6 * std::min(ear[2], ear[3]) / std::max(1.0, std::hypot(out.x, out.y));
        return frame.origin + Point{ear[0], ear[1]} + out * reach;
    };
    const auto caughtOnEar = [&] {
        const Point tip = onEar();
        moveTo(tip + Point{1, 0});
        moveTo(tip);
        return QTest::qWaitFor([&c] { return c.cursorHunt().cursorGrip().has_value(); }, 5000);
    };
    // Tries until caught, once per call: a QTRY macro evaluates its expression again after success, and a
    // second try may come after the cat has let go.
    const auto catchOnEar = [&] {
        const QDeadlineTimer deadline(40000);
        while (!deadline.hasExpired()) {
            if (caughtOnEar())
                return true;
        }
        return false;
    };
    // The cat holds it (X shows the transparent cursor, the page draws one) and lets go by itself.
    const int releases = pageHunt(web).value("released").toInt();
    QVERIFY(catchOnEar());
    QVERIFY(cursorTransparent());
    QTRY_VERIFY(pageHunt(web).value("cursor").toBool());
    const QJsonObject capture = received(web, QStringLiteral("cursorHuntCapture")).last().toObject();
    QCOMPARE(capture.value("accepted").toBool(), true);
    QTRY_VERIFY(!c.cursorHunt().cursorGrip());
    QTRY_VERIFY(!cursorTransparent());
    QTRY_VERIFY(!pageHunt(web).value("cursor").toBool());
    QCOMPARE(pageHunt(web).value("released").toInt(), releases + 1);

    // Caught again, a real click lets go of it with notice.
    const int cancels = received(web, QStringLiteral("cancelCursorHunt")).size();
    QVERIFY(catchOnEar());
    QVERIFY(xdotool({"click", "1"}));
    QTRY_COMPARE(received(web, QStringLiteral("cancelCursorHunt")).size(), cancels + 1);
    QVERIFY(!c.cursorHunt().cursorGrip());
    QTRY_VERIFY(!cursorTransparent());
    QTRY_VERIFY(!pageHunt(web).value("cursor").toBool());
    QTRY_VERIFY(!c.mainCat().isInteracting());

    // A jump viewport: the window grows as X holds it, within reach, and the page hears what X holds.
    QVERIFY(moveTo(frame.origin + Point{-300, 100}));
    QTRY_VERIFY(c.cursorHunt().canHuntSystemCursor());
    const QRect before = x11.rootGeometry(window);
    pagePost(web, {{"type", "cursorJumpViewport"}, {"token", 9}});
    QTRY_VERIFY(!received(web, QStringLiteral("cursorJumpViewport")).isEmpty());
    const QJsonObject viewport = received(web, QStringLiteral("cursorJumpViewport")).last().toObject();
    QCOMPARE(viewport.value("accepted").toBool(), true);
    QTRY_COMPARE(x11.rootGeometry(window).size(),
                 QSize(viewport.value("width").toInt(), viewport.value("height").toInt()));
    const QRect grown = x11.rootGeometry(window);
    QCOMPARE(grown.bottom(), before.bottom());
    QVERIFY(before.left() - grown.left() <= 185 && grown.right() - before.right() <= 185);
    QVERIFY(before.top() - grown.top() <= 126);
    QCOMPARE(viewport.value("shift").toInt(), before.left() - grown.left());
    QCOMPARE(viewport.value("top").toInt(), before.top() - grown.top());
    pagePost(web, {{"type", "cursorJumpLanded"}, {"token", 9}, {"offset", 0}});
    QTRY_VERIFY(!received(web, QStringLiteral("cursorJumpRestored")).isEmpty());
    QTRY_COMPARE(x11.rootGeometry(window), before);
    const QJsonObject restored = received(web, QStringLiteral("cursorJumpRestored")).last().toObject();
    QCOMPARE(restored.value("width").toInt(), before.width());
    QCOMPARE(restored.value("height").toInt(), before.height());

    // Right clicks: near the cat the page hears button 1, far from it nothing.
    const QList<double> body = c.primaryCat().hitAreas().at(1);
    const int plays = received(web, QStringLiteral("mousePlay")).size();
    QVERIFY(moveTo(frame.origin + Point{body[0] + body[2] + 40, body[1]}));
    QTRY_VERIFY_WITH_TIMEOUT(c.toys().canPlayWithPointer(), 20000);
    QVERIFY(xdotool({"click", "3"}));
    QTRY_COMPARE(received(web, QStringLiteral("mousePlay")).size(), plays + 1);
    QCOMPARE(received(web, QStringLiteral("mousePlay")).last(), QJsonValue(1));
    QVERIFY(moveTo(frame.origin + Point{-500, 400}));
    QVERIFY(xdotool({"click", "3"}));
    QTest::qWait(300);
    QCOMPARE(received(web, QStringLiteral("mousePlay")).size(), plays + 1);

    // Petting: the pointer over the cat's body strokes it; leaving ends the stroke with one null.
    const Point onBody = frame.origin + Point{body[0], body[1]};
    QStringList pet{"mousemove", QString::number(rootPixel(onBody).x()),
                    QString::number(rootPixel(onBody).y())};
    for (int i = 1; i <= 6; ++i)
        pet << "sleep"
            << "0.05"
            << "mousemove" << QString::number(rootPixel(onBody).x() + 3 * i)
            << QString::number(rootPixel(onBody).y());
    QVERIFY(xdotool(pet));
    QTRY_VERIFY(received(web, QStringLiteral("stroke")).size() >= 2);
    QVERIFY(received(web, QStringLiteral("stroke")).first().isObject());
    QVERIFY(moveTo(frame.origin + Point{-500, 400}));
    QTRY_VERIFY(received(web, QStringLiteral("stroke")).last().isNull());

    // A toy from the status menu: the page draws it and the window takes its toy height.
    c.menus().statusMenu()->item(QStringLiteral("7/yarn"))->trigger();
    QTRY_COMPARE(received(web, QStringLiteral("toy")).last(), QJsonValue("yarn"));
    QTRY_VERIFY(x11.rootGeometry(window).height() > before.height());
    QCOMPARE(x11.rootGeometry(window).bottom(), before.bottom());
    bool drawn = false;
    bool done = false;
    web->evaluate(QStringLiteral("getComputedStyle(document.getElementById('toy')).display"),
                  [&](const QVariant& v) {
                      drawn = v.toString() == u"block";
                      done = true;
                  });
    QTRY_VERIFY(done);
    QVERIFY(drawn);
    c.toys().clearToy();
    QTRY_COMPARE(received(web, QStringLiteral("toy")).last(), QJsonValue(QJsonValue::Null));

    // Teased beside the cat, out of its paws' reach: the page leaps at the pointer in a wider window and
    // the cat lands nearer to it; once the pointer is gone the page asks to walk home.
    QTRY_COMPARE(x11.rootGeometry(window).height(), before.height());
    const QRect resting = x11.rootGeometry(window);
    const Point teaser = panel->frame().origin + Point{body[0] - 200, body[1]};
    QStringList tease{"mousemove", QString::number(rootPixel(teaser).x()),
                      QString::number(rootPixel(teaser).y())};
    for (int i = 0; i < 30; ++i)
        tease << "sleep"
              << "0.03"
              << "mousemove" << QString::number(rootPixel(teaser).x() + (i % 2 ? 0 : 40))
              << QString::number(rootPixel(teaser).y());
    QVERIFY(xdotool(tease));
    QTRY_VERIFY_WITH_TIMEOUT(x11.rootGeometry(window).left() < resting.left() - 50, 8000);
    QTRY_COMPARE_WITH_TIMEOUT(x11.rootGeometry(window).size(), resting.size(), 5000);
    QCOMPARE(x11.rootGeometry(window).bottom(), resting.bottom());
    QVERIFY(moveTo(frame.origin + Point{-600, 500}));
    const auto homeWalk = [web] {
        const QList<QJsonValue> meets = received(web, QStringLiteral("meet"));
        return std::any_of(meets.cbegin(), meets.cend(),
                           [](const QJsonValue& v) { return v.toObject().value("home").toBool(); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(homeWalk(), 8000);
    emit c.quitting();
}

QTEST_MAIN(TestGuiCursorHunt)
#include "tst_gui_cursorhunt.moc"
