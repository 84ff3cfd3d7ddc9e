// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer's arrow for the page: the cursor theme's "left_ptr" with its hot spot, else the bundled arrow.
#include "platform/qt/X11CursorArtwork.h"

#include <QFile>
#include <QImage>
#include <QtTest>

// Sets the cursor theme variables for each row, asks X11CursorArtwork for the arrow and decodes
// the PNG it returns. Comparing those bytes with the bundled file tells which source was used. The
// bundled arrow has a fixed size and hot spot, whereas a theme's arrow is checked only for
// properties that hold for any picture.
class TestCursorArtwork : public QObject {
    Q_OBJECT
private slots:
    void arrow_data();
    void arrow();
};

namespace {

QString bundledPath()
{
    return qEnvironmentVariable("MEWLIN_RESOURCES") + QStringLiteral("/cursor-arrow.png");
}

} // namespace

void TestCursorArtwork::arrow_data()
{
    QTest::addColumn<QString>("theme"); // XCURSOR_THEME; empty: unset
    QTest::addColumn<QString>("size");  // XCURSOR_SIZE; empty: unset
    QTest::addColumn<bool>("bundled");

    // This row and the next need the named themes installed on the test machine; otherwise the
    // bundled arrow would come back and the comparison would fail.
    QTest::newRow("installed theme") << "whiteglass"
                                     << "" << false;
    QTest::newRow("installed theme, size 32") << "redglass"
                                              << "32" << false;
    QTest::newRow("unknown theme") << "no-such-theme"
                                   << "" << true;
    QTest::newRow("no theme") << ""
                              << "" << true;
}

void TestCursorArtwork::arrow()
{
    QFETCH(QString, theme);
    QFETCH(QString, size);
    QFETCH(bool, bundled);
    // Both variables are set or removed for every row, as the environment outlives a row and would
    // carry the previous theme or size into the next.
    if (theme.isEmpty())
        qunsetenv("XCURSOR_THEME");
    else
        qputenv("XCURSOR_THEME", theme.toUtf8());
    if (size.isEmpty())
        qunsetenv("XCURSOR_SIZE");
    else
        qputenv("XCURSOR_SIZE", size.toUtf8());

    const X11CursorArtwork artwork(bundledPath());
    const std::optional<CursorImage> arrow = artwork.arrow();
    QVERIFY(arrow);
    const QImage image = QImage::fromData(arrow->png, "PNG");
    QVERIFY(!image.isNull());
    QFile file(bundledPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(arrow->png == file.readAll(), bundled);
    if (bundled) {
        QCOMPARE(arrow->size, (Size{24, 24}));
        QCOMPARE(arrow->hotSpot, (Point{4, 2}));
        return;
    }
    // The theme's picture at one point a pixel, its hot spot on the arrow's tip.
    QCOMPARE(arrow->size, (Size{double(image.width()), double(image.height())}));
    // The hot spot is a pixel index, so it must be strictly below the width and height.
    QVERIFY(arrow->hotSpot.x >= 0 && arrow->hotSpot.x < image.width());
    QVERIFY(arrow->hotSpot.y >= 0 && arrow->hotSpot.y < image.height());
    // Counts mostly opaque pixels in a 3x3 square running right and down from the hot spot,
    // clamped to the image's edge. One is enough, which leaves room for a soft or slightly offset
    // tip.
    int opaqueNearTip = 0;
    for (int dy = 0; dy <= 2; ++dy)
        for (int dx = 0; dx <= 2; ++dx)
            opaqueNearTip += qAlpha(image.pixel(qMin(image.width() - 1, int(arrow->hotSpot.x) + dx),
                                                qMin(image.height() - 1, int(arrow->hotSpot.y) + dy))) > 128;
    QVERIFY(opaqueNearTip > 0);
    // The request for 32 is checked only by a lower bound of 24, so a theme without that exact
    // size may answer with a nearby one.
    if (!size.isEmpty())
        QVERIFY(image.width() >= 24);
}

QTEST_MAIN(TestCursorArtwork)
#include "tst_cursorartwork.moc"
