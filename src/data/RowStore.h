// The rows of a dataset snapshot in one contiguous buffer: eight bytes per cell, typed by the
// field's kind (number, integer, yes/no, date, text in a shared UTF-16 pool), and a null mask per
// row. Dates are kept as wall-clock milliseconds and become QDateTime only when read, so loading
// never asks for the local time zone. Columns marked deferred (long texts the list does not
// show) are read from the database by a loader the first time a cell is asked for.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <bit>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kestrova {

class RowStore;

// One row, read-only: a row of a store, or a plain list of values (tests, fuzzers).
class RowView {
public:
    RowView() = default;
    RowView(const RowStore* store, int row) : m_store(store), m_row(row) { }
    RowView(const QVariantList& values) : m_values(&values) { } // NOLINT: lists stand for rows

    qsizetype size() const;
    // Null past the last column.
    QVariant value(int column) const;
    QVariant operator[](int column) const { return value(column); }
    // A copy of every cell (an edit buffer): never made without being asked for.
    QVariantList values() const;

    // Typed reads for the filters, without building a QVariant where the cell has the kind
    // asked for; anything else goes through the cell's QVariant.
    bool isNull(int column) const;
    // A number cell, or nothing when null or not a number.
    std::optional<double> number(int column) const;
    // A text cell as a view into the store (valid while the store is unchanged), or a copy.
    std::optional<QString> text(int column) const;
    // A date cell as wall-clock milliseconds (see RowStore::dateKey), or nothing.
    std::optional<qint64> dateKey(int column) const;
    bool flag(int column) const; // null reads as false

    // The store and row read, or no store for a plain list of values.
    const RowStore* store() const { return m_values ? nullptr : m_store; }
    int row() const { return m_row; }

private:
    const RowStore* m_store = nullptr;
    int m_row = 0;
    const QVariantList* m_values = nullptr;
};

class RowStore {
public:
    enum class Slot : quint8 { Number, Integer, Flag, Date, Text, Variant };
    // Reads a deferred cell (row >= 0) or the whole column (row < 0) into the store.
    using Loader = std::function<void(RowStore& store, int column, int row)>;
    // After this many cells of one column read one by one with no forgetSingleReads() between
    // them, the rest of the column is read at once (a filter over every row).
    static constexpr int kSingleReads = 32;

    class Ref;

    // Sets the column kinds; drops every row.
    void setColumns(const QList<Slot>& kinds, const QList<bool>& deferred = {});
    void setLoader(Loader loader) { m_loader = std::move(loader); }
    // The reads so far were those of a user moving from row to row, not of a pass over the rows.
    void forgetSingleReads() { std::fill(m_singleReads.begin(), m_singleReads.end(), 0); }
    int columnCount() const { return int(m_slots.size()); }
    Slot slot(int column) const { return m_slots[column]; }
    bool isDeferred(int column) const { return m_deferred[column]; }
    // A deferred cell the loader has not filled yet.
    bool isDeferredUnread(int row, int column) const { return !isRead(row, column); }

