#include "convert/AccessSource.h"

#include "convert/AccessValues.h"
#include "convert/Conversion.h"
#include "convert/DatabaseFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <glib.h> // before mdbtools.h, which would include it inside extern "C"
#include <mdbtools.h>
#include <unistd.h>
#include <vector>

namespace kestrova::convert {
namespace {

constexpr size_t kTextBufferSize = size_t{256} * 1024; // a memo of 65 535 characters in UTF-8, with room
constexpr size_t kShortBufferSize = 256; // numbers, yes/no, replication identifiers
constexpr size_t kOleBufferSize = size_t{2} * MDB_PGSIZE; // libmdb copies each chunk of an OLE value here
constexpr int kRowOffsetMask = 0x1fff; // a row's offset without its flag bits

// The file as libmdb reads it. libmdb meets the end of a truncated file or a damaged page chain
// by going on with whatever its page buffer held; reading through here notices both.
struct PageFile {
    int descriptor = -1;
    off64_t size = 0;
    off64_t position = 0;
    qint64 readsInCall = 0;
    qint64 readLimit = 0;
    bool pastEnd = false;
    bool looping = false;
};

ssize_t readPages(void* cookie, char* buffer, size_t length)
{
    auto& file = *static_cast<PageFile*>(cookie);
    if (file.position >= file.size) {
        file.pastEnd = true;
        errno = EIO;
        return -1;
    }
    const ssize_t got = pread(file.descriptor, buffer, length, file.position);
    if (got > 0)
        file.position += got;
    return got;
}

int seekPages(void* cookie, off64_t* offset, int whence)
{
    auto& file = *static_cast<PageFile*>(cookie);
    if (whence == SEEK_SET) {
        // One seek per page read: a call that reads more pages than it could ever need loops.
        if (++file.readsInCall > file.readLimit) {
            file.looping = true;
            errno = EIO;
            return -1;
        }
        file.position = *offset;
    } else if (whence == SEEK_CUR) {
        file.position += *offset;
    } else {
        // libmdb compares a page's offset with the end itself and then reads nothing; an end
        // past every page lets the read come here, where a page past the real end is noticed.
        file.position = off64_t(1) << 50;
    }
    *offset = file.position;
    return 0;
}

int closePages(void* cookie)
{
    auto& file = *static_cast<PageFile*>(cookie);
    return ::close(file.descriptor);
}

MdbColumn* columnAt(MdbTableDef* table, unsigned i)
{
    return static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
}

} // namespace

struct AccessSource::Handle {
    QString fileName;
    int version = -1;
    MdbHandle* mdb = nullptr;
    PageFile pages;
    qint64 pageCount = 0;
    // libmdb tells what it cannot decode on the standard streams; they lead here during its calls.
    char* messageText = nullptr;
    size_t messageSize = 0;
    FILE* messages = nullptr;
    std::vector<MdbCatalogEntry> entries; // the user tables; libmdb keeps pointers to them
    std::vector<MdbTableDef*> definitions;

    // The page reads allowed to one call reading the catalogue or a table's definition: a few
    // chains of pages, none longer than the file.
    qint64 definitionReadLimit() const { return 4 * pageCount + 16; }

    ~Handle()
    {
        for (MdbTableDef* definition : definitions)
            mdb_free_tabledef(definition);
        if (mdb)
            mdb_close(mdb);
        if (messages)
            std::fclose(messages);
        std::free(messageText);
    }

    QString truncated() const
    {
        return QStringLiteral("« %1 » est une base Access tronquée : le fichier s'arrête avant la fin de ses pages.")
            .arg(fileName);
    }

    QString damaged(const QString& part, const QString& detail) const
    {
        return QStringLiteral("« %1 » est une base Access endommagée : libmdb ne peut pas lire %2 (%3).")
            .arg(fileName, part, detail);
    }

    // Throws when the last libmdb call read past the end, looped, or complained.
    void check(const QString& part) const
    {
        if (pages.pastEnd)
            throw ConversionError(truncated());
        if (pages.looping)
            throw ConversionError(damaged(part, QStringLiteral("ses pages renvoient sans fin les unes aux autres")));
        if (messageSize > 0) {
            const QString first = QString::fromUtf8(messageText, qsizetype(messageSize)).section(u'\n', 0, 0).trimmed();
            throw ConversionError(damaged(part, first));
        }
    }

