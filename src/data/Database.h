// The connection to the database, a SQLite file or a database on a PostgreSQL server: opening
// read-only or read/write, prepared statements with bound values, and write transactions. Every
// failure becomes a DatabaseError with a French text; a server connection that was lost is opened
// again by the next statement.
//
// A server is reached through libpq, on a connection opened in one round trip (the client
// encoding and the date style in its start-up message): reads, writes and transactions go
// through it. Qt's driver, whose opening sends its own set-up statements one by one, takes the
// connection over only when a QSqlQuery is asked for (exec(), handle()).
#pragma once

#include "data/Engine.h"
#include "data/ServerAddress.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;

namespace kestrova {

class ServerResult;
class SqliteStatement;

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file; never creates one. Throws DatabaseError.
    void open(const QString& path, bool readOnly);
    // Creates (or opens) a file read/write: for the demo generator and tests only.
    void create(const QString& path);
    // Opens a database on a server; read-only sessions make the server refuse every write.
    // Throws DatabaseError (the text never holds the password).
    void openServer(const ServerAddress& address, bool readOnly);
    void close();
    bool isOpen() const;
    bool isReadOnly() const { return m_readOnly; }
    const Engine& engine() const { return m_engine; }
    // The file or the server address (without password), for messages.
    QString displayName() const { return m_displayName; }

    // Runs one statement with bound values; throws DatabaseError. Inside a transaction begun on
    // a server's own connection (see handle()), the statement runs there and the query returned
    // is empty: read rows through serverRows() instead.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // How a transaction ended when it did not throw.
    enum class Outcome {
        Committed,
        // The server connection was lost during the COMMIT; once connected again, the check
        // found the work in the database (committed) or not (not committed).
        LostThenFoundCommitted,
        LostThenFoundNotCommitted,
    };
    // Runs work inside a write transaction, rolled back when it throws. On a server, a connection
    // lost during the COMMIT leaves the outcome unknown: with committedCheck, the connection is
    // opened again and committedCheck reads whether the work is in the database.
    Outcome transaction(const std::function<void()>& work, const std::function<bool()>& committedCheck = {});
    // Tests: runs just before each COMMIT of a transaction (to cut the connection at that moment).
    void setBeforeCommit(std::function<void()> hook) { m_beforeCommit = std::move(hook); }
    // Every later transaction is refused with this French reason, until the next opening (a
    // damaged database is not written to).
    void refuseWrites(const QString& reason) { m_writeRefusal = reason; }
    // Qt's connection; on a server, the program's own connection is closed and Qt's opened
    // instead (not inside a transaction): what follows goes through Qt's.
    QSqlDatabase handle() const;
    // On a server: the libpq connection that statements go through, null when closed or on a file.
    pg_conn* serverHandle() const;
    // Takes the rows of the batch sent ahead off the connection, before anything else uses it.
    void collectReadAhead() const;
    // A prepared statement for SQL that is run again and again (a query reopened with other
    // values), kept until the connection closes; null when the connection is not SQLite's.
    // Bind its values before each run and reset it after. Throws DatabaseError.
    SqliteStatement* reusableStatement(const QString& sql);

    // On a server: the rows of a SELECT read through libpq in one round trip, or in none when
    // readAhead() sent the same text with the same values. Null on a SQLite file. Throws
    // DatabaseError. oneByOne: rows that have not arrived yet are read as they come (read them all
    // before anything else uses the connection, or they are kept): those of the batch read ahead,
    // or, for a SELECT without values, those of a COPY.
    std::shared_ptr<ServerResult> serverRows(
        const QString& sql, const QVariantList& values = {}, bool oneByOne = false);
    // On a server: sends these SELECTs in one batch without waiting; serverRows() takes their
    // rows later. Rows read ahead and not asked for by this call are dropped. Nothing on a file.
    void readAhead(const QList<std::pair<QString, QVariantList>>& statements);

    // Whether ORDER BY on texts (SQLite's BINARY collation, the server's "C" one) compares them
    // by code point: in a UTF-8 database. Asks no round trip of a server.
    bool comparesTextsByCodePoint();

    // Quotes an identifier ("Flèche", "Test 1").
    static QString quote(const QString& identifier);

private:
    QSqlDatabase connectionFor(const Engine& engine);
    void openWith(const QString& path, const QString& options);
    void probe(const QString& what);
    // The program's own connection to m_address, or null with libpq's message in error.
    pg_conn* connectServer(QString& error) const;
    // Hands a server over from the program's own connection to Qt's; false when Qt's failed to open.
    bool useQtConnection() const;
    // On the program's own connection to a server: runs a statement whose rows are not read
    // (BEGIN, COMMIT, a write inside a transaction); the server's message when it failed.
    std::optional<QString> serverCommand(const QString& sql, const QVariantList& values = {});
    void reopenIfLost();
    // After a failure on a server: is the connection still there? Marks it lost when not.
    bool checkLost();
    [[noreturn]] void fail(const QString& what, const QSqlError& error);
    void skipEmptyStatement(pg_conn* connection) const;
    // The rows of the batch's next statement, when it is this one, read one by one as they come.
    std::shared_ptr<ServerResult> rowsOneByOne(const QByteArray& key);
    // The rows of a SELECT without values, read one by one as they come, through a COPY.
    std::shared_ptr<ServerResult> copyRows(pg_conn* connection, const QString& sql);
    [[noreturn]] void rowsFailed(const QString& message);
    struct ReadAhead;

    QString m_connectionName;
    Engine m_engine;
    ServerAddress m_address;
    QString m_displayName;
    bool m_readOnly = false;
    bool m_lost = false;
    bool m_inTransaction = false;
    QString m_writeRefusal;
    std::function<void()> m_beforeCommit;
    // The reusable statements, oldest first.
    std::vector<std::pair<QString, std::unique_ptr<SqliteStatement>>> m_statements;
    std::unique_ptr<ReadAhead> m_readAhead;
    // The program's own connection to a server, until Qt's takes over (handle() is const).
    mutable pg_conn* m_server = nullptr;
};

} // namespace kestrova
