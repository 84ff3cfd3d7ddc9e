// SPDX-License-Identifier: GPL-3.0-or-later
// The word catalog of any bytes, and the study's stored options and reviews. The input: two bytes of
// length and the stored reviews, two more and the stored options, then the catalog file. Each catalog
// query returns within its time limit (and a little more); the study reads the options and writes them
// back as read; a grading keeps every good review record as it was, a leading U+FEFF of a word included.
#include "FuzzSupport.h"

#include "activities/model/DeskVocabulary.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Random.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Each query's time, with room for the steps between two checks of its budget.
template <typename Query> auto bounded(Query query)
{
    QElapsedTimer clock;
    clock.start();
    auto result = query();
    FUZZ_CHECK(clock.elapsed() <= DeskWordCatalog::timeLimit + 2'000);
    return result;
}

void catalog(const QString& path, uint16_t id)
{
    const std::unique_ptr<DeskWordCatalog> words = DeskWordCatalog::open(path);
    if (!words)
        return;
    // The entries are read by the study below.
    bounded([&] { return words->word(id); });
    const auto all = [](const DeskWord&) { return true; };
    const QList<DeskWord> found = bounded([&] { return words->search(QString(), 0, 31, all); });
    FUZZ_CHECK(found.size() <= 31);
}

// A record the study keeps: an object with an integral streak within int and a numeric due.
std::optional<QJsonObject> goodRecord(const QJsonValue& value)
{
    const QJsonObject record = value.toObject();
    const QJsonValue streak = record.value(QLatin1String("streak"));
    const QJsonValue due = record.value(QLatin1String("due"));
    if (!value.isObject() || !streak.isDouble() || !due.isDouble())
        return std::nullopt;
    const double s = streak.toDouble();
    if (!std::isfinite(s) || s != std::floor(s) || s < INT_MIN || s > INT_MAX)
        return std::nullopt;
    return QJsonObject{{QStringLiteral("streak"), int(s)}, {QStringLiteral("due"), due.toDouble()}};
}

void study(const QString& folder, const QByteArray& reviews, const QByteArray& options)
{
    Preferences defaults{QString()};
    if (!reviews.isEmpty())
        defaults.set(DeskVocabulary::reviewsKey, reviews);
    if (!options.isEmpty())
        defaults.set(DeskVocabulary::optionsKey, options);
    SystemClock clock;
    SystemRandom random{1};
    DeskVocabulary vocabulary(&defaults, folder, {clock, random, nullptr});
    const DeskVocabularyOptions read = vocabulary.options();
    vocabulary.setOptions(read);
    FUZZ_CHECK(vocabulary.options() == read);

    QElapsedTimer started;
    started.start();
    vocabulary.start();
    FUZZ_CHECK(started.elapsed() <= DeskWordCatalog::timeLimit + 2'000);
    const QJsonArray cards = vocabulary.presentation(QStringLiteral("Mimi")).value("cards").toArray();
    if (cards.isEmpty())
        return;
    const QJsonObject card = cards.first().toObject();
    if (!vocabulary.grade(card.value("id").toInt(), true))
        return;
    const QString graded = card.value("word").toString().toLower();
    const QJsonDocument before = QJsonDocument::fromJson(reviews);
    const QJsonDocument after =
        QJsonDocument::fromJson(defaults.data(DeskVocabulary::reviewsKey).value_or(""));
    FUZZ_CHECK(after.isObject());
    FUZZ_CHECK(after.object().contains(graded));
    if (!before.isObject())
        return;
    const QJsonObject table = before.object();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it.key() == graded)
            continue;
        if (const std::optional<QJsonObject> record = goodRecord(it.value()))
            FUZZ_CHECK(after.object().value(it.key()) == *record);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBytes bytes(data, size);
    const QByteArray reviews = bytes.take(bytes.u16());
    const QByteArray options = bytes.take(bytes.u16());
    const uint16_t id = bytes.u16();
    const QByteArray file = bytes.rest();
    QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("words.sqlite3"));
    {
        QFile out(path);
        FUZZ_CHECK(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    }
    catalog(path, id);
    study(folder.path(), reviews, options);
    return 0;
}
