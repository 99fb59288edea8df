/*
 * Keeps the rows of one SELECT in memory, shows one of them as current, and writes edits back to a
 * table. fetch() fills the store m_rows; m_visible lists the store indices that pass the filter,
 * in display order, and m_current is a position in m_visible, not in the store. An edit lives in
 * m_buffer until post() writes it in a transaction that first compares the stored row with the one
 * read. Moving, sorting and filtering settle a pending edit first, and a refused save throws
 * before they go on. Long texts, and on a server other chosen fields, are left out of the first
 * read and fetched by key when a cell is asked for.
 */
#include "data/Dataset.h"

#include "common/DateText.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "common/NumberFormat.h"
#include "common/TypedText.h"
#include "data/Database.h"
#include "data/RowOrder.h"
#include "data/ServerRows.h"
#include "data/SqliteRows.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace kestrova {
namespace {

const QVariant kNull;
// Typed text gives an Integer field a whole number from 0 to this (an unsigned 16-bit word).
constexpr double kLargestTypedInteger = 65535;

// Null equals null and nothing else, so emptying a field, or filling an empty one, counts as a
// change.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

QString capitalized(const QString& text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// "le servo" for "ce servo", "l'enregistrement" for "cet enregistrement".
QString definite(const QString& recordName)
{
    // The space inside each prefix keeps them apart: "cet " and "cette " do not begin with "ce ",
    // so the order of the tests is free. mid() drops the prefix together with its space.
    if (recordName.startsWith(QLatin1String("cet ")))
        return QStringLiteral("l'") + recordName.mid(4);
    if (recordName.startsWith(QLatin1String("cette ")))
        return QStringLiteral("la ") + recordName.mid(6);
    if (recordName.startsWith(QLatin1String("ce ")))
        return QStringLiteral("le ") + recordName.mid(3);
    return recordName;
}

// A Qt Sql query read like the engines' own row readers (which may store a value themselves).
class QueryRows {
public:
    // m_record is read from the member m_query, which therefore has to stay declared before it.
    explicit QueryRows(QSqlQuery query) : m_query(std::move(query)), m_record(m_query.record()) { }
    int columnCount() const { return m_record.count(); }
    QString columnName(int column) const { return m_record.fieldName(column); }
    bool next() { return m_query.next(); }
    // Answering false sends readRows() to value() and its conversion for every cell.
    bool readInto(int, RowStore&, int, int) const { return false; }
    QVariant value(int column) const { return m_query.value(column); }

private:
    QSqlQuery m_query;
    QSqlRecord m_record;
};

const QString kLostDuringSave = QStringLiteral("La connexion au serveur a été perdue pendant l'enregistrement ; ");

// A save whose COMMIT the server may not have received is refused when the check after
// connecting again did not find it: the typed values stay in the buffer.
void refuseUnlessCommitted(Database::Outcome outcome, const QString& recordName)
{
    // post() calls this before it touches the snapshot or leaves editing, so after the throw the
    // same record can be posted again.
    if (outcome == Database::Outcome::LostThenFoundNotCommitted)
        throw DatabaseError(kLostDuringSave
            + QStringLiteral("%1 n'a pas été enregistré : vos valeurs sont toujours là.").arg(definite(recordName)));
}

// An UPDATE or DELETE aims at one row by its key: changing none (a row without key) or several
// (a key shared by several rows) means a damaged table. The write is refused, so the caller's
// transaction rolls back and what was typed stays in the edit buffer.
DatabaseError damagedKeyError(int changed, const QString& table, const QString& keyColumn, const QVariant& key)
{
    // The error is built here and thrown by the caller inside the transaction's work, which is
    // what rolls the write back. A count of 2 reads "2 lignes portent"; a null key is shown as
    // "vide".
    const QString keyText = key.isNull() ? QStringLiteral("vide") : key.toString();
    const QString found
        = changed == 0 ? QStringLiteral("aucune ligne ne porte") : QStringLiteral("%1 lignes portent").arg(changed);
    return DatabaseError(
        QStringLiteral("Enregistrement refusé : dans la table %1, %2 la clé %3 = %4 au lieu d'une seule ; "
                       "la table est endommagée. Rien n'a été écrit ; réparez la table avec un outil SQLite.")
            .arg(table, found, keyColumn, keyText));
}

} // namespace

Dataset::Dataset(const QString& name, Database* database, QObject* parent) : QObject(parent), m_database(database)
{
    setObjectName(name);
}

// Takes effect at the next fetch(). The text gets wrapped as a subquery by fieldsSql() and has
// m_loadOrderSql appended to it, so it must stay valid in both uses: no closing semicolon, and no
// ORDER BY of its own when a load order is set.
void Dataset::setSql(const QString& sql)
{
    m_sql = sql;
}
// Both arguments must describe the same order: the fields serve the sort in memory, the SQL serves
// when that sort is not possible. orderBySql is appended to the SELECT as it stands, so it has to
// bring its own leading space.
void Dataset::setLoadOrder(const QStringList& fields, const QString& orderBySql)
{
    m_loadOrder = fields;
    m_loadOrderSql = orderBySql;
}

void Dataset::setParameters(const QVariantList& parameters)
{
    m_parameters = parameters;
}

// With hiddenKey, the SELECT's first column is the key: it is not a field, and its values go to
// m_keys, which runs parallel to m_rows. An empty table name makes the records read-only: post()
// and deleteRecord() then throw.
void Dataset::setWriteTable(const QString& table, const QString& keyColumn, bool hiddenKey)
{
    m_writeTable = table;
    m_keyColumn = keyColumn;
    m_hiddenKey = hiddenKey;
}

void Dataset::setFieldDefs(const FieldList& fields)
{
    m_defs = fields;
    // m_columnDefs holds positions in m_defs, so the next prepareStore() must rebuild it even when
    // the column names are the same.
    m_fieldsIndexed = false;
    m_defIndex.clear();
    for (int i = 0; i < m_defs.size(); ++i)
        m_defIndex.insert(m_defs[i].name.toLower(), i);
}

// --- open and close -------------------------------------------------------------------------------

namespace {

// A column without a description keeps its values as they come, in a Variant slot.
RowStore::Slot slotFor(const FieldDef* def)
{
    if (!def)
        return RowStore::Slot::Variant;
    switch (def->kind) {
    case FieldKind::Bool:
        return RowStore::Slot::Flag;
    case FieldKind::Integer:
    case FieldKind::AutoInc:
        return RowStore::Slot::Integer;
    case FieldKind::Float:
    case FieldKind::Currency:
        return RowStore::Slot::Number;
    case FieldKind::DateTime:
        return RowStore::Slot::Date;
    case FieldKind::Text:
    case FieldKind::Memo:
        return RowStore::Slot::Text;
    }
    return RowStore::Slot::Variant;
}

} // namespace

// Typed columns from the field descriptions. Long texts (memos) of a list whose rows have a key
// are not loaded with the rows: the list never shows them, and a cell is read by its key when
// asked for.
void Dataset::prepareStore(const QStringList& names)
{
    // A query reopened with other values keeps its fields: their index is kept too.
    if (!m_fieldsIndexed || names != m_fieldNames) {
        m_fieldsIndexed = true;
        m_fieldNames.clear();
        m_fieldIndex.clear();
        m_columnDefs.clear();
        for (const QString& name : names) {
            // The size before the append is the column's own index. Names are looked up in lower
            // case, and a column without a description gets -1 in m_columnDefs.
            m_fieldIndex.insert(name.toLower(), int(m_fieldNames.size()));
            m_fieldNames.append(name);
            m_columnDefs.append(m_defIndex.value(name.toLower(), -1));
        }
    }
    // A cell can be left for later only if its row can be found again: that takes a write table
    // and a key among the visible fields. Otherwise every column is loaded with the rows.
    const bool keyed = !m_hiddenKey && !m_writeTable.isEmpty() && fieldIndex(m_keyColumn) >= 0;
    QList<RowStore::Slot> kinds;
    QList<bool> deferred;
    for (qsizetype c = 0; c < m_columnDefs.size(); ++c) {
        const FieldDef* def = m_columnDefs[c] >= 0 ? &m_defs[m_columnDefs[c]] : nullptr;
        kinds.append(slotFor(def));
        deferred.append(keyed && defers(def, m_fieldNames[c]));
    }
    m_rows.setColumns(kinds, deferred);
    // The store calls back here when a cell left out is asked for; a negative row stands for the
    // whole column.
    m_rows.setLoader([this](RowStore& store, int column, int row) { readDeferred(store, column, row); });
}

// Tells whether a column may be left out by its kind or by its name; whether the rows have a
// usable key is for the callers to check. A column without a description is not left out.
bool Dataset::defers(const FieldDef* def, const QString& name) const
{
    return def && (def->kind == FieldKind::Memo || readsLater(name));
}

// The key is excluded because the later read needs it, and the load-order fields because the sort
// in memory does. With "Name" in m_fieldsFirst, load order "Maker" and key "Id", a field "Weight"
// is read later and those three are not.
bool Dataset::readsLater(const QString& name) const
{
    return !m_fieldsFirst.isEmpty() && m_database->engine().isServer()
        && name.compare(m_keyColumn, Qt::CaseInsensitive) != 0 && !m_fieldsFirst.contains(name, Qt::CaseInsensitive)
        && !m_loadOrder.contains(name, Qt::CaseInsensitive);
}

// Gives the names of the columns without a single row. They must be known before the shorter
// SELECT can be written.
QString Dataset::fieldsSql() const
{
    return QStringLiteral("SELECT * FROM (%1) AS listed LIMIT 0").arg(m_sql);
}

// Prepares the shorter SELECT of a list whose remaining fields are read later. No result means
// that fetch() reads m_sql whole: on a file, without m_fieldsFirst, or when the rows have no
// visible key.
std::optional<Dataset::FieldsFirstRead> Dataset::fieldsFirstRead() const
{
    if (m_fieldsFirst.isEmpty() || m_hiddenKey || m_writeTable.isEmpty() || !m_database->engine().isServer())
        return std::nullopt;
    const auto fields = m_database->serverRows(fieldsSql(), m_parameters);
    FieldsFirstRead read;
    for (int c = 0; c < fields->columnCount(); ++c)
        read.names.append(fields->columnName(c));
    if (!read.names.contains(m_keyColumn, Qt::CaseInsensitive))
        return std::nullopt;
    // The fields the store defers are those left out.
    QStringList columns;
    for (const QString& name : std::as_const(read.names)) {
        const int def = m_defIndex.value(name.toLower(), -1);
        const bool later = defers(def >= 0 ? &m_defs[def] : nullptr, name);
        // Maps a column of the list to its place in the shorter read, or to -1. For Id, Weight,
        // Name with Weight left out this gives 0, -1, 1, and the SELECT names Id and Name.
        read.columnOf.push_back(later ? -1 : int(columns.size()));
        if (!later)
            columns.append(Database::quote(name));
    }
    read.sql = QStringLiteral("SELECT %1 FROM (%2) AS listed").arg(columns.join(QStringLiteral(", ")), m_sql);
    return read;
}

namespace {

// Each row of the store by its key (the key column's index given).
QHash<qint64, int> rowsByKey(const RowStore& store, int keyIndex)
{
    // Keys are compared as 64-bit whole numbers. If two rows share a key, the one later in the
    // store keeps the entry.
    QHash<qint64, int> rows;
    rows.reserve(store.size());
    for (int r = 0; r < store.size(); ++r)
        rows.insert(store.value(r, keyIndex).toLongLong(), r);
    return rows;
}

// After a read of whole columns: the cells it found no row for (rows gone from the table since
// the list was read) are null.
void nullWhereStillUnread(RowStore& store, const std::vector<int>& columns)
{
    // Marking these cells null also ends their unread state; left unread, they would ask for yet
    // another pass over the table.
    for (int r = 0; r < store.size(); ++r) {
        for (const int c : columns) {
            if (store.isDeferredUnread(r, c))
                store.setNull(r, c);
        }
    }
}

} // namespace

// Reads all the fields left for later, long texts excepted, for every row in one pass over the
// write table. Reading them row by row would cost a round trip for each row of the list.
void Dataset::readLaterFields(RowStore& store)
{
    const int keyIndex = fieldIndex(m_keyColumn);
    std::vector<int> columns;
    QStringList names{Database::quote(m_keyColumn)};
    for (int c = 0; c < store.columnCount(); ++c) {
        // Only a described column can be deferred, so m_columnDefs[c] is a valid position here.
        if (store.isDeferred(c) && m_defs[m_columnDefs[c]].kind != FieldKind::Memo) {
            columns.push_back(c);
            names.append(Database::quote(m_fieldNames[c]));
        }
    }
    const QHash<qint64, int> rowOfKey = rowsByKey(store, keyIndex);
    // The rows come one by one, so the loop below reads them to the end before the connection
    // serves anything else.
    const auto rows = m_database->serverRows(
        QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), Database::quote(m_writeTable)), {},
        true);
    rows->rewind();
    while (rows->next()) {
        const auto it = rowOfKey.constFind(rows->value(0).toLongLong());
        // The table may hold rows that the list does not, left out by its SELECT or added since it
        // was read.
        if (it == rowOfKey.constEnd())
            continue;
        for (std::size_t j = 0; j < columns.size(); ++j) {
            const int c = columns[j];
            // Column 0 of the result is the key, so the field columns[0] is in column 1.
            const int at = int(j) + 1;
            // A cell that was read on its own before this pass keeps its value.
            if (store.isDeferredUnread(*it, c) && !rows->readInto(at, store, *it, c))
                store.setValue(*it, c, convertForField(m_defs[m_columnDefs[c]], rows->value(at)));
        }
    }
    nullWhereStillUnread(store, columns);
}

