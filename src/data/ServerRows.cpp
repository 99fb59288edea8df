/*
 * Sends a statement with its values through libpq and decodes the binary cells that come back,
 * either into QVariants or straight into a RowStore. ServerStatement lays the values out as the
 * parallel arrays libpq wants; ServerResult steps over the rows with next(), and value() and
 * readInto() decode the current one through cell(), which hides whether the bytes lie in a libpq
 * result or in a COPY line. A streamed result holds the connection until its rows are read to the
 * end, readRest() moves the remainder into memory or the destructor discards it. Cell pointers of
 * streamed rows last only until the next step.
 */
#include "data/ServerRows.h"

#include "data/LibPq.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>
#include <QStringDecoder>
#include <QtEndian>

#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>

namespace kestrova {
namespace {

// Results come in the server's binary form: numbers, dates and bytes without text to parse.
constexpr int kBinary = 1;

// The type identifiers of the server's built-in types (pg_type), fixed since PostgreSQL 7.
enum TypeId : unsigned {
    Bool = 16,
    Bytes = 17,
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    Oid = 26,
    Float4 = 700,
    Float8 = 701,
    Date = 1082,
    Timestamp = 1114,
    TimestampZone = 1184,
    Numeric = 1700,
};

bool isInteger(unsigned type)
{
    return type == Int8 || type == Int2 || type == Int4 || type == Oid;
}
bool isNumber(unsigned type)
{
    return type == Float4 || type == Float8 || type == Numeric;
}
bool isDate(unsigned type)
{
    return type == Date || type == Timestamp || type == TimestampZone;
}

// The bytes need no alignment, which matters because a cell in a COPY line starts at whatever
// offset the preceding ones leave.
template <typename T> T bigEndian(const char* bytes)
{
    return qFromBigEndian<T>(bytes);
}

// An integer cell in the server's binary form (two, four or eight bytes, high byte first).
std::optional<qint64> integerOf(unsigned type, const char* bytes, int length)
{
    // The length must fit the type exactly, so a shorter cell is not read past its end. An Oid is
    // unsigned and stays positive above 2147483647.
    switch (type) {
    case Int2:
        return length == 2 ? std::optional<qint64>(bigEndian<qint16>(bytes)) : std::nullopt;
    case Int4:
        return length == 4 ? std::optional<qint64>(bigEndian<qint32>(bytes)) : std::nullopt;
    case Oid:
        return length == 4 ? std::optional<qint64>(bigEndian<quint32>(bytes)) : std::nullopt;
    case Int8:
        return length == 8 ? std::optional<qint64>(bigEndian<qint64>(bytes)) : std::nullopt;
    default:
        return std::nullopt;
    }
}

// A NUMERIC in its binary form: counts of base-10000 digits, the weight of the first one, the
// sign, then the digits. Written out as decimal text and read by from_chars, so that the double
// is the one nearest the decimal value, as the text form read would give.
std::optional<double> numericOf(const char* bytes, int length)
{
    if (length < 8)
        return std::nullopt;
    const int digits = bigEndian<quint16>(bytes);
    const int weight = bigEndian<qint16>(bytes + 2);
    const quint16 sign = bigEndian<quint16>(bytes + 4);
    // The digit count comes from the cell itself, so it is checked against the length before the
    // loop reads two bytes per digit: three digits need 14 bytes.
    if (length < 8 + 2 * digits)
        return std::nullopt;
    switch (sign) {
    case 0xC000:
        return std::numeric_limits<double>::quiet_NaN();
    case 0xD000:
        return std::numeric_limits<double>::infinity();
    case 0xF000:
        return -std::numeric_limits<double>::infinity();
    default:
        break;
    }
    // -0.DDDD...e(4 * (weight + 1))
    std::string text;
    text.reserve(std::size_t(digits) * 4 + 16);
    if (sign == 0x4000)
        text += '-';
    text += "0.";
    // Each group is padded to four places, since 12 stands for 0012 inside the number. 12.5 comes
    // as the groups 12 and 5000 with weight 0 and becomes "0.001250000e4".
    for (std::ptrdiff_t i = 0; i < digits; ++i) {
        const int group = bigEndian<quint16>(bytes + 8 + 2 * i);
        const char four[4] = {char('0' + group / 1000), char('0' + group / 100 % 10), char('0' + group / 10 % 10),
            char('0' + group % 10)};
        text.append(four, 4);
    }
    // The extra zero keeps the text readable when there are no digits: weight 0 then gives
    // "0.0e4".
    text += "0e";
    text += std::to_string(4 * (weight + 1));
    double number = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc())
        return std::nullopt;
    return number;
}

// Integer types fall to the default branch, so an integer column can fill a Number slot; an Int8
// beyond 2^53 may be rounded to a nearby double.
std::optional<double> numberOf(unsigned type, const char* bytes, int length)
{
    switch (type) {
    case Float4:
        return length == 4 ? std::optional<double>(std::bit_cast<float>(bigEndian<quint32>(bytes))) : std::nullopt;
    case Float8:
        return length == 8 ? std::optional<double>(std::bit_cast<double>(bigEndian<quint64>(bytes))) : std::nullopt;
    case Numeric:
        return numericOf(bytes, length);
    default:
        if (const auto integer = integerOf(type, bytes, length))
            return double(*integer);
        return std::nullopt;
    }
}

// A date or a time stamp as the snapshot's wall-clock key: the server sends days, or
// microseconds, from 2000-01-01 00:00 of the same wall clock (a TIMESTAMP holds no zone; a
// TIMESTAMPTZ, which the schema never makes, is read as UTC). Nothing for infinity.
std::optional<qint64> dateKeyOf(unsigned type, const char* bytes, int length)
{
    constexpr qint64 kFrom1970 = 10957LL * 86400000; // 2000-01-01 in milliseconds from 1970-01-01
    if (type == Date) {
        if (length != 4)
            return std::nullopt;
        const qint32 days = bigEndian<qint32>(bytes);
        if (days == std::numeric_limits<qint32>::min() || days == std::numeric_limits<qint32>::max())
            return std::nullopt;
        // One day after the server's epoch, 2000-01-02, gives 86400000 + 946684800000 =
        // 946771200000.
        return qint64(days) * 86400000 + kFrom1970;
    }
    if (length != 8)
        return std::nullopt;
    const qint64 micros = bigEndian<qint64>(bytes);
    if (micros == std::numeric_limits<qint64>::min() || micros == std::numeric_limits<qint64>::max())
        return std::nullopt;
    // Milliseconds cut towards the past, as the text's first three decimals would be.
    const qint64 millis = micros / 1000 - (micros % 1000 < 0 ? 1 : 0);
    // C++ division cuts towards zero, hence the correction above: -1 microsecond gives 0 - 1 = -1,
    // the last millisecond of 1999, where plain division would land in 2000.
    return millis + kFrom1970;
}

} // namespace

