// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LoginItem.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Registers and unregisters a LoginItem whose configuration folder lies in a temporary directory,
// then checks the status it reports against the desktop entry on disk. One test goes further and
// lets gio launch the written entry, to prove that the quoting of the program path survives a real
// reader. Tests share nothing but dir_, which init replaces before each test and each data row.
class TestLoginItem : public QObject {
    Q_OBJECT
private slots:
    void init();
    void registrationFollowsTheEntry_data();
    void registrationFollowsTheEntry();
    void execRunsTheExactPath_data();
    void execRunsTheExactPath();
    void failedWriteIsReported();

private:
    // Just a path: nothing creates the folder here. Rows that register without an existing entry
    // therefore also check that LoginItem makes the missing folders itself.
    QString config() const { return dir_->path() + QStringLiteral("/config"); }
    std::unique_ptr<QTemporaryDir> dir_;
};

// Assigning the new directory destroys the old QTemporaryDir, which deletes its folder, so no
// entry is carried from one row to the next.
void TestLoginItem::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
}

void TestLoginItem::registrationFollowsTheEntry_data()
{
    // An entry found at the start (none when empty), the step, the status after it.
    QTest::addColumn<QByteArray>("existing");
    // Comma-separated steps, run from left to right; an empty text runs none and checks the status
    // of the entry as found.
    QTest::addColumn<QString>("step");
    QTest::addColumn<LoginItem::Status>("after");
    const QByteArray hidden = "[Desktop Entry]\nType=Application\nExec=/usr/bin/mewlin\nHidden=true\n";
    const QByteArray shown = "[Desktop Entry]\nType=Application\nExec=/usr/bin/mewlin\nHidden=false\n";
    QTest::newRow("none") << QByteArray() << "" << LoginItem::Status::notRegistered;
    QTest::newRow("on") << QByteArray() << "register" << LoginItem::Status::enabled;
    QTest::newRow("on then off") << QByteArray() << "register,unregister" << LoginItem::Status::notRegistered;
    QTest::newRow("off without entry") << QByteArray() << "unregister" << LoginItem::Status::notRegistered;
    QTest::newRow("hidden counts as off") << hidden << "" << LoginItem::Status::notRegistered;
    QTest::newRow("hidden, then on") << hidden << "register" << LoginItem::Status::enabled;
    QTest::newRow("hidden=false") << shown << "" << LoginItem::Status::enabled;
    // Hidden=true stands under the action's group here, so it says nothing about the entry itself.
    // A search for that line without regard to groups would wrongly give notRegistered.
    QTest::newRow("hidden in another group")
        << QByteArray("[Desktop Entry]\nExec=x\n[Desktop Action a]\nHidden=true\n") << ""
        << LoginItem::Status::enabled;
}

void TestLoginItem::registrationFollowsTheEntry()
{
    QFETCH(QByteArray, existing);
    QFETCH(QString, step);
    QFETCH(LoginItem::Status, after);
    LoginItem item(QStringLiteral("org.example.Cat"), QStringLiteral("/usr/bin/mewlin"), config());
    QCOMPARE(item.entryPath(), config() + QStringLiteral("/autostart/org.example.Cat.desktop"));
    // The item is built before the entry is written, so the status expected below has to come from
    // the file as it is when asked, not from a reading at construction. The QFile closes at the
    // end of this block, which puts its bytes on disk before the steps run.
    if (!existing.isEmpty()) {
        QVERIFY(QDir().mkpath(config() + QStringLiteral("/autostart")));
        QFile file(item.entryPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(existing);
    }
    for (const QString& s : step.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString error;
        // Unregistering must succeed even when there is no entry to remove, as in the row "off
        // without entry".
        QVERIFY2(s == QStringLiteral("register") ? item.registerItem(&error) : item.unregisterItem(&error),
                 qPrintable(error));
    }
    QCOMPARE(item.status(), after);
    // Nothing but the entry is left in the folder (no temporary file).
    const QStringList left =
        QDir(config() + QStringLiteral("/autostart")).entryList(QDir::Files | QDir::Hidden);
    // An empty list covers the rows without an entry, where the folder may not exist at all.
    // Hidden files are listed too, since a temporary file's name may begin with a dot.
    QVERIFY(left.isEmpty() || left == QStringList{QStringLiteral("org.example.Cat.desktop")});
}

void TestLoginItem::execRunsTheExactPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "bin";
    QTest::newRow("spaces and a quote") << "My \"Cat\" Apps/v 1";
    // No percent sign: GLib looks the program up before it expands field codes, so "%%" never runs there.
    QTest::newRow("shell characters") << "a$b`c\\d'e & f;g(h)*?#~";
}

// The entry is run by GLib's launcher, which reads the Exec line by the Desktop Entry rules: the program
// that starts must be the one at the path, and it must get no argument.
void TestLoginItem::execRunsTheExactPath()
{
    QFETCH(QString, folder);
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        QSKIP("gio (libglib2.0-bin) is not installed");
    const QString programFolder = dir_->path() + QLatin1Char('/') + folder;
    QVERIFY(QDir().mkpath(programFolder));
    // The space in the program's own name means that even the "plain" row needs quoting.
    const QString program = programFolder + QStringLiteral("/mew lin");
    const QString out = dir_->path() + QStringLiteral("/ran");
    {
        // The script has to be closed before the launch: its bytes may still be buffered, and
        // Linux refuses to execute a file that is open for writing.
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script reports the path it was started by and its argument count, joined by a bar.
        // The output path comes through the environment, because an argument would spoil the
        // count.
        script.write("#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\" > \"$MEWLIN_LAUNCH_OUT\"\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    LoginItem item(QStringLiteral("org.example.Cat"), program, config());
    QString error;
    QVERIFY2(item.registerItem(&error), qPrintable(error));

    QProcess launch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MEWLIN_LAUNCH_OUT"), out);
    launch.setProcessEnvironment(env);
    launch.start(gio, {QStringLiteral("launch"), item.entryPath()});
    QVERIFY(launch.waitForFinished(30000));
    QCOMPARE(launch.exitCode(), 0);
    // gio may exit before the program it started has finished. The shell also creates the output
    // file before printf fills it, so existing is not enough and the size is checked too.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out) && QFileInfo(out).size() > 0, 30000);
    QFile ran(out);
    QVERIFY(ran.open(QIODevice::ReadOnly));
    // A path split at a space would start another program or leave a count above 0.
    QCOMPARE(QString::fromUtf8(ran.readAll()), program + QStringLiteral("|0"));
}

void TestLoginItem::failedWriteIsReported()
{
    // The autostart folder cannot be made: a file stands in its place.
    QVERIFY(QDir().mkpath(config()));
    QFile blocker(config() + QStringLiteral("/autostart"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LoginItem item(QStringLiteral("org.example.Cat"), QStringLiteral("/usr/bin/mewlin"), config());
    QString error;
    QVERIFY(!item.registerItem(&error));
    QVERIFY(!error.isEmpty());
    // The blocking file must not be taken for an entry either.
    QCOMPARE(item.status(), LoginItem::Status::notRegistered);
}

QTEST_GUILESS_MAIN(TestLoginItem)
#include "tst_loginitem.moc"
