// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

// One card of the word database.
struct DeskWord {
    int id = 0;
    QString word;
    QString phonetic;
    QString hint;
    QString meaning;

    // The card as the page receives it: "id", "word", "phonetic", "hint", "meaning".
    QJsonObject payload() const;

    bool operator==(const DeskWord&) const = default;
};

// The read-only word database (table `cards`). Every query prepares its own statement and finalizes it
// before returning; a statement that cannot be prepared gives an empty result. A file is not trusted: each
// statement stops after `stepLimit` steps of SQLite's machine or `timeLimit` milliseconds, whichever comes
// first, and no text or blob it makes may exceed `lengthLimit` bytes; a statement stopped so, or by any
// other error, reads as a catalog that cannot be read.
class DeskWordCatalog {
public:
    struct Entry {
        int id = 0;
        QString key; // the word lowercased
        bool practice = false;
    };

    static constexpr qint64 stepLimit = 50'000'000;
    static constexpr qint64 timeLimit = 2'000;
    static constexpr int lengthLimit = 1 << 20;

    // Opens the file read-only; none when it cannot be opened.
    static std::unique_ptr<DeskWordCatalog> open(const QString& path);
    ~DeskWordCatalog();
    DeskWordCatalog(const DeskWordCatalog&) = delete;
    DeskWordCatalog& operator=(const DeskWordCatalog&) = delete;

    // Every card by ascending id; none when the query stopped on an error.
    std::optional<QList<Entry>> entries() const;
    std::optional<DeskWord> word(qint64 id) const;
    // The cards whose word contains `query` ignoring case or whose meaning contains it: the word equal to
    // it first, then those starting with it, then the rest, each by id. Of the cards `matching` accepts,
    // the first `offset` are skipped and at most `limit` returned; empty when the query stopped on an error.
    QList<DeskWord> search(const QString& query, int offset, int limit,
                           const std::function<bool(const DeskWord&)>& matching) const;

private:
    explicit DeskWordCatalog(sqlite3* db);

    // What the running statement has spent, checked by SQLite's progress handler.
    struct Budget;

    sqlite3* db;
    std::unique_ptr<Budget> budget;
};
