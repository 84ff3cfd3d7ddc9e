// The desk keyboard on the real stand-in page with openbox on Xvfb: a keyboard picked from the status menu,
// keys typed with XTEST reaching the page and asking for clicks, a keyboard grab pausing them, and the
// keyboard put away.
#include "app/bindings/StatusMenu.h"
#include "pet/page/PetWebView.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/X11GlobalInput.h"
#include "platform/qt/X11SecureInput.h"
#include "support/ControllerRig.h"
#include "support/GuiDesktop.h"
#include "support/X11Probe.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest>

#include <X11/Xlib.h>

class TestGuiKeyboardPlay : public QObject {
    Q_OBJECT
private slots:
    void keysReachThePageUntilTheKeyboardIsGrabbed();
};

namespace {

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
    QTemporaryDir dir;
    SystemClock clock;
    SystemRandom random{5};
    Preferences prefs{dir.path() + QStringLiteral("/preferences.json")};
    prefs.set(QStringLiteral("followKeyboard"), true);
    QtScreens screens;
    X11GlobalInput input;
    X11SecureInput secure{QSet<QString>{QStringLiteral("pinentry")}};
    FakeSoundPlayback sounds;
    DesktopServices services;
    services.clock = &clock;
    services.random = &random;
    services.defaults = &prefs;
    services.screens = &screens;
    services.makeWebView = [](QObject* parent) { return makePetWebView(parent); };
    services.globalInput = &input;
    services.secureInput = &secure;
    services.sounds = &sounds;
    MewlinController c(services);
    QSignalSpy ready(&c, &MewlinController::rendererReady);
    c.startDesktop();
    QVERIFY(ready.wait(30000));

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

QTEST_MAIN(TestGuiKeyboardPlay)
#include "tst_gui_keyboardplay.moc"
