// SPDX-License-Identifier: GPL-3.0-or-later
// The control window under X with a window manager: the cat's menu opens it on the outfit page, the
// studio page gets the full state once ready, a click on the studio cat pets the cat on the desktop, the
// window's frame is kept across a move, Ctrl+W and the next opening, and a picture of it is stored; the
// studio's look files go through the real file dialogs, typed into with X input.
#include "app/commands/CenterBindings.h"
#include "app/commands/Menus.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "center/DeskControlWindow.h"
#include "center/model/DeskLookLibrary.h"
#include "center/model/DeskStudioRules.h"
#include "center/views/DeskCenterState.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "platform/Preferences.h"
#include "platform/WebView.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "support/GuiDesktop.h"
#include "support/PageJson.h"
#include "support/QuickItems.h"
#include "support/Screenshots.h"
#include "support/X11Probe.h"
#include "ui/PetContextMenu.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The page's value of `script` as JSON; null when it does not answer.

// What the program wrote; none when it failed.
std::optional<QString> run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The file dialog open on `window`, answered as a user would: the path typed into its name field, then
// Return (again while a completion list takes the first).
bool answerDialog(QWidget* window, const QString& path)
{
    QPointer<QFileDialog> dialog;
    const auto shown = [&] {
        for (QFileDialog* candidate : window->findChildren<QFileDialog*>()) {
            if (candidate->isVisible())
                dialog = candidate;
        }
        return !dialog.isNull();
    };
    if (!QTest::qWaitFor(shown, 10000) || !QTest::qWaitForWindowExposed(dialog))
        return false;
    if (!xdotool({"windowactivate", "--sync", QString::number(dialog->winId())}) ||
        !QTest::qWaitFor([&] { return dialog && dialog->isActiveWindow(); }, 10000))
        return false;
    if (!xdotool({"key", "--clearmodifiers", "ctrl+a"}) || !xdotool({"type", "--delay", "5", path}))
        return false;
    for (int attempt = 0; attempt < 3 && dialog && dialog->isVisible(); ++attempt) {
        if (!xdotool({"key", "Return"}))
            return false;
        QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 1500);
    }
    return !dialog || !dialog->isVisible();
}

bool received(WebView* web, const QJsonObject& message)
{
    return pageJson(web, "window.orvoReceived").toArray().contains(message);
}

} // namespace

class TestGuiControlWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opensFromTheMenuAndKeepsItsFrame();
    void looksThroughTheFileDialogs();

private:
    X11Probe x11;
};

void TestGuiControlWindow::initTestCase()
{
    QVERIFY(x11.isConnected());
    QVERIFY(x11.ensureWindowManager());
}

