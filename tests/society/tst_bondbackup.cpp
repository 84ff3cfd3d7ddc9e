// SPDX-License-Identifier: GPL-3.0-or-later
#include "society/model/DeskBondBackup.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using Outcome = DeskBondBackup::Outcome;

// Exercises the export of a DeskBond to a file and its import back, using real files in a
// temporary directory. Exports are read back and compared; imports start from one fixed local
// record at a fixed time and check both the reported outcome and the record afterwards. An import
// that is not merged must leave the record as it was. The slots share the directory, and
// exportThenImport lists its files, so it has to stay ahead of the slots that write others.
class TestBondBackup : public QObject {
    Q_OBJECT
private slots:
    void feedback();
    void proposedFileName_data();
    void proposedFileName();
    void exportThenImport();
    void exportFailure();
    void importing_data();
    void importing();
    void importUnreadablePaths();

private:
    // Lives as long as the test object and removes itself with its contents at the end.
    QTemporaryDir dir;
};

// Registers the enum as a metatype, so that it can be a column type in importing_data and be
// fetched again.
Q_DECLARE_METATYPE(DeskBondBackup::Outcome)

namespace {

// The record each import starts from. Rows that must change nothing repeat it as their expected
// result, so changing it also affects the merged results written out below.
const char* const localRecord =
    R"({"touches":["head",3],"play":{"yarn":1},"rests":{},"moments":{"head":1000},"lastSeen":2000})";

QDateTime now()
{
    // 800000000 s after 2001-01-01 UTC.
    return QDateTime::fromMSecsSinceEpoch((800000000LL + 978307200LL) * 1000, Qt::UTC);
}

DeskBond bond(const QByteArray& text)
{
    // The optional is dereferenced unchecked, so the text must be a valid record.
    return *DeskBond::fromJson(QJsonDocument::fromJson(text).object());
}

// `json` followed by spaces up to `size` bytes.
QByteArray padded(QByteArray json, qsizetype size)
{
    // Spaces after the closing brace are valid JSON, so the content stays readable and only the
    // file size changes. The size must not be smaller than the text.
    json.append(QByteArray(size - json.size(), ' '));
    return json;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Opening for writing empties an existing file, and the QFile closes when it goes out of
    // scope, so the bytes are in place before the code under test opens the path.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

void TestBondBackup::feedback()
{
    QCOMPARE(DeskBondBackup::feedback(Outcome::saved), QStringLiteral("已备份相处记录。"));
    QCOMPARE(DeskBondBackup::feedback(Outcome::saveFailed),
             QStringLiteral("无法保存备份，请检查所选文件夹。"));
    QCOMPARE(DeskBondBackup::feedback(Outcome::tooLarge), QStringLiteral("这个文件太大，无法导入相处记录。"));
    QCOMPARE(DeskBondBackup::feedback(Outcome::unreadable), QStringLiteral("无法读取这份相处记录备份。"));
    QCOMPARE(DeskBondBackup::feedback(Outcome::merged), QStringLiteral("已合并相处记录。"));
    QCOMPARE(DeskBondBackup::importMessage(), QStringLiteral("将备份合并到当前猫咪的相处记录。"));
}

void TestBondBackup::proposedFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("proposed");

    QTest::newRow("plain") << "小橘"
                           << "小橘的相处记录.json";
    QTest::newRow("a slash") << "Mo/chi"
                             << "Mo_chi的相处记录.json";
    QTest::newRow("a newline") << "Mo\nchi"
                               << "Mo_chi的相处记录.json";
    QTest::newRow("slash and newline") << "a/b\nc"
                                       << "a_b_c的相处记录.json";
    // The literal is split because B is a hex digit: written together, \x1bB would be read as one
    // longer escape. The three control characters each become an underscore.
    QTest::newRow("tab, escape and delete") << QString("\tA\x1b"
                                                       "B\x7f")
                                            << "_A_B_的相处记录.json";
    // Only leading dots are removed, so the name does not start as a hidden file; the dots at the
    // end stay.
    QTest::newRow("leading dots") << "..Mochi.."
                                  << "Mochi..的相处记录.json";
    // The dots go and the slash becomes an underscore, so the proposal cannot lead out of the
    // chosen folder.
    QTest::newRow("dots and a slash") << "../x"
                                      << "_x的相处记录.json";
    QTest::newRow("empty") << ""
                           << "的相处记录.json";
}

void TestBondBackup::proposedFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, proposed);

    QCOMPARE(DeskBondBackup::proposedFileName(name), proposed);
}

// A cat without a record backs up an empty one; importing one's own backup changes nothing.
void TestBondBackup::exportThenImport()
{
    const QString path = dir.filePath(DeskBondBackup::proposedFileName("Mo/chi"));
    // Old content longer than the new backup. If the export only wrote over its beginning, the
    // remaining x characters would make the file invalid JSON.
    QVERIFY(writeFile(path, QByteArray(100000, 'x')));
    QCOMPARE(DeskBondBackup::exportBond(DeskBond(), path), Outcome::saved);
    QFile empty(path);
    QVERIFY(empty.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(empty.readAll()).object(), (QJsonObject{{"touches", QJsonArray()},
                                                                             {"play", QJsonObject()},
                                                                             {"rests", QJsonObject()},
                                                                             {"moments", QJsonObject()}}));

    const DeskBond local = bond(localRecord);
    QCOMPARE(DeskBondBackup::exportBond(local, path), Outcome::saved);
    DeskBond merged = local;
    QCOMPARE(DeskBondBackup::importBond(merged, path, now()), Outcome::merged);
    QCOMPARE(merged, local);
    // The one file in the directory is the backup, so saving leaves no temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Mo_chi的相处记录.json"});

    // Keys that begin with U+FEFF are written so that any reader keeps them apart.
    const DeskBond marked =
        bond(R"({"touches":[],"play":{"\ufeffyarn":1,"yarn":2},"rests":{"\ufeff":3},"moments":{}})");
    QCOMPARE(DeskBondBackup::exportBond(marked, path), Outcome::saved);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // If the mark were lost, both yarn keys would become one and a count would disappear.
    QCOMPARE(bond(file.readAll()), marked);
}

