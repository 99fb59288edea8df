/*
 * Runs SQL through SQLite's own API on the connection Qt has opened, and moves cells either into a
 * QVariant or straight into a RowStore. prepare() gives a statement that next() steps row by row;
 * value() and readInto() read the row it stands on, so they need a next() that returned true.
 * readInto() takes only cells that fit the store column. Errors at preparing, binding and stepping
 * become a DatabaseError. The connection stays Qt's: only the statement is owned here, and it
 * should be destroyed before the connection closes.
 */
#include "data/SqliteRows.h"

#include "common/Errors.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace kestrova {
namespace {

// Reads the connection's last error, so it must run before another call on that connection
// replaces the message.
[[noreturn]] void fail(sqlite3* db)
{
    throw DatabaseError(
        QStringLiteral("Erreur de la base de données (requête) : %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

int bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once: the local array goes away on
        // return, before the statement runs.
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    // Other types, a date for instance, are bound as the text QVariant makes of them; the length
    // is in bytes, two per QChar.
    default: {
        const QString text = value.toString();
        return sqlite3_bind_text16(
            statement, index, text.constData(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

// Whether the database keeps its texts in UTF-8 (a file may keep them in UTF-16 instead).
bool storesUtf8(sqlite3* db)
{
    // On a failure the answer stays false, which selects the UTF-16 reading that works for either
    // encoding; finalizing a null statement does nothing.
    sqlite3_stmt* statement = nullptr;
    bool utf8 = false;
    if (sqlite3_prepare_v2(db, "PRAGMA encoding", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        utf8 = name && qstrcmp(name, "UTF-8") == 0;
    }
    sqlite3_finalize(statement);
    return utf8;
}

} // namespace

sqlite3* sqliteConnection(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The type name is checked before the cast below, since another driver's handle is a pointer
    // of another kind.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

std::unique_ptr<SqliteStatement> SqliteStatement::prepare(const QSqlDatabase& db, const QString& sql)
{
    sqlite3* connection = sqliteConnection(db);
    if (!connection)
        return nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare16_v2(connection, sql.constData(), int(sql.size() * sizeof(QChar)), &statement, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail(connection);
    }
    return std::unique_ptr<SqliteStatement>(new SqliteStatement(connection, statement, storesUtf8(connection)));
}

std::unique_ptr<SqliteStatement> SqliteStatement::prepare(
    const QSqlDatabase& db, const QString& sql, const QVariantList& parameters)
{
    // If bind() throws, the unique_ptr finalizes the statement.
    auto prepared = prepare(db, sql);
    if (prepared)
        prepared->bind(parameters);
    return prepared;
}

void SqliteStatement::bind(const QVariantList& parameters)
{
    // SQLite refuses to bind on a statement part-run, so it is reset first. A reset keeps the old
    // values: clearing them leaves a parameter with no new value null. More values than parameters
    // end in a DatabaseError.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    for (int i = 0; i < parameters.size(); ++i) {
        // SQLite counts parameters from 1. The qualified name reaches the free function, which the
        // member bind() hides.
        if (kestrova::bind(m_statement, i + 1, parameters[i]) != SQLITE_OK)
            fail(m_db);
    }
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString SqliteStatement::columnName(int column) const
{
    return QString(static_cast<const QChar*>(sqlite3_column_name16(m_statement, column)));
}

bool SqliteStatement::next()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    fail(m_db);
}

QVariant SqliteStatement::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
            sqlite3_column_bytes(m_statement, column));
    case SQLITE_NULL:
        return QVariant();
    default:
        // The length comes in bytes: 10 bytes are 5 QChars.
        return QString(static_cast<const QChar*>(sqlite3_column_text16(m_statement, column)),
            sqlite3_column_bytes16(m_statement, column) / int(sizeof(QChar)));
    }
}

bool SqliteStatement::readInto(int column, RowStore& store, int row, int storeColumn) const
{
    // The cell looked up once, its type and value then read from it: the statement is this
    // thread's alone, as every statement of a connection is.
    sqlite3_value* const cell = sqlite3_column_value(m_statement, column);
    const int type = sqlite3_value_type(cell);
    if (type == SQLITE_NULL) {
        store.setNull(row, storeColumn);
        return true;
    }
    // The slot's kind decides which stored types are taken: a Number takes the integer 5 as 5.0,
    // but an Integer refuses a stored 5.0, and a Flag reads any non-zero integer as true. A
    // refusal leaves the store untouched.
    switch (store.slot(storeColumn)) {
    case RowStore::Slot::Number:
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
            return false;
        store.setNumber(row, storeColumn, sqlite3_value_double(cell));
        return true;
    case RowStore::Slot::Integer:
        if (type != SQLITE_INTEGER)
            return false;
        store.setInteger(row, storeColumn, sqlite3_value_int64(cell));
        return true;
    case RowStore::Slot::Flag:
        if (type != SQLITE_INTEGER)
            return false;
        store.setFlag(row, storeColumn, sqlite3_value_int64(cell) != 0);
        return true;
    case RowStore::Slot::Text:
        if (type != SQLITE_TEXT)
            return false;
        // Texts stored in UTF-8 are decoded here, without SQLite's copy into UTF-16; bytes that
        // are not plain UTF-8 are left to SQLite's own decoding, which the program always showed.
        if (m_utf8) {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(cell));
            if (store.setUtf8Text(row, storeColumn, bytes, sqlite3_value_bytes(cell)))
                return true;
        }
        // Converts the cell to UTF-16, which may free the UTF-8 bytes read above; they are not
        // used past this point.
        store.setText(row, storeColumn, static_cast<const QChar*>(sqlite3_column_text16(m_statement, column)),
            sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(QChar)));
        return true;
    case RowStore::Slot::Date: {
        if (type != SQLITE_TEXT)
            return false;
        // A date is ASCII: any other byte makes it read as no date, in UTF-8 as in UTF-16.
        if (m_utf8) {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(cell));
            const auto key = RowStore::isoDateKey(QLatin1StringView(bytes, sqlite3_value_bytes(cell)));
            // A text that gives no date key is left to value(), which returns it as it stands.
            if (!key)
                return false;
            store.setDateKey(row, storeColumn, *key);
            return true;
        }
        const auto* text = static_cast<const QChar*>(sqlite3_column_text16(m_statement, column));
        const auto key = RowStore::isoDateKey(
            QStringView(text, sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(QChar))));
        if (!key)
            return false;
        store.setDateKey(row, storeColumn, *key);
        return true;
    }
    case RowStore::Slot::Variant:
        return false;
    }
    return false;
}

} // namespace kestrova
