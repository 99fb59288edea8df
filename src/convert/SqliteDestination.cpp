/*
 * Builds a SQLite database under a temporary name and moves it to its final path in commit(). The
 * constructor creates the file and opens one transaction; rows then arrive either through
 * createTable and appendRow, which share the prepared statement m_insert, or through copyFrom.
 * commit() ends the transaction, closes the database, flushes it and renames it, in that order.
 * Until m_committed is set, the destructor deletes the temporary file.
 */
#include "convert/SqliteDestination.h"

#include "convert/Conversion.h"
#include "data/DatabaseCopy.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::convert {
namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Data on the disk before the rename, the rename on the disk before success is reported.
void syncPath(const QString& path, int flags)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// The permissions a new file gets from the user's umask (QTemporaryFile makes it private).
QFile::Permissions defaultPermissions()
{
    // The mask can only be read by setting it, so the second call puts the old value back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022 this gives 0644: the owner reads and writes, the group and others only
    // read.
    const mode_t mode = 0666 & ~mask;
    QFile::Permissions permissions;
    if (mode & S_IRUSR)
        permissions |= QFile::ReadOwner | QFile::ReadUser;
    if (mode & S_IWUSR)
        permissions |= QFile::WriteOwner | QFile::WriteUser;
    if (mode & S_IRGRP)
        permissions |= QFile::ReadGroup;
    if (mode & S_IWGRP)
        permissions |= QFile::WriteGroup;
    if (mode & S_IROTH)
        permissions |= QFile::ReadOther;
    if (mode & S_IWOTH)
        permissions |= QFile::WriteOther;
    return permissions;
}

QString alreadyExists(const QString& path)
{
    return QStringLiteral("« %1 » existe déjà : ajoutez --remplacer pour le remplacer.")
        .arg(QFileInfo(path).fileName());
}

} // namespace

SqliteDestination::SqliteDestination(const QString& path, bool replace)
    : m_path(QFileInfo(path).absoluteFilePath()), m_replace(replace)
{
    const QFileInfo target(m_path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw ConversionError(QStringLiteral("Le dossier « %1 » n'existe pas.").arg(QDir::toNativeSeparators(folder)));
    // A folder is refused even with replace.
    if (target.exists() && target.isDir())
        throw ConversionError(QStringLiteral("« %1 » est un dossier.").arg(target.fileName()));
    // Checked before any work so that a long conversion does not fail at its end; place() tests
    // again, because the file may appear in the meantime.
    if (target.exists() && !replace)
        throw ConversionError(alreadyExists(m_path));
    // In the destination's own folder, hence on the same file system, which rename() requires. For
    // club.mdb the name is .club.mdb. followed by six characters that Qt picks to make it unique.
    QTemporaryFile reserved(QDir(folder).filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    // Otherwise the file would be deleted when this object goes out of scope, while m_database is
    // using it.
    reserved.setAutoRemove(false);
    if (!reserved.open())
        throw ConversionError(QStringLiteral("Impossible d'écrire dans le dossier « %1 » : %2.")
                                  .arg(QDir::toNativeSeparators(folder), reserved.errorString()));
    m_temporary = reserved.fileName();
    reserved.close();
    QFile::setPermissions(m_temporary, defaultPermissions());
    try {
        m_database.create(m_temporary);
        // The file is invisible until the rename and thrown away on any failure: no journal needed.
        m_database.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
        // SQLite need not flush as it writes: commit() flushes the whole file once, after closing
        // it.
        m_database.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        // Writes the file's header even when no table follows (an Access file without tables).
        m_database.exec(QStringLiteral("PRAGMA user_version = 0"));
        // One transaction holds all the tables and rows; commit() ends it.
        if (!m_database.handle().transaction())
            writeFailed(m_database.handle().lastError().text());
    } catch (const DatabaseError& error) {
        writeFailed(error.message());
    }
}

SqliteDestination::~SqliteDestination()
{
    // The prepared statement belongs to the connection, so it goes before the connection is
    // closed.
    m_insert.reset();
    m_database.close();
    if (!m_committed)
        QFile::remove(m_temporary);
}

void SqliteDestination::writeFailed(const QString& detail) const
{
    throw ConversionError(
        QStringLiteral("Écriture de « %1 » impossible : %2").arg(QFileInfo(m_path).fileName(), detail));
}

void SqliteDestination::createTable(const TargetTable& table)
{
    try {
        m_insert.reset();
        // createTableIn hands back the statement that appendRow runs for each row, so appendRow
        // needs a createTable call before it and writes to the latest table.
        m_insert = std::make_unique<QSqlQuery>(createTableIn(m_database, table));
    } catch (const DatabaseError& error) {
        writeFailed(error.message());
    }
}

void SqliteDestination::appendRow(const QVariantList& values)
{
    // Bound by position from 0, so the values must follow the order of the planned columns.
    for (int i = 0; i < values.size(); ++i)
        m_insert->bindValue(i, values[i]);
    if (!m_insert->exec())
        writeFailed(m_insert->lastError().text());
}

void SqliteDestination::copyFrom(Database& source)
{
    // The copy runs its own transaction; an empty one takes its place for commit().
    QSqlDatabase handle = m_database.handle();
    // SQLite does not nest transactions: the one opened by the constructor has to end before
    // copyDatabase begins its own.
    handle.rollback();
    try {
        copyDatabase(source, m_database, false);
    } catch (const DatabaseError& error) {
        writeFailed(error.message());
    }
    if (!handle.transaction())
        writeFailed(handle.lastError().text());
}

void SqliteDestination::commit()
{
    m_insert.reset();
    QSqlDatabase handle = m_database.handle();
    if (!handle.commit())
        writeFailed(handle.lastError().text());
    // Closed before the flush and the rename, so that the connection has nothing left to write to
    // the file.
    m_database.close();
    syncPath(m_temporary, O_RDONLY);
    place();
    syncPath(QFileInfo(m_path).absolutePath(), O_RDONLY | O_DIRECTORY);
    // Set last: if the commit or the rename throws, it stays false and the destructor removes the
    // temporary file.
    m_committed = true;
}

void SqliteDestination::place()
{
    const QByteArray from = QFile::encodeName(m_temporary);
    const QByteArray to = QFile::encodeName(m_path);
    if (m_replace) {
        // rename() swaps the new file in atomically: a reader finds the old file or the new one,
        // never a partial one.
        if (std::rename(from.constData(), to.constData()) != 0)
            writeFailed(systemError(errno));
        return;
    }
    // Never over a destination that appeared meanwhile.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    // The kernel found the name taken, and the temporary file was not moved.
    if (errno == EEXIST)
        throw ConversionError(alreadyExists(m_path));
    // EINVAL means that the file system does not support the flag, ENOSYS that the kernel lacks
    // the call; both go on to the plain rename below. Other errors are final.
    if (errno != EINVAL && errno != ENOSYS)
        writeFailed(systemError(errno));
    // A file system without that kind of rename.
    if (QFileInfo::exists(m_path))
        throw ConversionError(alreadyExists(m_path));
    if (std::rename(from.constData(), to.constData()) != 0)
        writeFailed(systemError(errno));
}

} // namespace kestrova::convert
