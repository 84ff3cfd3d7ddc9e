// SPDX-License-Identifier: GPL-3.0-or-later
// The idle gestures' flipbooks, in memory and on disk.
#include "pet/page/FlipbookCache.h"

#include "platform/Files.h"
#include "platform/JsonBytes.h"
#include "platform/Log.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QJsonDocument>

#include <cmath>

namespace {

// Keeps flipbooks in two layers: weak and strong references in memory, over one file per key on
// disk. find() tries memory, then reads and decodes the file; store() fills memory first, then
// writes. The key text is hashed into the file name and also written whole inside the file, so
// decode() can tell a foreign file from its own. Stills take the same path as books of one
// picture. Nothing here locks the shared maps, so calls have to come from one thread at a time.
constexpr quint32 kMagic = 0x4d574642; // "MWFB"
constexpr quint32 kFormat = 1;
constexpr qint64 kFileLimit = 32 * 1024 * 1024;
constexpr int kMostPictures = 2000;
// In seconds. decode() compares with these limits inclusively: a book of exactly 120 seconds or
// 2000 pictures still passes.
constexpr double kLongest = 120;
// The flipbooks kept in memory beyond those the cats hold, in bytes of pictures.
constexpr qint64 kRecentBytes = 8 * 1024 * 1024;

// Counts the PNG data alone, not the frame reports, so kRecentBytes bounds picture bytes and not
// the whole memory in use.
qint64 bytesOf(const Flipbook& book)
{
    qint64 n = 0;
    for (const Flipbook::Picture& p : book.pictures)
        n += p.png.size();
    return n;
}

// What the page draws with: its own files and the program's version.
QString pageVersion()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayLiteral(MEWLIN_VERSION));
    const QString web = Files::webResources();
    for (const char* name : {"pet.html", "pet.js", "cat.js"}) {
        // The name goes in before each content, so text moved from one file to another changes the
        // hash. A file that cannot be read counts as empty, and a version still comes out.
        hash.addData(QByteArray(name));
        hash.addData(
            Files::readBounded(web + u'/' + QLatin1String(name), 8 * 1024 * 1024).value_or(QByteArray()));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// A 300 by 200 view gives "still\n300x200\n" followed by `start`, so a view of another size misses
// instead of getting a picture that does not fit.
QString stillLook(const QString& start, QSize size)
{
    return QStringLiteral("still\n%1x%2\n").arg(size.width()).arg(size.height()) + start;
}

} // namespace

FlipbookCache::FlipbookCache(QString folder, QString pageVersion)
    : folder(std::move(folder)), version(std::move(pageVersion))
{
}

FlipbookCache& FlipbookCache::shared()
{
    // The version is computed once, on the first call; page files that change while the program
    // runs do not change the keys.
    static FlipbookCache cache(Files::cacheFolder() + QStringLiteral("/flipbook"), pageVersion());
    return cache;
}

QString FlipbookCache::key(const QString& look, const QString& gesture) const
{
    return version + u'\n' + look + u'\n' + gesture;
}

QString FlipbookCache::path(const QString& look, const QString& gesture) const
{
    // The hash gives a name of 40 hex digits whatever characters or length the look has.
    const QByteArray name =
        QCryptographicHash::hash(key(look, gesture).toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".flipbook");
}

std::shared_ptr<const Flipbook> FlipbookCache::find(const QString& look, const QString& gesture)
{
    const QString k = key(look, gesture);
    // An unknown key yields an empty weak pointer, which locks to null just as an expired one
    // does, so both go on to the disk. A hit passes through keep() to become the most recent
    // entry.
    if (auto held = memory.value(k).lock()) {
        keep(k, held);
        return held;
    }
    const QString file = path(look, gesture);
    if (!QFile::exists(file))
        return nullptr;
    const auto bytes = Files::readBounded(file, kFileLimit);
    // Decoding the PNGs is skipped when the file has the size recorded for this key. The default
    // of -1 matches no size, so a key without a record gets the full check.
    const bool check = !bytes || checked.value(k, -1) != bytes->size();
    std::optional<Flipbook> book = bytes ? decode(*bytes, k, check) : std::nullopt;
    if (!book) {
        qCWarning(lcDesktop, "Dropped an unreadable flipbook: %s", qUtf8Printable(file));
        QFile::remove(file);
        checked.remove(k);
        return nullptr;
    }
    checked.insert(k, bytes->size());
    auto kept = std::make_shared<const Flipbook>(std::move(*book));
    keep(k, kept);
    return kept;
}

