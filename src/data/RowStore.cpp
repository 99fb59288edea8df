/*
 * Keeps a snapshot's rows as 64-bit words in one vector, m_stride words per row: the column cells
 * first, then the null mask. Text and variant cells hold a reference into side pools, which keep
 * the content of overwritten or removed cells until clear(). setColumns() fixes the row layout and
 * so comes before the first appendRow(). The setters write a cell and then its null bit, which is
 * also where the version moves on. RowView reads a cell directly when the column's slot fits the
 * type asked for, and otherwise converts the cell's QVariant. Reads of a deferred column pass
 * through ensureRead(), which may call the loader.
 */
#include "data/RowStore.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace kestrova {
namespace {

constexpr qint64 kMsecsPerDay = 86400000;
constexpr qint64 kEpochJulianDay = 2440588; // 1970-01-01

// Reads count characters as a decimal number, or gives -1 as soon as one is not an ASCII digit:
// "07" gives 7, "0x" gives -1. The caller has already checked that the range lies inside the text.
template <typename Text> int digits(Text text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Room reserved for a large store is written once, page after page: in pages of 2 MB rather than
// 4 kB, the system maps it in a few hundred steps rather than tens of thousands.
void adviseLargePages(const void* data, std::size_t bytes)
{
#ifdef __linux__
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    char* const first = static_cast<char*>(const_cast<void*>(data));
    // The start is rounded up and the end rounded down to 2 MB boundaries, so the advice covers
    // whole large pages inside the buffer only. A buffer of 6 MB at address 3 MB is advised from 4
    // MB to 8 MB. The outer remainder keeps an address that is already aligned where it is.
    char* const begin = first + (kLargePage - address % kLargePage) % kLargePage;
    char* const end = first + bytes - (address + bytes) % kLargePage;
    if (end > begin)
        madvise(begin, std::size_t(end - begin), MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

// Well-formed UTF-8 into UTF-16 at out (room for one unit per byte); null for bytes that are not
// well-formed UTF-8 (overlong forms, surrogates, past U+10FFFF, cut sequences) and for U+FFFE
// and U+FFFF. Runs of ASCII go eight bytes at a time.
char16_t* decodeUtf8(const unsigned char* in, qsizetype size, char16_t* out)
{
    const unsigned char* const end = in + size;
    while (in < end) {
        while (end - in >= 8) {
            quint64 eight = 0;
            std::memcpy(&eight, in, 8);
            // A byte above 0x7F has its top bit set. One such byte among the eight sends the whole
            // group to the byte-by-byte path below, which comes back to this loop after each
            // character it decodes.
            if (eight & 0x8080808080808080u)
                break;
            for (int k = 0; k < 8; ++k)
                out[k] = in[k];
            in += 8;
            out += 8;
        }
        // The eight-byte loop may have used up the input exactly; reading a lead byte then would
        // go past the end.
        if (in == end)
            break;
        const unsigned lead = *in;
        if (lead < 0x80) {
            *out++ = char16_t(lead);
            ++in;
            continue;
        }
        int more = 0;
        char32_t code = 0;
        // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 only codes past
        // U+10FFFF, so neither is in these ranges.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            code = lead & 0x07;
        } else {
            return nullptr;
        }
        // The lead byte and its continuation bytes must all be there: a lead of 0xE2 needs three
        // bytes left.
        if (end - in <= more)
            return nullptr;
        for (int k = 1; k <= more; ++k) {
            if ((in[k] & 0xC0) != 0x80)
                return nullptr;
            code = code << 6 | (in[k] & 0x3F);
        }
        // Indexed by the number of continuation bytes: the smallest code that needs that length.
        // The bytes E0 80 80 decode to 0, below 0x800, and are refused as overlong.
        constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[more] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF || code == 0xFFFE
            || code == 0xFFFF)
            return nullptr;
        in += more + 1;
        if (code <= 0xFFFF) {
            *out++ = char16_t(code);
        } else {
            // Codes past U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D
            // and 0xDE00. Four bytes in make two units out, within the room of one unit per byte.
            code -= 0x10000;
            *out++ = char16_t(0xD800 + (code >> 10));
            *out++ = char16_t(0xDC00 + (code & 0x3FF));
        }
    }
    return out;
}

template <typename Text> std::optional<qint64> isoDateKeyOf(Text text)
{
    const qsizetype size = text.size();
    // The length alone tells which parts are present, and every fixed index read below stays
    // within the text because of this test. "1970-01-02T00:01", 16 characters, gives one day and
    // one minute: 86460000.
    if (size != 10 && size != 16 && size != 19 && size != 23)
        return std::nullopt;
    if (text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    // QDate accepts negative years, so a year holding a non-digit, read as -1, has to be refused
    // separately.
    if (!date.isValid() || digits(text, 0, 4) < 1)
        return std::nullopt;
    // Parts the text leaves out stay zero: a date alone means midnight.
    int hour = 0, minute = 0, second = 0, milli = 0;
    if (size >= 16) {
        if (text[10] != u'T' || text[13] != u':')
            return std::nullopt;
        hour = digits(text, 11, 2);
        minute = digits(text, 14, 2);
    }
    if (size >= 19) {
        if (text[16] != u':')
            return std::nullopt;
        second = digits(text, 17, 2);
    }
    if (size == 23) {
        if (text[19] != u'.')
            return std::nullopt;
        milli = digits(text, 20, 3);
    }
    const QTime time(hour, minute, second, milli);
    if (!time.isValid() || hour < 0 || minute < 0 || second < 0 || milli < 0)
        return std::nullopt;
    return (date.toJulianDay() - kEpochJulianDay) * kMsecsPerDay + time.msecsSinceStartOfDay();
}

} // namespace

// --- views --------------------------------------------------------------------------------------

qsizetype RowView::size() const
{
    // A list of values takes precedence over a store. A default-built view has neither and counts
    // no columns, which makes every column read as null.
    if (m_values)
        return m_values->size();
    return m_store ? m_store->columnCount() : 0;
}

QVariant RowView::value(int column) const
{
    if (column < 0 || column >= size())
        return QVariant();
    return m_values ? m_values->at(column) : m_store->value(m_row, column);
}

QVariantList RowView::values() const
{
    if (m_values)
        return *m_values;
    QVariantList values;
    values.reserve(size());
    for (int c = 0; c < size(); ++c)
        values.append(m_store->value(m_row, c));
    return values;
}

bool RowView::isNull(int column) const
{
    if (!m_store || m_values)
        return value(column).isNull();
    // The mask is read without building a QVariant. The range test comes first, as the store does
    // not check the column itself.
    return column < 0 || column >= size() || m_store->isNull(m_row, column);
}

std::optional<double> RowView::number(int column) const
{
    // Flags read as 0 or 1, and integers become doubles, exact up to 2^53. Other kinds go through
    // the QVariant conversion, so a text cell "12.5" gives 12.5 and "abc" gives nothing.
    if (m_store && !m_values && column >= 0 && column < size()) {
        const RowStore::Slot slot = m_store->slot(column);
        if (slot == RowStore::Slot::Number || slot == RowStore::Slot::Integer || slot == RowStore::Slot::Flag) {
            if (m_store->isNull(m_row, column))
                return std::nullopt;
            return slot == RowStore::Slot::Number ? m_store->numberAt(m_row, column)
                                                  : double(m_store->integerAt(m_row, column));
        }
    }
    const QVariant v = value(column);
    bool ok = false;
    const double number = v.isNull() ? 0.0 : v.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

std::optional<QString> RowView::text(int column) const
{
    if (m_store && !m_values && column >= 0 && column < size() && m_store->slot(column) == RowStore::Slot::Text) {
        if (m_store->isNull(m_row, column))
            return std::nullopt;
        // The string points into the text pool. A text added later, a deferred one included, may
        // move the pool and leave the string pointing at freed memory; keep a real copy to hold it
        // longer.
        return m_store->textView(m_row, column);
    }
    const QVariant v = value(column);
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

std::optional<qint64> RowView::dateKey(int column) const
{
    if (m_store && !m_values && column >= 0 && column < size() && m_store->slot(column) == RowStore::Slot::Date) {
        if (m_store->isNull(m_row, column))
            return std::nullopt;
        const qint64 key = m_store->integerAt(m_row, column);
        // A cell can be non-null and still hold no readable date; both cases give nothing here.
        return key == RowStore::kInvalidDate ? std::nullopt : std::optional<qint64>(key);
    }
    const QVariant v = value(column);
    const QDateTime moment = v.isNull() ? QDateTime() : v.toDateTime();
    return moment.isValid() ? std::optional<qint64>(RowStore::dateKey(moment)) : std::nullopt;
}

bool RowView::flag(int column) const
{
    if (m_store && !m_values && column >= 0 && column < size() && m_store->slot(column) == RowStore::Slot::Flag)
        return !m_store->isNull(m_row, column) && m_store->integerAt(m_row, column) != 0;
    const QVariant v = value(column);
    return !v.isNull() && v.toBool();
}

RowStore::Ref& RowStore::Ref::operator=(const QVariantList& values)
{
    // The whole row is overwritten: value(c) gives an invalid QVariant past the end of a short
    // list, so the remaining cells become null, and surplus values are ignored.
    for (int c = 0; c < m_store->columnCount(); ++c)
        m_store->setValue(m_row, c, values.value(c));
    return *this;
}

// --- the store -----------------------------------------------------------------------------------

void RowStore::setColumns(const QList<Slot>& kinds, const QList<bool>& deferred)
{
    m_slots = kinds;
    // A deferred cell not read yet is a null one holding kNotRead: a null read holds 0, whatever
    // the column's kind.
    m_deferred = deferred;
    m_deferred.resize(kinds.size(), false);
    m_columns = int(kinds.size());
    // One mask bit per column, rounded up to whole words: 70 columns take 70 cells and 2 mask
    // words, a stride of 72.
    m_stride = m_columns + (m_columns + 63) / 64;
    // Cells laid out with the former stride cannot be read with the new one, so the rows go.
    clear();
    m_singleReads.assign(m_columns, 0);
}

quint64 RowStore::freshVersion()
{
    // The high half tells stores (and contents) apart, the low half counts changes.
    static std::atomic<quint64> stores{0};
    // Adding 1 keeps the high half from being zero: the first store starts at 1 << 32 and three
    // changes later stands at (1 << 32) + 3. Relaxed order is enough, since the counter only has
    // to hand out distinct numbers.
    return (stores.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
}

void RowStore::clear()
{
    m_version = freshVersion();
    m_rows = 0;
    // Swapping with an empty vector gives the memory back, where clear() on the vector would keep
    // its capacity. The column kinds and the loader stay.
    std::vector<quint64>().swap(m_cells);
    decltype(m_texts)().swap(m_texts);
    std::vector<QVariant>().swap(m_variants);
}

// Room made ahead is a guess (a table's highest key, a planner's estimate): too much of it for
// the machine is no reason to fail, the store then grows as rows come.
void RowStore::reserve(int rows)
{
    if (std::size_t(rows) * m_stride <= m_cells.capacity())
        return;
    try {
        m_cells.reserve(std::size_t(rows) * m_stride);
    } catch (const std::exception&) {
        return;
    }
    // The advice comes before any row is written, because the system chooses the page size when a
    // page is first touched.
    adviseLargePages(m_cells.data(), m_cells.capacity() * sizeof(quint64));
}

void RowStore::reserveTexts(qsizetype characters)
{
    if (std::size_t(characters) <= m_texts.capacity())
        return;
    try {
        m_texts.reserve(std::size_t(characters));
    } catch (const std::exception&) {
        return;
    }
    adviseLargePages(m_texts.data(), m_texts.capacity() * sizeof(char16_t));
}

int RowStore::appendRow()
{
    m_cells.resize(m_cells.size() + m_stride, 0);
    ++m_version;
    const int row = m_rows++;
    // The pointer is taken after the resize, which may have moved the buffer. The fill also sets
    // the unused bits past the last column; they are not read.
    quint64* mask = &m_cells[std::size_t(row) * m_stride + m_columns];
    std::fill(mask, mask + (m_stride - m_columns), ~quint64(0));
    for (int c = 0; c < m_columns; ++c) {
        if (m_deferred[c])
            cellRef(row, c) = kNotRead;
    }
    return row;
}

void RowStore::append(const QVariantList& values)
{
    (*this)[appendRow()] = values;
}

void RowStore::removeAt(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    const auto begin = m_cells.begin() + std::ptrdiff_t(row) * m_stride;
    // Later rows move down by one, so indices and views held on them now mean the next row. Pool
    // references travel with the cells and stay right.
    m_cells.erase(begin, begin + m_stride);
    --m_rows;
    ++m_version;
}

void RowStore::permute(const std::vector<int>& order)
{
    // In place, cycle by cycle, one row aside: a second copy of a large store would be as many
    // fresh pages again.
    ++m_version;
    std::vector<char> placed(order.size(), 0);
    std::vector<quint64> aside(static_cast<std::size_t>(m_stride));
    const auto rowAt = [this](std::size_t row) { return m_cells.begin() + std::ptrdiff_t(row * m_stride); };
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start] || std::size_t(order[start]) == start)
            continue;
        std::copy_n(rowAt(start), m_stride, aside.begin());
        std::size_t to = start;
        // Each row is filled from the one order names, until the cycle returns to its start, whose
        // old content is aside. With order {2, 0, 1} and rows A B C: row 0 takes C, row 2 takes B,
        // row 1 takes A from aside. An index given twice could keep the walk from ever coming
        // back, hence the need for a true permutation.
        for (;;) {
            placed[to] = 1;
            const std::size_t from = std::size_t(order[to]);
            if (from == start) {
                std::copy_n(aside.begin(), m_stride, rowAt(to));
                break;
            }
            std::copy_n(rowAt(from), m_stride, rowAt(to));
            to = from;
        }
    }
}

void RowStore::setNullBit(int row, int column, bool null)
{
    // Column 70 is bit 6 of the row's second mask word.
    quint64& word = m_cells[std::size_t(row) * m_stride + m_columns + column / 64];
    const quint64 bit = quint64(1) << (column % 64);
    // The test is on the column: writes to a deferred column leave the version alone, so that
    // loading a cell on first read does not invalidate what was derived from the rows.
    if (!m_deferred[column])
        ++m_version;
    word = null ? (word | bit) : (word & ~bit);
}

void RowStore::setNull(int row, int column)
{
    cellRef(row, column) = 0;
    setNullBit(row, column, true);
}

void RowStore::setNumber(int row, int column, double value)
{
    // The bits are kept as they are, not converted; numberAt() casts them back.
    cellRef(row, column) = std::bit_cast<quint64>(value);
    setNullBit(row, column, false);
}

void RowStore::setInteger(int row, int column, qint64 value)
{
    cellRef(row, column) = quint64(value);
    setNullBit(row, column, false);
}

void RowStore::setFlag(int row, int column, bool value)
{
    setInteger(row, column, value ? 1 : 0);
}
void RowStore::setDateKey(int row, int column, qint64 key)
{
    setInteger(row, column, key);
}

void RowStore::setText(int row, int column, const QChar* text, qsizetype length)
{
    // The offset is the pool's size before the insertion: three characters added to a pool of five
    // give 5 << 32 | 3. The text must not point into this same pool, which may move as it grows.
    const quint64 offset = m_texts.size();
    const auto* units = reinterpret_cast<const char16_t*>(text);
    m_texts.insert(m_texts.end(), units, units + length);
    cellRef(row, column) = (offset << 32) | quint32(length);
    setNullBit(row, column, false);
}

bool RowStore::setUtf8Text(int row, int column, const char* bytes, qsizetype size)
{
    const std::size_t offset = m_texts.size();
    // UTF-16 never needs more units than UTF-8 has bytes, so the pool grows by size and is cut
    // back to what was written: "é" takes two bytes and keeps one unit. Malformed bytes cut it
    // back to the old size, before the cell is touched.
    m_texts.resize(offset + std::size_t(size));
    char16_t* out = m_texts.data() + offset;
    const char16_t* end = decodeUtf8(reinterpret_cast<const unsigned char*>(bytes), size, out);
    m_texts.resize(end ? offset + std::size_t(end - out) : offset);
    if (!end)
        return false;
    cellRef(row, column) = (quint64(offset) << 32) | quint32(end - out);
    setNullBit(row, column, false);
    return true;
}

void RowStore::setValue(int row, int column, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return setNull(row, column);
    switch (m_slots[column]) {
    case Slot::Number:
        return setNumber(row, column, value.toDouble());
    case Slot::Integer:
        return setInteger(row, column, value.toLongLong());
    case Slot::Flag:
        return setFlag(row, column, value.toBool());
    case Slot::Date:
        // A value that does not convert to a date is stored as kInvalidDate, in a cell that is not
        // null.
        return setDateKey(row, column, dateKey(value.toDateTime()));
    case Slot::Text: {
        const QString text = value.toString();
        return setText(row, column, text.constData(), text.size());
    }
    case Slot::Variant:
        // The index is the list's size before the push, which is where the new value lands.
        cellRef(row, column) = m_variants.size();
        m_variants.push_back(value);
        setNullBit(row, column, false);
        return;
    }
}

bool RowStore::isRead(int row, int column) const
{
    // The null bit has to be tested along with the cell: an integer column may hold 0xFFFFFFFF as
    // a real value, and its clear null bit then marks it as read.
    return !m_deferred[column] || (maskWord(row, column) >> (column % 64) & 1) == 0 || cell(row, column) != kNotRead;
}

void RowStore::ensureRead(int row, int column) const
{
    if (!m_loader || isRead(row, column))
        return;
    // Filling a cell keeps the store's rows as they are: the const views stay valid.
    auto& self = const_cast<RowStore&>(*this);
    // The first 32 reads load one cell each; the 33rd passes -1 and asks for the whole column. A
    // cell the loader leaves unfilled is asked for again at its next read.
    m_loader(self, column, ++m_singleReads[column] > kSingleReads ? -1 : row);
}

QString RowStore::textView(int row, int column) const
{
    // Loading rewrites the cell and may move the pool, so it comes before both are read.
    ensureRead(row, column);
    const quint64 c = cell(row, column);
    return QString::fromRawData(reinterpret_cast<const QChar*>(m_texts.data() + (c >> 32)), qsizetype(c & 0xFFFFFFFFu));
}

QVariant RowStore::value(int row, int column) const
{
    if (isNull(row, column))
        return QVariant();
    switch (m_slots[column]) {
    case Slot::Number:
        return numberAt(row, column);
    case Slot::Integer:
        return integerAt(row, column);
    case Slot::Flag:
        return integerAt(row, column) != 0;
    case Slot::Date:
        return dateOf(integerAt(row, column));
    case Slot::Text: {
        const quint64 c = cell(row, column);
        // This constructor copies the characters, so unlike textView() the result outlives changes
        // to the store.
        return QString(reinterpret_cast<const QChar*>(m_texts.data() + (c >> 32)), qsizetype(c & 0xFFFFFFFFu));
    }
    case Slot::Variant:
        return m_variants[cell(row, column)];
    }
    return QVariant();
}

// --- dates ------------------------------------------------------------------------------------------

qint64 RowStore::dateKey(const QDateTime& moment)
{
    if (!moment.isValid())
        return kInvalidDate;
    // A moment in UTC or another zone is first brought to local time; only then is the zone
    // dropped and the clock reading kept.
    const QDateTime local = moment.timeSpec() == Qt::LocalTime ? moment : moment.toLocalTime();
    return (local.date().toJulianDay() - kEpochJulianDay) * kMsecsPerDay + local.time().msecsSinceStartOfDay();
}

QDateTime RowStore::dateOf(qint64 key)
{
    if (key == kInvalidDate)
        return QDateTime();
    qint64 days = key / kMsecsPerDay;
    qint64 msecs = key % kMsecsPerDay;
    // Division truncates toward zero, so keys before 1970 need a step back: -1 gives day 0 and -1
    // ms, corrected to day -1 and 86399999 ms, 1969-12-31 23:59:59.999.
    if (msecs < 0) {
        msecs += kMsecsPerDay;
        --days;
    }
    return QDateTime(QDate::fromJulianDay(days + kEpochJulianDay), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

std::optional<qint64> RowStore::isoDateKey(QStringView text)
{
    return isoDateKeyOf(text);
}

std::optional<qint64> RowStore::isoDateKey(QLatin1StringView text)
{
    return isoDateKeyOf(text);
}

} // namespace kestrova
