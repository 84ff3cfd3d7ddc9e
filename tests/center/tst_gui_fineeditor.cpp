// SPDX-License-Identifier: GPL-3.0-or-later
// The fine editor under X with a window manager and the stand-in studio page: "精细编辑" opens it over
// the page's tree, a real slider drag reaches the page as live values and one final value and changes the
// studio cat, a tab, a select and a check box change the studio's look, each titled control shows its
// title, and "应用外观" saves the look into the library, onto the cat and into the page's library count,
// with a picture of the cat as dressed. Pictures of three tabs are stored. A pop-up over the live cat
// shows whole on the screen.
#include "app/commands/CenterBindings.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "center/DeskControlWindow.h"
#include "center/model/DeskLookLibrary.h"
#include "center/views/DeskCenterState.h"
#include "pet/page/PetWebView.h"
#include "platform/Preferences.h"
#include "platform/WebView.h"
#include "support/GuiDesktop.h"
#include "support/PageJson.h"
#include "support/QuickItems.h"
#include "support/Screenshots.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest>

#include <functional>

namespace {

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
    void popUpsShowWholeOverTheStage();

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
    DeskControlWindow& center = c.centerBindings().controlWindow();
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
    QTRY_COMPARE_WITH_TIMEOUT(center.state()->editor()->controlsTab(), QStringLiteral("shape"), 10000);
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
    // The studio cat follows both sliders: a thicker tail, a wider body.
    const double tail = drag.last()["value"].toString().toDouble();
    QTRY_COMPARE_WITH_TIMEOUT(
        pageJson(web, "Number(document.querySelector('#cat .coat').getAttribute('stroke-width'))").toDouble(),
        9 * (0.6 + 0.8 * tail), 10000);
    const double body =
        pageJson(web, "Number(document.querySelector('#cat #body').getAttribute('ry'))").toDouble();
    center.activate(QStringLiteral("shape.build"), QStringLiteral("1.2"), false);
    QTRY_COMPARE_WITH_TIMEOUT(
        pageJson(web, "Number(document.querySelector('#cat #body').getAttribute('ry'))").toDouble(),
        body * 1.2, 10000);