// Puts the book at the end of `recent`, which runs from oldest to newest, then trims the old end
// and the expired weak entries.
void FlipbookCache::keep(const QString& k, const std::shared_ptr<const Flipbook>& book)
{
    memory.insert(k, book);
    recent.removeIf([&](const auto& entry) { return entry.first == k; });
    recent.append({k, book});
    qint64 total = 0;
    // Adds up from the newest; the first entry that passes the limit goes, with all older ones.
    // Books of 3, 4, 2 and 5 MiB, oldest first, total 5, 7, then 11 over 8, so the 3 and the 4 go.
    // The newest stays even if it is over the limit alone.
    for (qsizetype i = recent.size() - 1; i >= 0; --i) {
        total += bytesOf(*recent.at(i).second);
        if (total > kRecentBytes && i < recent.size() - 1) {
            recent.remove(0, i + 1);
            break;
        }
    }
    // Comes after the trimming, so books that were held by `recent` alone lose their entry here
    // too.
    memory.removeIf([](const auto& entry) { return entry.value().expired(); });
}

void FlipbookCache::store(const QString& look, const QString& gesture, std::shared_ptr<const Flipbook> book)
{
    if (!book)
        return;
    const QString k = key(look, gesture);
    // Memory comes first: if the folder or the file cannot be written, the book is still found
    // while something holds it.
    keep(k, book);
    const QByteArray bytes = encode(k, *book);
    QString error;
    if (!Files::makePrivateFolder(folder, &error) ||
        !Files::writePrivateFile(path(look, gesture), bytes, &error))
        qCWarning(lcDesktop, "Could not keep a flipbook: %s", qUtf8Printable(error));
    else
        checked.insert(k, bytes.size());
}

// A still is kept as a flipbook of one picture under a look and gesture of its own.
std::optional<Flipbook::Picture> FlipbookCache::findStill(const QString& start, QSize size)
{
    const auto book = find(stillLook(start, size), QString());
    if (!book || book->pictures.size() != 1)
        return std::nullopt;
    return book->pictures.first();
}

void FlipbookCache::storeStill(const QString& start, QSize size, const Flipbook::Picture& picture)
{
    const QString look = stillLook(start, size);
    // An identical still is already kept, so the file is not written again.
    if (const auto kept = find(look, QString());
        kept && kept->pictures.size() == 1 && kept->pictures.first().png == picture.png &&
        kept->pictures.first().offset == picture.offset && kept->pictures.first().frame == picture.frame)
        return;
    auto book = std::make_shared<Flipbook>();
    // A still has no duration, but decode() refuses 0 seconds.
    book->seconds = 1;
    book->pictures = {Flipbook::Picture{0, picture.offset, picture.png, picture.frame}};
    store(look, QString(), std::move(book));
}

QByteArray FlipbookCache::encode(const QString& key, const Flipbook& book)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Pins how Qt writes its types, whichever Qt runs. decode() sets the same version and reads
    // the fields in this same order; a change of layout needs a new kFormat.
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kFormat << key << book.seconds << quint32(book.pictures.size());
    for (const Flipbook::Picture& p : book.pictures)
        out << p.at << p.offset << JsonBytes::write(QJsonDocument(p.frame), QJsonDocument::Compact) << p.png;
    return bytes;
}

std::optional<Flipbook> FlipbookCache::decode(const QByteArray& bytes, const QString& key, bool checkPictures)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, format = 0, count = 0;
    QString stored;
    Flipbook book;
    in >> magic >> format;
    if (in.status() != QDataStream::Ok || magic != kMagic || format != kFormat)
        return std::nullopt;
    in >> stored >> book.seconds >> count;
    // The finite test is needed because NaN passes both comparisons after it. The count is bounded
    // before the loop relies on it.
    if (in.status() != QDataStream::Ok || stored != key || !std::isfinite(book.seconds) ||
        book.seconds <= 0 || book.seconds > kLongest || count == 0 || count > kMostPictures)
        return std::nullopt;
    double last = 0;
    for (quint32 i = 0; i < count; ++i) {
        Flipbook::Picture p;
        QByteArray frame;
        in >> p.at >> p.offset >> frame >> p.png;
        // Start times may repeat but not go back: in a book of 2 seconds, 0, 0.5, 0.5, 2 passes,
        // while 0.4 after 0.5 fails.
        if (in.status() != QDataStream::Ok || !std::isfinite(p.at) || p.at < last || p.at > book.seconds ||
            p.offset.x() < 0 || p.offset.y() < 0)
            return std::nullopt;
        last = p.at;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(frame, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return std::nullopt;
        p.frame = doc.object();
        if (checkPictures && QImage::fromData(p.png, "PNG").isNull())
            return std::nullopt;
        book.pictures.append(std::move(p));
    }
    // Bytes left over mean the data is not exactly one book.
    if (!in.atEnd())
        return std::nullopt;
    return book;
}
