// SPDX-License-Identifier: GPL-3.0-or-later
// The control center's view under X with a window manager: each tab clicked in turn shows its page (a
// picture of each is kept) while the one studio page is told the scene and its visibility and never
// loads again; the header's sound toggle reaches the preference file; a click on the companion page's
// stage pets the cat.
#include "app/commands/CenterBindings.h"
#include "app/hub/MewlinController.h"
#include "center/DeskControlWindow.h"
#include "center/views/DeskCenterState.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "platform/Preferences.h"
#include "platform/WebView.h"
#include "platform/qt/Panel.h"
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
#include <QtTest>

namespace {

// The page's value of `script` as JSON; null when it does not answer.

// The messages the studio page received after the first `from`.
QJsonArray receivedSince(WebView* web, qsizetype from)
{
    const QJsonArray all = pageJson(web, QStringLiteral("window.orvoReceived")).toArray();
    QJsonArray since;
    for (qsizetype i = from; i < all.size(); ++i)
        since.append(all[i]);
    return since;
}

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

} // namespace

class TestGuiCenterView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tabsSwitchPagesOverOneStudio();

private:
    X11Probe x11;
};

void TestGuiCenterView::initTestCase()
{
    QVERIFY(x11.isConnected());
    QVERIFY(x11.ensureWindowManager());
}

void TestGuiCenterView::tabsSwitchPagesOverOneStudio()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    DeskControlWindow& center = c.centerBindings().controlWindow();
    QVERIFY(QTest::qWaitForWindowExposed(c.primaryCat().panel()));

    QQuickItem* root = openControlWindow(desktop, DeskCatProfile::primaryID, DeskCenterPage::companion);
    QVERIFY(root);
    QCOMPARE(center.state()->page(), DeskCenterPage::companion);
    WebView* web = center.web();
    // A mark in the studio page: a reload would lose it.
    QCOMPARE(pageJson(web, "window.centerMark = 'kept'"), QJsonValue("kept"));

    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    const auto picture = [&folder](const QString& page) {
        return QProcess::execute(QStringLiteral("import"),
                                 {"-window", "root", folder + QStringLiteral("/center-%1.png").arg(page)}) ==
               0;
    };
    QVERIFY(picture(QStringLiteral("companion")));

    struct Step {
        QString tab;
        DeskCenterPage page;
        QString scene;
        bool visible;
    };
    const QList<Step> steps{{"tasks", DeskCenterPage::tasks, "home", false},
                            {"focus", DeskCenterPage::focus, "home", false},
                            {"outfit", DeskCenterPage::outfit, "outfit", true},
                            {"settings", DeskCenterPage::settings, "home", false},
                            {"companion", DeskCenterPage::companion, "companion", true}};
    for (const Step& step : steps) {
        const qsizetype before = pageJson(web, "window.orvoReceived.length").toInteger();
        QQuickItem* tab = namedItem(root, QStringLiteral("tab.") + step.tab);
        QVERIFY2(tab, qPrintable(step.tab));
        QVERIFY(click(centre(tab)));
        QTRY_COMPARE_WITH_TIMEOUT(center.state()->page(), step.page, 10000);
        const QJsonObject scene{{"type", "scene"}, {"page", step.scene}, {"editing", false}};
        const QJsonObject visibility{{"type", "visibility"}, {"value", step.visible}};
        QTRY_VERIFY2_WITH_TIMEOUT(receivedSince(web, before).contains(scene) &&
                                      receivedSince(web, before).contains(visibility),
                                  qPrintable(QJsonDocument(receivedSince(web, before)).toJson()), 10000);
        QCOMPARE(web->widget()->isVisible(), step.visible);
        QTest::qWait(300);
        QVERIFY(picture(step.tab));
    }
    // One page load in all.
    QCOMPARE(pageJson(web, "window.centerMark"), QJsonValue("kept"));

    // The sound toggle: the preference file holds the new value.
    QVERIFY(!stored(desktop.prefs, QStringLiteral("muted")).toBool());
    QVERIFY(click(centre(namedItem(root, QStringLiteral("header.sound")))));
    QTRY_COMPARE_WITH_TIMEOUT(stored(desktop.prefs, QStringLiteral("muted")), QJsonValue(true), 10000);

    // A click on the stage between the page's columns reaches the studio cat, which pets the cat.
    QQuickItem* stage = namedItem(root, QStringLiteral("catStage"));
    QVERIFY(stage);
    QTRY_VERIFY_WITH_TIMEOUT(pageJson(web, "window.studioTest.state.visible") == QJsonValue(true), 10000);
    QVERIFY(click(stage->mapToGlobal(QPointF(stage->width() / 2, stage->height() / 2 + 40)).toPoint()));
    QTRY_VERIFY_WITH_TIMEOUT(pageJson(c.primaryCat().page().view(), "window.orvoReceived")
                                 .toArray()
                                 .contains(QJsonObject{{"name", "action"}, {"value", "pet"}}),
                             10000);
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mewlin"));
    TestGuiCenterView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_centerview.moc"