pg_conn* serverConnection(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver hands its pointer over inside a QVariant, whose type name is compared as text
    // before the cast; constData() points at the stored pointer, hence the dereference. The
    // connection stays the driver's.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

ServerStatement::ServerStatement(const QString& sql, const QVariantList& parameters)
{
    // ? outside quotes becomes $n; the texts of this program never hold ? inside quotes but a
    // quoted name or text keeps its own.
    text.reserve(sql.size() + 8);
    const QByteArray utf8 = sql.toUtf8();
    char quote = 0;
    int number = 0;
    for (const char c : utf8) {
        // A doubled quote inside a text closes and reopens it at once, so 'it''s ?' stays quoted
        // throughout. As an example, "a?" = ? AND b = ? becomes "a?" = $1 AND b = $2.
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '?') {
            text += '$' + QByteArray::number(++number);
            continue;
        }
        text += c;
    }
    values.reserve(parameters.size());
    for (const QVariant& value : parameters) {
        // Format 0 is text and 1 is binary. A null leaves the bytes empty and is told from an
        // empty text by its null pointer.
        int format = 0;
        QByteArray bytes;
        if (!value.isNull()) {
            switch (value.typeId()) {
            case QMetaType::Bool:
                bytes = value.toBool() ? "t" : "f";
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                // The shortest text that reads back as the same double, so no precision is lost on
                // the way.
                bytes = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
                break;
            case QMetaType::QDateTime:
                // Written without a zone, so the wall clock is sent as it stands.
                bytes = value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toLatin1();
                break;
            case QMetaType::QDate:
                bytes = value.toDate().toString(Qt::ISODate).toLatin1();
                break;
            case QMetaType::QByteArray:
                bytes = value.toByteArray();
                format = 1;
                break;
            default:
                bytes = value.toString().toUtf8();
            }
        }
        values.push_back(bytes);
        lengths.push_back(int(bytes.size()));
        formats.push_back(format);
        pointers.push_back(value.isNull() ? nullptr : values.back().constData());
    }
    // The vector grew while filling: point at the texts where they now are.
    for (size_t i = 0; i < values.size(); ++i) {
        if (pointers[i])
            pointers[i] = values[i].constData();
    }
}

