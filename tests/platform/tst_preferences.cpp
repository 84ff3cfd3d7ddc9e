// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Files.h"
#include "platform/Preferences.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// Stores typed values in a JSON file under a temporary folder and reads them back, mostly through
// a second Preferences on the same path, so that the file and not memory gives the answer. The
// other half covers trouble: entries that cannot be decoded, damaged or unreadable files and
// failing writes, where the original bytes must survive. Tests that count log messages hold a
// WarningLog, which gathers them in the shared platformWarnings list.
class TestPreferences : public QObject {
    Q_OBJECT
private slots:
    void init();
    void typesSurviveReopening_data();
    void typesSurviveReopening();
    void otherTypesReadAsMissing();
    void writesAreCoalescedAndAtomic();
    void unreadableValueIsKeptOnce();
    void undecodableEntryIsKeptAside_data();
    void undecodableEntryIsKeptAside();
    void writeFailureIsLoggedOncePerRun();
    void damagedFileIsKeptAside();
    void unreadableFileIsNeverOverwritten();

private:
    // Puts raw bytes in the place of the preferences file, making the folder if needed. The file
    // is closed on return, so a Preferences opened next sees all of them.
    void writeFile(const QByteArray& bytes);
    QString path() const { return dir_->path() + QStringLiteral("/config/preferences.json"); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestPreferences::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
}

void TestPreferences::typesSurviveReopening_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::newRow("bool") << QVariant(true) << int(QMetaType::Bool);
    QTest::newRow("false") << QVariant(false) << int(QMetaType::Bool);
    // Whole numbers come back as 64-bit integers, whatever width they were stored with.
    QTest::newRow("int") << QVariant(30) << int(QMetaType::LongLong);
    QTest::newRow("large int") << QVariant(qint64(1) << 50) << int(QMetaType::LongLong);
    QTest::newRow("double") << QVariant(0.1) << int(QMetaType::Double);
    // JSON has one kind of number, so 2.0 keeps its type only if the type is stored beside the
    // value. The "numeric string" row asks the same of the text 30.
    QTest::newRow("integral double stays double") << QVariant(2.0) << int(QMetaType::Double);
    // JSON has no number for infinity; the value needs some other written form.
    QTest::newRow("infinite double") << QVariant(-INFINITY) << int(QMetaType::Double);
    QTest::newRow("string") << QVariant(QStringLiteral("栗糯 🐱")) << int(QMetaType::QString);
    QTest::newRow("numeric string") << QVariant(QStringLiteral("30")) << int(QMetaType::QString);
    // The length is given because the data holds a zero byte: seven bytes of JSON text, the zero
    // and 0xff make 9. The last one is not valid UTF-8, so the data cannot be stored as plain
    // text.
    QTest::newRow("data") << QVariant(QByteArray("{\"a\":1}\0\xff", 9)) << int(QMetaType::QByteArray);
    QTest::newRow("array") << QVariant(QVariantList{1.5, 2.0}) << int(QMetaType::QVariantList);
    QTest::newRow("dictionary") << QVariant(QVariantMap{{"A-1", QVariantList{0.25, 0.0}}, {"n", true}})
                                << int(QMetaType::QVariantMap);
    // Qt's reader drops a raw U+FEFF at the start of a string or key.
    QTest::newRow("texts beginning with U+FEFF")
        << QVariant(
               QVariantMap{{"\uFEFFyarn", QStringLiteral("\uFEFF栗糯")}, {"yarn", QVariantList{"\uFEFF"}}})
        << int(QMetaType::QVariantMap);
}

void TestPreferences::typesSurviveReopening()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);
    {
        Preferences p(path());
        p.set(QStringLiteral("k"), value);
        QVERIFY(p.flush());
    }
    Preferences again(path());
    const QVariant read = again.object(QStringLiteral("k"));
    QCOMPARE(read.typeId(), type);
    // The row may hold a 32-bit int while the value read is 64-bit, so whole numbers are compared
    // as qint64; the type itself was checked just above.
    if (type == QMetaType::LongLong)
        QCOMPARE(read.toLongLong(), value.toLongLong());
    else
        QCOMPARE(read, value);
}

void TestPreferences::otherTypesReadAsMissing()
{
    Preferences p(QString{});
    p.set(QStringLiteral("flag"), QStringLiteral("true"));
    p.set(QStringLiteral("count"), 1.5);
    p.set(QStringLiteral("whole"), 7);
    p.set(QStringLiteral("names"), QVariantList{QStringLiteral("a"), 1});
    // Nothing is converted between types: the text "true" is no bool and 1.5 is no integer. The
    // getters that return an optional give none, and the plain ones fall back to false or 0.
    QVERIFY(!p.boolValue(QStringLiteral("flag")));
    QCOMPARE(p.boolean(QStringLiteral("flag")), false);
    QVERIFY(!p.intValue(QStringLiteral("count")));
    QCOMPARE(p.integer(QStringLiteral("count")), 0);
    QCOMPARE(p.doubleValue(QStringLiteral("whole")), std::optional<double>(7.0)); // an integer is a number
    QVERIFY(!p.boolValue(QStringLiteral("whole")));
    // One item of another type voids the whole string array, while array() still returns the mixed
    // list.
    QVERIFY(!p.stringArray(QStringLiteral("names")));
    QVERIFY(p.array(QStringLiteral("names")));
    QVERIFY(!p.data(QStringLiteral("flag")));
    QVERIFY(!p.object(QStringLiteral("missing")).isValid());
}