// The columns come in store order, and readDeferred() counts on that to match each result column
// with its field.
QString Dataset::deferredSql() const
{
    QStringList columns;
    for (int c = 0; c < m_rows.columnCount(); ++c) {
        if (m_rows.isDeferred(c))
            columns.append(Database::quote(m_fieldNames[c]));
    }
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
        .arg(columns.join(", "), Database::quote(m_writeTable), Database::quote(m_keyColumn));
}

// Gives the statement and value that readDeferred() will use for this record, so that a caller can
// send them ahead: the rows are recognised by the same text and values. recNo counts from 1 in the
// visible list. There is nothing to send when it is out of range, when there is no key field, or
// when no column is deferred.
std::optional<std::pair<QString, QVariantList>> Dataset::deferredRead(int recNo) const
{
    const int keyIndex = fieldIndex(m_keyColumn);
    if (recNo < 1 || recNo > m_visible.size() || keyIndex < 0)
        return std::nullopt;
    for (int c = 0; c < m_rows.columnCount(); ++c) {
        if (m_rows.isDeferred(c))
            return std::make_pair(deferredSql(), QVariantList{m_rows.value(m_visible[recNo - 1], keyIndex)});
    }
    return std::nullopt;
}

// Fills one unread cell, or the whole column when row is negative. A field read later that is
// asked for away from the current row brings its whole column in; on a server a single row gets
// all its deferred cells at once; on a file one cell or one column is read with its own query.
void Dataset::readDeferred(RowStore& store, int column, int row)
{
    const int keyIndex = fieldIndex(m_keyColumn);
    const FieldDef& def = m_defs[m_columnDefs[column]];
    // A field read later asked for another row than the one shown is a pass over the list (long
    // texts go on being read row by row, for the rows shown).
    if (def.kind != FieldKind::Memo && readsLater(m_fieldNames[column])) {
        // m_current is a place in the visible list while row is a store index, so the current
        // record is translated before the two are compared.
        const int shown = m_current >= 0 && m_current < m_visible.size() ? m_visible[m_current] : -1;
        if (row < 0 || row != shown)
            return readLaterFields(store);
    }
    // On a server every long text of the row comes in the one round trip (read ahead, often).
    if (row >= 0) {
        // Null on a SQLite file, which goes on to the queries further down.
        if (auto rows = m_database->serverRows(deferredSql(), {store.value(row, keyIndex)})) {
            const bool found = rows->next();
            int at = 0;
            for (int c = 0; c < store.columnCount(); ++c) {
                if (!store.isDeferred(c))
                    continue;
                if (store.isDeferredUnread(row, c)) {
                    // When the row has gone from the table, its unread cells become null instead
                    // of staying unread.
                    if (!found || !rows->readInto(at, store, row, c))
                        store.setValue(
                            row, c, found ? convertForField(m_defs[m_columnDefs[c]], rows->value(at)) : QVariant());
                }
                // Counts cells that were already read too, because deferredSql() selects every
                // deferred column. Moving on only for unread cells would put the next value in the
                // wrong field.
                ++at;
            }
            return;
        }
    }
    const QString select
        = QStringLiteral("SELECT %1 FROM %2").arg(Database::quote(m_fieldNames[column]), Database::quote(m_writeTable));
    if (row >= 0) {
        QSqlQuery query = m_database->exec(
            select + QStringLiteral(" WHERE %1 = ?").arg(Database::quote(m_keyColumn)), {store.value(row, keyIndex)});
        store.setValue(row, column, query.next() ? convertForField(def, query.value(0)) : QVariant());
        return;
    }
    // No row given: the column is read for the whole table and matched to the store by key.
    const QHash<qint64, int> rowOfKey = rowsByKey(store, keyIndex);
    QSqlQuery query = m_database->exec(
        QStringLiteral("SELECT %1, %2 FROM %3")
            .arg(Database::quote(m_keyColumn), Database::quote(m_fieldNames[column]), Database::quote(m_writeTable)));
    while (query.next()) {
        const auto it = rowOfKey.constFind(query.value(0).toLongLong());
        if (it != rowOfKey.constEnd() && store.isDeferredUnread(*it, column))
            store.setValue(*it, column, convertForField(def, query.value(1)));
    }
    nullWhereStillUnread(store, {column});
}

