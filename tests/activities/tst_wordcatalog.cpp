// SPDX-License-Identifier: GPL-3.0-or-later
// The word catalog and the glyph outlines, on the stand-in resources and a few broken files.
#include "activities/model/DeskWordCatalog.h"
#include "activities/model/DeskWordFont.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

// Checks the reader of the SQLite word catalog and the reader of the glyph outlines in font files.
// Tests of good data open the files in the resource folder, which initTestCase() has to set first;
// tests of broken data write their own files to a temporary folder. For catalogs the tests tell
// three outcomes apart: a file that does not open, one that opens but holds no entries, and one
// whose queries were stopped. For fonts, a text gets outlines for all its characters or none at
// all.
class TestWordCatalog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void entries();
    void words();
    void search_data();
    void search();
    void brokenCatalogs_data();
    void brokenCatalogs();
    void shapes_data();
    void shapes();
    void outlineOfO();
    void numbers_data();
    void numbers();
    void brokenFonts();

private:
    QString resource(const QString& name) const { return folder + u'/' + name; }
    // Empty until initTestCase() fills it, so resource() gives usable paths only after that.
    QString folder;
    QTemporaryDir temporary;
};

namespace {

using Matching = std::function<bool(const DeskWord&)>;

// A cards view over a recursive query without end, as a hostile file holds it.
constexpr const char* endlessCards = "CREATE VIEW cards(id, word, phonetic, hint, meaning, practice) AS "
                                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                     "SELECT i, 'w' || i, '', '', '', 0 FROM n ORDER BY i DESC;";

// Keeps the order of the words, so a comparison checks the ranking of a search as well as its
// hits.
QList<int> ids(const QList<DeskWord>& words)
{
    QList<int> result;
    for (const DeskWord& word : words)
        result.append(word.id);
    return result;
}

// Both ends are included: range(1, 3) is 1, 2, 3. It is empty when from is above to.
QList<int> range(int from, int to)
{
    QList<int> result;
    for (int i = from; i <= to; ++i)
        result.append(i);
    return result;
}

} // namespace

void TestWordCatalog::initTestCase()
{
    folder = qEnvironmentVariable("MEWLIN_SOURCE") + QStringLiteral("/resources/Vocabulary");
    // A failure in initTestCase() keeps Qt Test from running the other tests, so a wrong source
    // folder is reported once, here.
    QVERIFY(QFile::exists(resource("words.sqlite3")));
    QVERIFY(temporary.isValid());
}

void TestWordCatalog::entries()
{
    const auto catalog = DeskWordCatalog::open(resource("words.sqlite3"));
    QVERIFY(catalog);
    // value() throws when the entries could not be read, so a failed read cannot pass for an empty
    // list.
    const QList<DeskWordCatalog::Entry> entries = catalog->entries().value();
    QCOMPARE(entries.size(), 200);
    QList<int> order;
    int practice = 0;
    for (const auto& entry : entries) {
        order.append(entry.id);
        practice += entry.practice;
    }
    // With the ids running from 1 to 200 in order, index i holds card i + 1. The lookups below
    // rely on it: entries[14] is card 15.
    QCOMPARE(order, range(1, 200));
    QCOMPARE(practice, 40);
    // "Orange" and "orange" share one key.
    QCOMPARE(entries[14].key, QStringLiteral("orange"));
    QCOMPARE(entries[15].key, QStringLiteral("orange"));
    QCOMPARE(entries[2].key, QStringLiteral("april"));
    // Nothing beside the database was made.
    QCOMPARE(QDir(folder).entryList({"words.sqlite3*"}, QDir::Files), QStringList{"words.sqlite3"});
}

void TestWordCatalog::words()
{
    const auto catalog = DeskWordCatalog::open(resource("words.sqlite3"));
    QVERIFY(catalog);
    const auto apple = catalog->word(1);
    QVERIFY(apple);
    QCOMPARE(apple->payload(), (QJsonObject{{"id", 1},
                                            {"word", "apple"},
                                            {"phonetic", QStringLiteral("ˈæpəl")},
                                            {"hint", QStringLiteral("苹果")},
                                            {"meaning", "a round fruit with red or green skin"}}));
    // A NULL hint is the empty text.
    const auto ok = catalog->word(17);
    QVERIFY(ok);
    QCOMPARE(ok->word, QStringLiteral("ok"));
    QVERIFY(ok->hint.isEmpty());
    // The key has to be present with a string value; a missing key or a JSON null would fail here,
    // though both would read as empty text.
    QVERIFY(ok->payload().value("hint").isString());
    // The ids next to either end of 1 to 200 find nothing.
    QVERIFY(!catalog->word(201));
    QVERIFY(!catalog->word(0));
    // The id is bound as 64 bits: no wrap to card 1.
    QVERIFY(!catalog->word((qint64(1) << 32) + 1));
}