bool ServerStatement::send(pg_conn* connection) const
{
    return libpq().sendQueryParams(connection, text.constData(), int(values.size()), nullptr, pointers.data(),
               lengths.data(), formats.data(), kBinary)
        == 1;
}

pg_result* ServerStatement::run(pg_conn* connection) const
{
    return libpq().execParams(connection, text.constData(), int(values.size()), nullptr, pointers.data(),
        lengths.data(), formats.data(), kBinary);
}

ServerResult::ServerResult(pg_result* result) : m_result(result)
{
    m_rows = libpq().ntuples(result);
    m_columns = libpq().nfields(result);
    for (int c = 0; c < m_columns; ++c)
        m_types.push_back(libpq().ftype(result, c));
}

// The row already read is the first one: m_row stays at -1 and the first next() merely steps onto
// it. The names are copied now because next() clears the result that carries them.
ServerResult::ServerResult(pg_conn* connection, pg_result* first, Failure failure)
    : m_result(first), m_connection(connection), m_streamed(true), m_failure(std::move(failure))
{
    m_rows = 1;
    m_columns = libpq().nfields(first);
    for (int c = 0; c < m_columns; ++c) {
        m_types.push_back(libpq().ftype(first, c));
        m_names.append(QString::fromUtf8(libpq().fname(first, c)));
    }
}

// The lines of a COPY carry neither names nor types, so both come from columns, which is held
// until the destructor clears it. Setting m_copy makes next() and cell() work on lines instead of
// results.
ServerResult::ServerResult(CopyLines, pg_conn* connection, pg_result* columns, Failure failure)
    : ServerResult(connection, columns, std::move(failure))
{
    m_rows = 0;
    m_copy = true;
}

// Draining first frees the connection for another statement even when the reader stopped early, at
// the price of receiving the remaining rows. libpq accepts null for both clearing and freeing, so
// an ended result needs no test here.
ServerResult::~ServerResult()
{
    drain(false);
    for (pg_result* result : m_pending)
        libpq().clear(result);
    for (const auto& [line, length] : m_pendingLines)
        libpq().freemem(line);
    libpq().freemem(m_line);
    libpq().clear(m_result);
}

// libpq takes no new statement until getResult() has returned null, so the loop runs that far.
// Dropping m_connection at the end makes a further call do nothing. With keep, the closing result
// is stored too, which lets next() still report a failure that came after the last row.
void ServerResult::drain(bool keep)
{
    if (!m_connection)
        return;
    // A COPY's lines to their end (-1) or a failure (-2), then its result.
    while (m_copy) {
        char* line = nullptr;
        const int length = libpq().getCopyData(m_connection, &line, 0);
        if (length < 0)
            break;
        if (keep)
            m_pendingLines.emplace_back(line, length);
        else
            libpq().freemem(line);
    }
    while (pg_result* result = libpq().getResult(m_connection)) {
        if (keep)
            m_pending.push_back(result);
        else
            libpq().clear(result);
    }
    m_connection = nullptr;
}

void ServerResult::readRest()
{
    drain(true);
}