namespace {

// The rows of a read on a server that left out the fields read later, seen with every field of
// the list: those left out give nothing (the store defers them).
class FieldsFirstRows {
public:
    // Keeps references only, so the result, the names and the column map must outlive this object.
    FieldsFirstRows(ServerResult& rows, const QStringList& names, const std::vector<int>& columnOf)
        : m_rows(rows), m_names(names), m_columnOf(columnOf)
    {
    }
    int columnCount() const { return int(m_names.size()); }
    QString columnName(int column) const { return m_names[column]; }
    bool next() { return m_rows.next(); }
    bool readInto(int column, RowStore& store, int row, int storeColumn) const
    {
        // A column left out answers true, as if it had been stored, so that no value is written
        // for it and its cell stays unread.
        return m_columnOf[column] < 0 || m_rows.readInto(m_columnOf[column], store, row, storeColumn);
    }
    QVariant value(int column) const { return m_columnOf[column] < 0 ? QVariant() : m_rows.value(m_columnOf[column]); }

private:
    ServerResult& m_rows;
    const QStringList& m_names;
    const std::vector<int>& m_columnOf;
};

} // namespace

// Appends every row of a result to the store, whatever the kind of reader. The answer tells
// whether the load-order columns were all stored straight by the reader; when one had to go
// through a QVariant, fetch() asks the database for the order instead of sorting in memory.
template <typename Rows> bool Dataset::readRows(Rows& rows, int expectedRows)
{
    // A hidden key occupies column 0 of the result, so field c is in column c + 1.
    const int first = m_hiddenKey ? 1 : 0;
    QStringList names;
    for (int c = first; c < rows.columnCount(); ++c)
        names.append(rows.columnName(c));
    // Comes before any row: it gives the store its columns and fills the index that fieldIndex()
    // uses just below.
    prepareStore(names);
    const int columns = int(names.size());
    std::vector<char> ordering(columns, 0);
    for (const QString& name : std::as_const(m_loadOrder)) {
        if (const int c = fieldIndex(name); c >= 0)
            ordering[c] = 1;
    }
    bool texts = true;
    // The store is sized once for the rows expected and, from the first rows' texts, for their
    // texts: growing row by row would copy it whole at every doubling (room reserved and never
    // written costs no memory).
    constexpr int kSampleRows = 256;
    if (expectedRows > 0)
        m_rows.reserve(expectedRows);
    while (rows.next()) {
        const int row = m_rows.appendRow();
        // At this point 256 rows are filled and the 257th is still empty. If their texts take
        // 10240, that is 40 a row; for 1000 expected rows, 40 * 1000 / 4 * 5 reserves 50000, a
        // quarter more than the estimate.
        if (row == kSampleRows && expectedRows > kSampleRows)
            m_rows.reserveTexts(m_rows.textSize() / kSampleRows * expectedRows / 4 * 5);
        for (int c = 0; c < columns; ++c) {
            if (m_rows.isDeferred(c) || rows.readInto(c + first, m_rows, row, c))
                continue;
            texts = texts && !ordering[c];
            const QVariant v = rows.value(c + first);
            m_rows.setValue(row, c, m_columnDefs[c] >= 0 ? convertForField(m_defs[m_columnDefs[c]], v) : v);
        }
        // One key for each appended row keeps m_keys parallel to the store.
        if (m_hiddenKey)
            m_keys.append(rows.value(0));
    }
    return texts;
}

namespace {

// SQLite's BINARY collation compares UTF-8 bytes, that is code points: UTF-16 compares the same
// but for the surrogates (code points past U+FFFF), which must come after U+E000..U+FFFF.
quint64 codePointRank(char16_t unit)
{
    // Surrogates 0xD800..0xDFFF move up to 0xF800..0xFFFF, and 0xE000..0xFFFF moves down to
    // 0xD800..0xF7FF. The ranks stay distinct and within 16 bits, which codePointPrefix() needs to
    // pack four of them.
    return unit < 0xD800 ? unit : (unit >= 0xE000 ? unit - 0x800 : unit + 0x2000);
}

int codePointCompare(QStringView a, QStringView b)
{
    const auto rank = codePointRank;
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return rank(x) < rank(y) ? -1 : 1;
    }
    // When one text begins with the other, the shorter comes first: "Ab" before "Abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The first four code units of a text, ranked as codePointCompare ranks them, in one number
// (missing units read 0): two texts whose prefixes differ compare as their prefixes do, and
// most comparisons of a sort end there.
quint64 codePointPrefix(QStringView text)
{
    quint64 prefix = 0;
    // "A" gives 0x0041000000000000. "Serv" and "Servo" give the same number, so equal prefixes
    // still need codePointCompare().
    for (qsizetype i = 0; i < 4; ++i)
        prefix = prefix << 16 | (i < text.size() ? codePointRank(text[i].unicode()) : 0);
    return prefix;
}

} // namespace

