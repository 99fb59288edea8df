#include "convert/PostgresDestination.h"

#include "convert/Conversion.h"
#include "data/LibPq.h"
#include "data/Schema.h"
#include "data/ServerRows.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlError>

#include <charconv>

namespace kestrova::convert {
namespace {

constexpr qsizetype kSendSize = 1 << 20;

// A text cell of COPY's text form: the separators and the escape character escaped, the runs
// between them appended whole.
void appendText(QByteArray& out, const char* text, qsizetype size)
{
    qsizetype run = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = text[i];
        if (c != '\\' && c != '\t' && c != '\n' && c != '\r')
            continue;
        out.append(text + run, i - run);
        out += '\\';
        out += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
        run = i + 1;
    }
    out.append(text + run, size - run);
}

template <typename Number> void appendNumber(QByteArray& out, Number number)
{
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, written.ptr - digits);
}

// One value as the server's input of the column's type reads it.
void appendValue(QByteArray& out, const QVariant& value, ValueKind kind)
{
    if (value.isNull() || !value.isValid()) {
        out += "\\N";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same number ("inf", "nan" included).
        appendNumber(out, value.toDouble());
        return;
    case QMetaType::LongLong:
    case QMetaType::Int:
        appendNumber(out, value.toLongLong());
        return;
    case QMetaType::QByteArray:
        if (kind == ValueKind::Blob) {
            out += "\\\\x";
            out += value.toByteArray().toHex();
            return;
        }
        break;
    case QMetaType::QDateTime:
        out += value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toLatin1();
        return;
    case QMetaType::Bool:
        out += value.toBool() ? 't' : 'f';
        return;
    default:
        break;
    }
    // Yes/no values come as 1/0, which the server's BOOLEAN reads too.
    const QByteArray utf8 = value.toString().toUtf8();
    appendText(out, utf8.constData(), utf8.size());
}

} // namespace

PostgresDestination::PostgresDestination(const ServerAddress& address, bool replace) : m_address(address)
{
    try {
        m_database.openServer(address, false);
        m_present = presentTables(m_database);
    } catch (const DatabaseError& error) {
        throw ConversionError(address.masked(error.message()));
    }
    if (!m_present.isEmpty() && !replace)
        throw ConversionError(
            QStringLiteral("La base « %1 » contient déjà des tables (%2) : rien n'a été copié. Choisissez "
                           "une base vide, ou ajoutez --remplacer pour remplacer ses tables.")
                .arg(address.displayText(), m_present.join(", ")));
    QSqlDatabase handle = m_database.handle();
    if (!handle.transaction())
        writeFailed(handle.lastError().text());
    // kestrova's tables are replaced as a whole, even those the source lacks.
    for (const TableDef& table : schemaTables()) {
        if (m_present.removeOne(table.name)) {
            try {
                m_database.exec(QStringLiteral("DROP TABLE %1").arg(Database::quote(table.name)));
            } catch (const DatabaseError& error) {
                writeFailed(error.message());
            }
        }
    }
}

PostgresDestination::~PostgresDestination()
{
    if (m_copying) {
        if (PGconn* connection = serverConnection(m_database.handle())) {
            libpq().putCopyEnd(connection, "conversion interrompue");
            while (PGresult* result = libpq().getResult(connection))
                libpq().clear(result);
        }
    }
    if (!m_committed && m_database.isOpen())
        m_database.handle().rollback();
    m_database.close();
}

void PostgresDestination::writeFailed(const QString& detail) const
{
    throw ConversionError(m_address.masked(
        QStringLiteral("Écriture dans la base « %1 » impossible : %2").arg(m_address.displayText(), detail)));
}

void PostgresDestination::createTable(const TargetTable& table)
{
    finishCopy();
    m_table = table;
    for (const TargetColumn& column : table.columns) {
        if (column.kind == ValueKind::AutoIncrement)
            m_counters += m_database.engine().afterKeysCopied(table.name, column.name);
    }
    try {
        if (m_present.removeOne(table.name))
            m_database.exec(QStringLiteral("DROP TABLE %1").arg(Database::quote(table.name)));
        // The indexes come after the rows: built once, they cost a fraction of their upkeep row by row.
        TargetTable bare = table;
        bare.afterCreation.clear();
        convert::createTable(m_database, bare);
    } catch (const DatabaseError& error) {
        writeFailed(error.message());
    }
    PGconn* connection = serverConnection(m_database.handle());
    PGresult* result = libpq().exec(connection,
        // FREEZE: the table is new in this transaction, so its rows are written already visible to
        // all, and the first reads after the commit do not rewrite every page to mark them so.
        QStringLiteral("COPY %1 (%2) FROM STDIN WITH (FREEZE)")
            .arg(Database::quote(table.name), columnNames(table))
            .toUtf8());
    const bool started = libpq().resultStatus(result) == PGRES_COPY_IN;
    const QString message = QString::fromUtf8(libpq().resultErrorMessage(result)).trimmed();
    libpq().clear(result);
    if (!started)
        writeFailed(QStringLiteral("table « %1 » : %2").arg(table.name, message));
    m_copying = true;
}

void PostgresDestination::appendRow(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_rows += '\t';
        appendValue(m_rows, values[i], m_table.columns.value(i).kind);
    }
    m_rows += '\n';
    if (m_rows.size() >= kSendSize)
        sendRows();
}

void PostgresDestination::sendRows()
{
    PGconn* connection = serverConnection(m_database.handle());
    if (!m_rows.isEmpty() && libpq().putCopyData(connection, m_rows.constData(), int(m_rows.size())) != 1)
        writeFailed(QStringLiteral("table « %1 » : %2")
                        .arg(m_table.name, QString::fromUtf8(libpq().errorMessage(connection)).trimmed()));
    m_rows.clear();
}

void PostgresDestination::finishCopy()
{
    if (!m_copying)
        return;
    sendRows();
    m_copying = false;
    PGconn* connection = serverConnection(m_database.handle());
    QString message;
    if (libpq().putCopyEnd(connection, nullptr) != 1)
        message = QString::fromUtf8(libpq().errorMessage(connection)).trimmed();
    while (PGresult* result = libpq().getResult(connection)) {
        if (libpq().resultStatus(result) != PGRES_COMMAND_OK && message.isEmpty())
            message = QString::fromUtf8(libpq().resultErrorMessage(result)).trimmed();
        libpq().clear(result);
    }
    if (!message.isEmpty())
        writeFailed(QStringLiteral("table « %1 » : %2").arg(m_table.name, message));
    try {
        for (const QString& statement : std::as_const(m_table.afterCreation))
            m_database.exec(statement);
        // The planner's figures for the new rows (its row count sizes the program's list ahead),
        // at once rather than at the server's next round of automatic analysis.
        m_database.exec(QStringLiteral("ANALYZE %1").arg(Database::quote(m_table.name)));
    } catch (const DatabaseError& error) {
        writeFailed(error.message());
    }
}

void PostgresDestination::commit()
{
    finishCopy();
    try {
        for (const QString& statement : std::as_const(m_counters))
            m_database.exec(statement);
    } catch (const DatabaseError& error) {
        writeFailed(error.message());
    }
    QSqlDatabase handle = m_database.handle();
    if (!handle.commit())
        writeFailed(handle.lastError().text());
    m_committed = true;
}

} // namespace kestrova::convert
