// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/DeskCenterAssets.h"

#include <QBuffer>
#include <QDir>
#include <QtTest>

namespace {

// QBuffer writes straight into `bytes`, so the result is complete even though the buffer is still
// open on return. `format` names the Qt image writer to use.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The QImage constructor leaves the pixels uninitialised, so the fill is what gives the image a
// defined content. The tests tell images apart by size, so each caller picks its own.
QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

// Lets a test column carry the optional through addColumn and QFETCH. A row can then say "no
// source at all" with an empty optional.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestCenterAssets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void resources();
    void buttonImage_data();
    void buttonImage();
    void oversizedImage();

private:
    // MEWLIN_RESOURCES points here for the whole run. The folder goes with the test object, after
    // the last test function.
    QTemporaryDir web_;
};

// Runs once before the other test functions and builds the resource tree they read. Each good file
// has a size of its own (3 x 3, 5 x 5, 4 x 4), so a size alone proves which file was opened.
void TestCenterAssets::initTestCase()
{
    QVERIFY(web_.isValid());
    QDir root(web_.path());
    QVERIFY(root.mkpath(QStringLiteral("desktop/native")));
    QVERIFY(root.mkpath(QStringLiteral("desktop/accessories")));
    QVERIFY(filled(3, 3, Qt::red).save(root.filePath(QStringLiteral("desktop/native/wand.png"))));
    QVERIFY(filled(5, 5, Qt::blue).save(root.filePath(QStringLiteral("desktop/native/laser.png"))));
    QVERIFY(filled(4, 4, Qt::green).save(root.filePath(QStringLiteral("desktop/accessories/bow-tie.png"))));
    // This file exists but holds no image, which keeps the case of undecodable content apart from
    // that of a missing file.
    QFile broken(root.filePath(QStringLiteral("desktop/native/broken.png")));
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not an image") > 0);
    // Closing flushes the text to disk before a test reads the file.
    broken.close();
    qputenv("MEWLIN_RESOURCES", web_.path().toUtf8());
}

void TestCenterAssets::resources()
{
    // The feather's picture comes from wand.png, the only 3 x 3 file in the tree.
    QCOMPARE(DeskCenterAssets::toyImage(DeskToy::feather).size(), QSize(3, 3));
    QCOMPARE(DeskCenterAssets::toyImage(DeskToy::laser).size(), QSize(5, 5));
    // The tree has no picture for the ribbon: a missing file gives a null image.
    QVERIFY(DeskCenterAssets::toyImage(DeskToy::ribbon).isNull());
    QVERIFY(DeskCenterAssets::image(QStringLiteral("brand")).isNull());
    QVERIFY(DeskCenterAssets::image(QStringLiteral("broken")).isNull());
    QCOMPARE(DeskCenterAssets::accessoryImage(QStringLiteral("bow-tie")).size(), QSize(4, 4));
    // A name is a file of its folder, never a path out of it.
    QVERIFY(DeskCenterAssets::image(QStringLiteral("../accessories/bow-tie")).isNull());
}