void TestWordCatalog::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("limit");
    QTest::addColumn<Matching>("matching");
    QTest::addColumn<QList<int>>("expected");

    const Matching all = [](const DeskWord&) { return true; };
    const Matching even = [](const DeskWord& word) { return word.id % 2 == 0; };
    // AP equal to the query, then the words starting with it, then the words and meanings containing it.
    const QList<int> ap =
        QList<int>{14} + range(1, 7) + range(8, 13) + QList<int>{22, 73, 113, 126, 146, 176, 193};

    QTest::newRow("empty query: every card by id") << "" << 0 << 31 << all << range(1, 31);
    QTest::newRow("ap: equal, starting, containing") << "ap" << 0 << 31 << all << ap;
    // "ap" finds 21 cards: one equal, seven starting with it, six more words containing it and
    // seven found by their meaning. In capitals the last seven drop out and 14 remain.
    QTest::newRow("AP: words ignore case, meanings do not")
        << "AP" << 0 << 31 << all << (QList<int>{14} + range(1, 13));
    // The limit applies after the ranking: the equal word, card 14, comes first although its id is
    // higher than 1 and 2.
    QTest::newRow("limit stops the result") << "ap" << 0 << 3 << all << QList<int>{14, 1, 2};
    QTest::newRow("limit 0") << "" << 0 << 0 << all << QList<int>{};
    // Offset 30 skips the first 30 even ids, 2 to 60, and the result starts at 62. Counted over
    // all rows it would skip cards 1 to 30 and start at 32.
    QTest::newRow("offset counts matching rows only") << "" << 30 << 3 << even << QList<int>{62, 64, 66};
    // The query has only 21 hits, so an offset of 30 leaves nothing and is no error.
    QTest::newRow("offset past the end") << "ap" << 30 << 31 << all << QList<int>{};
    // The query is matched character by character. A quote finds the one card that has it, while %
    // and _ further down find nothing; as LIKE wildcards they would match every word that is not
    // empty.
    QTest::newRow("a quote is text") << "'" << 0 << 31 << all << QList<int>{13};
    QTest::newRow("injection-looking text") << "' OR 1=1 --" << 0 << 31 << all << QList<int>{};
    QTest::newRow("percent is no wildcard") << "%" << 0 << 31 << all << QList<int>{};
    QTest::newRow("underscore is no wildcard") << "_" << 0 << 31 << all << QList<int>{};
    // The query has four characters: a, p, NUL and x. Cut off at the NUL it would be "ap" and find
    // 21 cards.
    QTest::newRow("a NUL character is part of the text")
        << QStringLiteral("ap").append(QChar(0)).append(u'x') << 0 << 31 << all << QList<int>{};
    QTest::newRow("a megabyte of text") << QString(1 << 20, u'a') << 0 << 31 << all << QList<int>{};
    // This is the very hint of card 1, so an empty result shows that hints are left out of the
    // search.
    QTest::newRow("Chinese is not searched in hints")
        << QStringLiteral("苹果") << 0 << 31 << all << QList<int>{};
}

void TestWordCatalog::search()
{
    QFETCH(QString, query);
    QFETCH(int, offset);
    QFETCH(int, limit);
    QFETCH(Matching, matching);
    QFETCH(QList<int>, expected);
    const auto catalog = DeskWordCatalog::open(resource("words.sqlite3"));
    QVERIFY(catalog);
    int asked = 0;
    // The search hands each candidate row to this function, which counts the calls and lets the
    // row's own rule decide.
    const auto found = catalog->search(query, offset, limit, [&](const DeskWord& word) {
        ++asked;
        return matching(word);
    });
    QCOMPARE(ids(found), expected);
    // With no room for a result, the search must not offer even one word to the filter.
    if (limit == 0)
        QCOMPARE(asked, 0);
    // The catalog is unchanged.
    QCOMPARE(catalog->entries().value().size(), 200);
}