// Sorts the store as an ascending ORDER BY on the load-order fields would, nulls first, rows with
// equal fields staying in the order read. It answers false with the rows untouched when a field is
// missing, is not a text or is deferred, or when the database compares texts in another way.
// Otherwise texts become ranks, and the ranks are sorted by counting or by comparison.
bool Dataset::putInLoadOrder()
{
    std::vector<int> columns;
    for (const QString& name : std::as_const(m_loadOrder)) {
        const int c = fieldIndex(name);
        if (c < 0 || m_rows.slot(c) != RowStore::Slot::Text || m_rows.isDeferred(c))
            return false;
        columns.push_back(c);
    }
    if (!m_database->comparesTextsByCodePoint())
        return false;
    const int count = m_rows.size();
    const std::size_t width = columns.size();
    // Each text of a column gets its rank among the column's distinct texts (NULL 0, first):
    // a list has far fewer distinct makers, or names, than rows, and rows then compare as numbers.
    std::vector<quint32> ranks(std::size_t(count) * width);
    quint64 keyCount = 1; // of the ranks of every column together, up to past the bound below
    // Limits the counting table to about two entries per row, so that its size stays in proportion
    // to the list.
    const quint64 countingBound = quint64(count) * 2;
    std::vector<quint64> bases(width); // ranks a column takes, NULL included
    for (std::size_t j = 0; j < width; ++j) {
        // The views point into the store's own texts, so the store must not change until the ranks
        // are done; permute() comes after.
        QHash<QStringView, quint32> distinct;
        std::vector<QStringView> texts;
        for (int r = 0; r < count; ++r) {
            quint32& rank = ranks[r * width + j];
            if (m_rows.isNull(r, columns[j])) {
                rank = 0;
                continue;
            }
            const QStringView text = m_rows.textAt(r, columns[j]);
            auto it = distinct.constFind(text);
            if (it == distinct.constEnd()) {
                texts.push_back(text);
                // The size is taken after push_back, so the first distinct text is number 1 and 0
                // stays free for null. These are numbers in order of appearance, replaced by true
                // ranks below.
                it = distinct.insert(text, quint32(texts.size()));
            }
            rank = *it;
        }
        std::vector<quint64> prefixes(texts.size());
        std::vector<quint32> sorted(texts.size());
        for (std::size_t t = 0; t < texts.size(); ++t) {
            prefixes[t] = codePointPrefix(texts[t]);
            sorted[t] = quint32(t);
        }
        std::sort(sorted.begin(), sorted.end(), [&](quint32 a, quint32 b) {
            if (prefixes[a] != prefixes[b])
                return prefixes[a] < prefixes[b];
            return codePointCompare(texts[a], texts[b]) < 0;
        });
        // Translates a number of appearance into a rank. Texts read as B, A, C have numbers 1, 2,
        // 3; sorted is {1, 0, 2}, which gives rankOf[2] = 1, rankOf[1] = 2 and rankOf[3] = 3.
        // Entry 0 stays 0 for null.
        std::vector<quint32> rankOf(texts.size() + 1, 0);
        for (std::size_t k = 0; k < sorted.size(); ++k)
            rankOf[sorted[k] + 1] = quint32(k + 1);
        for (int r = 0; r < count; ++r) {
            quint32& rank = ranks[r * width + j];
            rank = rankOf[rank];
        }
        bases[j] = texts.size() + 1;
        // The division tests the bound before multiplying, so the product cannot overflow, and
        // once past the bound it stays there. For 1000 rows the bound is 2000: bases 21 and 80
        // make 1680 keys, which are counted; 21 and 120 would make 2520, so the comparison sort is
        // used.
        keyCount = keyCount > countingBound / bases[j] ? countingBound + 1 : keyCount * bases[j];
    }
    std::vector<int> order(count);
    if (keyCount <= countingBound) {
        // Few keys (the ranks of the columns as the digits of one number): counted, then each row
        // put after the rows of smaller keys and those of its own key read before it.
        std::vector<std::size_t> keys(count);
        std::vector<int> starts(keyCount + 1, 0);
        for (int r = 0; r < count; ++r) {
            quint64 key = 0;
            // With bases 21 and 80, ranks 2 and 5 give 2 * 80 + 5 = 165. The first field weighs
            // most, so the numbers compare as the fields do in turn.
            for (std::size_t j = 0; j < width; ++j)
                key = key * bases[j] + ranks[r * width + j];
            keys[r] = std::size_t(key);
            // Counting one place further on makes the running sum give, for each key, the number
            // of rows with smaller keys, which is its first place. Keys 1, 0, 1 give starts {0, 1,
            // 3} and the order {1, 0, 2}.
            ++starts[key + 1];
        }
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        for (int r = 0; r < count; ++r)
            order[starts[keys[r]]++] = r;
    } else {
        std::iota(order.begin(), order.end(), 0);
        // Stable, so that rows with equal ranks keep the order in which they were read, as in the
        // counting branch.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return std::lexicographical_compare(ranks.begin() + std::ptrdiff_t(a * width),
                ranks.begin() + std::ptrdiff_t((a + 1) * width), ranks.begin() + std::ptrdiff_t(b * width),
                ranks.begin() + std::ptrdiff_t((b + 1) * width));
        });
    }
    m_rows.permute(order);
    // Hidden keys must follow their rows; otherwise a later save or deletion would aim at another
    // row.
    if (!m_keys.isEmpty()) {
        QList<QVariant> keysInOrder;
        keysInOrder.reserve(m_keys.size());
        for (int r : order)
            keysInOrder.append(m_keys[r]);
        m_keys.swap(keysInOrder);
    }
    return true;
}

// A size hint only: 0 means that nothing is reserved, and a wrong figure costs memory or time but
// no rows. That is why a failure to get it does not stop the load.
int Dataset::expectedListRows() const
{
    // A list put in order in memory is its table's whole list, or nearly: the engine bounds or
    // estimates its row count without reading the rows (on a server, read ahead with the list).
    if (m_loadOrder.isEmpty() || m_writeTable.isEmpty())
        return 0;
    const QString sql = m_database->engine().rowCountHintSql(m_writeTable);
    try {
        qint64 hint = 0;
        if (const auto rows = m_database->serverRows(sql, {})) {
            hint = rows->next() ? rows->value(0).toLongLong() : 0;
        } else {
            QSqlQuery query = m_database->exec(sql);
            hint = query.next() ? query.value(0).toLongLong() : 0;
        }
        return hint > 0 && hint < std::numeric_limits<int>::max() / 2 ? int(hint) : 0;
    } catch (const std::exception&) {
        return 0; // a table without rowid: the store grows as rows come
    }
}

// Fills the store by one of three ways: a reusable SQLite statement, rows from a server, or a Qt
// query. The first two read the list unordered and sort it in memory; when that is not possible,
// they read it again with the order in SQL. The Qt query puts the order in its SQL from the start.
void Dataset::fetch()
{
    m_keys.clear();
    if (SqliteStatement* statement = m_database->reusableStatement(m_sql)) {
        bool texts = false;
        {
            const int expected = expectedListRows();
            // Resets the statement even when reading throws, and before the ordered one runs,
            // since this block ends first.
            const auto release = qScopeGuard([statement] { statement->reset(); });
            statement->bind(m_parameters);
            texts = readRows(*statement, expected);
        }
        if (m_loadOrder.isEmpty() || (texts && putInLoadOrder()))
            return;
        SqliteStatement* ordered = m_database->reusableStatement(m_sql + m_loadOrderSql);
        const auto release = qScopeGuard([ordered] { ordered->reset(); });
        // readRows() adds to m_keys, so the keys of the first read must go before the second.
        m_keys.clear();
        ordered->bind(m_parameters);
        readRows(*ordered);
        return;
    }
    // On a server, asked before the rows, whose lines then stream in.
    const bool server = m_database->engine().isServer();
    const int expected = server ? expectedListRows() : 0;
    const std::optional<FieldsFirstRead> first = server ? fieldsFirstRead() : std::nullopt;
    if (const auto rows = server ? m_database->serverRows(first ? first->sql : m_sql, m_parameters, true) : nullptr) {
        rows->rewind();
        bool texts = false;
        if (first) {
            FieldsFirstRows all(*rows, first->names, first->columnOf);
            texts = readRows(all, expected);
        } else {
            texts = readRows(*rows, expected);
        }
        if (m_loadOrder.isEmpty() || (texts && putInLoadOrder()))
            return;
        m_keys.clear();
        // The whole m_sql is read this time. The fields read later are still skipped, because the
        // store defers their columns and readRows() passes over them.
        const auto ordered = m_database->serverRows(m_sql + m_loadOrderSql, m_parameters);
        ordered->rewind();
        readRows(*ordered);
        return;
    }
    QueryRows query(m_database->exec(m_loadOrder.isEmpty() ? m_sql : m_sql + m_loadOrderSql, m_parameters));
    readRows(query);
}

