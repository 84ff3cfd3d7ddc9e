// SPDX-License-Identifier: GPL-3.0-or-later
// The quick-outfit controls in the control center under X with a window manager: real clicks on the
// outfit page dress the main cat; the preference file, the cat's page and the studio page get the new
// look at once, and the reset puts the default look back on disk (a picture of the panel is kept).
#include "app/commands/CenterBindings.h"
#include "app/hub/MewlinController.h"
#include "center/DeskControlWindow.h"
#include "center/views/DeskCenterState.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "platform/Preferences.h"
#include "platform/WebView.h"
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
#include <QQuickWindow>
#include <QtTest>

namespace {

// The page's value of `script` as JSON; null when it does not answer.

// The main cat's look as the preference file holds it in the cat records: {eyes, fur, build, …}.
QJsonObject storedLook(Preferences& prefs)
{
    if (!prefs.flush())
        return {};
    QFile file(prefs.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject tagged =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("deskCatProfiles")).toObject();
    const QJsonValue data = tagged.value(QStringLiteral("data"));
    const QByteArray bytes = data.isString() ? QByteArray::fromBase64(data.toString().toLatin1())
                                             : tagged.value(QStringLiteral("string")).toString().toUtf8();
    for (const QJsonValue cat : QJsonDocument::fromJson(bytes).array()) {
        if (QUuid::fromString(cat[QStringLiteral("id")].toString()) == DeskCatProfile::primaryID)
            return cat[QStringLiteral("look")].toObject();
    }
    return {};
}

// The looks of the "open" messages the studio page received.
QJsonArray openedLooks(WebView* web)
{
    QJsonArray looks;
    for (const QJsonValue message : pageJson(web, QStringLiteral("window.orvoReceived")).toArray()) {
        if (message[QStringLiteral("type")] == QJsonValue(QStringLiteral("open")))
            looks.append(message[QStringLiteral("value")][QStringLiteral("look")]);
    }
    return looks;
}

// The looks the cat page was told, newest last.
QJsonArray catLooks(WebView* web)
{
    QJsonArray looks;
    for (const QJsonValue call : pageJson(web, QStringLiteral("window.orvoReceived")).toArray()) {
        if (call[QStringLiteral("name")] == QJsonValue(QStringLiteral("appearance")))
            looks.append(call[QStringLiteral("value")]);
    }
    return looks;
}

bool wears(const QJsonArray& looks, const QString& key, const QString& value)
{
    return !looks.isEmpty() && looks.last()[key] == QJsonValue(value);
}

} // namespace

class TestGuiQuickOutfit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void clicksDressTheCat();

private:
    X11Probe x11;
};

void TestGuiQuickOutfit::initTestCase()
{
    QVERIFY(x11.isConnected());
    QVERIFY(x11.ensureWindowManager());
}

void TestGuiQuickOutfit::clicksDressTheCat()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    DeskControlWindow& center = c.centerBindings().controlWindow();
    QVERIFY(QTest::qWaitForWindowExposed(c.primaryCat().panel()));

    QQuickItem* root = openControlWindow(desktop, DeskCatProfile::primaryID, DeskCenterPage::companion);
    QVERIFY(root);
    WebView* studio = center.web();
    WebView* cat = c.primaryCat().page().view();
    // The whole window's items, popups included.
    QQuickItem* top = root->window()->contentItem();

    QVERIFY(click(centre(namedItem(root, QStringLiteral("tab.outfit")))));
    QTRY_COMPARE_WITH_TIMEOUT(center.state()->page(), DeskCenterPage::outfit, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(namedItem(root, QStringLiteral("appearanceControls")), 10000);
    QQuickItem* panel = namedItem(root, QStringLiteral("appearanceControls"));
    const auto clickNamed = [&](const QString& name, QQuickItem* under) {
        QQuickItem* item = nullptr;
        if (!QTest::qWaitFor([&] { return (item = namedItem(under, name)) && item->isVisible(); }, 10000))
            return false;
        return click(centre(item));
    };

    QVERIFY(clickNamed(QStringLiteral("eyes.ice"), panel));
    QVERIFY(clickNamed(QStringLiteral("segment_1"), namedItem(panel, QStringLiteral("outfitCategory"))));
    QVERIFY(clickNamed(QStringLiteral("fur.calico"), panel));
    QVERIFY(clickNamed(QStringLiteral("segment_2"), namedItem(panel, QStringLiteral("build"))));

    // On disk, on the cat's page and in the studio.
    QTRY_VERIFY_WITH_TIMEOUT(storedLook(desktop.prefs)[QStringLiteral("build")] == QJsonValue("round"),
                             10000);
    const QJsonObject look = storedLook(desktop.prefs);
    QCOMPARE(look[QStringLiteral("eyes")], QJsonValue("ice"));
    QCOMPARE(look[QStringLiteral("fur")], QJsonValue("calico"));
    QTRY_VERIFY_WITH_TIMEOUT(wears(catLooks(cat), "build", "round") &&
                                 wears(catLooks(cat), "fur", "calico") && wears(catLooks(cat), "eyes", "ice"),
                             10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        wears(openedLooks(studio), "build", "round") && wears(openedLooks(studio), "fur", "calico"), 10000);

    QTest::qWait(300);
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(QProcess::execute(QStringLiteral("import"),
                               {"-window", "root", folder + QStringLiteral("/quick-outfit.png")}),
             0);

    // The reset, confirmed: the default look on disk.
    QVERIFY(clickNamed(QStringLiteral("resetLook"), panel));
    QVERIFY(clickNamed(QStringLiteral("resetConfirm"), top));
    QTRY_COMPARE_WITH_TIMEOUT(storedLook(desktop.prefs), DeskAppearance().toJson(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(wears(catLooks(cat), "fur", "black"), 10000);
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mewlin"));
    TestGuiQuickOutfit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_quickoutfit.moc"
