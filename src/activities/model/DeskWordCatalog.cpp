// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskWordCatalog.h"

#include <QElapsedTimer>

#include <sqlite3.h>

// Reads word cards from an SQLite file through short-lived statements, each held to a budget of
// work and time. The catalog owns the connection and one budget, whose address SQLite's progress
// handler keeps; each Statement restarts that budget, is stepped row by row and finalizes itself
// on leaving scope. Because the budget is shared, a query begun while another is still stepping,
// for instance from the `matching` callback of a search, would restart the count of the first.
struct DeskWordCatalog::Budget {
    // The progress handler runs every `interval` steps.
    static constexpr int interval = 1000;
    qint64 calls = 0;
    QElapsedTimer clock;

    void start()
    {
        calls = 0;
        clock.start();
    }
    // Non-zero stops the statement.
    static int spend(void* context)
    {
        auto* budget = static_cast<Budget*>(context);
        ++budget->calls;
        // With 1000 steps a call and a limit of 50000000, call 50000 still passes and call 50001
        // stops the statement, unless more than 2000 ms have gone by first.
        return budget->calls * interval > stepLimit || budget->clock.elapsed() > timeLimit;
    }
};

namespace {

// One prepared statement, finalized when it goes out of scope; its budget starts with it.
class Statement {
public:
    template <typename Budget> Statement(sqlite3* db, Budget& budget, const char* sql)
    {
        budget.start();
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return statement != nullptr; }

    // Text bound with its full byte length and copied, so a NUL character is part of the value.
    bool bind(int index, const QString& text)
    {
        // These bytes die when the method returns, which is why SQLite must take its own copy.
        // Empty text is bound as '' and not as NULL, which the search relies on to match every
        // card.
        const QByteArray bytes = text.toUtf8();
        return sqlite3_bind_text64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
    }
    bool bind(int index, qint64 number) { return sqlite3_bind_int64(statement, index, number) == SQLITE_OK; }

    // A row; false at the end or on an error (the budget spent among them), told apart by failed().
    bool step()
    {
        const int result = sqlite3_step(statement);
        // A statement stopped by the progress handler returns SQLITE_INTERRUPT, which lands here
        // as a failure and not as the end of the rows.
        failed_ = result != SQLITE_ROW && result != SQLITE_DONE;
        return result == SQLITE_ROW;
    }
    bool failed() const { return failed_; }

    int integer(int column) const { return sqlite3_column_int(statement, column); }
    // NULL reads as the empty text.
    QString text(int column) const
    {
        // The text is fetched before its length: sqlite3_column_text may convert the value to
        // UTF-8, and the byte count must be that of the converted text.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(statement, column)) : QString();
    }
    // Column order is fixed: a query read through this must select id, word, phonetic, hint,
    // meaning in that order.
    DeskWord word() const { return {integer(0), text(1), text(2), text(3), text(4)}; }

private:
    sqlite3_stmt* statement = nullptr;
    bool failed_ = false;
};

} // namespace

QJsonObject DeskWord::payload() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("word"), word},
            {QStringLiteral("phonetic"), phonetic},
            {QStringLiteral("hint"), hint},
            {QStringLiteral("meaning"), meaning}};
}

std::unique_ptr<DeskWordCatalog> DeskWordCatalog::open(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK || !db) {
        // SQLite can hand back a connection even when opening fails, and it still has to be
        // closed; closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<DeskWordCatalog>(new DeskWordCatalog(db));
}

DeskWordCatalog::DeskWordCatalog(sqlite3* db) : db(db), budget(std::make_unique<Budget>())
{
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, lengthLimit);
    sqlite3_progress_handler(db, Budget::interval, &Budget::spend, budget.get());
}

DeskWordCatalog::~DeskWordCatalog()
{
    // Runs before the members are destroyed, so the budget outlives the connection whose handler
    // points to it.
    sqlite3_close(db);
}

std::optional<QList<DeskWordCatalog::Entry>> DeskWordCatalog::entries() const
{
    QList<Entry> result;
    Statement statement(db, *budget, "SELECT id,word,practice FROM cards ORDER BY id");
    if (!statement)
        return result;
    while (statement.step())
        result.append({statement.integer(0), statement.text(1).toLower(), statement.integer(2) != 0});
    // Rows read before the error are dropped, so a partial list is never taken for the whole
    // catalog.
    if (statement.failed())
        return std::nullopt;
    return result;
}

std::optional<DeskWord> DeskWordCatalog::word(qint64 id) const
{
    Statement statement(db, *budget, "SELECT id,word,phonetic,hint,meaning FROM cards WHERE id=?1");
    if (!statement || !statement.bind(1, id) || !statement.step())
        return std::nullopt;
    return statement.word();
}

QList<DeskWord> DeskWordCatalog::search(const QString& query, int offset, int limit,
                                        const std::function<bool(const DeskWord&)>& matching) const
{
    QList<DeskWord> result;
    // For "art", the word "art" ranks 0, "artist" 1 and "smart" 2, since instr counts from 1 and
    // gives 0 for no match; a card found only by its meaning also ranks 2.
    Statement statement(db, *budget,
                        "SELECT id,word,phonetic,hint,meaning FROM cards WHERE ?1='' OR "
                        "instr(lower(word),lower(?1))>0 OR instr(meaning,?1)>0\n"
                        "ORDER BY CASE WHEN lower(word)=lower(?1) THEN 0\n"
                        "              WHEN instr(lower(word),lower(?1))=1 THEN 1 ELSE 2 END, id");
    // The limit is tested here because the loop appends a card before it compares the size: a
    // limit of 0 would otherwise return one card.
    if (!statement || limit <= 0 || !statement.bind(1, query))
        return result;
    int skip = offset;
    while (statement.step()) {
        const DeskWord word = statement.word();
        if (matching && !matching(word))
            continue;
        // Only accepted cards use up the offset: with offset 2 and limit 2, the third and fourth
        // accepted cards are returned, however many were rejected between them.
        if (skip > 0) {
            --skip;
            continue;
        }
        result.append(word);
        if (result.size() >= limit)
            break;
    }
    if (statement.failed())
        return {};
    return result;
}