// In the order of m_fieldNames, with null for a column that has no description. The pointers lead
// into m_defs and hold until setFieldDefs() is called again.
QList<const FieldDef*> Dataset::columnDefs() const
{
    QList<const FieldDef*> defs;
    for (const QString& name : m_fieldNames) {
        const auto it = m_defIndex.constFind(name.toLower());
        defs.append(it == m_defIndex.constEnd() ? nullptr : &m_defs[*it]);
    }
    return defs;
}

void Dataset::open()
{
    if (isOpen())
        return;
    // Comes before the state changes: if the read throws, the dataset stays closed.
    fetch();
    m_state = State::Browse;
    rebuildVisible();
    m_current = m_visible.isEmpty() ? -1 : 0;
    Q_EMIT stateChanged();
    Q_EMIT currentChanged();
}

// Drops an edit in progress without saving it or asking. The SQL, the parameters, the filter and
// the order stay for the next open().
void Dataset::close()
{
    if (!isOpen())
        return;
    m_state = State::Inactive;
    ++m_generation;
    m_rows.clear();
    m_keys.clear();
    m_visible.clear();
    m_current = -1;
    m_buffer.clear();
    m_modified = false;
    Q_EMIT stateChanged();
}

// Reads the list again and returns to the same record by its key. An edit in progress is
// cancelled, not saved.
void Dataset::requery()
{
    if (!isOpen())
        return open();
    if (isEditing())
        cancel();
    Q_EMIT aboutToMove();
    const int snap = snapshotIndex();
    QVariant key;
    // Taken before fetch(), which replaces the rows that the index refers to.
    if (snap >= 0)
        key = m_hiddenKey ? m_keys[snap] : value(m_keyColumn);
    fetch();
    rebuildVisible();
    m_current = m_visible.isEmpty() ? -1 : 0;
    // If the key is null, or its row is gone or filtered out, the first visible record stays
    // current.
    if (key.isValid() && !key.isNull()) {
        const int keyIndex = m_hiddenKey ? -1 : fieldIndex(m_keyColumn);
        for (int i = 0; i < m_visible.size(); ++i) {
            const int s = m_visible[i];
            const QVariant k = m_hiddenKey ? m_keys[s] : (keyIndex >= 0 ? m_rows[s][keyIndex] : QVariant());
            if (k == key) {
                m_current = i;
                break;
            }
        }
    }
    Q_EMIT currentChanged();
}

// --- navigation ----------------------------------------------------------------------------------------

int Dataset::recordCount() const
{
    return int(m_visible.size());
}

// Counts from 1; 0 means that there is no current record, and -1 a new one that is not saved yet.
int Dataset::recNo() const
{
    if (m_state == State::Insert)
        return -1;
    return m_current + 1;
}

// Translates the current position into an index of m_rows and m_keys, or -1. During an insertion
// it still gives the record that was current before, because append() does not move m_current.
int Dataset::snapshotIndex() const
{
    return (m_current >= 0 && m_current < m_visible.size()) ? m_visible[m_current] : -1;
}

void Dataset::setCurrent(int visibleIndex)
{
    if (!isOpen() || m_visible.isEmpty())
        return;
    visibleIndex = std::clamp(visibleIndex, 0, int(m_visible.size()) - 1);
    // While editing, asking for the same position goes on, so that next() on the last record still
    // settles the edit.
    if (visibleIndex == m_current && !isEditing())
        return;
    Q_EMIT aboutToMove();
    // A refused save throws here, and the current record does not change.
    if (isEditing())
        settle();
    // Tested again because settling may have moved m_current: posting an insertion makes the new
    // record current, cancelling one returns to the earlier record. Both have already sent
    // currentChanged().
    if (visibleIndex == m_current)
        return;
    m_current = visibleIndex;
    m_rows.forgetSingleReads(); // the memos of the rows moved through need not all be read
    Q_EMIT currentChanged();
}

// Takes a record number counted from 1. setCurrent() brings numbers outside the list back to its
// ends, so 0 gives the first record.
void Dataset::moveTo(int recNo)
{
    setCurrent(recNo - 1);
}
void Dataset::first()
{
    setCurrent(0);
}
void Dataset::last()
{
    setCurrent(int(m_visible.size()) - 1);
}
void Dataset::next()
{
    setCurrent(m_current + 1);
}
void Dataset::prior()
{
    setCurrent(m_current - 1);
}
bool Dataset::atFirst() const
{
    return m_current <= 0;
}
bool Dataset::atLast() const
{
    // With no record, m_current is -1 and so is size - 1: both atFirst() and atLast() are then
    // true.
    return m_current >= m_visible.size() - 1;
}

// --- fields ----------------------------------------------------------------------------------------------

int Dataset::fieldIndex(const QString& name) const
{
    return m_fieldIndex.value(name.toLower(), -1);
}

FieldDef Dataset::fieldDef(const QString& name) const
{
    const auto it = m_defIndex.constFind(name.toLower());
    if (it != m_defIndex.constEnd())
        return m_defs[*it];
    // A name without a description is treated as plain text instead of raising an error.
    FieldDef general;
    general.name = name;
    general.kind = FieldKind::Text;
    return general;
}

QVariant Dataset::value(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        return kNull;
    // During an edit or an insertion the typed values are given, not those of the snapshot.
    if (isEditing())
        return m_buffer.value(index);
    const int snap = snapshotIndex();
    return snap >= 0 ? m_rows[snap][index] : kNull;
}

double Dataset::number(const QString& name) const
{
    const QVariant v = value(name);
    // Null reads as 0 here; callers that must tell the two apart use value().
    return v.isNull() ? 0.0 : v.toDouble();
}

bool Dataset::flag(const QString& name) const
{
    const QVariant v = value(name);
    return !v.isNull() && v.toBool();
}

QString Dataset::displayText(const QVariant& value, const FieldDef& def, bool forEditing)
{
    if (value.isNull() || !value.isValid())
        return QString();
    const QLocale locale;
    switch (def.kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        return value.toString();
    case FieldKind::Integer:
    case FieldKind::AutoInc:
        return QString::number(value.toLongLong());
    case FieldKind::Bool:
        return value.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    case FieldKind::Currency:
        // forEditing matters for amounts of money alone; the other kinds give the same text to
        // show and to edit.
        return forEditing ? formatCurrencyPlain(value.toDouble(), locale) : formatCurrency(value.toDouble(), locale);
    case FieldKind::DateTime:
        return dateTimeText(value.toDateTime(), locale);
    case FieldKind::Float:
        if (!def.displayFormat.isEmpty())
            return formatPattern(value.toDouble(), def.displayFormat, locale);
        {
            // Fifteen significant digits hide the binary remainder: 0.1 + 0.2 shows as 0.3 with
            // the locale's decimal sign. QString::number() writes a point in every locale, hence
            // the replacement.
            QString general = QString::number(value.toDouble(), 'g', 15);
            general.replace(u'.', locale.decimalPoint());
            return general;
        }
    }
    return value.toString();
}

QString Dataset::text(const QString& name) const
{
    return displayText(value(name), fieldDef(name));
}
QString Dataset::editText(const QString& name) const
{
    return displayText(value(name), fieldDef(name), true);
}

Dataset::RowView Dataset::rowAt(int recNo) const
{
    // Outside the list an empty view is returned. A record being inserted is not in the list, so
    // it cannot be reached here.
    if (recNo < 1 || recNo > m_visible.size())
        return RowView();
    return m_rows[m_visible[recNo - 1]];
}