    void readCatalogue();
    void readDefinitions();
};

namespace {

// Scope of one libmdb call: its messages captured, its page reads counted.
class LibmdbCall {
public:
    LibmdbCall(AccessSource::Handle& handle, qint64 readLimit)
        : m_handle(handle), m_savedError(stderr), m_savedOutput(stdout)
    {
        m_handle.pages.readsInCall = 0;
        m_handle.pages.readLimit = readLimit;
        stderr = m_handle.messages;
        stdout = m_handle.messages;
    }
    ~LibmdbCall()
    {
        std::fflush(m_handle.messages);
        stderr = m_savedError;
        stdout = m_savedOutput;
    }
    LibmdbCall(const LibmdbCall&) = delete;
    LibmdbCall& operator=(const LibmdbCall&) = delete;

private:
    AccessSource::Handle& m_handle;
    FILE* m_savedError;
    FILE* m_savedOutput;
};

class AccessRows : public RowReader {
public:
    AccessRows(AccessSource::Handle& handle, MdbTableDef* table, const QString& name)
        : m_handle(handle), m_table(table), m_part(QStringLiteral("la table « %1 »").arg(name)),
          m_fields(table->num_cols), m_nulls(table->num_cols)
    {
        // A row's values may each follow a chain of pages, none longer than the file.
        m_readLimit = (qint64(table->num_cols) + 2) * handle.pageCount + 16;
        m_buffers.reserve(table->num_cols);
        for (unsigned i = 0; i < table->num_cols; ++i) {
            MdbColumn* column = columnAt(table, i);
            m_buffers.emplace_back(bufferSize(column->col_type));
            mdb_bind_column(table, int(i) + 1, m_buffers.back().empty() ? nullptr : m_buffers.back().data(), nullptr);
        }
        mdb_rewind_table(table);
    }

    ~AccessRows() override
    {
        for (unsigned i = 0; i < m_table->num_cols; ++i)
            columnAt(m_table, i)->bind_ptr = nullptr;
    }

    bool next(QVariantList& values) override
    {
        int found = 0;
        {
            LibmdbCall call(m_handle, m_readLimit);
            found = mdb_fetch_row(m_table);
        }
        m_handle.check(m_part);
        if (!found)
            return false;
        m_nullsRead = false;
        values.resize(qsizetype(m_table->num_cols));
        for (unsigned i = 0; i < m_table->num_cols; ++i)
            values[i] = value(i);
        return true;
    }

private:
    // The types whose value libmdb writes as a short text (numbers, yes/no, identifiers).
    static bool hasShortText(int type)
    {
        switch (type) {
        case MDB_BOOL:
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_NUMERIC:
        case MDB_REPID:
        case MDB_COMPLEX:
            return true;
        default:
            return false;
        }
    }

    static size_t bufferSize(int type)
    {
        if (type == MDB_TEXT || type == MDB_MEMO)
            return kTextBufferSize;
        if (type == MDB_OLE)
            return kOleBufferSize;
        return hasShortText(type) ? kShortBufferSize : 0; // 0: read from the row itself
    }

    const unsigned char* field(const MdbColumn* column) const { return m_handle.mdb->pg_buf + column->cur_value_start; }

    // A text or binary value of no length is empty or null: the row's null flags tell which.
    bool isNull(unsigned i)
    {
        if (!m_nullsRead) {
            std::fill(m_nulls.begin(), m_nulls.end(), true);
            int start = 0;
            size_t size = 0;
            LibmdbCall call(m_handle, 0);
            if (mdb_find_row(m_handle.mdb, int(m_table->cur_row) - 1, &start, &size) == 0) {
                const int count = mdb_crack_row(m_table, start & kRowOffsetMask, size, m_fields.data());
                for (int k = 0; k < count; ++k) {
                    if (m_fields[k].colnum >= 0 && unsigned(m_fields[k].colnum) < m_nulls.size())
                        m_nulls[m_fields[k].colnum] = m_fields[k].is_null;
                }
            }
            m_nullsRead = true;
        }
        return m_nulls[i];
    }

    QString boundText(unsigned i, const MdbColumn* column) const
    {
        const std::vector<char>& buffer = m_buffers[i];
        const size_t length = strnlen(buffer.data(), buffer.size());
        if (length + 8 >= kTextBufferSize)
            throw ConversionError(QStringLiteral(
                "Une valeur de la colonne « %1 » de %2 dépasse %3 octets : libmdb ne la lit pas entière.")
                                      .arg(QString::fromUtf8(column->name), m_part)
                                      .arg(kTextBufferSize - 8));
        return QString::fromUtf8(buffer.data(), qsizetype(length));
    }