void TestWordCatalog::brokenCatalogs_data()
{
    QTest::addColumn<QByteArray>("sql"); // "-": no file; "text": a text file
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QList<int>>("found"); // by a search for everything
    QTest::addColumn<bool>("read");        // the entries read (none, or none when a query stopped)
    // The last column plays no part here, since the test returns once the file has failed to open.
    QTest::newRow("missing") << QByteArray("-") << false << QList<int>{} << true;
    // SQLite does not read a file's header until the first query, so opening succeeds and the
    // wrong format shows only when the entries are read.
    QTest::newRow("a text file") << QByteArray("text") << true << QList<int>{} << true;
    QTest::newRow("no cards table") << QByteArray("CREATE TABLE words (id INTEGER, word TEXT);") << true
                                    << QList<int>{} << true;
    // The entries need the practice column but the search does without it, so card 1 is still
    // found.
    QTest::newRow("practice missing: no entries")
        << QByteArray("CREATE TABLE cards (id INTEGER, word TEXT, phonetic TEXT, hint TEXT, meaning TEXT);"
                      "INSERT INTO cards VALUES (1, 'a', 'b', 'c', 'd');")
        << true << QList<int>{1} << true;
    // Each query stops within its budget, as a catalog that cannot be read.
    QTest::newRow("cards without end") << QByteArray(endlessCards) << true << QList<int>{} << false;
    // The single row carries a word of 2,000,000 bytes. The read is expected to fail as a whole,
    // not to give a shortened word or an empty list.
    QTest::newRow("a text too long")
        << QByteArray("CREATE VIEW cards(id, word, phonetic, hint, meaning, practice) AS "
                      "SELECT 1, zeroblob(2000000), '', '', '', 0;")
        << true << QList<int>{} << false;
}

void TestWordCatalog::brokenCatalogs()
{
    QFETCH(QByteArray, sql);
    QFETCH(bool, opens);
    QFETCH(QList<int>, found);
    QFETCH(bool, read);
    // Named after the data row, because the temporary folder is shared by all rows and a file left
    // by one must not be opened by the next.
    const QString path = temporary.filePath(QStringLiteral("%1.sqlite3").arg(QTest::currentDataTag()));
    if (sql == "text") {
        // Closed at the end of this block, which writes out the buffered text before the catalog
        // opens the file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The 16 bytes are repeated to 1600, well past the 100-byte header by which SQLite knows a
        // database.
        file.write(QByteArray("id,word\n1,apple\n").repeated(100));
    } else if (sql != "-") {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const auto catalog = DeskWordCatalog::open(path);
    QCOMPARE(bool(catalog), opens);
    if (!catalog) {
        // SQLite creates a missing file by default; opening a catalog must not leave one behind.
        QVERIFY(!QFile::exists(path));
        return;
    }
    const auto entries = catalog->entries();
    // No value means that a query was stopped; an empty list means that there was nothing to read.
    // The next check allows either, so only this one tells them apart.
    QCOMPARE(entries.has_value(), read);
    QVERIFY(!entries || entries->isEmpty());
    QCOMPARE(ids(catalog->search(QString(), 0, 31, [](const DeskWord&) { return true; })), found);
    if (!read)
        QCOMPARE(catalog->word(0), std::nullopt);
}

void TestWordCatalog::shapes_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("text");
    // In the order of QJsonObject::keys(), which is sorted, and with each character once: the nine
    // characters of "ice cream" give seven keys.
    QTest::addColumn<QStringList>("keys"); // empty: no outlines at all

    QTest::newRow("noon: n and o") << "OrvoWordLatin.ttf"
                                   << "noon" << QStringList{"n", "o"};
    QTest::newRow("a phrase with its space") << "OrvoWordLatin.ttf"
                                             << "ice cream" << QStringList{" ", "a", "c", "e", "i", "m", "r"};
    // The font has the letter o, as "noon" shows, but the missing z leaves the whole text without
    // outlines.
    QTest::newRow("a missing letter spoils all") << "OrvoWordLatin.ttf"
                                                 << "zoo" << QStringList{};
    QTest::newRow("a decomposed accent")
        << "OrvoWordLatin.ttf" << QStringLiteral("cafe\u0301") << QStringList{};
    QTest::newRow("outside the BMP") << "OrvoWordLatin.ttf" << QStringLiteral("face 😀") << QStringList{};
    QTest::newRow("empty text") << "OrvoWordLatin.ttf"
                                << "" << QStringList{};
    // The expected keys are in code order, U+679C before U+82F9, not in the order of the text.
    QTest::newRow("a Chinese hint") << "OrvoWordHan.ttf" << QStringLiteral("苹果") << QStringList{"果", "苹"};
    QTest::newRow("a letter the Han font lacks")
        << "OrvoWordHan.ttf" << QStringLiteral("苹a") << QStringList{};
}

