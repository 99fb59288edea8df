// A client-side snapshot of a query: rows in a compact store (RowStore), field access by name,
// 1-based record numbers over the rows the filter predicate keeps, and the browse/edit/insert
// states with post/cancel/append/delete written through bound statements in a transaction.
//
// States. A dataset is Inactive until opened, then Browse. edit() opens the current row (Edit)
// and append() a new one (Insert); setValue/setText change only the in-memory row until post()
// writes it (UPDATE or INSERT, one transaction) and returns to Browse, or cancel() restores the
// row as read. Moving, filtering or appending first settles an open row (settle()): post() when
// something was typed, cancel() otherwise, so nothing typed is lost by a move.
//
// Detail rows. A detail dataset (the points of one set) follows its master through a DetailLink:
// before the master moves, posts or deletes (aboutToMove), the detail's open row is settled;
// after the master moves, the detail runs its query again with the master's key values (Id;V1
// ...) as parameters. A new detail row takes those key values from the new-row hook.
#pragma once

#include "data/Field.h"
#include "data/RowStore.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace kestrova {

class Database;
class ServerResult;

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    // The values of one row (the edit buffer).
    using Row = QVariantList;
    using RowView = kestrova::RowView;
    using Predicate = std::function<bool(const RowView&)>;

    Dataset(const QString& name, Database* database, QObject* parent = nullptr);

    // --- set-up -------------------------------------------------------------------------------
    // The SELECT text, with ? placeholders for setParameters().
    void setSql(const QString& sql);
    QString sql() const { return m_sql; }
    void setParameters(const QVariantList& parameters);
    // The order of the rows of a query without ORDER BY: read in the table's order, then put in
    // the order of these text fields in memory, the one the database's ORDER BY on them gives
    // (SQLite's BINARY collation, or the server's "C" one, in a UTF-8 database: code point order,
    // NULL first, ties in the table's order), without its sorter copying whole rows to temporary
    // files. Should a value of those fields not be a text, or the database not be a UTF-8 one, the
    // query runs again with orderBySql appended.
    void setLoadOrder(const QStringList& fields, const QString& orderBySql);
    // On a server, the fields that come with the rows of a list only read (the load order's and
    // the key among them); the others are read when first used: for the row shown, with what
    // was read ahead around it, else for every row at once. Empty: every field comes with the rows.
    void setFieldsFirst(const QStringList& fields) { m_fieldsFirst = fields; }
    // The statement whose result gives the list's fields, in their order, without its rows.
    QString fieldsSql() const;
    const QVariantList& parameters() const { return m_parameters; }
    // The table that writes go to and its key column. With hiddenKey, the first column of the
    // SELECT is the key (e.g. "rowid") and is not a field.
    void setWriteTable(const QString& table, const QString& keyColumn, bool hiddenKey = false);
    // Kinds and display formats of the fields; fields not described show in the general form.
    void setFieldDefs(const FieldList& fields);
    // How messages name a row: "ce servo", "ce point de mesure".
    void setRecordName(const QString& name) { m_recordName = name; }
    // Called on every new row after the schema defaults are set (detail keys use it).
    void setNewRowHook(std::function<void(Dataset&)> hook) { m_newRowHook = std::move(hook); }

    // --- open and close ------------------------------------------------------------------------
    void open(); // runs the query; does nothing when already open
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // Runs the query again and keeps the current row (by key) where it still exists.
    void requery();

    // --- navigation (over the rows the filter keeps) ---------------------------------------------
    int recordCount() const;
    // 1-based; 0 when there is no row; -1 while a new row is being inserted.
    int recNo() const;
    bool isEmpty() const { return recordCount() == 0; }
    void moveTo(int recNo); // clamped to 1..recordCount
    void first();
    void last();
    void next();
    void prior();
    bool atFirst() const;
    bool atLast() const;

    // --- fields ---------------------------------------------------------------------------------
    const QStringList& fieldNames() const { return m_fieldNames; }
    int fieldIndex(const QString& name) const; // -1 when unknown
    FieldDef fieldDef(const QString& name) const;
    // Values of the current row (the edit buffer while editing); null when no row.
    QVariant value(const QString& name) const;
    double number(const QString& name) const; // null reads as 0
    bool flag(const QString& name) const; // null reads as false
    // The display text (display format; null gives "").
    QString text(const QString& name) const;
    // The editing text (as text(), but a currency without its sign).
    QString editText(const QString& name) const;
    static QString displayText(const QVariant& value, const FieldDef& def, bool forEditing = false);
    // A value as the database gave it, in the form the snapshot holds for the field's kind.
    static QVariant convertForField(const FieldDef& def, const QVariant& value);

    // Row values of the visible record rec (1-based), for grids and filters; valid until the
    // snapshot changes.
    RowView rowAt(int recNo) const;
    // Every row of the snapshot, filtered or not (filters evaluate these).
    const RowStore& allRows() const { return m_rows; }

    // The statement and values that read the long texts of a visible record which the list does
    // not load with its rows (memos), so that they can be read ahead; nothing when there are none.
    std::optional<std::pair<QString, QVariantList>> deferredRead(int recNo) const;

    // --- filter ------------------------------------------------------------------------------------
    // Moves to the first row. A new filter gives back the query's order unless keepOrder.
    void setFilter(Predicate predicate, bool keepOrder = false);
    void clearFilter();

    // --- order (a permutation of the rows the filter keeps; record numbers follow it) ----------
    // Sorts on one field (see RowOrder.h); -1 gives back the query's order. The current row stays.
    void setOrder(int field, Qt::SortOrder direction = Qt::AscendingOrder);
    int orderField() const { return m_orderField; }
    Qt::SortOrder orderDirection() const { return m_orderDirection; }
    // Sorts on a value computed from each row (a list column that is no field), named so that the
    // list knows its column; orderField() is then -1. setOrder or a new filter ends it.
    using OrderKey = std::function<QVariant(const RowView&)>;
    void setOrderByKey(const QString& name, OrderKey key, Qt::SortOrder direction = Qt::AscendingOrder);
    const QString& orderKeyName() const { return m_orderKeyName; }

    // --- editing ----------------------------------------------------------------------------------
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isModified() const { return m_modified; }
    void edit();
    // Opens a new row at the end of the list, fields at their defaults.
    void append();
    // Writes the edit buffer in one transaction; throws DatabaseError and stays in the editing
    // state when the database refuses it. A changed row is written only when the database still
    // holds it with every value as it was read: when another station changed or deleted it in
    // between, nothing is written (the typed values stay in the buffer).
    void post();
    // Drops the edit buffer. After a save refused because another station changed the row, the
    // row is read again from the database.
    void cancel();
    // Deletes the current row from the database and the snapshot. A row that another station
    // changed meanwhile is not deleted: it is read again and the deletion refused.
    void deleteRecord();
    // Sets a field of the edit buffer; throws DatabaseError outside the editing states.
    void setValue(const QString& name, const QVariant& value);
    // Sets a field from a typed text; throws AppError with a French message when the text is not
    // of the field's kind (letters in a number, an impossible date).
    void setText(const QString& name, const QString& text);
    // Saves a changed row or drops an unchanged one.
    void settle();

    QString name() const { return objectName(); }
    // Changes whenever rows are added, removed or re-read, or the filter changes: views that
    // show every row rebuild themselves when it moves.
    int generation() const { return m_generation; }

