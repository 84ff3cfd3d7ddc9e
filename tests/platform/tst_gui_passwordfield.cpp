// SPDX-License-Identifier: GPL-3.0-or-later
// Secure input from the accessibility bus: a password field of another application, on a private session
// bus with its own accessibility bus, has the focus. Runs itself again under dbus-run-session; run with
// `--window` it is that other application.
#include "platform/qt/X11SecureInput.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLineEdit>
#include <QProcess>
#include <QVBoxLayout>
#include <QtTest>

#include <unistd.h>

class TestGuiPasswordField : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void passwordFieldFocused();

private:
    static QString xdotool(const QStringList& arguments);

    QProcess accessibilityBus;
    QProcess window;
};

namespace {

const char* const kPrivateBus = "MEWLIN_TEST_PRIVATE_BUS";

bool accessibilityBusRuns()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    call.setAutoStartService(false);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().value(0).toString().isEmpty();
}

// The other application: a plain field with the focus, then a password field.
int runWindow(int argc, char** argv)
{
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    QWidget form;
    form.setWindowTitle(QStringLiteral("mewlin password form"));
    auto* layout = new QVBoxLayout(&form);
    auto* plain = new QLineEdit(&form);
    auto* secret = new QLineEdit(&form);
    secret->setEchoMode(QLineEdit::Password);
    layout->addWidget(plain);
    layout->addWidget(secret);
    form.setGeometry(300, 300, 300, 120);
    form.show();
    plain->setFocus();
    return app.exec();
}

} // namespace

QString TestGuiPasswordField::xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void TestGuiPasswordField::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    const QString launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
    QVERIFY2(QFileInfo::exists(launcher), "needs at-spi2-core");
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
    accessibilityBus.start(launcher, {"--launch-immediately"});
    QVERIFY(accessibilityBus.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(accessibilityBusRuns(), 10000);
}

void TestGuiPasswordField::cleanupTestCase()
{
    window.kill();
    window.waitForFinished();
    accessibilityBus.terminate();
    accessibilityBus.waitForFinished();
}

void TestGuiPasswordField::passwordFieldFocused()
{
    X11SecureInput secure{QSet<QString>{}};
    // Its listener registers before the application starts.
    QTest::qWait(500);
    window.start(QCoreApplication::applicationFilePath(), {"--window"});
    QVERIFY(window.waitForStarted());
    // A search can end early on an X error while other windows come and go: ask again until it is found.
    QString id;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(id = xdotool({"search", "--onlyvisible", "--name", "mewlin password form"}).section(u'\n', 0, 0))
             .isEmpty(),
        30000);
    xdotool({"windowactivate", "--sync", id});
    QTest::qWait(300);
    QVERIFY(!secure.secureInputEnabled());

    xdotool({"key", "Tab"});
    QTRY_VERIFY_WITH_TIMEOUT(secure.secureInputEnabled(), 10000);
    xdotool({"key", "shift+Tab"});
    QTRY_VERIFY(!secure.secureInputEnabled());

    // The application leaving with the field focused ends it too.
    xdotool({"key", "Tab"});
    QTRY_VERIFY_WITH_TIMEOUT(secure.secureInputEnabled(), 10000);
    window.kill();
    window.waitForFinished();
    QTRY_VERIFY(!secure.secureInputEnabled());
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--window") == 0)
        return runWindow(argc, argv);
    // A private session bus, so the desktop's own is left alone.
    if (qEnvironmentVariableIsEmpty(kPrivateBus) &&
        !QStandardPaths::findExecutable("dbus-run-session").isEmpty()) {
        qputenv(kPrivateBus, "1");
        std::vector<char*> arguments{const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
        for (int i = 0; i < argc; ++i)
            arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        execvp("dbus-run-session", arguments.data());
        return 127;
    }
    QApplication app(argc, argv);
    TestGuiPasswordField test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_passwordfield.moc"
