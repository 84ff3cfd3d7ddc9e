// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package scripts/package makes: what it holds, and, as root on a machine without Mewlin
// installed, that it installs, runs and goes again.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// Standard output and error stay apart here, because initTestCase() reads the package's path from
// the output alone. As long as the program has not ended normally, status is -1.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Waits up to five minutes. Unless the caller passes an environment, the program gets the one of
// the test.
Run run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Run result;
    if (process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// dpkg reports "install ok installed" for an installed package. The leading space in the search
// keeps "not-installed" and "half-installed" from matching, and an unknown package prints no
// status at all.
bool installedPackage()
{
    return run(QStringLiteral("dpkg-query"), {"-W", "-f=${Status}", "mewlin"}).out.contains(" installed");
}

} // namespace

// initTestCase() makes the package and lists its contents once; the tests after it read files_,
// and the last one installs package_.
class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void files_data();
    void files();
    void oneCopyOfEachLibrary();
    void installsRunsAndGoes();

private:
    QTemporaryDir out_;
    QString package_;
    // Paths as they will be on the machine, starting with '/', without the folders.
    QStringList files_;
};

void TestPackage::initTestCase()
{
    QVERIFY(out_.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MEWLIN_BUILD_DIR"), qEnvironmentVariable("MEWLIN_BUILD"));
    env.insert(QStringLiteral("MEWLIN_PACKAGE_DIR"), out_.path());
    // The test command built everything already.
    env.insert(QStringLiteral("MEWLIN_PACKAGE_NO_BUILD"), QStringLiteral("1"));
    const Run made = run(qEnvironmentVariable("MEWLIN_SOURCE") + QStringLiteral("/scripts/package"), {}, env);
    QVERIFY2(made.status == 0, made.err.constData());
    // The script's standard output must be the path and nothing else; any further line would make
    // the file check below fail.
    package_ = QString::fromUtf8(made.out).trimmed();
    QVERIFY2(package_.startsWith(out_.path()) && QFileInfo(package_).isFile(), made.out.constData());
    QVERIFY(QFileInfo(package_).fileName().startsWith(QStringLiteral("mewlin_" MEWLIN_VERSION "_")));

    const Run contents = run(QStringLiteral("dpkg-deb"), {"--contents", package_});
    QCOMPARE(contents.status, 0);
    for (const QByteArray& line : contents.out.split('\n')) {
        // A line ends in something like " ./usr/bin/mewlin"; skipping two characters, the space
        // and the dot, leaves "/usr/bin/mewlin". Folders end in '/' and are dropped. A symbolic
        // link keeps its " -> target" part.
        const qsizetype dot = line.indexOf(" ./");
        if (dot >= 0 && !line.endsWith('/'))
            files_ << QString::fromUtf8(line.mid(dot + 2));
    }
    // Everything under /usr, nothing of the tests.
    QVERIFY(!files_.isEmpty());
    // Collects the offending paths, so a failure can show them: "/etc/x" or "/usr/games/x" matches
    // the first alternative, and "tst_" matches anywhere in a path.
    QCOMPARE(files_.filter(QRegularExpression(QStringLiteral("^/(?!usr/(bin|lib|share)/)|^/usr/local|tst_"))),
             QStringList());
}

void TestPackage::files_data()
{
    QTest::addColumn<QString>("path");
    for (const char* path :
         {"/usr/bin/mewlin", "/usr/lib/mewlin/libmewlin_desktop.so", "/usr/lib/mewlin/libmewlin_views.so",
          "/usr/share/mewlin/Web/pet.html", "/usr/share/mewlin/orvo-meow.wav",
          "/usr/share/doc/mewlin/copyright", "/usr/share/applications/" MEWLIN_APP_ID ".desktop",
          "/usr/share/metainfo/" MEWLIN_APP_ID ".metainfo.xml",
          "/usr/share/icons/hicolor/scalable/apps/" MEWLIN_APP_ID ".svg",
          "/usr/share/icons/hicolor/32x32/apps/" MEWLIN_APP_ID ".png",
          "/usr/share/icons/hicolor/256x256/apps/" MEWLIN_APP_ID ".png"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestPackage::files()
{
    QFETCH(QString, path);
    // The whole entry has to match, so a symbolic link at this path, listed with its target, would
    // not count as the file.
    QVERIFY2(files_.contains(path), qPrintable(files_.join(u'\n')));
}

// No two libraries whose names differ only in '-' and '_' (libmewlin-desktop.so beside libmewlin_desktop.so).
void TestPackage::oneCopyOfEachLibrary()
{
    QMap<QString, QStringList> byName;
    for (const QString& file : std::as_const(files_)) {
        const QString name = QFileInfo(file).fileName();
        // The key is the folder plus the name with '-' turned into '_', so libmewlin-desktop.so
        // and libmewlin_desktop.so in one folder share a key and give a list of two. Equal names
        // in different folders do not clash. Versioned names such as ".so.1" are included.
        if (name.contains(QLatin1String(".so")))
            byName[QFileInfo(file).path() + u'/' + QString(name).replace(u'-', u'_')].append(name);
    }
    // Shows that libraries were found at all; an empty map would pass the loop below.
    QVERIFY(byName.contains(QStringLiteral("/usr/lib/mewlin/libmewlin_desktop.so")));
    for (const QStringList& names : std::as_const(byName))
        QVERIFY2(names.size() == 1, qPrintable(names.join(QStringLiteral(", "))));
}

void TestPackage::installsRunsAndGoes()
{
    if (::geteuid() != 0)
        QSKIP("installing a package needs root");
    // The purge below would take away a Mewlin the user has installed, so the test must stop
    // before touching anything. The second condition covers a binary that no package put there.
    if (installedPackage() || QFileInfo::exists(QStringLiteral("/usr/bin/mewlin")))
        QSKIP("Mewlin is installed on this machine already; it stays as it is");
    // The status is not checked yet: a failed QVERIFY returns at once and would leave the package
    // on the machine. All checks wait until after the purge.
    const Run install = run(QStringLiteral("dpkg"), {"--install", package_});
    // Without a display, as from a terminal.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const Run version = run(QStringLiteral("/usr/bin/mewlin"), {"--version"}, env);
    // Gone again whatever happened, also after a failed installation.
    const Run remove = run(QStringLiteral("dpkg"), {"--purge", "mewlin"});
    // The installation is checked first, since its failure would also fail the version check and
    // hide the cause.
    QVERIFY2(install.status == 0, install.err.constData());
    QCOMPARE(version.status, 0);
    // Compares standard output only, to the byte, with one newline at the end.
    QCOMPARE(version.out, QByteArray("mewlin " MEWLIN_VERSION "\n"));
    QVERIFY2(remove.status == 0, remove.err.constData());
    QVERIFY(!installedPackage());
    QVERIFY(!QFileInfo::exists(QStringLiteral("/usr/bin/mewlin")));
}

// Creates no GUI application, so the test itself runs without a display.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