Q_SIGNALS:
    // The current row changed (move, open, requery, filter, post, cancel, delete).
    void currentChanged();
    // A field of the current row changed in the edit buffer.
    void fieldChanged(const QString& name);
    void stateChanged();
    // Before the current row moves away or the snapshot is rebuilt.
    void aboutToMove();

private:
    int snapshotIndex() const; // index into m_rows of the current row, -1 when none
    void rebuildVisible();
    void applyOrder();
    // After a new order: the current row (snapshot index) kept, views told.
    void showReordered(int current);
    void fetch();
    // Fills the store from a source read forward (a SQLite statement, a server's result).
    // Returns false when a value of the load order's fields was not a text (or null).
    // expectedRows: about how many rows will come (0 when unknown), to size the store once.
    template <typename Rows> bool readRows(Rows& rows, int expectedRows = 0);
    int expectedListRows() const;
    // Puts the rows read in the load order; false when that order does not apply to them.
    bool putInLoadOrder();
    QString deferredSql() const;
    // On a server, a field read after the rows (not among the fields first).
    bool readsLater(const QString& name) const;
    // A field of the table whose cells the store reads when first used: long texts, and on a
    // server the fields read later.
    bool defers(const FieldDef* def, const QString& name) const;
    // A read on a server of the fields first: its SELECT, every field of the list in order, and
    // where each is among the SELECT's columns (-1: read later).
    struct FieldsFirstRead {
        QString sql;
        QStringList names;
        std::vector<int> columnOf;
    };
    std::optional<FieldsFirstRead> fieldsFirstRead() const;
    // Every field read later, for every row, in one read.
    void readLaterFields(RowStore& store);
    void prepareStore(const QStringList& names);
    void readDeferred(RowStore& store, int column, int row);
    void setCurrent(int visibleIndex);
    void ensureEditing(const char* what) const;
    void leaveEditing();
    // The description of each field of m_fieldNames, null where none was given.
    QList<const FieldDef*> columnDefs() const;

    enum class RowState { Unchanged, Changed, Gone };
    QVariant storedValue(const QVariant& value, const FieldDef& def) const;
    // The row with that key as the database holds it now (locked until commit on a server), in
    // the snapshot's form; nothing when it no longer exists.
    std::optional<Row> readStoredRow(const QVariant& key) const;
    // Runs the UPDATE of one row by its key and gives the row as written; throws unless it
    // changed exactly that row.
    std::optional<Row> updateStoredRow(const QString& sql, const QVariantList& values, const QVariant& key);
    // The current row of a server's result holding the selected columns from column first on,
    // in the snapshot's form.
    Row rowOf(const ServerResult& rows, int first = 0) const;
    // The SELECT's columns, quoted, for statements that read a row as the snapshot holds it.
    QString selectedColumns() const;
    // Whether the stored row still holds every value as read.
    RowState storedRowState(const QVariant& key, const RowView& asRead) const;
    // Throws, with the message that says why, unless the stored row is unchanged.
    void refuseUnlessUnchanged(const QVariant& key, const RowView& asRead);
    // Throws unless a write changed exactly one row (the one with that key).
    void requireOneRow(int rowsChanged, const QVariant& key) const;
    void reloadCurrent();

    Database* m_database;
    QString m_sql;
    QVariantList m_parameters;
    QStringList m_loadOrder;
    QString m_loadOrderSql;
    QStringList m_fieldsFirst;
    QString m_writeTable;
    QString m_keyColumn;
    bool m_hiddenKey = false;
    FieldList m_defs;
    QHash<QString, int> m_defIndex;
    std::function<void(Dataset&)> m_newRowHook;

    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex;
    QList<int> m_columnDefs; // per field, its index in m_defs or -1 when not described
    bool m_fieldsIndexed = false; // m_fieldIndex and m_columnDefs match m_fieldNames and m_defs
    RowStore m_rows;
    QList<QVariant> m_keys; // hidden keys, parallel to m_rows
    QList<int> m_visible; // snapshot indices of the rows the filter keeps
    Predicate m_filter;
    int m_orderField = -1;
    QString m_orderKeyName; // empty unless sorted on a computed key
    OrderKey m_orderKey;
    Qt::SortOrder m_orderDirection = Qt::AscendingOrder;
    int m_current = -1; // index into m_visible

    State m_state = State::Inactive;
    Row m_buffer;
    bool m_modified = false;
    QSet<int> m_changedFields;
    int m_beforeInsert = -1;
    bool m_reloadOnCancel = false;
    QString m_recordName = QStringLiteral("cet enregistrement");
    int m_generation = 0;
};

} // namespace kestrova
