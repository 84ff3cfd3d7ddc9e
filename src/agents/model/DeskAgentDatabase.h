// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

// A read-only SQLite connection to another program's database, with one query operation.
// Every failure is an absent result. One thread per connection.
class DeskAgentDatabase {
public:
    // A value bound to a `?` parameter.
    class Value {
    public:
        static Value integer(qint64 v) { return Value(v); }
        static Value text(const QString& v) { return Value(v); }
        const std::variant<qint64, QString>& get() const { return value; }

    private:
        explicit Value(std::variant<qint64, QString> v) : value(std::move(v)) {}
        std::variant<qint64, QString> value;
    };

    // The current result row; valid only inside the row reader of a query.
    class Row {
    public:
        // The column's text as UTF-8 (invalid bytes repaired); none when NULL. Columns count from 0.
        std::optional<QString> text(int column) const;
        // The column as a double; NULL reads as 0.
        double seconds(int column) const;

    private:
        friend class DeskAgentDatabase;
        explicit Row(sqlite3_stmt* statement) : statement(statement) {}
        sqlite3_stmt* statement;
    };

    // Opens the file read-only without library mutexes, busy timeout 50 ms; none when it cannot be opened.
    // Creates, writes and deletes no file: neither the database nor its journal, WAL or shared memory.
    static std::unique_ptr<DeskAgentDatabase> open(const QString& path);
    ~DeskAgentDatabase();
    DeskAgentDatabase(const DeskAgentDatabase&) = delete;
    DeskAgentDatabase& operator=(const DeskAgentDatabase&) = delete;

    // Runs one statement with bound values and collects what `read` gives for each row (rows it gives
    // nothing for are skipped). None unless every step succeeded up to the end.
    template <typename T>
    std::optional<QList<T>> query(const QString& sql, const QList<Value>& values,
                                  const std::function<std::optional<T>(const Row&)>& read)
    {
        QList<T> rows;
        const bool done = run(sql, values, [&](const Row& row) {
            if (auto value = read(row))
                rows.append(std::move(*value));
        });
        return done ? std::optional<QList<T>>(std::move(rows)) : std::nullopt;
    }

private:
    explicit DeskAgentDatabase(sqlite3* connection) : connection(connection) {}
    bool run(const QString& sql, const QList<Value>& values, const std::function<void(const Row&)>& each);

    sqlite3* connection;
};
