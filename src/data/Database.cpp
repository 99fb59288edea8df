/*
 * Runs SQL on either an SQLite file or a PostgreSQL server and hands back queries, prepared
 * statements or rows. A file goes through Qt's driver; a server is first reached by a libpq
 * connection held in m_server, which is given up for Qt's own when a caller needs a QSqlQuery
 * outside a transaction. Server rows can be requested early: readAhead sends a batch in pipeline
 * mode, and serverRows later finds each result by its statement and values. While a batch or a row
 * stream is pending the connection can serve nothing else, so collectReadAhead has to empty it
 * before another command goes out. A dropped server connection is recorded in m_lost and reopened
 * by a later operation, but not in the middle of a transaction.
 */
#include "data/Database.h"

#include "common/Errors.h"
#include "data/HotJournal.h"
#include "data/LibPq.h"
#include "data/ServerRows.h"
#include "data/SqliteRows.h"

#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

#include <algorithm>
#include <map>
#include <utility>

namespace kestrova {
namespace {

// databaseText holds the engine's own words; text(), which also covers the driver's message,
// serves when the engine said nothing.
QString engineText(const QSqlError& error)
{
    return (error.databaseText().isEmpty() ? error.text() : error.databaseText()).trimmed();
}

// French words for the engine's common refusals; the engine's own text follows them, for support.
QString frenchCause(const QSqlError& error, const QString& engineText)
{
    bool numeric = false;
    // SQLite's extended codes carry the primary code in their low byte: 261 & 0xFF gives 5, so
    // every variant of "busy" falls under the same test.
    const int primary = error.nativeErrorCode().toInt(&numeric) & 0xFF;
    // The text is compared as well as the code, so a cause is still recognised when the driver
    // gives no numeric code.
    const auto is = [&](int code, const char* text) {
        return (numeric && primary == code) || engineText.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    if (is(5, "database is locked") || is(6, "database table is locked"))
        return QStringLiteral(
            "la base est verrouillée par un autre programme (une autre session de mise à jour ou un outil "
            "SQLite) ; réessayez quand il l'aura libérée");
    if (is(26, "file is not a database"))
        return QStringLiteral("le fichier n'est pas une base de données SQLite");
    if (is(11, "malformed"))
        return QStringLiteral(
            "la base de données est endommagée ; réparez-la avec un outil SQLite ou reprenez une copie saine");
    if (is(8, "readonly database"))
        return QStringLiteral("la base de données ne peut pas être écrite (fichier ou dossier en lecture seule)");
    // An empty answer makes fail() show the engine's text alone.
    return QString();
}

// %1 is the database's display name and %2 the cause. Both are given in one arg() call, so a
// percent sign inside the name is not taken for a place marker.
const QString kLost = QStringLiteral(
    "La connexion au serveur de base de données « %1 » est perdue : l'opération n'a pas abouti. Les valeurs "
    "saisies restent affichées ; la prochaine validation tentera de nouveau l'enregistrement. (%2)");

// A statement and its values as one key of the rows read ahead.
QByteArray statementKey(const QString& sql, const QVariantList& values)
{
    // Each value adds a NUL, its type id, a colon and its text: a qint64 of 7 adds 4:7 after the
    // NUL. The type keeps the number 7 and the text "7" apart, and the order of the values counts.
    QByteArray key = sql.toUtf8();
    for (const QVariant& value : values) {
        key += '\0';
        key += QByteArray::number(value.typeId());
        key += ':';
        key += value.isNull() ? QByteArray("null") : value.toString().toUtf8();
    }
    return key;
}

} // namespace

// The batch of statements sent ahead (their keys, in order) and the rows that came back.
struct Database::ReadAhead {
    // True from the moment the connection enters pipeline mode until collectReadAhead takes it out
    // again.
    bool pipeline = false;
    bool emptyRead = false; // the batch's empty first statement
    std::vector<QByteArray> sent;
    std::size_t collected = 0; // the statements of sent whose results were taken off the connection
    // The rows of the batch's statement being read one by one, while the connection still brings them.
    std::weak_ptr<ServerResult> stream;
    // A statement asked for twice (the same points for two sets) comes twice.
    std::multimap<QByteArray, std::shared_ptr<ServerResult>> ready;
};

// Qt keeps its connections in one table for the whole process, so each object registers its own
// under a unique name and two of them never replace each other's.
Database::Database()
    : m_connectionName(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_readAhead(std::make_unique<ReadAhead>())
{
}

Database::~Database()
{
    // The statements and the connection must be released first: Qt expects nothing to use a
    // connection when it is removed by name.
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Returns a closed Qt connection for the engine, ready to be configured. A registered one is kept
// when its driver is the right one; otherwise it is removed and another added under the same name.
QSqlDatabase Database::connectionFor(const Engine& engine)
{
    // This comes before m_engine changes, because emptying a pending batch finds its connection
    // through the engine still in place.
    close();
    m_engine = engine;
    m_lost = false;
    if (QSqlDatabase::contains(m_connectionName)) {
        // The false argument looks the connection up without opening it.
        if (QSqlDatabase::database(m_connectionName, false).driverName() == engine.driverName())
            return QSqlDatabase::database(m_connectionName, false);
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    if (!QSqlDatabase::isDriverAvailable(engine.driverName()))
        throw DatabaseError(engine.isServer()
                ? QStringLiteral("Le pilote PostgreSQL de Qt est absent (paquet libqt6sql6-psql).")
                : QStringLiteral("Le pilote SQLite de Qt est absent (paquet libqt6sql6-sqlite)."));
    return QSqlDatabase::addDatabase(engine.driverName(), m_connectionName);
}

// Always throws, so callers need no return after it. On a file the French cause comes first and
// the engine's text follows in brackets; on a server the text stands alone. The whole message
// passes through the address's masking.
void Database::fail(const QString& what, const QSqlError& error)
{
    const QString detail = engineText(error);
    const QString cause = m_engine.isServer() ? QString() : frenchCause(error, detail);
    throw DatabaseError(m_address.masked(
        QStringLiteral("Erreur de la base de données (%1) : %2")
            .arg(what, cause.isEmpty() ? detail : QStringLiteral("%1. [SQLite : %2]").arg(cause, detail))));
}

void Database::probe(const QString& what)
{
    // Reading something forces SQLite to look at the file: a file that is not a database fails here.
    QSqlDatabase db = handle();
    QSqlQuery query(db);
    if (!query.exec(m_engine.probeSql())) {
        // The error is copied and the query emptied before the close, since SQLite does not close
        // a connection that still has a live statement.
        const QSqlError error = query.lastError();
        query = QSqlQuery();
        db.close();
        fail(what, error);
    }
}

void Database::openWith(const QString& path, const QString& options)
{
    QSqlDatabase db = connectionFor(Engine(EngineKind::SQLite));
    // Clears the address of a server opened earlier, so that messages about this file are not
    // built with it.
    m_address = ServerAddress();
    m_displayName = QFileInfo(path).fileName();
    db.setDatabaseName(path);
    db.setConnectOptions(options);
    if (!db.open())
        fail(QStringLiteral("ouverture de « %1 »").arg(m_displayName), db.lastError());
    probe(QStringLiteral("lecture de « %1 »").arg(m_displayName));
}

void Database::open(const QString& path, bool readOnly)
{
    const QFileInfo info(path);
    // SQLite creates a missing file when it opens one for writing, so without this test a wrong
    // folder would give a new empty database instead of an error.
    if (!info.exists() || !info.isFile())
        throw DatabaseError(QStringLiteral("Base de données introuvable : « %1 » est absent du dossier de travail.")
                                .arg(info.fileName()));
    m_readOnly = readOnly;
    m_writeRefusal.clear();
    // A read/write connection replays a journal by itself: both modes look at it first.
    refuseForeignJournal(path);
    // This has to precede the opening, because SQLite cannot roll back a leftover journal through
    // a read-only connection.
    if (readOnly)
        recoverInterruptedSave(path);
    // With the busy timeout SQLite waits up to 2000 ms for another program's lock before the
    // "locked" refusal reaches the user.
    openWith(path,
        readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000")
                 : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    // A reading session loads the list once and then reads a few pages per servo: half a megabyte
    // of page cache serves it as well as SQLite's default two, which would otherwise stay filled
    // with pages of the list read at start.
    if (readOnly)
        exec(QStringLiteral("PRAGMA cache_size = -512"));
}

void Database::create(const QString& path)
{
    // There is no test for the file here: the driver's default mode creates it when absent, and an
    // existing one is opened as it is.
    m_readOnly = false;
    openWith(path, QString());
}

void Database::openServer(const ServerAddress& address, bool readOnly)
{
    // The Qt connection is only configured here, not opened. Its settings wait for
    // useQtConnection, while the session starts on the libpq connection below.
    QSqlDatabase db = connectionFor(Engine(EngineKind::PostgreSQL));
    m_address = address;
    m_displayName = address.displayText();
    // Set before connectServer, which reads it to choose the session's options.
    m_readOnly = readOnly;
    m_writeRefusal.clear();
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setDatabaseName(address.databaseName);
    db.setUserName(address.user);
    db.setPassword(address.password);
    QStringList options = address.parameters;
    // Ten seconds is only the default: a connect_timeout given in the address is kept.
    // connectServer applies the same rule to its own settings.
    if (!std::any_of(
            options.cbegin(), options.cend(), [](const QString& p) { return p.startsWith("connect_timeout="); }))
        options.append(QStringLiteral("connect_timeout=10"));
    // The server itself then refuses any write of this session, whatever the role may do.
    if (readOnly)
        options.append(QStringLiteral("options='-c default_transaction_read_only=on'"));
    db.setConnectOptions(options.join(u';'));
    QString error;
    // Null on failure, with the reason in error; isOpen then answers false, as the Qt connection
    // has not been opened either.
    m_server = connectServer(error);
    if (!m_server)
        throw DatabaseError(address.masked(
            QStringLiteral("Connexion impossible à la base de données « %1 » : %2").arg(m_displayName, error)));
}

pg_conn* Database::connectServer(QString& error) const
{
    // The library is loaded here, at the first server reached: its absence is this address's error.
    if (!loadLibPq(error))
        return nullptr;
    // Owns the bytes that keys and values point to below, so it has to live until the connection
    // call returns.
    std::vector<std::pair<QByteArray, QByteArray>> settings;
    const auto set = [&settings](const char* key, const QString& value) {
        // A setting left out falls back on libpq's own default or environment variable.
        if (!value.isEmpty())
            settings.emplace_back(key, value.toUtf8());
    };
    set("host", m_address.host);
    if (m_address.port > 0)
        set("port", QString::number(m_address.port));
    set("dbname", m_address.databaseName);
    set("user", m_address.user);
    set("password", m_address.password);
    bool timeout = false;
    for (const QString& parameter : m_address.parameters) {
        // Only the first equals sign separates: connect_timeout=5 gives the key connect_timeout
        // and the value 5, and a value may itself contain further equals signs.
        const qsizetype equals = parameter.indexOf(u'=');
        set(parameter.left(equals).toUtf8().constData(), parameter.mid(equals + 1));
        timeout = timeout || parameter.startsWith(QLatin1String("connect_timeout="));
    }
    if (!timeout)
        settings.emplace_back("connect_timeout", "10");
    // What Qt's driver would SET one statement at a time comes with the start-up message (after
    // the environment's own options, which the keyword would otherwise replace); a read-only
    // session makes the server itself refuse any write, whatever the role may do.
    settings.emplace_back("client_encoding", "UTF8");
    // With PGOPTIONS unset and a read-only session this ends as "-c datestyle=ISO -c
    // default_transaction_read_only=on", once the leading space is trimmed.
    QByteArray options = qgetenv("PGOPTIONS");
    options += " -c datestyle=ISO";
    if (m_readOnly)
        options += " -c default_transaction_read_only=on";
    settings.emplace_back("options", options.trimmed());
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [key, value] : settings) {
        keys.push_back(key.constData());
        values.push_back(value.constData());
    }
    // libpq finds the end of both arrays by their null entry.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The last argument, 0, makes libpq take dbname as a plain name and not expand it as a
    // connection string.
    PGconn* connection = libpq().connectdbParams(keys.data(), values.data(), 0);
    if (libpq().status(connection) == CONNECTION_OK)
        return connection;
    // A failed attempt still returns an object that holds the message, so the text is copied
    // before finish frees it.
    error = QString::fromUtf8(libpq().errorMessage(connection)).trimmed();
    libpq().finish(connection);
    return nullptr;
}

// Leaves the libpq connection for Qt's and tells whether Qt's is usable. When there is no libpq
// connection there is nothing to switch, and the answer is true without a test. From then on
// serverHandle lends the connection inside Qt's driver.
bool Database::useQtConnection() const
{
    if (!m_server)
        return true;
    // The pending results belong to the connection about to be closed; once collected, they stay
    // available to serverRows after the switch.
    collectReadAhead();
    libpq().finish(m_server);
    m_server = nullptr;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    return db.open();
}

pg_conn* Database::serverHandle() const
{
    if (m_server)
        return m_server;
    // After the switch the native handle comes from Qt's driver, so the libpq calls work on either
    // connection. On a file the result is null.
    return m_engine.isServer() ? serverConnection(QSqlDatabase::database(m_connectionName, false)) : nullptr;
}

// Runs one statement on m_server, which must not be null, and returns nothing on success or the
// error text on failure. Rows, if the statement gives some, are discarded.
std::optional<QString> Database::serverCommand(const QString& sql, const QVariantList& values)
{
    collectReadAhead();
    PGresult* result = ServerStatement(sql, values).run(m_server);
    const ExecStatusType status = libpq().resultStatus(result);
    const bool done = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    QString message = done ? QString() : QString::fromUtf8(libpq().resultErrorMessage(result)).trimmed();
    libpq().clear(result);
    if (done)
        return std::nullopt;
    // A dropped connection may leave no message in the result; the connection itself then has it.
    return message.isEmpty() ? QString::fromUtf8(libpq().errorMessage(m_server)).trimmed() : message;
}

void Database::close()
{
    // Must run while the connection is still there: a stream or a batch left unread needs it to
    // finish.
    collectReadAhead();
    m_readAhead->ready.clear();
    m_statements.clear(); // SQLite refuses to close a connection that still has statements
    if (m_server) {
        libpq().finish(m_server);
        m_server = nullptr;
    }
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
}

bool Database::isOpen() const
{
    // This looks at local state only: a server connection that dropped still counts as open, and
    // m_lost is what tells of the loss.
    return m_server
        || (QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen());
}

// Returns a prepared statement kept by its exact SQL text, or null on a server or when preparation
// fails. The cache owns it: the pointer is good until close() or until the statement is pushed
// out.
SqliteStatement* Database::reusableStatement(const QString& sql)
{
    constexpr size_t kKept = 16;
    if (m_engine.isServer())
        return nullptr;
    for (auto& [text, statement] : m_statements) {
        if (text == sql)
            return statement.get();
    }
    auto statement = SqliteStatement::prepare(handle(), sql);
    if (!statement)
        return nullptr;
    // The oldest prepared goes first, however recently it was used: with 16 kept, a seventeenth
    // text removes the first.
    if (m_statements.size() == kKept)
        m_statements.erase(m_statements.begin());
    m_statements.emplace_back(sql, std::move(statement));
    return m_statements.back().second.get();
}

QSqlDatabase Database::handle() const
{
    collectReadAhead();
    // Outside a transaction, asking for Qt's connection gives up the libpq one. Inside, the switch
    // would close the connection that holds the transaction, so it does not happen.
    if (m_server && !m_inTransaction)
        useQtConnection();
    return QSqlDatabase::database(m_connectionName, false);
}

void Database::skipEmptyStatement(pg_conn* connection) const
{
    // The batch's first statement is an empty one: libpq lets it inherit the single-row mode of
    // the driver's last query.
    if (m_readAhead->emptyRead)
        return;
    // Marked before reading, since a second pass would swallow the results of the first real
    // statement.
    m_readAhead->emptyRead = true;
    while (PGresult* result = libpq().getResult(connection))
        libpq().clear(result);
}

// Empties the connection so that it can take a new command. Results arrive strictly in the order
// sent: the rest of a stream, the empty statement, the statements not yet taken, then the sync
// mark. Usable rows go into ready.
void Database::collectReadAhead() const
{
    // Done before the pipeline test because copyRows registers a stream without any batch. The
    // lock gives null when the caller has already let go of the rows.
    if (const auto stream = m_readAhead->stream.lock())
        stream->readRest();
    m_readAhead->stream.reset();
    if (!m_readAhead->pipeline)
        return;
    m_readAhead->pipeline = false;
    const std::vector<QByteArray> sent = std::move(m_readAhead->sent);
    const std::size_t collected = std::exchange(m_readAhead->collected, 0);
    m_readAhead->sent.clear();
    PGconn* connection = serverHandle();
    if (!connection)
        return;
    // A statement of the batch that fails makes the server skip the rest: those are read again
    // when asked for, and fail then with their message.
    skipEmptyStatement(connection);
    // Starts after those taken one by one: with five sent and two collected, indexes 2 to 4
    // remain.
    for (std::size_t i = collected; i < sent.size(); ++i) {
        const QByteArray& key = sent[i];
        PGresult* result = libpq().getResult(connection);
        if (!result)
            break;
        if (libpq().resultStatus(result) == PGRES_TUPLES_OK)
            m_readAhead->ready.emplace(key, std::make_shared<ServerResult>(result));
        else
            libpq().clear(result);
        // In pipeline mode a null ends each statement's results; it has to be read before the next
        // statement's can appear.
        while ((result = libpq().getResult(connection)))
            libpq().clear(result);
    }
    // Reads through the mark left by pipelineSync, since libpq refuses to leave pipeline mode
    // while results are pending.
    while (PGresult* result = libpq().getResult(connection)) {
        const bool synced = libpq().resultStatus(result) == PGRES_PIPELINE_SYNC;
        libpq().clear(result);
        if (synced)
            break;
    }
    libpq().exitPipelineMode(connection);
}

// Streams the rows of a batch statement without waiting for them all, or returns null when the
// caller must get them another way.
std::shared_ptr<ServerResult> Database::rowsOneByOne(const QByteArray& key)
{
    ReadAhead& ahead = *m_readAhead;
    // Only the next statement in line can be streamed: with A, B, C sent and A taken, B qualifies,
    // but C gives null and serverRows collects the batch instead.
    if (!ahead.pipeline || ahead.collected >= ahead.sent.size() || ahead.sent[ahead.collected] != key)
        return nullptr;
    PGconn* connection = serverHandle();
    if (!connection)
        return nullptr;
    if (const auto stream = ahead.stream.lock())
        stream->readRest();
    ahead.stream.reset();
    skipEmptyStatement(connection);
    // Counted before it is read, so that collectReadAhead skips it even when it fails.
    ++ahead.collected;
    // Applies to the current statement only, and must come before its first result is fetched.
    libpq().setSingleRowMode(connection);
    PGresult* first = libpq().getResult(connection);
    const ExecStatusType status = first ? libpq().resultStatus(first) : PGRES_FATAL_ERROR;
    if (status == PGRES_SINGLE_TUPLE) {
        auto rows = std::make_shared<ServerResult>(
            connection, first, [this](const QString& message) { rowsFailed(message); });
        ahead.stream = rows;
        return rows;
    }
    // No row to stream: either a query without rows, which answers at once with an empty
    // PGRES_TUPLES_OK, or an error. The closing null is read so that the batch stays in step.
    if (first) {
        while (PGresult* end = libpq().getResult(connection))
            libpq().clear(end);
    }
    if (status == PGRES_TUPLES_OK)
        return std::make_shared<ServerResult>(first);
    // It failed, and the server skips the rest of the batch: it runs again, to fail with its message.
    libpq().clear(first);
    return nullptr;
}

std::shared_ptr<ServerResult> Database::copyRows(pg_conn* connection, const QString& sql)
{
    // One round trip: the columns' names and types, then the rows as a COPY's lines.
    const QByteArray select = sql.toUtf8();
    // The first SELECT returns no rows but gives the columns, as a binary COPY carries neither
    // names nor types. The text is put between parentheses, so it must be one SELECT without a
    // final semicolon. This form takes no values, hence the test in serverRows.
    const QByteArray batch
        = "SELECT * FROM (" + select + ") AS listed LIMIT 0; COPY (" + select + ") TO STDOUT (FORMAT binary)";
    if (libpq().sendQuery(connection, batch.constData()) != 1)
        rowsFailed(QString::fromUtf8(libpq().errorMessage(connection)).trimmed());
    PGresult* columns = libpq().getResult(connection);
    PGresult* copy = libpq().resultStatus(columns) == PGRES_TUPLES_OK ? libpq().getResult(connection) : nullptr;
    // A null result counts as a fatal error in libpq, so this also covers a first statement that
    // failed.
    if (libpq().resultStatus(copy) != PGRES_COPY_OUT) {
        QString message = QString::fromUtf8(libpq().resultErrorMessage(copy ? copy : columns)).trimmed();
        if (message.isEmpty())
            message = QString::fromUtf8(libpq().errorMessage(connection)).trimmed();
        libpq().clear(columns);
        libpq().clear(copy);
        // The connection must be idle before rowsFailed, which may send a probe on it.
        while (PGresult* rest = libpq().getResult(connection))
            libpq().clear(rest);
        rowsFailed(message);
    }
    libpq().clear(copy);
    auto rows = std::make_shared<ServerResult>(
        ServerResult::CopyLines{}, connection, columns, [this](const QString& message) { rowsFailed(message); });
    // Registered so that the next command reads the remaining rows first.
    m_readAhead->stream = rows;
    return rows;
}

void Database::rowsFailed(const QString& message)
{
    const QSqlError error(QString(), message, QSqlError::StatementError);
    // Always throws, as a lost connection or as a plain query error. In a transaction no probe is
    // sent: after an error the server refuses every statement until the rollback, which would look
    // like a loss.
    if (!m_inTransaction && checkLost())
        throw DatabaseError(m_address.masked(kLost.arg(m_displayName, message)));
    fail(QStringLiteral("requête"), error);
}

// Tries the cheapest source first: rows already here, then the batch's next statement as a stream,
// then the whole batch collected, and last a fresh query. Null on a file; a query that fails
// throws.
std::shared_ptr<ServerResult> Database::serverRows(const QString& sql, const QVariantList& values, bool oneByOne)
{
    if (!m_engine.isServer())
        return nullptr;
    const QByteArray key = statementKey(sql, values);
    const auto take = [this, &key]() -> std::shared_ptr<ServerResult> {
        const auto it = m_readAhead->ready.find(key);
        if (it == m_readAhead->ready.end())
            return nullptr;
        std::shared_ptr<ServerResult> rows = std::move(it->second);
        // Rows are handed out once. A statement sent twice has two entries, one for each taker.
        m_readAhead->ready.erase(it);
        return rows;
    };
    if (auto rows = take())
        return rows;
    if (oneByOne) {
        if (auto rows = rowsOneByOne(key))
            return rows;
    }
    collectReadAhead();
    if (auto rows = take())
        return rows;
    // In a transaction a new connection would silently leave the earlier statements behind, so
    // none is opened.
    if (!m_inTransaction)
        reopenIfLost();
    PGconn* connection = serverHandle();
    if (!connection)
        throw DatabaseError(QStringLiteral("Erreur de la base de données : la connexion est fermée."));
    if (oneByOne && values.isEmpty())
        return copyRows(connection, sql);
    PGresult* result = ServerStatement(sql, values).run(connection);
    if (libpq().resultStatus(result) != PGRES_TUPLES_OK) {
        const QString message = QString::fromUtf8(libpq().resultErrorMessage(result)).trimmed();
        libpq().clear(result);
        rowsFailed(message);
    }
    return std::make_shared<ServerResult>(result);
}

// Prepares the rows for coming serverRows calls and drops what is no longer wanted: with A and B
// ready and B and C asked for, B is kept, C is sent and A is forgotten.
void Database::readAhead(const QList<std::pair<QString, QVariantList>>& statements)
{
    if (!m_engine.isServer() || m_lost)
        return;
    collectReadAhead();
    decltype(m_readAhead->ready) kept;
    std::vector<std::pair<QByteArray, ServerStatement>> missing;
    for (const auto& [sql, values] : statements) {
        const QByteArray key = statementKey(sql, values);
        const auto it = m_readAhead->ready.find(key);
        if (it != m_readAhead->ready.end()) {
            kept.insert(std::move(*it));
            m_readAhead->ready.erase(it);
        } else {
            missing.emplace_back(key, ServerStatement(sql, values));
        }
    }
    m_readAhead->ready = std::move(kept);
    PGconn* connection = serverHandle();
    // Giving up here is harmless, as serverRows runs any statement it does not find ready.
    if (missing.empty() || !connection || libpq().status(connection) != CONNECTION_OK
        || libpq().transactionStatus(connection) == PQTRANS_INERROR || !libpq().enterPipelineMode(connection))
        return;
    m_readAhead->pipeline = true;
    m_readAhead->emptyRead = false;
    m_readAhead->collected = 0;
    if (libpq().sendQueryParams(connection, "", 0, nullptr, nullptr, nullptr, nullptr, 0) != 1) {
        m_lost = true;
        return;
    }
    for (const auto& [key, statement] : missing) {
        if (!statement.send(connection))
            break;
        // Only statements really sent are listed, because results are matched to keys by position
        // alone.
        m_readAhead->sent.push_back(key);
    }
    // The sync marks the end of the batch, up to which collectReadAhead reads. A failure throws
    // nothing here; m_lost leaves it to a later operation.
    if (libpq().pipelineSync(connection) != 1 || libpq().flush(connection) != 0)
        m_lost = true;
}

// True when texts are stored as UTF-8, where the order of the bytes is also the order of the code
// points. SQLite spells the name with a hyphen and PostgreSQL without.
bool Database::comparesTextsByCodePoint()
{
    if (m_engine.isServer()) {
        // The server tells its encoding at the connection's start.
        PGconn* connection = serverHandle();
        const char* encoding = connection ? libpq().parameterStatus(connection, "server_encoding") : nullptr;
        return encoding && qstrcmp(encoding, "UTF8") == 0;
    }
    QSqlQuery encoding = exec(QStringLiteral("PRAGMA encoding"));
    return encoding.next() && encoding.value(0).toString() == QLatin1String("UTF-8");
}

// Sends a small query to learn whether a failure came from the statement or from the connection.
// It can set m_lost but does not clear it; that is left to a reopening. A file is never considered
// lost.
bool Database::checkLost()
{
    if (!m_engine.isServer())
        return false;
    if (m_server) {
        collectReadAhead();
        PGresult* result = libpq().exec(m_server, "SELECT 1");
        if (libpq().resultStatus(result) != PGRES_TUPLES_OK)
            m_lost = true;
        libpq().clear(result);
        return m_lost;
    }
    QSqlQuery query(handle());
    if (!query.exec(m_engine.probeSql()))
        m_lost = true;
    return m_lost;
}

void Database::reopenIfLost()
{
    if (!m_lost)
        return;
    if (m_server) {
        collectReadAhead();
        QString error;
        // The new connection is obtained before the old one is freed. On failure m_server keeps
        // its value and m_lost stays true, so the next operation tries again.
        pg_conn* connection = connectServer(error);
        if (!connection)
            throw DatabaseError(m_address.masked(kLost.arg(m_displayName, error)));
        libpq().finish(m_server);
        m_server = connection;
        m_lost = false;
        return;
    }
    QSqlDatabase db = handle();
    db.close();
    if (!db.open())
        throw DatabaseError(m_address.masked(kLost.arg(m_displayName, engineText(db.lastError()))));
    m_lost = false;
}

// Runs one statement and throws on any failure. Values are bound by position, in the order given.
QSqlQuery Database::exec(const QString& sql, const QVariantList& values)
{
    if (!m_inTransaction)
        reopenIfLost();
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Erreur de la base de données : la connexion est fermée."));
    // A transaction begun on the program's own connection ends on it: Qt's cannot take over in
    // the middle of it.
    if (m_inTransaction && m_server) {
        if (const auto message = serverCommand(sql, values))
            fail(QStringLiteral("requête"), QSqlError(QString(), *message, QSqlError::StatementError));
        // The query returned here is empty: inside a transaction on the libpq connection, rows
        // have to be read through serverRows.
        return QSqlQuery();
    }
    if (!m_inTransaction && !useQtConnection())
        throw DatabaseError(m_address.masked(
            kLost.arg(m_displayName, engineText(QSqlDatabase::database(m_connectionName, false).lastError()))));
    QSqlQuery query(handle());
    // Set before execution, it spares the driver from keeping rows already passed.
    query.setForwardOnly(true);
    // Statements without values run as they are: the server does not prepare every kind (CREATE).
    bool done = values.isEmpty() ? query.exec(sql) : query.prepare(sql);
    if (done && !values.isEmpty()) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        done = query.exec();
    }
    if (!done) {
        const QSqlError error = query.lastError();
        query = QSqlQuery();
        // Inside a transaction the server answers nothing more until the rollback: the
        // transaction looks at the connection then.
        if (!m_inTransaction && checkLost())
            throw DatabaseError(m_address.masked(kLost.arg(m_displayName, engineText(error))));
        fail(QStringLiteral("requête"), error);
    }
    return query;
}

// Runs work between BEGIN and COMMIT and rolls back when it throws. committedCheck matters only if
// the connection drops during the COMMIT; its answer then decides the outcome.
Database::Outcome Database::transaction(const std::function<void()>& work, const std::function<bool()>& committedCheck)
{
    if (!m_writeRefusal.isEmpty())
        throw DatabaseError(m_writeRefusal);
    // What was read ahead may be about to change.
    m_readAhead->ready.clear();
    reopenIfLost();
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Erreur de la base de données : la connexion est fermée."));
    QSqlQuery query;
    // With a libpq connection the query stays unused: calling handle() here would give that
    // connection up.
    if (!m_server)
        query = QSqlQuery(handle());
    // BEGIN, COMMIT or ROLLBACK; the error when it failed.
    const auto control = [this, &query](const QString& sql) -> std::optional<QSqlError> {
        if (m_server) {
            if (const auto message = serverCommand(sql))
                return QSqlError(QString(), *message, QSqlError::StatementError);
            return std::nullopt;
        }
        if (query.exec(sql))
            return std::nullopt;
        return query.lastError();
    };
    if (const auto error = control(m_engine.beginWrite())) {
        if (checkLost())
            throw DatabaseError(m_address.masked(kLost.arg(m_displayName, engineText(*error))));
        fail(QStringLiteral("transaction"), *error);
    }
    // From here exec and handle stay on the connection that holds the transaction, and exec and
    // serverRows do not reopen it.
    m_inTransaction = true;
    try {
        work();
    } catch (const DatabaseError& error) {
        m_inTransaction = false;
        // The connection is probed only when the rollback itself failed; otherwise the error from
        // work goes on unchanged.
        if (control(QStringLiteral("ROLLBACK")) && checkLost())
            throw DatabaseError(m_address.masked(kLost.arg(m_displayName, error.message())));
        throw;
    } catch (...) {
        m_inTransaction = false;
        control(QStringLiteral("ROLLBACK"));
        throw;
    }
    m_inTransaction = false;
    if (m_beforeCommit)
        m_beforeCommit();
    const auto error = control(QStringLiteral("COMMIT"));
    if (!error)
        return Outcome::Committed;
    if (checkLost()) {
        // Without a check nothing can tell whether the COMMIT took effect, so the loss is reported
        // as an error.
        if (!committedCheck)
            throw DatabaseError(m_address.masked(kLost.arg(m_displayName, engineText(*error))));
        // The server may have committed before the connection dropped: only the data can tell.
        reopenIfLost();
        // The check reads through the reopened connection: true means the data arrived although
        // the reply was lost, false that the work has to be done again.
        return committedCheck() ? Outcome::LostThenFoundCommitted : Outcome::LostThenFoundNotCommitted;
    }
    control(QStringLiteral("ROLLBACK")); // SQLite keeps the transaction of a refused COMMIT open
    fail(QStringLiteral("enregistrement"), *error);
}

// Doubles the inner quotes and adds the outer ones, so a"b becomes "a""b".
QString Database::quote(const QString& identifier)
{
    QString inner = identifier;
    inner.replace(u'"', QLatin1String("\"\""));
    return u'"' + inner + u'"';
}

} // namespace kestrova
