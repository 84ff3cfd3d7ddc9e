// SPDX-License-Identifier: GPL-3.0-or-later
// The read-only SQLite connection, against real database files.
#include "agents/model/DeskAgentDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

// Checks a read-only SQLite connection against real database files. initTestCase() builds one
// database through a writable connection, and queries(), columns() and lockedByAWriter() then open
// it again by its path, so each of them has to leave the stored rows as they were.
// unreadableFiles() makes its own files in the same temporary folder. Results pass through
// names(), whose null optional means that the query failed, while an empty list means that it ran
// and found nothing.
class TestAgentDatabase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void queries_data();
    void queries();
    void columns();
    void unreadableFiles_data();
    void unreadableFiles();
    void lockedByAWriter();

private:
    QTemporaryDir folder;
    QString path;
};

namespace {

using Value = DeskAgentDatabase::Value;
using Row = DeskAgentDatabase::Row;

// A writable connection of the test, standing for the program that owns the database.
struct Writer {
    // sqlite3_open creates a missing file, which initTestCase() relies on for the first
    // connection.
    explicit Writer(const QString& path) { sqlite3_open(path.toUtf8().constData(), &db); }
    // Closing also rolls back a transaction still open, so a check that fails between BEGIN and
    // ROLLBACK leaves no lock behind.
    ~Writer() { sqlite3_close(db); }
    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3* db = nullptr;
};

// Every row's name, rows with a NULL name skipped.
std::optional<QStringList> names(DeskAgentDatabase& database, const QString& sql, const QList<Value>& values)
{
    const auto rows = database.query<QString>(sql, values, [](const Row& row) { return row.text(0); });
    // Failure and "no rows" stay apart here: a failed query gives nullopt, one without matches an
    // empty list.
    return rows ? std::optional<QStringList>(QStringList(*rows)) : std::nullopt;
}

} // namespace

void TestAgentDatabase::initTestCase()
{
    QVERIFY(folder.isValid());
    path = folder.filePath("sessions.db");
    Writer writer(path);
    // The column n numbers the rows 1 to 5, and the tests select and sort by it. 'q''x' is SQL's
    // spelling of the value q'x. The CAST stores the bytes 41 FF 42 as text, and FF can't occur in
    // valid UTF-8.
    QVERIFY(writer.exec("CREATE TABLE sessions (id TEXT, name TEXT, n INTEGER, at REAL);"
                        "INSERT INTO sessions VALUES ('a', 'Alpha', 1, 1.5), ('b', NULL, 2, NULL),"
                        " ('c', 'Gamma', 3, 3.25), ('q''x', 'Quote', 4, 4),"
                        " ('bad', CAST(x'41FF42' AS TEXT), 5, 5);"));
}

void TestAgentDatabase::queries_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<Value>>("values");
    QTest::addColumn<QStringList>("expected");
    // False where the query must fail; the expected list is then not compared.
    QTest::addColumn<bool>("answers");
    QTest::newRow("rows without a value are skipped")
        << "SELECT name FROM sessions WHERE n <= 3 ORDER BY n" << QList<Value>{}
        << QStringList{"Alpha", "Gamma"} << true;
    QTest::newRow("text bound") << "SELECT name FROM sessions WHERE id = ?" << QList<Value>{Value::text("c")}
                                << QStringList{"Gamma"} << true;
    // Pasted into the statement, this text would make the condition true for all rows. Bound, it
    // is one string that equals no id, so the query succeeds with an empty list.
    QTest::newRow("a quote is a value, not SQL")
        << "SELECT name FROM sessions WHERE id = ?" << QList<Value>{Value::text("a' OR '1'='1")}
        << QStringList{} << true;
    QTest::newRow("text with a quote") << "SELECT name FROM sessions WHERE id = ?"
                                       << QList<Value>{Value::text("q'x")} << QStringList{"Quote"} << true;
    // The order of the values shows: bound the other way round, BETWEEN 4 AND 3 would match
    // nothing.
    QTest::newRow("integers bound in order")
        << "SELECT name FROM sessions WHERE n BETWEEN ? AND ? ORDER BY n"
        << QList<Value>{Value::integer(3), Value::integer(4)} << QStringList{"Gamma", "Quote"} << true;
    // The single bad byte FF becomes one U+FFFD, and the letters around it stay.
    QTest::newRow("invalid UTF-8 repaired") << "SELECT name FROM sessions WHERE id = 'bad'" << QList<Value>{}
                                            << QStringList{QStringLiteral("A\uFFFDB")} << true;
    QTest::newRow("no rows") << "SELECT name FROM sessions WHERE 0" << QList<Value>{} << QStringList{}
                             << true;
    QTest::newRow("syntax error") << "SELEC name FROM sessions" << QList<Value>{} << QStringList{} << false;
    QTest::newRow("missing table") << "SELECT name FROM nothing" << QList<Value>{} << QStringList{} << false;
    QTest::newRow("no statement") << "" << QList<Value>{} << QStringList{} << false;
    // The statement has one placeholder, so the second value has nowhere to go. That fails the
    // query instead of being ignored.
    QTest::newRow("more values than parameters")
        << "SELECT name FROM sessions WHERE id = ?" << QList<Value>{Value::text("a"), Value::text("b")}
        << QStringList{} << false;
    // The first SELECT yields Alpha, then abs() of the smallest 64-bit integer overflows and
    // SQLite reports an error. The row already read must not be returned as if the result were
    // complete.
    QTest::newRow("an error after some rows")
        << "SELECT name FROM sessions WHERE n = 1 UNION ALL SELECT abs(-9223372036854775807 - 1)"
        << QList<Value>{} << QStringList{} << false;
    QTest::newRow("writing is refused")
        << "UPDATE sessions SET name = 'x'" << QList<Value>{} << QStringList{} << false;
}

