// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/records/DeskCatSkin.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

// Pins down which JSON values DeskCatSkin::read accepts as a skin, how a skin survives being
// encoded and read back, from memory or from disk, and which file name it is exported under.
// Inputs start from one valid object built by the helpers below, so a rejected row can differ from
// it in one place and its name tells which rule refused it. Qt Test runs a slot once per row of
// the slot with the same name plus _data. The slots share no state and can run in any order.
class TestCatSkin : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void files();
    void encoding();
    void exportFileName_data();
    void exportFileName();
};

namespace {

// 32 hex digits in lower case. The letters matter: with digits alone, toUpper() would change
// nothing and the upper case row would hold a valid id.
const QString validId = QStringLiteral("0123456789abcdef0123456789abcdef");

// An argument replaces its default and is not merged with it, so skin(entries(98)) has exactly 98
// look entries and no "name".
QJsonObject skin(const QJsonObject& look = {{"name", "Mochi"}},
                 const QString& thumbnail = QStringLiteral("data:"))
{
    return QJsonObject{{"format", "orvo-cat-skin"},
                       {"model", "orvo"},
                       {"surfaceVersion", 1},
                       {"id", validId},
                       {"look", look},
                       {"thumbnail", thumbnail}};
}

// Takes the object by value, so the caller's copy stays as it was.
QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    // Undefined stands for a missing key, which is how the row without a thumbnail is made. A null
    // would be inserted as a value instead.
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

// The numbered keys are all different, so the object really has `count` entries; a repeated key
// would overwrite the earlier one.
QJsonObject entries(int count)
{
    QJsonObject look;
    for (int i = 0; i < count; ++i)
        look.insert(QStringLiteral("key%1").arg(i), QStringLiteral("v"));
    return look;
}

// The count equals the size in UTF-8 only while `c` is ASCII. A quote is one byte here but two
// once escaped in JSON, so 2,000,000 of them serialize to 4,000,000 bytes.
QString bytes(qint64 count, char c = 'a')
{
    return QString(qsizetype(count), QLatin1Char(c));
}

} // namespace