void TestPreferences::writeFile(const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path()).path()));
    QFile f(path());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

namespace {

// Warnings of the platform category, collected while a test runs.
QStringList platformWarnings;
// Set by WarningLog and called by collectWarnings, which therefore must not be installed in any
// other way.
QtMessageHandler previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && context.category && QByteArray(context.category).endsWith(".platform"))
        platformWarnings.append(message);
    // Passed on whether collected or not, so the messages still reach the test log.
    previousHandler(type, context, message);
}

// Collects warnings for as long as it lives. Only one may exist at a time: a second would save
// collectWarnings as its own previous handler, and the next message would call itself without end.
struct WarningLog {
    WarningLog()
    {
        platformWarnings.clear();
        previousHandler = qInstallMessageHandler(collectWarnings);
    }
    ~WarningLog() { qInstallMessageHandler(previousHandler); }
};

} // namespace

void TestPreferences::writesAreCoalescedAndAtomic()
{
    Preferences p(path());
    p.setWriteDelay(100);
    QSignalSpy changed(&p, &Preferences::changed);
    p.set(QStringLiteral("a"), 1);
    // Gives a write that ignored the delay the chance to happen, which the check for a missing
    // file below would catch.
    QCoreApplication::processEvents();
    p.set(QStringLiteral("b"), 2);
    p.set(QStringLiteral("b"), 2); // unchanged: no signal
    p.set(QStringLiteral("c"), 3);
    // Four calls to set, one of them without a change, make three signals.
    QCOMPARE(changed.count(), 3);
    QVERIFY(!QFile::exists(path())); // nothing written yet
    QTRY_VERIFY(QFile::exists(path()));
    // All three in the first write, and no second write follows: a marker put over the
    // file stays.
    QCOMPARE(Preferences(path()).integer(QStringLiteral("c")), 3);
    // Written behind the back of p, which is still alive: a late second write would replace the
    // marker within the 400 ms, four times the write delay.
    writeFile("marker");
    QTest::qWait(400);
    QCOMPARE(Files::readBounded(path(), 100), std::optional<QByteArray>("marker"));
    // The mask covers the group and other bits. writeFile truncates the file in place and keeps
    // its mode, so these are still the permissions Preferences gave it.
    QCOMPARE(QFile::permissions(path()) & 0x0077, QFileDevice::Permissions()); // private to the owner
    // Nothing but the file itself is left in the folder (no temporary files).
    QCOMPARE(QDir(QFileInfo(path()).path()).entryList(QDir::Files), QStringList{"preferences.json"});
}

void TestPreferences::unreadableValueIsKeptOnce()
{
    const QString key = QStringLiteral("deskCatProfiles");
    const QByteArray first("[{\"voice\":\"robot\"}]");
    const QByteArray second("[{\"voice\":\"newer\"}]");
    {
        WarningLog log;
        Preferences p(path());
        p.set(key, first);
        QCOMPARE(p.keepUnreadable(key), key + ".unreadable");
        // The same bytes failing again are not kept twice.
        QCOMPARE(p.keepUnreadable(key), key + ".unreadable");
        // A different original is kept beside the first.
        p.set(key, second);
        // The first name is taken by different bytes, so the copy gets the next number.
        QCOMPARE(p.keepUnreadable(key), key + ".unreadable.2");
        p.set(key, first);
        // The search goes by content: the first bytes lead back to the first copy, though a newer
        // one exists.
        QCOMPARE(p.keepUnreadable(key), key + ".unreadable");
        p.set(key, QByteArray("[1]"));
        QVERIFY(p.flush());
        // Five calls and two copies, yet a single warning.
        QCOMPARE(platformWarnings.size(), 1); // once per key and run
        QVERIFY(platformWarnings.first().contains(key));
    }
    Preferences again(path());
    QCOMPARE(again.data(key + ".unreadable"), std::optional<QByteArray>(first));
    // The copies are ordinary entries that went to disk with the flush, and overwriting the key
    // itself left them alone.
    QCOMPARE(again.data(key + ".unreadable.2"), std::optional<QByteArray>(second));
    QVERIFY(!again.contains(key + ".unreadable.3"));
    QCOMPARE(again.data(key), std::optional<QByteArray>("[1]"));
    // Nothing to keep for a missing key.
    QCOMPARE(again.keepUnreadable(QStringLiteral("absent")), QString());
    QVERIFY(!again.contains(QStringLiteral("absent.unreadable")));
}