    QVariant value(unsigned i)
    {
        MdbColumn* column = columnAt(m_table, i);
        const bool empty = column->cur_value_len == 0;
        if (column->col_type == MDB_BOOL)
            return boundText(i, column); // never null: libmdb keeps yes/no in the null flags
        if (hasShortText(column->col_type))
            return empty ? QVariant() : QVariant(boundText(i, column));
        switch (column->col_type) {
        case MDB_FLOAT:
            return empty ? QVariant()
                         : QVariant(singleText(mdb_get_single(m_handle.mdb->pg_buf, column->cur_value_start)));
        case MDB_DOUBLE:
            return empty ? QVariant()
                         : QVariant(doubleText(mdb_get_double(m_handle.mdb->pg_buf, column->cur_value_start)));
        case MDB_MONEY:
            return empty ? QVariant() : QVariant(currencyText(qFromLittleEndian<qint64>(field(column))));
        case MDB_DATETIME: {
            if (empty)
                return QVariant();
            const double days = mdb_get_double(m_handle.mdb->pg_buf, column->cur_value_start);
            if (const auto text = accessDateText(days))
                return *text;
            throw ConversionError(m_handle.damaged(m_part,
                QStringLiteral("date hors des années 100 à 9999 dans la colonne « %1 »")
                    .arg(QString::fromUtf8(column->name))));
        }
        case MDB_TEXT:
            if (empty)
                return isNull(i) ? QVariant() : QVariant(QString(""));
            return boundText(i, column);
        case MDB_MEMO:
            return empty ? QVariant() : QVariant(boundText(i, column));
        case MDB_OLE:
            return empty ? QVariant() : QVariant(oleBytes(column));
        default:
            if (empty)
                return isNull(i) ? QVariant() : QVariant(QByteArray(""));
            return QByteArray(reinterpret_cast<const char*>(field(column)), column->cur_value_len);
        }
    }

    QByteArray oleBytes(MdbColumn* column)
    {
        size_t size = 0;
        void* data = nullptr;
        {
            LibmdbCall call(m_handle, m_readLimit);
            data = mdb_ole_read_full(m_handle.mdb, column, &size);
        }
        QByteArray bytes(static_cast<const char*>(data), qsizetype(data ? size : 0));
        std::free(data);
        m_handle.check(m_part);
        return bytes;
    }

