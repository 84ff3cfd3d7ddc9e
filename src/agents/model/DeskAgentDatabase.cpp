#include "agents/model/DeskAgentDatabase.h"

#include <sqlite3.h>

std::unique_ptr<DeskAgentDatabase> DeskAgentDatabase::open(const QString& path)
{
    sqlite3* connection = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &connection,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK || !connection) {
        sqlite3_close_v2(connection);
        return nullptr;
    }
    sqlite3_busy_timeout(connection, 50);
    return std::unique_ptr<DeskAgentDatabase>(new DeskAgentDatabase(connection));
}

DeskAgentDatabase::~DeskAgentDatabase()
{
    sqlite3_close_v2(connection);
}

bool DeskAgentDatabase::run(const QString& sql, const QList<Value>& values,
                            const std::function<void(const Row&)>& each)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(connection, sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK || !raw) {
        sqlite3_finalize(raw);
        return false;
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);

    for (int i = 0; i < values.size(); ++i) {
        const auto& value = values[i].get();
        int rc = SQLITE_OK;
        if (const auto* number = std::get_if<qint64>(&value)) {
            rc = sqlite3_bind_int64(raw, i + 1, *number);
        } else {
            // The full byte length, so a text holding a NUL character is bound whole.
            const QByteArray text = std::get<QString>(value).toUtf8();
            rc = sqlite3_bind_text64(raw, i + 1, text.constData(), sqlite3_uint64(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        if (rc != SQLITE_OK)
            return false;
    }

    int rc = sqlite3_step(raw);
    while (rc == SQLITE_ROW) {
        each(Row(raw));
        rc = sqlite3_step(raw);
    }
    return rc == SQLITE_DONE;
}

std::optional<QString> DeskAgentDatabase::Row::text(int column) const
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(bytes, size);
}

double DeskAgentDatabase::Row::seconds(int column) const
{
    return sqlite3_column_double(statement, column);
}