ServerResult::Line ServerResult::splitLine(const char* line, int length)
{
    const char* at = line;
    const char* const end = line + length;
    if (!m_headerRead) {
        // The signature, a word of flags, the length of an extension, the extension.
        constexpr int kHeader = 19;
        // 11 bytes of signature, 4 of flags and 4 of extension length make 19, so the extension
        // length starts at byte 15. memcmp is used with an explicit 11 because the signature
        // itself holds a zero byte.
        if (length < kHeader || std::memcmp(line, "PGCOPY\n\377\r\n\0", 11) != 0)
            return Line::Unknown;
        const qint32 extension = bigEndian<qint32>(line + 15);
        if (extension < 0 || extension > length - kHeader)
            return Line::Unknown;
        at += kHeader + extension;
        m_headerRead = true;
        // The header may come alone or with a row behind it; when alone, nextLine() goes on to the
        // following line.
        if (at == end)
            return Line::Header;
    }
    if (end - at < 2)
        return Line::Unknown;
    // A row is a 16-bit cell count, then for each cell a 32-bit size and its bytes: an Int4 and a
    // null take 2 + 4 + 4 + 4 = 14 bytes. A count of -1 closes the data.
    const qint16 count = bigEndian<qint16>(at);
    at += 2;
    if (count == -1)
        return Line::End;
    if (count != m_columns)
        return Line::Unknown;
    m_cells.resize(std::size_t(count));
    for (Cell& cell : m_cells) {
        if (end - at < 4)
            return Line::Unknown;
        const qint32 size = bigEndian<qint32>(at);
        at += 4;
        if (size < 0) {
            cell = {nullptr, -1};
            continue;
        }
        if (end - at < size)
            return Line::Unknown;
        // The cell points into the line without a copy, so it holds only until nextLine() frees
        // m_line.
        cell = {at, size};
        at += size;
    }
    return Line::Row;
}

bool ServerResult::nextLine()
{
    for (;;) {
        libpq().freemem(m_line);
        m_line = nullptr;
        char* line = nullptr;
        int length = -1;
        // Kept lines exist only once drain() has dropped the connection, so they are the whole
        // remainder, and an empty queue then means the end.
        if (!m_pendingLines.empty()) {
            std::tie(line, length) = m_pendingLines.front();
            m_pendingLines.pop_front();
        } else if (m_connection) {
            length = libpq().getCopyData(m_connection, &line, 0);
        }
        m_line = line;
        const Line kind = length > 0 ? splitLine(line, length) : Line::End;
        if (kind == Line::Row)
            return true;
        if (kind == Line::Header)
            continue;
        // The end of the lines, or a failure on the way: the COPY's own result tells which.
        QString message = length == -2 && m_connection ? QString::fromUtf8(libpq().errorMessage(m_connection)).trimmed()
                                                       : QString();
        if (kind == Line::Unknown)
            message = QStringLiteral("ligne de COPY illisible");
        // Everything left is taken in and freed before m_failure is called, since that call throws
        // and nothing after it would run. The results are kept long enough to check the COPY's
        // final status: anything but PGRES_COMMAND_OK supplies the message when there is none yet.
        drain(true);
        for (const auto& [rest, size] : m_pendingLines)
            libpq().freemem(rest);
        m_pendingLines.clear();
        for (pg_result* result : m_pending) {
            if (libpq().resultStatus(result) != PGRES_COMMAND_OK && message.isEmpty())
                message = QString::fromUtf8(libpq().resultErrorMessage(result)).trimmed();
            libpq().clear(result);
        }
        m_pending.clear();
        if (!message.isEmpty() && m_failure)
            m_failure(message);
        return false;
    }
}

ServerResult::Cell ServerResult::cell(int column) const
{
    if (m_copy)
        return m_cells[std::size_t(column)];
    if (libpq().getisnull(m_result, m_row, column))
        return {nullptr, -1};
    return {libpq().getvalue(m_result, m_row, column), libpq().getlength(m_result, m_row, column)};
}

