// SPDX-License-Identifier: GPL-3.0-or-later
// The main cat's real panel under X: real pointer events (xdotool) drag it along the ground and lift it,
// the position keys are written to the preference file, and a new start puts the cat back there.
#include "app/hub/MewlinController.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/MainPanel.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/qt/QtScreens.h"
#include "support/Fakes.h"
#include "support/GuiDesktop.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

namespace {

bool hasXdotool()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

// The windows that hold the pointer, from a child of the root down to the deepest, as the X server
// finds them (input shapes count).
QList<WId> windowsUnderPointer()
{
    QList<WId> path;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return path;
    xcb_connection_t* connection = x11->connection();
    xcb_window_t window = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    for (;;) {
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr);
        if (!reply)
            return path;
        window = reply->child;
        free(reply);
        if (window == XCB_WINDOW_NONE)
            return path;
        path.append(window);
    }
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

// The controller on the real screens and the real preference file, with a page that never loads.
struct Desktop {
    explicit Desktop(const QString& preferencesPath) : prefs(preferencesPath), screens()
    {
        DesktopServices services{&clock, &random, &prefs, &screens,
                                 [](QObject* parent) { return new FakeWebView(parent); }};
        controller = std::make_unique<MewlinController>(services);
        controller->startDesktop();
    }
    DeskPetPanel* panel() const { return controller->primaryCat().panel(); }
    PetInputView* input() const { return controller->primaryCat().input(); }
    bool interacting() const { return controller->mainCat().isInteracting(); }
    // Waits for the panel on screen and lets it take the mouse, standing in for the loop's hit test; then
    // puts the pointer on its centre until X finds the panel under it.
    bool showForPointer()
    {
        if (!QTest::qWaitForWindowExposed(panel()))
            return false;
        panel()->setIgnoresMouseEvents(false);
        return QTest::qWaitFor(
            [&] {
                return xdotool(moveTo(panel()->frame().center())) &&
                       windowsUnderPointer().contains(panel()->winId());
            },
            10000);
    }
    SystemClock clock;
    SystemRandom random{5};
    Preferences prefs;
    QtScreens screens;
    std::unique_ptr<MewlinController> controller;
};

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
    DeskPetPanel* panel = desktop.panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(panel->winId()), "_NET_WM_STATE", "_NET_WM_DESKTOP"});
    QVERIFY(xprop.waitForFinished(10000));
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput());
    QVERIFY2(out.contains("_NET_WM_STATE_SKIP_TASKBAR"), qPrintable(out));
    QVERIFY2(out.contains("_NET_WM_STATE_SKIP_PAGER"), qPrintable(out));
    // On every desktop: window managers that do not keep the sticky state (openbox) still keep the desktop.
    QVERIFY2(out.contains("_NET_WM_DESKTOP(CARDINAL) = 4294967295"), qPrintable(out));
}

void TestDragPanel::dragAlongTheGroundIsSavedAndRestored()
{
    if (!hasXdotool())
        QSKIP("needs xdotool");
    QTemporaryDir dir;
    const QString file = dir.path() + "/preferences.json";
    Rect placed;
    {
        Desktop desktop(file);
        DeskPetPanel* panel = desktop.panel();
        QVERIFY(desktop.showForPointer());

        const Rect start = panel->frame();
        const Point grip = start.center();
        QVERIFY(xdotool(moveTo(grip) + xdo({"mousedown", "1", "sleep", "0.1"}) + path(grip, {-300, 0}, 15)));
        // The panel follows the pointer while the button is held.
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(panel->frame().minX() - (start.minX() - 300)) <= 2, 10000);
        QCOMPARE(panel->frame().minY(), start.minY());
        QVERIFY(desktop.interacting());
        QVERIFY(xdotool(xdo({"mouseup", "1", "sleep", "0.1"})));
        QTRY_VERIFY_WITH_TIMEOUT(!desktop.interacting(), 10000);

        placed = panel->frame();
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
    QCOMPARE(again.panel()->frame(), placed);
}

void TestDragPanel::liftedCatFallsBackToTheGround()
{
    if (!hasXdotool())
        QSKIP("needs xdotool");
    QTemporaryDir dir;
    Desktop desktop(dir.path() + "/preferences.json");
    DeskPetPanel* panel = desktop.panel();
    QVERIFY(desktop.showForPointer());

    const Rect start = panel->frame();
    const Point grip = start.center();
    QVERIFY(xdotool(moveTo(grip) + xdo({"mousedown", "1", "sleep", "0.1"}) + path(grip, {0, 250}, 10)));
    QTRY_VERIFY_WITH_TIMEOUT(panel->frame().minY() > start.minY() + 150, 10000);
    QVERIFY(desktop.input()->dragGroundOrigin());
    QVERIFY(xdotool(xdo({"mouseup", "1"})));
    QTRY_VERIFY_WITH_TIMEOUT(!desktop.interacting(), 10000);
    // It falls back to where it stood, and is saved there.
    QTRY_COMPARE_WITH_TIMEOUT(panel->frame().minY(), start.minY(), 10000);
    QCOMPARE(desktop.prefs.array("position")->at(1).toDouble(), start.minY());
    QTRY_VERIFY_WITH_TIMEOUT(!desktop.input()->isReturning(), 10000);
}

QTEST_MAIN(TestDragPanel)
#include "tst_gui_dragpanel.moc"
