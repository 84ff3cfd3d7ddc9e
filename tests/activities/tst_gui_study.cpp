// SPDX-License-Identifier: GPL-3.0-or-later
// Study mode on the real desktop (Xvfb, openbox, the real page): "背单词…" from the status menu, the study
// window as X holds it, a real click on a card's button, a click outside the study areas reaching the
// window beneath, and Ctrl+W giving the panel back.
#include "app/commands/StatusMenu.h"
#include "pet/page/PetWebView.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/X11GlobalInput.h"
#include "support/ControllerRig.h"
#include "support/GuiDesktop.h"
#include "support/PageJson.h"
#include "support/X11Probe.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

class TestGuiStudy : public QObject {
    Q_OBJECT
private slots:
    void studyFromTheStatusMenu();
};

namespace {

// A plain window that counts the presses it gets.
class Beneath : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

void TestGuiStudy::studyFromTheStatusMenu()
{
    QTemporaryDir dir;
    SystemClock clock;
    SystemRandom random{5};
    Preferences prefs{dir.path() + QStringLiteral("/preferences.json")};
    QtScreens screens;
    X11GlobalInput input;
    DesktopServices services;
    services.clock = &clock;
    services.random = &random;
    services.defaults = &prefs;
    services.screens = &screens;
    services.makeWebView = [](QObject* parent) { return makePetWebView(parent); };
    services.globalInput = &input;
    MewlinController c(services);
    QSignalSpy ready(&c, &MewlinController::rendererReady);
    c.startDesktop();
    QVERIFY(ready.wait(30000));
    X11Probe x11;
    DeskPetPanel* panel = c.primaryCat().panel();
    const quint32 id = quint32(panel->winId());
    const QRect before = x11.rootGeometry(id);
    WebView* web = c.primaryCat().page().view();

    // A window beneath where the study window will stand.
    Beneath beneath;
    beneath.setWindowTitle(QStringLiteral("beneath"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    beneath.setGeometry(QRect(0, screen.height() - 560, screen.width(), 540));
    beneath.show();
    QVERIFY(QTest::qWaitForWindowExposed(&beneath));

    emit c.menus().statusMenu()->menu()->aboutToShow(); // the menu is brought up to date as it opens
    c.menus().statusMenu()->item(QStringLiteral("22"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(c.study().vocabularyFrame(), 10000); // after the cat's walk in from the corner
    const Rect expected = StudyMode::studyFrame(QtScreens::coordinates().toRect(QRectF(before)),
                                                screens.mainScreen()->visibleFrame, 1);
    const QRect study = QtScreens::coordinates().toQt(expected).toRect();
    QTRY_COMPARE_WITH_TIMEOUT(x11.rootGeometry(id), study, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(panel->isActiveWindow(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(c.study().studyBounds() && !c.study().studyBounds()->isEmpty(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(pageJson(web, "document.getElementById('study').dataset.mode").toString(),
                              QStringLiteral("review"), 10000);
    const QString word = pageJson(web, "document.getElementById('study-word').textContent").toString();
    QVERIFY(!word.isEmpty());

    // The word is drawn from its glyph outlines: dark ink on the card where X shows the outline.
    const QJsonArray glyphs =
        pageJson(web, "(function (e) { var r = e.getBoundingClientRect(); return [r.left, "
                      "r.top, r.width, r.height, e.querySelectorAll('path').length]; })"
                      "(document.querySelector('#study-word svg'))")
            .toArray();
    QCOMPARE(glyphs.size(), 5);
    QCOMPARE(glyphs[4].toInt(), 1);
    const QRect outline(study.topLeft() + QPoint(int(glyphs[0].toDouble()), int(glyphs[1].toDouble())),
                        QSize(int(glyphs[2].toDouble()), int(glyphs[3].toDouble())));
    QVERIFY2(outline.width() > 10 && outline.height() > 10,
             qPrintable(QStringLiteral("%1x%2").arg(outline.width()).arg(outline.height())));
    const auto ink = [&] {
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, outline.x(), outline.y(), outline.width(), outline.height())
                                .toImage();
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 110;
        return dark;
    };
    QTRY_VERIFY_WITH_TIMEOUT(ink() > 20, 5000);
    QProcess::execute(QStringLiteral("import"), {"-window", "root", "/tmp/h85d-study.png"});

    // The card stands beside the cat, clear of its head and ears.
    const QJsonValue overlap =
        pageJson(web, "(function () { var s = document.getElementById('study').getBoundingClientRect(); "
                      "return ['head', 'leftEar', 'rightEar'].map(function (id) { "
                      "var r = document.getElementById(id).getBoundingClientRect(); "
                      "return Math.max(0, Math.min(r.right, s.right) - Math.max(r.left, s.left)) * "
                      "Math.max(0, Math.min(r.bottom, s.bottom) - Math.max(r.top, s.top)); }); })()");
    QCOMPARE(overlap.toArray(), (QJsonArray{0, 0, 0}));

    // A real click on "known": the page posts the command and gets the next card with the motion.
    const QJsonArray r =
        pageJson(web, "(function (r) { return [r.left, r.top, r.width, r.height]; })(document.querySelector("
                      "'[data-command=known]').getBoundingClientRect())")
            .toArray();
    QCOMPARE(r.size(), 4);
    const QPoint known = study.topLeft() + QPoint(int(r[0].toDouble() + r[2].toDouble() / 2),
                                                  int(r[1].toDouble() + r[3].toDouble() / 2));
    QVERIFY(xdotool({"mousemove", QString::number(known.x()), QString::number(known.y())}));
    QTRY_VERIFY_WITH_TIMEOUT(!panel->ignoresMouseEvents(), 5000);
    QVERIFY(xdotool({"click", "1"}));
    QTRY_COMPARE_WITH_TIMEOUT(
        pageJson(web,
                 "(window.orvoReceived.filter(function (c) { return c.name === 'vocabulary' && c.value; })"
                 ".pop() || {}).value.motion || ''")
            .toString(),
        QStringLiteral("known"), 5000);

    // Outside the study areas the click reaches the window beneath.
    const QPoint outside = study.topLeft() + QPoint(12, study.height() / 2);
    QVERIFY2(beneath.geometry().contains(outside), qPrintable(QStringLiteral("%1,%2 in %3,%4 %5x%6")
                                                                  .arg(outside.x())
                                                                  .arg(outside.y())
                                                                  .arg(beneath.geometry().x())
                                                                  .arg(beneath.geometry().y())
                                                                  .arg(beneath.geometry().width())
                                                                  .arg(beneath.geometry().height())));
    QVERIFY(xdotool({"mousemove", QString::number(outside.x()), QString::number(outside.y())}));
    QTRY_VERIFY_WITH_TIMEOUT(panel->ignoresMouseEvents(), 5000);
    QVERIFY(xdotool({"click", "1"}));
    QTRY_COMPARE_WITH_TIMEOUT(beneath.presses, 1, 5000);

    // Ctrl+W: the page plays its exit, then the panel is back where it stood and lets clicks through.
    panel->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(panel->isActiveWindow(), 5000);
    // The pointer outside the study areas: the window lets clicks through and still takes its keys.
    QVERIFY(panel->ignoresMouseEvents());
    QVERIFY(xdotool({"key", "ctrl+w"}));
    QTRY_VERIFY_WITH_TIMEOUT(!c.study().vocabularyFrame(), 5000);
    // Back at its place, kept on the screen.
    const QRect back(std::min(before.left(), screen.right() + 1 - before.width()), before.top(),
                     before.width(), before.height());
    QTRY_COMPARE_WITH_TIMEOUT(x11.rootGeometry(id), back, 5000);
    QCOMPARE(pageJson(web, "document.getElementById('study').style.display").toString(),
             QStringLiteral("none"));
}

QTEST_MAIN(TestGuiStudy)
#include "tst_gui_study.moc"
