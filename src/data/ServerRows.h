// Reading rows from a PostgreSQL server straight through libpq: a statement with its values sent
// apart from its text costs one round trip (no PREPARE, EXECUTE and DEALLOCATE of its own), and
// the cells come in the server's binary form and go into a RowStore without a QVariant, a text to
// parse or a time-zone lookup each.
#pragma once

#include "data/RowStore.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>

#include <deque>
#include <functional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace kestrova {

// The libpq connection under a Qt one, or null when it is not a PostgreSQL one or not open.
pg_conn* serverConnection(const QSqlDatabase& db);

// A statement in libpq's form: ? placeholders numbered $1, $2 ... (outside quoted names and
// texts), values as text (bytes in binary), null values as null pointers.
struct ServerStatement {
    ServerStatement(const QString& sql, const QVariantList& values);
    QByteArray text;
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;
    // Sends it without waiting (pipeline), its result asked in binary form; false when libpq refuses.
    bool send(pg_conn* connection) const;
    // Runs it and waits for its result, in binary form (null only when memory ran out).
    pg_result* run(pg_conn* connection) const;
};

// The rows of one result, read forward like a SQLite statement: a whole result, or rows that
// come one by one on the connection, read as they arrive, so that a long list is never held twice
// in memory: in libpq's single-row mode (a result made per row), or as the lines of a COPY in
// binary form (a buffer per row, the cells in the same binary form as a result's).
class ServerResult {
public:
    // A failure met while rows come one by one (the connection lost on the way); it throws.
    using Failure = std::function<void(const QString& message)>;

    explicit ServerResult(pg_result* result);
    // The rows of the statement being received on the connection, its first row's result read.
    ServerResult(pg_conn* connection, pg_result* first, Failure failure);
    // The lines of a COPY TO STDOUT (FORMAT binary) being received on the connection, whose
    // columns are those of columns (a result without rows of the same query).
    struct CopyLines { };
    ServerResult(CopyLines, pg_conn* connection, pg_result* columns, Failure failure);
    // Takes what is left of its rows off the connection.
    ~ServerResult();
    ServerResult(const ServerResult&) = delete;
    ServerResult& operator=(const ServerResult&) = delete;

    int columnCount() const { return m_columns; }
    // The number of rows of a whole result.
    int rowCount() const { return m_rows; }
    QString columnName(int column) const;
    // Back to before the first row (rows that come one by one: before any was read).
    void rewind()
    {
        if (!m_streamed)
            m_row = -1;
    }
    bool next();
    // Takes the rows still to come off the connection and keeps them for next(), so that the
    // connection may serve another statement.
    void readRest();
    // A cell of the current row as Qt's PostgreSQL driver would give it (dates in the
    // snapshot's wall-clock form).
    QVariant value(int column) const;
    // Writes a cell of the current row into a store column of its kind; false leaves it to value().
    bool readInto(int column, RowStore& store, int row, int storeColumn) const;

private:
    // A cell of the current row: its bytes, and their count (-1 for a null).
    struct Cell {
        const char* bytes;
        int length;
    };
    Cell cell(int column) const;
    // The next line of the COPY; false at its end.
    bool nextLine();
    enum class Line { Row, Header, End, Unknown };
    // Reads where the cells of a line are (the first line starts with the COPY's header).
    Line splitLine(const char* line, int length);
    // A text cell's characters, in a buffer kept from one cell to the next.
    QStringView utf16(const char* bytes, int length) const;

    // Reads the results of the statement up to its end off the connection.
    void drain(bool keep);

    pg_result* m_result;
    pg_conn* m_connection = nullptr; // while rows are still to come from it
    bool m_streamed = false;
    std::deque<pg_result*> m_pending; // rows taken off the connection, not yet read
    Failure m_failure;
    QStringList m_names;
    int m_rows = 0;
    int m_columns = 0;
    int m_row = -1;
    std::vector<unsigned> m_types;
    mutable std::vector<QChar> m_utf16;
    // The COPY's lines: the current one, and those taken off the connection, not yet read.
    bool m_copy = false;
    bool m_headerRead = false;
    char* m_line = nullptr;
    std::deque<std::pair<char*, int>> m_pendingLines;
    std::vector<Cell> m_cells;
};

} // namespace kestrova
