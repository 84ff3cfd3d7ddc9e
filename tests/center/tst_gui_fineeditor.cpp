// The fine editor under X with a window manager and the stand-in studio page: "精细编辑" opens it over
// the page's tree, a real slider drag reaches the page as live values and one final value, a tab, a select
// and a check box change the studio's look, and "应用外观" saves the look into the library and onto the
// cat. Pictures of three tabs are stored.
#include "app/bindings/Bindings.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "center/DeskControlWindow.h"
#include "center/model/DeskLookLibrary.h"
#include "center/views/DeskCenterState.h"
#include "pet/page/PetWebView.h"
#include "platform/Preferences.h"
#include "platform/WebView.h"
#include "support/GuiDesktop.h"
#include "support/QuickItems.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {

QJsonValue pageJson(WebView* web, const QString& script)
{
    QJsonValue value;
    bool done = false;
    web->evaluate(QStringLiteral("JSON.stringify(") + script + u')', [&](const QVariant& result) {
        value = QJsonDocument::fromJson(u'[' + result.toString().toUtf8() + u']').array().first();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return {};
    return value;
}

// The "activate" messages the page received for `id`, in order.
QJsonArray activations(WebView* web, const QString& id)
{
    QJsonArray out;
    for (const QJsonValue& message : pageJson(web, "window.orvoReceived").toArray()) {
        if (message["type"] == QJsonValue("activate") && message["id"] == QJsonValue(id))
            out.append(message);
    }
    return out;
}

bool screenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    if (!QDir().mkpath(folder))
        return false;
    QProcess process;
    process.start(QStringLiteral("import"), {"-window", "root", folder + u'/' + name});
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

} // namespace

class TestGuiFineEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void editsTheStudioNatively();

private:
    X11Probe x11;
};

void TestGuiFineEditor::initTestCase()
{
    QVERIFY(x11.isConnected());
    QVERIFY(x11.ensureWindowManager());
}

