// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/SymbolImageProvider.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSvgRenderer>
#include <QtTest>

namespace {

// Pixels the symbol covers, and whether each of them has the tint's colour
// (up to rounding where the edge is antialiased).
struct Coverage {
    int covered = 0;
    // Starts true and can only be cleared, so an image without a single pixel of alpha 128 or more
    // still reports true. Check covered as well before relying on it.
    bool tinted = true;
};

// A null or zero-sized image skips both loops and gives covered 0, the same as a fully transparent
// one.
Coverage coverage(const QImage& image, QColor tint)
{
    Coverage result;
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    auto near = [](int a, int b) { return qAbs(a - b) <= 3; };
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor pixel = plain.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            ++result.covered;
            // Fainter pixels count as covered but their colour is not compared, because
            // premultiplied 8-bit storage loses too much of it. At alpha 10 a channel has steps of
            // about 25, far beyond the tolerance of 3; at alpha 128 the steps are about 2.
            if (pixel.alpha() >= 128)
                result.tinted = result.tinted && near(pixel.red(), tint.red()) &&
                                near(pixel.green(), tint.green()) && near(pixel.blue(), tint.blue());
        }
    }
    return result;
}

} // namespace

class TestSymbols : public QObject {
    Q_OBJECT
private slots:
    void everyMappedIconShips();
    void tinted_data();
    void tinted();
    void unknownNameDrawsNothing();
};

void TestSymbols::everyMappedIconShips()
{
    QFile file(QStringLiteral(":/symbols/map.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject map = QJsonDocument::fromJson(file.readAll()).object();
    // Malformed JSON would give an empty object and the loop below would pass without checking
    // anything, so one known key is required first.
    QVERIFY(map.contains(QStringLiteral("pawprint.fill")));
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QString path = SymbolImageProvider::iconPath(it.key());
        QVERIFY2(QSvgRenderer(path).isValid(), qPrintable(it.key()));
    }
}

void TestSymbols::tinted_data()
{
    QTest::addColumn<QString>("id");
    // An invalid QSize() here means the caller asks for no particular size; the next column holds
    // the size expected back.
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("tint");
    QTest::newRow("default size and tint")
        << "pawprint.fill" << QSize() << QSize(16, 16) << QColor(Qt::black);
    // %23 is the percent-encoded '#', so the tint reads #ff0000.
    QTest::newRow("size and tint") << "xmark?size=24&tint=%23ff0000" << QSize() << QSize(24, 24)
                                   << QColor(Qt::red);
    // The SVG colour name green is (0, 128, 0), not Qt::green, which is (0, 255, 0).
    QTest::newRow("named tint") << "moon.zzz?tint=green" << QSize() << QSize(16, 16) << QColor(0, 128, 0);
    QTest::newRow("requested size wins")
        << "checkmark?size=24&tint=%230000ff" << QSize(40, 40) << QSize(40, 40) << QColor(Qt::blue);
    QTest::newRow("bad size and tint fall back")
        << "plus?size=-3&tint=nonsense" << QSize() << QSize(16, 16) << QColor(Qt::black);
}

void TestSymbols::tinted()
{
    QFETCH(QString, id);
    QFETCH(QSize, requested);
    QFETCH(QSize, size);
    QFETCH(QColor, tint);
    SymbolImageProvider provider;
    QSize reported;
    const QImage image = provider.requestImage(id, &reported, requested);
    QCOMPARE(image.size(), size);
    QCOMPARE(reported, size);
    const Coverage drawn = coverage(image, tint);
    // Coverage must exceed one row's worth of pixels, so for a 16x16 image at least 17 of the 256.
    QVERIFY2(drawn.covered > size.width(), "the symbol draws something");
    QVERIFY(drawn.tinted);
}

void TestSymbols::unknownNameDrawsNothing()
{
    SymbolImageProvider provider;
    // Has to be registered before the request; the test also fails if this warning never arrives.
    QTest::ignoreMessage(QtWarningMsg, "Unknown symbol no.such.symbol");
    QSize reported;
    const QImage first = provider.requestImage(QStringLiteral("no.such.symbol?size=20"), &reported, QSize());
    QCOMPARE(reported, QSize(20, 20));
    QCOMPARE(coverage(first, Qt::black).covered, 0);
    // Zero coverage alone would also accept a null image, where pixelColor returns an invalid,
    // opaque colour. Reading a pixel inside the 20x20 area rules that out.
    QVERIFY(first.convertToFormat(QImage::Format_ARGB32).pixelColor(10, 10).alpha() == 0);

    // Set only after the first request, whose warning is expected. The same provider must now stay
    // silent for a name it has already reported, even though the query differs, and must accept a
    // null size pointer.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Unknown symbol")));
    const QImage second = provider.requestImage(QStringLiteral("no.such.symbol"), nullptr, QSize());
    QCOMPARE(coverage(second, Qt::black).covered, 0);
}

QTEST_MAIN(TestSymbols)
#include "tst_symbols.moc"