void TestGuiControlWindow::opensFromTheMenuAndKeepsItsFrame()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    Menus& menus = c.menus();
    DeskControlWindow& center = c.centerBindings().controlWindow();
    Panel* panel = c.primaryCat().panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));

    // A right click on the cat's head, then the menu header's outfit button.
    QTRY_VERIFY_WITH_TIMEOUT(!c.primaryCat().hitAreas().isEmpty(), 10000);
    const QPoint onHead =
        QtScreens::coordinates().toQt(menus.contextMenuHead(DeskCatProfile::primaryID)->center()).toPoint();
    QVERIFY(xdotool({"mousemove", QString::number(onHead.x()), QString::number(onHead.y())}));
    QTRY_VERIFY_WITH_TIMEOUT(!panel->ignoresMouseEvents(), 10000);
    QVERIFY(xdotool({"click", "3"}));
    QTRY_VERIFY_WITH_TIMEOUT(menus.contextMenuOpen(), 10000);
    PetContextMenu* menu = menus.contextMenuPanel();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QQuickItem* appearance = namedItem(menu->contentItem(), QStringLiteral("appearance"));
    QVERIFY(appearance);
    QTRY_VERIFY_WITH_TIMEOUT(appearance->isEnabled(), 10000);
    QVERIFY(
        click(appearance->mapToGlobal(QPointF(appearance->width() / 2, appearance->height() / 2)).toPoint()));
    QVERIFY(awaitControlWindow(desktop, ControlWindowWait::shown));
    QWidget* window = center.window();

    // X holds a window of our class and title.
    const QString id = QString::number(window->winId());
    const QString properties =
        run(QStringLiteral("xprop"), {"-id", id, "WM_CLASS", "WM_NAME"}).value_or(QString());
    QVERIFY2(properties.contains(QStringLiteral("\"mewlin\"")), qPrintable(properties));
    QVERIFY2(properties.contains(QStringLiteral("WM_NAME(STRING) = \"Mewlin\"")) ||
                 properties.contains(QStringLiteral("WM_NAME(UTF8_STRING) = \"Mewlin\"")),
             qPrintable(properties));

    // The studio page got the full state once ready: the look, the outfit scene, no toy, visible.
    WebView* web = center.web();
    QTRY_VERIFY_WITH_TIMEOUT(center.editorReady(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(pageJson(web, "window.orvoReceived").toArray().size() >= 4, 10000);
    const QJsonArray received = pageJson(web, "window.orvoReceived").toArray();
    QCOMPARE(received[0]["type"], QJsonValue("open"));
    QCOMPARE(received[0]["value"]["look"]["name"], QJsonValue(c.records().preferences().name));
    QCOMPARE(received[1].toObject(), (QJsonObject{{"type", "scene"}, {"page", "outfit"}, {"editing", true}}));
    QCOMPARE(received[2].toObject(), (QJsonObject{{"type", "toy"}, {"value", ""}}));
    QCOMPARE(received[3].toObject(), (QJsonObject{{"type", "visibility"}, {"value", true}}));
    // The page reported its tree.
    QTRY_COMPARE_WITH_TIMEOUT(center.state()->editor()->controlsTab(), QStringLiteral("wardrobe"), 10000);

    // A click on the studio cat pets the cat on the desktop.
    QWidget* studio = web->widget();
    const QPoint onCat = studio->mapToGlobal(QPoint(studio->width() / 2, studio->height() / 2 + 40));
    QVERIFY(click(onCat));
    QTRY_VERIFY_WITH_TIMEOUT(pageJson(c.primaryCat().page().view(), "window.orvoReceived")
                                 .toArray()
                                 .contains(QJsonObject{{"name", "action"}, {"value", "pet"}}),
                             10000);

    // A picture of the window with the studio cat drawn: many colours in the page area.
    QTRY_VERIFY_WITH_TIMEOUT(center.editorReady(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(pageJson(center.web(), "window.studioTest.state.visible") == QJsonValue(true),
                             10000);
    QTest::qWait(500);
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    const QString shot = folder + QStringLiteral("/control-window.png");
    QVERIFY(run(QStringLiteral("import"), {"-window", "root", shot}));
    const QRect page(center.web()->widget()->mapToGlobal(QPoint(0, 0)), center.web()->widget()->size());
    const QString colours =
        run(QStringLiteral("convert"),
            {shot, "-crop",
             QStringLiteral("%1x%2+%3+%4").arg(page.width()).arg(page.height()).arg(page.x()).arg(page.y()),
             "+repage", "-format", "%k", "info:"})
            .value_or(QString());
    QVERIFY2(colours.toInt() >= 16, qPrintable(colours));

    // Moved, then closed by Ctrl+W: the frame is kept and the next opening maps the window there.
    QVERIFY(xdotool({"windowmove", "--sync", id, "100", "80"}));
    QTRY_COMPARE_WITH_TIMEOUT(x11.rootGeometry(quint32(window->winId())).topLeft(), QPoint(100, 80), 10000);
    const QSize size = window->size();
    QVERIFY(xdotool({"windowactivate", "--sync", id}));
    QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), 10000);
    QVERIFY(xdotool({"key", "ctrl+w"}));
    QTRY_VERIFY_WITH_TIMEOUT(!center.window(), 10000);
    QVERIFY(desktop.prefs.flush());
    QFile file(desktop.prefs.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains(DeskStudioRules::frameKey));
    const auto stored = DeskStudioRules::parseFrame(
        desktop.prefs.string(QLatin1StringView(DeskStudioRules::frameKey)).value());
    QVERIFY(stored);
    QCOMPARE(QtScreens::coordinates().toQt(*stored).toRect(), QRect(QPoint(100, 80), size));

    // Opened again, the window takes the kept frame; its new page reports ready again (the helper waits
    // for it) and gets the companion scene.
    QVERIFY(openControlWindow(desktop, DeskCatProfile::primaryID, DeskCenterPage::companion));
    QTRY_COMPARE_WITH_TIMEOUT(x11.rootGeometry(quint32(center.window()->winId())),
                              QRect(QPoint(100, 80), size), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        pageJson(center.web(), "window.orvoReceived")
            .toArray()
            .contains(QJsonObject{{"type", "scene"}, {"page", "companion"}, {"editing", false}}),
        10000);
}

// The page exports its look through the save dialog; an imported look file is worn and saved into the
// library; a FIFO named like a look file is refused at once.
void TestGuiControlWindow::looksThroughTheFileDialogs()
{
    GuiDesktop desktop;
    const std::optional<QString> library = DeskLookLibrary::defaultPath();
    QVERIFY(library);
    QFile::remove(*library);
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    DeskControlWindow& center = c.centerBindings().controlWindow();
    QVERIFY(openControlWindow(desktop, DeskCatProfile::primaryID, DeskCenterPage::outfit));
    QWidget* window = center.window();
    WebView* web = center.web();
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/studio-XXXXXX"));

    // The export: the file holds the record the page sent.
    const QJsonObject record = pageJson(web, "window.studioTest.exportLook()").toObject();
    const std::optional<DeskCatSkin> sent = DeskCatSkin::read(record);
    QVERIFY(sent);
    const QString exported = dir.filePath(QStringLiteral("exported.orvo-skin.json"));
    QVERIFY(answerDialog(window, exported));
    QTRY_VERIFY_WITH_TIMEOUT(received(web, {{"type", "status"}, {"value", "已导出外观文件。"}}), 10000);
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), sent->encoded());

    // The import of a look file: the page wears it and saves it; the library holds it.
    DeskCatSkin blue;
    blue.format = QStringLiteral("orvo-cat-skin");
    blue.model = QStringLiteral("orvo");
    blue.surfaceVersion = 1;
    blue.id = QStringLiteral("0123456789abcdef0123456789abcdef");
    blue.look = {
        {"name", "Blue"}, {"baseColor", "#2f6fd6"}, {"fur", "gray"}, {"eyes", "amber"}, {"accessory", "bow"}};
    const QString fixture = dir.filePath(QStringLiteral("blue.orvo-skin.json"));
    QFile out(fixture);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(blue.encoded()) == blue.encoded().size());
    out.close();
    center.activate(QStringLiteral("import-skin"), QString(), false);
    QVERIFY(answerDialog(window, fixture));
    QTRY_VERIFY_WITH_TIMEOUT(received(web, {{"type", "didSave"}, {"value", true}}), 10000);
    const auto stored = DeskLookLibrary(library).readLibrary();
    QVERIFY(stored);
    QCOMPARE(stored->looks, QList<DeskCatSkin>{blue});
    QCOMPARE(pageJson(web, "window.studioTest.state.look.baseColor"), QJsonValue("#2f6fd6"));
    // The page's library holds it at once.
    QTRY_COMPARE_WITH_TIMEOUT(pageJson(web, "window.studioTest.state.skins.length"), QJsonValue(1), 10000);

    // The style card: the cat as dressed, in its coat, eyes and bow, on the stage's backdrop.
    center.activate(QStringLiteral("export-card"), QString(), false);
    const QString cardPath = dir.filePath(QStringLiteral("card.png"));
    QVERIFY(answerDialog(window, cardPath));
    QTRY_VERIFY_WITH_TIMEOUT(received(web, {{"type", "status"}, {"value", "已导出造型卡。"}}), 10000);
    const QImage card(cardPath);
    QCOMPARE(card.size(), QSize(256, 256));
    saveScreenshot(card, QStringLiteral("style-card.png"));
    const auto holds = [&card](QRgb wanted) {
        for (int y = 0; y < card.height(); ++y) {
            for (int x = 0; x < card.width(); ++x) {
                const QRgb p = card.pixel(x, y);
                if (qAbs(qRed(p) - qRed(wanted)) + qAbs(qGreen(p) - qGreen(wanted)) +
                        qAbs(qBlue(p) - qBlue(wanted)) <=
                    12)
                    return true;
            }
        }
        return false;
    };
    QVERIFY2(holds(qRgb(0x2f, 0x6f, 0xd6)), "coat");
    QVERIFY2(holds(qRgb(0xe0, 0xa0, 0x30)), "amber eyes");
    QVERIFY2(holds(qRgb(0xbf, 0x64, 0x7f)), "bow");
    QVERIFY2(holds(qRgb(0xff, 0xf8, 0xef)), "backdrop");

    QTest::qWait(500);
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(
        run(QStringLiteral("import"), {"-window", "root", folder + QStringLiteral("/studio-imported.png")}));

    // A FIFO named like a look file: the status, at once.
    const QString fifo = dir.filePath(QStringLiteral("pipe.orvo-skin.json"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    center.activate(QStringLiteral("import-skin"), QString(), false);
    QVERIFY(answerDialog(window, fifo));
    QTRY_VERIFY_WITH_TIMEOUT(
        received(web, {{"type", "status"}, {"value", "无法读取该文件，或文件超过大小限制。"}}), 1000);
    QCOMPARE(DeskLookLibrary(library).readLibrary()->looks, QList<DeskCatSkin>{blue});

    // A JSON file that is no look reaches the page, which says so and keeps the look it wears.
    const QString note = dir.filePath(QStringLiteral("note.json"));
    QFile other(note);
    QVERIFY(other.open(QIODevice::WriteOnly) && other.write("{\"hello\":1}") > 0);
    other.close();
    center.activate(QStringLiteral("import-skin"), QString(), false);
    QVERIFY(answerDialog(window, note));
    QTRY_COMPARE_WITH_TIMEOUT(pageJson(web, "document.getElementById('status').textContent"),
                              QJsonValue("无法读取造型文件。"), 10000);
    QCOMPARE(pageJson(web, "window.studioTest.state.look.baseColor"), QJsonValue("#2f6fd6"));
    QCOMPARE(DeskLookLibrary(library).readLibrary()->looks, QList<DeskCatSkin>{blue});
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    // The windows' class, as the application names itself.
    QApplication::setApplicationName(QStringLiteral("mewlin"));
    TestGuiControlWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_controlwindow.moc"