void TestGuiFineEditor::editsTheStudioNatively()
{
    GuiDesktop desktop;
    const std::optional<QString> library = DeskLookLibrary::defaultPath();
    QVERIFY(library);
    QFile::remove(*library);
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    DeskControlWindow& center = c.bindings().controlWindow();
    QQuickItem* view = openControlWindow(desktop, DeskCatProfile::primaryID, DeskCenterPage::companion);
    QVERIFY(view);
    QVERIFY(xdotool({"windowactivate", "--sync", QString::number(center.window()->winId())}));
    WebView* web = center.web();
    // Pop-ups lie on the window's overlay, beside the view.
    const auto item = [&](const QString& name) { return namedItem(view->window()->contentItem(), name); };

    // The outfit tab opens the quick outfit; "精细编辑" the editor, its columns showing the page's tree.
    QTRY_VERIFY_WITH_TIMEOUT(item("tab.outfit"), 10000);
    QVERIFY(click(centre(item("tab.outfit"))));
    QTRY_VERIFY_WITH_TIMEOUT(item("fineEditButton"), 10000);
    QVERIFY(!center.state()->editing());
    QVERIFY(click(centre(item("fineEditButton"))));
    QTRY_VERIFY_WITH_TIMEOUT(center.state()->editing(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(item("node.wardrobe.title"), 10000);
    QCOMPARE(item("node.wardrobe.title")->property("text").toString(), QStringLiteral("穿搭"));
    QVERIFY(item("node.inspector.name"));
    QVERIFY(!item("applyButton")->isEnabled());
    QTest::qWait(300);
    QVERIFY(screenshot(QStringLiteral("fine-editor-wardrobe.png")));

    // A real drag of the tail slider: live values, then the last one once more.
    QVERIFY(click(centre(item("editorTab.shape"))));
    QTRY_COMPARE_WITH_TIMEOUT(center.state()->controlsTab(), QStringLiteral("shape"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(item("node.shape.tail"), 10000);
    QQuickItem* slider = namedItem(item("node.shape.tail"), QStringLiteral("slider"));
    QVERIFY(slider);
    const QPoint start = slider->mapToGlobal(QPointF(slider->width() * 0.2, slider->height() / 2)).toPoint();
    QVERIFY(xdotool({"mousemove", QString::number(start.x()), QString::number(start.y()), "mousedown", "1"}));
    for (int step = 1; step <= 5; ++step)
        QVERIFY(xdotool({"mousemove", QString::number(start.x() + step * int(slider->width()) / 10),
                         QString::number(start.y())}));
    QVERIFY(xdotool({"mouseup", "1"}));
    QTRY_VERIFY_WITH_TIMEOUT(!activations(web, "shape.tail").isEmpty() &&
                                 activations(web, "shape.tail").last()["live"] == QJsonValue(false),
                             10000);
    const QJsonArray drag = activations(web, "shape.tail");
    QVERIFY2(drag.size() >= 3, QJsonDocument(drag).toJson().constData());
    for (qsizetype i = 0; i + 1 < drag.size(); ++i)
        QCOMPARE(drag[i]["live"], QJsonValue(true));
    QCOMPARE(drag.last()["value"], drag[drag.size() - 2]["value"]);
    QTRY_COMPARE_WITH_TIMEOUT(pageJson(web, "window.studioTest.state.look.tailScale"), drag.last()["value"],
                              10000);

    // "毛色": that tab's tree; its select changes the studio's look.
    QVERIFY(click(centre(item("editorTab.coat"))));
    QTRY_COMPARE_WITH_TIMEOUT(center.state()->controlsTab(), QStringLiteral("coat"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(item("node.coat.length"), 10000);
    QVERIFY(item("editorTab.coat")->property("selected").toBool());
    QVERIFY(click(centre(item("node.coat.length"))));
    QTRY_VERIFY_WITH_TIMEOUT(item("option.long") && item("option.long")->isVisible(), 10000);
    QTest::qWait(300); // the pop-up's opening transition
    QVERIFY(click(centre(item("option.long"))));
    QTRY_COMPARE_WITH_TIMEOUT(pageJson(web, "window.studioTest.state.look.coatLength"), QJsonValue("long"),
                              10000);
    QTRY_COMPARE_WITH_TIMEOUT(item("node.coat.length")->property("displayText").toString(),
                              QStringLiteral("长毛"), 10000);
    QTest::qWait(300);
    QVERIFY(screenshot(QStringLiteral("fine-editor-coat.png")));

    // "花纹": a check box.
    QVERIFY(click(centre(item("editorTab.patterns"))));
    QTRY_VERIFY_WITH_TIMEOUT(item("node.patterns.paws"), 10000);
    QVERIFY(click(centre(item("node.patterns.paws"))));
    QTRY_COMPARE_WITH_TIMEOUT(pageJson(web, "window.studioTest.state.look.whitePaws"), QJsonValue("on"),
                              10000);
    QTRY_VERIFY_WITH_TIMEOUT(item("node.patterns.paws")->property("checked").toBool(), 10000);
    QTest::qWait(300);
    QVERIFY(screenshot(QStringLiteral("fine-editor-patterns.png")));

    // "应用外观": the page saves; the library and the cat's look hold it.
    QVERIFY(desktop.prefs.flush());
    QTRY_VERIFY_WITH_TIMEOUT(item("applyButton")->isEnabled(), 10000);
    QVERIFY(click(centre(item("applyButton"))));
    QTRY_VERIFY_WITH_TIMEOUT(DeskLookLibrary(library).readLibrary() &&
                                 DeskLookLibrary(library).readLibrary()->looks.size() == 1,
                             10000);
    const DeskCatSkin saved = DeskLookLibrary(library).readLibrary()->looks.first();
    QCOMPARE(saved.look.value(QStringLiteral("coatLength")), QStringLiteral("long"));
    QTRY_COMPARE_WITH_TIMEOUT(c.records().appearance().coatLength, std::optional<QString>("long"), 10000);
    QCOMPARE(c.records().appearance().skinID, std::optional<QString>(saved.id));
    QVERIFY(desktop.prefs.flush());
    // The file itself holds the cat's new look.
    const Preferences stored(desktop.prefs.filePath());
    const QJsonObject look = QJsonDocument::fromJson(stored.data(DeskAppearance::key).value_or("")).object();
    QCOMPARE(look.value("skinID").toString(), saved.id);
    QCOMPARE(look.value("coatLength").toString(), QStringLiteral("long"));
    QTRY_VERIFY_WITH_TIMEOUT(!item("applyButton")->isEnabled(), 10000);
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mewlin"));
    TestGuiFineEditor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_fineeditor.moc"