// --- filter ------------------------------------------------------------------------------------------------

void Dataset::rebuildVisible()
{
    // Lists the store rows that pass the filter, then sorts them. m_current is left alone and may
    // point to another record afterwards, so the callers set it again.
    ++m_generation;
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_filter || m_filter(m_rows[i]))
            m_visible.append(i);
    }
    applyOrder();
}

void Dataset::applyOrder()
{
    // A key function takes precedence over a field.
    if (m_orderKey) {
        sortByValue(
            m_visible, [this](int index) { return m_orderKey(m_rows[index]); }, m_orderDirection == Qt::AscendingOrder);
        return;
    }
    // The field may no longer exist after a reopening with fewer columns; the rows then stay in
    // the query's order.
    if (m_orderField < 0 || m_orderField >= m_fieldNames.size())
        return;
    const int field = m_orderField;
    // Dates sort on their wall-clock key: a QDateTime per row would ask the time zone each time.
    if (m_rows.slot(field) == RowStore::Slot::Date) {
        const RowStore& rows = m_rows;
        sortByValue(
            m_visible,
            [&rows, field](int index) {
                if (rows.isNull(index, field))
                    return QVariant();
                const qint64 key = rows.integerAt(index, field);
                // An unreadable date sorts as key 0 instead of by the marker value that stands for
                // it; a null stays null.
                return QVariant(key == RowStore::kInvalidDate ? qint64(0) : key);
            },
            m_orderDirection == Qt::AscendingOrder);
        return;
    }
    sortByValue(
        m_visible, [this, field](int index) { return m_rows[index][field]; }, m_orderDirection == Qt::AscendingOrder);
}

void Dataset::setOrder(int field, Qt::SortOrder direction)
{
    // With no field, the direction has no effect, so a difference in direction alone is not a
    // change.
    if (!m_orderKey && field == m_orderField && (field < 0 || direction == m_orderDirection))
        return;
    if (isEditing())
        settle();
    Q_EMIT aboutToMove();
    // Remembered as a store index, because positions change with the sort and store indices do
    // not. It is read after settling, since a posted insertion changes the current record.
    const int current = snapshotIndex();
    m_orderField = field;
    m_orderDirection = direction;
    m_orderKey = {};
    m_orderKeyName.clear();
    if (field < 0)
        std::sort(m_visible.begin(), m_visible.end()); // the snapshot is in the query's order
    else
        applyOrder();
    showReordered(current);
}

void Dataset::showReordered(int current)
{
    ++m_generation;
    // Finds where the record ended up after the sort. When there was none, the first record
    // becomes current.
    m_current = current < 0 ? (m_visible.isEmpty() ? -1 : 0) : int(m_visible.indexOf(current));
    Q_EMIT currentChanged();
}

// Always sorts again, even under the same name, because two functions cannot be compared. It
// replaces any order by field.
void Dataset::setOrderByKey(const QString& name, OrderKey key, Qt::SortOrder direction)
{
    if (isEditing())
        settle();
    Q_EMIT aboutToMove();
    const int current = snapshotIndex();
    m_orderField = -1;
    m_orderDirection = direction;
    m_orderKey = std::move(key);
    m_orderKeyName = name;
    applyOrder();
    showReordered(current);
}

// An empty predicate shows every row. The first record becomes current, and the order is forgotten
// unless keepOrder is set; an order that is kept is applied to the new selection by
// rebuildVisible().
void Dataset::setFilter(Predicate predicate, bool keepOrder)
{
    if (isEditing())
        settle();
    Q_EMIT aboutToMove();
    m_filter = std::move(predicate);
    if (!keepOrder) {
        m_orderField = -1;
        m_orderKey = {};
        m_orderKeyName.clear();
    }
    rebuildVisible();
    m_current = m_visible.isEmpty() ? -1 : 0;
    Q_EMIT currentChanged();
}

void Dataset::clearFilter()
{
    setFilter({});
}

// --- editing ---------------------------------------------------------------------------------------------------

QVariant Dataset::convertForField(const FieldDef& def, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (def.kind) {
    case FieldKind::Bool:
        return value.toBool();
    case FieldKind::Integer:
    case FieldKind::AutoInc:
        return value.toLongLong();
    case FieldKind::Float:
    case FieldKind::Currency:
        return value.toDouble();
    case FieldKind::DateTime:
        return value.typeId() == QMetaType::QDateTime ? value
                                                      : QVariant(QDateTime::fromString(value.toString(), Qt::ISODate));
    case FieldKind::Text:
    case FieldKind::Memo:
        return value.toString();
    }
    return value;
}

void Dataset::ensureEditing(const char* what) const
{
    if (!isEditing())
        throw DatabaseError(QStringLiteral("%1 : l'enregistrement courant n'est pas en cours de modification.")
                                .arg(QString::fromUtf8(what)));
}

void Dataset::edit()
{
    if (isEditing())
        return;
    const int snap = snapshotIndex();
    if (snap < 0)
        throw DatabaseError(QStringLiteral("Aucun enregistrement à modifier dans %1.").arg(name()));
    // The buffer takes a copy. The snapshot stays as read, and post() compares it with the stored
    // row.
    m_buffer = m_rows[snap].values();
    m_modified = false;
    m_changedFields.clear();
    m_state = State::Edit;
    Q_EMIT stateChanged();
}

void Dataset::append()
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("%1 n'est pas ouvert.").arg(name()));
    if (isEditing())
        settle();
    Q_EMIT aboutToMove();
    // m_current stays where it is during the insertion; cancel() sets it back from here.
    m_beforeInsert = m_current;
    m_buffer = Row(m_fieldNames.size());
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        const FieldDef def = fieldDef(m_fieldNames[i]);
        // The default is read as a whole number, then converted: "1" gives true in a Bool field
        // and 1.0 in a Float field.
        if (!def.sqlDefault.isEmpty())
            m_buffer[i] = convertForField(def, def.sqlDefault.toInt());
    }
    // The state is set before the hook runs, because setValue() throws outside an edit.
    m_state = State::Insert;
    ++m_generation;
    m_changedFields.clear();
    if (m_newRowHook)
        m_newRowHook(*this);
    // Defaults and what the hook filled in do not count as typing, so settle() drops a new record
    // that nobody changed.
    m_modified = false;
    Q_EMIT stateChanged();
    Q_EMIT currentChanged();
}

void Dataset::setValue(const QString& fieldName, const QVariant& newValue)
{
    ensureEditing("Modification");
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Champ inconnu : %1").arg(fieldName));
    const QVariant converted = convertForField(fieldDef(fieldName), newValue);
    // Compared with the buffer, not with the snapshot: a field changed and then changed back stays
    // in m_changedFields and is written again.
    if (sameValue(m_buffer[index], converted))
        return;
    m_buffer[index] = converted;
    m_modified = true;
    m_changedFields.insert(index);
    Q_EMIT fieldChanged(m_fieldNames[index]);
}

