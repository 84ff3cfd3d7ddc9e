// SPDX-License-Identifier: GPL-3.0-or-later
// Web storage and Qt's caches once lived one folder deeper (~/.cache/mewlin/mewlin); they move up once,
// and nothing is lost on the way.
#include "platform/qt/ProcessSetup.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes files given as "relative/path=content" under `root`.
bool plant(const QString& root, const QStringList& files)
{
    // An entry is cut at its first '=' only, so content may hold further ones:
    // "mewlin/mewlin/.hidden=h" writes "h" to mewlin/mewlin/.hidden below the root.
    for (const QString& entry : files) {
        const QString path = root + u'/' + entry.section(u'=', 0, 0);
        QFile file(path);
        // The folder has to come first, since opening a QFile creates no missing parents. mkpath
        // also succeeds on a folder that exists, so several entries can share one.
        if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly))
            return false;
        file.write(entry.section(u'=', 1).toUtf8());
    }
    return true;
}

// Every file and empty folder under `root` as "relative/path=content" ("relative/path/" for a folder).
QStringList tree(const QString& root)
{
    QStringList found;
    // Hidden entries are asked for explicitly, or a lost ".hidden" would go unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        if (info.isDir()) {
            // A filled folder already shows in the paths of its files, so only an empty one gets a
            // line of its own. This is how a leftover "mewlin/mewlin/" would be seen.
            if (QDir(info.filePath()).isEmpty())
                found << relative + u'/';
        } else {
            QFile file(info.filePath());
            file.open(QIODevice::ReadOnly);
            found << relative + u'=' + QString::fromUtf8(file.readAll());
        }
    }
    // The iterator promises no order. The sort goes by character code, so the "after" lists must
    // be written that way too: '.' before 'Q' before 'm' before 'q'.
    found.sort();
    return found;
}

} // namespace

class TestDataFolders : public QObject {
    Q_OBJECT
private slots:
    void doubledFoldersMoveUpOnce_data();
    void doubledFoldersMoveUpOnce();
};

void TestDataFolders::doubledFoldersMoveUpOnce_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("nothing stored") << QStringList{} << QStringList{};
    // Only the upper doubled level goes. The "mewlin" inside QtWebEngine is part of the stored
    // data and stays, and the emptied old folder must be gone.
    QTest::newRow("old folders move up")
        << QStringList{"mewlin/mewlin/QtWebEngine/mewlin/Cookies=old", "mewlin/mewlin/qmlcache/a.qmlc=q",
                       "mewlin/mewlin/.hidden=h"}
        << QStringList{"mewlin/.hidden=h", "mewlin/QtWebEngine/mewlin/Cookies=old",
                       "mewlin/qmlcache/a.qmlc=q"};
    QTest::newRow("already moved") << QStringList{"mewlin/QtWebEngine/mewlin/Cookies=new"}
                                   << QStringList{"mewlin/QtWebEngine/mewlin/Cookies=new"};
    // The choice is made for each entry of the old folder: QtWebEngine exists in both places and
    // stays put, while qmlcache has no counterpart and moves up.
    QTest::newRow("both there: each kept")
        << QStringList{"mewlin/mewlin/QtWebEngine/mewlin/Cookies=old",
                       "mewlin/QtWebEngine/mewlin/Cookies=new", "mewlin/mewlin/qmlcache/a.qmlc=q"}
        << QStringList{"mewlin/QtWebEngine/mewlin/Cookies=new",
                       "mewlin/mewlin/QtWebEngine/mewlin/Cookies=old", "mewlin/qmlcache/a.qmlc=q"};
    QTest::newRow("a file in the way stays")
        << QStringList{"mewlin/mewlin/QtWebEngine/mewlin/Cookies=old", "mewlin/QtWebEngine=file"}
        << QStringList{"mewlin/QtWebEngine=file", "mewlin/mewlin/QtWebEngine/mewlin/Cookies=old"};
    // A POSIX rename may replace an empty folder without complaint, so this row pins that even an
    // empty target counts as taken.
    QTest::newRow("an empty folder in the way stays")
        << QStringList{"mewlin/mewlin/QtWebEngine/mewlin/Cookies=old", "mewlin/QtWebEngine/"}
        << QStringList{"mewlin/QtWebEngine/", "mewlin/mewlin/QtWebEngine/mewlin/Cookies=old"};
    QTest::newRow("a file named like the old folder")
        << QStringList{"mewlin/mewlin=file"} << QStringList{"mewlin/mewlin=file"};
}

void TestDataFolders::doubledFoldersMoveUpOnce()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        QTemporaryDir root;
        QTemporaryDir other;
        QVERIFY(root.isValid() && other.isValid());
        QStringList files = before;
        // "folder/" plants an empty folder.
        for (const QString& entry : before.filter(QRegularExpression(QStringLiteral("/$")))) {
            // plant() can only write files, so folder entries leave its list. The loop runs over a
            // filtered copy, which makes removing from `files` harmless.
            files.removeAll(entry);
            QVERIFY(QDir().mkpath(root.filePath(entry)));
        }
        QVERIFY(plant(root.path(), files));
        qputenv("XDG_DATA_HOME", other.path().toUtf8());
        qputenv("XDG_CACHE_HOME", other.path().toUtf8());
        // This must come after the two lines above: both variables first point at the empty
        // folder, then the one under test is turned to the planted root.
        qputenv(variable, root.path().toUtf8());
        ProcessSetup::moveDoubledFolders();
        QCOMPARE(tree(root.path()), after);
        // A second start changes nothing more.
        ProcessSetup::moveDoubledFolders();
        QCOMPARE(tree(root.path()), after);
        // The folder behind the other variable must stay empty, so nothing may be moved across
        // from one root to the other.
        QCOMPARE(tree(other.path()), QStringList());
    }
    qunsetenv("XDG_CACHE_HOME");
}

QTEST_GUILESS_MAIN(TestDataFolders)
#include "tst_datafolders.moc"