void TestPreferences::undecodableEntryIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("entry");
    // Every entry is well-formed JSON, so the file as a whole parses and just this one value fails
    // to decode.
    QTest::newRow("data not Base64") << QByteArray(R"({"data": "!!not base64!!"})");
    QTest::newRow("data holding a number") << QByteArray(R"({"data": 12})");
    QTest::newRow("unknown type tag") << QByteArray(R"({"decimal": "1.5"})");
    QTest::newRow("two tags") << QByteArray(R"({"int": 1, "bool": true})");
    // A single bad item condemns the array; dropping the item alone would lose data silently.
    QTest::newRow("array with a bad item") << QByteArray(R"({"array": [{"int": 1}, {"color": "red"}]})");
}

void TestPreferences::undecodableEntryIsKeptAside()
{
    QFETCH(QByteArray, entry);
    // The name kept.unreadable is already in use, so the copy has to go to kept.unreadable.2 and
    // leave the 5 untouched.
    writeFile("{\"kept\": " + entry + ", \"kept.unreadable\": {\"int\": 5}, \"good\": {\"int\": 1}}");
    {
        WarningLog log;
        Preferences p(path());
        // The bad entry reads as missing while its neighbour still loads.
        QVERIFY(!p.contains(QStringLiteral("kept")));
        QCOMPARE(p.integer(QStringLiteral("good")), 1);
        p.set(QStringLiteral("kept"), 2);
        QVERIFY(p.flush());
        QCOMPARE(platformWarnings.size(), 1);
        QVERIFY(platformWarnings.first().contains("kept.unreadable.2"));
    }
    // The original, byte for byte as JSON, beside the earlier copy; nothing made of the copies.
    const QJsonObject stored = QJsonDocument::fromJson(*Files::readBounded(path(), 1 << 20)).object();
    QCOMPARE(stored.value("kept.unreadable.2"), QJsonDocument::fromJson(entry).object());
    QCOMPARE(stored.value("kept.unreadable"), QJsonObject({{"int", 5}}));
    QCOMPARE(stored.value("kept"), QJsonObject({{"int", 2}}));
    // The four are good, kept and the two copies.
    QCOMPARE(stored.size(), 4);
    // Read again, nothing new is kept.
    Preferences again(path());
    QVERIFY(again.flush());
    // kept.unreadable.2 cannot be decoded either; if it were set aside in its turn, a fifth entry
    // would appear here.
    QCOMPARE(QJsonDocument::fromJson(*Files::readBounded(path(), 1 << 20)).object(), stored);
}

void TestPreferences::writeFailureIsLoggedOncePerRun()
{
    WarningLog log;
    Preferences p(path());
    // A file where the folder should be.
    const QString folder = QFileInfo(path()).path();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A new value each time gives every flush something to write, so there are four failures in a
    // row.
    for (int i = 0; i < 4; ++i) {
        p.set(QStringLiteral("x"), i);
        QVERIFY(!p.flush());
    }
    QCOMPARE(platformWarnings.size(), 1);
    QVERIFY2(platformWarnings.first().contains(folder + " is not a folder"),
             qPrintable(platformWarnings.first()));
    // After a success a new failure is logged again.
    QVERIFY(QFile::remove(folder));
    // Succeeds without another set: the value 3 from the loop is still waiting, as a failed write
    // does not discard it.
    QVERIFY(p.flush());
    QVERIFY(QFile::remove(path()));
    // rmdir takes an empty folder only, hence the file goes first. The blocker can then stand in
    // its place again.
    QVERIFY(QDir().rmdir(folder));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    p.set(QStringLiteral("x"), 9);
    QVERIFY(!p.flush());
    // One warning for each run of failures, two in all.
    QCOMPARE(platformWarnings.size(), 2);
}

void TestPreferences::damagedFileIsKeptAside()
{
    // Cut off in the middle of a value, so the whole file fails to parse, unlike the single bad
    // entries above.
    writeFile("{\"muted\": {\"bool\": tr");
    {
        Preferences p(path());
        QVERIFY(!p.contains(QStringLiteral("muted")));
        p.set(QStringLiteral("muted"), true);
        // This write replaces the damaged file, so its bytes must have been put aside by then.
        QVERIFY(p.flush());
    }
    QFile aside(path() + QStringLiteral(".unreadable"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), QByteArray("{\"muted\": {\"bool\": tr"));
    QCOMPARE(Preferences(path()).boolean(QStringLiteral("muted")), true);
}

void TestPreferences::unreadableFileIsNeverOverwritten()
{
    // A folder where the file should be: it cannot be read, so it is left alone.
    QVERIFY(QDir().mkpath(path()));
    Preferences p(path());
    p.set(QStringLiteral("muted"), true);
    // A damaged file can be copied before it is replaced; one that cannot be read has no copy, so
    // flush must fail instead.
    QVERIFY(!p.flush());
    QVERIFY(QFileInfo(path()).isDir());
}

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