    // "毛色": that tab's tree; its select changes the studio's look.
    QVERIFY(click(centre(item("editorTab.coat"))));
    QTRY_COMPARE_WITH_TIMEOUT(center.state()->editor()->controlsTab(), QStringLiteral("coat"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(item("node.coat.length"), 10000);
    QVERIFY(item("editorTab.coat")->property("selected").toBool());
    // The coat length the quick outfit gave, and the titles of the select and the colour well.
    QCOMPARE(item("node.coat.length")->property("displayText").toString(), QStringLiteral("适中"));
    QCOMPARE(namedItem(item("labelled.coat.length"), "controlTitle")->property("text").toString(),
             QStringLiteral("毛长"));
    QVERIFY(namedItem(item("labelled.coat.length"), "controlTitle")->isVisible());
    QCOMPARE(namedItem(item("node.coat.base"), "controlTitle")->property("text").toString(),
             QStringLiteral("底色"));
    // The stage names the tab as the tab bar does.
    QCOMPARE(pageJson(web, "document.getElementById('tabname').textContent"), QJsonValue("毛色"));
    QVERIFY(click(centre(item("node.coat.length"))));
    QTRY_VERIFY_WITH_TIMEOUT(item("option.long") && item("option.long")->isVisible(), 10000);
    QTest::qWait(300); // the pop-up's opening transition
    QVERIFY(click(centre(item("option.long"))));
    QTRY_COMPARE_WITH_TIMEOUT(pageJson(web, "window.studioTest.state.look.coatLength"), QJsonValue("long"),
                              10000);
    QTRY_COMPARE_WITH_TIMEOUT(item("node.coat.length")->property("displayText").toString(),
                              QStringLiteral("长"), 10000);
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

    // "配饰": the bow's picture shows; no collar is drawn selected while the look has none.
    QVERIFY(click(centre(item("editorTab.accessories"))));
    QTRY_VERIFY_WITH_TIMEOUT(item("node.accessories.bow"), 10000);
    QCOMPARE(pageJson(web, "window.studioTest.state.look.collar"), QJsonValue("none"));
    QTRY_VERIFY_WITH_TIMEOUT(
        namedItem(item("node.accessories.bow"), "buttonImage")->property("shown").toBool(), 10000);
    QVERIFY(
        !item("node.accessories.collar")->property("node").value<QObject*>()->property("selected").toBool());
    // "声音与性格": the speech rate's field is titled.
    QVERIFY(click(centre(item("editorTab.profile"))));
    QTRY_VERIFY_WITH_TIMEOUT(item("labelled.profile.rate"), 10000);
    QCOMPARE(namedItem(item("labelled.profile.rate"), "controlTitle")->property("text").toString(),
             QStringLiteral("语速"));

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
    // Its picture is the cat as dressed on the stage's backdrop, not a disc of one colour.
    const QString thumbnail = saved.thumbnail;
    QVERIFY(thumbnail.startsWith(QStringLiteral("data:image/png;base64,")));
    const QImage picture =
        QImage::fromData(QByteArray::fromBase64(thumbnail.section(u',', 1).toLatin1()), "PNG");
    QCOMPARE(picture.size(), QSize(64, 64));
    QVERIFY2(colourCount(picture, {}, 1) > 60, qPrintable(QString::number(colourCount(picture, {}, 1))));
    // The library tab counts the look saved, at once.
    QVERIFY(click(centre(item("editorTab.library"))));
    QTRY_COMPARE_WITH_TIMEOUT(item("node.library.note")->property("text").toString(),
                              QStringLiteral("我的猫咪里有 1 套造型。"), 10000);

    // What the editor last said is gone once the editor is left.
    center.activate(QStringLiteral("export-skin"), QString(), false);
    QPointer<QFileDialog> dialog;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = center.window()->findChild<QFileDialog*>()) && dialog->isVisible(),
                             10000);
    dialog->reject();
    QTRY_COMPARE_WITH_TIMEOUT(pageJson(web, "document.getElementById('status').textContent"),
                              QJsonValue("已取消导出外观文件。"), 10000);
    QVERIFY(click(centre(item("quickOutfitButton"))));
    QTRY_VERIFY_WITH_TIMEOUT(!center.state()->editing(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(pageJson(web, "document.getElementById('status').textContent"), QJsonValue(""),
                              10000);
}

// The "当前猫咪" picker's list opens over the live cat: the screen shows it as the view draws it.
void TestGuiFineEditor::popUpsShowWholeOverTheStage()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    DeskControlWindow& center = desktop.controller.centerBindings().controlWindow();
    QQuickItem* view = openControlWindow(desktop, DeskCatProfile::primaryID, DeskCenterPage::companion);
    QVERIFY(view);
    QVERIFY(xdotool({"windowactivate", "--sync", QString::number(center.window()->winId())}));
    QTRY_VERIFY_WITH_TIMEOUT(namedItem(view->window()->contentItem(), "tab.outfit"), 10000);
    QVERIFY(click(centre(namedItem(view->window()->contentItem(), "tab.outfit"))));
    QTRY_VERIFY_WITH_TIMEOUT(namedItem(view->window()->contentItem(), "fineEditButton"), 10000);
    // The shown one of the pages' items named so.
    const std::function<QQuickItem*(QQuickItem*, const QString&)> shownItem = [&](QQuickItem* root,
                                                                                  const QString& name) {
        for (QQuickItem* child : root->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->objectName() == name)
                return child;
            if (QQuickItem* found = shownItem(child, name))
                return found;
        }
        return static_cast<QQuickItem*>(nullptr);
    };
    const auto item = [&](const QString& name) { return shownItem(view->window()->contentItem(), name); };
    QTRY_VERIFY_WITH_TIMEOUT(item("catPicker"), 10000);
    QVERIFY(click(centre(item("catPicker"))));
    QTRY_VERIFY_WITH_TIMEOUT(item("catPicker.option0"), 10000);
    QQuickItem* list = item("catPicker.option0");
    while (list->parentItem() && !list->inherits("QQuickPopupItem"))
        list = list->parentItem();
    QVERIFY(list->inherits("QQuickPopupItem"));
    QQuickItem* stage = item("catStage");
    const auto global = [](QQuickItem* it) {
        return QRectF(it->mapToGlobal(QPointF(0, 0)), it->size()).toAlignedRect();
    };
    const QRect over = global(list).intersected(global(stage));
    QVERIFY2(over.height() > 10 && over.width() > 40, "the pop-up lies over the stage");
    QTest::qWait(500); // its opening transition
    auto* widget = center.window()->findChild<QQuickWidget*>(QStringLiteral("centerView"));
    QVERIFY(widget);
    const QImage drawn = widget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, over.x(), over.y(), over.width(), over.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QPoint origin = widget->mapFromGlobal(over.topLeft());
    const qreal ratio = drawn.devicePixelRatio();
    int differing = 0;
    for (int y = 0; y < over.height(); ++y) {
        for (int x = 0; x < over.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = drawn.pixel(int((origin.x() + x) * ratio), int((origin.y() + y) * ratio));
            if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 24)
                ++differing;
        }
    }
    saveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "cat-picker-over-stage.png");
    QVERIFY2(differing * 20 < over.width() * over.height(),
             qPrintable(
                 QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(over.width() * over.height())));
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
