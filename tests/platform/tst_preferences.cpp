#include "platform/Preferences.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

class TestPreferences : public QObject {
    Q_OBJECT
private slots:
    void init();
    void typesSurviveReopening_data();
    void typesSurviveReopening();
    void otherTypesReadAsMissing();
    void writesAreCoalescedAndAtomic();
    void unreadableValueIsKeptOnce();
    void damagedFileIsKeptAside();
    void unreadableFileIsNeverOverwritten();

private:
    QString path() const { return dir_->path() + QStringLiteral("/config/preferences.json"); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestPreferences::init() { dir_ = std::make_unique<QTemporaryDir>(); }

void TestPreferences::typesSurviveReopening_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::newRow("bool") << QVariant(true) << int(QMetaType::Bool);
    QTest::newRow("false") << QVariant(false) << int(QMetaType::Bool);
    QTest::newRow("int") << QVariant(30) << int(QMetaType::LongLong);
    QTest::newRow("large int") << QVariant(qint64(1) << 50) << int(QMetaType::LongLong);
    QTest::newRow("double") << QVariant(0.1) << int(QMetaType::Double);
    QTest::newRow("integral double stays double") << QVariant(2.0) << int(QMetaType::Double);
    QTest::newRow("infinite double") << QVariant(-INFINITY) << int(QMetaType::Double);
    QTest::newRow("string") << QVariant(QStringLiteral("栗糯 🐱")) << int(QMetaType::QString);
    QTest::newRow("numeric string") << QVariant(QStringLiteral("30")) << int(QMetaType::QString);
    QTest::newRow("data") << QVariant(QByteArray("{\"a\":1}\0\xff", 9)) << int(QMetaType::QByteArray);
    QTest::newRow("array") << QVariant(QVariantList{1.5, 2.0}) << int(QMetaType::QVariantList);
    QTest::newRow("dictionary") << QVariant(QVariantMap{{"A-1", QVariantList{0.25, 0.0}}, {"n", true}})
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
    QVERIFY(!p.boolValue(QStringLiteral("flag")));
    QCOMPARE(p.boolean(QStringLiteral("flag")), false);
    QVERIFY(!p.intValue(QStringLiteral("count")));
    QCOMPARE(p.integer(QStringLiteral("count")), 0);
    QCOMPARE(p.doubleValue(QStringLiteral("whole")), std::optional<double>(7.0));  // an integer is a number
    QVERIFY(!p.boolValue(QStringLiteral("whole")));
    QVERIFY(!p.stringArray(QStringLiteral("names")));
    QVERIFY(p.array(QStringLiteral("names")));
    QVERIFY(!p.data(QStringLiteral("flag")));
    QVERIFY(!p.object(QStringLiteral("missing")).isValid());
}

void TestPreferences::writesAreCoalescedAndAtomic()
{
    Preferences p(path());
    p.setWriteDelay(50);
    QSignalSpy changed(&p, &Preferences::changed);
    p.set(QStringLiteral("a"), 1);
    p.set(QStringLiteral("b"), 2);
    p.set(QStringLiteral("b"), 2);  // unchanged: no signal
    QCOMPARE(changed.count(), 2);
    QVERIFY(!QFile::exists(path()));  // nothing written yet
    QTRY_VERIFY(QFile::exists(path()));
    QCOMPARE(QFile::permissions(path()) & 0x0077, QFileDevice::Permissions());  // private to the owner
    // Nothing but the file itself is left in the folder (no temporary files).
    QCOMPARE(QDir(QFileInfo(path()).path()).entryList(QDir::Files), QStringList{"preferences.json"});
    Preferences reader(path());
    QCOMPARE(reader.integer(QStringLiteral("b")), 2);
}

void TestPreferences::unreadableValueIsKeptOnce()
{
    Preferences p(path());
    const QByteArray original("[{\"voice\":\"robot\"}]");
    p.set(QStringLiteral("deskCatProfiles"), original);
    p.keepUnreadable(QStringLiteral("deskCatProfiles"));
    p.set(QStringLiteral("deskCatProfiles"), QByteArray("[]"));
    // A second failure of the new value must not replace the first original.
    p.keepUnreadable(QStringLiteral("deskCatProfiles"));
    p.set(QStringLiteral("deskCatProfiles"), QByteArray("[1]"));
    QVERIFY(p.flush());
    Preferences again(path());
    QCOMPARE(again.data(QStringLiteral("deskCatProfiles.unreadable")), std::optional<QByteArray>(original));
    QCOMPARE(again.data(QStringLiteral("deskCatProfiles")), std::optional<QByteArray>("[1]"));
    // Nothing to keep for a missing key.
    again.keepUnreadable(QStringLiteral("absent"));
    QVERIFY(!again.contains(QStringLiteral("absent.unreadable")));
}

void TestPreferences::damagedFileIsKeptAside()
{
    QVERIFY(QDir().mkpath(QFileInfo(path()).path()));
    QFile f(path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\"muted\": {\"bool\": tr");
    f.close();
    {
        Preferences p(path());
        QVERIFY(!p.contains(QStringLiteral("muted")));
        p.set(QStringLiteral("muted"), true);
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
    QVERIFY(!p.flush());
    QVERIFY(QFileInfo(path()).isDir());
}

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