void TestCatSkin::read_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("accepted");

    // Each row wraps its input in QJsonValue because the streamed type must be exactly the
    // column's type; a bare QJsonObject is not converted.
    QTest::newRow("valid") << QJsonValue(skin()) << true;
    QTest::newRow("not an object") << QJsonValue(QJsonArray{skin()}) << false;
    // A default-constructed QJsonValue is null, not Undefined.
    QTest::newRow("absent") << QJsonValue() << false;

    QTest::newRow("id of 31 digits") << QJsonValue(with(skin(), "id", validId.left(31))) << false;
    QTest::newRow("id of 33 digits") << QJsonValue(with(skin(), "id", validId + u'0')) << false;
    QTest::newRow("id in upper case") << QJsonValue(with(skin(), "id", validId.toUpper())) << false;
    // A pattern ending in $ can also match just before a final newline, and this row would catch
    // that.
    QTest::newRow("id with a newline") << QJsonValue(with(skin(), "id", validId + u'\n')) << false;
    QTest::newRow("format") << QJsonValue(with(skin(), "format", "orvo-cat-look")) << false;
    QTest::newRow("model") << QJsonValue(with(skin(), "model", "orvo2")) << false;
    QTest::newRow("surfaceVersion 2") << QJsonValue(with(skin(), "surfaceVersion", 2)) << false;
    QTest::newRow("surfaceVersion as text") << QJsonValue(with(skin(), "surfaceVersion", "1")) << false;
    // Cutting the number down to an integer would give 1 and let it pass.
    QTest::newRow("surfaceVersion 1.5") << QJsonValue(with(skin(), "surfaceVersion", 1.5)) << false;
    QTest::newRow("without thumbnail")
        << QJsonValue(with(skin(), "thumbnail", QJsonValue::Undefined)) << false;
    QTest::newRow("look value a number") << QJsonValue(skin(QJsonObject{{"name", 1}})) << false;

    QTest::newRow("98 entries") << QJsonValue(skin(entries(98))) << true;
    QTest::newRow("99 entries") << QJsonValue(skin(entries(99))) << false;
    QTest::newRow("paint of 2,500,000 bytes") << QJsonValue(skin({{"paint", bytes(2'500'000)}})) << true;
    QTest::newRow("paint of 2,500,001 bytes") << QJsonValue(skin({{"paint", bytes(2'500'001)}})) << false;
    // Far below what "paint" may hold, so the limit has to depend on the key.
    QTest::newRow("photoPaint of 350,001 bytes")
        << QJsonValue(skin({{"photoPaint", bytes(350'001)}})) << false;
    QTest::newRow("weeklyWardrobe of 16,384 bytes")
        << QJsonValue(skin({{"weeklyWardrobe", bytes(16'384)}})) << true;
    QTest::newRow("name of 256 bytes") << QJsonValue(skin({{"name", bytes(256)}})) << true;
    QTest::newRow("name of 257 bytes") << QJsonValue(skin({{"name", bytes(257)}})) << false;
    // 86 Chinese characters are 258 bytes in UTF-8.
    QTest::newRow("name of 86 Chinese characters")
        << QJsonValue(skin({{"name", QString(86, u'猫')}})) << false;
    QTest::newRow("key of 32 bytes") << QJsonValue(skin({{bytes(32), ""}})) << true;
    QTest::newRow("key of 33 bytes") << QJsonValue(skin({{bytes(33), ""}})) << false;
    // The braces give an empty look, not the default one, so this row also shows that a look
    // without entries is accepted.
    QTest::newRow("thumbnail of 200,000 bytes") << QJsonValue(skin({}, bytes(200'000))) << true;
    QTest::newRow("thumbnail of 200,001 bytes") << QJsonValue(skin({}, bytes(200'001))) << false;

    // Every value within its limit, the whole over 3,200,000 bytes: quotes are
    // escaped when serialized, and extra keys count too.
    QTest::newRow("serialized over the limit by escapes")
        << QJsonValue(skin({{"paint", bytes(2'000'000, '"')}})) << false;
    // The two strings alone make 2,500,000 + 700,000 = 3,200,000 bytes; keys, quotes and the other
    // fields take the whole past the limit.
    QTest::newRow("serialized over the limit by an extra key")
        << QJsonValue(with(skin({{"paint", bytes(2'500'000)}}), "extra", bytes(700'000))) << false;
    QTest::newRow("extra key within the limit") << QJsonValue(with(skin(), "extra", "x")) << true;
}

void TestCatSkin::read()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, accepted);
    const auto result = DeskCatSkin::read(value);
    QCOMPARE(result.has_value(), accepted);
    if (result)
        QCOMPARE(result->id, validId);
}

void TestCatSkin::files()
{
    QTemporaryDir dir;
    // The file is closed, and so flushed, when `f` goes out of scope, so readFile finds the
    // complete data. QVERIFY here returns from the lambda, not from files().
    const auto write = [&dir](const QString& name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    // Paint at its largest accepted size, so the round trip through a file is tried with a big
    // skin.
    const auto original = DeskCatSkin::read(skin({{"paint", bytes(2'500'000)}}));
    QVERIFY(original);
    write(QStringLiteral("good.orvo-skin.json"), original->encoded());
    QCOMPARE(DeskCatSkin::readFile(dir.filePath(QStringLiteral("good.orvo-skin.json"))), original);

    // A file over the limit is not read at all.
    write(QStringLiteral("large.json"), original->encoded() + QByteArray(DeskCatSkin::dataLimit, ' '));
    // Trailing spaces are valid JSON, so the size alone is the reason for refusing this file.
    QCOMPARE(DeskCatSkin::readFile(dir.filePath(QStringLiteral("large.json"))), std::nullopt);
    write(QStringLiteral("broken.json"), "{\"format\":");
    QCOMPARE(DeskCatSkin::readFile(dir.filePath(QStringLiteral("broken.json"))), std::nullopt);
    // A folder exists under the name but cannot be read as a file, unlike the missing path below.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.json")));
    QCOMPARE(DeskCatSkin::readFile(dir.filePath(QStringLiteral("folder.json"))), std::nullopt);
    QCOMPARE(DeskCatSkin::readFile(dir.filePath(QStringLiteral("missing.json"))), std::nullopt);
}

void TestCatSkin::encoding()
{
    auto s = DeskCatSkin::read(skin({{"accessory", "desktop/accessories/bow.png"}, {"name", "栗糯"}}));
    QVERIFY(s);
    const QByteArray data = s->encoded();
    QVERIFY(data.contains("desktop/accessories/bow.png"));
    QVERIFY(!data.contains('\n'));
    QVERIFY(data.contains("栗糯"));
    QCOMPARE(DeskCatSkin::fromJson(QJsonDocument::fromJson(data).object()), s);
    // The same six keys that skin() writes, with nothing added on the way.
    QCOMPARE(s->json().keys().size(), 6);

    // A leading U+FEFF stays, in a value and in a key: "\uFEFFpaint" and "paint" are two entries.
    const auto marked = DeskCatSkin::read(
        skin({{"name", QStringLiteral("\uFEFFMimi")}, {QStringLiteral("\uFEFFpaint"), "a"}, {"paint", "b"}},
             QStringLiteral("\uFEFFdata:")));
    QVERIFY(marked);
    // Dropping the mark from the key would merge the two paint entries and leave 2.
    QCOMPARE(marked->look.size(), 3);
    QCOMPARE(DeskCatSkin::fromJson(QJsonDocument::fromJson(marked->encoded()).object()), marked);
}

void TestCatSkin::exportFileName_data()
{
    QTest::addColumn<QJsonObject>("look");
    QTest::addColumn<QString>("name");
    QTest::newRow("trimmed") << QJsonObject{{"name", "  Mochi \n"}} << QStringLiteral("Mochi.orvo-skin.json");
    // Each slash becomes its full-width form, so the name cannot lead into another folder, while
    // the dots stay.
    QTest::newRow("slashes") << QJsonObject{{"name", "../a/b"}} << QStringLiteral("..／a／b.orvo-skin.json");
    // Trimming leaves nothing, so the same fallback is used as for a look without a name.
    QTest::newRow("blank") << QJsonObject{{"name", "   "}} << QStringLiteral("栗糯.orvo-skin.json");
    QTest::newRow("no name") << QJsonObject{} << QStringLiteral("栗糯.orvo-skin.json");
}

void TestCatSkin::exportFileName()
{
    QFETCH(QJsonObject, look);
    QFETCH(QString, name);
    // The converted look is dereferenced without a check, so a new row needs a look that
    // toStringMap can convert.
    QCOMPARE(DeskCatSkin::exportFileName(*DeskJsonReader::toStringMap(look)), name);
}

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestCatSkin)
#include "tst_catskin.moc"
