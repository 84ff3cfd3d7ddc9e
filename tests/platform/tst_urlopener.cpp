// SPDX-License-Identifier: GPL-3.0-or-later
// Which application takes a link's scheme, from real XDG folders in a temporary home.
#include "platform/qt/XdgUrlOpener.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Checks which desktop file XdgUrlOpener picks for a link scheme by laying out small XDG trees in
// a temporary home. The setup points the XDG variables there once. Each data row then lists files
// to write and the desktop file expected, and the test clears the folders, writes the row's files
// and asks for the handler. Rows without an expected file also check that opening a link reports
// failure.
class TestUrlOpener : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void handler_data();
    void handler();

private:
    QTemporaryDir home;
};

namespace {

void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // QVERIFY returns from this helper only: the test is marked as failed, but the caller's loop
    // goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Has no MimeType line, so by itself it claims no scheme. It ends in a newline so that rows can
// append further keys.
const QByteArray app = "[Desktop Entry]\nType=Application\nName=Buddy\nExec=buddy %u\n";

} // namespace

void TestUrlOpener::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_CONFIG_DIRS", (home.path() + "/etc").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_DATA_DIRS", (home.path() + "/share").toUtf8());
    // A desktop name would bring desktop-specific mimeapps lists into the lookup and make results
    // depend on the session.
    qunsetenv("XDG_CURRENT_DESKTOP");
}

void TestUrlOpener::handler_data()
{
    // Files below the temporary home (path, contents) and the desktop file expected, if any.
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QList<QByteArray>>("contents");
    QTest::addColumn<QString>("expected");
    // The scheme comes second in the list, so the whole MimeType value has to be searched.
    const QByteArray declares = app + "MimeType=text/plain;x-scheme-handler/workbuddy;\n";
    QTest::newRow("nothing installed") << QStringList{} << QList<QByteArray>{} << "";
    QTest::newRow("declared by an application")
        << QStringList{"share/applications/buddy.desktop"} << QList<QByteArray>{declares}
        << "share/applications/buddy.desktop";
    QTest::newRow("declared in a subfolder")
        << QStringList{"data/applications/vendor/buddy.desktop"} << QList<QByteArray>{declares}
        << "data/applications/vendor/buddy.desktop";
    // Differs from the wanted scheme by one trailing letter, so matching by prefix would wrongly
    // accept it.
    QTest::newRow("another scheme") << QStringList{"share/applications/buddy.desktop"}
                                    << QList<QByteArray>{app + "MimeType=x-scheme-handler/workbuddyx;\n"}
                                    << "";
    QTest::newRow("hidden application") << QStringList{"share/applications/buddy.desktop"}
                                        << QList<QByteArray>{declares + "Hidden=true\n"} << "";
    QTest::newRow("default names a missing application")
        << QStringList{"config/mimeapps.list"}
        << QList<QByteArray>{"[Default Applications]\nx-scheme-handler/workbuddy=gone.desktop\n"} << "";
    // The application declares no scheme itself; only the default entry ties it to the link.
    QTest::newRow("default names an application")
        << QStringList{"config/mimeapps.list", "data/applications/plain.desktop"}
        << QList<QByteArray>{"[Default Applications]\nx-scheme-handler/workbuddy=plain.desktop\n", app}
        << "data/applications/plain.desktop";
    QTest::newRow("added association")
        << QStringList{"etc/mimeapps.list", "share/applications/plain.desktop"}
        << QList<QByteArray>{"[Added Associations]\nx-scheme-handler/workbuddy=plain.desktop;\n", app}
        << "share/applications/plain.desktop";
    // The application does declare the scheme, so the result is empty only if the removal
    // outweighs the declaration.
    QTest::newRow("association removed")
        << QStringList{"config/mimeapps.list", "share/applications/buddy.desktop"}
        << QList<QByteArray>{"[Removed Associations]\nx-scheme-handler/workbuddy=buddy.desktop;\n", declares}
        << "";
}

void TestUrlOpener::handler()
{
    QFETCH(QStringList, paths);
    QFETCH(QList<QByteArray>, contents);
    QFETCH(QString, expected);

    // The rows share one home, so files left by the previous row would otherwise count in this
    // one.
    for (const char* folder : {"config", "etc", "data", "share"})
        QDir(home.filePath(folder)).removeRecursively();
    // Paths and contents are paired by index, so both lists of a row need the same length.
    for (qsizetype i = 0; i < paths.size(); ++i)
        write(home.filePath(paths[i]), contents[i]);

    const auto found = XdgUrlOpener::handler("workbuddy");
    // An empty expectation stays empty, because joining it to the home would give a non-empty
    // path. No handler found also becomes an empty string, so both sides match.
    QCOMPARE(found.value_or(QString()), expected.isEmpty() ? QString() : home.filePath(expected));
    // Without an application the link is not opened, and that is reported.
    if (expected.isEmpty())
        QVERIFY(!XdgUrlOpener().open(QUrl("workbuddy://chat/0123456789abcdef0123456789abcdef")));
}

QTEST_GUILESS_MAIN(TestUrlOpener)
#include "tst_urlopener.moc"