bool ServerResult::next()
{
    if (m_copy)
        return nextLine();
    if (!m_streamed)
        return ++m_row < m_rows;
    if (m_row < 0 && m_result) {
        m_row = 0;
        return true;
    }
    libpq().clear(m_result);
    m_result = nullptr;
    pg_result* result = nullptr;
    if (!m_pending.empty()) {
        result = m_pending.front();
        m_pending.pop_front();
    } else if (m_connection) {
        result = libpq().getResult(m_connection);
    }
    if (!result) {
        m_connection = nullptr;
        return false;
    }
    const ExecStatusType status = libpq().resultStatus(result);
    // In single-row mode a row is a result of its own with this status; the closing result has no
    // rows and PGRES_TUPLES_OK, and another status is reported as a failure.
    if (status == PGRES_SINGLE_TUPLE) {
        m_result = result;
        m_row = 0;
        return true;
    }
    // The end of the rows, or a failure on the way.
    const QString message = QString::fromUtf8(libpq().resultErrorMessage(result)).trimmed();
    libpq().clear(result);
    drain(false);
    for (pg_result* pending : m_pending)
        libpq().clear(pending);
    m_pending.clear();
    if (status != PGRES_TUPLES_OK && m_failure)
        m_failure(message);
    return false;
}

QString ServerResult::columnName(int column) const
{
    return m_streamed ? m_names.value(column) : QString::fromUtf8(libpq().fname(m_result, column));
}

QVariant ServerResult::value(int column) const
{
    const auto [bytes, length] = cell(column);
    if (length < 0)
        return QVariant();
    const unsigned type = m_types[column];
    if (type == Bool)
        return QVariant(length > 0 && bytes[0] != 0);
    if (isInteger(type)) {
        const qint64 number = integerOf(type, bytes, length).value_or(0);
        return type == Int8 ? QVariant(number) : QVariant(int(number));
    }
    if (isNumber(type))
        return QVariant(numberOf(type, bytes, length).value_or(0));
    if (isDate(type)) {
        const auto key = dateKeyOf(type, bytes, length);
        // Infinity has no key and becomes an invalid QDateTime, distinct from the invalid QVariant
        // of a null.
        return key ? QVariant(RowStore::dateOf(*key)) : QVariant(QDateTime());
    }
    if (type == Bytes)
        return QVariant(QByteArray(bytes, length));
    // The texts, and the types this program never reads, whose binary form is their text.
    return QVariant(QString::fromUtf8(bytes, length));
}

// The view points into m_utf16, which the next text cell overwrites, so it must be used or copied
// before then.
QStringView ServerResult::utf16(const char* bytes, int length) const
{
    m_utf16.resize(std::size_t(length));
    QChar* out = m_utf16.data();
    int i = 0;
    // ASCII bytes are widened directly and the decoder starts at the first other byte: "café" is 5
    // bytes, of which 3 are copied and 2 decoded into one unit, giving 4.
    for (; i < length && static_cast<unsigned char>(bytes[i]) < 0x80; ++i)
        out[i] = QLatin1Char(bytes[i]);
    if (i == length)
        return QStringView(out, length);
    // Never more UTF-16 units than UTF-8 bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* end = decoder.appendToBuffer(out + i, QByteArrayView(bytes + i, length - i));
    return QStringView(out, end - out);
}

bool ServerResult::readInto(int column, RowStore& store, int row, int storeColumn) const
{
    const auto [bytes, length] = cell(column);
    if (length < 0) {
        store.setNull(row, storeColumn);
        return true;
    }
    const unsigned type = m_types[column];
    // The kind of the slot picks the decoding, and a cell that does not fit returns false before
    // the store is written. Nulls were settled above whatever the slot, Variant included.
    switch (store.slot(storeColumn)) {
    case RowStore::Slot::Number: {
        const auto number = numberOf(type, bytes, length);
        if (!number)
            return false;
        store.setNumber(row, storeColumn, *number);
        return true;
    }
    case RowStore::Slot::Integer: {
        const auto number = integerOf(type, bytes, length);
        if (!number)
            return false;
        store.setInteger(row, storeColumn, *number);
        return true;
    }
    case RowStore::Slot::Flag:
        if (type != Bool || length != 1)
            return false;
        store.setFlag(row, storeColumn, bytes[0] != 0);
        return true;
    case RowStore::Slot::Text: {
        // The binary form of these types is not text, so their bytes must not be decoded as UTF-8;
        // value() converts them instead.
        if (type == Bytes || type == Bool || isDate(type) || isInteger(type) || isNumber(type))
            return false;
        const QStringView text = utf16(bytes, length);
        store.setText(row, storeColumn, text.data(), text.size());
        return true;
    }
    case RowStore::Slot::Date: {
        if (!isDate(type))
            return false;
        const auto key = dateKeyOf(type, bytes, length);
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
