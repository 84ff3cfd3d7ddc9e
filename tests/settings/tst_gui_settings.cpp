// The settings page of the control window under X with a window manager, opened from the status menu's
// 桌面设置… with the pointer: click-through reaches the preference file and the main panel's input shape, the
// volume slider is dragged, the sound switch disables it, idle sleep is turned off, and a picture of it is
// kept.
#include "app/bindings/Bindings.h"
#include "app/bindings/Menus.h"
#include "app/bindings/StatusMenu.h"
#include "app/cat/DeskCat.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "app/page/PetWebView.h"
#include "center/DeskControlWindow.h"
#include "center/views/DeskCenterState.h"
#include "platform/Preferences.h"
#include "platform/qt/Panel.h"
#include "support/GuiDesktop.h"
#include "support/X11Probe.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {

QQuickItem* namedItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = namedItem(child, name))
            return found;
    return nullptr;
}

QPoint centre(QQuickItem* item)
{
    return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

bool click(const QPoint& at)
{
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}) &&
           xdotool({"click", "1"});
}

// The value the preference file holds under `key`, its type tag taken off; a "data" value is read as the
// JSON it holds.
QJsonValue stored(Preferences& prefs, const QString& key)
{
    if (!prefs.flush())
        return {};
    QFile file(prefs.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject tagged = QJsonDocument::fromJson(file.readAll()).object().value(key).toObject();
    if (tagged.size() != 1)
        return {};
    if (tagged.contains(QStringLiteral("data"))) {
        const QByteArray json =
            QByteArray::fromBase64(tagged.value(QStringLiteral("data")).toString().toLatin1());
        return QJsonDocument::fromJson(json).object();
    }
    return tagged.begin().value();
}

} // namespace

class TestGuiSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void changesReachTheDesk();

private:
    X11Probe x11;
};

void TestGuiSettings::initTestCase()
{
    QVERIFY(x11.isConnected());
    QVERIFY(x11.ensureWindowManager());
}

void TestGuiSettings::changesReachTheDesk()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    Panel* panel = c.primaryCat().panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));

    // The status menu's 桌面设置… with the pointer.
    StatusMenu& status = *c.menus().statusMenu();
    QMenu* menu = status.menu();
    menu->popup(QPoint(300, 200));
    QTRY_VERIFY(menu->isVisible());
    QAction* preferences = status.item(QStringLiteral("15"));
    QCOMPARE(preferences->text(), QStringLiteral("桌面设置…"));
    QVERIFY(click(menu->mapToGlobal(menu->actionGeometry(preferences).center())));
    DeskControlWindow& center = c.bindings().controlWindow();
    QTRY_VERIFY_WITH_TIMEOUT(center.window() && center.window()->isVisible(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(center.window()));
    QCOMPARE(center.state()->page(), DeskCenterPage::settings);
    QQuickItem* view = namedItem(center.view(), QStringLiteral("settingsView"));
    QVERIFY(view);

    // 鼠标穿透: stored, and the main panel takes no input.
    QQuickItem* clickThrough = namedItem(view, QStringLiteral("clickThroughSwitch"));
    QVERIFY(clickThrough);
    QVERIFY(click(centre(clickThrough)));
    QTRY_VERIFY_WITH_TIMEOUT(clickThrough->property("on").toBool(), 10000);
    QCOMPARE(stored(desktop.prefs, QStringLiteral("clickThrough")), QJsonValue(true));
    QTRY_VERIFY_WITH_TIMEOUT(x11.shape(quint32(panel->winId()), true).isEmpty(), 10000);

    // A picture: the switch that is on carries the tint, not the grey of one that is off.
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    const QString shot = folder + QStringLiteral("/settings-window.png");
    QVERIFY(QProcess::execute(QStringLiteral("import"), {"-window", "root", shot}) == 0);
    QImage picture(shot);
    QVERIFY(!picture.isNull());
    QQuickItem* track = namedItem(clickThrough, QStringLiteral("switchTrack"));
    QVERIFY(track);
    const QPoint onTrack = track->mapToGlobal(QPointF(6, track->height() / 2)).toPoint();
    QVERIFY2(picture.pixelColor(onTrack).hsvSaturation() > 80,
             qPrintable(picture.pixelColor(onTrack).name()));

    // 声音: the volume slider dragged to its middle.
    QVERIFY(click(centre(namedItem(view, QStringLiteral("section2")))));
    QTRY_VERIFY_WITH_TIMEOUT(namedItem(view, QStringLiteral("volumeSlider")), 10000);
    QQuickItem* slider = namedItem(view, QStringLiteral("volumeSlider"));
    QQuickItem* handle = namedItem(slider, QStringLiteral("sliderHandle"));
    QVERIFY(handle);
    const QPoint from = centre(handle);
    const QPoint middle = slider->mapToGlobal(QPointF(slider->width() / 2, slider->height() / 2)).toPoint();
    QVERIFY(xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())}));
    QVERIFY(xdotool({"mousedown", "1"}));
    for (int step = 1; step <= 4; ++step) {
        const int x = from.x() + (middle.x() - from.x()) * step / 4;
        QVERIFY(xdotool({"mousemove", QString::number(x), QString::number(middle.y())}));
    }
    QVERIFY(xdotool({"mouseup", "1"}));
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(c.records().preferences().volume - 0.5) < 0.06, 10000);
    const QString readout = namedItem(view, QStringLiteral("volumeReadout"))->property("text").toString();
    QVERIFY2(readout.chopped(1).toInt() >= 44 && readout.chopped(1).toInt() <= 56, qPrintable(readout));
    // The records are saved shortly after the last edit.
    const auto filed = [&desktop] {
        return stored(desktop.prefs, QStringLiteral("deskPreferences"))
            .toObject()
            .value(QStringLiteral("volume"))
            .toDouble(-1);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(std::abs(filed() - 0.5) < 0.06, qPrintable(QString::number(filed())), 10000);

    // 桌宠音效 off: the slider is disabled.
    QVERIFY(click(centre(namedItem(view, QStringLiteral("soundSwitch")))));
    QTRY_VERIFY_WITH_TIMEOUT(!slider->isEnabled(), 10000);
    QCOMPARE(stored(desktop.prefs, QStringLiteral("muted")), QJsonValue(true));

    // 活动与休息: 空闲入睡 → 关闭.
    QVERIFY(click(centre(namedItem(view, QStringLiteral("section1")))));
    QTRY_VERIFY_WITH_TIMEOUT(namedItem(view, QStringLiteral("idleSleepPicker")), 10000);
    QVERIFY(click(centre(namedItem(view, QStringLiteral("idleSleepPicker")))));
    QTRY_VERIFY_WITH_TIMEOUT(
        namedItem(view->window()->contentItem(), QStringLiteral("pickerOption3")) &&
            namedItem(view->window()->contentItem(), QStringLiteral("pickerOption3"))->isVisible(),
        10000);
    QTest::qWait(300);
    QVERIFY(click(centre(namedItem(view->window()->contentItem(), QStringLiteral("pickerOption3")))));
    QTRY_COMPARE_WITH_TIMEOUT(stored(desktop.prefs, QStringLiteral("idleSleepSeconds")), QJsonValue(0),
                              10000);
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("mewlin"));
    TestGuiSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_settings.moc"