    // --- rows -------------------------------------------------------------------------------
    int size() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; }
    // Changes whenever a row is added, removed or moved or a cell is written (but not when a
    // deferred cell is filled as it is first read): what is derived from the rows holds while it
    // stays the same. No two stores, nor a store before and after clear(), share one.
    quint64 version() const { return m_version; }
    void clear();
    // Room for this many rows, or text characters, made at once: nothing is copied as they come.
    void reserve(int rows);
    void reserveTexts(qsizetype characters);
    qsizetype textSize() const { return qsizetype(m_texts.size()); }
    // A new row at the end, every cell null (deferred cells not yet read).
    int appendRow();
    void append(const QVariantList& values);
    void removeAt(int row);
    // Puts the rows in this order: row i becomes the row order[i] was (a permutation of them all).
    void permute(const std::vector<int>& order);
    RowView operator[](int row) const { return RowView(this, row); }
    Ref operator[](int row);

    // --- cells ------------------------------------------------------------------------------
    // Writes a value already converted to the field's kind (null or invalid for null).
    void setValue(int row, int column, const QVariant& value);
    void setNull(int row, int column);
    void setNumber(int row, int column, double value);
    void setInteger(int row, int column, qint64 value);
    void setFlag(int row, int column, bool value);
    void setDateKey(int row, int column, qint64 key);
    void setText(int row, int column, const QChar* text, qsizetype length);
    // A text given as UTF-8 bytes, when they are well-formed UTF-8 without U+FFFE or U+FFFF (which
    // decoders treat differently); false, the store unchanged, for any other bytes.
    bool setUtf8Text(int row, int column, const char* bytes, qsizetype size);

    QVariant value(int row, int column) const;
    bool isNull(int row, int column) const
    {
        if (m_deferred[column])
            ensureRead(row, column);
        return (maskWord(row, column) >> (column % 64) & 1) != 0;
    }
    double numberAt(int row, int column) const
    {
        if (m_deferred[column])
            ensureRead(row, column);
        return std::bit_cast<double>(cell(row, column));
    }
    qint64 integerAt(int row, int column) const
    {
        if (m_deferred[column])
            ensureRead(row, column);
        return qint64(cell(row, column));
    }
    // A QString over the pool, no copy: valid while the store is unchanged.
    QString textView(int row, int column) const;
    // A text cell's characters in the pool (empty for a null cell): valid while the store is unchanged.
    QStringView textAt(int row, int column) const
    {
        const quint64 ref = cell(row, column);
        return isNull(row, column) ? QStringView()
                                   : QStringView(m_texts.data() + (ref >> 32), qsizetype(ref & 0xFFFFFFFFu));
    }

    // Dates as milliseconds from 1970-01-01 00:00 of the same wall clock (no time zone), the
    // key kInvalidDate for a date that does not read as one.
    static constexpr qint64 kInvalidDate = std::numeric_limits<qint64>::min();
    static qint64 dateKey(const QDateTime& moment);
    static QDateTime dateOf(qint64 key);
    // "yyyy-MM-dd", optionally followed by "Thh:mm", ":ss" and ".zzz", read without QDateTime;
    // nothing for any other form.
    static std::optional<qint64> isoDateKey(QStringView text);
    static std::optional<qint64> isoDateKey(QLatin1StringView text);

private:
    static constexpr quint32 kNotRead = 0xFFFFFFFFu;

    quint64 cell(int row, int column) const { return m_cells[std::size_t(row) * m_stride + column]; }
    quint64& cellRef(int row, int column) { return m_cells[std::size_t(row) * m_stride + column]; }
    quint64 maskWord(int row, int column) const
    {
        return m_cells[std::size_t(row) * m_stride + m_columns + column / 64];
    }
    void setNullBit(int row, int column, bool null);
    static quint64 freshVersion();
    bool isRead(int row, int column) const;
    void ensureRead(int row, int column) const;

    QList<Slot> m_slots;
    QList<bool> m_deferred;
    int m_columns = 0;
    int m_stride = 0; // cells and mask words of one row
    int m_rows = 0;
    std::vector<quint64> m_cells;
    // Grows by what is written into it at once: its new characters are left uninitialised.
    template <typename T> struct Unset : std::allocator<T> {
        template <typename U> struct rebind {
            using other = Unset<U>;
        };
        template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
        template <typename U, typename... A> void construct(U* at, A&&... values)
        {
            ::new (static_cast<void*>(at)) U(std::forward<A>(values)...);
        }
    };
    std::vector<char16_t, Unset<char16_t>> m_texts; // text cells: offset << 32 | length into this pool
    std::vector<QVariant> m_variants; // variant cells: index into this list
    Loader m_loader;
    mutable std::vector<int> m_singleReads; // per column
    quint64 m_version = freshVersion();
};

// A row of a store that can be overwritten with a list of values.
class RowStore::Ref : public RowView {
public:
    Ref(RowStore* store, int row) : RowView(store, row), m_store(store), m_row(row) { }
    Ref& operator=(const QVariantList& values);

private:
    RowStore* m_store;
    int m_row;
};

inline RowStore::Ref RowStore::operator[](int row)
{
    return Ref(this, row);
}

} // namespace kestrova
