// SPDX-License-Identifier: GPL-3.0-or-later
// The flipbook cache: a kept flipbook reads back in the next run under the same page version and look; a
// file of another version or look, or one that does not read back whole, is missed and removed.
#include "pet/page/FlipbookCache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

class TestFlipbookCache : public QObject {
    Q_OBJECT
private slots:
    void init();
    void keptFlipbookReadsBackInTheNextRun();
    void otherVersionOrLookIsMissed_data();
    void otherVersionOrLookIsMissed();
    void unreadableFileIsDroppedAndKeptAgain_data();
    void unreadableFileIsDroppedAndKeptAgain();
    void memoryHoldsWhatCatsHoldAndTheLatest();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString folder() const { return dir->path() + QStringLiteral("/flipbook"); }
};

namespace {

QByteArray png(QColor colour)
{
    QImage image(6, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::shared_ptr<const Flipbook> sample()
{
    auto book = std::make_shared<Flipbook>();
    book->seconds = 1.5;
    const QJsonObject frame{{"type", "frame"}, {"hit", QJsonArray{QJsonArray{10, 20, 30, 40}}}};
    book->pictures = {{0, QPoint(3, 9), png(Qt::red), frame},
                      {0.25, QPoint(0, 0), png(QColor(0, 0, 255, 128)), QJsonObject{{"type", "frame"}}}};
    return book;
}

} // namespace

void TestFlipbookCache::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestFlipbookCache::keptFlipbookReadsBackInTheNextRun()
{
    FlipbookCache(folder(), QStringLiteral("v1"))
        .store(QStringLiteral("look"), QStringLiteral("groomPaw"), sample());
    FlipbookCache next(folder(), QStringLiteral("v1"));
    const auto book = next.find(QStringLiteral("look"), QStringLiteral("groomPaw"));
    QVERIFY(book);
    QCOMPARE(book->seconds, 1.5);
    QCOMPARE(book->pictures.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(book->pictures.at(i).at, sample()->pictures.at(i).at);
        QCOMPARE(book->pictures.at(i).offset, sample()->pictures.at(i).offset);
        QCOMPARE(book->pictures.at(i).png, sample()->pictures.at(i).png);
        QCOMPARE(book->pictures.at(i).frame, sample()->pictures.at(i).frame);
    }
    // Two cats of one look share the one in memory.
    QCOMPARE(next.find(QStringLiteral("look"), QStringLiteral("groomPaw")), book);
}

void TestFlipbookCache::otherVersionOrLookIsMissed_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("look");
    QTest::addColumn<QString>("gesture");
    QTest::newRow("page changed") << "v2"
                                  << "look"
                                  << "groomPaw";
    QTest::newRow("other look") << "v1"
                                << "look2"
                                << "groomPaw";
    QTest::newRow("other gesture") << "v1"
                                   << "look"
                                   << "tailWag";
}

void TestFlipbookCache::otherVersionOrLookIsMissed()
{
    QFETCH(QString, version);
    QFETCH(QString, look);
    QFETCH(QString, gesture);
    FlipbookCache(folder(), QStringLiteral("v1"))
        .store(QStringLiteral("look"), QStringLiteral("groomPaw"), sample());
    FlipbookCache other(folder(), version);
    QVERIFY(!other.find(look, gesture));
    // A file of another key put where this key's belongs is not taken for it, and goes.
    const QString kept = FlipbookCache(folder(), QStringLiteral("v1")).path("look", "groomPaw");
    QVERIFY(QFile::copy(kept, other.path(look, gesture)));
    QVERIFY(!other.find(look, gesture));
    QVERIFY(!QFile::exists(other.path(look, gesture)));
    QVERIFY(QFile::exists(kept));
}

void TestFlipbookCache::unreadableFileIsDroppedAndKeptAgain_data()
{
    QTest::addColumn<int>("cut");  // bytes kept of the file, -1 for all
    QTest::addColumn<int>("flip"); // a byte turned over, -1 for none
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("empty") << 0 << -1 << QByteArray();
    QTest::newRow("header only") << 8 << -1 << QByteArray();
    QTest::newRow("cut in a picture") << -50 << -1 << QByteArray();
    QTest::newRow("bytes after the end") << -1 << -1 << QByteArray("more");
    QTest::newRow("magic") << -1 << 0 << QByteArray();
    QTest::newRow("inside a picture") << -1 << -30 << QByteArray();
    QTest::newRow("garbage") << 0 << -1 << QByteArray(5000, '\xa7');
}

void TestFlipbookCache::unreadableFileIsDroppedAndKeptAgain()
{
    QFETCH(int, cut);
    QFETCH(int, flip);
    QFETCH(QByteArray, tail);
    FlipbookCache first(folder(), QStringLiteral("v1"));
    first.store(QStringLiteral("look"), QStringLiteral("groomPaw"), sample());
    const QString path = first.path(QStringLiteral("look"), QStringLiteral("groomPaw"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    if (cut >= 0)
        bytes.truncate(cut);
    else if (cut < -1)
        bytes.chop(-cut);
    if (flip != -1) {
        const int at = flip >= 0 ? flip : int(bytes.size()) + flip;
        bytes[at] = char(~bytes.at(at));
    }
    bytes += tail;
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    FlipbookCache next(folder(), QStringLiteral("v1"));
    QVERIFY(!next.find(QStringLiteral("look"), QStringLiteral("groomPaw")));
    QVERIFY(!QFile::exists(path));
    // Drawn again, it is kept again.
    next.store(QStringLiteral("look"), QStringLiteral("groomPaw"), sample());
    QVERIFY(FlipbookCache(folder(), QStringLiteral("v1"))
                .find(QStringLiteral("look"), QStringLiteral("groomPaw")));
}

// Many looks' gestures do not all stay in memory: a flipbook no cat holds, drawn before a few megabytes of
// later ones, is read from its file again, while the ones a cat holds and the latest stay.
void TestFlipbookCache::memoryHoldsWhatCatsHoldAndTheLatest()
{
    FlipbookCache cache(folder(), QStringLiteral("v1"));
    const auto big = [](char fill) {
        auto book = std::make_shared<Flipbook>();
        book->seconds = 1;
        book->pictures = {{0, QPoint(), QByteArray(3 * 1024 * 1024, fill), QJsonObject()}};
        return book;
    };
    std::shared_ptr<const Flipbook> held = big('h');
    cache.store(QStringLiteral("a"), QStringLiteral("held"), held);
    cache.store(QStringLiteral("a"), QStringLiteral("old"), big('o'));
    for (const char fill : {'1', '2', '3', '4'})
        cache.store(QStringLiteral("b"), QString(QLatin1Char(fill)), big(fill));
    // Without their files, only what is in memory can be found.
    for (const QString& gesture : {"held", "old", "1", "2", "3", "4"})
        QVERIFY(QFile::remove(cache.path(gesture.size() > 1 ? "a" : "b", gesture)));
    QCOMPARE(cache.find(QStringLiteral("a"), QStringLiteral("held")), held);
    QVERIFY(!cache.find(QStringLiteral("a"), QStringLiteral("old")));
    QVERIFY(!cache.find(QStringLiteral("b"), QStringLiteral("1")));
    QVERIFY(cache.find(QStringLiteral("b"), QStringLiteral("4")));
}

QTEST_GUILESS_MAIN(TestFlipbookCache)
#include "tst_flipbookcache.moc"
