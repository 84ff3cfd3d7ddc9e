// SPDX-License-Identifier: GPL-3.0-or-later
// The study model on a generated catalog of 20,000 cards with the stand-in fonts: start() (reviews,
// catalog, entries, fonts, first round), a library search of three passes (a page that went empty, the
// one before it, then the first), and a review presentation outlining two cards whose hints are ten Han
// characters, with the size of its JSON. Medians of the thread's CPU time (wall time follows it on a free
// processor; other programs taking the processor do not change it).
#include "activities/model/DeskVocabulary.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Random.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Milliseconds of CPU time of this thread.
class CpuTimer {
public:
    void start() { begin = now(); }
    double elapsed() const { return now() - begin; }

private:
    static double now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }
    double begin = 0;
};

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// 20,000 cards; every hint ten characters of the Han stand-in's.
bool makeCatalog(const QString& path, int count)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(
        db,
        "CREATE TABLE cards (id INTEGER PRIMARY KEY, word TEXT, phonetic TEXT, hint TEXT, meaning TEXT,"
        " practice INTEGER); BEGIN",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO cards VALUES (?1, ?2, ?3, ?4, ?5, ?6)", -1, &insert, nullptr);
    const QString han =
        QStringLiteral("苹果公寓道歉出现批准葡萄地图快乐逃脱首都美联社奥兰治橙子咖啡馆笑脸冰淇淋");
    const QString letters = QStringLiteral("abcdefghilmnoprstuwy");
    for (int i = 1; i <= count; ++i) {
        QString word;
        for (int n = i, k = 0; k < 8; ++k, n = n / 7 + k)
            word += letters[n % letters.size()];
        QString hint;
        for (int k = 0; k < 10; ++k)
            hint += han[(i + k * 3) % han.size()];
        const QByteArray w = word.toUtf8(), h = hint.toUtf8();
        const QByteArray m =
            QStringLiteral("the meaning of %1, a word of the generated catalog").arg(word).toUtf8();
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_text(insert, 2, w.constData(), int(w.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, "/wɜːd/", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, h.constData(), int(h.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, m.constData(), int(m.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 6, i % 5 == 0);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(3, atoi(argv[1])) : 41;
    const QString stand = qEnvironmentVariable("MEWLIN_SOURCE", QStringLiteral(MEWLIN_SOURCE_DIR)) +
                          QStringLiteral("/resources/Vocabulary");
    QTemporaryDir folder;
    if (!makeCatalog(folder.filePath("words.sqlite3"), 20000) ||
        !QFile::copy(stand + "/OrvoWordLatin.ttf", folder.filePath("OrvoWordLatin.ttf")) ||
        !QFile::copy(stand + "/OrvoWordHan.ttf", folder.filePath("OrvoWordHan.ttf"))) {
        std::fprintf(stderr, "cannot make the catalog in %s\n", qPrintable(folder.path()));
        return 1;
    }

    Preferences defaults{QString()};
    // 40 known words: the known list has two pages, the fifth page is empty.
    QJsonObject reviews;
    {
        auto catalog = DeskWordCatalog::open(folder.filePath("words.sqlite3"));
        const auto entries = catalog->entries();
        if (!entries || entries->size() < 40 * 400) {
            std::fprintf(stderr, "the catalog could not be read\n");
            return 1;
        }
        for (int i = 0; i < 40; ++i)
            reviews.insert((*entries)[i * 400].key, QJsonObject{{"streak", 1}, {"due", 1.0}});
    }
    defaults.set(DeskVocabulary::reviewsKey, QJsonDocument(reviews).toJson(QJsonDocument::Compact));
    SystemClock clock;
    SystemRandom random;
    DeskVocabulary vocabulary(&defaults, folder.path(), {clock, random, nullptr});

    std::vector<double> starts, searches, presentations;
    qsizetype json = 0;
    CpuTimer timer;
    for (int i = 0; i < repeats; ++i) {
        vocabulary.stop();
        timer.start();
        vocabulary.start();
        starts.push_back(timer.elapsed());

        vocabulary.showLibrary(DeskVocabulary::LibraryFilter::known);
        timer.start();
        vocabulary.search(QString(), 5);
        searches.push_back(timer.elapsed());
        vocabulary.closeLibrary();

        timer.start();
        const QJsonObject shown = vocabulary.presentation(QStringLiteral("Mimi"));
        presentations.push_back(timer.elapsed());
        json = QJsonDocument(shown).toJson(QJsonDocument::Compact).size();
        if (shown.value("cards").toArray().size() != 2 ||
            !shown.value("cards").toArray()[1].toObject().contains("han")) {
            std::fprintf(stderr, "the presentation did not outline two cards\n");
            return 1;
        }
    }
    // One pass of the search statement over every card, the predicate rejecting them all.
    std::vector<double> passes;
    auto catalog = DeskWordCatalog::open(folder.filePath("words.sqlite3"));
    for (int i = 0; i < repeats; ++i) {
        timer.start();
        catalog->search(QString(), 0, 31, [](const DeskWord&) { return false; });
        passes.push_back(timer.elapsed());
    }
    std::printf("one pass of the search over 20,000 cards: %.2f ms\n", median(passes));
    std::printf(
        "start: %.2f ms (goal 50)\nlibrary search, three passes: %.2f ms (goal 10)\n"
        "review presentation with two outlined cards: %.3f ms (goal 5), %lld bytes of JSON (goal 65,536)\n",
        median(starts), median(searches), median(presentations), static_cast<long long>(json));
    return 0;
}
