#include "data/ServerRows.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>

#include <charconv>
#include <libpq-fe.h>

namespace kestrova {
namespace {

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

// "2024-03-05 14:22:10[.123456][+01]" as the snapshot's wall-clock key; the zone of a
// timestamptz (which the schema never makes) is dropped. Nothing for another form (BC, infinity).
std::optional<qint64> dateKeyOf(const char* text, int length)
{
    QChar iso[23];
    int n = 0;
    for (; n < length && n < 23; ++n) {
        const char c = text[n];
        if (n >= 19 && (c == '+' || c == '-'))
            break;
        iso[n] = QLatin1Char(n == 10 && c == ' ' ? 'T' : c);
    }
    return RowStore::isoDateKey(QStringView(iso, n));
}

} // namespace

pg_conn* serverConnection(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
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
        int format = 0;
        QByteArray bytes;
        if (!value.isNull()) {
            switch (value.typeId()) {
            case QMetaType::Bool:
                bytes = value.toBool() ? "t" : "f";
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                bytes = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
                break;
            case QMetaType::QDateTime:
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
    return PQsendQueryParams(connection, text.constData(), int(values.size()), nullptr, pointers.data(), lengths.data(),
               formats.data(), 0)
        == 1;
}

pg_result* ServerStatement::run(pg_conn* connection) const
{
    return PQexecParams(
        connection, text.constData(), int(values.size()), nullptr, pointers.data(), lengths.data(), formats.data(), 0);
}

ServerResult::ServerResult(pg_result* result) : m_result(result)
{
    m_rows = PQntuples(result);
    m_columns = PQnfields(result);
    for (int c = 0; c < m_columns; ++c)
        m_types.push_back(PQftype(result, c));
}

ServerResult::~ServerResult()
{
    PQclear(m_result);
}

QString ServerResult::columnName(int column) const
{
    return QString::fromUtf8(PQfname(m_result, column));
}

QVariant ServerResult::value(int column) const
{
    if (PQgetisnull(m_result, m_row, column))
        return QVariant();
    const char* text = PQgetvalue(m_result, m_row, column);
    const int length = PQgetlength(m_result, m_row, column);
    const unsigned type = m_types[column];
    if (type == Bool)
        return QVariant(text[0] == 't');
    if (isInteger(type)) {
        qint64 number = 0;
        std::from_chars(text, text + length, number);
        return type == Int8 ? QVariant(number) : QVariant(int(number));
    }
    if (isNumber(type)) {
        double number = 0;
        std::from_chars(text, text + length, number);
        return QVariant(number);
    }
    if (isDate(type)) {
        const auto key = dateKeyOf(text, length);
        return key ? QVariant(RowStore::dateOf(*key)) : QVariant(QDateTime());
    }
    if (type == Bytes) {
        // Hex or escaped form, whichever the session asked for (Qt's driver asks for the escaped one).
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        const QByteArray value(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return QVariant(value);
    }
    return QVariant(QString::fromUtf8(text, length));
}

bool ServerResult::readInto(int column, RowStore& store, int row, int storeColumn) const
{
    if (PQgetisnull(m_result, m_row, column)) {
        store.setNull(row, storeColumn);
        return true;
    }
    const char* text = PQgetvalue(m_result, m_row, column);
    const int length = PQgetlength(m_result, m_row, column);
    const unsigned type = m_types[column];
    switch (store.slot(storeColumn)) {
    case RowStore::Slot::Number: {
        double number = 0;
        if (!(isNumber(type) || isInteger(type)) || std::from_chars(text, text + length, number).ec != std::errc())
            return false;
        store.setNumber(row, storeColumn, number);
        return true;
    }
    case RowStore::Slot::Integer: {
        qint64 number = 0;
        if (!isInteger(type) || std::from_chars(text, text + length, number).ec != std::errc())
            return false;
        store.setInteger(row, storeColumn, number);
        return true;
    }
    case RowStore::Slot::Flag:
        if (type != Bool)
            return false;
        store.setFlag(row, storeColumn, text[0] == 't');
        return true;
    case RowStore::Slot::Text: {
        if (type == Bytes || type == Bool || isDate(type))
            return false;
        const QString value = QString::fromUtf8(text, length);
        store.setText(row, storeColumn, value.constData(), value.size());
        return true;
    }
    case RowStore::Slot::Date: {
        if (!isDate(type))
            return false;
        const auto key = dateKeyOf(text, length);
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
