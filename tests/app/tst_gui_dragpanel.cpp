// The main cat's real panel under X: real pointer events (xdotool) drag it along the ground and lift it,
// the position keys are written to the preference file, and a new start puts the cat back there.
#include "app/hub/MewlinController.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/qt/QtScreens.h"
#include "platform/Random.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The controller on the real screens and the real preference file, with a page that never loads.
struct Desktop {
    explicit Desktop(const QString& preferencesPath) : prefs(preferencesPath), screens()
    {
        DesktopServices services{&clock, &random, &prefs, &screens,
                                 [](QObject* parent) { return new FakeWebView(parent); }};
        controller = std::make_unique<MewlinController>(services);
        controller->startDesktop();
    }
    // Waits for the panel on screen and lets it take the mouse, standing in for the loop's hit test.
    bool showForPointer()
    {
        if (!QTest::qWaitForWindowExposed(controller->panel))
            return false;
        controller->panel->setIgnoresMouseEvents(false);
        QTest::qWait(200);
        return true;
    }
    SystemClock clock;
    SystemRandom random{5};
    Preferences prefs;
    QtScreens screens;
    std::unique_ptr<MewlinController> controller;
};

// Runs xdotool with `commands` while the application keeps handling events.
bool xdotool(const QStringList& commands)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), commands);
    if (!process.waitForStarted(5000))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 30000)
        QTest::qWait(10);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QStringList xdo(std::initializer_list<QString> words)
{
    return QStringList(words);
}

// The pointer path from `from` by `by`, in steps, as xdotool commands (Qt's global pixels).
QStringList path(Point from, Point by, int steps)
{
    QStringList commands;
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = QtScreens::coordinates().toQt(from + by * (double(i) / steps)).toPoint();
        commands << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y())
                 << QStringLiteral("sleep") << QStringLiteral("0.03");
    }
    return commands;
}

QStringList moveTo(Point point)
{
    const QPoint p = QtScreens::coordinates().toQt(point).toPoint();
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
            QStringLiteral("sleep"), QStringLiteral("0.1")};
}

// The stored [x, y] of "position" as written in the file.
std::optional<Point> filePosition(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray array = root.value("position").toObject().value("array").toArray();
    if (array.size() != 2)
        return std::nullopt;
    return Point{array[0].toObject().value("double").toDouble(),
                 array[1].toObject().value("double").toDouble()};
}

} // namespace

class TestDragPanel : public QObject {
    Q_OBJECT
private slots:
    void panelStaysOffTheTaskbarOnEveryDesktop();
    void dragAlongTheGroundIsSavedAndRestored();
    void liftedCatFallsBackToTheGround();
};

void TestDragPanel::panelStaysOffTheTaskbarOnEveryDesktop()
{
    QTemporaryDir dir;
    Desktop desktop(dir.path() + "/preferences.json");
    DeskPetPanel* panel = desktop.controller->panel;
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(panel->winId()), "_NET_WM_STATE", "_NET_WM_DESKTOP"});
    QVERIFY(xprop.waitForFinished(10000));
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput());
    QVERIFY2(out.contains("_NET_WM_STATE_SKIP_TASKBAR"), qPrintable(out));
    QVERIFY2(out.contains("_NET_WM_STATE_SKIP_PAGER"), qPrintable(out));
    QVERIFY2(out.contains("_NET_WM_STATE_STICKY"), qPrintable(out));
    QVERIFY2(out.contains("_NET_WM_DESKTOP(CARDINAL) = 4294967295"), qPrintable(out));
}

void TestDragPanel::dragAlongTheGroundIsSavedAndRestored()
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/preferences.json";
    Rect placed;
    {
        Desktop desktop(file);
        MewlinController& c = *desktop.controller;
        QVERIFY(desktop.showForPointer());

        const Rect start = c.panel->frame();
        const Point grip = start.center();
        QVERIFY(xdotool(moveTo(grip) + xdo({"mousedown", "1", "sleep", "0.1"}) + path(grip, {-300, 0}, 15)));
        // The panel follows the pointer while the button is held.
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(c.panel->frame().minX() - (start.minX() - 300)) <= 2, 10000);
        QCOMPARE(c.panel->frame().minY(), start.minY());
        QVERIFY(c.interacting);
        QVERIFY(xdotool(xdo({"mouseup", "1", "sleep", "0.1"})));
        QTRY_VERIFY_WITH_TIMEOUT(!c.interacting, 10000);

        placed = c.panel->frame();
        const auto position = desktop.prefs.array("position");
        QVERIFY(position);
        QCOMPARE(position->at(0).toDouble(), placed.midX() - 178);
        QCOMPARE(position->at(1).toDouble(), placed.minY());
        const QString key = desktop.screens.mainScreen()->key;
        QVERIFY(desktop.prefs.dictionary("displayPositions")->contains(key));
        QCOMPARE(desktop.prefs.string("preferredDisplay"), key);
        // The coalesced write reaches the file.
        QTRY_VERIFY_WITH_TIMEOUT(filePosition(file) == Point(placed.midX() - 178, placed.minY()), 10000);
    }

    // A new start puts the cat where it was left.
    Desktop again(file);
    QCOMPARE(again.controller->panel->frame(), placed);
}

void TestDragPanel::liftedCatFallsBackToTheGround()
{
    QTemporaryDir dir;
    Desktop desktop(dir.path() + "/preferences.json");
    MewlinController& c = *desktop.controller;
    QVERIFY(desktop.showForPointer());

    const Rect start = c.panel->frame();
    const Point grip = start.center();
    QVERIFY(xdotool(moveTo(grip) + xdo({"mousedown", "1", "sleep", "0.1"}) + path(grip, {0, 250}, 10)));
    QTRY_VERIFY_WITH_TIMEOUT(c.panel->frame().minY() > start.minY() + 150, 10000);
    QVERIFY(c.input->dragGroundOrigin());
    QVERIFY(xdotool(xdo({"mouseup", "1"})));
    QTRY_VERIFY_WITH_TIMEOUT(!c.interacting, 10000);
    // It falls back to where it stood, and is saved there.
    QTRY_COMPARE_WITH_TIMEOUT(c.panel->frame().minY(), start.minY(), 10000);
    QCOMPARE(desktop.prefs.array("position")->at(1).toDouble(), start.minY());
    QTRY_VERIFY_WITH_TIMEOUT(!c.input->isReturning(), 10000);
}

QTEST_MAIN(TestDragPanel)
#include "tst_gui_dragpanel.moc"
