// SPDX-License-Identifier: GPL-3.0-or-later
// The companion and focus pages of the control center under X with a window manager, clicked with real
// input: a toy tile reaches the studio page and shows its mark, a corner tile puts the plant on the desk
// (stored and mapped), and the focus page starts a 15-minute session and parks a typed thought in the
// plan file. A picture of each page is kept.
#include "app/commands/CenterBindings.h"
#include "app/hub/MewlinController.h"
#include "center/DeskControlWindow.h"
#include "center/views/DeskCenterState.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "planner/DeskPlanController.h"
#include "planner/PlannerHooks.h"
#include "platform/Preferences.h"
#include "platform/WebView.h"
#include "platform/qt/Panel.h"
#include "society/DeskPibbinCornerItem.h"
#include "society/PibbinCorner.h"
#include "support/GuiDesktop.h"
#include "support/PageJson.h"
#include "support/QuickItems.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QQuickItem>
#include <QWindow>
#include <QtTest>

namespace {

// The page's value of `script` as JSON; null when it does not answer.

// The value the preference file holds under `key`, its type tag taken off.
QJsonValue stored(Preferences& prefs, const QString& key)
{
    if (!prefs.flush())
        return {};
    QFile file(prefs.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject tagged = QJsonDocument::fromJson(file.readAll()).object().value(key).toObject();
    return tagged.size() == 1 ? tagged.begin().value() : QJsonValue();
}

// The items of a plan file.
QJsonArray planItems(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("items").toArray();
}

bool picture(const QString& name)
{
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    return QDir().mkpath(folder) &&
           QProcess::execute(QStringLiteral("import"), {"-window", "root", folder + u'/' + name}) == 0;
}

} // namespace

class TestGuiCenterPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void companionAndFocus();

private:
    X11Probe x11;
};

void TestGuiCenterPages::initTestCase()
{
    QVERIFY(x11.isConnected());
    QVERIFY(x11.ensureWindowManager());
}

void TestGuiCenterPages::companionAndFocus()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    DeskControlWindow& center = c.centerBindings().controlWindow();
    QVERIFY(QTest::qWaitForWindowExposed(c.primaryCat().panel()));

    QQuickItem* root = openControlWindow(desktop, DeskCatProfile::primaryID, DeskCenterPage::companion);
    QVERIFY(root);
    const auto press = [root](const QString& name) {
        QQuickItem* item = namedItem(root, name);
        return item && item->isVisible() && click(centre(item));
    };

    // "羽毛棒": the tile is marked and the studio page holds the feather out.
    QQuickItem* mark = namedItem(root, QStringLiteral("toy.feather.mark"));
    QVERIFY(mark && !mark->isVisible());
    QVERIFY(press(QStringLiteral("toy.feather")));
    QTRY_VERIFY_WITH_TIMEOUT(mark->isVisible(), 10000);
    const QJsonObject toy{{"type", "toy"}, {"value", "feather"}};
    QTRY_VERIFY_WITH_TIMEOUT(pageJson(center.web(), "window.orvoReceived").toArray().contains(toy), 10000);

    // "小盆栽": the preference file holds the plant and the plant's window maps.
    QVERIFY(press(QStringLiteral("corner.plant")));
    QTRY_COMPARE_WITH_TIMEOUT(stored(desktop.prefs, QStringLiteral("pibbinCornerSelection")),
                              QJsonValue(QJsonArray{QJsonObject{{"string", "plant"}}}), 10000);
    DeskPibbinCornerItem* plant = c.pibbinCorner().item(DeskCornerItem::plant);
    QVERIFY(plant);
    QTRY_VERIFY_WITH_TIMEOUT(plant->panel() && plant->panel()->windowHandle(), 30000);
    const auto window = quint32(plant->panel()->windowHandle()->winId());
    QTRY_VERIFY_WITH_TIMEOUT(x11.isViewable(window), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(
        namedItem(root, QStringLiteral("corner.plant.mark"))->property("name").toString(),
        QStringLiteral("checkmark.circle.fill"), 10000);
    QTest::qWait(300);
    QVERIFY(picture(QStringLiteral("center-companion.png")));

    // The focus tab: 15 minutes, a start, then a thought typed and parked with Return.
    QVERIFY(press(QStringLiteral("tab.focus")));
    QTRY_COMPARE_WITH_TIMEOUT(center.state()->page(), DeskCenterPage::focus, 10000);
    root = center.view();
    QTRY_VERIFY_WITH_TIMEOUT(namedItem(root, QStringLiteral("focus.start")), 10000);
    QVERIFY(press(QStringLiteral("focus.minutes.15")));
    QTRY_COMPARE_WITH_TIMEOUT(center.state()->focusInputs()->focusMinutes(), 15, 10000);
    QVERIFY(press(QStringLiteral("focus.start")));
    PlannerHooks& planner = c.planner();
    QTRY_VERIFY_WITH_TIMEOUT(planner.session().focus() && planner.session().focus()->isRunning(), 10000);
    QCOMPARE(planner.session().duration, 15 * 60.0);
    QTRY_VERIFY_WITH_TIMEOUT(namedItem(root, QStringLiteral("focus.thought")), 10000);
    QVERIFY(press(QStringLiteral("focus.thought")));
    QTRY_VERIFY_WITH_TIMEOUT(namedItem(root, QStringLiteral("focus.thought"))->hasActiveFocus(), 10000);
    QVERIFY(xdotool({"type", "--delay", "30", "buy milk"}));
    QTRY_COMPARE_WITH_TIMEOUT(center.state()->focusInputs()->thoughtDraft(), QStringLiteral("buy milk"),
                              10000);
    QVERIFY(xdotool({"key", "Return"}));
    QTRY_COMPARE_WITH_TIMEOUT(center.state()->focusInputs()->thoughtDraft(), QString(), 10000);
    const QString file = *DeskPlan::defaultFile();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QJsonValue& item : planItems(file)) {
                if (item["title"] == "buy milk" && item["parkedDuringFocus"] == true)
                    return true;
            }
            return false;
        }(),
        10000);
    QTest::qWait(300);
    QVERIFY(picture(QStringLiteral("center-focus.png")));
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mewlin"));
    TestGuiCenterPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_centerpages.moc"
