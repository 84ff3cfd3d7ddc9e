// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskVocabulary.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/JsonBytes.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Speech.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextBoundaryFinder>
#include <QTimeZone>

#include <algorithm>
#include <climits>

namespace {

// Runs a vocabulary trainer: rounds of word cards, a searchable library and pronunciation.
// Starting reads the stored reviews, opens the word catalog and fonts, and builds a queue of word
// ids; showing and grading then act on the front of that queue. Reviews, keyed by lower-case word,
// decide which words qualify for a round and which the library filters accept. An open library
// suspends the round without losing it. The presentation turns the current state into the JSON a
// page shows, and it also remembers which cards were already sent with their glyph shapes.
constexpr int kPageSize = 30;
constexpr int kQueryLength = 80;     // characters of a library search
constexpr int kCardsShown = 2;       // the current card and the next
constexpr double kSpeechRate = 0.86; // of the voice's normal speed

const QDateTime& reference()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

double secondsSinceReference(const QDateTime& at)
{
    return double(reference().msecsTo(at)) / 1000.0;
}

// The first `count` characters (grapheme clusters) of `text`.
QString firstCharacters(const QString& text, int count)
{
    // Cuts at grapheme boundaries so that a surrogate pair or a combining accent is not split;
    // shorter text comes back whole.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next == -1)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace

QString rawValue(DeskVocabulary::LibraryFilter filter)
{
    switch (filter) {
    case DeskVocabulary::LibraryFilter::all:
        return QStringLiteral("all");
    case DeskVocabulary::LibraryFilter::known:
        return QStringLiteral("known");
    case DeskVocabulary::LibraryFilter::retry:
        return QStringLiteral("retry");
    }
    return {};
}

template <> QList<DeskVocabulary::LibraryFilter> allCases<DeskVocabulary::LibraryFilter>()
{
    return {DeskVocabulary::LibraryFilter::all, DeskVocabulary::LibraryFilter::known,
            DeskVocabulary::LibraryFilter::retry};
}

DeskVocabulary::DeskVocabulary(Preferences* defaults, const std::optional<QString>& folder, Desk desk)
    : defaults(defaults),
      folder(folder.value_or(Files::applicationResources() + QStringLiteral("/Vocabulary"))), desk(desk)
{
}

DeskVocabulary::~DeskVocabulary()
{
    // Speech still playing would otherwise run on after this object is gone.
    if (speaker)
        speaker->stop();
}

DeskVocabularyOptions DeskVocabulary::options() const
{
    const auto data = defaults->data(optionsKey);
    if (!data)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    // Data that is not a JSON object is handed over as a null value, and if that yields no options
    // the defaults apply.
    auto options = DeskVocabularyOptions::fromJson(document.isObject() ? document.object() : QJsonValue());
    if (!options)
        return {};
    // An unlisted round size is replaced by 5 while the other options are kept.
    if (!DeskVocabularyOptions::roundSizes.contains(options->roundSize))
        options->roundSize = 5;
    return *options;
}

void DeskVocabulary::setOptions(const DeskVocabularyOptions& options)
{
    // What the reader could not use stays aside rather than being replaced.
    if (defaults->contains(optionsKey)) {
        const auto data = defaults->data(optionsKey);
        const QJsonDocument document = data ? QJsonDocument::fromJson(*data) : QJsonDocument();
        // This has to happen before the write below, which overwrites the key.
        if (!DeskVocabularyOptions::fromJson(document.isObject() ? document.object() : QJsonValue()))
            defaults->keepUnreadable(optionsKey);
    }
    defaults->set(optionsKey, JsonBytes::write(QJsonDocument(options.toJson()), QJsonDocument::Compact));
}

void DeskVocabulary::readReviews()
{
    reviews.clear();
    reviewsDamaged = false;
    if (!defaults->contains(reviewsKey))
        return;
    const auto data = defaults->data(reviewsKey);
    const QJsonDocument document = data ? QJsonDocument::fromJson(*data) : QJsonDocument();
    if (!document.isObject()) {
        // The flag makes the next record() put the old data aside before overwriting it.
        reviewsDamaged = true;
        return;
    }
    // Record by record: one damaged record costs only itself.
    const QJsonObject table = document.object();
    for (auto it = table.begin(); it != table.end(); ++it) {
        DeskJsonReader reader(it.value());
        const qint64 streak = reader.integer("streak");
        const double due = reader.number("due");
        // The streak is narrowed to int below, so values outside that range count as damage.
        if (!reader.ok() || streak < INT_MIN || streak > INT_MAX) {
            reviewsDamaged = true;
            continue;
        }
        reviews.insert(it.key(), {int(streak), due});
    }
}

void DeskVocabulary::record(const DeskWord& word, bool known, const std::optional<QDateTime>& at)
{
    // The streak is set to 1 or 0 rather than counted up. Stored under "due" is the moment of the
    // answer, which later orders the reviews.
    reviews.insert(word.word.toLower(),
                   {known ? 1 : 0, secondsSinceReference(at.value_or(desk.clock.now()))});
    QJsonObject table;
    for (auto it = reviews.cbegin(); it != reviews.cend(); ++it) {
        table.insert(it.key(), QJsonObject{{QStringLiteral("streak"), it->streak},
                                           {QStringLiteral("due"), it->recordedAt}});
    }
    // The table written below holds only the readable records, so the damaged original is kept
    // first. Clearing the flag makes this happen once per reading.
    if (reviewsDamaged) {
        defaults->keepUnreadable(reviewsKey);
        reviewsDamaged = false;
    }
    defaults->set(reviewsKey, JsonBytes::write(QJsonDocument(table), QJsonDocument::Compact));
}

std::optional<DeskVocabulary::Review> DeskVocabulary::review(const QString& key) const
{
    const auto it = reviews.constFind(key);
    return it == reviews.cend() ? std::nullopt : std::optional<Review>(*it);
}

void DeskVocabulary::start()
{
    // Reviews come first because the round built at the end sorts words by them.
    readReviews();
    catalog = DeskWordCatalog::open(folder + QStringLiteral("/words.sqlite3"));
    if (!catalog) {
        // While trouble is set, no round can start and the presentation shows only the error.
        trouble = QStringLiteral("离线词库无法读取。");
        return;
    }
    // A query that stops on an error (a hostile file spends its budget) leaves the catalog unread.
    const std::optional<QList<DeskWordCatalog::Entry>> read = catalog->entries();
    if (!read) {
        catalog.reset();
        trouble = QStringLiteral("离线词库无法读取。");
        return;
    }
    entries = *read;
    if (entries.isEmpty())
        trouble = QStringLiteral("离线词库没有可用词条。");
    latin = DeskWordFont::open(folder + QStringLiteral("/OrvoWordLatin.ttf"));
    han = DeskWordFont::open(folder + QStringLiteral("/OrvoWordHan.ttf"));
    // Needs the entries loaded above; with an empty list, trouble is already set and this does
    // nothing.
    startRound();
}

void DeskVocabulary::stop()
{
    if (speaker)
        speaker->stop();
    speaker.reset();
    // Without a catalog, grading, marking and pronouncing return early, so calls after stopping
    // have no effect.
    catalog.reset();
    latin.reset();
    han.reset();
    queue.clear();
    matches.clear();
    entries.clear();
    reviews.clear();
    reviewsDamaged = false;
    delivered.clear();
    library.reset();
    trouble.reset();
    query.clear();
    revealed = false;
    total = 0;
    finished = 0;
}

bool DeskVocabulary::isBetweenRounds() const
{
    return !library && queue.isEmpty() && !trouble;
}

bool DeskVocabulary::qualifies(const DeskWordCatalog::Entry& entry,
                               const DeskVocabularyOptions& options) const
{
    // A reviewed word comes back only if its last answer was not known, and not in newOnly mode.
    // The practice flag and the scope matter only for words without a review.
    if (const auto known = review(entry.key))
        return known->streak <= 0 && options.mode != DeskVocabularyOptions::Mode::newOnly;
    return options.mode != DeskVocabularyOptions::Mode::reviewOnly &&
           (entry.practice || options.scope == DeskVocabularyOptions::Scope::all);
}

void DeskVocabulary::startRound()
{
    if (!isBetweenRounds())
        return;
    // The round keeps this copy, so options changed midway do not alter its cards.
    roundOptions = options();
    QList<std::pair<double, int>> due;
    QList<int> fresh;
    for (const auto& entry : std::as_const(entries)) {
        if (!qualifies(entry, roundOptions))
            continue;
        if (const auto known = review(entry.key))
            due.append({known->recordedAt, entry.id});
        else
            fresh.append(entry.id);
    }
    // Shuffles the new words in place, working from the end.
    for (qsizetype i = fresh.size() - 1; i > 0; --i)
        std::swap(fresh[i], fresh[desk.random.uniformInt(0, int(i))]);
    // Oldest answer first; equal times fall back to the lower id.
    std::sort(due.begin(), due.end());

    QList<int> round;
    // Missed words take the places first and new ones fill the rest: with a size of 5, two due and
    // ten new words give 2 + 3.
    for (const auto& [at, id] : std::as_const(due)) {
        if (round.size() >= roundOptions.roundSize)
            break;
        round.append(id);
    }
    for (int id : std::as_const(fresh)) {
        if (round.size() >= roundOptions.roundSize)
            break;
        round.append(id);
    }
    // Nothing qualifies after a round: the finished round stays as it was.
    if (round.isEmpty() && total > 0)
        return;
    queue = round;
    revealed = false;
    total = int(round.size());
    finished = 0;
}

bool DeskVocabulary::showAnswer(qint64 wordID)
{
    // Only the front card can be turned, so a message carrying the id of an earlier card changes
    // nothing.
    if (library || revealed || queue.isEmpty() || wordID != queue.first())
        return false;
    revealed = true;
    return true;
}

bool DeskVocabulary::grade(qint64 wordID, bool known, const std::optional<QDateTime>& at)
{
    if (library || queue.isEmpty() || wordID != queue.first() || !catalog)
        return false;
    // The word is fetched before anything changes, so a failed lookup leaves the queue and the
    // reviews as they were.
    const auto word = catalog->word(wordID);
    if (!word)
        return false;
    record(*word, known, at);
    const int id = queue.takeFirst();
    // A missed word goes to the back and returns until it is known, while total stays fixed. In a
    // round of five with one miss, six grades are needed to reach 5 of 5.
    if (known)
        ++finished;
    else
        queue.append(id);
    revealed = false;
    return true;
}

bool DeskVocabulary::accepts(const DeskWord& word) const
{
    const LibraryFilter filter = library.value_or(LibraryFilter::all);
    if (filter == LibraryFilter::all)
        return true;
    // A word without a review matches neither the known nor the retry filter.
    const auto known = review(word.word.toLower());
    return known && (filter == LibraryFilter::known ? known->streak > 0 : known->streak <= 0);
}

void DeskVocabulary::showLibrary(LibraryFilter filter)
{
    // An open library keeps its filter and search; filterLibrary() changes them.
    if (library)
        return;
    library = filter;
    search(QString(), 0);
}

void DeskVocabulary::filterLibrary(LibraryFilter filter, const QString& text)
{
    if (!library)
        return;
    library = filter;
    search(text, 0);
}

void DeskVocabulary::search(const QString& text, int requested)
{
    if (!library)
        return;
    const QString searchText = firstCharacters(text.trimmed(), kQueryLength);
    // New search text starts at page 0. For the same text the page is limited by the catalog size:
    // 100 entries allow pages 0 to 3.
    const int target = searchText == query ? std::clamp(requested, 0, int(entries.size() / kPageSize)) : 0;
    query = searchText;
    // A page can be empty after its last word left the filter, so the page before it is tried,
    // then the first: 5, 4, 0.
    const int attempts[] = {target, std::max(target - 1, 0), 0};
    for (int attempt : attempts) {
        page = attempt;
        // Asks for 31 rows to fill a page of 30; the extra row only tells that another page
        // exists.
        matches = catalog ? catalog->search(query, page * kPageSize, kPageSize + 1,
                                            [this](const DeskWord& word) { return accepts(word); })
                          : QList<DeskWord>();
        if (!matches.isEmpty() || page == 0)
            break;
    }
}

void DeskVocabulary::closeLibrary()
{
    // The queue is untouched, so the interrupted round goes on with the same front card.
    library.reset();
    matches.clear();
    query.clear();
}

void DeskVocabulary::markForReview(qint64 id, const QString& text, const std::optional<QDateTime>& at)
{
    if (!library || !catalog)
        return;
    const auto word = catalog->word(id);
    if (!word)
        return;
    const auto known = review(word->word.toLower());
    // Only a word currently marked known can be moved back to retry.
    if (!known || known->streak <= 0)
        return;
    record(*word, false, at);
    // Searches again because the word may no longer pass the filter.
    search(text, text == query ? page : 0);
}

void DeskVocabulary::pronounce(std::optional<qint64> id, double volume)
{
    // Written this way, the test rejects NaN as well as zero and negative volumes.
    if (!(volume > 0))
        return;
    qint64 target = 0;
    if (!library) {
        // During a round only the front card is spoken, and the id may be omitted; in the library
        // it is required.
        if (queue.isEmpty() || (id && *id != queue.first()))
            return;
        target = queue.first();
    } else {
        if (!id)
            return;
        target = *id;
    }
    if (!catalog)
        return;
    const auto word = catalog->word(target);
    if (!word)
        return;
    // The speaker is opened at the first use and then reused.
    if (!speaker && desk.speech)
        speaker = desk.speech->open();
    if (!speaker)
        return;
    // Cuts off the previous word so that quick requests do not queue up.
    speaker->stop();
    speaker->speak(word->word, QStringLiteral("en-US"), kSpeechRate, std::min(volume, 1.0));
}

QJsonObject DeskVocabulary::card(const DeskWord& word)
{
    QJsonObject object = word.payload();
    // Shapes are left out for a card the last presentation already included.
    if (delivered.contains(word.id))
        return object;
    if (latin) {
        if (auto shapes = latin->shapes(word.word))
            object.insert(QStringLiteral("latin"), *shapes);
    }
    if (han) {
        if (auto shapes = han->shapes(word.hint))
            object.insert(QStringLiteral("han"), *shapes);
    }
    return object;
}

QJsonObject DeskVocabulary::presentation(const QString& name, const std::optional<QString>& motion)
{
    // The checks below run in order of priority: error, finished round, review cards, library.
    // Building the payload also updates the delivered set, so it is not a pure read.
    QJsonObject payload{{QStringLiteral("name"), name},
                        {QStringLiteral("finished"), finished},
                        {QStringLiteral("total"), total}};
    if (motion)
        payload.insert(QStringLiteral("motion"), *motion);

    if (trouble) {
        payload.insert(QStringLiteral("mode"), QStringLiteral("error"));
        payload.insert(QStringLiteral("message"), *trouble);
        return payload;
    }

    if (!library && queue.isEmpty()) {
        // Uses the stored options rather than the round's copy, since the next round will read
        // them.
        const DeskVocabularyOptions stored = options();
        const bool canContinue = std::any_of(entries.cbegin(), entries.cend(),
                                             [&](const auto& entry) { return qualifies(entry, stored); });
        QString message;
        // No round has had any cards yet, so the message explains why instead of giving a result.
        if (total < 1) {
            message = stored.mode == DeskVocabularyOptions::Mode::reviewOnly
                          ? QStringLiteral("目前没有待复习的单词")
                          : QStringLiteral("当前范围没有可学的新词");
        } else {
            message = QStringLiteral("本轮记得 %1 个词").arg(finished);
        }
        payload.insert(QStringLiteral("mode"), QStringLiteral("done"));
        payload.insert(QStringLiteral("canContinue"), canContinue);
        payload.insert(QStringLiteral("message"), message);
        delivered.clear();
        return payload;
    }

    if (!library) {
        QJsonArray cards;
        QSet<int> sent;
        // The limit is needed because first() must not be asked for more ids than the queue holds.
        for (int id : queue.first(std::min<qsizetype>(queue.size(), kCardsShown))) {
            const auto word = catalog ? catalog->word(id) : std::nullopt;
            if (!word)
                continue;
            cards.append(card(*word));
            sent.insert(id);
        }
        // Replaced only after the loop, as card() reads the previous set. If 7 and 9 were sent and
        // now 9 and 4 are, only 4 carries shapes; 7 gets them again when it returns.
        delivered = sent;
        payload.insert(QStringLiteral("mode"), QStringLiteral("review"));
        payload.insert(QStringLiteral("revealed"), revealed);
        payload.insert(QStringLiteral("showPhonetics"), roundOptions.showPhonetics);
        payload.insert(QStringLiteral("automaticSpeech"), roundOptions.automaticSpeech);
        payload.insert(QStringLiteral("cards"), cards);
        return payload;
    }

    QJsonArray results;
    for (const DeskWord& word : matches.first(std::min<qsizetype>(matches.size(), kPageSize))) {
        QJsonObject result = word.payload();
        if (const auto known = review(word.word.toLower()))
            result.insert(QStringLiteral("status"),
                          known->streak > 0 ? QStringLiteral("known") : QStringLiteral("retry"));
        results.append(result);
    }
    int known = 0;
    int retry = 0;
    // Counts cover the whole catalog, whatever the filter or search; words without a review appear
    // only in the "all" count.
    for (const auto& entry : std::as_const(entries)) {
        if (const auto record = review(entry.key))
            ++(record->streak > 0 ? known : retry);
    }
    // The next review cards carry their shapes again after the library was shown.
    delivered.clear();
    payload.insert(QStringLiteral("mode"), QStringLiteral("library"));
    payload.insert(QStringLiteral("filter"), rawValue(*library));
    payload.insert(QStringLiteral("results"), results);
    payload.insert(QStringLiteral("query"), query);
    payload.insert(QStringLiteral("page"), page);
    payload.insert(QStringLiteral("hasNextPage"), matches.size() > kPageSize);
    payload.insert(QStringLiteral("counts"), QJsonObject{{QStringLiteral("all"), int(entries.size())},
                                                         {QStringLiteral("known"), known},
                                                         {QStringLiteral("retry"), retry}});
    return payload;
}