void TestAgentDatabase::queries()
{
    QFETCH(QString, sql);
    QFETCH(QList<Value>, values);
    QFETCH(QStringList, expected);
    QFETCH(bool, answers);
    const auto database = DeskAgentDatabase::open(path);
    QVERIFY(database);
    // The optional is compared before the list, so a refused statement can't pass for one without
    // rows.
    const auto result = names(*database, sql, values);
    QCOMPARE(result.has_value(), answers);
    if (result)
        QCOMPARE(*result, expected);
    // Nothing was changed.
    QCOMPARE(names(*database, "SELECT name FROM sessions WHERE n = 1", {}), QStringList{"Alpha"});
}

void TestAgentDatabase::columns()
{
    const auto database = DeskAgentDatabase::open(path);
    QVERIFY(database);
    using Pair = std::pair<std::optional<QString>, double>;
    // The row with n = 2 has NULL in both columns: text() gives nullopt and seconds() gives 0.0.
    // The callback returns a pair and not an optional, so this row stays in the result, unlike in
    // names().
    const auto rows = database->query<Pair>("SELECT name, at FROM sessions WHERE n <= 2 ORDER BY n", {},
                                            [](const Row& row) {
                                                return Pair{row.text(0), row.seconds(1)};
                                            });
    QVERIFY(rows);
    QCOMPARE(*rows, (QList<Pair>{{"Alpha", 1.5}, {std::nullopt, 0.0}}));
}

void TestAgentDatabase::unreadableFiles_data()
{
    QTest::addColumn<QByteArray>("contents"); // "-": no file
    QTest::newRow("missing") << QByteArray("-");
    QTest::newRow("garbage") << QByteArray(4096, 'x');
    // SQLite takes a zero-length file for an empty database, so here the query fails because the
    // table is missing.
    QTest::newRow("empty") << QByteArray();
}

void TestAgentDatabase::unreadableFiles()
{
    QFETCH(QByteArray, contents);
    // The row's tag is part of the name, so the rows don't meet each other's files in the shared
    // folder.
    const QString file = folder.filePath(QStringLiteral("unreadable-%1.db").arg(QTest::currentDataTag()));
    // The inner scope closes the file, and so flushes it, before the database opens it.
    if (contents != "-") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    // Opening may fail or succeed, since SQLite can put off reading the file until the first
    // statement. Either is accepted, as long as no query gets an answer.
    const auto database = DeskAgentDatabase::open(file);
    if (database)
        QCOMPARE(names(*database, "SELECT name FROM sessions", {}), std::nullopt);
    // A read-only connection never creates or changes the file.
    QCOMPARE(QFile::exists(file), contents != "-");
    if (contents != "-") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), contents);
    }
}

void TestAgentDatabase::lockedByAWriter()
{
    // Opened before the lock is taken, so the failure below belongs to the query and not to
    // open().
    const auto database = DeskAgentDatabase::open(path);
    QVERIFY(database);
    {
        Writer writer(path);
        // In SQLite's default rollback-journal mode an exclusive transaction keeps other
        // connections from reading too. The query must then fail, and must not show the
        // uncommitted name.
        QVERIFY(writer.exec("BEGIN EXCLUSIVE; UPDATE sessions SET name = 'Locked' WHERE n = 1;"));
        QCOMPARE(names(*database, "SELECT name FROM sessions WHERE n = 1", {}), std::nullopt);
        QVERIFY(writer.exec("ROLLBACK;"));
    }
    // The same connection answers again once the lock is gone, so one failed query doesn't spoil
    // it.
    QCOMPARE(names(*database, "SELECT name FROM sessions WHERE n = 1", {}), QStringList{"Alpha"});
}

QTEST_GUILESS_MAIN(TestAgentDatabase)
#include "tst_agentdatabase.moc"