void TestCenterAssets::buttonImage_data()
{
    QTest::addColumn<std::optional<QString>>("source");
    QTest::addColumn<QSize>("size"); // invalid: no image

    // 6 x 2 here and 7 x 3 for the JPEG: neither matches the 4 x 4 accessory, so a row cannot pass
    // with the wrong image.
    const QString png = QString::fromLatin1(encoded(filled(6, 2, Qt::yellow), "PNG").toBase64());
    const QString jpeg = QString::fromLatin1(encoded(filled(7, 3, Qt::gray), "JPEG").toBase64());
    const QString gif = QStringLiteral("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=");
    const QString unpadded = QString(png).remove(QLatin1Char('='));
    // Base64 pads only when the byte count is no multiple of three: 70 bytes end in two '=', 71 in
    // one, 72 in none. Without padding to remove, the "no padding" row would test nothing.
    QVERIFY(unpadded != png);

    QTest::newRow("none") << std::optional<QString>() << QSize();
    QTest::newRow("accessory path") << std::optional<QString>("desktop/accessories/bow-tie.png")
                                    << QSize(4, 4);
    QTest::newRow("upper-case name") << std::optional<QString>("desktop/accessories/Bow-tie.png") << QSize();
    QTest::newRow("digit in name") << std::optional<QString>("desktop/accessories/bow2.png") << QSize();
    QTest::newRow("text before the path")
        << std::optional<QString>("x/desktop/accessories/bow-tie.png") << QSize();
    // In Perl-style patterns `$` also matches before a final line break, so a path check anchored
    // that way would accept this source.
    QTest::newRow("line break after the path")
        << std::optional<QString>("desktop/accessories/bow-tie.png\n") << QSize();
    QTest::newRow("PNG data URL") << std::optional<QString>("data:image/png;base64," + png) << QSize(6, 2);
    QTest::newRow("JPEG data URL") << std::optional<QString>("data:image/jpeg;base64," + jpeg) << QSize(7, 3);
    QTest::newRow("media type not examined") << std::optional<QString>("text/plain," + png) << QSize(6, 2);
    QTest::newRow("no comma") << std::optional<QString>(png) << QSize();
    // QByteArray::fromBase64 skips foreign characters by default, so this row passes only with
    // strict decoding. The break falls after 8 characters, a whole number of Base64 groups.
    QTest::newRow("line break in Base64")
        << std::optional<QString>("data:image/png;base64," + png.left(8) + "\n" + png.mid(8)) << QSize();
    QTest::newRow("trailing space") << std::optional<QString>("data:image/png;base64," + png + " ")
                                    << QSize();
    QTest::newRow("no padding") << std::optional<QString>("data:image/png;base64," + unpadded) << QSize();
    // When the PNG's text has neither '/' nor '+', the replacement changes nothing and the source
    // stays valid, so the expected size depends on the text.
    QTest::newRow("URL-safe alphabet")
        << std::optional<QString>("data:image/png;base64," + QString(png).replace('/', '_').replace('+', '-'))
        << (png.contains('/') || png.contains('+') ? QSize() : QSize(6, 2));
    // The payload starts after the first comma, so here it begins with a comma itself and is no
    // Base64. Splitting at the last comma would give the 6 x 2 image.
    QTest::newRow("second comma") << std::optional<QString>("data:,," + png) << QSize();
    QTest::newRow("GIF") << std::optional<QString>("data:image/gif;base64," + gif) << QSize();
    QTest::newRow("bytes that are no image")
        << std::optional<QString>("data:image/png;base64," +
                                  QString::fromLatin1(QByteArray("hello").toBase64()))
        << QSize();
}

// The size is compared only for rows that expect an image: a null QImage reports 0 x 0, while the
// invalid QSize() of the table is -1 x -1.
void TestCenterAssets::buttonImage()
{
    QFETCH(std::optional<QString>, source);
    QFETCH(QSize, size);
    const QImage image = DeskCenterAssets::buttonImage(source);
    QCOMPARE(image.isNull(), !size.isValid());
    if (size.isValid())
        QCOMPARE(image.size(), size);
}

void TestCenterAssets::oversizedImage()
{
    // Decoding 3000 x 3000 pixels would take about 36 MB, over the limit.
    const QByteArray big = encoded(filled(3000, 3000, Qt::white), "PNG");
    // The file itself is small, since one colour compresses well. The refusal below is thus due to
    // the pixels, not to the length of the data.
    QVERIFY(big.size() < 1024 * 1024);
    QVERIFY(DeskCenterAssets::decode(big).isNull());
    const QString source = "data:image/png;base64," + QString::fromLatin1(big.toBase64());
    QVERIFY(DeskCenterAssets::buttonImage(source).isNull());
    // 2000 x 2000 pixels at 4 bytes each take 16 MB, which is still decoded.
    QCOMPARE(DeskCenterAssets::decode(encoded(filled(2000, 2000, Qt::white), "PNG")).size(),
             QSize(2000, 2000));
}

// QImage works without a window system, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestCenterAssets)
#include "tst_centerassets.moc"