    AccessSource::Handle& m_handle;
    MdbTableDef* m_table;
    QString m_part;
    qint64 m_readLimit = 0;
    std::vector<std::vector<char>> m_buffers;
    std::vector<MdbField> m_fields;
    std::vector<bool> m_nulls;
    bool m_nullsRead = false;
};

SourceColumn sourceColumn(const MdbColumn& column, bool jet3)
{
    SourceColumn result;
    result.name = QString::fromUtf8(column.name);
    result.type = columnTypeOfMdb(column.col_type);
    if (result.type == ColumnType::Text)
        result.size = jet3 ? column.col_size : column.col_size / 2; // Jet 4 stores two bytes a character
    if (result.type == ColumnType::Decimal) {
        // libmdb keeps a decimal's precision in col_scale and its scale in col_prec (mdb-schema
        // shows "Numeric (18, 0)" from them in that order).
        result.precision = column.col_scale;
        result.scale = column.col_prec;
    }
    result.autoNumber = column.is_long_auto;
    return result;
}

} // namespace

AccessSource::AccessSource(const QString& path) : m_handle(std::make_unique<Handle>())
{
    Handle& handle = *m_handle;
    handle.fileName = QFileInfo(path).fileName();
    const FileFacts facts = examineFile(path);
    if (facts.format != FileFormat::Access)
        throw ConversionError(QStringLiteral("« %1 » n'est pas une base Access.").arg(handle.fileName));
    if (facts.accessVersion < 0)
        throw ConversionError(
            QStringLiteral("« %1 » est une base Access endommagée : son en-tête est illisible.").arg(handle.fileName));
    handle.version = facts.accessVersion;
    const int pageSize = accessPageSize(facts.accessVersion);
    // Page 2 holds the catalogue, and Access writes whole pages.
    if (facts.size < qint64{3} * pageSize || facts.size % pageSize != 0)
        throw ConversionError(handle.truncated());
    handle.pageCount = facts.size / pageSize;

    handle.messages = open_memstream(&handle.messageText, &handle.messageSize);
    if (!handle.messages)
        throw ConversionError(QStringLiteral("Mémoire insuffisante."));
    {
        LibmdbCall call(handle, 0);
        handle.mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    }
    if (!handle.mdb || handle.mdb->fmt->pg_size != pageSize)
        throw ConversionError(
            QStringLiteral("« %1 » est une base Access endommagée : son en-tête est illisible.").arg(handle.fileName));
    handle.check(QStringLiteral("son en-tête"));

    handle.pages.descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (handle.pages.descriptor < 0)
        throw ConversionError(QStringLiteral("Impossible de lire « %1 » : %2.")
                                  .arg(handle.fileName, QString::fromLocal8Bit(std::strerror(errno))));
    handle.pages.size = facts.size;
    FILE* pages = fopencookie(&handle.pages, "r", {readPages, nullptr, seekPages, closePages});
    if (!pages) {
        ::close(handle.pages.descriptor);
        throw ConversionError(QStringLiteral("Mémoire insuffisante."));
    }
    // A page a read: an unbuffered stream would read it byte by byte.
    setvbuf(pages, nullptr, _IOFBF, size_t(pageSize));
    std::fclose(handle.mdb->f->stream);
    handle.mdb->f->stream = pages;
    mdb_set_bind_size(handle.mdb, kTextBufferSize);
    mdb_set_boolean_fmt_numbers(handle.mdb);
    handle.readCatalogue();
    handle.readDefinitions();
}

AccessSource::~AccessSource() = default;

QString AccessSource::formatName() const
{
    return accessVersionName(m_handle->version);
}

// The catalogue table MSysObjects, read for the names, pages and kinds of the objects only:
// libmdb's own catalogue reading also decodes every object's properties, which it can loop on
// in a damaged file, and which a copy does not need.
void AccessSource::Handle::readCatalogue()
{
    Handle& handle = *this;
    const QString part = QStringLiteral("son catalogue");
    MdbCatalogEntry system{};
    system.mdb = handle.mdb;
    system.object_type = MDB_TABLE;
    system.table_pg = 2; // where every Access file keeps MSysObjects
    std::strcpy(system.object_name, "MSysObjects");
    MdbTableDef* catalogue = nullptr;
    {
        LibmdbCall call(handle, handle.definitionReadLimit());
        catalogue = mdb_read_table(&system);
        if (catalogue)
            mdb_read_columns(catalogue);
    }
    handle.check(part);
    if (!catalogue)
        throw ConversionError(handle.damaged(part, QStringLiteral("page illisible")));
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> owner(catalogue, mdb_free_tabledef);
    char id[kShortBufferSize] = {}, name[MDB_MAX_OBJ_NAME * 4] = {}, type[kShortBufferSize] = {},
         flags[kShortBufferSize] = {};
    if (mdb_bind_column_by_name(catalogue, const_cast<gchar*>("Id"), id, nullptr) < 0
        || mdb_bind_column_by_name(catalogue, const_cast<gchar*>("Name"), name, nullptr) < 0
        || mdb_bind_column_by_name(catalogue, const_cast<gchar*>("Type"), type, nullptr) < 0
        || mdb_bind_column_by_name(catalogue, const_cast<gchar*>("Flags"), flags, nullptr) < 0)
        throw ConversionError(handle.damaged(part, QStringLiteral("colonnes absentes")));
    mdb_rewind_table(catalogue);
    for (;;) {
        int found = 0;
        {
            LibmdbCall call(handle, handle.definitionReadLimit());
            found = mdb_fetch_row(catalogue);
        }
        handle.check(part);
        if (!found)
            break;
        MdbCatalogEntry entry{};
        entry.mdb = handle.mdb;
        entry.object_type = int(std::strtol(type, nullptr, 10)) & 0x7F;
        entry.table_pg = std::strtoul(id, nullptr, 10) & 0x00FFFFFF;
        entry.flags = int(std::strtol(flags, nullptr, 10));
        std::snprintf(entry.object_name, sizeof entry.object_name, "%s", name);
        if (mdb_is_user_table(&entry))
            handle.entries.push_back(entry);
    }
}

void AccessSource::Handle::readDefinitions()
{
    for (MdbCatalogEntry& entry : entries) {
        const QString part = QStringLiteral("la table « %1 »").arg(QString::fromUtf8(entry.object_name));
        MdbTableDef* definition = nullptr;
        {
            LibmdbCall call(*this, definitionReadLimit());
            definition = mdb_read_table(&entry);
            if (definition && !mdb_read_columns(definition)) {
                mdb_free_tabledef(definition);
                definition = nullptr;
            }
        }
        if (definition)
            definitions.push_back(definition);
        check(part);
        if (!definition)
            throw ConversionError(damaged(part, QStringLiteral("page illisible")));
    }
}

QList<SourceTable> AccessSource::tables()
{
    QList<SourceTable> result;
    for (MdbTableDef* definition : m_handle->definitions) {
        SourceTable table;
        table.name = QString::fromUtf8(definition->entry->object_name);
        table.rowCount = definition->num_rows;
        for (unsigned i = 0; i < definition->num_cols; ++i)
            table.columns.append(sourceColumn(*columnAt(definition, i), m_handle->version == MDB_VER_JET3));
        result.append(table);
    }
    return result;
}

std::unique_ptr<RowReader> AccessSource::rows(const SourceTable& table)
{
    for (MdbTableDef* definition : m_handle->definitions) {
        if (QString::fromUtf8(definition->entry->object_name) == table.name)
            return std::make_unique<AccessRows>(*m_handle, definition, table.name);
    }
    throw ConversionError(QStringLiteral("La table « %1 » est absente de « %2 ».").arg(table.name, m_handle->fileName));
}

} // namespace kestrova::convert
