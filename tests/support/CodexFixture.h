// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A Codex home made in a temporary folder: the client's two SQLite databases, written through their own
// connection, and its session logs.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <sqlite3.h>

#include <optional>

// Builds a throwaway home folder with a thread database, a turn history and a log folder, and
// fills and fingerprints it for tests. The constructor makes the folder and both schemas; add()
// then turns Thread values into SQL text and runs it through exec(). The log helpers all go
// through line(), which returns bytes for the caller to join and hand to write(). Calling
// snapshot() before and after an operation shows whether it touched a folder's files.
class CodexFixture {
public:
    CodexFixture()
    {
        // QFile creates a missing file but not its parent folders, so a log written under
        // sessions() relies on this path being made first.
        QDir(home.path()).mkpath(QStringLiteral("sessions/2026/03/02"));
        // add() inserts without naming columns, so the order and number of columns here must stay
        // in step with its VALUES lists.
        exec(state(),
             "CREATE TABLE threads (id TEXT PRIMARY KEY, name TEXT, title TEXT, archived INTEGER NOT NULL "
             "DEFAULT 0, updated_at_ms INTEGER, thread_source TEXT, source TEXT, rollout_path TEXT);"
             "CREATE TABLE thread_read_receipts (thread_id TEXT PRIMARY KEY, first_unread_turn TEXT, "
             "last_published_turn TEXT);");
        exec(history(),
             "CREATE TABLE thread_turns (thread_id TEXT, turn_id TEXT, root_turn_id TEXT, status TEXT, "
             "started_at REAL, completed_at REAL, rollout_ordinal INTEGER);");
    }

    QString path() const { return home.path(); }
    QString state() const { return home.filePath(QStringLiteral("state_5.sqlite")); }
    QString history() const { return home.filePath(QStringLiteral("thread_history_1.sqlite")); }
    QString sessions() const { return home.filePath(QStringLiteral("sessions/2026/03/02")); }

    static QString text(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

    // Runs SQL through a connection of its own, closed again at once.
    static bool exec(const QString& file, const QString& sql)
    {
        // SQLite hands back a handle even when opening fails, so the error text and the close
        // below work on both paths.
        sqlite3* db = nullptr;
        bool ok = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok)
            qWarning() << "sqlite:" << sqlite3_errmsg(db) << sql;
        // Closing rolls back an open transaction. A batch from add() that fails halfway never
        // reaches its COMMIT and so leaves that database as it was.
        sqlite3_close(db);
        return ok;
    }

    // Doubles inner quotes, so it's becomes 'it''s'. An absent value becomes a bare NULL, while an
    // empty string stays a string.
    static QString quoted(const std::optional<QString>& value)
    {
        return value ? u'\'' + QString(*value).replace(u'\'', QStringLiteral("''")) + u'\''
                     : QStringLiteral("NULL");
    }

    // One thread with its read receipt and a single turn. An unset optional is stored as NULL, so
    // by default the turn starts at 0 and has no completion time.
    struct Thread {
        QUuid id = QUuid::createUuid();
        std::optional<QString> name = QStringLiteral("A thread");
        std::optional<QString> title;
        int archived = 0;
        // Wall-clock seconds.
        double updated = 0;
        std::optional<QString> threadSource = QStringLiteral("user");
        std::optional<QString> rolloutPath;
        std::optional<QString> unread;
        std::optional<QString> published;
        QString turn = QStringLiteral("turn-1");
        QString status = QStringLiteral("completed");
        std::optional<double> started = 0;
        std::optional<double> completed;
    };

    // Adds the threads with their receipts and latest turns, one transaction per database.
    bool add(const QList<Thread>& threads) const
    {
        QString stateSql = QStringLiteral("BEGIN;");
        QString historySql = QStringLiteral("BEGIN;");
        // Fixed notation with three decimals: 12.5 becomes 12.500. The default format keeps six
        // significant digits and would round a present-day time in seconds.
        const auto number = [](std::optional<double> v) {
            return v ? QString::number(*v, 'f', 3) : QStringLiteral("NULL");
        };
        for (const Thread& t : threads) {
            // The time is given in seconds but stored in whole milliseconds, so 1.5 is written as
            // 1500.
            stateSql += QStringLiteral("INSERT INTO threads VALUES ('%1', %2, %3, %4, %5, %6, 'vscode', %7);")
                            .arg(text(t.id), quoted(t.name), quoted(t.title))
                            .arg(t.archived)
                            .arg(qint64(t.updated * 1000))
                            .arg(quoted(t.threadSource), quoted(t.rolloutPath));
            // With neither value set the thread gets no receipt row at all, which differs from a
            // row holding two NULLs.
            if (t.unread || t.published)
                stateSql += QStringLiteral("INSERT INTO thread_read_receipts VALUES ('%1', %2, %3);")
                                .arg(text(t.id), quoted(t.unread), quoted(t.published));
            // The ordinal is the number of turns already stored: 0 for the first, 1 for the next,
            // counting on across separate calls of add().
            historySql += QStringLiteral("INSERT INTO thread_turns VALUES ('%1', '%2', NULL, '%3', %4, %5, "
                                         "(SELECT COUNT(*) FROM thread_turns));")
                              .arg(text(t.id), t.turn, t.status, number(t.started), number(t.completed));
        }
        // The databases share no transaction: history is written only after the thread rows are
        // committed, and those stay if history then fails. A repeated thread id breaks the primary
        // key and fails the first batch.
        return exec(state(), stateSql + "COMMIT;") && exec(history(), historySql + "COMMIT;");
    }
    bool add(const Thread& t) const { return add(QList<Thread>{t}); }

    // A JSON line of the session log.
    static QByteArray line(const char* type, const QByteArray& payload)
    {
        // The payload must already be JSON, as nothing is escaped here. With type a and payload {}
        // the result is {"type":"a","payload":{}} and a newline, so records can simply be joined.
        return QByteArray("{\"type\":\"") + type + "\",\"payload\":" + payload + "}\n";
    }
    static QByteArray request(const char* call)
    {
        return line("response_item", QByteArray("{\"type\":\"function_call\",\"name\":\"request_user_input\","
                                                "\"call_id\":\"") +
                                         call + "\"}");
    }
    // Pairs with request() through the call id, so both need the same `call`.
    static QByteArray answer(const char* call)
    {
        return line("response_item",
                    QByteArray("{\"type\":\"function_call_output\",\"call_id\":\"") + call + "\"}");
    }
    static QByteArray event(const char* kind)
    {
        return line("event_msg", QByteArray("{\"type\":\"") + kind + "\"}");
    }

    static bool write(const QString& file, const QByteArray& contents)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contents) == contents.size();
    }

    // Every file of the home with its checksum, so a test sees any file made, changed or removed.
    static QMap<QString, QByteArray> snapshot(const QString& folder)
    {
        // The listing does not descend into subfolders, so bare names are unique keys, and the
        // logs under sessions() need a call of their own.
        QMap<QString, QByteArray> files;
        for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile f(info.filePath());
            // This stays as the value for a file that cannot be opened or has 16 MiB or more; a
            // change inside such a file does not show.
            QByteArray sum = "unreadable";
            if (info.size() < (1 << 24) && f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
                sum = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
            files.insert(info.fileName(), sum);
        }
        return files;
    }

private:
    // Deletes the folder when the fixture goes, so the paths handed out are good only during its
    // life.
    QTemporaryDir home;
};