void TestBondBackup::exportFailure()
{
    // The parent folder does not exist, and the export is expected to fail, not to create it.
    QCOMPARE(DeskBondBackup::exportBond(DeskBond(), dir.filePath("missing/backup.json")),
             Outcome::saveFailed);
    QVERIFY(QDir(dir.path()).mkdir("taken"));
    QCOMPARE(DeskBondBackup::exportBond(DeskBond(), dir.filePath("taken")), Outcome::saveFailed);
    // The failed export must not have replaced the directory with a file.
    QVERIFY(QFileInfo(dir.filePath("taken")).isDir());
}

void TestBondBackup::importing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QByteArray>("after");

    const QByteArray backup =
        R"({"touches":["chin",2],"play":{"fish":4},"rests":{"oat":1},"moments":{"play":500},"lastSeen":9})";
    // Counts of both sides are joined, the local head milestone stays, and the local lastSeen of
    // 2000 is kept over the backup's 9.
    const QByteArray merged = R"({"touches":["head",3,"chin",2],"play":{"yarn":1,"fish":4},"rests":{"oat":1},
                                  "moments":{"head":1000,"play":500},"lastSeen":2000})";
    // 65,536 bytes is the largest size accepted. One more byte gives tooLarge although the JSON
    // itself is still valid.
    QTest::newRow("65,536 bytes") << padded(backup, 65536) << Outcome::merged << merged;
    QTest::newRow("65,537 bytes") << padded(backup, 65537) << Outcome::tooLarge << QByteArray(localRecord);
    QTest::newRow("a megabyte") << padded(backup, 1 << 20) << Outcome::tooLarge << QByteArray(localRecord);
    QTest::newRow("empty") << QByteArray() << Outcome::unreadable << QByteArray(localRecord);
    QTest::newRow("an array") << QByteArray("[" + backup + "]") << Outcome::unreadable
                              << QByteArray(localRecord);
    QTest::newRow("no moments") << QByteArray(R"({"touches":[],"play":{},"rests":{}})") << Outcome::unreadable
                                << QByteArray(localRecord);
    // The chin and fish counts are fine, but the unknown touch refuses the whole file and nothing
    // of it is merged.
    QTest::newRow("one bad value") << QByteArray(R"({"touches":["chin",2,"tail",1],"play":{"fish":4},
                                                    "rests":{},"moments":{}})")
                                   << Outcome::unreadable << QByteArray(localRecord);
    QTest::newRow("not JSON") << QByteArray("{\"touches\":") << Outcome::unreadable
                              << QByteArray(localRecord);
    QTest::newRow("not UTF-8")
        << QByteArray("{\"touches\":[],\"play\":{\"\xff\xfe\":2},\"rests\":{},\"moments\":{}}")
        << Outcome::unreadable << QByteArray(localRecord);
    // The head date 10 is earlier than the local 1000 and replaces it. The chin date is one second
    // after now and is dropped, yet the rest is still merged.
    QTest::newRow("a future milestone")
        << QByteArray(R"({"touches":[],"play":{},"rests":{},"moments":{"head":10,"chin":800000001}})")
        << Outcome::merged
        << QByteArray(R"({"touches":["head",3],"play":{"yarn":1},"rests":{},"moments":{"head":10},
                         "lastSeen":2000})");
    // Incoming counts are cut to 200, also where the local record already has a smaller one, such
    // as 3 for head.
    QTest::newRow("count 500")
        << QByteArray(R"({"touches":["head",500],"play":{"yarn":500},"rests":{"lavender":500},"moments":{}})")
        << Outcome::merged
        << QByteArray(R"({"touches":["head",200],"play":{"yarn":200},"rests":{"lavender":200},
                         "moments":{"head":1000},"lastSeen":2000})");
}

void TestBondBackup::importing()
{
    QFETCH(QByteArray, content);
    QFETCH(Outcome, outcome);
    QFETCH(QByteArray, after);

    const QString path = dir.filePath("import.json");
    QVERIFY(writeFile(path, content));
    DeskBond record = bond(localRecord);
    QCOMPARE(DeskBondBackup::importBond(record, path, now()), outcome);
    // Compared for failures too, where the expected text is the local record again.
    QCOMPARE(record, bond(after));
}

void TestBondBackup::importUnreadablePaths()
{
    const DeskBond local = bond(localRecord);
    // A FIFO without a writer is refused at once instead of blocking the import.
    const QString fifo = dir.filePath("pipe.json");
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so an import
    // that simply opened the path would hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {dir.filePath("nothing-here.json"), dir.path(), fifo}) {
        // A fresh copy for each path, so a change made by one import cannot hide in the next.
        DeskBond record = local;
        QCOMPARE(DeskBondBackup::importBond(record, path, now()), Outcome::unreadable);
        QCOMPARE(record, local);
    }
}

QTEST_GUILESS_MAIN(TestBondBackup)
#include "tst_bondbackup.moc"
