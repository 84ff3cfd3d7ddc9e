// SPDX-License-Identifier: GPL-3.0-or-later
// The desk keyboard on the real stand-in page with openbox on Xvfb: a keyboard picked from the status menu,
// keys typed with XTEST reaching the page and asking for clicks, a keyboard grab pausing them, and the
// keyboard put away; its caps in each skin's colours and the typed key's cap pressed, as X shows them.
#include "app/commands/StatusMenu.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/X11GlobalInput.h"
#include "platform/qt/X11SecureInput.h"
#include "support/ControllerRig.h"
#include "support/GuiDesktop.h"
#include "support/PageJson.h"
#include "support/X11Probe.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <X11/Xlib.h>

class TestGuiKeyboardPlay : public QObject {
    Q_OBJECT
private slots:
    void keysReachThePageUntilTheKeyboardIsGrabbed();
    void theTypedKeyIsPressedInTheSkin();
};

namespace {

// What X shows at a screen point.
QColor shown(const QPoint& at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

QColor colour(const DeskRgb& c)
{
    return QColor(qRound(c.red * 255), qRound(c.green * 255), qRound(c.blue * 255));
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

// Runs a shell command while the application keeps handling events.
bool shell(const QString& command)
{
    QProcess process;
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000) &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The controller on the real page with X's keys and keyboard grabs, following the keyboard.
struct KeyDesk {
    QTemporaryDir dir;
    SystemClock clock;
    SystemRandom random{5};
    Preferences prefs{dir.path() + QStringLiteral("/preferences.json")};
    QtScreens screens;
    X11GlobalInput input;
    X11SecureInput secure{QSet<QString>{QStringLiteral("pinentry")}};
    FakeSoundPlayback sounds;
    std::unique_ptr<MewlinController> c;

    bool start()
    {
        prefs.set(QStringLiteral("followKeyboard"), true);
        DesktopServices services;
        services.clock = &clock;
        services.random = &random;
        services.defaults = &prefs;
        services.screens = &screens;
        services.makeWebView = [](QObject* parent) { return makePetWebView(parent); };
        services.globalInput = &input;
        services.secureInput = &secure;
        services.sounds = &sounds;
        c = std::make_unique<MewlinController>(services);
        QSignalSpy ready(c.get(), &MewlinController::rendererReady);
        c->startDesktop();
        return ready.wait(30000);
    }
};

int clicks(const FakeSoundPlayback& sounds)
{
    int plays = 0;
    for (const FakeSoundPlayer* p : sounds.players)
        if (p->path.endsWith(QStringLiteral("/orvo-key.wav")))
            plays += p->plays;
    return plays;
}

} // namespace

void TestGuiKeyboardPlay::keysReachThePageUntilTheKeyboardIsGrabbed()
{
    KeyDesk desk;
    QVERIFY(desk.start());
    MewlinController& c = *desk.c;
    const FakeSoundPlayback& sounds = desk.sounds;
    const Preferences& prefs = desk.prefs;

    X11Probe x11;
    const quint32 panel = quint32(c.primaryCat().panel()->winId());
    c.menus().statusMenu()->item(QStringLiteral("12/amber"))->trigger();
    QCOMPARE(c.keyboard().keyboardFollowState(), DeskKeyFollowState::waitingForKey);
    QTRY_COMPARE(x11.rootGeometry(panel).size(), QSize(444, 301));

    WebView* web = c.primaryCat().page().view();
    QVERIFY(xdotool({"type", "--delay", "50", "abc"}));
    QTRY_COMPARE(receivedCalls(web).count(QStringLiteral("key")), 3);
    QTRY_COMPARE(clicks(sounds), 3);
    QCOMPARE(c.keyboard().keyboardFollowState(), DeskKeyFollowState::following);

    // Another client grabs the keyboard, as a locker or a password prompt does.
    Display* locker = XOpenDisplay(nullptr);
    QVERIFY(locker);
    QCOMPARE(
        XGrabKeyboard(locker, DefaultRootWindow(locker), False, GrabModeAsync, GrabModeAsync, CurrentTime),
        GrabSuccess);
    XSync(locker, False);
    QTRY_VERIFY(receivedCalls(web).contains(QStringLiteral("keyboardPrivacy")));
    QCOMPARE(c.keyboard().keyboardFollowState(), DeskKeyFollowState::pausedForSecureInput);
    QVERIFY(xdotool({"type", "--delay", "50", "de"}));
    QTest::qWait(500);
    QCOMPARE(receivedCalls(web).count(QStringLiteral("key")), 3);
    XUngrabKeyboard(locker, CurrentTime);
    XCloseDisplay(locker);
    QTRY_VERIFY(!c.keyboard().keyboardPrivacy());
    QCOMPARE(receivedCalls(web).count(QStringLiteral("keyboardPrivacy")), 2);

    c.keyboard().clearKeyboard();
    QTRY_COMPARE(x11.rootGeometry(panel).size(), QSize(356, 272));
    QVERIFY(!prefs.contains(QStringLiteral("deskKeyboardSkin")));
    emit c.quitting();
}

// The keyboard's caps in each skin's colours, and the cap of the key typed drawn pressed, as X shows them.
void TestGuiKeyboardPlay::theTypedKeyIsPressedInTheSkin()
{
    KeyDesk desk;
    QVERIFY(desk.start());
    MewlinController& c = *desk.c;
    WebView* web = c.primaryCat().page().view();
    Panel* panel = c.primaryCat().panel();
    X11Probe x11;
    // A cap's centre on the screen, by its key name.
    const auto capAt = [&](const QString& key) {
        const QJsonArray r =
            pageJson(web, QStringLiteral("(function (r) { return [r.left + r.width / 2, r.top + "
                                         "r.height / 2]; })(document.querySelector("
                                         "'#keys [data-key=%1]').getBoundingClientRect())")
                              .arg(key))
                .toArray();
        return x11.rootGeometry(quint32(panel->winId())).topLeft() +
               QPoint(int(r[0].toDouble()), int(r[1].toDouble()));
    };
    for (DeskKeyboardSkin skin : allCases<DeskKeyboardSkin>()) {
        c.keyboard().pickKeyboard(skin);
        const DeskKeyboardSwatch colours = swatch(skin);
        QTRY_VERIFY_WITH_TIMEOUT(c.mainCat().keyboardArea().has_value(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(pageJson(web, "document.getElementById('keys').dataset.skin").toString(),
                                  rawValue(skin), 10000);
        const QPoint f = capAt(QStringLiteral("KeyF"));
        QTRY_VERIFY2_WITH_TIMEOUT(near(shown(f), colour(colours.caps)), qPrintable(shown(f).name()), 10000);
        QVERIFY2(near(shown(capAt(QStringLiteral("Enter"))), colour(colours.accent)),
                 qPrintable(shown(capAt(QStringLiteral("Enter"))).name()));

        // A real key: its cap is pressed, the others are not.
        const QPoint j = capAt(QStringLiteral("KeyJ"));
        QVERIFY(xdotool({"type", "j"}));
        QTRY_COMPARE_WITH_TIMEOUT(pageJson(web, "document.getElementById('keys').dataset.pressed").toString(),
                                  QStringLiteral("KeyJ"), 5000);
        QVERIFY2(near(shown(j), colour(colours.deep)), qPrintable(shown(j).name()));
        QVERIFY2(near(shown(f), colour(colours.caps)), qPrintable(shown(f).name()));
    }
    // A picture of the pressed key for a person to look at.
    QVERIFY(shell(QStringLiteral("xdotool type k && import -window root /tmp/h85d-keyboard.png")));
    emit c.quitting();
}

QTEST_MAIN(TestGuiKeyboardPlay)
#include "tst_gui_keyboardplay.moc"