void TestWordCatalog::shapes()
{
    QFETCH(QString, font);
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    const auto face = DeskWordFont::open(resource(font));
    QVERIFY(face);
    const auto shapes = face->shapes(text);
    QCOMPARE(shapes.has_value(), !keys.isEmpty());
    if (!shapes)
        return;
    QCOMPARE(shapes->keys(), keys);
    for (const QString& key : keys) {
        const QJsonObject glyph = shapes->value(key).toObject();
        QCOMPARE(glyph.keys(), (QStringList{"ha", "o"}));
        QVERIFY(glyph.value("ha").toDouble() > 0);
        // A space has a width like any other glyph but nothing to draw, so it is the one key with
        // an empty outline.
        QCOMPARE(glyph.value("o").toString().isEmpty(), key == " ");
    }
}

void TestWordCatalog::outlineOfO()
{
    const auto latin = DeskWordFont::open(resource("OrvoWordLatin.ttf"));
    QVERIFY(latin);
    // Widths are scaled to a thousand units: 1253 * 1000 / 2048 is 611.8, which is written as 612.
    const QJsonObject o = latin->shapes("o")->value("o").toObject();
    // 1253 of 2048 units.
    QCOMPARE(o.value("ha").toInteger(), 612);
    const QStringList tokens = o.value("o").toString().split(u' ');
    QCOMPARE(tokens.first(), "m");
    // Two quadratic contours, each begun by "m", none closed by a line back to its start.
    QCOMPARE(tokens.count("m"), 2);
    QStringList commands;
    std::pair<QString, QString> start;
    // Walks the outline one command at a time. "q" is followed by four numbers and the others by
    // two, so i moves on by 5 or 3; a wrong count would put a number where a command is expected.
    for (qsizetype i = 0; i < tokens.size();) {
        const QString command = tokens[i];
        commands.append(command);
        const int numbers = command == "q" ? 4 : 2;
        // Checked before the tokens are read, so an outline cut short fails the test instead of
        // reading past the end of the list.
        QVERIFY(i + numbers < tokens.size());
        // The first pair after the command. "m" stores it as the start of the contour and "l" must
        // not return to it; for "q" it is not used.
        const std::pair<QString, QString> end{tokens[i + 1], tokens[i + 2]};
        if (command == "m")
            start = end;
        else if (command == "l")
            QVERIFY(end != start);
        i += 1 + numbers;
    }
    // Keeps the first of each command in order, so a line or any other kind of command would
    // appear as an extra entry.
    commands.removeDuplicates();
    QCOMPARE(commands, (QStringList{"m", "q"}));

    // The Han font's glyphs are quadratic too, a thousand units wide.
    const auto han = DeskWordFont::open(resource("OrvoWordHan.ttf"));
    QVERIFY(han);
    const QJsonObject apple = han->shapes(QStringLiteral("苹"))->value(QStringLiteral("苹")).toObject();
    QCOMPARE(apple.value("ha").toInteger(), 1000);
    QVERIFY(apple.value("o").toString().startsWith("m "));
    QVERIFY(!apple.value("o").toString().contains(" b "));
}

void TestWordCatalog::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("written");
    // Halves round away from zero: 12.5 gives 13 and -0.5 gives -1, where rounding to even would
    // give 12 and 0.
    QTest::newRow("12.5") << 12.5 << "13";
    QTest::newRow("-0.5") << -0.5 << "-1";
    // Rounding -0.4 as a double gives negative zero, which could be printed as "-0"; the sign has
    // to go.
    QTest::newRow("-0.4 is no negative zero") << -0.4 << "0";
    QTest::newRow("2.49") << 2.49 << "2";
    QTest::newRow("-1000.5") << -1000.5 << "-1001";
}

void TestWordCatalog::numbers()
{
    QFETCH(double, value);
    QFETCH(QString, written);
    QCOMPARE(DeskWordFont::number(value), written);
}

void TestWordCatalog::brokenFonts()
{
    QVERIFY(!DeskWordFont::open(temporary.filePath("missing.ttf")));
    QFile text(temporary.filePath("text.ttf"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a font\n");
    // Writes the buffered bytes out; without it the font reader could find an empty file.
    text.close();
    QVERIFY(!DeskWordFont::open(text.fileName()));
    // A font and its copy outline alike.
    const auto font = DeskWordFont::open(resource("OrvoWordLatin.ttf"));
    const auto copy = font;
    QCOMPARE(copy->shapes("apple"), font->shapes("apple"));
}

QTEST_GUILESS_MAIN(TestWordCatalog)
#include "tst_wordcatalog.moc"