// Checks typed text against the kind of the field and hands the result to setValue(). A refusal
// throws before the buffer is touched, so the previous value stays.
void Dataset::setText(const QString& fieldName, const QString& typed)
{
    const FieldDef def = fieldDef(fieldName);
    const QString trimmed = typed.trimmed();
    // Blank text empties a number, a date or a yes/no field. In a text field it is kept as typed,
    // spaces included.
    if (trimmed.isEmpty() && def.kind != FieldKind::Text && def.kind != FieldKind::Memo)
        return setValue(fieldName, QVariant());
    switch (def.kind) {
    case FieldKind::Float:
    case FieldKind::Currency:
    case FieldKind::Integer: {
        QString cleaned = trimmed;
        // Lets an amount be typed back with its currency: "12,50€" is read as "12,50".
        cleaned.remove(QChar(0x20AC)).remove(QStringLiteral("EUR"));
        double number = 0;
        if (!parseNumber(cleaned, number))
            throw AppError(QStringLiteral("« %1 » n'est pas un nombre valide pour le champ %2.").arg(typed, fieldName));
        // Refuses 12.5, -1 and 65536, and accepts 0 and 65535.
        if (def.kind == FieldKind::Integer
            && (number != std::floor(number) || number < 0 || number > kLargestTypedInteger))
            throw AppError(
                QStringLiteral("« %1 » n'est pas un nombre entier valide pour le champ %2.").arg(typed, fieldName));
        return setValue(fieldName, number);
    }
    case FieldKind::DateTime: {
        const QLocale locale;
        // Tried in turn: date and time as the locale writes them, a date alone, taken at midnight,
        // then the forms known to parseDateText().
        QDateTime moment = locale.toDateTime(trimmed, QLocale::ShortFormat);
        if (!moment.isValid()) {
            const QDate date = locale.toDate(trimmed, QLocale::ShortFormat);
            if (date.isValid())
                moment = QDateTime(date, QTime(0, 0));
            else if (const auto written = parseDateText(trimmed))
                moment = *written;
        }
        if (!moment.isValid())
            throw AppError(QStringLiteral("« %1 » n'est pas une date valide.").arg(typed));
        return setValue(fieldName, moment);
    }
    case FieldKind::Bool: {
        const std::optional<bool> on = parseYesNo(trimmed);
        if (!on)
            throw AppError(QStringLiteral("« %1 » n'est ni vrai ni faux.").arg(typed));
        return setValue(fieldName, *on);
    }
    case FieldKind::AutoInc:
        throw AppError(QStringLiteral("Le champ %1 est attribué par la base de données.").arg(fieldName));
    case FieldKind::Text:
    case FieldKind::Memo:
        // The limit counts UTF-16 units of the text as typed, before trimming. A size of 0 means
        // no limit.
        if (def.size > 0 && typed.size() > def.size)
            throw AppError(QStringLiteral("Le champ %1 accepte au plus %2 caractères.").arg(fieldName).arg(def.size));
        return setValue(fieldName, typed);
    }
}

// Writes the edit or the new record. The buffer and the state change only after the transaction
// has succeeded, so after an exception the typed values are still there to correct or to cancel.
void Dataset::post()
{
    if (!isEditing())
        return;
    // Sent before m_modified and m_buffer are read, so a value set by a listener is part of this
    // save.
    Q_EMIT aboutToMove();
    if (m_writeTable.isEmpty())
        throw DatabaseError(QStringLiteral("%1 ne peut pas être modifié.").arg(name()));
    const int keyIndex = m_hiddenKey ? -1 : fieldIndex(m_keyColumn);
    Database::Outcome outcome = Database::Outcome::Committed;
    if (m_state == State::Edit) {
        if (m_modified) {
            const int snap = snapshotIndex();
            const QVariant key = m_hiddenKey ? m_keys[snap] : m_rows[snap][keyIndex];
            QStringList assignments;
            QVariantList values;
            // Only the changed columns are written. The names and the values are gathered in one
            // loop so that the marks match, and the key comes last, for the WHERE.
            for (int index : std::as_const(m_changedFields)) {
                assignments.append(Database::quote(m_fieldNames[index]) + QStringLiteral(" = ?"));
                values.append(storedValue(m_buffer[index], fieldDef(m_fieldNames[index])));
            }
            values.append(key);
            const QString sql
                = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(Database::quote(m_writeTable), assignments.join(", "), Database::quote(m_keyColumn));
            std::optional<Row> stored;
            outcome = m_database->transaction(
                [&] {
                    // A comparison with a null key matches no row in SQL, so the case is refused
                    // at once with its own message.
                    if (key.isNull())
                        throw damagedKeyError(0, m_writeTable, m_keyColumn, key);
                    // Must come before the UPDATE, which would itself make the stored row differ
                    // from the one read.
                    refuseUnlessUnchanged(key, m_rows[snap]);
                    stored = updateStoredRow(sql, values, key);
                },
                // The row was locked from the check to the COMMIT: rolled back, it is still as read.
                [&] {
                    const bool changed = storedRowState(key, m_rows[snap]) == RowState::Changed;
                    // Read again after reconnecting, because the values set by the work may not be
                    // what the database kept.
                    stored = readStoredRow(key);
                    return changed;
                });
            refuseUnlessCommitted(outcome, m_recordName);
            // The snapshot takes the row as the database now holds it, so that the next save
            // compares with exactly that.
            m_rows[snap] = stored ? *stored : m_buffer;
        }
    } else {
        QStringList columns;
        QStringList marks;
        QVariantList values;
        for (int i = 0; i < m_fieldNames.size(); ++i) {
            const FieldDef def = fieldDef(m_fieldNames[i]);
            // Null fields are left out so that the table's own defaults apply, and the key is left
            // for the database to give.
            if (i == keyIndex || def.kind == FieldKind::AutoInc || m_buffer[i].isNull())
                continue;
            columns.append(Database::quote(m_fieldNames[i]));
            marks.append(QStringLiteral("?"));
            values.append(storedValue(m_buffer[i], def));
        }
        // With every field null there is no column to name, and an empty column list is not valid
        // SQL.
        const QString sql = columns.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Database::quote(m_writeTable))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(Database::quote(m_writeTable), columns.join(", "), marks.join(", "));
        // Shared by the two functions below: the work sets the key, and the check after a lost
        // connection looks the row up by it.
        QVariant key;
        std::optional<Row> stored;
        outcome = m_database->transaction(
            [&] {
                // A server gives the new key and the row as written in the same round trip.
                const QString returning
                    = QStringLiteral(" RETURNING %1, %2").arg(Database::quote(m_keyColumn), selectedColumns());
                if (const auto rows = m_database->serverRows(sql + returning, values)) {
                    rows->next();
                    key = rows->value(0);
                    // Column 0 of the answer is the key, so the fields begin at 1.
                    stored = rowOf(*rows, 1);
                    return;
                }
                // On a file the row is read back inside the same transaction, with the key that
                // SQLite just gave.
                key = m_database->exec(sql, values).lastInsertId();
                stored = readStoredRow(key);
            },
            // A server never gives a key twice: a row under it is this one.
            [&] {
                stored = readStoredRow(key);
                return stored.has_value();
            });
        refuseUnlessCommitted(outcome, m_recordName);
        if (keyIndex >= 0)
            m_buffer[keyIndex] = key.toLongLong();
        m_rows.append(stored ? *stored : m_buffer);
        if (m_hiddenKey)
            m_keys.append(key);
        // The new record goes at the end of the list whatever the filter and the order say; the
        // next rebuildVisible() puts it in its place or leaves it out.
        m_visible.append(int(m_rows.size()) - 1);
        m_current = int(m_visible.size()) - 1;
        ++m_generation;
    }
    // Editing ends before the message is shown, so the dataset is already back in Browse when the
    // user reads it.
    leaveEditing();
    if (outcome == Database::Outcome::LostThenFoundCommitted)
        messages().information(
            kLostDuringSave + QStringLiteral("%1 a bien été enregistré.").arg(definite(m_recordName)));
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    Q_EMIT aboutToMove();
    // Set when a save was refused because the stored row had changed: cancelling then shows the
    // row as it is now, not the outdated snapshot.
    if (m_reloadOnCancel && m_state == State::Edit)
        reloadCurrent();
    if (m_state == State::Insert) {
        m_current = m_beforeInsert;
        ++m_generation;
    }
    leaveEditing();
}

void Dataset::leaveEditing()
{
    m_reloadOnCancel = false;
    m_state = State::Browse;
    m_buffer.clear();
    m_modified = false;
    m_changedFields.clear();
    Q_EMIT stateChanged();
    Q_EMIT currentChanged();
}

