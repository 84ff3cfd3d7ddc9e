// SPDX-License-Identifier: GPL-3.0-or-later
#include "agents/model/DeskAgentDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace {

// The default file layer with every write taken away: the database, its journal and its WAL file are
// opened read-only and never created, and nothing is deleted.
int openReadOnly(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
    if (flags &
        (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL)) {
        flags &=
            ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE);
        flags |= SQLITE_OPEN_READONLY;
    }
    return base->xOpen(base, name, file, flags, outFlags);
}

int refuseDelete(sqlite3_vfs*, const char*, int)
{
    return SQLITE_IOERR_DELETE;
}

const char* readOnlyVfs()
{
    static const char* const name = [] {
        static sqlite3_vfs vfs;
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        if (!base)
            return static_cast<const char*>(nullptr);
        vfs = *base;
        vfs.zName = "mewlin-readonly";
        vfs.pAppData = base;
        vfs.pNext = nullptr;
        vfs.xOpen = openReadOnly;
        vfs.xDelete = refuseDelete;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? vfs.zName : nullptr;
    }();
    return name;
}

// A WAL database whose WAL file is gone has no writer: everything is in the main file, and reading it
// as immutable needs neither the WAL file nor the shared-memory file, which a reader would create.
bool walWithoutLog(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header[18] == 2 && header[19] == 2 && !QFileInfo::exists(path + "-wal");
}

} // namespace

std::unique_ptr<DeskAgentDatabase> DeskAgentDatabase::open(const QString& path)
{
    const char* vfs = readOnlyVfs();
    if (!vfs)
        return nullptr;
    // The shared-memory file is mapped read-only, so a reader never writes its locks or marks into it.
    QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + "?mode=ro&readonly_shm=1";
    if (walWithoutLog(path))
        uri += "&immutable=1";
    sqlite3* connection = nullptr;
    const int rc = sqlite3_open_v2(uri.constData(), &connection,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, vfs);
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
