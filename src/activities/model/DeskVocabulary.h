// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/model/DeskVocabularyOptions.h"
#include "activities/model/DeskWordCatalog.h"
#include "activities/model/DeskWordFont.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class Clock;
class Preferences;
class Random;
class Speaker;
class Speech;

// The vocabulary study: rounds of cards from the word catalog, the review record of every graded word,
// the word library, speech, and the "vocabulary" presentation the page draws. Touches no window.
class DeskVocabulary {
public:
    // What one word's review stands at: known when `streak` is above 0, due otherwise.
    struct Review {
        int streak = 0;
        double recordedAt = 0; // the last grading or marking, seconds since 2001-01-01 00:00 UTC
    };
    enum class LibraryFilter { all, known, retry };

    // What the study asks of the desk. Without speech, words are not spoken.
    struct Desk {
        Clock& clock;
        Random& random;
        Speech* speech = nullptr;
    };

    static inline const QString optionsKey = QStringLiteral("deskVocabularyOptions");
    static inline const QString reviewsKey = QStringLiteral("deskVocabularyReviews");

    // `folder` holds the catalog and the fonts; none means "Vocabulary" in the application's resources.
    DeskVocabulary(Preferences* defaults, const std::optional<QString>& folder, Desk desk);
    ~DeskVocabulary();
    DeskVocabulary(const DeskVocabulary&) = delete;
    DeskVocabulary& operator=(const DeskVocabulary&) = delete;

    // The stored study options; a new value takes effect with the next round.
    DeskVocabularyOptions options() const;
    void setOptions(const DeskVocabularyOptions& options);

    // Opens the catalog and the fonts, reads the reviews and builds the first round.
    void start();
    // Ends the study and lets go of everything.
    void stop();

    // The last round is finished (no library, no trouble).
    bool isBetweenRounds() const;
    void startRound();
    bool showAnswer(qint64 wordID);
    // Known, or again (the card goes to the end of the round).
    bool grade(qint64 wordID, bool known, const std::optional<QDateTime>& at = std::nullopt);

    void showLibrary(LibraryFilter filter);
    void filterLibrary(LibraryFilter filter, const QString& query);
    void search(const QString& text, int page);
    void closeLibrary();
    // Sends a known word back to review.
    void markForReview(qint64 id, const QString& query, const std::optional<QDateTime>& at = std::nullopt);

    // Speaks the current card (or, in the library, the card `id`); only a volume above 0 speaks.
    void pronounce(std::optional<qint64> id, double volume);

    // The page's "vocabulary" payload for the state as it is.
    QJsonObject presentation(const QString& name, const std::optional<QString>& motion = std::nullopt);

private:
    void readReviews();
    void record(const DeskWord& word, bool known, const std::optional<QDateTime>& at);
    std::optional<Review> review(const QString& key) const;
    bool accepts(const DeskWord& word) const;
    bool qualifies(const DeskWordCatalog::Entry& entry, const DeskVocabularyOptions& options) const;
    QJsonObject card(const DeskWord& word);

    Preferences* defaults;
    QString folder;
    Desk desk;

    std::unique_ptr<Speaker> speaker;
    std::unique_ptr<DeskWordCatalog> catalog;
    std::optional<DeskWordFont> latin;
    std::optional<DeskWordFont> han;
    QList<DeskWordCatalog::Entry> entries;
    QHash<QString, Review> reviews;
    bool reviewsDamaged = false; // what is stored holds more than `reviews`: kept aside before a write
    DeskVocabularyOptions roundOptions;
    QList<int> queue;
    bool revealed = false;
    int finished = 0;
    int total = 0;
    std::optional<LibraryFilter> library;
    std::optional<QString> trouble;
    QList<DeskWord> matches;
    QString query;
    int page = 0;
    QSet<int> delivered;
};

QString rawValue(DeskVocabulary::LibraryFilter filter);
template <> QList<DeskVocabulary::LibraryFilter> allCases<DeskVocabulary::LibraryFilter>();