// Ends an edit before something that leaves the record: changes are saved, an untouched edit is
// dropped. When the save is refused, the exception also stops the caller's move, sort or filter.
void Dataset::settle()
{
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

// Deletes the current record if it is still stored as it was read. A record being inserted is not
// in the table yet, so it is just cancelled, and a pending edit is dropped first.
void Dataset::deleteRecord()
{
    if (m_state == State::Insert)
        return cancel();
    if (isEditing())
        cancel();
    const int snap = snapshotIndex();
    if (snap < 0)
        return;
    if (m_writeTable.isEmpty())
        throw DatabaseError(QStringLiteral("%1 ne peut pas être modifié.").arg(name()));
    Q_EMIT aboutToMove();
    const QVariant key = m_hiddenKey ? m_keys[snap] : m_rows[snap][fieldIndex(m_keyColumn)];
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                            .arg(Database::quote(m_writeTable), Database::quote(m_keyColumn));
    RowState found = RowState::Unchanged;
    m_database->transaction([&] {
        if (key.isNull())
            throw damagedKeyError(0, m_writeTable, m_keyColumn, key);
        found = storedRowState(key, m_rows[snap]);
        // Returns without deleting; what to do with a changed or missing row is decided after the
        // transaction has ended.
        if (found != RowState::Unchanged)
            return;
        // RETURNING gives one row for each row deleted, so the row count is the number of
        // deletions. On a file the result is null and the driver's own count is used.
        const auto rows = m_database->serverRows(sql + QStringLiteral(" RETURNING 1"), {key});
        requireOneRow(rows ? rows->rowCount() : m_database->exec(sql, {key}).numRowsAffected(), key);
    });
    if (found == RowState::Changed) {
        // Nothing typed to keep: the row shows at once as the other station left it.
        reloadCurrent();
        Q_EMIT currentChanged();
        throw DatabaseError(
            QStringLiteral("Un autre poste a modifié %1 depuis que vous l'avez lu : la suppression est "
                           "refusée pour ne rien perdre. %2 est maintenant affiché tel qu'il est enregistré.")
                .arg(m_recordName, capitalized(m_recordName)));
    }
    // A row that another station deleted already leaves the list too.
    m_rows.removeAt(snap);
    if (m_hiddenKey)
        m_keys.removeAt(snap);
    // Keeping the position makes the following record current. When the last of five goes,
    // position 4 becomes min(4, 3) = 3, the new last one.
    const int keep = m_current;
    // The store indices after the removed row have moved down by one, so m_visible has to be built
    // anew.
    rebuildVisible();
    m_current = m_visible.isEmpty() ? -1 : std::min(keep, int(m_visible.size()) - 1);
    Q_EMIT currentChanged();
}

// --- writes checked against the row as it was read ------------------------------------------------

QVariant Dataset::storedValue(const QVariant& value, const FieldDef& def) const
{
    return m_database->engine().storedValue(value, def);
}

// In the order of m_fieldNames, so that column c of the answer is field c for rowOf() and
// readStoredRow().
QString Dataset::selectedColumns() const
{
    QStringList columns;
    for (const QString& name : m_fieldNames)
        columns.append(Database::quote(name));
    return columns.join(", ");
}

// first is the result column where the fields begin: 1 when the new key comes before them,
// otherwise 0.
Dataset::Row Dataset::rowOf(const ServerResult& rows, int first) const
{
    // Through a store of the snapshot's kinds, so that the row compares equal to one read with the list.
    RowStore one;
    QList<RowStore::Slot> kinds;
    for (int c = 0; c < m_rows.columnCount(); ++c)
        kinds.append(m_rows.slot(c));
    // No deferred columns are given, so the long texts are stored at once with the rest.
    one.setColumns(kinds);
    const int row = one.appendRow();
    const QList<const FieldDef*> defs = columnDefs();
    Row values;
    values.reserve(defs.size());
    for (int c = 0; c < defs.size(); ++c) {
        if (!rows.readInto(c + first, one, row, c)) {
            const QVariant v = rows.value(c + first);
            one.setValue(row, c, defs[c] ? convertForField(*defs[c], v) : v);
        }
        values.append(one.value(row, c));
    }
    return values;
}

// Reads one whole row by its key, including the fields that the list defers, or nothing when it is
// gone. Both branches convert the values as the list's read does, which the comparison with the
// snapshot relies on.
std::optional<Dataset::Row> Dataset::readStoredRow(const QVariant& key) const
{
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(selectedColumns(), Database::quote(m_writeTable), Database::quote(m_keyColumn))
        + m_database->engine().lockRowClause();
    if (const auto rows = m_database->serverRows(sql, {key}))
        return rows->next() ? std::optional<Row>(rowOf(*rows)) : std::nullopt;
    QSqlQuery query = m_database->exec(sql, {key});
    if (!query.next())
        return std::nullopt;
    const QList<const FieldDef*> defs = columnDefs();
    Row row;
    row.reserve(defs.size());
    for (int c = 0; c < defs.size(); ++c)
        row.append(defs[c] ? convertForField(*defs[c], query.value(c)) : query.value(c));
    return row;
}

// Runs the UPDATE and gives the row as the table now holds it. It is meant to run inside the
// transaction: a count other than one throws, and that undoes the write.
std::optional<Dataset::Row> Dataset::updateStoredRow(
    const QString& sql, const QVariantList& values, const QVariant& key)
{
    // A server gives the row as written in the same round trip.
    if (const auto rows = m_database->serverRows(sql + QStringLiteral(" RETURNING ") + selectedColumns(), values)) {
        requireOneRow(rows->rowCount(), key);
        rows->next();
        return rowOf(*rows);
    }
    requireOneRow(m_database->exec(sql, values).numRowsAffected(), key);
    return readStoredRow(key);
}

// Compares all the fields, not just those being edited, so a change made elsewhere in the row
// counts too.
Dataset::RowState Dataset::storedRowState(const QVariant& key, const RowView& asRead) const
{
    const std::optional<Row> stored = readStoredRow(key);
    if (!stored)
        return RowState::Gone;
    for (int c = 0; c < asRead.size() && c < stored->size(); ++c) {
        if (!sameValue(asRead[c], (*stored)[c]))
            return RowState::Changed;
    }
    return RowState::Unchanged;
}

void Dataset::refuseUnlessUnchanged(const QVariant& key, const RowView& asRead)
{
    switch (storedRowState(key, asRead)) {
    case RowState::Unchanged:
        return;
    case RowState::Gone:
        throw DatabaseError(
            QStringLiteral("%1 n'existe plus dans la base de données (un autre poste l'a sans doute "
                           "supprimé) : l'enregistrement est refusé. Les valeurs saisies restent affichées.")
                .arg(capitalized(m_recordName)));
    case RowState::Changed:
        // Set before the throw, for the cancel() that the message asks for.
        m_reloadOnCancel = true;
        throw DatabaseError(
            QStringLiteral("Un autre poste a modifié %1 depuis que vous l'avez lu : l'enregistrement est "
                           "refusé pour ne rien écraser. Les valeurs saisies restent affichées ; annulez la "
                           "modification pour relire %1 tel qu'il est enregistré maintenant, puis saisissez "
                           "de nouveau vos changements.")
                .arg(m_recordName));
    }
}

void Dataset::requireOneRow(int rowsChanged, const QVariant& key) const
{
    if (rowsChanged != 1)
        throw damagedKeyError(rowsChanged, m_writeTable, m_keyColumn, key);
}

// Refreshes this one row in the store without filtering or sorting the list again. When the row no
// longer exists, the old values stay.
void Dataset::reloadCurrent()
{
    const int snap = snapshotIndex();
    if (snap < 0)
        return;
    const QVariant key = m_hiddenKey ? m_keys[snap] : m_rows[snap][fieldIndex(m_keyColumn)];
    if (const std::optional<Row> stored = readStoredRow(key))
        m_rows[snap] = *stored;
    ++m_generation;
}

} // namespace kestrova
